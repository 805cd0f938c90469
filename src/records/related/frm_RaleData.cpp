/*
 * Shows one ledger's records in a grid and runs the commands of a button bar below it. SetConfig
 * or SetConfigWhere first prepares the function object m_config with its table clone and
 * condition; showing the window then loads the records, and the first load also builds the bar.
 * Grid signals adjust columns and row count. The commands work on m_config's DataSet, the
 * recordset the save, add and delete steps share. Their errors travel up to QvBut_Option_Click,
 * which logs them.
 */
#include "records/related/frm_RaleData.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/BlobStore.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/tRow.h"
#include "ledger/TRows.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "records/NewRecordSettings.h"
#include "records/related/RelatedBars.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QShowEvent>

#include <exception>

namespace {

constexpr quint32 kRaleBarBackground = 0x80000000; // the system's button face
constexpr int kRaleButtonWidth = 900;
constexpr int kRaleButtonHeight = 300;
constexpr int kRaleBarHeight = 420;
const QString kRaleOperationError = QStringLiteral("数据操作有误！请更正。");

// Runs a step whose failure must not stop the caller or escape into Qt's event handling. What the
// step did before it threw stays done, and nothing is logged.
template <typename F>
void raleStep(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// The catalogue's ledger of that name; an error when there is none.
std::shared_ptr<TTable_Cls> raleLedger(const QString &name)
{
    const std::shared_ptr<TTable_Cls> ledger = gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(name) : nullptr;
    if (!ledger)
        throw TrappedError::objectNotSet();
    return ledger;
}

} // namespace

// Creates the grid, the bar and the hidden template button, but loads nothing. The grid's signals
// are connected here, before a data source is set, so that the first load is already handled.
frm_RaleData::frm_RaleData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_RaleData"));
    setWindowTitle(QStringLiteral("关系数据"));
    setModal(true);
    resize(tw(8610), tw(4710));
    RelatedBars::FillPictures(Imglist, true);

    fpSpd_Grid = new spread::SheetView(this);
    fpSpd_Grid->setObjectName(QStringLiteral("fpSpd_Grid"));
    connect(fpSpd_Grid, &spread::SheetView::dataColumnConfigured, this,
            [this](int col, const QString &fieldName, int) { columnConfigured(col, fieldName); });
    connect(fpSpd_Grid, &spread::SheetView::dataLoaded, this, [this] { rowsLoaded(); });

    PicButtom = new QWidget(this);
    PicButtom->setObjectName(QStringLiteral("PicButtom"));
    PicButtom->resize(tw(8400), tw(kRaleBarHeight));
    setBackColor(PicButtom, vb::colorFromVb(kRaleBarBackground));
    auto *model = new QvButton(PicButtom);
    model->setObjectName(QStringLiteral("QvBut_Option"));
    // BuildButtons copies this geometry and font to each clone, so the size and the top offset of
    // the whole bar are decided here.
    model->setGeometry(0, tw(60), tw(kRaleButtonWidth), tw(kRaleButtonHeight));
    QFont font(QStringLiteral("宋体"), 9);
    font.setBold(true);
    model->setFont(font);
    model->hide();
    // A list holding just this one element is how load() knows that the bar has not been built
    // yet.
    QvBut_Option << model;
}

frm_RaleData::~frm_RaleData() = default;

// --- set-up and loading --------------------------------------------------------------------------------

void frm_RaleData::setUp(const QString &table, bool readOnly)
{
    // Starts a fresh function object, so a condition from an earlier set-up is gone; both callers
    // set their own afterwards. The ledger is cloned, and the window hangs its rows and states on
    // the clone.
    m_readOnly = readOnly;
    m_config = std::make_shared<FunForm_cls>();
    m_config->setMainTable(table);
    m_config->SelTable = raleLedger(table)->CloneTable();
    m_config->SQLSelect = PublicFunction_Bas::FormatPlaceholdersFlat(QStringLiteral("Select * from {1}"), {table});
}

bool frm_RaleData::SetConfigWhere(const QString &table, const QString &where, bool readOnly, const QVariant &parent)
{
    // Failures are logged and the result is false either way, so a caller cannot read success from
    // it.
    try {
        setUp(table, readOnly);
        // With no field and key value, addRecord writes no key into new records.
        m_field.clear();
        m_keyValue.clear();
        setWindowTitle(m_config->SelTable->TableCaption());
        m_config->SQLHasWhere = where;
        // A variant that holds another type yields a null pointer, and new records then get no
        // values from a parent.
        m_parent = parent.value<std::shared_ptr<FunForm_cls>>();
        if (m_parent)
            InitSubDefule(parent);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in[frm_RaleData:SetConfigWhere]"), 1);
    }
    return false;
}

bool frm_RaleData::SetConfig(const QString &table, const QString &field, const QString &keyValue,
                             const QVariant &relation, bool readOnly)
{
    try {
        setUp(table, readOnly);
        m_relation = relation.value<std::shared_ptr<DB_TbaleKey>>();
        m_field = field;
        m_keyValue = keyValue;
        const std::shared_ptr<TTable_Cls> copy = m_config->SelTable;
        // Without a field there is no condition, so all the table's records are selected and the
        // title is the plain caption.
        if (field.isEmpty()) {
            setWindowTitle(copy->TableCaption());
            m_config->SQLHasWhere.clear();
            return false;
        }
        const std::shared_ptr<TField> filter = copy->Fields_().Item(field);
        // For a caption T, a field shown as F and the value 7 the title reads "T[F=7 ]".
        setWindowTitle(copy->TableCaption() + QStringLiteral("[") + filter->cViewName_str() + QStringLiteral("=")
                       + keyValue + QStringLiteral(" ]"));
        if (!gDBEdit)
            throw TrappedError::objectNotSet();
        // The value reaches the condition as the dialect's literal of the field's type.
        m_config->SQLHasWhere = filter->Name_Str() + QStringLiteral("=")
                                + gDBEdit->toSQLstrByType(keyValue, filter->Type_int());
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in[frm_RaleData:SetConfig]"), 1);
    }
    return false;
}

void frm_RaleData::GetData()
{
    // Only a grid without a data source is filled, so showing the window again keeps the records
    // and the edits in them.
    if (!fpSpd_Grid->dataSource())
        load();
}

bool frm_RaleData::load()
{
    // Also serves the refresh command, which replaces the grid's source with newly read records.
    // Without a configuration, or when no recordset comes back, it returns false and leaves the
    // grid as it was.
    if (!m_config)
        return false;
    const ado::RecordsetPtr records = m_config->GetData(true, 0, 0, QString());
    if (!records)
        return false; // the function object told why
    fpSpd_Grid->setDataSource(records);
    // The bar is built once, after the first successful load. The read-only choice and the
    // relation must therefore be set before then.
    if (QvBut_Option.size() == 1)
        buildBar();
    applyRights();
    return true;
}

void frm_RaleData::columnConfigured(int col, const QString &fieldName)
{
    // Column 0 is the header column and has no field.
    if (col <= 0 || !m_config || !m_config->SelTable)
        return;
    spread::SheetModel &sheet = *fpSpd_Grid->sheet();
    raleStep([&] {
        const TFields &fields = m_config->SelTable->Fields_();
        // Asking Exists first turns an unknown column into a null field, which is hidden below,
        // instead of looking up a name the ledger lacks.
        const std::shared_ptr<TField> field = fields.Exists(fieldName) ? fields.Item(fieldName) : nullptr;
        // A column the ledger does not describe is hidden, as a hidden field is.
        const bool hidden = !field || field->NotView;
        sheet.setColHidden(col, hidden);
        // Row 0 is the header row: the field's view name replaces the column's heading.
        if (!hidden)
            sheet.setText(col, 0, field->cViewName_str());
    });
}

void frm_RaleData::rowsLoaded()
{
    spread::SheetModel &sheet = *fpSpd_Grid->sheet();
    const ado::RecordsetPtr records = fpSpd_Grid->dataSource();
    // No empty rows after the records; a just added record without values keeps its row.
    int recordRows = 0;
    // If the count cannot be read it stays 0, and the last row with data alone decides.
    raleStep([&] { recordRows = records ? int(records->RecordCount()) : 0; });
    // With data down to row 4 and a fifth record still empty, the larger number, 5, is used and
    // the new record keeps its row.
    sheet.setMaxRows(std::max(sheet.lastDataRow(), recordRows));
}

// --- the option bar --------------------------------------------------------------------------------------

void frm_RaleData::buildBar()
{
    // The order of the Add calls fixes the element numbers, closing first as element 1, and
    // thereby the places on the bar. The texts "1" to "5" are picture numbers in Imglist.
    m_tree = std::make_unique<SysButtons>();
    SysButtons &group = RelatedBars::AddOptionGroup(*m_tree);
    group.Add(QStringLiteral("Close"), QStringLiteral("关闭"), SysButton::FunctionItem, "5", RelatedBars::CloseWindow, 0);
    group.Add(QStringLiteral("RequeryRecords"), QStringLiteral("刷新"), SysButton::FunctionItem, "1",
              RelatedBars::RefreshRecords, 0);
    // A read-only window lacks these three buttons altogether; applyRights copes because
    // FirstWithTag returns null for them.
    if (!m_readOnly) {
        group.Add(QStringLiteral("UpDataRecord"), QStringLiteral("保存"), SysButton::FunctionItem, "2",
                  RelatedBars::SaveRecords, 0);
        group.Add(QStringLiteral("AddRecord"), QStringLiteral("增加"), SysButton::FunctionItem, "3",
                  RelatedBars::AddRecord, 0);
        group.Add(QStringLiteral("DelRecord"), QStringLiteral("删除"), SysButton::FunctionItem, "4",
                  RelatedBars::DeleteRecord, 0);
    }
    RelatedBars::BuildButtons(*m_tree, Imglist, QvBut_Option, PicButtom, true,
                              [this](int element) { QvBut_Option_Click(element); });
    // The parent of the record window's record is not added from here.
    if (m_relation && m_relation->tType == 2)
        if (QvButton *add = RelatedBars::FirstWithTag(QvBut_Option, RelatedBars::AddRecord))
            add->setEnabled(false);
    // From the bar's right edge leftwards: 关闭, 刷新, 保存, 增加, 删除.
    int left = twipsOf(PicButtom->width()) - 1000;
    // Starts at element 1 to skip the template. On a bar 8400 twips wide with buttons of 900, the
    // left edges are 7400, 6490, 5580 and so on, apart from pixel rounding.
    for (qsizetype i = 1; i < QvBut_Option.size(); ++i) {
        QvButton *button = QvBut_Option.at(i);
        // The step is the width of the button placed before plus a gap of 10 twips, so the first
        // button takes none.
        if (i > 1)
            left -= twipsOf(QvBut_Option.at(i - 1)->width()) + 10;
        button->move(tw(left), button->y());
    }
}

void frm_RaleData::applyRights()
{
    // Without a table the level is 0, which disables saving, adding and deleting. Level 2 allows
    // saving, level 3 also deleting and level 4 also adding.
    const qint32 level = m_config && m_config->SelTable ? m_config->SelTable->pow() : 0;
    const auto enable = [this](int command, bool on) {
        if (QvButton *button = RelatedBars::FirstWithTag(QvBut_Option, command))
            button->setEnabled(on && button->isEnabled());
    };
    enable(RelatedBars::SaveRecords, level > 1);
    enable(RelatedBars::AddRecord, level > 3);
    enable(RelatedBars::DeleteRecord, level > 2);
}

void frm_RaleData::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    raleStep([&] {
        // The grid is sized first because the bar below is placed at the grid's new height. The
        // lower limit of 0 keeps sizes from going negative in a very small window.
        fpSpd_Grid->setGeometry(0, 0, std::max(0, width() - tw(200)),
                                std::max(0, height() - PicButtom->height() - tw(500)));
        PicButtom->setGeometry(0, fpSpd_Grid->height(), std::max(0, width() - tw(200)), PicButtom->height());
    });
}

void frm_RaleData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window, and must neither move the window nor load.
    if (event->spontaneous())
        return;
    // The dynamic property remembers the centring, so a window the user has moved stays put when
    // it is shown again.
    if (!property("centred").toBool()) {
        setProperty("centred", true);
        centreOnScreen(this);
    }
    // The records load at the first activation; later loads come from 刷新.
    raleStep([&] { GetData(); });
}

// --- commands --------------------------------------------------------------------------------------------

void frm_RaleData::QvBut_Option_Click(int index)
{
    // The end point for errors thrown by the command methods: they throw TrappedError rather than
    // report missing objects themselves.
    try {
        if (index < 0 || index >= QvBut_Option.size())
            return;
        int command = 0;
        // The template carries no Tag, so index 0 ends here with the tip.
        if (!RelatedBars::CommandOf(QvBut_Option.at(index), command)) {
            MessageHandler::current().showTip(kRaleOperationError, 2, QString());
            return;
        }
        switch (command) {
        case RelatedBars::CloseWindow:
            close();
            break;
        case RelatedBars::RefreshRecords:
            load();
            break;
        case RelatedBars::SaveRecords:
            saveRecords();
            break;
        case RelatedBars::AddRecord:
            addRecord();
            break;
        case RelatedBars::DeleteRecord:
            deleteRecord();
            break;
        default:
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in[frm_RaleData:QvBut_Option_Click]"), 2);
    }
}

void frm_RaleData::saveRecords()
{
    // A save needs loaded records and an open connection; both are checked before the transaction
    // begins.
    if (!m_config || !m_config->DataSet)
        throw TrappedError::objectNotSet();
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr records = m_config->DataSet;
    // The emptied texts and the batch land together or not at all.
    ado::TransactionGuard transaction(*conn);
    // Field values can only be read on a current record, so an empty or run-out recordset goes
    // straight to the batch.
    if (!records->Bof() && !records->Eof()) {
        const ado::Fields fields = records->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            ado::Field field = fields.Item(i);
            // Nulls in fields of these two type codes become empty texts. Only the current record
            // is treated, not the whole recordset.
            const qint32 type = PublicFunction_Bas::fieldTypeCode(field);
            if ((type == -2 || type == -3) && field.Value().isNull())
                field.setValue(QString());
        }
        // A pending edit is closed with Update so that it belongs to what ResetSave writes;
        // without an edit the call is left out.
        if (records->EditMode() != ado::adEditNone)
            records->Update();
    }
    // The commit depends on ResetSave's result. When it is false or something throws, the guard
    // goes out of scope uncommitted.
    if (m_config->ResetSave())
        transaction.commit();
}

void frm_RaleData::addRecord()
{
    if (!m_config || !m_config->DataSet)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr records = m_config->DataSet;
    // AddNew makes the new record the current one, so the key value and the parent's values below
    // are written into it. Nothing is saved to the database here; that is left to saveRecords.
    records->AddNew();
    if (!m_keyValue.isEmpty())
        records->Field(m_field).setValue(m_keyValue);
    if (m_parent && m_settings) {
        // Evaluated anew for each added record, so the values follow the parent's current record
        // at that moment.
        GetDefuleValue();
        if (m_settings->ValuesEt && m_settings->ValuesEt->Count() > 0)
            m_config->SetFieldValue(m_settings.get());
    }
    // The record was added to the recordset directly, so the grid has to read it again before the
    // new row can be made active.
    fpSpd_Grid->reloadData();
    // Selecting the row is a convenience: if it fails, the new record remains. The column is at
    // least 1 to stay off the header column.
    raleStep([&] { fpSpd_Grid->setActiveCell(std::max(1, fpSpd_Grid->activeCol()), records->AbsolutePosition()); });
}

void frm_RaleData::deleteRecord()
{
    const int row = fpSpd_Grid->activeRow();
    // Row 0 or below is no record row. The test comes first, so showRowRecord is called with real
    // rows only.
    if (row <= 0 || !fpSpd_Grid->showRowRecord(row)) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("请选择需要修改的记录."), PublicFunction_Bas::MsgInformation);
        return;
    }
    if (!m_config || !m_config->SelTable)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr records = m_config->DataSet;
    TTable_Cls &copy = *m_config->SelTable;
    // The record is added as a row of the clone, and the row count then serves as its number,
    // since rows are counted from 1. With two rows already there the new one is row 3.
    copy.AddRow_ByRecoredSet(records);
    m_config->ActionRow = copy.Rows_().Count();
    // The state has to be set before SaveRowToDB, which gets only the row's number and finds the
    // state on the row.
    copy.Rows_().Item(m_config->ActionRow)->State = 7;
    // On failure the user gets the tip and the grid and its position stay as they are.
    if (!copy.SaveRowToDB(m_config->ActionRow, m_config->MainTable(), true, records, false)) {
        MessageHandler::current().showTip(kRaleOperationError, 2, QString());
        return;
    }
    // Must be read before reloadData, because rowsLoaded may change the number of rows.
    const bool lastRow = fpSpd_Grid->sheet()->maxRows() == row;
    fpSpd_Grid->reloadData();
    raleStep([&] {
        if (records->Eof())
            return;
        // Steps off the deleted record, wrapping to the first one when it was the last. With no
        // records left the move may fail, which raleStep absorbs.
        records->MoveNext();
        if (records->Eof())
            records->MoveFirst();
    });
    // The old row number may no longer exist after deleting the last row, so the selection returns
    // to the first cell.
    if (lastRow)
        fpSpd_Grid->setActiveCell(1, 1);
}

// --- new-record values -----------------------------------------------------------------------------------

void frm_RaleData::InitSubDefule(const QVariant &parent)
{
    const std::shared_ptr<FunForm_cls> owner = parent.value<std::shared_ptr<FunForm_cls>>();
    if (!owner)
        return;
    // The settings are looked up by three parts: the parent's key, its main table and this
    // window's table. The configuration must therefore be set up first, as SetConfigWhere does;
    // otherwise the third part is empty.
    NewRecordSettings::Read(m_settings,
                            {owner->KeyStr, owner->MainTable(), m_config ? m_config->MainTable() : QString()});
}

void frm_RaleData::GetDefuleValue()
{
    // Without settings or a parent there is nothing to evaluate, and m_settings stays unchanged.
    if (!m_settings || !m_parent)
        return;
    const ado::RecordsetPtr parentRecords = m_parent->DataSet;
    // Typed texts and system values count here as in the child record list.
    NewRecordSettings::Evaluate(
        m_settings.get(), m_parent->SelTable,
        [&parentRecords](const QString &source) {
            // Two lookups are nested: SourceValue interprets the source text and calls the inner
            // function for a field, whose text is taken from the parent's current record.
            return NewRecordSettings::SourceValue(source, [&parentRecords](const QString &field) {
                return NewRecordSettings::CurrentRecordText(parentRecords, field);
            });
        },
        NewRecordSettings::UnknownSource::ObjectPair);
}
