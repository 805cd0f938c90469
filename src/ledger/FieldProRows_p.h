#pragma once

// Shared by TFieldUIProper and TFieldUIProS: a cell property's TSysFieldProList row.

#include "platform/ado/Recordset.h"

class TFieldUIProper;

namespace ledger::fieldpro {

// Writes the property's values into the current row, all but the row's own number.
void fillRow(ado::Recordset &row, const TFieldUIProper &pro);

} // namespace ledger::fieldpro
