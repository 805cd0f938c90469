#pragma once

// Handing a path or an address to the desktop, with an answer whether it could be opened.

#include <QString>

class QUrl;

namespace PublicFunction_Bas {

// OpenPathOrUrl with its answer: false when the desktop has nothing to open the address with.
bool TryOpenPathOrUrl(const QString &pathOrUrl, const QString &fileKey = QString());
// Tests stand in for the desktop: the opener answers whether it could open the address; null puts
// the desktop back.
using DesktopOpener = bool (*)(const QUrl &url);
void SetDesktopOpener(DesktopOpener opener);

} // namespace PublicFunction_Bas
