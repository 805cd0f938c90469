#pragma once

// The rows of a cell's own drop-down list: its list SQL, narrowed by the text typed into the cell.
// The record windows and the designed forms offer the same list.

#include "platform/ado/Recordset.h"

#include <QString>

class TFieldUIProper;

namespace PublicFunction_Bas {

// Whether the property's list comes from its own SQL (InputSel_ set and allowed).
bool UsesOwnListSQL(const TFieldUIProper &cell);
// The rows of the property's own list SQL, opened detached and quietly (null when it failed). A
// non-empty typed text keeps the rows whose first listed column contains it literally (its quotes and
// wildcards cannot change the statement); a fixed list read from TSysInputData is always whole.
ado::RecordsetPtr OwnListData(const TFieldUIProper &cell, const QString &typedText);

} // namespace PublicFunction_Bas
