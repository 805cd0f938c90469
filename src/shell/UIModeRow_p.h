#pragma once

// The signed-in user's stored interface-mode row of TSysUserUIConfig (key MDIMain::UIModeKey),
// shared by the main window's load, which reads it, and the mode commands, which write it.

#include "platform/ado/Recordset.h"

#include <QString>
#include <QVariantList>

namespace uimoderow {

// Runs `statement` (its values bound as ?1..?n) completed by the condition that picks the user's
// row, the key and the user name bound after the values. Null after a failure, which is logged and
// shown with `position`. `closeConn` closes the program's connection afterwards.
ado::RecordsetPtr run(const QString &statement, QVariantList values, bool closeConn, const QString &position);

} // namespace uimoderow
