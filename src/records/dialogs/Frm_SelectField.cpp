/*
 * Lets the user pick a main ledger, fills the trees with its fields and those of related ledgers,
 * and sends the chosen columns to the opener. SetViewField does the building; a choice in the
 * ledger list wraps the key in a new FunForm_cls and goes through it too. The two SQL loaders
 * first show their ledger through that same path, then choose the fields found in the SQL.
 * m_config holds the current data object and m_loaded tells whether the ledger list is filled. The
 * opener must be set before Apply, which does nothing without one.
 */
#include "records/dialogs/Frm_SelectField.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/FieldInput.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/FunForm_cls.h"
#include "records/dialogs/DialogHelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QTreeWidget>

#include <exception>

namespace {

const QString kSelectFieldFixedTable = QStringLiteral("TSysInputData");

// Raises instead of returning null, so callers can use the reference at once. FillLedgerList
// swallows the error and SetViewField turns it into false.
TTables_cls &selectFieldCatalogue()
{
    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    return *gDBBase->UserTable;
}

} // namespace

Frm_SelectField::Frm_SelectField(QWidget *parent) : ColumnChooserBase(parent)
{
    setObjectName(QStringLiteral("Frm_SelectField"));
    setWindowTitle(QStringLiteral("栏目选择"));
    Frame3 = new QGroupBox(QStringLiteral("1、台帐选择"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(tw(120), tw(60), tw(7320), tw(720));
    ImgComb_Tables = new QComboBox(Frame3);
    ImgComb_Tables->setObjectName(QStringLiteral("ImgComb_Tables"));
    ImgComb_Tables->setGeometry(tw(120), tw(270), tw(4000), tw(315));
    Frame4 = new QGroupBox(QStringLiteral("2、栏目选择"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    // Lowest in the stacking order, so sibling widgets laid over the frame's area stay visible and
    // keep their mouse input.
    Frame4->lower();
    LayOutTrees(1140);
    Frame4->setGeometry(tw(60), tw(840), tw(7440), tw(4900));
    // activated comes only from the user's own choice, not from setCurrentIndex, so code that
    // selects a ledger has to call ImgComb_Tables_Click itself, as ShowLedgerOf does.
    connect(ImgComb_Tables, &QComboBox::activated, this, [this] { ImgComb_Tables_Click(); });
    FillLedgerList();
}

Frm_SelectField::~Frm_SelectField() = default;

void Frm_SelectField::FillLedgerList()
{
    // Set before the filling, so a catalogue that raises is not asked again on each call; closing
    // the window resets the flag.
    m_loaded = true;
    QSignalBlocker quiet(ImgComb_Tables);
    ImgComb_Tables->clear();
    try {
        for (const std::shared_ptr<TTable_Cls> &table : selectFieldCatalogue()) {
            DialogCombos::addKeyed(*ImgComb_Tables, table->TableName_str, table->TableCaption());
            ImgComb_Tables->setItemIcon(ImgComb_Tables->count() - 1, ImageList1.Icon(PictureLedger));
        }
    } catch (const TrappedError &) {
    }
    // Qt makes the first item added to an empty combo box current. Without this the first ledger
    // would look chosen while the trees show nothing of it.
    ImgComb_Tables->setCurrentIndex(-1);
    if (m_config)
        DialogCombos::selectKey(*ImgComb_Tables, m_config->MainTable());
}

void Frm_SelectField::showEvent(QShowEvent *event)
{
    // True after a close, so a reopened window reads the catalogue anew.
    if (!m_loaded)
        FillLedgerList();
    ColumnChooserBase::showEvent(event);
}

void Frm_SelectField::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The opener and data object are let go only once the close is accepted. Whoever shows the
    // window again must set the opener again, or Apply does nothing.
    m_fartherForm = nullptr;
    m_config.reset();
    m_loaded = false;
}

// Takes over the data object even when loading fails later. Null drops the previous object and
// returns false with the trees untouched. An empty main table skips the clearing and building, but
// columns in SelTable are still chosen.
bool Frm_SelectField::SetViewField(std::shared_ptr<FunForm_cls> pFunForm)
{
    if (!m_loaded)
        FillLedgerList();
    m_config = std::move(pFunForm);
    if (!m_config)
        return false;
    try {
        if (!m_config->MainTable().isEmpty()) {
            TTables_cls &catalogue = selectFieldCatalogue();
            ClearTrees(true);
            AddLedger(Ledger(m_config->MainTable()));
            // The data object's relations decide which ledgers join. Suppose a relation has
            // FkTable Orders and PkTable Customers: with tType 2 the main ledger is the child, so
            // Customers is added; with another type it is the parent, so Orders is added.
            if (const std::shared_ptr<DB_TbaleKeys> relations = m_config->Rales()) {
                for (const std::shared_ptr<DB_TbaleKey> &relation : *relations) {
                    if (!relation || !catalogue.HasTable(relation->FkTable))
                        continue;
                    // Parents and children alike.
                    AddLedger(Ledger(relation->tType == 2 ? relation->PkTable : relation->FkTable));
                }
            }
        }
        // Runs after the building, in the order of SelTable, so the chosen list keeps the column
        // order of the data object.
        if (m_config->SelTable) {
            for (const std::shared_ptr<TField> &field : m_config->SelTable->Fields_()) {
                if (field && !field->NotView)
                    AddToSelected(field->FatherTable, field->Name_Str(), SelectedText(*field));
            }
        }
    } catch (...) {
        PublicFunction_Bas::LogHandledError(QStringLiteral("in [Frm_SelectField:SetViewField] MainTable=") + m_config->MainTable()
                           + QStringLiteral(" SelectSQL=") + m_config->SQLSelect,
                       1);
        return false;
    }
    return true;
}

void Frm_SelectField::ImgComb_Tables_Click()
{
    const QString key = DialogCombos::selectedKey(*ImgComb_Tables);
    if (key.isEmpty())
        return;
    // A new object for each choice, so one handed in through SetViewField is replaced here but
    // never altered.
    auto config = std::make_shared<FunForm_cls>();
    config->setMainTable(key);
    if (!SetViewField(config))
        DialogText::ShowBalloon(QStringLiteral("不能显示栏目，系统错误"), 0);
}

// Adding the ledger directly first lets an unknown table raise to the caller, which the click
// would not do because SetViewField catches everything. The click then rebuilds the trees with the
// related ledgers. If no key is selected in the list, it returns at once and the single ledger
// stays.
void Frm_SelectField::ShowLedgerOf(const QString &table)
{
    ClearTrees(true);
    ImgComb_Tables->setCurrentIndex(-1);
    AddLedger(Ledger(table));
    DialogCombos::selectKey(*ImgComb_Tables, table);
    ImgComb_Tables_Click();
}

// Choosing is optional: without an analyser, or when the SQL cannot be analysed, the ledger stays
// shown with nothing chosen.
void Frm_SelectField::PreselectBySQL(const QString &sql, const QString &mainTable)
{
    if (!gSQLAnalyse)
        return;
    // A fixed-content prompt list has no ledger fields to show.
    if (gSQLAnalyse->FindTable(sql, kSelectFieldFixedTable))
        return;
    std::shared_ptr<TTable_Cls> fields;
    try {
        fields = gSQLAnalyse->GetTablesBySQL(sql, mainTable);
    } catch (const TrappedError &) {
    }
    if (fields)
        PreselectFields(*fields);
}

// Works in two stages. Failing to find or show the ledger empties the window and is logged;
// failing to choose its fields is ignored, since the user can still choose by hand.
void Frm_SelectField::SetViewBySQL(const QString &pSQL)
{
    if (!m_loaded)
        FillLedgerList();
    if (pSQL.isEmpty())
        return;
    QString mainTable;
    try {
        // Raised inside the try, so a missing analyser takes the same clean-up path as an unknown
        // table.
        if (!gSQLAnalyse)
            throw TrappedError::objectNotSet();
        mainTable = gSQLAnalyse->GetTableNameBySQL(pSQL);
        ShowLedgerOf(mainTable);
    } catch (...) {
        ClearTrees(true);
        ImgComb_Tables->setCurrentIndex(-1);
        PublicFunction_Bas::LogHandledError(QStringLiteral("In ShowSelect SetViewBySQL"), 2);
        return;
    }
    try {
        PreselectBySQL(pSQL, mainTable);
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// The table name comes from the settings, so unlike SetViewBySQL this shows the ledger even
// without an analyser.
void Frm_SelectField::SetViewByFieldInput(std::shared_ptr<FieldInput> pFieldField)
{
    if (!m_loaded)
        FillLedgerList();
    if (!pFieldField || pFieldField->TableName.isEmpty())
        return;
    try {
        ShowLedgerOf(pFieldField->TableName);
    } catch (...) {
        ClearTrees(true);
        ImgComb_Tables->setCurrentIndex(-1);
        PublicFunction_Bas::LogHandledError(QStringLiteral("In ShowSelect SetViewByFieldInput"), 2);
        return;
    }
    const QString sql = pFieldField->SQlstr();
    if (sql.isEmpty())
        return;
    try {
        PreselectBySQL(sql, pFieldField->TableName);
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

void Frm_SelectField::Apply()
{
    if (!m_fartherForm)
        return;
    const SelectList list = BuildSelectList();
    if (list.isEmpty())
        return;
    // Stays false when the call raises, so an error and a refusal end in the same message, with
    // the window open and the choice kept.
    bool accepted = false;
    try {
        accepted = CallByName(m_fartherForm, "SaveSelectSQL",
                              {list.select, list.tables, DialogCombos::selectedKey(*ImgComb_Tables)})
                       .toBool();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_SelectField:QvButApply_Click]"), 1);
    }
    if (!accepted) {
        DialogText::ShowBalloon(QStringLiteral("保存失败."), 2);
        return;
    }
    // closeEvent drops the opener and the data object, so nothing after this may use them.
    close();
}
