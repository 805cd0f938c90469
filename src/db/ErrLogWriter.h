#pragma once

#include <QString>

namespace PublicFunction_Bas {

// Appends one row to TSysErrlog through gDBBase, signed with the signed-in user's name; nothing
// without a database object, a connection or a signed-in user. The database object installs it
// as the error path's writer.
void WriteErrLogRow(const QString &explanation, const QString &position, int errType);

} // namespace PublicFunction_Bas
