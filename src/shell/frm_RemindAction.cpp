/*
 * Fills a three-column grid with blocks of reminder rows, paced by a timer. The constructor lays
 * out the grid and starts the timer; each tick reads the reminder of number RunStep, passes a
 * counted one on to Main_bas and appends its rows after UsedRows. An empty id or an error stops
 * the timer, but only the empty id shows the collected list. Later a click on a details button
 * takes the id from the cell's tag and has the main window open that query.
 */
#include "shell/frm_RemindAction.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "platform/spread/SheetView.h"
#include "query/reminds_cls.h"
#include "rights/CUser_cls.h"
#include "shell/Main_bas.h"
#include "shell/MainWindowPort.h"
#include "widgets/SharedPictures.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <exception>

namespace {

constexpr int kRemindOpenQuery = 82;   // the dispatcher's "open a saved query in a record window"
constexpr int kRemindSettings = 39;    // the dispatcher's reminder settings window
constexpr int kRemindShortText = 15;   // messages shorter than this fit one row

// The cell editor of the grid, when one is open, gets an empty selection at its start.
void remindClearEditorSelection(QWidget *grid)
{
    // Without an open editor the searches find nothing and the loops do not run.
    for (QLineEdit *line : grid->findChildren<QLineEdit *>()) {
        line->setCursorPosition(0);
        line->deselect();
    }
    for (QPlainTextEdit *text : grid->findChildren<QPlainTextEdit *>()) {
        // textCursor() returns a copy, so moving it changes nothing on screen until it is set on
        // the editor again. setPosition moves the anchor too, which is what empties the selection.
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(0);
        text->setTextCursor(cursor);
    }
    for (QTextEdit *text : grid->findChildren<QTextEdit *>()) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(0);
        text->setTextCursor(cursor);
    }
}

} // namespace

frm_RemindAction::frm_RemindAction(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , fpSpd_Info(new spread::SheetView(this))
    , QvBut_Edit(new QvButton(this))
    , Runtimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frm_RemindAction"));
    setWindowTitle(QStringLiteral("视图   "));
    QPalette ground = palette();
    ground.setColor(QPalette::Window, vb::colorFromVb(0x00FFFFFF));
    setPalette(ground);
    setAutoFillBackground(true);

    fpSpd_Info->setObjectName(QStringLiteral("fpSpd_Info"));
    QvBut_Edit->setObjectName(QStringLiteral("QvBut_Edit"));
    QvBut_Edit->resize(tw(255), tw(255));
    QvBut_Edit->setCaption(QString());
    QvBut_Edit->setButtonType(QvFormControl::ButtonTypes::OfficeXP);
    Runtimer->setObjectName(QStringLiteral("Runtimer"));
    Runtimer->setInterval(100);

    connect(Runtimer, &QTimer::timeout, this, &frm_RemindAction::Runtimer_Timer);
    connect(fpSpd_Info, &spread::SheetView::buttonClicked, this, &frm_RemindAction::fpSpd_Info_ButtonClicked);
    connect(fpSpd_Info, &spread::SheetView::editModeChanged, this,
            [this](int col, int row, bool, bool) { fpSpd_Info_EditMode(col, row); });
    connect(fpSpd_Info, &spread::SheetView::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint &pos) { fpSpd_Info_MouseMove(pos); });
    connect(QvBut_Edit, &QvButton::Click, this, &frm_RemindAction::QvBut_Edit_Click);

    // The grid is sized before the timer starts, because the ticks write into the rows reserved
    // here.
    Form_Load();
    Runtimer->start();
}

void frm_RemindAction::Form_Load()
{
    spread::SheetModel *sheet = fpSpd_Info->sheet();
    // A plain list: no headers, no grid lines.
    sheet->setRowHeadersShown(false);
    sheet->setColHeadersShown(false);
    sheet->setGridShown(false);
    sheet->setMaxCols(3);
    sheet->setColWidth(1, 2);
    sheet->setColWidth(2, 20);
    sheet->setColWidth(3, 2);
    // Three rows are kept for each reminder: separator, title and message.
    sheet->setMaxRows(gReminds ? 3 * gReminds->ApplCount() : 0);
    // Static text is the ground state of the grid; AddReminderRows then gives single cells their
    // picture, button or edit type.
    sheet->setCellType(spread::SheetRange(-1, -1), spread::CellType::StaticText);
    // The button that leads to the reminder settings shows only for a user holding this right;
    // with no current user it stays hidden.
    QvBut_Edit->setVisible(gCurrUser && gCurrUser->HasControlPowByKey(QStringLiteral("CTRSetAttion")));
}

void frm_RemindAction::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fpSpd_Info->setGeometry(0, 0, width(), height());
    // The button is 255 twips high and starts 300 twips above the lower edge, which leaves 45
    // twips below it. Its left edge, not its centre, sits at half the width.
    QvBut_Edit->move(width() / 2, height() - tw(300));
}

void frm_RemindAction::Runtimer_Timer()
{
    // RunStep 0 means that no pass is running. Steps count from 1, so only the first read of a
    // pass hands true to ReadNextAction as its fourth argument.
    if (RunStep == 0)
        RunStep = 1;
    QString title;
    QString id;
    qint32 count = 0;
    QString text;
    try {
        // Thrown inside the try block, so missing reminders end the pass and are logged in the
        // same way as a failed read.
        if (!gReminds)
            throw TrappedError::objectNotSet();
        text = gReminds->ReadNextAction(RunStep, title, id, RunStep == 1, count);
    } catch (const TrappedError &e) {
        // An error must not leave a timer slot: the pass ends and is logged.
        RunStep = 0;
        // The timer repeats by itself, so without this stop the same failure would come back every
        // 100 ms.
        Runtimer->stop();
        PublicFunction_Bas::LogError(e, QStringLiteral("In frm_RemindAction:Runtimer_Timer"), 1, true);
        return;
    }
    // Only a reminder with a positive count joins the notice. One that counts nothing can still
    // get its rows in the pane below.
    if (count > 0)
        Main_bas::AddRemindLine(id.toInt(), count, title + QStringLiteral("\r\n") + text);
    // The walk sets the id only when it found a reminder: a reminder whose message is empty still
    // gets its block and the pass goes on to the next one.
    if (id.isEmpty()) {
        RunStep = 0;
        Runtimer->stop();
        Main_bas::ShowRemindList();
        return;
    }
    QCoreApplication::processEvents();
    ++RunStep;
    // A reminder with an id but no title gets no rows, yet the step has already moved on, so the
    // pass continues with the next one.
    if (!title.isEmpty())
        AddReminderRows(id, title, text);
}

// Writes one block and leaves UsedRows on the thin row that ends it. The first block puts its
// title in row 1 and its message in row 2 and ends with UsedRows at 3; the second then uses rows 4
// and 5 and ends at 6.
void frm_RemindAction::AddReminderRows(const QString &id, const QString &title, const QString &text)
{
    spread::SheetModel *sheet = fpSpd_Info->sheet();
    // UsedRows still points at the row that closes the previous block, which is flattened into a
    // gap. Before the first block it is 0 and there is nothing to flatten.
    if (UsedRows > 1)
        sheet->setRowHeight(UsedRows, 1);
    ++UsedRows;
    const int titleRow = UsedRows;
    sheet->setCellType(1, titleRow, spread::CellType::Picture);
    sheet->setPicture(spread::SheetRange(1, titleRow), gPicRemind());
    sheet->setText(2, titleRow, title);
    sheet->setForeColor(2, titleRow, vb::colorFromVb(0xFF8080));
    sheet->setCellType(3, titleRow, spread::CellType::Button);
    sheet->setPicture(spread::SheetRange(3, titleRow), gPicDetail());
    // The id travels in the button's tag; fpSpd_Info_ButtonClicked reads it back from the same
    // cell.
    sheet->setTag(3, titleRow, id);
    sheet->setBorder(spread::SheetRange(1, titleRow, 3, titleRow), spread::BorderBottom, spread::BorderStyle::Solid,
                     vb::colorFromVb(0x80));

    const int messageRow = titleRow + 1;
    sheet->setCellType(2, messageRow, spread::CellType::Edit);
    sheet->setText(2, messageRow, text);
    // The row height follows the number of characters: a message of 14 gets height 15 on one line,
    // one of 15 gets height 20 and one of 40 gets 45, both with line wrapping room through the
    // multi-line editor.
    if (text.size() < kRemindShortText) {
        sheet->setRowHeight(messageRow, kRemindShortText);
    } else {
        sheet->setRowHeight(messageRow, text.size() + 5);
        sheet->setEditMultiLine(spread::SheetRange(2, messageRow), true);
    }
    UsedRows += 2;
}

void frm_RemindAction::fpSpd_Info_ButtonClicked(int col, int row)
{
    fpSpd_Info->setActiveCell(col, row);
    // AddReminderRows tags only the details cells, so a cell without a tag belongs to no reminder
    // and the click is dropped.
    const QString id = fpSpd_Info->sheet()->tag(col, row);
    if (id.isEmpty())
        return;
    const bool readOnly = gCurrUser && gCurrUser->GetSELPow(id) == 1;
    if (MainWindowPort *main = Main_bas::MainWindow())
        main->actionFunRun(kRemindOpenQuery, id, readOnly, QString());
}

// Opening an editor would otherwise leave its text selected or the caret inside it; the message is
// meant to be read from its start.
void frm_RemindAction::fpSpd_Info_EditMode(int col, int row)
{
    fpSpd_Info->setActiveCell(col, row);
    remindClearEditorSelection(fpSpd_Info);
}

void frm_RemindAction::fpSpd_Info_MouseMove(const QPoint &pos)
{
    const spread::SheetPos cell = fpSpd_Info->cellAt(pos);
    // Grid cells count from 1, so a smaller column or row means that the mouse is not over a cell
    // of the list.
    if (cell.col < 1 || cell.row < 1)
        return;
    ShowCellTip(cell.col, cell.row);
}

void frm_RemindAction::ShowCellTip(int col, int row)
{
    // Hovering moves the active cell along with the mouse, also over cells that have no tip.
    fpSpd_Info->setActiveCell(col, row);
    if (fpSpd_Info->sheet()->cellType(col, row) == spread::CellType::Button)
        MessageHandler::current().showTip(QStringLiteral("显示详细信息"), 2, QStringLiteral("提醒内容"));
}

void frm_RemindAction::QvBut_Edit_Click()
{
    try {
        if (MainWindowPort *main = Main_bas::MainWindow())
            main->actionFunRun(kRemindSettings, QString(), false, QString());
    } catch (const std::exception &) {
        // The settings window failing to open leaves the pane as it was.
    }
}
