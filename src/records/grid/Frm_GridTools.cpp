// The record window's tools: find and replace, export, column names, sub-view columns.
// Filled by the tools part of the window; until then they give their failure answers.

#include "records/grid/Frm_Grid.h"

bool Frm_Grid::FindWord(const QString &, int)
{
    return false;
}

bool Frm_Grid::ReplaceWord(const QString &, const QString &, int, bool)
{
    return false;
}

bool Frm_Grid::SaveSUBView(const QString &, const QString &)
{
    return false;
}
