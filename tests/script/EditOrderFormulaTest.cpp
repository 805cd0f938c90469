// The script editor's formula box and value input box: opening them over a value label, the
// elements and operator buttons, confirming into the label, refusing script marks and cancelling.

#include "script/editor/UC_EditOrder.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

#include "EditorGlobalsTest.h"

#include <gtest/gtest.h>

namespace {

// Both boxes refuse with this same text.
const QString kRefused = QStringLiteral("输入内容不能包含 -R-、#K 或 \\view:");

// Builds a small script of two lines in a real editor: a loop over a ledger and, inside it, a
// value label followed by another label. The boxes under test open over the value label and write
// into it.
class EditOrderFormulaTest : public EditorGlobalsTest
{
protected:
    void SetUp() override
    {
        // The loop line names the ledger USE1 (ID_XH 序号, MC 名称); the line below it, one level in,
        // holds the value label.
        if (!setUpWithLedgers({{QStringLiteral("USE1"), QStringLiteral("台帐")}}))
            return;
        editor = std::make_unique<UC_EditOrder>();
        editor->AddRow(0, 50);
        editor->AddKeyLab(QStringLiteral("#KCStart_浏览"));
        editor->AddObjLab(QStringLiteral("#KR_全部"));
        // This label ties the loop to USE1; the formula box offers that table's fields because the
        // value label stands inside the loop.
        editor->AddObjLab(QStringLiteral("#KT_TabUSE1\\view:台帐"));
        editor->AddRow(1, 550);
        editor->AddKeyLab(QStringLiteral("#KUp_修改"));
        value = editor->AddValueLab(QStringLiteral("#KV_参照值"), -1, -1);
        // Stands right behind the value label. When a confirmed text changes that label's width,
        // this one has to move along.
        follower = editor->AddVirLab(QStringLiteral("#KVirADD_.增加."), -1, -1);
        // CurrLab is the label the boxes open over and write into.
        editor->CurrLab = value;

        // The variables the element list is filled from: the group of system values, one plain
        // variable and one data set. The data set is there to show that it is not offered.
        auto root = std::make_shared<RunVar_cls>();
        root->RunVars()->AddItem(RunVar_cls::NewSystemValues());
        root->RunVars()->Add(QStringLiteral("Var_Price"), QStringLiteral("Price"), 0);
        root->RunVars()->Add(QStringLiteral("Rs"), QStringLiteral("数据集"), RunVarType::DataSet);
        editor->RunVar = root;
        editor->resize(900, 600);
        editor->show();
    }
    void TearDown() override
    {
        // The editor goes first, while the globals it was built on still exist.
        editor.reset();
        GlobalsTest::TearDown();
    }

    // Gives each entry of the element list as key, shown text and image, in list order, so one
    // comparison covers all three.
    QStringList elements() const
    {
        QStringList items;
        for (int i = 0; i < editor->ImgComb_Fields->count(); ++i)
            items << editor->ImgComb_Fields->itemData(i, UC_EditOrder::NodeKeyRole).toString() + QLatin1Char('|')
                         + editor->ImgComb_Fields->itemText(i) + QLatin1Char('|')
                         + editor->ImgComb_Fields->itemData(i, UC_EditOrder::NodeImageRole).toString();
        return items;
    }

    // The formula text with the caret at the position.
    void typeFormula(const QString &text, int caret)
    {
        // Goes to the start and then steps right, so the caret gets there by keys as a person
        // would move it. The closing ASSERT ends this helper only; the calling test runs on,
        // marked as failed.
        typeInto(editor->Txt_account, text);
        pressKey(editor->Txt_account, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < caret; ++i)
            pressKey(editor->Txt_account, Qt::Key_Right);
        ASSERT_EQ(editor->Txt_account->textCursor().position(), caret);
    }

    // A click on the empty editing surface.
    void clickOnSurface()
    {
        clickAt(editor->PicEdit, emptySurfacePoint());
    }

    // A point of the editing surface that a person can click and where no label or box stands.
    QPoint emptySurfacePoint() const
    {
        const QWidget *surface = editor->PicEdit;
        // Searches from the lower right corner in steps of 7, away from the labels at the top
        // left. It is worked out at each click, since an open box covers part of the surface.
        for (int y = surface->height() - 5; y > 0; y -= 7) {
            for (int x = surface->width() - 5; x > 0; x -= 7) {
                const QPoint at(x, y);
                if (!surface->childAt(at) && whyUnreachable(surface, at).isEmpty())
                    return at;
            }
        }
        // Fails the test and returns the point (0, 0) if everything is covered.
        ADD_FAILURE() << "no free place on the surface";
        return {};
    }

    // The label as "Tag|Caption".
    static QString labelText(const EditLabel *lab) { return lab->Tag + QLatin1Char('|') + lab->text(); }

    // The editor is owned here; the two label pointers below belong to it and must not be used
    // once it has been cleared or destroyed.
    std::unique_ptr<UC_EditOrder> editor;
    EditLabel *value = nullptr;
    EditLabel *follower = nullptr;
};

// The box has a fixed size but no fixed place: hidden, it stands where it was designed; opened, it
// takes the label's left edge and a top 80 twips above the label.
TEST_P(EditOrderFormulaTest, TheFormulaBoxStandsAtItsDesignedPlaceAndOpensOverTheLabel)
{
    EXPECT_EQ(UC_EditOrder::twipsRect(editor->FrA), QRectF(600, 1380, 6615, 2535));
    EXPECT_TRUE(editor->FrA->isHidden());
    for (const char *text : {"计算公式", "计算元素:", "运算符号："}) {
        bool found = false;
        for (const QLabel *label : editor->FrA->findChildren<QLabel *>())
            found = found || label->text() == QString::fromUtf8(text);
        EXPECT_TRUE(found) << text;
    }

    editor->OpenFormulaBox();
    EXPECT_FALSE(editor->FrA->isHidden());
    EXPECT_EQ(UC_EditOrder::twipsRect(editor->FrA), QRectF(value->Left(), value->Top() - 80, 6615, 2535));
    EXPECT_EQ(editor->Txt_account->toPlainText(), QStringLiteral("参照值"));
    // This prefix is put in front of the formula when it is confirmed, and becomes the start of
    // the label's Tag.
    EXPECT_EQ(editor->Txt_account->property("Tag").toString(), QStringLiteral("#KV_VAut_"));
    EXPECT_EQ(editor->ImgComb_Fields->currentIndex(), -1);
}

// The limit of 2000 holds for what a person enters. From 1999 characters, typing ab adds just the
// a; from 1998, pasting yz! adds yz.
TEST_P(EditOrderFormulaTest, TypingStopsAtTwoThousandCharacters)
{
    editor->OpenFormulaBox();
    editor->Txt_account->setPlainText(QString(1999, QLatin1Char('x')));
    editor->Txt_account->moveCursor(QTextCursor::End);
    typeKeys(editor->Txt_account, QStringLiteral("ab"));
    EXPECT_EQ(editor->Txt_account->toPlainText().size(), 2000);
    EXPECT_TRUE(editor->Txt_account->toPlainText().endsWith(QLatin1String("xa")));

    // A paste takes what still fits; text set from code is not cut.
    editor->Txt_account->setPlainText(QString(1998, QLatin1Char('x')));
    editor->Txt_account->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("yz!"));
    pressKey(editor->Txt_account, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(editor->Txt_account->toPlainText().endsWith(QLatin1String("xyz")));
    // Inserting from code passes the limit: 2000 and the three characters of " + " make 2003.
    editor->InsertAtCaret(QStringLiteral(" + "), 0);
    EXPECT_EQ(editor->Txt_account->toPlainText().size(), 2003);
}

// The list runs in the order of the run variables, with the loop table's fields slipped in behind
// the system values. Index 0 is thus [当天] and index 7 is 名称, which later tests rely on. The data
// set Rs does not appear.
TEST_P(EditOrderFormulaTest, ElementsFollowTheRunVariableWithTheLoopTablesFieldsAfterTheSystemValues)
{
    editor->OpenFormulaBox();
    EXPECT_EQ(elements(), (QStringList{"Sys_Now|[当天]|3", "Sys_CurrMonth|[当月]|3", "Sys_CurrYear|[本年]|3",
                                       "Sys_CurrYearMonth|[本年当月]|3", "Sys_CurrUserID|[当前用户ID]|3",
                                       "Sys_CurrUserName|[当前用户名称]|3", "TmpField_ID_XH|序号|10",
                                       "TmpField_MC|名称|10", "Var_Price|Price|3"}));

    // Without a system-value group there are no fields either; the list is refilled at each opening.
    editor->RunVar->RunVars()->Remove(QStringLiteral("SysVar"));
    editor->OpenFormulaBox();
    EXPECT_EQ(elements(), QStringList{"Var_Price|Price|3"});
}

// A variable named like a field of the loop table gives the list the same key twice. Filling the
// list then raises error 35602, and the box stays hidden because it is shown only after the list
// is complete.
TEST_P(EditOrderFormulaTest, ARepeatedElementKeyMakesOpeningFail)
{
    editor->RunVar->RunVars()->Add(QStringLiteral("TmpField_MC"), QStringLiteral("另一个"), 0);
    const TrappedError error = trappedErrorOf([&] { editor->OpenFormulaBox(); });
    EXPECT_EQ(error.Number, 35602);
    EXPECT_TRUE(editor->FrA->isHidden());
}

TEST_P(EditOrderFormulaTest, OperatorButtonsAreBuiltOnceInARow)
{
    editor->OpenFormulaBox();
    editor->OpenFormulaBox();
    // Ten and not twenty after two openings: entry 0 is a hidden pattern, and the nine operators
    // follow it.
    ASSERT_EQ(editor->QvBut_Aut.size(), 10);
    EXPECT_TRUE(editor->QvBut_Aut.first()->isHidden());
    const QStringList captions{"+", "-", "ⅹ", "÷", "和", "   ", "年", "月", "日"};
    for (int i = 1; i < editor->QvBut_Aut.size(); ++i) {
        const QvButton *button = editor->QvBut_Aut.at(i);
        EXPECT_EQ(button->Caption(), captions.at(i - 1));
        EXPECT_EQ(button->toolTip(), captions.at(i - 1));
        EXPECT_FALSE(button->isHidden());
        // Buttons are 300 wide and start every 310 from 10 on, so the third stands at 630 and the
        // ninth ends at 2790.
        EXPECT_EQ(UC_EditOrder::twipsRect(button), QRectF(10 + 310 * (i - 1), 0, 300, 300));
    }
    EXPECT_EQ(UC_EditOrder::twipsRect(editor->PicButtom).width(), 2820);
}

// The signs go in with a blank on either side, so the button of three blanks adds five, and 和 is
// written as &. The three date characters go in bare. Afterwards the caret stands right behind the
// inserted text, just before the B.
TEST_P(EditOrderFormulaTest, OperatorClicksInsertAtTheCaret)
{
    editor->OpenFormulaBox();
    const QStringList expected{"A + B", "A - B", "A ⅹ B", "A ÷ B", "A & B", "A     B", "A年B", "A月B", "A日B"};
    for (int i = 1; i < editor->QvBut_Aut.size(); ++i) {
        SCOPED_TRACE(i);
        typeFormula(QStringLiteral("AB"), 1);
        clickWidget(editor->QvBut_Aut.at(i));
        EXPECT_EQ(editor->Txt_account->toPlainText(), expected.at(i - 1));
        EXPECT_EQ(editor->Txt_account->textCursor().position(), expected.at(i - 1).size() - 1);
    }
}

// Position 0 means that none is given and the caret decides. A caret at the very start counts as
// no choice either, so the text goes to the end.
TEST_P(EditOrderFormulaTest, InsertingAtAPositionOrTheCaret)
{
    editor->OpenFormulaBox();
    const struct
    {
        int caret;
        int position;
        const char *result;
    } cases[] = {
        {0, 0, "ABCZ"},  // the caret at the start appends
        {2, 0, "ABZC"},  // at the caret
        {3, 0, "ABCZ"},  // the caret at the end
        {0, 1, "AZBC"},  // a given position wins over the caret
        {1, 10, "ABCZ"}, // past the end: at the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result);
        typeFormula(QStringLiteral("ABC"), c.caret);
        editor->InsertAtCaret(QStringLiteral("Z"), c.position);
        EXPECT_EQ(editor->Txt_account->toPlainText(), QString::fromUtf8(c.result));
    }
}

TEST_P(EditOrderFormulaTest, AnElementClickInsertsItsTextAndNothingWithoutASelection)
{
    editor->OpenFormulaBox();
    // The caret is left at the start, so the chosen element is appended. What goes in is the shown
    // text, not the key.
    typeFormula(QStringLiteral("1 + "), 0);
    EXPECT_EQ(editor->ImgComb_Fields->currentIndex(), -1);
    EXPECT_EQ(editor->Txt_account->toPlainText(), QStringLiteral("1 + "));
    chooseComboIndex(editor->ImgComb_Fields, 7);
    EXPECT_EQ(editor->Txt_account->toPlainText(), QStringLiteral("1 + 名称"));
}

TEST_P(EditOrderFormulaTest, ElementsPickedAndAnOperatorConfirmIntoTheLabel)
{
    editor->OpenFormulaBox();
    typeFormula(QString(), 0);
    // The numbers are places in the element list; -1 stands for a click on the third operator, ⅹ.
    for (int element : {0, -1, 7}) {
        if (element < 0) {
            clickWidget(editor->QvBut_Aut.at(3));
            continue;
        }
        chooseComboIndex(editor->ImgComb_Fields, element);
    }
    clickWidget(editor->QvButAtuOK);
    EXPECT_TRUE(editor->FrA->isHidden());
    // The Tag takes the element keys, which the script works with, while the caption keeps the
    // readable texts.
    EXPECT_EQ(labelText(value), QStringLiteral("#KV_VAut_Sys_Now ⅹ TmpField_MC|[当天] ⅹ 名称"));
    EXPECT_EQ(follower->Left(), value->Left() + value->Width() + 50);
}

// On confirming, an element's text becomes its key where it is bounded on both sides by a
// separator or the end of the formula. 名称+名称 is replaced twice, 名称名称 not at all. Only the Tag
// changes; the caption keeps the typed text, trimmed.
TEST_P(EditOrderFormulaTest, ConfirmingReplacesEveryElementTextBoundBySeparators)
{
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"名称+名称", "TmpField_MC+TmpField_MC"},                  // every occurrence
        {"名称 & 名称x", "TmpField_MC & 名称x"},                   // a letter right after keeps the text
        {"名称x + 1", "名称x + 1"},                                 // even when a separator comes second after
        {"a名称 + 1", "a名称 + 1"},                                 // a letter right before keeps the text
        {"名称名称", "名称名称"},                                   // no separator between them
        {"1÷[当天]", "1÷Sys_Now"},                                  // at the end
        {"PRICE-price", "Var_Price-Var_Price"},                      // letters compared without case
        {"  序号 ⅹ [本年当月]  ", "TmpField_ID_XH ⅹ Sys_CurrYearMonth"}, // outer blanks trimmed
        {"[当天]年[当月]", "[当天]年[当月]"},                       // 年 is not a separator
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Opened again in each round, since confirming closes the box.
        editor->OpenFormulaBox();
        typeInto(editor->Txt_account, QString::fromUtf8(c.typed));
        clickWidget(editor->QvButAtuOK);
        EXPECT_TRUE(editor->FrA->isHidden());
        EXPECT_EQ(labelText(value), QStringLiteral("#KV_VAut_") + QString::fromUtf8(c.stored) + QLatin1Char('|')
                                        + QString::fromUtf8(c.typed).trimmed());
    }
}

// Enter confirms only when it is both pressed and released in the box and is not a key repeat.
// Other keys, Escape among them, neither confirm nor close it.
TEST_P(EditOrderFormulaTest, TheValueInputOpensOverTheLabelAndEnterConfirms)
{
    editor->OpenValueInput();
    EXPECT_FALSE(editor->PicInput->isHidden());
    EXPECT_EQ(UC_EditOrder::twipsRect(editor->PicInput), QRectF(value->Left(), value->Top() - 80, 4035, 315));
    EXPECT_EQ(editor->Txt_Input->text(), QStringLiteral("参照值"));
    EXPECT_EQ(editor->Txt_Input->property("Tag").toString(), QStringLiteral("#KV_VInput_"));

    typeInto(editor->Txt_Input, QStringLiteral("  12.5 "));
    for (int key : {int(Qt::Key_A), int(Qt::Key_Space), int(Qt::Key_Escape)})
        pressKey(editor->Txt_Input, key);
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(editor->Txt_Input, &repeated);
    // An Enter pressed elsewhere (on a message box that closed) and released here confirms nothing.
    QKeyEvent releasedOnly(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor->Txt_Input, &releasedOnly);
    EXPECT_FALSE(editor->PicInput->isHidden());
    EXPECT_EQ(labelText(value), QStringLiteral("#KV_|参照值"));

    // Return is the main key, Enter the one on the number pad; both must work.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        SCOPED_TRACE(key);
        editor->OpenValueInput();
        typeInto(editor->Txt_Input, QStringLiteral("  12.5 "));
        pressKey(editor->Txt_Input, key);
        EXPECT_TRUE(editor->PicInput->isHidden());
        // The outer blanks are gone from Tag and caption alike.
        EXPECT_EQ(labelText(value), QStringLiteral("#KV_VInput_12.5|12.5"));
        EXPECT_EQ(follower->Left(), value->Left() + value->Width() + 50);
    }
}

TEST_P(EditOrderFormulaTest, AnEmptyValueLeavesAnEmptyCaption)
{
    editor->OpenValueInput();
    typeInto(editor->Txt_Input, QStringLiteral("   "));
    clickWidget(editor->QvButInputOK);
    EXPECT_TRUE(editor->PicInput->isHidden());
    // Blanks are trimmed to nothing, but the label still gets the prefix that marks it as an
    // entered value.
    EXPECT_EQ(labelText(value), QStringLiteral("#KV_VInput_|"));
}

// Both boxes write into whatever label is current when they are confirmed, not into the one they
// were opened over. Releasing the mouse on another value label changes that target; a click on the
// bare surface closes both boxes and changes neither label.
TEST_P(EditOrderFormulaTest, ClickingTheSurfaceCancelsBothBoxesButALabelReleaseRetargetsThem)
{
    // Another value label some lines down, below the boxes that open over the first one.
    for (int i = 0; i < 12; ++i)
        editor->AddRow(qint32(editor->Rows->size()), 550);
    EditLabel *other = editor->AddValueLab(QStringLiteral("#KV_另一个"), -1, -1);
    // Set by hand, so that the boxes open over the first label and leave the second free to be
    // clicked.
    editor->CurrLab = value;
    ASSERT_GT(other->Top(), value->Top() + 2535) << "below the formula box";
    // The value typed before the formula box opens over the input box.
    editor->OpenValueInput();
    typeInto(editor->Txt_Input, QStringLiteral("7"));
    editor->OpenFormulaBox();

    // A release on another value label makes it the target and leaves the boxes open.
    clickWidget(other);
    EXPECT_EQ(editor->CurrLab, other);
    EXPECT_FALSE(editor->FrA->isHidden());
    EXPECT_FALSE(editor->PicInput->isHidden());

    clickOnSurface();
    EXPECT_TRUE(editor->FrA->isHidden());
    EXPECT_TRUE(editor->PicInput->isHidden());
    EXPECT_EQ(labelText(value), QStringLiteral("#KV_|参照值"));
    EXPECT_EQ(labelText(other), QStringLiteral("#KV_|另一个"));

    // Confirming later writes into the label that is current now.
    editor->OpenValueInput();
    typeInto(editor->Txt_Input, QStringLiteral("7"));
    clickWidget(editor->QvButInputOK);
    EXPECT_EQ(labelText(other), QStringLiteral("#KV_VInput_7|7"));
    EXPECT_EQ(labelText(value), QStringLiteral("#KV_|参照值"));
}

// The marks are found in any case and anywhere in the text: #kV_x is refused for its #K. Both
// boxes must refuse with one message, stay open and leave the label as it was.
TEST_P(EditOrderFormulaTest, TextsHoldingScriptMarksAreRefusedAndTheBoxStaysOpen)
{
    for (const char *typed : {"a-R-b", "1 + #kV_x", "x\\VIEW:y", "-r-"}) {
        SCOPED_TRACE(typed);
        // The table is built inside the loop, because its functions refer to the text of the
        // current round.
        const struct
        {
            QWidget *box;
            std::function<void()> open;
            std::function<void()> confirm;
        } boxes[] = {
            {editor->FrA,
             [&] {
                 editor->OpenFormulaBox();
                 typeInto(editor->Txt_account, QString::fromUtf8(typed));
             },
             [&] { clickWidget(editor->QvButAtuOK); }},
            {editor->PicInput,
             [&] {
                 editor->OpenValueInput();
                 typeInto(editor->Txt_Input, QString::fromUtf8(typed));
             },
             [&] { clickWidget(editor->QvButInputOK); }},
        };
        for (const auto &box : boxes) {
            // Requests add up over the rounds, so they are cleared to make exactly one the
            // expected count.
            MessageBoxService::clear();
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
            box.open();
            box.confirm();
            ASSERT_EQ(MessageBoxService::requests().size(), 1);
            EXPECT_EQ(MessageBoxService::requests().first().prompt, kRefused);
            EXPECT_FALSE(box.box->isHidden());
            EXPECT_EQ(labelText(value), QStringLiteral("#KV_|参照值"));
            // Closes the refused box without saving, so the next one opens on an untouched label.
            clickOnSurface();
        }
    }
}

// Clearing the editor takes the target label away while both boxes are still open. Confirming must
// then write nowhere and show no message, but still close its box. The fixture's label pointers
// are not touched after the clearing.
TEST_P(EditOrderFormulaTest, ConfirmingAfterTheEditorWasClearedOnlyClosesTheBox)
{
    editor->OpenValueInput();
    typeInto(editor->Txt_Input, QStringLiteral("5"));
    editor->OpenFormulaBox();
    typeInto(editor->Txt_account, QStringLiteral("名称 + 1"));
    editor->ClealAll();
    clickWidget(editor->QvButAtuOK);
    clickWidget(editor->QvButInputOK);
    EXPECT_TRUE(editor->FrA->isHidden());
    EXPECT_TRUE(editor->PicInput->isHidden());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

} // namespace

KORVANE_INSTANTIATE_ON_SQLITE(EditOrderFormulaTest);
