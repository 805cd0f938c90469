#pragma once

#include <QString>

namespace PublicFunction_Bas {

// The type name of an ADO data type code for the kind of the current database
// (gDBBase->DB_ISType_): kind 1 the file database's names, kinds 2 and 3 the server's; any other
// kind gives an empty text for every code. A code without a name gives UnlistedAdoTypeName.
QString GetAdoTypeName(qint32 adoType);

// What GetAdoTypeName gives for a code it has no name for; it names no type of either database.
inline constexpr QLatin1StringView UnlistedAdoTypeName{"(no type)"};

} // namespace PublicFunction_Bas
