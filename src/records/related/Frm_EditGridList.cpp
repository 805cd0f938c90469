/*
 * Shows the records of one table that belong to a parent key in a grid page, with a floating
 * button bar and a small menu for stored files. SetConfig puts the key value into a filter field,
 * GetData loads when the page is shown or activated, and the grid's signals then set up columns
 * and rows. Commands work on the record set's current record, so it is first moved to the grid's
 * active row. File changes are marks on cells until a save, and m_filesPending tells that save to
 * look for them.
 */
#include "records/related/Frm_EditGridList.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "db/StoredFileOpener.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "records/ChildSheetFiles.h"
#include "records/NewRecordSettings.h"
#include "records/RelationCopy.h"
#include "records/related/RelatedBars.h"
#include "rights/CUser_cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QEvent>
#include <QShowEvent>

#include <exception>

using spread::CellType;

namespace {

// The bar's colour and its buttons' size, in twips.
constexpr int kListBarBackground = 0xE0E0E0;
constexpr int kListButtonSize = 300;
// A button of 300 placed 30 from the top leaves 30 twips free below it.
constexpr int kListBarHeight = 360;
const QString kListOperationError = QStringLiteral("数据操作有误！请更正。");

void listTip(const QString &text)
{
    MessageHandler::current().showTip(text, 2, QString());
}

// Runs a step whose failure must not escape, such as one inside a Qt event or signal handler. The
// rest of that step is dropped without a message and the caller goes on.
template <typename F>
void listStep(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// Hands back the pointer it received, so the casts to the created class at the call sites hold.
QWidget *listPlaced(QWidget *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

QvButton *listButton(QWidget *parent, const char *name, const QString &caption, int top)
{
    auto *button = static_cast<QvButton *>(listPlaced(new QvButton(parent), name, 0, top, 705, 225));
    button->setCaption(caption);
    button->setFontProperty(QFont(QStringLiteral("宋体"), 9));
    return button;
}

// False for a missing or empty record set and for one standing before the first or after the last
// record; there is then no current record to read or bookmark.
bool listOnRow(const ado::RecordsetPtr &records)
{
    return records && !records->Bof() && !records->Eof();
}

} // namespace

Frm_EditGridList::Frm_EditGridList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_EditGridList"));
    // A page of its opener: no border, no caption, no task-bar entry of its own.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    resize(tw(8790), tw(4920));
    RelatedBars::FillPictures(Imglist, false);

    fpSpd_Grid = new spread::SheetView(this);
    listPlaced(fpSpd_Grid, "fpSpd_Grid", 0, 0, 8790, 4920);
    connect(fpSpd_Grid, &spread::SheetView::dataColumnConfigured, this,
            [this](int col, const QString &fieldName, int) { columnConfigured(col, fieldName); });
    connect(fpSpd_Grid, &spread::SheetView::dataLoaded, this, [this] { rowsLoaded(); });
    connect(fpSpd_Grid, &spread::SheetView::mouseReleased, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &) { gridMouseUp(button); });
    connect(fpSpd_Grid, &spread::SheetView::cellClicked, this, [this](int, int) { Pic_OPt->hide(); });

    PicButtom = listPlaced(new QWidget(this), "PicButtom", 7000, 4000, 1500, kListBarHeight);
    PicButtom->setAutoFillBackground(true);
    QPalette palette = PicButtom->palette();
    // QColor ignores the alpha part of a QRgb, so the constant without an alpha byte still gives
    // an opaque grey.
    palette.setColor(QPalette::Window, QColor(QRgb(kListBarBackground)));
    PicButtom->setPalette(palette);
    auto *model = static_cast<QvButton *>(
        listPlaced(new QvButton(PicButtom), "QvBut_Option", 0, 30, kListButtonSize, kListButtonSize));
    QFont font(QStringLiteral("宋体"), 9);
    font.setBold(true);
    model->setFont(font);
    model->hide();
    // Element 0 is this hidden model, not a command. load() takes a list of size 1 as the sign
    // that the bar has no buttons yet.
    QvBut_Option << model;

    Pic_OPt = listPlaced(new QWidget(this), "Pic_OPt", 0, 0, 735, 735);
    Pic_OPt->hide();
    QvBut_lFile = listButton(Pic_OPt, "QvBut_lFile", QStringLiteral("查看"), 0);
    QvBut_PFile = listButton(Pic_OPt, "QvBut_PFile", QStringLiteral("导入"), 240);
    QvBut_CFile = listButton(Pic_OPt, "QvBut_CFile", QStringLiteral("清除"), 480);
    connect(QvBut_lFile, &QvButton::Click, this, &Frm_EditGridList::QvBut_lFile_Click);
    connect(QvBut_PFile, &QvButton::Click, this, &Frm_EditGridList::QvBut_PFile_Click);
    connect(QvBut_CFile, &QvButton::Click, this, &Frm_EditGridList::QvBut_CFile_Click);
}

Frm_EditGridList::~Frm_EditGridList() = default;

// --- set-up and loading --------------------------------------------------------------------------------

bool Frm_EditGridList::SetConfig(const QString &table, const QString &filterField, const QString &keyValue,
                                 const QVariant &relation, bool readOnly, const QVariant &config)
{
    // A variant holding another type gives a null pointer here. Without a configuration, addRecord
    // takes its short path and the command for setting new-record values is not offered.
    m_config = config.value<std::shared_ptr<FunForm_cls>>();
    m_readOnly = readOnly;
    if (!m_data)
        m_data = std::make_unique<DB_TableData>();
    m_relation = relation.value<std::shared_ptr<DB_TbaleKey>>();
    if (m_relation)
        RelationCopy::Copy(*m_relation, m_data->UseRela);
    const std::shared_ptr<TTable_Cls> rules = m_data->RuleFields();
    // Emptied first so that the filter added below is field 1; ReSetConfigKeyValue and addRecord
    // both fetch it by that position.
    rules->ClearFieldsAndRows();
    const std::shared_ptr<TTable_Cls> ledger = gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(table) : nullptr;
    if (!ledger)
        throw TrappedError::objectNotSet();
    // The filter: a copy of the listed table's field holding the key value.
    const std::shared_ptr<TField> filter = ledger->Fields_().Item(filterField)->Clone();
    filter->Value().setFieldValue_str(keyValue);
    rules->AddField(filter);
    m_data->setCoption(ledger->TableCaption());
    m_data->setMainTable(ledger->TableName_str);
    // Built once, so the read-only flag, configuration and relation of the first successful call
    // decide which buttons exist.
    if (!m_tree)
        buildBar();
    // A page the opener already shows is active: it loads once the opener has finished setting it up.
    if (isVisible())
        QMetaObject::invokeMethod(this, [this] { listStep([&] { GetData(); }); }, Qt::QueuedConnection);
    // The result is false on success too; an unknown table shows as a thrown TrappedError instead.
    return false;
}

// Changes the key without loading: the new rows appear when the next GetData finds the pending
// flag. False means that SetConfig has not yet supplied a filter field.
bool Frm_EditGridList::ReSetConfigKeyValue(const QString &keyValue)
{
    if (!m_data || !m_data->hasRuleFields() || m_data->RuleFields()->Fields_().Count() == 0)
        return false;
    m_data->RuleFields()->Fields_().Item(1)->Value().setFieldValue_str(keyValue);
    m_reloadPending = true;
    return true;
}

void Frm_EditGridList::GetData()
{
    // Without a data source each call tries to load, so a failed first load is tried again at the
    // next activation. Afterwards the pending flag is needed, which keeps mere window switching
    // from discarding unsaved edits.
    if (!fpSpd_Grid->dataSource()) {
        RefalseDB();
    } else if (m_reloadPending) {
        // Cleared before the load, so a failing reload is not repeated at each activation.
        m_reloadPending = false;
        RefalseDB();
    }
}

bool Frm_EditGridList::RefalseDB()
{
    return load(QString());
}

bool Frm_EditGridList::RefalseDB1(const QString &select)
{
    return load(select);
}

// Common path of both refresh calls: an empty select means all columns of the main table. Failures
// end in a tip and false, not in an exception.
bool Frm_EditGridList::load(const QString &select)
{
    if (!m_data)
        return false;
    try {
        // A missing key value has its own message and stops before a query is sent.
        if (!m_data->HasWhereValue()) {
            listTip(QStringLiteral("请确认有效的 关联  值"));
            return false;
        }
        const QString sql = select.isEmpty() ? QStringLiteral("Select * from ") + m_data->MainTable() : select;
        const ado::RecordsetPtr records = m_data->GetData(sql, false, false, QString());
        if (!records)
            throw TrappedError::objectNotSet();
        // The file menu belongs to a cell of the old rows, so it goes before they are replaced.
        Pic_OPt->hide();
        fpSpd_Grid->setDataSource(records);
        if (QvBut_Option.size() == 1)
            buildBar();
        // Done after each load, because the level is read from the table of the data object.
        applyRights();
        return true;
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
    listTip(QStringLiteral("获取[") + m_data->MainTable() + QStringLiteral("]数据,失败!"));
    return false;
}

void Frm_EditGridList::columnConfigured(int col, const QString &fieldName)
{
    // Data columns count from 1; without a data object there is no table to look the field up in.
    if (col <= 0 || !m_data)
        return;
    spread::SheetModel &sheet = *fpSpd_Grid->sheet();
    listStep([&] {
        const std::shared_ptr<TTable_Cls> table = m_data->tTable();
        const std::shared_ptr<TField> field =
            table->Fields_().Exists(fieldName) ? table->Fields_().Item(fieldName) : nullptr;
        // Hidden fields, and columns the ledger does not describe, are not shown.
        const bool hidden = !field || field->NotView;
        sheet.setColHidden(col, hidden);
        if (!hidden)
            ChildSheetFiles::SetUpColumn(sheet, col, *field);
    });
}

void Frm_EditGridList::rowsLoaded()
{
    spread::SheetModel &sheet = *fpSpd_Grid->sheet();
    const ado::RecordsetPtr records = fpSpd_Grid->dataSource();
    // No empty rows after the records; a record without values yet (just added) keeps its row.
    int recordRows = 0;
    listStep([&] { recordRows = records ? int(records->RecordCount()) : 0; });
    // With values in 3 rows and a fourth record just added, this gives 4 rows. ADO reports -1 when
    // it cannot count, and the last data row then decides.
    sheet.setMaxRows(std::max(sheet.lastDataRow(), recordRows));
    ChildSheetFiles::PictureStoredFiles(sheet, records, ChildSheetFiles::PictureColumns(sheet));
    // The walk ends after the last record; the grid's row is the current record again.
    listStep([&] {
        // When the active row has no record to show, the first record becomes current, so the set
        // is not left past its end.
        if (!fpSpd_Grid->showRowRecord(std::max(1, fpSpd_Grid->activeRow())) && records->RecordCount() > 0)
            records->MoveFirst();
    });
}

// --- the option bar --------------------------------------------------------------------------------------

void Frm_EditGridList::buildBar()
{
    m_tree = std::make_unique<SysButtons>();
    SysButtons &group = RelatedBars::AddOptionGroup(*m_tree);
    group.Add(QStringLiteral("RequeryRecords"), QStringLiteral("刷新"), SysButton::FunctionItem, "1",
              RelatedBars::RefreshRecords, 0);
    // A list opened read-only changes nothing.
    if (!m_readOnly) {
        group.Add(QStringLiteral("UpDataRecord"), QStringLiteral("保存"), SysButton::FunctionItem, "2",
                  RelatedBars::SaveRecords, 0);
        group.Add(QStringLiteral("AddRecord"), QStringLiteral("增加"), SysButton::FunctionItem, "3",
                  RelatedBars::AddRecord, 0);
        group.Add(QStringLiteral("DelRecord"), QStringLiteral("删除"), SysButton::FunctionItem, "4",
                  RelatedBars::DeleteRecord, 0);
    }
    // The values of new records belong to the opener's function: without one there is nothing to set.
    if (gCurrUser && gCurrUser->IsSupMan() && m_config)
        group.Add(QStringLiteral("SetAddNew"), QStringLiteral("设置增加"), SysButton::FunctionItem, "5",
                  RelatedBars::SetAddValues, 0);
    // The new buttons go behind the hidden model, and each click passes its element number to
    // QvBut_Option_Click, which reads the command from the button itself.
    RelatedBars::BuildButtons(*m_tree, Imglist, QvBut_Option, PicButtom, false,
                              [this](int element) { QvBut_Option_Click(element); });
    // The parent of the opener's record is not added from here; its place in the bar stays.
    if (m_relation && m_relation->tType == 2)
        if (QvButton *add = RelatedBars::FirstWithTag(QvBut_Option, RelatedBars::AddRecord))
            add->hide();
    layOutBar();
}

void Frm_EditGridList::layOutBar()
{
    int x = 10;
    // Starts at 1 to pass over the hidden model. Three buttons of 300 twips land at 10, 320 and
    // 630; x ends at 940 and the bar becomes 960 wide, leaving 30 after the last button.
    for (qsizetype i = 1; i < QvBut_Option.size(); ++i) {
        QvButton *button = QvBut_Option.at(i);
        button->move(tw(x), button->y());
        x += twipsOf(button->width()) + 10;
    }
    PicButtom->resize(tw(x - 10 + 30), PicButtom->height());
    // The bar's width has changed, so it must be aligned again; the null event runs the placement
    // alone and skips the base class.
    resizeEvent(nullptr);
}

// Rights rise in steps: level 2 allows saving, level 3 also deleting, level 4 also adding. Without
// a data object the level is 0 and all three are off; refreshing is not affected.
void Frm_EditGridList::applyRights()
{
    const qint32 level = m_data ? m_data->tTable()->pow() : 0;
    const auto enable = [this](int command, bool on) {
        // A read-only bar lacks these buttons, so finding none is normal.
        if (QvButton *button = RelatedBars::FirstWithTag(QvBut_Option, command))
            button->setEnabled(on);
    };
    enable(RelatedBars::SaveRecords, level > 1);
    enable(RelatedBars::AddRecord, level > 3);
    enable(RelatedBars::DeleteRecord, level > 2);
}

void Frm_EditGridList::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    listStep([&] {
        fpSpd_Grid->setGeometry(0, 0, width(), height());
        // The bar floats over the grid, flush with its right edge. Its top lies 500 twips above
        // the bottom, so a bar 360 high leaves 140 below it, and raise() keeps the grid from
        // covering it.
        PicButtom->move(fpSpd_Grid->width() - PicButtom->width(), fpSpd_Grid->height() - tw(500));
        PicButtom->raise();
    });
}

bool Frm_EditGridList::event(QEvent *event)
{
    // Qt also sends WindowActivate to child widgets. The isWindow() test limits this path to a
    // page that is its own window; an embedded page loads from showEvent.
    if (event->type() == QEvent::WindowActivate && isVisible() && isWindow())
        listStep([&] { GetData(); });
    return QWidget::event(event);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored, and do not start a load.
void Frm_EditGridList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page becomes active when its opener shows it.
    if (!event->spontaneous())
        listStep([&] { GetData(); });
}

// --- commands --------------------------------------------------------------------------------------------

void Frm_EditGridList::QvBut_Option_Click(int index)
{
    try {
        Pic_OPt->hide();
        if (index < 0 || index >= QvBut_Option.size())
            return;
        int command = 0;
        // A button without a readable command gives a tip instead of running command 0.
        if (!RelatedBars::CommandOf(QvBut_Option.at(index), command)) {
            listTip(kListOperationError);
            return;
        }
        switch (command) {
        case RelatedBars::RefreshRecords:
            refreshRecords();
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
        case RelatedBars::SetAddValues:
            setAddValues();
            break;
        default:
            break;
        }
    } catch (const TrappedError &e) {
        // The commands throw a TrappedError when an object they need is missing; it ends here in
        // the log, so saveRecords may undo its work and simply rethrow.
        PublicFunction_Bas::LogError(e, QStringLiteral("in[Frm_EditGridList:QvBut_Option_Click]"), 2);
    }
}

void Frm_EditGridList::refreshRecords()
{
    if (!RefalseDB())
        listTip(kListOperationError);
}

void Frm_EditGridList::saveRecords()
{
    if (!m_data || !m_data->DataSource)
        throw TrappedError::objectNotSet();
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        throw TrappedError::objectNotSet();
    // Moves the record set to the row the user is on, so that the save starts from that record.
    currentFromActiveRow();
    // The edits, the stored files and the save after them land together or not at all. The files of
    // records that have a key go in before the batch; a new record gets its key from the batch, so its
    // files need a second batch inside the same transaction.
    ChildSheetFiles::Stored files;
    bool taken = false; // the record set holds something as saved
    const auto save = [&] {
        // The guard lives as long as this lambda call: returning false or throwing leaves before
        // commit(), and the transaction is not kept.
        ado::TransactionGuard transaction(*conn);
        if (m_filesPending)
            ChildSheetFiles::StoreMarks(*fpSpd_Grid, *m_data, m_config.get(), files, true);
        // A false result here comes before taken is set, which tells undo that the record set
        // still holds its edits as unsaved.
        if (!m_data->ResetSave(ado::adAffectAllChapters))
            return false;
        taken = true;
        // The second batch is sent when this pass has stored something for the records that have
        // just received their keys.
        if (m_filesPending && ChildSheetFiles::StoreMarks(*fpSpd_Grid, *m_data, m_config.get(), files, false)
            && !m_data->ResetSave(ado::adAffectAllChapters))
            return false;
        transaction.commit();
        return true;
    };
    // The marks stay for the next save; what the set took as saved was taken back with the rest, so the
    // list is read again and shows what the database holds.
    const auto undo = [&] {
        // Before the first batch succeeds it is enough to take the files out of the records again,
        // and the user's edits stay. After it, the set no longer counts them as changes, so it has
        // to be reread, with KeepMarks carrying the cell marks across.
        if (!taken) {
            ChildSheetFiles::TakeBack(*m_data, files);
            return;
        }
        ChildSheetFiles::KeepMarks(*fpSpd_Grid, m_data->tTable(), [this] { RefalseDB(); });
    };
    bool saved = false;
    try {
        saved = save();
    } catch (const TrappedError &) {
        // The undo comes before the rethrow, because the click handler that catches the exception
        // only logs it.
        undo();
        throw;
    }
    if (!saved) {
        undo();
        return;
    }
    // The flag follows the marks: DropStored removes those whose files were stored, and its result
    // decides whether the next save looks for marks again.
    m_filesPending = ChildSheetFiles::DropStored(*fpSpd_Grid->sheet(), files);
    WriteCurrLog(QStringLiteral("修改【") + m_data->Coption() + QStringLiteral("】数据。"), 1);
}

void Frm_EditGridList::addRecord()
{
    if (!m_data || !m_data->DataSource)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr records = m_data->DataSource;
    // Without the opener's configuration there are no settings to read, so the record gets the
    // data object's own values and no file marks.
    if (!m_config) {
        records->AddNew();
        m_data->SetFieldValue(nullptr, false);
        redraw();
        return;
    }
    // Read before AddNew, so an exception here does not leave a half-made record in the set.
    InitSubDefule();
    records->AddNew();
    const bool withSettings = m_settings && !m_settings->DefuleStr.isEmpty();
    if (!withSettings) {
        m_data->SetFieldValue(nullptr, false);
        redraw();
        return;
    }
    // Works out the settings' values from the parent record before the next line writes them, and
    // may turn on m_filesPending for object pairs.
    GetDefuleValue();
    m_data->SetFieldValue(m_settings.get(), true);
    // The new record stays linked to its parent when the settings give the link no value.
    listStep([&] {
        const std::shared_ptr<TField> filter = m_data->RuleFields()->Fields_().Item(1);
        // With a parent key of "17", a new record whose link field is null or empty gets "17"; a
        // value given by the settings stays.
        const QVariant linked = records->Field(filter->Name_Str()).Value();
        if (linked.isNull() || linked.toString().isEmpty())
            records->Field(filter->Name_Str()).setValue(filter->Value().FieldValue_str());
    });
    redraw();
    if (!m_filesPending)
        return;
    // The object pairs copy the parent record's file into the new record at the next save.
    spread::SheetModel &sheet = *fpSpd_Grid->sheet();
    // Relies on the redraw above, which gave the new record a row and made that row active.
    const int row = fpSpd_Grid->activeRow();
    for (const std::shared_ptr<Correspond_Cls> &pair : *m_settings->ValuesEt) {
        // m_filesPending may already be on from an earlier right click, so ordinary value pairs
        // have to be passed over here.
        if (!pair->vISObject)
            continue;
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (sheet.colDataField(col) == pair->Egoal())
                sheet.setTag(col, row, ChildSheetFiles::kCopyMark + pair->EResource());
    }
}

void Frm_EditGridList::deleteRecord()
{
    if (!m_data)
        throw TrappedError::objectNotSet();
    // DelCurr removes the record set's current record, which need not be the row the user is on
    // until this call.
    currentFromActiveRow();
    if (!m_data->DelCurr()) {
        listTip(QStringLiteral("删除失败！"));
        return;
    }
    redraw();
}

void Frm_EditGridList::setAddValues()
{
    if (!m_config)
        throw TrappedError::objectNotSet();
    // Reads the settings first, so the dialog receives an object filled for this function and
    // table.
    InitSubDefule();
    QWidget *dialog = WindowRegistry::Create(QStringLiteral("Frm_RalaValue"), this);
    if (!dialog)
        return;
    std::unique_ptr<QWidget> owned(dialog);
    // The dialog is created as a child of this page; without the window flag Qt would show it
    // inside the page.
    dialog->setWindowFlag(Qt::Window, true);
    CallByName(dialog, "InsertObject",
               {QVariant::fromValue(m_settings), QVariant::fromValue(m_config->SelTable),
                QVariant::fromValue(m_data ? m_data->tTable() : nullptr), QString(), false});
    // Ownership passes on with the pointer, so dialog must not be used after this call.
    execModalOnce(std::move(owned));
}

void Frm_EditGridList::redraw()
{
    const ado::RecordsetPtr records = m_data ? m_data->DataSource : nullptr;
    if (!records)
        return;
    QVariant bookmark;
    // The position is noted before the reload, because loading walks the record set to its end.
    // After a deletion there may be no current record; the bookmark then stays invalid and no row
    // is selected.
    listStep([&] {
        if (listOnRow(records))
            bookmark = records->Bookmark();
    });
    ChildSheetFiles::KeepMarks(*fpSpd_Grid, m_data->tTable(), [&] {
        // Setting the same source again is avoided: a known record set is reread in place, and a
        // new one is attached.
        if (fpSpd_Grid->dataSource() == records)
            fpSpd_Grid->reloadData();
        else
            fpSpd_Grid->setDataSource(records);
    });
    if (!bookmark.isValid())
        return;
    listStep([&] {
        records->setBookmark(bookmark);
        // AbsolutePosition counts from 1 like the grid's rows, so the third record activates row
        // 3.
        fpSpd_Grid->setActiveCell(std::max(1, fpSpd_Grid->activeCol()), records->AbsolutePosition());
    });
}

void Frm_EditGridList::currentFromActiveRow()
{
    const ado::RecordsetPtr records = m_data ? m_data->DataSource : nullptr;
    // Off a record, as in an empty set, nothing is moved.
    if (listOnRow(records))
        fpSpd_Grid->showRowRecord(fpSpd_Grid->activeRow());
}

// --- new-record values -----------------------------------------------------------------------------------

void Frm_EditGridList::InitSubDefule()
{
    // The settings are identified by the opener's function key, its main table and the listed
    // table; parts that are missing go in as empty strings.
    NewRecordSettings::Read(m_settings, {m_config ? m_config->KeyStr : QString(),
                                         m_config ? m_config->MainTable() : QString(),
                                         m_data ? m_data->MainTable() : QString()});
}

void Frm_EditGridList::GetDefuleValue()
{
    if (!m_settings)
        return;
    // Source fields are read from the current record of the opener's data set, so the result
    // depends on which parent record is selected there.
    const ado::RecordsetPtr parent = m_config ? m_config->DataSet : nullptr;
    if (NewRecordSettings::Evaluate(
            m_settings.get(), m_config ? m_config->SelTable : nullptr,
            [&parent](const QString &source) {
                return NewRecordSettings::SourceValue(source, [&parent](const QString &field) {
                    return NewRecordSettings::CurrentRecordText(parent, field);
                });
            },
            NewRecordSettings::UnknownSource::ObjectPair))
        m_filesPending = true;
}

// --- files -----------------------------------------------------------------------------------------------

void Frm_EditGridList::gridMouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // The menu works on the active cell, not on the mouse position, as do the three file commands
    // behind it.
    const int col = fpSpd_Grid->activeCol();
    const int row = fpSpd_Grid->activeRow();
    const spread::SheetModel &sheet = *fpSpd_Grid->sheet();
    if (sheet.cellType(col, row) != CellType::Picture)
        return;
    const QRect cell = fpSpd_Grid->cellRect(col, row);
    // The cell's rectangle is in grid coordinates while the menu is a child of the page, hence the
    // mapping. A cell with top 40 and height 20 puts the menu at 60, just under it.
    Pic_OPt->move(fpSpd_Grid->mapTo(this, QPoint(cell.left(), cell.top() + cell.height())));
    Pic_OPt->raise();
    Pic_OPt->show();
    // Remembers the column's field name for the view command, which reads it back from this
    // property.
    Pic_OPt->setProperty("Tag", sheet.colDataField(col));
    // Set as soon as the menu opens, so the next save looks for marks even if no command was
    // chosen.
    m_filesPending = true;
}

void Frm_EditGridList::QvBut_lFile_Click()
{
    try {
        if (!m_data)
            throw TrappedError::objectNotSet();
        // The active row's file; the record set's current record stays where it was.
        const ChildSheetFiles::CurrentRecordKept kept(m_data->DataSource);
        // Has to follow the guard above, which must note the old record before this moves to
        // another.
        currentFromActiveRow();
        QString fileKey;
        // Reads the field named by the menu's tag from the current record and receives the file
        // key through the second argument.
        const QByteArray bytes = m_data->GetBuffe(Pic_OPt->property("Tag").toString(), fileKey);
        PublicFunction_Bas::OpenStoredFile(bytes, fileKey);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Look File ]"), 1);
    }
}

void Frm_EditGridList::QvBut_PFile_Click()
{
    try {
        const QString fileName = ChildSheetFiles::ChooseFile(this);
        // A cancelled choice gives an empty name and leaves the cell as it was. Otherwise the cell
        // carries the file's name until saveRecords stores the file.
        if (!fileName.isEmpty())
            ChildSheetFiles::MarkActiveCell(*fpSpd_Grid, fileName);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("QvBut_Input_Click"), 1);
    }
}

void Frm_EditGridList::QvBut_CFile_Click()
{
    // Clearing works through a mark as well: the text "Null" takes the place of a file name and is
    // dealt with at the next save.
    ChildSheetFiles::MarkActiveCell(*fpSpd_Grid, QStringLiteral("Null"));
}
