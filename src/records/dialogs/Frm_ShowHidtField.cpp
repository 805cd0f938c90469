/*
 * Fills the field trees from one of four sources and sends the chosen columns back to the opener
 * through a method called by name. Each loader first builds the ledgers on offer, then chooses the
 * fields already shown. An error while building is logged through Failed and gives false, while
 * SQL that cannot be analysed only leaves nothing chosen. m_isSubShow decides which opener method
 * Apply calls; SetViewField1 sets it, and afterwards only the IsSubShow property changes it.
 */
#include "records/dialogs/Frm_ShowHidtField.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/UnsavedChanges.h"
#include "base/UserLog.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "records/dialogs/DialogHelpers.h"

#include <QCloseEvent>
#include <QTreeWidget>

#include <exception>

namespace {

// Raises when no catalogue is there, which the loaders' catch blocks turn into a logged false.
TTables_cls &showHidtCatalogue()
{
    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    return *gDBBase->UserTable;
}

} // namespace

Frm_ShowHidtField::Frm_ShowHidtField(QWidget *parent) : ColumnChooserBase(parent)
{
    setObjectName(QStringLiteral("Frm_ShowHidtField"));
    setWindowTitle(QStringLiteral("选择栏目"));
}

Frm_ShowHidtField::~Frm_ShowHidtField() = default;

void Frm_ShowHidtField::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Unloaded: the next loading starts with empty trees and without an opener.
    m_fartherForm = nullptr;
    ClearTrees(true);
}

// Always returns false, so a loader's catch block can log and leave in one statement. Meant to be
// called while the exception is still being handled.
bool Frm_ShowHidtField::Failed(const QString &loader, const QString &values)
{
    const QString position = QStringLiteral("in [Frm_ShowHidtField:") + loader + QStringLiteral("] ") + values;
    PublicFunction_Bas::LogHandledError(position, 1);
    return false;
}

void Frm_ShowHidtField::BuildAvailable(const QString &mainTable, bool withParents)
{
    // Fetched before the clearing, so a missing catalogue raises while the old trees still stand.
    // An unknown main ledger raises only after they are cleared.
    TTables_cls &catalogue = showHidtCatalogue();
    ClearTrees(false);
    TTable_Cls &main = Ledger(mainTable);
    AddLedger(main);
    if (!withParents)
        return;
    // These are the relations of the ledger itself, whereas SetViewField follows those of the
    // window. For a main ledger Orders, a relation of type 2 with PkTable Customers adds
    // Customers; relations of other types, where Orders is the parent, are passed over.
    for (const std::shared_ptr<DB_TbaleKey> &relation : main.Rales()) {
        // Only the ledgers this one refers to: its parents.
        if (!relation || !catalogue.HasTable(relation->FkTable) || relation->tType != 2)
            continue;
        AddLedger(Ledger(relation->PkTable));
    }
}

// Null returns false and leaves the trees alone. An empty main table skips the building, yet the
// columns of SelTable are still chosen.
bool Frm_ShowHidtField::SetViewField(std::shared_ptr<FunForm_cls> pFunForm)
{
    if (!pFunForm)
        return false;
    try {
        if (!pFunForm->MainTable().isEmpty()) {
            TTables_cls &catalogue = showHidtCatalogue();
            ClearTrees(false);
            AddLedger(Ledger(pFunForm->MainTable()));
            // The window's own relations decide which parents come.
            if (const std::shared_ptr<DB_TbaleKeys> relations = pFunForm->Rales()) {
                for (const std::shared_ptr<DB_TbaleKey> &relation : *relations) {
                    if (!relation || !catalogue.HasTable(relation->FkTable) || relation->tType != 2)
                        continue;
                    AddLedger(Ledger(relation->PkTable));
                }
            }
        }
    } catch (...) {
        return Failed(QStringLiteral("SetViewField"), QStringLiteral("MainTable=") + pFunForm->MainTable());
    }
    if (pFunForm->SelTable)
        PreselectFields(*pFunForm->SelTable);
    return true;
}

bool Frm_ShowHidtField::SetViewField1(const QString &PMaintable, const QString &SSql)
{
    // Set before anything can fail, so Apply goes to SaveSUBView even after an unsuccessful load.
    m_isSubShow = true;
    try {
        if (!PMaintable.isEmpty())
            BuildAvailable(PMaintable, false);
    } catch (...) {
        return Failed(QStringLiteral("SetViewField1"),
                      QStringLiteral("PMaintable=") + PMaintable + QStringLiteral(" SSql=") + SSql);
    }
    // Without SQL or an analyser the ledger is offered with nothing chosen, and the load still
    // counts as successful.
    if (!SSql.isEmpty() && gSQLAnalyse) {
        std::shared_ptr<TTable_Cls> fields;
        try {
            fields = gSQLAnalyse->GetTableBySQL(SSql, PMaintable);
        } catch (const TrappedError &) {
        }
        if (fields)
            PreselectFields(*fields);
    }
    return true;
}

// Only a failure to build the ledgers gives false. An error in composing the query's SQL leaves
// sql empty, and one in analysing it leaves fields null; both skip the choosing.
bool Frm_ShowHidtField::SetViewFieldByRemind(std::shared_ptr<RemindSub_Cls> Premind)
{
    if (!Premind)
        return false;
    try {
        if (!Premind->rMainTable.isEmpty())
            BuildAvailable(Premind->rMainTable, true);
    } catch (...) {
        return Failed(QStringLiteral("SetViewFieldByRemind"), QStringLiteral("rMainTable=") + Premind->rMainTable);
    }
    QString sql;
    try {
        sql = Premind->GetSQL(QString());
    } catch (const TrappedError &) {
    }
    if (!sql.isEmpty() && gSQLAnalyse) {
        std::shared_ptr<TTable_Cls> fields;
        try {
            fields = gSQLAnalyse->GetTableBySQL(sql, Premind->rMainTable);
        } catch (const TrappedError &) {
        }
        if (fields)
            PreselectFields(*fields);
    }
    return true;
}

// Takes the offered fields from the data set itself instead of the catalogue, so the trees hold
// just what the data set can show. The first pass offers the fields, the second chooses the
// visible ones in data set order. The trees are not cleared here: entries already present stay and
// are not added twice.
bool Frm_ShowHidtField::SetViewFieldByTableData(std::shared_ptr<DB_TableData> pData)
{
    if (!pData)
        return false;
    try {
        const std::shared_ptr<TTable_Cls> fields = pData->tTable();
        if (!fields)
            throw TrappedError::objectNotSet();
        // Every field is offered under its ledger, so one not shown can be chosen too; a field the
        // user's rights hide is not offered.
        for (const std::shared_ptr<TField> &field : fields->Fields_()) {
            // A field is looked up by its name alone, without its ledger. If ledgers A and B both
            // bring a field ID, the first one met is offered and the second is skipped.
            if (!field || FindEntry(*TrResource, field->Name_Str()) || FindEntry(*TrView, field->Name_Str())
                || HiddenFromUser(field->FatherTable, field->Name_Str()))
                continue;
            const QString caption = LedgerCaption(field->FatherTable);
            QTreeWidgetItem *ledger = FindEntry(*TrResource, field->FatherTable);
            // The ledger's node is made when its first field arrives. The temporary table carries
            // only name and caption, so AddLedger gets no fields from it and they are added one by
            // one below.
            if (!ledger) {
                auto table = std::make_shared<TTable_Cls>();
                table->TableName_str = field->FatherTable;
                table->setTableCaption(caption);
                AddLedger(*table);
                ledger = FindEntry(*TrResource, field->FatherTable);
            }
            auto *entry = new QTreeWidgetItem(QStringList{field->cViewName_str()});
            entry->setData(0, KeyRole, field->Name_Str());
            entry->setData(0, PictureRole, int(PictureField));
            entry->setIcon(0, ImageList1.Icon(PictureField));
            // The entry was made without a parent; from here the ledger's node owns it.
            ledger->addChild(entry);
        }
        // Repeats the rights check, because this pass walks the data set again and would otherwise
        // choose a hidden field the first pass left out.
        for (const std::shared_ptr<TField> &field : fields->Fields_()) {
            if (field && !field->NotView && !HiddenFromUser(field->FatherTable, field->Name_Str()))
                AddToSelected(field->FatherTable, field->Name_Str(), SelectedText(*field));
        }
    } catch (...) {
        return Failed(QStringLiteral("SetViewFieldByTableData"), QStringLiteral("MainTable=") + pData->MainTable());
    }
    return true;
}

// Does nothing without an opener, which the QPointer also reports once the opener is destroyed, or
// with no column chosen.
void Frm_ShowHidtField::Apply()
{
    if (!m_fartherForm)
        return;
    const SelectList list = BuildSelectList();
    if (list.isEmpty())
        return;
    try {
        // A sub view reports both outcomes in a balloon and returns here, without settling edits
        // or writing the user log.
        if (m_isSubShow) {
            const bool saved = CallByName(m_fartherForm, "SaveSUBView", {list.select, list.tables}).toBool();
            DialogText::ShowBalloon(saved ? QStringLiteral("保存成功.") : QStringLiteral("保存失败."), 2);
            return;
        }
        // The window reads its rows again with the columns: what is typed there is settled first.
        if (!UnsavedChanges::settleWindow(m_fartherForm))
            return;
        if (!CallByName(m_fartherForm, "SaveSelectSQL", {list.select, list.tables}).toBool()) {
            DialogText::ShowBalloon(QStringLiteral("保存失败."), 2);
            return;
        }
        // An opener without a Caption property gives an invalid variant; then a widget's window
        // title is used, and any other object is logged with no name. The isWidgetType test is
        // what makes the static_cast valid.
        const QVariant caption = m_fartherForm->property("Caption");
        const QString name = caption.isValid() ? caption.toString()
                                               : (m_fartherForm->isWidgetType()
                                                      ? static_cast<QWidget *>(m_fartherForm.data())->windowTitle()
                                                      : QString());
        WriteCurrLog(QStringLiteral("保存栏目设置【") + name + QStringLiteral("】"), 1);
    } catch (const TrappedError &e) {
        // An error raised by the opener's method is logged without a balloon, and the window keeps
        // the choice.
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_ShowHidtField:QvButApply_Click]"), 1);
    }
}
