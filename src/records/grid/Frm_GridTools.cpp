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

#include <QApplication>
#include <QScopeGuard>

#include <algorithm>
#include <set>
#include <tuple>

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
    if (sheet->maxRows() < 1)
        return false;
    int col = -1;
    if (pInCol > 0) {
        col = FindwCOlIndex(pInCol);
        if (col < 1)
            return false;
    }
    const int startRow = fpSpd_Grid->activeRow();
    const int startCol = fpSpd_Grid->activeCol();
    // The cell found, as (column, row); -1 when none.
    std::pair<int, int> found(-1, -1);
    const auto search = [&](FindStretch stretch) {
        found = findOnPage(pWord, col, startRow, startCol, stretch);
        return found.first != -1;
    };

    const qint32 page = m_paging.currentPage;
    waitForCount();
    // The grouped view's cards are all there is to search.
    const bool grouped = FormConfig()->ViewMode == FunForm_cls::ViewModeGrouped;
    const qint32 pages = page != 0 && !grouped ? qint32(Lab_PageNumber.size()) - 1 : 0;
    if (pages <= 1) {
        search(FindStretch::WholePage);
    } else if (!search(FindStretch::AfterActive)) {
        // The window shows one page of the rows its caption counts: the pages after this one are
        // searched, then those before it, then this page up to the active cell.
        if (!SettleUnsavedChanges())
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        for (qint32 step = 1; step < pages && found.first == -1; ++step) {
            if (!showPage((page - 1 + step) % pages + 1))
                return false;
            search(FindStretch::AllRows);
        }
        if (found.first == -1) {
            if (m_paging.currentPage != page && !showPage(page))
                return false;
            if (!search(FindStretch::UpToActive))
                fpSpd_Grid->setActiveCell(startCol, startRow);
        }
    }
    const auto [foundCol, foundRow] = found;
    if (foundCol == -1 || foundRow == -1)
        return false;
    fpSpd_Grid->scrollTo(fpSpd_Grid->model()->index(foundRow - 1, foundCol - 1));
    fpSpd_Grid->setActiveCell(foundCol, foundRow);
    return true;
}

std::pair<int, int> Frm_Grid::findOnPage(const QString &pWord, int col, int activeRow, int activeCol,
                                         FindStretch stretch) const
{
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const int rows = sheet->maxRows();
    if (rows < 1)
        return {-1, -1};
    if (stretch == FindStretch::AllRows)
        activeRow = 0;
    if (col <= 0) {
        int start = activeCol;
        if (activeRow < 1 || activeRow > rows) {
            activeRow = 0;
            start = 0;
        }
        // The active row from the active cell on, then the rows after it each from its first
        // column; round to the active row's beginning when the whole page is searched.
        if (stretch != FindStretch::UpToActive && activeRow >= 1) {
            const int found = sheet->searchRow(activeRow, start, -1, pWord);
            if (found != -1)
                return {found, activeRow};
        }
        const int first = stretch == FindStretch::UpToActive ? 1 : activeRow + 1;
        int last = stretch == FindStretch::AfterActive ? rows : activeRow + rows;
        if (stretch == FindStretch::UpToActive)
            last = std::max(activeRow, 1);
        for (int n = first; n <= last; ++n) {
            const int row = (n - 1) % rows + 1;
            const int found = sheet->searchRow(row, 0, -1, pWord);
            if (found != -1)
                return {found, row};
        }
        return {-1, -1};
    }
    // The rows below the active one first, so that a second search moves on.
    const int active = std::clamp(activeRow, 0, rows);
    int row = -1;
    if (stretch != FindStretch::UpToActive)
        row = sheet->searchCol(col, active, -1, pWord);
    if (row == -1 && stretch != FindStretch::AfterActive)
        row = sheet->searchCol(col, 0, active, pWord);
    return {row == -1 ? -1 : col, row};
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
            std::set<std::tuple<int, int, int>> replaced;
            while (FindWord(pOldWord, pInCol)) {
                const std::tuple<int, int, int> cell(m_paging.currentPage, fpSpd_Grid->activeCol(),
                                                     fpSpd_Grid->activeRow());
                if (replaced.contains(cell)) {
                    result = true;
                    break;
                }
                replaced.insert(cell);
                const QString text = sheet->text(fpSpd_Grid->activeCol(), fpSpd_Grid->activeRow());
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
