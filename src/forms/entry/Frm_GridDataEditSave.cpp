// The form entry window's saves and cancels: the whole save, an area's save and selection save,
// the commands an area runs after it was saved, the colours and marks of written blocks, dropping
// unsaved changes, the values of new area records and the report of empty required cells.

#include "forms/entry/Frm_GridDataEdit.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/CellRefRC.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DefuleValue_Cls.h"
#include "db/SaveNotices.h"
#include "db/SQLAction_Cls.h"
#include "base/Globals.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DB_TableData.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <memory>

namespace {

const QString kSaveMissingTitle = QStringLiteral("必填字段为空：");
const QString kSaveCancelQuestion = QStringLiteral("是否取消所有修改？");
constexpr qint32 kSaveYesNoInformation = 68;
// Only this answer drops changes; both cancel methods treat every other result as a refusal.
constexpr int kSaveAnswerYes = 6;

void saveNotice(const QString &text, qint32 kind, const QString &title = QString())
{
    MessageHandler::current().showNotice(text, kind, title, false, QString());
}

bool saveHasUnits(const std::shared_ptr<WorkUnit_Cls> &work)
{
    // A null work and one without units both mean that nothing is pending. The pointer is tested
    // first, so callers may pass null.
    return work && work->SubUnits()->Count() > 0;
}

// Two field values differ as the comparison operator of the values' kind says: numbers by value,
// anything else by text.
bool saveValuesDiffer(const QVariant &a, const QVariant &b)
{
    // Both sides must be numeric for a comparison by value: "1.0" and "1" are then equal, though
    // as text they would differ. With "1" and "abc" the texts are compared.
    if (vb::IsNumeric(a) && vb::IsNumeric(b))
        return vb::CDbl(a) != vb::CDbl(b);
    return vb::CStr(a) != vb::CStr(b);
}

bool saveIsNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Moves the area's record set to its record with the largest value of the field and back again
// when it goes out of scope.
class SaveAtMaxRow
{
public:
    SaveAtMaxRow(DB_TableData &dataSet, const QString &field) : m_rows(dataSet.DataSource)
    {
        // A bookmark is taken only while the set stands on a record. Otherwise m_back stays
        // invalid and the destructor does not move the set.
        if (!m_rows->Eof() && !m_rows->Bof())
            m_back = m_rows->Bookmark();
        const QVariant top = dataSet.GotoMaxDataRowBookmark(field);
        if (top.isValid())
            m_rows->setBookmark(top);
        else
            m_rows->Field(field); // a field the data set lacks raises; one holding only Null has no top
        // Stays false when the field holds only Null. The copying loops test it before each pass
        // and then copy nothing.
        m_found = top.isValid();
    }
    bool found() const { return m_found; }
    ~SaveAtMaxRow()
    {
        // Destructors do not let exceptions out by default, so one escaping from here would end
        // the program.
        try {
            if (m_back.isValid())
                m_rows->setBookmark(m_back);
        } catch (const TrappedError &) {
            // the record set went away with the error that is unwinding
        }
    }
    // Not copyable, since each copy would move the record set back once more when it ended.
    SaveAtMaxRow(const SaveAtMaxRow &) = delete;
    SaveAtMaxRow &operator=(const SaveAtMaxRow &) = delete;

private:
    ado::RecordsetPtr m_rows;
    QVariant m_back;
    bool m_found = false;
};

bool saveHasRecords(const ado::RecordsetPtr &rows)
{
    return rows && rows->RecordCount() > 0;
}

// The right level's bits a write needs: a change modify, a deletion delete, a new record add.
constexpr qint16 kSaveModifyRight = 2;
constexpr qint16 kSaveDeleteRight = 4;
constexpr qint16 kSaveAddRight = 8;
const QString kSaveRefused = QStringLiteral("不允许更该内容,该操作被限制。");

// Whether the right level lets every pending unit of the units be written.
bool saveLevelAllows(qint16 level, WorkUnits_Cls &units)
{
    // One refused unit refuses the whole set. Level 6 is 2 + 4 and passes changed and deleted
    // units, but a new unit needs 8, and 6 & 8 is 0, so the answer is false.
    for (const std::shared_ptr<WorkUnit_Cls> &unit : units) {
        qint16 needed = 0;
        switch (unit->WorkState) {
        case WorkUnit_Cls::StateNew:
            needed = kSaveAddRight;
            break;
        case WorkUnit_Cls::StateChanged:
            needed = kSaveModifyRight;
            break;
        case WorkUnit_Cls::StateDelete:
            needed = kSaveDeleteRight;
            break;
        // A unit in another state needs no right: needed stays 0 and the test below passes it.
        default:
            break;
        }
        if (needed != 0 && !(level & needed))
            return false;
    }
    return true;
}

bool saveLevelAllows(qint16 level, const std::shared_ptr<WorkUnit_Cls> &work)
{
    // Null or empty work is allowed, and because it is tested first the pointer is followed only
    // when there are units.
    return !saveHasUnits(work) || saveLevelAllows(level, *work->SubUnits());
}

void saveRefusedNotice()
{
    MessageHandler::current().showNotice(kSaveRefused, 1, QString(), false, QString());
}

} // namespace

bool Frm_GridDataEdit::HasUnsavedChanges()
{
    bool changed = saveHasUnits(m_formWork);
    if (m_form) {
        for (const std::shared_ptr<UIGridArea> &area : m_form->Areas())
            changed = changed || saveHasUnits(area->WorkZor());
    }
    // Text that a column refused counts as an unsaved change too. The call stands first, so it is
    // made even when pending units were already found.
    return RefusedCellsRemain(false) || changed;
}

// Checks everything first, then writes the form's own units and after them each area. Since the
// rights of all areas are tested before the first write, one refused area also holds back the
// form's own changes. The result is true on every path; the user learns the outcome from the
// notices.
bool Frm_GridDataEdit::SaveFormData(const QString &text)
{
    Q_UNUSED(text);
    CheckDBWork();
    // Text a column refused is still in its cell: it is put right before anything is written.
    if (RefusedCellsRemain(true))
        return true;
    // What the user's right level does not let him write is refused as a whole; it stays pending.
    bool allowed = saveLevelAllows(m_rightLevel, m_formWork);
    for (const std::shared_ptr<UIGridArea> &area : m_form->Areas())
        allowed = allowed && saveLevelAllows(m_rightLevel, area->WorkZor());
    if (!allowed) {
        saveRefusedNotice();
        return true;
    }
    bool anything = false;
    if (saveHasUnits(m_formWork)) {
        // Set because something was pending, not because it was written, so a failed save does not
        // end with the notice that there was nothing to save.
        anything = true;
        WorkUnit_Cls saved;
        QString message;
        // A false result skips only the colours, the notice and the linked write. The areas below
        // are still tried.
        if (m_form->SaveToDBByWork(*m_formWork->SubUnits(), saved, message)) {
            m_form->BackSaveColor(saved, *fpSpdGrid);
            // The write can succeed and still return a text, which is then shown in place of the
            // success notice.
            if (message.isEmpty())
                saveNotice(QStringLiteral("保存成功"), 2);
            else
                saveNotice(message, 0);
            m_form->WriteArearDBByRaleFieldInWork(this, saved);
        }
    }
    for (const std::shared_ptr<UIGridArea> &area : m_form->Areas()) {
        if (!saveHasUnits(area->WorkZor()))
            continue;
        anything = true;
        QString message;
        // Each area is saved on its own, so a failure does not stop the next one. False with an
        // empty message gives no notice here, as when SaveArea has already shown the refusal
        // itself.
        if (SaveArea(*area, m_form.get(), true, message))
            saveNotice(QStringLiteral("保存章节数据成功！"), 2);
        else if (!message.isEmpty())
            saveNotice(message, 2, kSaveMissingTitle);
    }
    if (!anything)
        saveNotice(QStringLiteral("没有发现您有任何的数据修改操作，没有必要保存。"), 2, QStringLiteral("无保存内容"));
    return true;
}

// Runs the checks in order, rights first, then the relation values, then the new records, and
// leaves before SaveDB at the first that fails. After the write it runs the area's command and
// refreshes the marks for the units that were saved.
bool Frm_GridDataEdit::SaveArea(UIGridArea &area, UIGrid_Cls *form, bool withHostNotice, QString &text)
{
    // Every path checks and tells UpdateRow alike, so that linked numbers never drift.
    Q_UNUSED(form);
    Q_UNUSED(withHostNotice);
    if (!saveLevelAllows(m_rightLevel, area.WorkZor())) {
        saveRefusedNotice();
        return false;
    }
    // This check answers with a text, and an empty one means passed; the next check answers with a
    // bool.
    if (!m_form->CheckRaleValue(area.BoundSelKey, this, true).isEmpty())
        return false;
    if (!m_form->CheckRaleValueInNewWork(*area.WorkZor(), area, this, true))
        return false;
    const std::shared_ptr<DBRESets_Cls> sets = m_form->DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    WorkUnit_Cls saved;
    // A failed write has told the user itself and left every unit pending.
    if (!m_form->SaveDB(*sets, this, saved, area, text, true))
        return false;
    // Only units really written come back in saved, so a save that wrote none triggers neither the
    // command nor the retagging.
    if (saved.SubUnits()->Count() > 0) {
        if (!area.AfterSaveAction.isEmpty())
            RunAfterSaveAction(area.AfterSaveAction, area);
        RetagAfterSave(saved, area);
    }
    // SaveDB can return true and still leave a text. The written rows have then been retagged, yet
    // the result is false, so that SaveFormData shows the text.
    return text.isEmpty();
}

// Writes only the blocks whose selection cell holds "1". Their pending units are moved from the
// area's collector into a separate selection, and those not written are moved back on every way
// out, so that no unsaved change gets lost.
bool Frm_GridDataEdit::SaveSelectedRows(UIGridArea &area)
{
    qint32 boxRow = 0;
    qint32 boxCol = 0;
    if (!ParseCellRefRC(area.EditUpdateAction_, &boxRow, &boxCol))
        throw TrappedError::invalidCall(); // no selection cell: no column to read
    if (!m_form->CheckAreaSaveValue(area, this, true).isEmpty())
        return false;
    const std::shared_ptr<DBRESets_Cls> sets = m_form->DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    qint32 firstRow = area.StarRow_;
    const std::shared_ptr<TFieldUIProS> cells = area.GetMyCellsProInRow(*m_form->CellDBPros(), firstRow);
    if (!cells || cells->Count() == 0)
        return false;
    const std::shared_ptr<TFieldUIProper> first = cells->Item(1);
    // The record mark sits on the first cell of a block, which need not be on the block's first
    // row. With a start row of 5 and that cell on row 6 the offset is 1, so blocks of three rows
    // starting at 5, 8 and 11 have their marks read on 6, 9 and 12.
    const qint32 markOffset = first->Row_ - area.StarRow_;
    // At least 1, because a step of 0 would keep the loop below on the same row for ever.
    const qint32 step = std::max<qint32>(1, area.GetModeRows());
    spread::SheetModel &sheet = *fpSpdGrid->sheet();

    const std::shared_ptr<WorkUnits_Cls> collector = area.WorkZor()->SubUnits();
    WorkUnit_Cls selection;
    QList<std::shared_ptr<WorkUnit_Cls>> taken; // from the collector, to go back unless written
    const auto giveBack = [&] {
        for (const std::shared_ptr<WorkUnit_Cls> &unit : std::as_const(taken)) {
            // A unit goes back only if the selection still holds it, which is how unwritten units
            // are told from written ones. The second test keeps a key from entering the collector
            // twice.
            if (selection.SubUnits()->HasWorkBykey(unit->IndexKey) && !collector->HasWorkBykey(unit->IndexKey))
                collector->AddItem(unit);
        }
    };
    bool written = false;
    QString missing;
    try {
        for (qint32 row = area.StarRow_; row <= area.MaxRow(); row += step) {
            if (sheet.text(boxCol, row).trimmed() != QLatin1String("1"))
                continue;
            const QString tag = sheet.tag(first->Col_, row + markOffset);
            const QString mark = tag.isEmpty() ? QString() : PublicFunction_Bas::GetResetBookMarkPart(tag);
            if (mark.isEmpty())
                continue; // a free block holds no record
            // A record with pending changes is moved, not copied, so its unit is never in both
            // collections while the selection is written.
            if (collector->HasWorkBykey(mark)) {
                const std::shared_ptr<WorkUnit_Cls> unit = collector->Item(mark);
                collector->Remove(mark);
                selection.SubUnits()->AddItem(unit);
                taken << unit;
            } else if (PublicFunction_Bas::IsStoredRowMark(mark)) {
                // A stored record without pending changes is entered as changed, so that checking
                // its box is enough to have it written. A mark that is neither pending nor stored
                // is passed over.
                selection.AddWorkZorRow(mark, WorkUnit_Cls::StateChanged);
            }
        }
        // Nothing checked: nothing to write and nothing to say.
        if (selection.SubUnits()->Count() == 0) {
            giveBack();
            return false;
        }
        // Only the selected units are tested here, not the whole area. Checked rows without edits
        // were entered as changed, so they need the modify right too.
        if (!saveLevelAllows(m_rightLevel, *selection.SubUnits())) {
            giveBack();
            saveRefusedNotice();
            return false;
        }
        if (m_form->CheckSelSaveValueInNewWork(selection, area, this, true)) {
            WorkUnit_Cls saved;
            written = m_form->SaveAreaRows(*selection.SubUnits(), *sets, this, saved, area, missing, true);
            if (written)
                RetagAfterSave(saved, area);
        }
    } catch (...) {
        // The units are already out of the collector at this point; without this step an exception
        // would take their changes away with the local selection.
        giveBack();
        throw;
    }
    // Runs after a successful write as well as after a failed check or write, because even a
    // successful one may leave units in the selection.
    giveBack();
    if (!missing.isEmpty())
        saveNotice(missing, 2, kSaveMissingTitle);
    return written && missing.isEmpty();
}

void Frm_GridDataEdit::RunAfterSaveAction(const QString &text, UIGridArea &area)
{
    // The command needs at least two characters before its colon.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Also covers a text without a colon, where the position is -1. "A:x" has its colon at 1 and
    // is ignored, while "AB:x" goes on.
    if (colon < 2)
        return;
    const QString command = text.left(colon);
    const QString argument = text.mid(colon + 1);
    // Names are compared exactly, letter case included, and an unknown command does nothing.
    if (command == QLatin1String("GetMaxValueRow"))
        CopyMaxRowValues(argument, area);
    else if (command == QStringLiteral("同步保存最大项"))
        SyncMaxRowToMain(argument, area);
}

// Copies values from the area's record with the largest value of a field into the current main
// record. The first item names that field and the others read main=area: with "A.Seq;LastSeq=Seq"
// the main field LastSeq takes Seq from the record where Seq is largest. If either set has no
// records, nothing is done.
bool Frm_GridDataEdit::SyncMaxRowToMain(const QString &argument, UIGridArea &area)
{
    const QStringList items = argument.split(QLatin1Char(';'));
    const QString maxField = PublicFunction_Bas::GetFieldPart(items.constFirst().trimmed());
    const std::shared_ptr<DBRESets_Cls> sets = m_form->DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<DB_TableData> areaSet = sets->DBTables_().Item(area.BoundSelKey);
    const std::shared_ptr<DB_TableData> mainSet = m_form->GetMainDBTable();
    const ado::RecordsetPtr mainRows = mainSet->DataSource;
    if (!saveHasRecords(mainRows) || !saveHasRecords(areaSet->DataSource))
        return true;
    bool copied = false;
    {
        // The inner block ends this object before the save below, so the area's record set is back
        // on its former record by then.
        SaveAtMaxRow atMax(*areaSet, maxField);
        for (qsizetype i = 1; atMax.found() && i < items.size(); ++i) {
            const qsizetype equals = items.at(i).indexOf(QLatin1Char('='));
            const QString mainField = equals < 0 ? items.at(i) : items.at(i).left(equals);
            const QString areaField = equals < 0 ? QString() : items.at(i).mid(equals + 1);
            const QVariant value = areaSet->DataSource->Field(areaField).Value();
            const QVariant current = mainRows->Field(mainField).Value();
            // A Null in the area never overwrites a main value.
            if (saveIsNull(value))
                continue;
            // An empty main field is filled here, unlike in CopyMaxRowValues, which leaves a Null
            // target alone. Equal values are not written, so copied stays false when nothing
            // differs.
            if (saveIsNull(current) || saveValuesDiffer(value, current)) {
                mainRows->Field(mainField).setValue(value);
                copied = true;
            }
        }
    }
    // Saves only after a real change, and the saved notice goes out only if SaveReset reports
    // success.
    if (copied && gSQLAction->SaveReset(mainRows, 1))
        SaveNotices::recordsSaved(mainSet->MainTable());
    return true;
}

// Works like SyncMaxRowToMain, but the target is the data set named by the SetSelectKey item, and
// the fields come as pairs with a comma. The pair "LastNo,No" copies the area's No into the
// target's LastNo.
void Frm_GridDataEdit::CopyMaxRowValues(const QString &argument, UIGridArea &area)
{
    const std::shared_ptr<KeyedCollection<QString>> pairs =
        PublicFunction_Bas::SplitToCollection(argument, QStringLiteral(";"));
    const QString maxField = PublicFunction_Bas::GetFieldPart(*pairs->Item(QStringLiteral("MaxField")));
    const std::shared_ptr<DBRESets_Cls> sets = m_form->DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<DB_TableData> target = sets->DBTables_().Item(*pairs->Item(QStringLiteral("SetSelectKey")));
    const std::shared_ptr<DB_TableData> areaSet = sets->DBTables_().Item(area.BoundSelKey);
    const ado::RecordsetPtr targetRows = target->DataSource;
    if (!saveHasRecords(targetRows) || !saveHasRecords(areaSet->DataSource))
        return;
    bool copied = false;
    {
        SaveAtMaxRow atMax(*areaSet, maxField);
        // Positions count from 1, and the first two belong to MaxField and SetSelectKey, so the
        // pairs start at 3. Those two items must therefore stay in front in the argument.
        for (qint32 position = 3; atMax.found() && position <= pairs->Count(); ++position) {
            const QString pair = *pairs->Item(position);
            const qsizetype comma = pair.indexOf(QLatin1Char(','));
            const QString targetField = comma < 0 ? pair : pair.left(comma);
            const QString areaField = comma < 0 ? QString() : pair.mid(comma + 1);
            const QVariant value = areaSet->DataSource->Field(areaField).Value();
            const QVariant current = targetRows->Field(targetField).Value();
            // The target changes only when both sides hold a value and the values differ; a Null
            // on either side skips the pair.
            if (saveIsNull(value) || saveIsNull(current) || !saveValuesDiffer(value, current))
                continue;
            targetRows->Field(targetField).setValue(value);
            copied = true;
        }
    }
    if (copied && gSQLAction->SaveReset(targetRows, 1))
        SaveNotices::recordsSaved(target->MainTable());
}

// Goes through the area's blocks on the grid and refreshes those whose record mark has a unit in
// the given work. The saves pass the units just written, the cancels pass the pending units about
// to be dropped.
void Frm_GridDataEdit::RetagAfterSave(WorkUnit_Cls &work, UIGridArea &area)
{
    const std::shared_ptr<TFieldUIProS> all = m_form->CellDBPros();
    if (!all)
        return;
    qint32 firstRow = area.StarRow_;
    const std::shared_ptr<TFieldUIProS> cells = area.GetMyCellsProInRow(*all, firstRow);
    if (!cells || cells->Count() == 0)
        return;
    const qint16 blocks = area.GetRowTimes();
    for (qint16 block = 1; block <= blocks; ++block) {
        QString mark;
        try {
            mark = cells->Item(1)->GetRowMarkByGrid(*fpSpdGrid);
        } catch (const TrappedError &) {
            mark.clear(); // an untagged block shows no record
        }
        if (!mark.isEmpty() && work.SubUnits()->HasWorkBykey(mark)) {
            const std::shared_ptr<WorkUnit_Cls> unit = work.SubUnits()->Item(mark);
            for (const std::shared_ptr<TFieldUIProper> &cell : *cells) {
                // Only cells whose field has an entry in the unit are recoloured; the rest of the
                // block keeps its colour.
                if (unit->HasItemKey(cell->FieldName_))
                    cell->SetGridColor(*fpSpdGrid);
                // Every cell in the block of a new record gets the unit's NodeKey as its mark,
                // whether or not the unit holds that cell's field.
                if (unit->WorkState == WorkUnit_Cls::StateNew)
                    cell->SetGridCellMark(*fpSpdGrid, unit->NodeKey);
            }
        }
        // Must run for blocks without a mark as well, otherwise the next pass would read the same
        // block again.
        cells->RowMoveNext(area.GetModeRows());
    }
}

// Drops the pending changes of the form and of every area; false means that the user kept them.
// The ask flag belongs to the caller and is lowered once the question has been put, so further
// cancels with the same flag do not ask again.
bool Frm_GridDataEdit::CancelAllChanges(bool &ask, bool clearAreaRows)
{
    // Asked once, before anything is dropped or cleared: No keeps every row and change.
    if (HasUnsavedChanges() && ask) {
        ask = false;
        if (PublicFunction_Bas::ShowMsg(kSaveCancelQuestion, kSaveYesNoInformation, QString()) != kSaveAnswerYes)
            return false;
    }
    ForgetRefusedCells();
    if (saveHasUnits(m_formWork)) {
        // Needs the units to know which cells to recolour, so it comes before they are cleared.
        m_form->BackSaveColor(*m_formWork, *fpSpdGrid);
        m_formWork->SubUnits()->ClearEach();
    }
    for (const std::shared_ptr<UIGridArea> &area : m_form->Areas()) {
        if (saveHasUnits(area->WorkZor())) {
            RetagAfterSave(*area->WorkZor(), *area);
            area->ClearEachWork();
        }
        // Applies to areas without pending changes too, as it stands outside the test above.
        if (clearAreaRows)
            area->ClearArearRowsOnGrid(*m_form, *fpSpdGrid);
    }
    return true;
}

bool Frm_GridDataEdit::CancelAreaChanges(UIGridArea &area, bool &ask)
{
    // With nothing pending the answer is true without a question, and the caller's ask flag keeps
    // its value for the next area.
    if (!saveHasUnits(area.WorkZor()))
        return true;
    if (ask) {
        ask = false;
        if (PublicFunction_Bas::ShowMsg(kSaveCancelQuestion, kSaveYesNoInformation, QString()) != kSaveAnswerYes)
            return false;
    }
    // The blocks are found through the pending units, so this has to happen before the work is
    // emptied.
    RetagAfterSave(*area.WorkZor(), area);
    area.ClearEachWork();
    return true;
}

void Frm_GridDataEdit::ShowAreaDefaults(UIGridArea &area)
{
    const std::shared_ptr<DBRESets_Cls> sets = m_form->DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    QWidget *dialog = WindowRegistry::Create(QStringLiteral("Frm_RalaValue"), this);
    if (!dialog)
        return;
    // Takes ownership at once, so the window is also deleted if the call below throws. The plain
    // pointer is used only until execModalOnce takes over.
    std::unique_ptr<QWidget> owned(dialog);
    dialog->setWindowFlag(Qt::Window, true);
    CallByName(dialog, "InsertObject",
               {QVariant::fromValue(area.NewDefValue()), QVariant::fromValue(sets->GetFirstTable()),
                QVariant::fromValue(sets->GetTable(area.BoundSelKey)), area.BoundSelKey, true});
    execModalOnce(std::move(owned));
}

// Adds one line to the text for each required cell that is empty, over all data sets, and returns
// true when the text is empty at the end. The text is not cleared first, so pass an empty one: old
// content would make the result false. Without a form or data sets the result is false and the
// text stays as it was.
bool Frm_GridDataEdit::CollectMustInputText(QString &text)
{
    const std::shared_ptr<DBRESets_Cls> sets = m_form ? m_form->DBSets() : nullptr;
    if (!sets)
        return false;
    const std::shared_ptr<TFieldUIProS> cells = m_form->CellDBPros();
    for (const std::shared_ptr<DB_TableData> &dataSet : sets->DBTables_()) {
        const std::shared_ptr<TFieldUIProS> must = cells->GetMustCellsVBySelKey(dataSet->GetSelIndex2());
        for (const std::shared_ptr<TFieldUIProper> &cell : *must) {
            // By name, as the model asks its host, so that the input member the window has is used.
            if (CallByName(this, "GetInputValue", {cell->FieldName_, false}).toString().trimmed().isEmpty())
                text += QStringLiteral("必须录入【") + cell->GetFieldViewName() + QStringLiteral("】 \r\n");
        }
    }
    return text.isEmpty();
}
