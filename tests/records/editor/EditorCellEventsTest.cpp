// The record sheet's events in the record editors: the Down key asking for the prompt list and the
// edit it refuses once, Alt+A focusing the host's update button, formula fields computed on entering
// their cell (and failing formulas keeping it), the file panel over a binary cell, the check notes as
// tips, and the field values scripts read.

#include "CellEditorKeys.h"
#include "RecordEditorTest.h"

#include "core/CallByName.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/FieldInput.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/Frm_UCInputList.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The record entry window as the embedded editor sees it: its update button and the prompt list.
class EntryHostStandIn : public QWidget
{
    Q_OBJECT

public:
    // The unnamed button is created first in both variants, so a host without the update button
    // still has a push button of its own, and the failing Alt+A case cannot pass merely because
    // the host is empty.
    explicit EntryHostStandIn(bool withUpdateButton = true)
    {
        resize(200, 60);
        new QPushButton(QStringLiteral("其它"), this);
        if (withUpdateButton) {
            update = new QPushButton(QStringLiteral("修改(&A)"), this);
            // The button is told apart by its object name; the variant without the button has no
            // child of that name, which is what the reported Alt+A case relies on.
            update->setObjectName(QStringLiteral("QvBut_Update"));
            update->move(0, 30);
            // Clicks are counted so that a test can tell a button that merely received the focus
            // from one that was pressed.
            connect(update, &QPushButton::clicked, this, [this] { ++presses; });
        }
    }

    // Q_INVOKABLE puts the method in the meta-object, where it can be called by name on a plain
    // widget; the name and the parameter types have to stay as they are for such a call to find
    // it. The arguments are unnamed because these tests need just the number of requests, and the
    // answer is a plain yes.
    Q_INVOKABLE bool ShowInputList(QObject *, qint32, qint32, qint32, qint16, const QVariant &, const QVariant &)
    {
        ++lists;
        return true;
    }

    // Null when the host was built without the button; otherwise a child widget that Qt deletes
    // with the host.
    QPushButton *update = nullptr;
    int presses = 0;
    int lists = 0;
};

// Sends one key event straight to the widget, whether or not it has the focus or an active window.
// sendEvent delivers synchronously and takes no ownership, so the event can live on the stack, and
// the handler's effects can be checked on the next line. Press and release are separate calls
// because the tests look at the editor's state between the two.
void sendKey(QWidget *widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// The pointer resting over the point of the sheet (no button held).
void hover(spread::SheetView *sheet, QPoint at)
{
    // The point comes in the sheet's coordinates, as cellRect gives it, while mouse events of a
    // scroll area arrive at its viewport; without the mapping, any offset between the two would
    // shift the pointer to another place.
    QWidget *viewport = sheet->viewport();
    sendMouse(viewport, QEvent::MouseMove, viewport->mapFrom(sheet, at), Qt::NoButton, Qt::NoButton);
}

} // namespace

// Tests the record editors on a single JZ record. The tests either emit the sheet's own signals or
// send real key and mouse events, then read the editor's public state and the sheet's cells. Input
// settings are changed on the catalogue's shared field objects, so a test that switches a formula
// on has to switch it off again at its end.
class EditorCellEventsTest : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        RecordEditorTest::SetUp();
        // A skip or a fatal failure in the base set-up leaves only that function, so this one has
        // to look for itself before it uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The formula cases calculate with these values: SL 2.5 and DJ 4 give the product 10 and
        // the quotient 0.625, and RQ plus three days gives 2024-01-05. TP is not filled, so the
        // binary tests put their own bytes there.
        exec("INSERT INTO JZ (MC, ZS, SL, BZ, RQ, CK, DJ) VALUES ('甲', 3, 2.5, '备注一', '2024-01-02', 1, 4)");
    }

    static std::shared_ptr<TField> catalogueField(const QString &name)
    {
        // Null when the program has no database, the database no table catalogue, the table is not
        // listed or the field does not exist. Otherwise the catalogue's own object comes back, not
        // a copy: what a test sets on it is what an editor opened afterwards goes by.
        const auto table = gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item("JZ") : nullptr;
        return table && table->Fields_().Exists(name) ? table->Fields_().Item(name) : nullptr;
    }

    // The sheet's report that the user enters the field's cell: it asks before it edits, then enters
    // edit mode. Reported as the sheet reports it, to test the editor's answers to each step (a
    // person's double click runs both steps at once, and runs the edit again after a refusal).
    static bool enter(SheetRecordEditor *editor, const QString &field)
    {
        const auto [col, row] = cellOf(editor, field);
        editor->fpSpd_Edit->setActiveCell(col, row);
        bool cancel = false;
        // The slot answers through the pointer, so the flag has its final value as soon as emit
        // returns. This holds for a direct connection; a queued one would write to a variable that
        // is already gone.
        emit editor->fpSpd_Edit->beforeEditMode(col, row, &cancel);
        if (!cancel)
            emit editor->fpSpd_Edit->editModeChanged(col, row, true, false);
        // True when the edit was admitted. After a refusal the second signal is not sent, so
        // whatever entering would do, such as computing a formula, has not happened either.
        return !cancel;
    }

    // Reads the cell as the sheet holds it, without trimming, so a stray blank in a computed
    // result would fail the comparison.
    static QString textOf(SheetRecordEditor *editor, const QString &field)
    {
        const auto [col, row] = cellOf(editor, field);
        return sheetOf(editor).text(col, row);
    }
    static bool marked(SheetRecordEditor *editor, const QString &field)
    {
        const auto [col, row] = cellOf(editor, field);
        // A changed cell is recognised by its background alone; this colour has to be the one the
        // editor paints, or every check for a mark fails.
        return sheetOf(editor).backColor(col, row) == vb::colorFromVb(0xD0FFFF);
    }

};

// The key press raises ShowEditIng in all cases, and the release decides: with the prompt button
// shown it asks the host for the list and leaves the flag up, without the button it takes the flag
// down again. A flag left up makes the next before-edit event refuse once. For MC with its button,
// entering ZS therefore fails the first time and succeeds the second; for BZ it succeeds at once.
TEST_P(EditorCellEventsTest, DownAsksForThePromptListAndTheNextEditIsRefusedOnce)
{
    const struct
    {
        const char *name;
        const char *field; // the cell Down is pressed in
        bool buttonShown;
        bool opens;
    } cases[] = {
        {"a text cell with its prompt button", "MC", true, true},
        {"a date cell with its prompt button", "RQ", true, true},
        {"the prompt button hidden", "MC", false, false},
        {"a memo cell has no prompt button", "BZ", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EntryHostStandIn host;
        Frm_EditGrid editor;
        editor.SetFields(ledgerConfig(), 6, &host);
        ASSERT_TRUE(enter(&editor, c.field));
        // Hidden after the cell was entered, because the before-edit event shows the button for MC
        // and would undo an earlier hide.
        if (!c.buttonShown)
            editor.ImgInfo->hide();
        // Taken after entering, so that the comparison below measures what the key does and not
        // the move onto the cell.
        const int col = editor.fpSpd_Edit->activeCol(), row = editor.fpSpd_Edit->activeRow();

        sendKey(editor.fpSpd_Edit, QEvent::KeyPress, Qt::Key_Down);
        EXPECT_TRUE(editor.ShowEditIng);
        sendKey(editor.fpSpd_Edit, QEvent::KeyRelease, Qt::Key_Down);
        EXPECT_EQ(QPair(editor.fpSpd_Edit->activeCol(), editor.fpSpd_Edit->activeRow()), QPair(col, row))
            << "Down never moves the active cell";
        EXPECT_EQ(host.lists, c.opens ? 1 : 0);
        // The flag outlives the key-up only when the list was asked for; it is what makes the next
        // edit be refused.
        EXPECT_EQ(editor.ShowEditIng, c.opens);
        // The same flag as for a click on the prompt button, so Down and the click leave the
        // editor in the same state.
        EXPECT_EQ(editor.listOpenedByButton, c.opens);

        // While the list is asked for, the next edit is refused once and leaves the edited field.
        EXPECT_EQ(enter(&editor, "ZS"), !c.opens);
        // The refusal uses the flag up. Were it to stay set, the second attempt below would be
        // refused as well and the user could not leave the cell.
        EXPECT_FALSE(editor.ShowEditIng);
        // A refused edit must not change the edited field: with the list open for MC the name
        // stays MC, since the value chosen from the list is written to the field of that name.
        // With no list the name has already moved on to ZS.
        EXPECT_EQ(editor.EditFiedName, c.opens ? QString::fromUtf8(c.field) : QStringLiteral("ZS"));
        EXPECT_TRUE(enter(&editor, "ZS"));
        EXPECT_EQ(editor.EditFiedName, "ZS");
    }
    EXPECT_TRUE(messages->questions.isEmpty());
}

// The same rule as above, but with the key going to the widget that really has the focus while a
// cell is edited. This covers the path from the cell's own editor to the sheet, which sending the
// key to the sheet itself passes by.
TEST_P(EditorCellEventsTest, DownTypedInACellEditorAsksForThePromptList)
{
    const struct
    {
        const char *field;
        bool opens;
    } cases[] = {
        {"MC", true},
        {"BZ", false}, // a memo's multi-line editor: no prompt button, and its caret does not move either
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EntryHostStandIn host;
        Frm_EditGrid editor;
        editor.SetFields(ledgerConfig(), 6, &host);
        const auto [col, row] = cellOf(&editor, c.field);
        // writeCellText takes the row before the column, the reverse of the sheet's own calls
        // around it.
        if (!c.opens)
            editor.writeCellText(row, col, QStringLiteral("第一行\n第二行")); // Down would go to the second line
        cell_keys::activate(&editor);
        QWidget *cell = cell_keys::enterCell(editor.fpSpd_Edit, col, row);
        // The cell's editor is a child of the sheet's viewport. Any other focus widget would mean
        // that the click opened no editor, and the keys below would test something else.
        ASSERT_TRUE(cell && cell->parent() == editor.fpSpd_Edit->viewport()) << "a cell editor has the focus";
        auto *memo = qobject_cast<QPlainTextEdit *>(cell);
        EXPECT_EQ(memo != nullptr, !c.opens);
        // From position 0 there is a second line for Down to move to. With the caret on the last
        // line the key could not move it anyway, and the check at the end would prove nothing.
        if (memo)
            memo->moveCursor(QTextCursor::Start);

        QTest::keyPress(cell, Qt::Key_Down);
        EXPECT_TRUE(editor.ShowEditIng);
        QTest::keyRelease(cell, Qt::Key_Down);
        EXPECT_EQ(host.lists, c.opens ? 1 : 0);
        EXPECT_EQ(editor.ShowEditIng, c.opens);
        EXPECT_EQ(QPair(editor.fpSpd_Edit->activeCol(), editor.fpSpd_Edit->activeRow()), QPair(col, row));
        // Position 0 after the key shows that Down was kept from the multi-line editor as well,
        // although no list was opened for it.
        if (memo) {
            EXPECT_EQ(memo->textCursor().position(), 0);
        }
    }
}

TEST_P(EditorCellEventsTest, TheEditedCellsPlaceAndPromptButton)
{
    Frm_EditGrid editor;
    editor.SetFields(ledgerConfig(), 6, nullptr);
    editor.show();
    const auto [col, row] = cellOf(&editor, "ZS");
    ASSERT_TRUE(enter(&editor, "ZS"));
    const QRect rect = editor.fpSpd_Edit->cellRect(col, row);
    EXPECT_EQ(editor.EditFiedName, "ZS");
    // The editor keeps the cell's place in twips while the sheet answers in pixels, so the
    // expected values go through the same conversion. Left, top, width and height are later handed
    // on to place the prompt button and the list.
    EXPECT_EQ(QList<int>({editor.editCellLeft, editor.editCellTop, editor.editCellWidth, editor.editCellHeight}),
              QList<int>({twipsOf(rect.left()), twipsOf(rect.top()), twipsOf(rect.width()), twipsOf(rect.height())}));
    EXPECT_FALSE(editor.ImgInfo->isHidden());

    // A caption cell: no field and no button.
    bool cancel = false;
    // The cell to the left of a value holds its caption. The event is let through, but it has to
    // clear what the previous cell left behind; otherwise the prompt button would go on offering
    // values for ZS.
    emit editor.fpSpd_Edit->beforeEditMode(col - 1, row, &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(editor.EditFiedName.isEmpty());
    EXPECT_TRUE(editor.ImgInfo->isHidden());
}

// The modifiers must be exactly Alt: A alone and Ctrl+Alt+A do nothing to the focus. A missing
// host is passed over silently, while a host that lacks the button is an error that reaches the
// user and the log.
TEST_P(EditorCellEventsTest, AltAFocusesTheHostsUpdateButtonWithoutPressingIt)
{
    // The log is emptied first because the count at the end has to be exactly the one row of the
    // one failing case.
    exec("DELETE FROM TSysErrlog");
    const struct
    {
        const char *name;
        bool host;
        bool updateButton;
        Qt::KeyboardModifiers modifiers;
        bool focused;
        bool reported;
    } cases[] = {
        {"Alt+A", true, true, Qt::AltModifier, true, false},
        {"A alone", true, true, Qt::NoModifier, false, false},
        {"Ctrl+Alt+A", true, true, Qt::AltModifier | Qt::ControlModifier, false, false},
        {"no host", false, false, Qt::AltModifier, false, false},
        {"a host without the button", true, false, Qt::AltModifier, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The messages add up over the cases, so they are cleared for the sum below to belong to
        // this case alone.
        messages->questions.clear();
        messages->errors.clear();
        EntryHostStandIn host(c.updateButton);
        host.show();
        Frm_EditGrid editor;
        editor.SetFields(ledgerConfig(), 6, c.host ? &host : nullptr);
        // Raised by hand to show how far the key-up handler got: it lowers the flag on its way
        // out, and a handler that fails before that leaves it up.
        editor.ShowEditIng = true;
        sendKey(editor.fpSpd_Edit, QEvent::KeyRelease, Qt::Key_A, c.modifiers);
        if (host.update) {
            // focusWidget() of the host names the child that was last given the focus within it,
            // so the check does not need the host to be the active window.
            EXPECT_EQ(host.focusWidget() == host.update, c.focused);
            EXPECT_EQ(host.presses, 0);
        }
        // The two lists are added up, so the test does not depend on which kind of message carries
        // the error.
        EXPECT_EQ(messages->questions.size() + messages->errors.size(), c.reported ? 1 : 0) << "the user is told";
        EXPECT_EQ(editor.ShowEditIng, c.reported) << "a failed key-up leaves the flag as it was";
    }
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = 'in [Frm_EditGrid:fpSpd_Edit_KeyUp]' AND "
                     "ErrType = 1")
                  .toInt(),
              1);

    // The query editor has no host.
    gReminds->AddItem(RemindSub_Cls::make(43, "记账查询", QString(), "JZ.MC, JZ.ZS", "admin", QDateTime(), QString(),
                                          QString(), QString(), 0, "JZ", QString(), true, QString()));
    Frm_DBEdit query;
    query.SetViewInput("43", QString(), 0, "Sel43", "JZ", QString(), QVariant());
    query.ShowEditIng = true;
    sendKey(query.fpSpd_Edit, QEvent::KeyRelease, Qt::Key_A, Qt::AltModifier);
    // Lowering the flag shows that the handler ran to its end, just as in the case without a host
    // above.
    EXPECT_FALSE(query.ShowEditIng);
}

// The query editor shows the shared list itself, and ShowInputList comes back when the list has
// been closed. The key therefore has to be reported from inside that call, by a timer queued
// before it.
TEST_P(EditorCellEventsTest, EscapeClosesTheQueryEditorsPromptList)
{
    gReminds->AddItem(RemindSub_Cls::make(44, "记账查询", QString(), "JZ.MC, JZ.ZS", "admin", QDateTime(), QString(),
                                          QString(), QString(), 0, "JZ", QString(), true, QString()));
    Frm_DBEdit query;
    query.SetViewInput("44", QString(), 0, "Sel44", "JZ", QString(), QVariant());
    query.show();
    const struct
    {
        qint16 key;
        bool closes;
    } cases[] = {{27, true}, {13, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Starts as true, so the Escape case fails if the timer never gets to run.
        bool shownAfterKey = true;
        QTimer::singleShot(0, [&] {
            Frm_UCInputList *list = Frm_UCInputList::shared();
            // Emits the list's own signal instead of sending a key event: what is tested is the
            // editor's answer to the code, 27 closing the list and 13 leaving it open.
            emit list->KeyUp(c.key);
            shownAfterKey = list->isVisible();
            list->hideForm(); // whatever the key did, so that the test goes on
        });
        // The place is given in twips: left 600, top 570 and height 270. The lambda above refers
        // to locals of this loop, which is sound because the call does not return before the list
        // is hidden.
        query.ShowInputList(&query, 600, 570, 270, Frm_UCInputList::CalendarMode, QVariant(), QVariant());
        EXPECT_EQ(shownAfterKey, !c.closes);
    }
}

// Entering a cell whose field has a formula writes the result into the cell and marks it. A
// formula that cannot be worked out leaves both alone and still lets the user into the cell. Steps
// run strictly from left to right: [SL]+[DJ]ⅹ2 is 2.5 + 4 = 6.5, then 6.5 ⅹ 2 = 13, and not the
// 10.5 that precedence would give.
TEST_P(EditorCellEventsTest, FormulaFieldsAreComputedWhenTheirCellIsEntered)
{
    const struct
    {
        const char *formula; // of BZ, which holds "备注一"
        // An empty string stands for a formula that fails, not for one whose result is empty.
        const char *result;  // empty: the cell keeps its value and is not marked
    } cases[] = {
        {"[SL]ⅹ[DJ]", "10"},
        {"[SL]+[DJ]ⅹ2", "13"},         // left to right: (2.5 + 4) ⅹ 2
        {"[RQ]+3日", "2024-01-05"},
        {"[MC]&[ZS]个", "甲3个"},       // text after the name's "]" follows the value
        {"[MC]+1", "甲1"},             // a text first operand makes every step a text step
        {"[sl] ÷ [dj]", "0.625"},      // names without regard to case
        {"[XX]+1", ""},                // no such field
        {"[SL]", ""},                  // nothing to compute
        {"[SL+1", ""},                 // "[" without "]"
        {"[SL]ⅹ[MC]", ""},             // a text in a number step
        {"[SL]÷0", ""},                // division by zero
        {"[RQ]+3个", ""},              // a date step that fails
    };
    const std::shared_ptr<TField> target = catalogueField("BZ");
    ASSERT_TRUE(target);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        // Set before the editor is opened, on the catalogue's field; the flag switches the
        // computing on and the string says what to compute.
        target->FieldInputt().setCanAccount(true);
        target->FieldInputt().setAccountstr(QString::fromUtf8(c.formula));
        // Each case opens its own editor, so it starts from the stored 备注一 and an unmarked cell.
        // With one editor for all, a failing formula would keep the result of the case before.
        Frm_EditGrid *editor = openEditor(6);
        ASSERT_TRUE(enter(editor, "BZ"));
        const bool computed = *c.result != 0;
        EXPECT_EQ(textOf(editor, "BZ"), computed ? QString::fromUtf8(c.result) : QStringLiteral("备注一"));
        // The mark goes with the change: a kept value must not look like an edited one.
        EXPECT_EQ(marked(editor, "BZ"), computed);
        closeEditor(editor);
    }
    // The field object is shared with whatever opens an editor later, so the flag is taken back;
    // the formula's text stays, and the flag decides.
    target->FieldInputt().setCanAccount(false);
}

// A result is written and marked only when it differs from what the cell shows. The rest of the
// test replaces the text by hand, so that each later step shows by the text whether the formula
// ran.
TEST_P(EditorCellEventsTest, AnUnchangedResultIsNotMarkedAgain)
{
    const std::shared_ptr<TField> target = catalogueField("BZ");
    target->FieldInputt().setCanAccount(true);
    target->FieldInputt().setAccountstr(QStringLiteral("[SL]ⅹ[DJ]"));
    Frm_EditGrid *editor = openEditor(6);
    ASSERT_TRUE(enter(editor, "BZ"));
    EXPECT_EQ(textOf(editor, "BZ"), "10");
    EXPECT_TRUE(marked(editor, "BZ"));
    // Takes the marks off while the text stays 10. The second entry computes 2.5 ⅹ 4 = 10 again,
    // finds it there already and leaves the cell unmarked.
    editor->InitCellCOlor();
    ASSERT_TRUE(enter(editor, "BZ"));
    EXPECT_FALSE(marked(editor, "BZ")) << "the same operands change nothing";

    // Leaving edit mode computes nothing; the first edit after the prompt button's list is skipped.
    const auto [col, row] = cellOf(editor, "BZ");
    // Written straight into the sheet, past the editor, so no edit event runs and the next formula
    // run is bound to find a different text.
    sheetOf(editor).setText(col, row, "旧");
    emit editor->fpSpd_Edit->editModeChanged(col, row, false, true);
    EXPECT_EQ(textOf(editor, "BZ"), "旧");
    // Set as a click on the prompt button would set it. The next entry sees the flag, computes
    // nothing and clears it, so a value just taken from the list is not overwritten; the entry
    // after that computes 10 again.
    editor->listOpenedByButton = true;
    ASSERT_TRUE(enter(editor, "BZ"));
    EXPECT_EQ(textOf(editor, "BZ"), "旧");
    EXPECT_FALSE(editor->listOpenedByButton);
    ASSERT_TRUE(enter(editor, "BZ"));
    EXPECT_EQ(textOf(editor, "BZ"), "10");
    target->FieldInputt().setCanAccount(false);
}

TEST_P(EditorCellEventsTest, ChangesAreMarkedAndClicksHideTheLowerFilePanel)
{
    Frm_EditGrid *editor = openEditor(6);
    const auto [col, row] = cellOf(editor, "ZS");
    // Typing 4 over the stored 3 is a real change, which marks that cell and leaves its neighbours
    // as they were.
    typeField(editor, "ZS", "4");
    EXPECT_TRUE(marked(editor, "ZS"));
    EXPECT_FALSE(marked(editor, "MC"));
    editor->Pic_OPt->show(); // as a right click on a lower-sheet file cell leaves it
    clickCell(editor->fpSpd_Edit, col, row);
    EXPECT_TRUE(editor->Pic_OPt->isHidden());
}

// The panel appears for a binary cell in every case; what varies is which buttons can be used.
// Loading a file is possible throughout, while looking at it and clearing it need an existing
// record with at least 100 stored bytes: 99 are too few, and a new record in state 5 does not
// qualify even with 100.
TEST_P(EditorCellEventsTest, TheFilePanelFollowsThePointerOverABinaryCell)
{
    const struct
    {
        const char *name;
        qint32 state;
        QByteArray stored;
        bool look; // and clear
    } cases[] = {
        {"a new record", 5, QByteArray(100, 'x'), false},
        {"no stored value", 6, QByteArray(), false},
        {"a short value", 6, QByteArray(99, 'x'), false},
        {"a stored file", 6, QByteArray(100, 'x'), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<FunForm_cls> config = ledgerConfig();
        // A null byte array is stored as a null value, so this case is a field without content.
        // The value goes into the record before the editor opens on the same configuration.
        config->DataSet->Field("TP").setValue(c.stored.isNull() ? QVariant() : QVariant(c.stored));
        Frm_EditGrid *editor = openEditor(c.state, config);
        editor->show();
        const auto [col, row] = cellOf(editor, "TP");
        ASSERT_GT(col, 0);

        // Over another cell nothing happens.
        const auto [mcCol, mcRow] = cellOf(editor, "MC");
        // Resting over a text cell first proves that the panel comes from the binary cell and was
        // not on show from the start.
        hover(editor->fpSpd_Edit, editor->fpSpd_Edit->cellRect(mcCol, mcRow).center());
        EXPECT_TRUE(editor->Pic_Option->isHidden());

        const QRect rect = editor->fpSpd_Edit->cellRect(col, row);
        hover(editor->fpSpd_Edit, rect.center());
        EXPECT_FALSE(editor->Pic_Option->isHidden());
        // The panel sits 30 twips below the cell's top edge. The offset is added in twips and
        // converted once, so the expected pixel is rounded the same way: at 15 twips to the pixel,
        // a top of 40 becomes 600 + 30 = 630 twips, or 42 pixels.
        EXPECT_EQ(editor->Pic_Option->pos(), QPoint(rect.left(), tw(twipsOf(rect.top()) + 30)));
        // The tag names the field the panel stands over; with one panel for several binary cells,
        // nothing else on it tells them apart.
        EXPECT_EQ(editor->Pic_Option->property("Tag").toString(), "TP");
        EXPECT_EQ(editor->QvBut_Look->isEnabled(), c.look);
        EXPECT_TRUE(editor->QvBut_Input->isEnabled());
        EXPECT_EQ(editor->QvBut_Clear->isEnabled(), c.look);
        closeEditor(editor);
    }
}

TEST_P(EditorCellEventsTest, OnlyACheckNoteShowsAsATip)
{
    Frm_EditGrid *editor = openEditor(6);
    const auto [col, row] = cellOf(editor, "ZS");
    // The angle brackets are there on purpose: the tip is rich text, and an unescaped <1> would be
    // taken for a tag instead of being shown.
    sheetOf(editor).setNote(col, row, "不是数字 <1>");
    const struct
    {
        const char *field;
        bool shown;
    } cases[] = {{"ZS", true}, {"MC", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const auto [tipCol, tipRow] = cellOf(editor, c.field);
        QString tip = sheetOf(editor).note(tipCol, tipRow);
        // Starts as true, so for MC, which has no note, the handler has to switch the tip off
        // itself. The screenshot test starts from false and covers the other direction.
        bool show = true;
        emit editor->fpSpd_Edit->textTipFetch(tipCol, tipRow, &tip, &show);
        EXPECT_EQ(show, c.shown);
        if (c.shown) {
            EXPECT_TRUE(tip.contains("不是数字 &lt;1&gt;")) << tip.toStdString();
            EXPECT_TRUE(tip.contains("font-family:'Arial'"));
            EXPECT_TRUE(tip.contains("font-size:9pt"));
            EXPECT_TRUE(tip.contains(vb::colorFromVb(0x800000).name()));
        }
    }
}

// A field with a bound cell is read from the sheet, so a script sees what the user has typed
// before it is saved. A field without one is read from the record, and an unknown name gives an
// empty value with no message.
TEST_P(EditorCellEventsTest, ScriptsReadTheFieldsValue)
{
    const std::shared_ptr<FunForm_cls> config = ledgerConfig();
    Frm_EditGrid *editor = openEditor(6, config);
    typeField(editor, "MC", "  乙  ");
    // Set after the editor was opened, so the value has to come from the record at the time of the
    // call and not from a copy made on opening.
    config->DataSet->Field("TP").setValue(QByteArray("ab"));
    const struct
    {
        const char *field;
        const char *value;
    } cases[] = {
        {"mc", "乙"},   // the bound cell, in any letter case, trimmed
        {"ZS", "3"},
        {"TP", "ab"},   // no bound cell: the record's value
        {"XX", ""},     // no field at all
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Called by name, as a script calls it, so the test also covers the method being reachable
        // that way.
        EXPECT_EQ(CallByName(editor, "GetFieldValue", {QString::fromUtf8(c.field)}).toString(),
                  QString::fromUtf8(c.value));
    }
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(EditorCellEventsTest, EmbeddedEditorScreenshot)
{
    EntryHostStandIn host;
    Frm_EditGrid editor;
    editor.SetFields(ledgerConfig(), 6, &host);
    editor.show();
    const auto [col, row] = cellOf(&editor, "RQ");
    // Not a date, so the write below has to fail and leave a check note on the cell of RQ; that
    // note is the text drawn in the picture.
    typeField(&editor, "RQ", "三月");
    EXPECT_FALSE(editor.WriteInputToTable());
    // MC is entered after the failed check because the prompt button belongs to the edited cell,
    // and the picture is to show the button and the note together.
    ASSERT_TRUE(enter(&editor, "MC"));
    ASSERT_FALSE(editor.ImgInfo->isHidden());
    QString tip = sheetOf(&editor).note(col, row);
    bool show = false;
    emit editor.fpSpd_Edit->textTipFetch(col, row, &tip, &show);
    ASSERT_TRUE(show);
    // The note's tip drawn where the sheet shows it, below its cell.
    QLabel note(&editor);
    note.setText(tip);
    note.setAutoFillBackground(true);
    QPalette palette = note.palette();
    palette.setColor(QPalette::Window, vb::colorFromVb(0x80000018));
    note.setPalette(palette);
    note.setFrameShape(QFrame::Box);
    note.adjustSize();
    const QRect rect = editor.fpSpd_Edit->cellRect(col, row);
    const QPoint at = editor.fpSpd_Edit->mapTo(&editor, rect.bottomLeft() + QPoint(8, 4));
    // Keeps the tip inside the editor with a margin of 4 pixels, since a child widget is cut off
    // at its parent's edge. With an editor 400 wide, a note 150 wide and a start at 300, the note
    // moves to 246.
    note.move(std::min(at.x(), editor.width() - note.width() - 4), at.y());
    note.show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QPixmap::save creates no folders, so without this the first run would have nowhere to write.
    QDir().mkpath(folder);
    EXPECT_TRUE(editor.grab().save(folder + QStringLiteral("/Frm_EditGrid.png")));
}

// A TEST_P body runs only for the parameters it is instantiated with, so this line is what makes
// the suite run at all.
KORVANE_INSTANTIATE_ON_ENGINES(EditorCellEventsTest);

#include "EditorCellEventsTest.moc"
