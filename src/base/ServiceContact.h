#pragma once

// The deployment's service contact values. They live in the machine settings (group "Service"), so an
// installation can set its own; the defaults are the program's own.

#include <QString>

namespace ServiceContact {

QString WebAddress(); // Service/WebAddress
QString Telephone();  // Service/Telephone
QString ChatAccount(); // Service/ChatAccount
QString ForumAddress(); // Service/ForumAddress, else the web address

} // namespace ServiceContact
