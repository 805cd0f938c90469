/*
 * Searches the rows in insertion order, so the first match wins, and creates rows that the caller
 * fills after they are filed.
 */
#include "ledger/TRows.h"

std::shared_ptr<tRow> TRows::FindRowByFieldValue(const QString &pFieldName, const QString &pKeyValue) const
{
    for (const std::shared_ptr<tRow> &row : m_rows) {
        if (row->Item(pFieldName)->FieldValue_str().compare(pKeyValue, Qt::CaseInsensitive) == 0)
            return row;
    }
    return nullptr;
}

std::shared_ptr<tRow> TRows::Add(const QString &sKey)
{
    auto row = std::make_shared<tRow>();
    m_rows.Add(row, sKey);
    return row;
}
