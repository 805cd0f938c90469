#pragma once

// The program's update address is kept in two places: the design information in the database
// (the about box and the check from the 帮助 menu read it) and the workstation's update settings
// file (the login's check and its update settings window read it). Both windows show and set the
// one address, so the two checks ask the same server.

#include <QString>

namespace UpdateAddress {

// The design information's address; the settings file's when that one is empty.
QString Current();
// Writes the address to both places. False when either write failed; the failure was shown or
// logged where it happened.
bool Store(const QString &address);

} // namespace UpdateAddress
