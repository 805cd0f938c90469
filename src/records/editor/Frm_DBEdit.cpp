#include "records/editor/Frm_DBEdit.h"

#include "base/UnsavedChanges.h"
#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/TransactionGuard.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "platform/spread/SheetView.h"
#include "records/ChildSheetFiles.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/Uc_InputList.h"
#include "records/grid/GridControls.h"
#include "rights/CUser_cls.h"
#include "widgets/PublicAPI_Bas.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>

using GridControls::placed;
using GridControls::tolerant;

namespace {

constexpr qint16 kEscapeKey = 27;
// The save button's action code.
constexpr qint32 kSaveCode = 51;

SheetRecordEditor::Design queryDesign()
{
    SheetRecordEditor::Design d;
    d.window = {0, 0, 11295, 7800};
    d.sheet = {0, 0, 8535, 3735};
    d.subSheet = {0, 3840, 9255, 2475};
    d.operationBar = {0, 7170, 9570, 630};
    d.optionButton = {0, 0, 840, 540};
    d.scrollBar = {3480, 3360, 4815, 270};
    d.scrollButton = {0, 0, 300, 240};
    d.fileOptions = {5220, 6000, 2655, 320};
    d.subFileOptions = {6360, 4740, 735, 735};
    d.promptButton = {3540, 5880, 255, 255};
    d.inputList = {840, 5820, 1815, 1215};
    d.scrollBarShift = 200;
    return d;
}

QPointer<Frm_DBEdit> &openEditor()
{
    static QPointer<Frm_DBEdit> editor;
    return editor;
}

} // namespace

Frm_DBEdit::Frm_DBEdit(QWidget *parent) : SheetRecordEditor(queryDesign(), parent)
{
    setObjectName(QStringLiteral("Frm_DBEdit"));
    setWindowTitle(QStringLiteral("数据编辑"));
    const Place &list = m_design.inputList;
    auto *inputList = placed(new Uc_InputList(this), "InputList", list.left, list.top, list.width, list.height);
    InputList = inputList;
    InputList->hide();
    // Escape in the prompt list closes it; its chosen value comes back through BackFocus.
    connect(inputList, &Uc_InputList::KeyUp, this, [inputList](qint16 keyCode) {
        if (keyCode == kEscapeKey)
            inputList->HietMe();
    });
    finishLoad();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

Frm_DBEdit::~Frm_DBEdit()
{
    unloadOnce();
}

Frm_DBEdit *Frm_DBEdit::instance(QWidget *parent)
{
    QPointer<Frm_DBEdit> &editor = openEditor();
    if (!editor)
        editor = new Frm_DBEdit(parent);
    return editor;
}

// --- opening ----------------------------------------------------------------------------------------------

void Frm_DBEdit::SetViewInput(const QString &Keypos, const QString &pSQLWhere, qint32 EditState,
                              const QString &pFatherkey, const QString &pMainTanle, const QString &pTit,
                              const QVariant &pFunconfig)
{
    m_subAreaShown = false;
    m_layoutStartRow = 2;
    m_layoutStartCol = 1;
    EditFiedName.clear();
    m_funConfig = pFunconfig.value<std::shared_ptr<FunForm_cls>>();
    m_editState = EditState;

    if (!gReminds)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<RemindSub_Cls> query = gReminds->Item(Keypos);
    if (!query)
        throw TrappedError::objectNotSet();
    m_lastListRow = 0;
    m_dataTable = std::make_unique<DB_TableData>();
    m_dataTable->DbSelID = Keypos;
    m_dataTable->setMainTable(query->rMainTable);
    m_dataTable->SqlSel = query->RSQLTxt;
    m_dataTable->SqlWhere = query->RSQlWhere;
    m_dataTable->InputWhere = pSQLWhere;
    m_dataTable->ElseTables = query->RSQLRela;
    loadDataTable();

    m_shownTable = m_dataTable->tTable();
    layoutFields(m_dataTable->MainTable());
    collectBoundCells(m_editState != 5);
    m_callerKey = pFatherkey;
    m_callerMainTable = pMainTanle;

    measureSheet();
    fpSprSubEdit->setGeometry(fpSpd_Edit->x(), fpSpd_Edit->height() + tw(100), fpSpd_Edit->width(),
                              fpSprSubEdit->height());
    resize(width(), fpSpd_Edit->y() + fpSpd_Edit->height() + fpSprSubEdit->height() + tw(1500));

    BuildScrollBar();
    if (PicButtom->isHidden())
        BuildRecordBar();
    m_dataTable->setCoption(pTit);
    if (!pTit.isEmpty())
        setWindowTitle(pTit);
}

ado::RecordsetPtr Frm_DBEdit::openingRecord() const
{
    return m_dataTable ? m_dataTable->DataSource : nullptr;
}

QStringList Frm_DBEdit::newRecordDefaultsKey() const
{
    return {m_callerKey, m_dataTable ? m_dataTable->MainTable() : QString(),
            m_dataTable ? m_dataTable->DbSelID : QString()};
}

// --- the query's rows -------------------------------------------------------------------------------------

bool Frm_DBEdit::loadDataTable()
{
    try {
        const ado::RecordsetPtr records = bindSubRows(true);
        if (!records)
            return false;
        fillBoundCells(records);
        refreshRecordBar();
        return true;
    } catch (const TrappedError &) {
        return false;
    }
}

void Frm_DBEdit::fillBoundCells(const ado::RecordsetPtr &records)
{
    if (onRow(records)) {
        m_shownRow = records->AbsolutePosition(); // the list shows one row per record
        SheetRecordEditor::fillBoundCells(records);
        return;
    }
    m_shownRow = 0;
    for (const BoundCell &cell : std::as_const(m_boundCells))
        writeCellText(cell.row, cell.col, QString());
    keepInputAsShown();
}

void Frm_DBEdit::subSheetClicked(int col, int row)
{
    SheetRecordEditor::subSheetClicked(col, row);
    if (row == m_lastListRow || !m_dataTable)
        return;
    showSubRowRecord(row);
    fillBoundCells(m_dataTable->DataSource);
    clearPendingFiles();
    m_lastListRow = row;
}

QByteArray Frm_DBEdit::recordFileBytes(const QString &fieldName, QString &fileKey)
{
    if (!m_dataTable)
        throw TrappedError::objectNotSet();
    if (!showShownRecord())
        return QByteArray(); // the shown record has left the set: nothing stored to show
    return m_dataTable->GetBuffe(fieldName, fileKey);
}

bool Frm_DBEdit::shownRecordHoldsFile(const QString &fieldName)
{
    // The list's keys may have moved the data set's current record away from the record the sheet
    // shows; the file buttons answer for the shown one, which they act on, and the current record stays.
    const ChildSheetFiles::CurrentRecordKept kept(m_dataTable ? m_dataTable->DataSource : nullptr);
    if (!m_dataTable || !showShownRecord())
        return false;
    return SheetRecordEditor::shownRecordHoldsFile(fieldName);
}

bool Frm_DBEdit::showShownRecord()
{
    if (m_shownRow <= 0)
        return true;
    if (!showSubRowRecord(m_shownRow))
        return false;
    const ado::RecordsetPtr records = m_dataTable->DataSource;
    return records && !(records->Status() & ado::adRecDeleted);
}

void Frm_DBEdit::listFollowsShownRecord()
{
    m_lastListRow = m_shownRow;
    if (m_shownRow > 0)
        fpSprSubEdit->setActiveCell(std::max(1, fpSprSubEdit->activeCol()), m_shownRow);
}

// --- window events ----------------------------------------------------------------------------------------

void Frm_DBEdit::finishLoad()
{
    // Enter keeps the sheet's own behaviour here; the list of the query's rows highlights whole rows.
    fpSpd_Edit->sheet()->setEnterAction(spread::EnterAction::None);
    fpSprSubEdit->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void Frm_DBEdit::formResize()
{
    tolerant([&] { fpSpd_Edit->resize(width(), fpSpd_Edit->height()); });
    tolerant([&] { fpSprSubEdit->resize(fpSpd_Edit->width() - tw(100), tw(2000)); });
    tolerant([&] { placeOperationBar(); });
}

void Frm_DBEdit::placeOperationBar()
{
    PicButtom->raise();
    PicButtom->move(fpSprSubEdit->x() + fpSprSubEdit->width() - PicButtom->width(),
                    fpSprSubEdit->y() + fpSprSubEdit->height() + tw(100));
    PicButtom->show();
}

bool Frm_DBEdit::hasUnsavedChanges()
{
    if (hasUnsavedInput())
        return true;
    const ado::RecordsetPtr records = m_dataTable ? m_dataTable->DataSource : nullptr;
    if (!records || records->State() != ado::adStateOpen)
        return false;
    if (records->EditMode() != ado::adEditNone)
        return true;
    // Rows added or changed in the list wait in the record set for the save.
    const ado::RecordsetPtr rows = records->Clone();
    for (; !rows->Eof(); rows->MoveNext())
        if (rows->Status() & (ado::adRecNew | ado::adRecModified))
            return true;
    return false;
}

QvButton *Frm_DBEdit::saveButton() const
{
    for (QvButton *button : QvBut_Option)
        if (button->property("Tag").toString() == QString::number(kSaveCode))
            return button;
    return nullptr;
}

void Frm_DBEdit::closeEvent(QCloseEvent *e)
{
    // Typed values and pending rows are not dropped unasked. Without the right to save (the save button
    // disabled) there is nothing the question could keep.
    if (isVisible() && settleUnsavedChanges(false) == Settled::Stays) {
        e->ignore();
        return;
    }
    SheetRecordEditor::closeEvent(e);
}

Frm_DBEdit::Settled Frm_DBEdit::settleUnsavedChanges(bool dropping)
{
    const QvButton *save = saveButton();
    bool ask = false;
    if (save && save->isEnabled())
        tolerant([&] { ask = hasUnsavedChanges(); });
    if (!ask)
        return Settled::None;
    switch (UnsavedChanges::ask()) {
    case UnsavedChanges::Answer::Save: {
        // As the save button does; a refused value or a failed save keeps what was typed.
        Pic_OPt->hide();
        m_inputRefused = false;
        bool saved = false;
        try {
            saved = saveRecords();
        } catch (const TrappedError &error) {
            PublicFunction_Bas::LogError(error, QStringLiteral("in[Frm_DBEdit:QvBut_Option_Click]"), 2, false);
        }
        bool left = true;
        tolerant([&] { left = hasUnsavedChanges(); });
        return !saved || left || m_inputRefused ? Settled::Stays : Settled::Saved;
    }
    case UnsavedChanges::Answer::Drop:
        // The closing drops them with the window; a move leaves the rows as they are stored.
        if (dropping)
            tolerant([&] {
                const ado::RecordsetPtr records = m_dataTable ? m_dataTable->DataSource : nullptr;
                if (!records || records->State() != ado::adStateOpen)
                    return;
                if (records->EditMode() != ado::adEditNone)
                    records->CancelUpdate();
                records->CancelBatch(ado::adAffectAll);
                redrawSubSheet();
            });
        return Settled::Dropped;
    case UnsavedChanges::Answer::Stay:
        break;
    }
    return Settled::Stays;
}

bool Frm_DBEdit::settleBeforeMove()
{
    return settleUnsavedChanges(true) != Settled::Stays;
}

void Frm_DBEdit::formUnload()
{
    SheetRecordEditor::formUnload();
    m_dataTable.reset();
    m_funConfig.reset();
    m_inputEventCommands.reset();
    m_runVars.reset();
}

// --- input-event commands and the prompt list ---------------------------------------------------------------

SheetRecordEditor::InputEventHost Frm_DBEdit::inputEventHost()
{
    if (!m_dataTable)
        throw TrappedError::objectNotSet();
    return {m_callerKey + m_dataTable->DbSelID + QLatin1Char('I'), m_dataTable->DbSelID, m_dataTable->DataSource,
            m_dataTable->Coption(), m_dataTable->tTable()};
}

bool Frm_DBEdit::ShowInputList(QObject *pFrom, qint32 pleft, qint32 pTop, qint32 pHeight, qint16 pMode,
                               const QVariant &pReset, const QVariant &pField)
{
    Q_UNUSED(pHeight);
    Q_UNUSED(pField);
    auto *list = qobject_cast<Uc_InputList *>(InputList);
    list->move(tw(pleft), tw(pTop));
    PublicAPI_Bas::gMouseHook = PublicAPI_Bas::SetMouseHook(&Frm_UCInputList::InputListMouseCheck);
    const auto unhook = qScopeGuard([] { PublicAPI_Bas::RemoveMouseHook(); });
    const bool mayChangeSettings = gCurrUser && gCurrUser->uName.toUpper() == QStringLiteral("ADMIN");
    list->SetMode(pMode, pReset.value<ado::RecordsetPtr>(), pFrom, mayChangeSettings);
    tolerant([&] { fpSpd_Edit->setFocus(); });
    return true;
}

// --- the record bar and the moves ---------------------------------------------------------------------------

bool Frm_DBEdit::SaveQueryRecord()
{
    if (!m_dataTable || !m_dataTable->DataSource)
        throw TrappedError::objectNotSet();
    bool taken = false;
    // The input belongs to the record the sheet shows; when that record has left the set it goes nowhere.
    if (!showShownRecord())
        return false;
    if (!WriteInputToTable()) {
        tellRefusedInput();
        return false;
    }
    // A row the set took as saved was taken back: the list shows what the database holds, its marks kept.
    const auto undo = [&] {
        if (taken)
            keepSubSheetMarks([this] { loadDataTable(); });
    };
    try {
        if (saveCurrentRow(taken))
            return true;
    } catch (const TrappedError &) {
        undo();
        throw;
    }
    undo();
    return false;
}

bool Frm_DBEdit::saveCurrentRow(bool &taken)
{
    taken = false;
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        throw TrappedError::objectNotSet();
    ado::TransactionGuard transaction(*conn);
    PublicFunction_Bas::ClearLastError();
    const bool newRow = m_dataTable->DataSource->Status() & ado::adRecNew;
    if (!m_dataTable->ResetSave(ado::adAffectCurrent)) {
        const bool duplicate = gLastError.Number == qint32(0x80004005u) && gLastError.HelpContext == 5003022;
        // A failure the program explains (a row outside the user's data rights, say) is told why.
        const QString why = PublicFunction_Bas::KnownErrorExplanation(gLastError.error());
        MessageHandler::current().showTip(duplicate ? QStringLiteral("指定为唯一值的栏目,输入时产生重复的值,请您修改该值")
                                                    : QStringLiteral("保存记录时发生错误，失败")
                                                          + (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                                          0, QString());
        m_dataTable->DataSource->CancelBatch(ado::adAffectCurrent);
        // A refused new row has left the set: neither the list nor the record sheet shows it any more.
        redrawSubSheet();
        if (newRow) {
            fillBoundCells(m_dataTable->DataSource);
            clearPendingFiles();
        }
        return false;
    }
    taken = true;
    InitCellCOlor();
    if (!storeRecordFiles())
        return false;
    transaction.commit();
    return true;
}

bool Frm_DBEdit::saveEditedRow(bool &written)
{
    written = false;
    if (!m_dataTable || !m_dataTable->DataSource)
        throw TrappedError::objectNotSet();
    // Moving the list's active cell by keys makes its row current without showing it: the input goes into
    // the record the sheet shows. Input of a record that has left the set, or that fails its checks, writes
    // nothing; the list's pending rows are saved all the same.
    if (!showShownRecord())
        return true;
    if (!WriteInputToTable()) {
        m_inputRefused = tellRefusedInput();
        return true;
    }
    return saveCurrentRow(written);
}

void Frm_DBEdit::showAddedRow()
{
    fillBoundCells(m_dataTable->DataSource);
    clearPendingFiles();
}

void Frm_DBEdit::deleteRecord()
{
    const ado::RecordsetPtr records = m_dataTable ? m_dataTable->DataSource : nullptr;
    const qint32 count = records ? records->RecordCount() : 0;
    if (!m_dataTable || !m_dataTable->DelCurr()) {
        MessageHandler::current().showTip(QStringLiteral("删除失败！"), 2, QString());
        return;
    }
    if (count == 1) {
        // The last row leaves the database only when the user agrees; otherwise with the next save.
        if (PublicFunction_Bas::ShowMsg(QStringLiteral("该记录数据量为[1],是否清除数据！"), 1, QStringLiteral("清空")) == 1) {
            m_dataTable->Updata();
            fillBoundCells(nullptr);
            listFollowsShownRecord();
        }
        return;
    }
    // Where the deletion left the set decides, not where the redrawn list puts it.
    const bool onNextRow = onRow(records);
    redrawSubSheet();
    if (onNextRow || records->RecordCount() == 0) {
        fillBoundCells(nullptr);
        listFollowsShownRecord();
        return;
    }
    records->MoveFirst();
    fillBoundCells(records);
    clearPendingFiles();
    listFollowsShownRecord();
}

ado::RecordsetPtr Frm_DBEdit::movedRecords() const
{
    return m_dataTable ? m_dataTable->DataSource : nullptr;
}

bool Frm_DBEdit::moveRecord(qint32 code)
{
    bool moved = false;
    switch (code) {
    case 101:
        m_dataTable->FirstRow();
        moved = m_dataTable->DataSource != nullptr;
        break;
    case 102:
        moved = m_dataTable->PrvRow();
        break;
    case 103:
        moved = m_dataTable->NextRow();
        break;
    default:
        m_dataTable->LastRow();
        moved = m_dataTable->DataSource != nullptr;
        break;
    }
    // The list's active row follows, so that what acts on the active row acts on the shown record; past
    // either end no row is shown, and a click on any row shows its record.
    const ado::RecordsetPtr records = m_dataTable->DataSource;
    if (moved) {
        m_lastListRow = onRow(records) ? records->AbsolutePosition() : 0;
        if (m_lastListRow > 0)
            fpSprSubEdit->setActiveCell(std::max(1, fpSprSubEdit->activeCol()), m_lastListRow);
    }
    return moved;
}
