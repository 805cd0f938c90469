#pragma once

#include <QString>

namespace PublicFunction_Bas {

// Fills and shows the shared error window modally (the program's message handler reports errors
// with it).
void ShowErrorBox(const QString &explanation, const QString &detail, const QString &title);

} // namespace PublicFunction_Bas
