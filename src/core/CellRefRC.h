#pragma once

// A cell reference as forms write it: "R", the row in decimal digits, "C", the column in decimal
// digits; upper-case letters, no blanks (R3C12 is row 3, column 12).

#include <QString>

// Reads the whole reference into row and column (both positive). Any other text, lower-case
// letters included, answers false and leaves row and column as they were.
bool ParseCellRefRC(const QString &text, qint32 *row, qint32 *col);
// "R<row>C<col>".
QString CellRefText(qint32 row, qint32 col);
