// What the record window shows follows what was saved elsewhere: records of its ledgers saved by an
// entry or form window are shown at once, in place, and a value-colour rule stored for its view
// recolours its rows at once.

#include "records/grid/Frm_Grid.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "common/UIFont_Cls.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "db/SaveNotices.h"
#include "db/SavedRowsReread.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"

#include <QScrollBar>

namespace {

// The key value of the set's current record; invalid without one or without the key field.
QVariant currentKey(const ado::RecordsetPtr &data, const QString &keyField)
{
    if (keyField.isEmpty() || data->Bof() || data->Eof() || data->columnIndex(keyField) < 0)
        return QVariant();
    return data->Field(keyField).Value();
}

} // namespace

void Frm_Grid::followSaves()
{
    SaveNotices &notices = SaveNotices::instance();
    connect(&notices, &SaveNotices::ledgerSaved, this, &Frm_Grid::ledgerSaved);
    connect(&notices, &SaveNotices::settingStored, this, &Frm_Grid::settingStored);
}

bool Frm_Grid::showsLedger(const QString &table)
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (config->MainTable().compare(table, Qt::CaseInsensitive) == 0)
        return true;
    // A saved query shows columns of further ledgers.
    if (config->SelTable) {
        for (const std::shared_ptr<TField> &field : config->SelTable->Fields_())
            if (field->FatherTable.compare(table, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

void Frm_Grid::ledgerSaved(const QString &table)
{
    if (!m_loaded || m_unloaded || m_followPending || !showsLedger(table))
        return;
    // Shown once the saving code has finished (its transaction included), however many tables it
    // wrote.
    m_followPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_followPending = false;
            if (!m_unloaded)
                showSavedRecords();
        },
        Qt::QueuedConnection);
}

void Frm_Grid::showSavedRecords()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const ado::RecordsetPtr data = config->DataSet;
    if (config->ViewMode == FunForm_cls::ViewModeGrouped) {
        ShowData();
        return;
    }
    if (!data || data->State() != ado::adStateOpen || data != fpSpd_Grid->dataSource())
        return;
    if (m_recordEditor && m_recordEditor->isVisible()) {
        // The entry window stored into this very set, and stays on its record.
        showRecordEditorResult(true, m_editorCountBefore);
        m_editorCountBefore = data->RecordCount();
        return;
    }
    // What is being typed into a cell becomes a change of its record, which the re-read keeps.
    fpSpd_Grid->setEditMode(false);
    const std::shared_ptr<TField> keyField = config->SelTable ? config->SelTable->TKeyField() : nullptr;
    const QString keyName = keyField ? keyField->Name_Str() : QString();
    const QVariant place = currentKey(data, keyName);
    const QVariant mark = !data->Bof() && !data->Eof() ? data->Bookmark() : QVariant();
    const int col = std::max(1, fpSpd_Grid->activeCol());
    const int top = fpSpd_Grid->verticalScrollBar()->value();
    const int left = fpSpd_Grid->horizontalScrollBar()->value();
    // The ticks of the select view are the user's: they stay on their records.
    const bool selecting = config->ViewMode == FunForm_cls::ViewModeSelect;
    QVariantList ticked;
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    for (int row = 1; selecting && !keyName.isEmpty() && row <= sheet->maxRows(); ++row) {
        if (sheet->value(1, row).toInt() != 0 && fpSpd_Grid->showRowRecord(row))
            ticked << data->Field(keyName).Value();
    }
    const qint64 before = data->RecordCount();
    bool requeried = false;
    try {
        requeried = SavedRowsReread::readAgain(data);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Frm_Grid:showSavedRecords]"), 1);
        return;
    }
    countRecordsChange(data->RecordCount() - before);
    fpSpd_Grid->reloadData();
    int placeRow = 0;
    for (int row = 1; row <= sheet->maxRows(); ++row) {
        if (!fpSpd_Grid->showRowRecord(row))
            continue;
        if (selecting && ticked.contains(data->Field(keyName).Value()))
            sheet->setValue(1, row, 1);
        const bool here = requeried || !mark.isValid() ? place.isValid() && currentKey(data, keyName) == place
                                                       : data->Bookmark() == mark;
        if (here && placeRow == 0)
            placeRow = row;
    }
    const int row = placeRow > 0 ? placeRow : std::min(std::max(1, fpSpd_Grid->activeRow()), sheet->maxRows());
    if (row > 0) {
        fpSpd_Grid->showRowRecord(row);
        fpSpd_Grid->setActiveCell(col, row);
    }
    fpSpd_Grid->verticalScrollBar()->setValue(top);
    fpSpd_Grid->horizontalScrollBar()->setValue(left);
}

void Frm_Grid::settingStored(const QString &key)
{
    if (!m_loaded || m_unloaded)
        return;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (key.compare(config->KeyStr + config->MainTable() + QStringLiteral("Colorset"), Qt::CaseInsensitive) != 0)
        return;
    m_display.colorRuleRead = false;
    try {
        ReadColorSet();
    } catch (const TrappedError &) {
        // A rule that cannot be read colours nothing.
        m_display.ColorRuleOn = false;
    }
    recolourRows();
}

void Frm_Grid::recolourRows()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    // The grouped cards have a look of their own.
    if (config->ViewMode == FunForm_cls::ViewModeGrouped || !fpSpd_Grid->dataSource())
        return;
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    const QColor plain = UIFont->FName().isEmpty() ? QColor() : vb::colorFromVb(UIFont->ForeColor());
    int colourCol = 0;
    for (int col = 1; m_display.ColorRuleOn && col <= sheet->maxCols(); ++col)
        if (isValueColourColumn(col))
            colourCol = col;
    fpSpd_Grid->setRedraw(false);
    for (int row = 1; row <= sheet->maxRows(); ++row) {
        if (colourCol > 0)
            ApplyRowValueColor(sheet->value(colourCol, row).toString(), row);
        else
            sheet->setForeColor(spread::SheetRange(-1, row), plain);
    }
    fpSpd_Grid->setRedraw(true);
}
