#pragma once

#include <QString>

// Opens a help page, a web address or a file: a file that is not there, or an address the desktop
// has nothing to open with, is told in a message box instead. True when the page was handed on.
bool OpenHelpPage(const QString &address);
