// Find and replace in the record window's grid; the find/replace dialog calls them by name.
//
// A replacement is written at once, cell by cell, under the record's key, into the main table and
// the data set; it does not wait for the window's save command.

#include "records/grid/Frm_Grid.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/tRow.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace {

// The cell's text with every occurrence of the word, in any case, replaced.
QString replacedText(QString text, const QString &oldWord, const QString &newWord)
{
    return text.replace(oldWord, newWord, Qt::CaseInsensitive);
}

} // namespace

qint32 Frm_Grid::FindwCOlIndex(qint32 n)
{
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    qint32 shown = 0;
    for (int col = 1; col <= sheet->maxCols(); ++col) {
        if (!sheet->isColHidden(col) && ++shown == n)
            return col;
    }
    return 0;
}

bool Frm_Grid::FindWord(const QString &pWord, int pInCol)
{
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const int rows = sheet->maxRows();
    if (rows < 1)
        return false;
    int col = -1;
    int row = -1;
    if (pInCol <= 0) {
        row = fpSpd_Grid->activeRow();
        int start = fpSpd_Grid->activeCol();
        if (row < 1 || row > rows) {
            row = 1;
            start = 0;
        }
        col = sheet->searchRow(row, start, -1, pWord);
        // The rows after it, each from its first column, round to the active row's beginning.
        for (int round = 0; col == -1 && round < rows; ++round) {
            row = row % rows + 1;
            col = sheet->searchRow(row, 0, -1, pWord);
        }
    } else {
        col = FindwCOlIndex(pInCol);
        if (col < 1)
            return false;
        // The rows below the active one first, so that a second search moves on.
        const int active = std::clamp(fpSpd_Grid->activeRow(), 0, rows);
        row = sheet->searchCol(col, active, -1, pWord);
        if (row == -1)
            row = sheet->searchCol(col, 0, active, pWord);
    }
    if (col == -1 || row == -1)
        return false;
    fpSpd_Grid->scrollTo(fpSpd_Grid->model()->index(row - 1, col - 1));
    fpSpd_Grid->setActiveCell(col, row);
    return true;
}

bool Frm_Grid::ActiveCellHolds(const QString &pWord, int pInCol)
{
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const int col = fpSpd_Grid->activeCol();
    const int row = fpSpd_Grid->activeRow();
    if (pWord.isEmpty() || row < 1 || row > sheet->maxRows() || col < 1 || col > sheet->maxCols()
        || sheet->isColHidden(col))
        return false;
    if (pInCol > 0 && col != FindwCOlIndex(pInCol))
        return false;
    return sheet->text(col, row).contains(pWord, Qt::CaseInsensitive);
}

bool Frm_Grid::ReplaceWord(const QString &pOldWord, const QString &pNewWord, int pInCol, bool isAll)
{
    if (pOldWord == pNewWord) {
        MessageHandler::current().showTip(QStringLiteral("不能相同的替换."), 2, QString());
        return false;
    }
    bool result = false;
    fpSpd_Grid->setRedraw(false);
    const auto redrawOn = qScopeGuard([this] { fpSpd_Grid->setRedraw(true); });
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    try {
        if (isAll) {
            // Each cell once: the search comes back to a replaced cell when the new word holds the old.
            QSet<std::pair<int, int>> replaced;
            while (FindWord(pOldWord, pInCol)) {
                const std::pair<int, int> cell(fpSpd_Grid->activeCol(), fpSpd_Grid->activeRow());
                if (replaced.contains(cell)) {
                    result = true;
                    break;
                }
                replaced.insert(cell);
                const QString text = sheet->text(cell.first, cell.second);
                if (!SaveActiveCell(text.trimmed() == pOldWord ? pNewWord : replacedText(text, pOldWord, pNewWord)))
                    return false;
                // The dialog and the rest of the program stay responsive between two cells.
                QCoreApplication::processEvents();
                result = true;
            }
        } else if (ActiveCellHolds(pOldWord, pInCol) || FindWord(pOldWord, pInCol)) {
            // The cell the user found and sees selected is the one replaced; else the next match.
            const QString text = sheet->text(fpSpd_Grid->activeCol(), fpSpd_Grid->activeRow());
            result = SaveActiveCell(text.isEmpty() ? pNewWord : replacedText(text, pOldWord, pNewWord).trimmed());
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral("IN [Frm_Grid:ReplaceWord], pOldWord=") + pOldWord
                                         + QStringLiteral(",pNewWord=") + pNewWord + QStringLiteral(",pInCol=")
                                         + QString::number(pInCol) + QStringLiteral(",isAll=")
                                         + (isAll ? QStringLiteral("True") : QStringLiteral("False")),
                                     2);
    }
    return result;
}

QString Frm_Grid::SaveActiveCelltoDB(const QString &pNewText)
{
    SaveActiveCell(pNewText);
    return QString();
}

bool Frm_Grid::SaveActiveCell(const QString &pNewText)
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const std::shared_ptr<TTable_Cls> selTable = config->SelTable;
    const ado::RecordsetPtr data = config->DataSet;
    if (!selTable || !data)
        throw TrappedError::objectNotSet();
    // The data set stands on the active row's record; without a key field the user is told to show it.
    if (!ShowCurrData())
        return false;
    const int col = fpSpd_Grid->activeCol();
    const int row = fpSpd_Grid->activeRow();
    const QString fieldName = fpSpd_Grid->sheet()->colDataField(col);
    // Only the main table's own fields are written; a related table's column would keep its text.
    const bool ownField = !fieldName.isEmpty() && selTable->Fields_().Exists(fieldName)
                          && selTable->Fields_().Item(fieldName)->FatherTable == config->MainTable();
    if (!ownField || !MayModify()) {
        ShowRefusedNotice();
        return false;
    }
    selTable->Rows_().Clear();
    const std::shared_ptr<tRow> record = selTable->GetRow_ByRecoredSet(data);
    if (!record)
        return false;
    const std::shared_ptr<TFieldValue> cell = record->Item(fieldName);
    cell->setFieldValue_str(pNewText);
    cell->setFieldState_(6);
    record->State = 6;
    PublicFunction_Bas::ClearLastError();
    if (!selTable->SaveRowToDB1(*record, config->MainTable(), true, data))
        throw TrappedError::runtime(5, QStringLiteral("保存失败.") + PublicFunction_Bas::KnownErrorExplanation(gLastError.error()));
    ShowCellValue(col, row, data->Field(fieldName).Value());
    return true;
}
