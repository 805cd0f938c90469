// The record-operation bar (refresh, save, add, delete, the values of new records) and the record
// scroll bar of the sheet record editors, and the show/hide button of the embedded editor's lower sheet.

#include "records/editor/SheetRecordEditor.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UnsavedChanges.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "rights/CUser_cls.h"
#include "widgets/SharedPictures.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Action codes carried in the buttons' tags.
enum BarCode : qint32 {
    AddRecord = 50,
    SaveRecords = 51,
    DeleteRecord = 52,
    RefreshRecords = 53,
    SetAddValues = 121,
    // The four moves stay consecutive and in this order: QvBut_Scroll_Click accepts only codes
    // from FirstRecord to LastRecord and uses the distance from FirstRecord as the index of its
    // end message, so 103 picks entry 2.
    FirstRecord = 101,
    PreviousRecord = 102,
    NextRecord = 103,
    LastRecord = 104,
};

// Both bars keep their entries in the one m_barButtons; these names are what buildBarButtons tells
// the two groups apart by.
const QString kOptionGroup = QStringLiteral("DBOption");
const QString kScrollGroup = QStringLiteral("DBScroll");
const QString kOperationError = QStringLiteral("数据操作有误！请更正。");

// The picture of a bar button by its number: 1 refresh, 2 save, 3 add, 4 delete, 6 to 9 first,
// previous, next and last, 10 the values of new records. Null for any other number.
QPixmap barPicture(int number)
{
    // Add and delete use the shared pictures; the other numbers are drawn here on a transparent 16
    // by 16 pixmap.
    if (number == 3)
        return gPicAdd();
    if (number == 4)
        return gPicDelete();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 80, 160), 1.6));
    p.setBrush(QColor(30, 80, 160));
    // Draws a filled triangle whose tip is at tipX and whose base lies 6 pixels behind it:
    // arrow(5, true) points left, from a base at x 11 to its tip at x 5.
    const auto arrow = [&p](qreal tipX, bool left) {
        QPainterPath path;
        const qreal back = left ? tipX + 6 : tipX - 6;
        path.moveTo(tipX, 8);
        path.lineTo(back, 3);
        path.lineTo(back, 13);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (number) {
    case 1: // a circling arrow
        p.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree: the arc starts at 30 degrees and spans
        // 290, which leaves a gap of 70 degrees for the arrow head.
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 290 * 16);
        p.setBrush(QColor(30, 80, 160));
        p.drawPolygon(QPolygonF({QPointF(12, 1), QPointF(14.5, 6), QPointF(9.5, 5.5)}));
        break;
    case 2: // a disk
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 6, 4));
        break;
    case 6:
        p.drawLine(QPointF(3, 3), QPointF(3, 13));
        arrow(5, true);
        break;
    case 7:
        arrow(4, true);
        break;
    case 8:
        arrow(12, false);
        break;
    case 9:
        p.drawLine(QPointF(13, 3), QPointF(13, 13));
        arrow(11, false);
        break;
    case 10: // a form with a pencil
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 9, 11));
        p.drawLine(QPointF(8, 13), QPointF(14, 5));
        break;
    default:
        return QPixmap();
    }
    return pixmap;
}

void showTip(const QString &text, qint32 kind)
{
    MessageHandler::current().showTip(text, kind, QString());
}

} // namespace

// --- building the bars ------------------------------------------------------------------------------

void SheetRecordEditor::buildBarButtons(const QString &group, QList<QvButton *> &array, QWidget *panel,
                                        bool captions, void (SheetRecordEditor::*click)(qint16))
{
    // Element 0 is the hidden template that supplies name, geometry and font, so the array must
    // already hold it when this runs.
    const QvButton *model = array.first();
    for (const SysButtons::Ptr &node : *m_barButtons) {
        if (node->bType != SysButton::MainMenu || node->bName != group || !node->hasChildren())
            continue;
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            // Taken before the append, so it is the button's own position in the array; the first
            // created button gets 1. The click handlers use it to find the button again.
            const qint16 index = qint16(array.size());
            auto *button = new QvButton(panel);
            button->setObjectName(model->objectName() + QLatin1Char('_') + QString::number(index));
            button->setGeometry(model->geometry());
            button->setFont(model->font());
            bool numeric = false;
            // The picture number travels as text, such as "10"; an entry whose text is not a
            // number gets no picture.
            const int picture = child->bPic.toInt(&numeric);
            if (numeric)
                button->setPictureNormal(barPicture(picture));
            button->setToolTip(child->bCaption);
            // Without captions the tool tip set above still names the button.
            button->setCaption(captions ? child->bCaption : QString());
            // The action code is stored as text here and read back by the click handlers, which
            // decide by this code and not by the button's position.
            button->setProperty("Tag", QString::number(child->Action_Fun()));
            connect(button, &QvButton::Click, this, [this, click, index] { (this->*click)(index); });
            button->show();
            array.append(button);
        }
    }
}

void SheetRecordEditor::BuildRecordBar()
{
    // More than the template means the bar is already built. Building again would append a second
    // set of buttons, so only the rights are applied anew.
    if (QvBut_Option.size() > 1) {
        ApplyRecordBarRights();
        return;
    }
    if (!m_barButtons)
        m_barButtons = std::make_shared<SysButtons>();
    const SysButtons::Ptr group = m_barButtons->Add(kOptionGroup, QStringLiteral("记录操作"), SysButton::MainMenu,
                                                    QString(), 0, 0);
    SysButtons &children = group->SysButtons_();
    children.Add(QStringLiteral("RequeryRecords"), QStringLiteral("刷新"), SysButton::FunctionItem, "1",
                 RefreshRecords, 0);
    children.Add(QStringLiteral("UpDataRecord"), QStringLiteral("保存"), SysButton::FunctionItem, "2", SaveRecords, 0);
    children.Add(QStringLiteral("AddRecord"), QStringLiteral("增加"), SysButton::FunctionItem, "3", AddRecord, 0);
    children.Add(QStringLiteral("DelRecord"), QStringLiteral("删除"), SysButton::FunctionItem, "4", DeleteRecord, 0);
    // This entry comes last so that refresh, save, add and delete keep positions 1 to 4, which
    // ApplyRecordBarRights relies on, whether or not the user gets this button.
    if (gCurrUser && gCurrUser->IsSupMan())
        children.Add(QStringLiteral("SetAddNew"), QStringLiteral("设置增加"), SysButton::FunctionItem, "10",
                     SetAddValues, 0);
    buildBarButtons(kOptionGroup, QvBut_Option, PicButtom, barCaptions(), &SheetRecordEditor::QvBut_Option_Click);

    // A parent record cannot be added from its child's window.
    if (m_dataTable && !m_dataTable->UseRela.Name.isEmpty() && m_dataTable->UseRela.tType == 2) {
        // The button is hidden, not taken out of the array: the positions of the others must not
        // shift, and LayOutBarButtons still reserves its place.
        for (QvButton *button : std::as_const(QvBut_Option)) {
            if (button->property("Tag").toString() == QString::number(AddRecord)) {
                button->hide();
                break;
            }
        }
    }
    // The layout gives the panel its final width, so it runs before the twin places the bar.
    LayOutBarButtons();
    placeOperationBar();
    ApplyRecordBarRights();
}

void SheetRecordEditor::BuildScrollBar()
{
    // A new record has no other records to move to.
    if (m_editState == 5 || m_editState == 19 || QvBut_Scroll.size() > 1)
        return;
    if (!m_barButtons)
        m_barButtons = std::make_shared<SysButtons>();
    const SysButtons::Ptr group = m_barButtons->Add(kScrollGroup, QStringLiteral("记录滚动"), SysButton::MainMenu,
                                                    QString(), 0, 0);
    SysButtons &children = group->SysButtons_();
    children.Add(QStringLiteral("rFirst"), QStringLiteral("最前"), SysButton::FunctionItem, "6", FirstRecord, 0);
    children.Add(QStringLiteral("rPro"), QStringLiteral("向前"), SysButton::FunctionItem, "7", PreviousRecord, 0);
    children.Add(QStringLiteral("rNext"), QStringLiteral("向后"), SysButton::FunctionItem, "8", NextRecord, 0);
    children.Add(QStringLiteral("rLast"), QStringLiteral("最后"), SysButton::FunctionItem, "9", LastRecord, 0);
    buildBarButtons(kScrollGroup, QvBut_Scroll, PicScroll, false, &SheetRecordEditor::QvBut_Scroll_Click);
    LayOutBarButtons();
    placeScrollBar();
    PicScroll->show();
}

void SheetRecordEditor::LayOutBarButtons()
{
    // Works in twips and starts at 1 to skip the template. Two buttons of 600 twips go to 10 and
    // 620; x then stands at 1230 and the panel becomes 1250 wide. Heights and vertical positions
    // stay as they are.
    const auto layOut = [](const QList<QvButton *> &array, QWidget *panel) {
        int x = 10;
        for (qsizetype i = 1; i < array.size(); ++i) {
            QvButton *button = array.at(i);
            button->move(tw(x), button->y());
            x = int(std::lround(x + twipsOf(button->width()) + 10));
        }
        panel->resize(tw(x + 20), panel->height());
    };
    layOut(QvBut_Option, PicButtom);
    layOut(QvBut_Scroll, PicScroll);
}

void SheetRecordEditor::refreshRecordBar()
{
    // isHidden looks at the bar's own state, not at its parents: a bar already shown inside a
    // window that is not on screen yet counts as built.
    if (PicButtom->isHidden())
        BuildRecordBar();
    else
        ApplyRecordBarRights();
}

void SheetRecordEditor::ApplyRecordBarRights()
{
    PicButtom->show();
    // The template and the four standard buttons make 5; with fewer, the fixed positions below
    // would lie outside the array.
    if (QvBut_Option.size() < 5)
        return;
    // Without a data table the level is 0, which turns save and delete off. Level 2 allows saving
    // but not deleting, level 3 allows both. Refresh at position 1 is not touched.
    const qint32 level = m_dataTable ? m_dataTable->tTable()->pow() : 0;
    QvBut_Option.at(2)->setEnabled(level > 1);
    QvBut_Option.at(3)->setEnabled(level >= addRightLevel());
    // Deleting takes level 3 in both editors; full rights include it.
    QvBut_Option.at(4)->setEnabled(level > 2);
}

// --- the record bar's operations ----------------------------------------------------------------------

void SheetRecordEditor::QvBut_Option_Click(qint16 index)
{
    try {
        // The file actions float over a cell of the lower sheet, and the operations below can
        // redraw that sheet or change its rows.
        Pic_OPt->hide();
        if (index < 0 || index >= QvBut_Option.size())
            return;
        bool numeric = false;
        const qint32 code = QvBut_Option.at(index)->property("Tag").toString().toInt(&numeric);
        // A tag that is no number is reported; a number without a case below is silently ignored.
        if (!numeric) {
            showTip(kOperationError, 2);
            return;
        }
        switch (code) {
        case RefreshRecords:
            refreshRecords();
            break;
        case SaveRecords:
            saveRecords();
            break;
        case AddRecord:
            addRecord();
            break;
        case DeleteRecord:
            // The row the user sees as active becomes the record set's current record before the
            // twin's deletion runs.
            currentFromActiveRow();
            deleteRecord();
            break;
        case SetAddValues:
            setAddValues();
            break;
        default:
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in[") + objectName() + QStringLiteral(":QvBut_Option_Click]"),
                                     2, false);
    }
}

void SheetRecordEditor::refreshRecords()
{
    if (!loadDataTable())
        showTip(kOperationError, 2);
}

bool SheetRecordEditor::saveRecords()
{
    if (!m_dataTable)
        throw TrappedError::objectNotSet();
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        throw TrappedError::objectNotSet();
    // The edited row, the batch of pending rows, the stored files and the save after them land together
    // or not at all. The files of records that have a key go into the pending changes before the batch,
    // so that a failure up to the batch leaves the set's pending changes as they were; a new record gets
    // its key from the batch, and its files need the save after it.
    StoredSubFiles files;
    bool taken = false; // the record set holds something as saved
    // The guard lives inside this lambda, so on a false return or an exception it is already
    // destroyed when undo runs; undo's reading therefore happens outside the transaction.
    const auto save = [&] {
        ado::TransactionGuard transaction(*conn);
        if (!saveEditedRow(taken))
            return false;
        // First pass: only rows whose records already have a key.
        storeSubSheetMarks(files, true);
        if (!m_dataTable->Updata())
            return false;
        // From here on the set regards its rows as saved, so putting single fields back would no
        // longer be enough after a failure.
        taken = true;
        // Second pass: the rows that got their key from the batch are now included. The extra save
        // runs only when this pass wrote a field.
        if (storeSubSheetMarks(files, false) && !m_dataTable->Updata())
            return false;
        transaction.commit();
        return true;
    };
    // The marks stay for the next save. What the set took as saved was taken back with the rest: the
    // list is read again and shows what the database holds.
    const auto undo = [&] {
        // Nothing was taken as saved yet: only the file fields get their former values back, and
        // the user's pending edits stay in the set.
        if (!taken) {
            takeBackSubSheetFiles(files);
            return;
        }
        // The reload replaces the rows, so the marks are carried over to the rows of their
        // records.
        keepSubSheetMarks([this] { loadDataTable(); });
    };
    try {
        if (save()) {
            // Marks are emptied only after the commit; every failing path leaves them for another
            // attempt.
            dropStoredSubSheetMarks(files);
            return true;
        }
    } catch (const TrappedError &) {
        // Clean up first, then let the caller report the error; QvBut_Option_Click logs it.
        undo();
        throw;
    }
    undo();
    return false;
}

bool SheetRecordEditor::storeRecordFiles()
{
    // No file written means there is nothing to save again, which counts as success.
    if (!storeMainRecordFiles())
        return true;
    return m_dataTable->ResetSave(ado::adAffectCurrent);
}

void SheetRecordEditor::addRecord()
{
    if (!m_dataTable || !m_dataTable->DataSource)
        throw TrappedError::objectNotSet();
    // The defaults are loaded before AddNew, so an error while loading leaves no half-made row
    // behind. The plain pointer below is fetched afterwards because the first load creates the
    // object.
    InitSubDefule();
    m_dataTable->DataSource->AddNew();
    const DefuleValue_Cls *defaults = m_newRecordDefaults.get();
    const bool withDefaults = defaults && !defaults->DefuleStr.isEmpty();
    if (withDefaults) {
        // The pairs must have their values before SetFieldValue writes them into the new row.
        GetDefuleValue();
        m_dataTable->SetFieldValue(defaults, newRowValuesAlways());
    } else {
        m_dataTable->SetFieldValue(nullptr, false);
    }
    showAddedRow();
    // Besides showing the new row, this makes it the active one, which the tagging below depends
    // on.
    redrawSubSheet();
    if (!withDefaults || !m_subFilesPending)
        return;
    // The object pairs copy the main record's file into the new row at the next save.
    spread::SheetModel &sheet = *fpSprSubEdit->sheet();
    const int row = fpSprSubEdit->activeRow();
    for (const std::shared_ptr<Correspond_Cls> &pair : *defaults->ValuesEt) {
        if (!pair->vISObject)
            continue;
        // Sheet columns count from 1. A pair whose goal field is bound to column 4 and whose
        // source is Photo leaves the tag "ObjectField=Photo" on cell 4 of the new row.
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (sheet.colDataField(col) == pair->Egoal())
                sheet.setTag(col, row, QStringLiteral("ObjectField=") + pair->EResource());
    }
}

void SheetRecordEditor::setAddValues()
{
    // Makes sure the object exists before it is handed over. The dialog receives a shared pointer
    // to it, so both work on the same defaults.
    InitSubDefule();
    QWidget *dialog = WindowRegistry::Create(QStringLiteral("Frm_RalaValue"), this);
    if (!dialog)
        return;
    // Owned from here on, so the dialog is also destroyed when InsertObject raises; execModalOnce
    // takes the ownership over at the end.
    std::unique_ptr<QWidget> owned(dialog);
    // With a parent the widget would otherwise be able to appear as a child inside this editor;
    // the flag makes it a window of its own.
    dialog->setWindowFlag(Qt::Window, true);
    CallByName(dialog, "InsertObject",
               {QVariant::fromValue(m_newRecordDefaults), QVariant::fromValue(m_funConfig ? m_funConfig->SelTable : nullptr),
                QVariant::fromValue(m_dataTable ? m_dataTable->tTable() : nullptr), QString(), false});
    execModalOnce(std::move(owned));
}

void SheetRecordEditor::redrawSubSheet()
{
    const ado::RecordsetPtr records = m_dataTable ? m_dataTable->DataSource : nullptr;
    if (!records)
        return;
    // Redrawing may move the current record, so its bookmark is kept. Off a row it stays invalid,
    // and the active cell is then left alone.
    const QVariant bookmark = onRow(records) ? records->Bookmark() : QVariant();
    keepSubSheetMarks([&] {
        // A set that is already bound is only read again; another one has to be bound first.
        if (fpSprSubEdit->dataSource() == records)
            fpSprSubEdit->reloadData();
        else
            fpSprSubEdit->setDataSource(records);
    });
    if (!bookmark.isValid())
        return;
    // The record must be current again before its AbsolutePosition is read, as that position
    // serves as the row number. The column is raised to 1 when the sheet has no active one.
    records->setBookmark(bookmark);
    fpSprSubEdit->setActiveCell(std::max(1, fpSprSubEdit->activeCol()), records->AbsolutePosition());
}

// --- moving between records -------------------------------------------------------------------------

void SheetRecordEditor::QvBut_Scroll_Click(qint16 index)
{
    try {
        const ado::RecordsetPtr records = movedRecords();
        // With fewer than two records there is nowhere to move.
        if (!records || records->RecordCount() < 2 || index < 0 || index >= QvBut_Scroll.size())
            return;
        bool numeric = false;
        const qint32 code = QvBut_Scroll.at(index)->property("Tag").toString().toInt(&numeric);
        if (!numeric || code < FirstRecord || code > LastRecord)
            return;
        // Typed input is settled while its record is still the current one; when the user stays,
        // nothing has been moved.
        if (!settleBeforeMove())
            return;
        if (!moveRecord(code)) {
            static const QString ends[] = {QStringLiteral("已经是最前段"), QStringLiteral("已经是最前端"),
                                           QStringLiteral("已经是最后端"), QStringLiteral("已经是最后端")};
            // The range check above keeps this index within 0 to 3.
            showTip(ends[code - FirstRecord], 2);
            return;
        }
        // The cells take the new record's values, then the files chosen for the record just left
        // are dropped so that they cannot be stored into this one.
        fillBoundCells(records);
        clearPendingFiles();
        if (FartherForm)
            CallByName(FartherForm, "ResetBEMove", {});
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in[") + objectName() + QStringLiteral(":QvBut_Scroll_Click]"),
                                     2, false);
    }
}

bool SheetRecordEditor::settleBeforeMove()
{
    return UnsavedChanges::settleWindow(FartherForm);
}

void SheetRecordEditor::QvButShowHide_Click()
{
    // Only the design with the related-records frame has this area.
    if (!Fr2)
        return;
    if (!fpSprSubEdit->isHidden()) {
        fpSprSubEdit->hide();
        // Setting the visibility to isHidden flips it, here and in the other branch alike, so the
        // table list changes state on each click.
        ComSubTable->setVisible(ComSubTable->isHidden());
        // With the sheet's top at 400 twips, the frame is 700 high when the sheet is hidden and
        // 400 + 2500 + 100 = 3000 when it is shown. Showing always sets the sheet to 2500,
        // whatever its height was.
        Fr2->resize(Fr2->width(), fpSprSubEdit->y() + tw(300));
    } else {
        fpSprSubEdit->show();
        ComSubTable->setVisible(ComSubTable->isHidden());
        fpSprSubEdit->resize(fpSprSubEdit->width(), tw(2500));
        Fr2->resize(Fr2->width(), fpSprSubEdit->y() + fpSprSubEdit->height() + tw(100));
    }
    // Uses the frame's new height, so it follows both branches; the host is then told the
    // resulting window height in twips.
    resize(width(), Fr2->y() + Fr2->height() - tw(450));
    if (FartherForm)
        CallByName(FartherForm, "SetHeight", {twipsOf(height())});
}
