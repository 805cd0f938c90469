#pragma once

#include <QString>

namespace excel::detail {

// Width of a text in columns of the default font: East Asian wide and full-width characters
// count two, others one; for a text of several lines, its longest line.
double displayWidth(const QString &text);

} // namespace excel::detail
