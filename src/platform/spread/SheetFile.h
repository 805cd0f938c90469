#pragma once

// Whole-sheet save and load: the layout and the content of a SheetModel, for saved sheet files and
// the sheet layouts the program stores. Loading gives back exactly what was saved.
//
// The format is UTF-8 JSON, indented, with every entry of the lists on a line of its own, so that
// two versions of a sheet diff line by line:
//
//   {
//     "format": "korvane-sheet",
//     "version": 2,
//     "maxCols": 30, "maxRows": 100,
//     "settings": { "protect": true, "gridShown": true, ... },  every field of SheetSettings by name
//     "sheetStyle": { <style> },                                the sheet-wide format layer
//     "cols":  [ { "col": 3, "width": 12.5, "hidden": true, "dataField": "Name", "style": { <style> } } ],
//     "rows":  [ { "row": 2, "height": 18, "hidden": true, "itemData": "7", "style": { <style> } } ],
//     "spans": [ [col, row, col2, row2] ],
//     "cells": [ { "col": 1, "row": 0, "value": <value>, "formula": "=SUM(A1:A9)", "tag": "...", "note": "...",
//                  "style": { <style> } } ]
//   }
//
// Version 2 added a cell's "formula" (its text as written; the "value" is its last result, which
// loading recalculates). Version 1 files, without formulas, load as before.
//
// Columns and rows count from 1; column 0 is the row-header column and row 0 the column-header row
// (their header texts are the cells of that row / column). "cols" and "rows" list only those that
// differ from the defaults, "cells" only cells that hold something, in row order; any member left
// out has its default (no value, empty text, default size, not hidden, empty style).
//
// <style>: the format properties set on that layer, keyed by SheetProp name ("CellType", "Locked",
// "BackColor", "Font", "BorderLeft", ...), each a <value>.
//
// <value>: { "type": T, "value": V }, T one of
//   "bool" (true/false), "int" (number), "double" (number; "inf", "-inf", "nan" as text),
//   "int64", "uint64" (decimal text, so large numbers stay exact), "string", "stringList" (array),
//   "date" ("yyyy-MM-dd"), "time" ("HH:mm:ss.zzz"), "dateTime" (ISO 8601 with milliseconds),
//   "bytes" (base64), "color" ("#AARRGGBB", or "" for no colour), "font" (QFont::toString()),
//   "pixmap" (PNG, base64), "border" ({ "style": BorderStyle code, "color": "#AARRGGBB" }).
//   A value of any other type is kept as its text ("string").
//
// Readers refuse a version above their own; a later version adds members, and a reader ignores
// members it does not know.

#include "platform/spread/SheetModel.h"

#include <QByteArray>
#include <QString>

namespace spread {

class SheetFile
{
public:
    static constexpr int kVersion = 2;

    // The sheet as text in the format above.
    static QByteArray write(const SheetModel &sheet);
    // Replaces the whole sheet with the one in `data`. On failure (not a sheet, a later version,
    // a malformed entry) the sheet is left as it was and *error says why.
    static bool read(const QByteArray &data, SheetModel *sheet, QString *error = nullptr);

    // The same through a file; saving replaces the file only once it is written whole.
    static bool save(const SheetModel &sheet, const QString &path, QString *error = nullptr);
    static bool load(const QString &path, SheetModel *sheet, QString *error = nullptr);
};

} // namespace spread
