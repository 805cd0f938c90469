/*
 * Builds the cells of a row: one kind carries a bookmark beside its key text, the other a plain
 * text, and both reach the row's collection only once filled.
 */
#include "ledger/tRow.h"

void tRow::AddBookMark(const QVariant &pMack, qint32 pState_, const QString &posKey)
{
    auto cell = std::make_shared<TFieldValue>();
    cell->bookMarkKey = pMack;
    cell->setFieldState_(pState_);
    cell->setFieldValue_str(posKey);
    m_cells.Add(cell, posKey);
}

std::shared_ptr<TFieldValue> tRow::Add(const QString &FieldValue_str, qint32 FieldState_, const QString &sKey)
{
    auto cell = std::make_shared<TFieldValue>();
    cell->setFieldValue_str(FieldValue_str);
    cell->setFieldState_(FieldState_);
    m_cells.Add(cell, sKey);
    return cell;
}
