#pragma once

// Private: the record-set type of a column from its declared type name. Tables are created with the
// file database's type names ("Integer", "Double", "VarWChar(255)", "MEMO", "OLEOBJECT", "Date"), and
// the common SQL names are understood as well.

#include "platform/ado/AdoTypes.h"

#include <QString>
#include <QStringList>

namespace ado::detail {

enum class ValueKind { Integer, Double, Boolean, Date, Text, Binary };

struct DeclaredType
{
    DataTypeEnum type = adVarWChar;
    qint32 definedSize = 255;
    ValueKind kind = ValueKind::Text;
    bool fixed = false; // fixed-length storage
    bool isLong = false; // memo or long binary
    quint8 precision = 255;
};

DeclaredType declaredType(const QString &declaration);

// The declared type an SQLite column is created with for `declaration` as the program writes it.
// A type read as text gets SQLite's text affinity, or SQLite would store text that looks like a
// number as that number ("007" as 7): "MEMO" becomes "MEMO TEXT", "String(20)" "String TEXT(20)".
// The first word still names the type, so it reads back as before; other types stay as written.
QString sqliteDeclaredType(const QString &declaration);

struct ColumnInfo;
// Gives a column the type, size and precision of its declared type, and the attributes that follow
// from them and from the column's key, autonumber, nullable and base-table facts.
void applyDeclaredType(ColumnInfo &column, const DeclaredType &type);

} // namespace ado::detail
