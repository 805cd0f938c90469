// The find and replace dialog: what each mode shows, the calls it makes on its record window with
// and without a column, its balloon, the check boxes and the shared word list; and the dialog as a
// record window opens it.

#include "DialogsTest.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_ReplaceWord.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

class ReplaceWordTest : public DialogsTest
{
protected:
    std::unique_ptr<Frm_ReplaceWord> openOn(int mode)
    {
        auto d = std::make_unique<Frm_ReplaceWord>();
        d->setFatherFrm(&opener);
        d->SetShowMode(mode, {"名称", "数量", "日期"});
        d->show();
        return d;
    }

    // The dialog the record window opens with its find/replace command.
    static Frm_ReplaceWord *openedBy(Frm_Grid *window)
    {
        window->ActionaFunbyID(56, true);
        if (auto *d = window->findChild<Frm_ReplaceWord *>())
            return d;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<Frm_ReplaceWord *>(top))
                return found;
        return nullptr;
    }

    DialogOpenerStandIn opener;
};

TEST_P(ReplaceWordTest, EachModeShowsItsControls)
{
    const struct
    {
        int mode;
        bool replaceBox;
        bool replaceLine;
        bool replaceButtons;
    } cases[] = {
        {1, true, false, false},
        {2, true, true, true},
        {3, false, false, false},
        {9, false, false, false}, // as mode 3 left it
    };
    auto d = openOn(1);
    EXPECT_EQ(d->windowTitle(), "查找/替换");
    EXPECT_EQ(d->Lab1->text(), "查找内容:");
    EXPECT_EQ(d->Lab2->text(), "替换为:");
    EXPECT_EQ(d->QvChk_COL->text(), "指定列");
    EXPECT_EQ(d->QvChkReplace->text(), "使用替换");
    EXPECT_EQ(d->QvButFind->Caption(), "查找(&F)");
    EXPECT_EQ(d->QvButReplace->Caption(), "替换(&R)");
    EXPECT_EQ(d->QvButAllReplace->Caption(), "替换全部");
    EXPECT_EQ(d->QvButClose->Caption(), "关闭");
    EXPECT_FALSE(d->CombColS->isEnabled());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        d->SetShowMode(c.mode, {"甲", "乙"});
        EXPECT_FALSE(d->CombText->isHidden());
        EXPECT_FALSE(d->CombColS->isHidden());
        EXPECT_FALSE(d->QvButFind->isHidden());
        EXPECT_FALSE(d->QvButClose->isHidden());
        EXPECT_EQ(!d->QvChkReplace->isHidden(), c.replaceBox);
        EXPECT_EQ(!d->CombValue->isHidden(), c.replaceLine);
        EXPECT_EQ(!d->Lab2->isHidden(), c.replaceLine);
        EXPECT_EQ(d->QvButReplace->isEnabled(), c.replaceButtons);
        EXPECT_EQ(d->QvButAllReplace->isEnabled(), c.replaceButtons);
        EXPECT_EQ(d->CombColS->count(), 2);
        EXPECT_EQ(d->CombColS->itemText(0), "甲");
        // The column line under the last line shown, the buttons 20 twips under the frame.
        const int lineTop = d->CombText->height() + tw(380);
        EXPECT_EQ(d->CombColS->y(), c.replaceLine ? d->CombValue->y() + d->CombValue->height() + tw(180) : lineTop);
        if (c.replaceLine) {
            EXPECT_EQ(d->CombValue->y(), lineTop);
        }
        EXPECT_EQ(d->PicTab1->y(), d->Frame1->geometry().bottom() + 1 + tw(20));
        EXPECT_EQ(d->height(), d->PicTab1->y() + d->PicTab1->height() + tw(300));
    }
    // The boxes: "使用替换" shows and hides the replacement line, "指定列" the column list.
    d->SetShowMode(1, {"甲"});
    clickWidget(d->QvChkReplace);
    EXPECT_TRUE(d->QvChkReplace->isChecked());
    EXPECT_FALSE(d->CombValue->isHidden());
    EXPECT_TRUE(d->QvButReplace->isEnabled());
    screenshot(d.get(), "Frm_ReplaceWord");
    clickWidget(d->QvChkReplace);
    EXPECT_TRUE(d->CombValue->isHidden());
    EXPECT_FALSE(d->QvButReplace->isEnabled());
    clickWidget(d->QvChk_COL);
    EXPECT_TRUE(d->CombColS->isEnabled());
    clickWidget(d->QvChk_COL);
    EXPECT_FALSE(d->CombColS->isEnabled());
}

TEST_P(ReplaceWordTest, CallsTheRecordWindowWithAndWithoutAColumn)
{
    const struct
    {
        const char *name;
        bool columnChecked;
        int chosen; // item index, -1 none
        QString typed;
        QStringList calls;
    } cases[] = {
        {"no column", false, -1, {}, {"FindWord(ab)", "ReplaceWord(ab, x )", "ReplaceWord(ab, x ,-1,1)"}},
        // A column still chosen with the box unchecked: find looks everywhere, replacing stays in it.
        {"column chosen, box unchecked", false, 1, {},
         {"FindWord(ab)", "ReplaceWord(ab, x ,2)", "ReplaceWord(ab, x ,2,1)"}},
        {"column chosen and checked", true, 2, {}, {"FindWord(ab,3)", "ReplaceWord(ab, x ,3)", "ReplaceWord(ab, x ,3,1)"}},
        {"a column typed that names one", true, -1, "数量", {"FindWord(ab,2)", "ReplaceWord(ab, x ,2)", "ReplaceWord(ab, x ,2,1)"}},
        {"a column typed that names none", true, -1, "别的", {"FindWord(ab)", "ReplaceWord(ab, x )", "ReplaceWord(ab, x ,-1,1)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = openOn(2);
        opener.calls.clear();
        typeInto(d->CombText, "  ab ");
        typeInto(d->CombValue, " x ");
        // The column list takes input only while "指定列" is checked.
        if (c.chosen >= 0 || !c.typed.isEmpty())
            tickCheckBox(d->QvChk_COL, true);
        if (c.chosen >= 0)
            chooseComboIndex(d->CombColS, c.chosen);
        if (!c.typed.isEmpty())
            typeInto(d->CombColS, c.typed);
        tickCheckBox(d->QvChk_COL, c.columnChecked);
        clickWidget(d->QvButFind);
        clickWidget(d->QvButReplace);
        clickWidget(d->QvButAllReplace);
        EXPECT_EQ(opener.calls, c.calls);
    }
    EXPECT_TRUE(messages->tips.isEmpty());

    // An answer of false: the dialog's balloon.
    auto d = openOn(2);
    opener.answer = false;
    typeInto(d->CombText, "zz");
    clickWidget(d->QvButFind);
    clickWidget(d->QvButAllReplace);
    EXPECT_EQ(balloons(), (QStringList{"2||没有找到匹配的文字．", "2||没有找到匹配的文字．"}));
}

TEST_P(ReplaceWordTest, OffersTheFindWordsAndAddsNone)
{
    user.SetPameStr("Select", "Order", "abc,ABC");
    {
        auto d = openOn(1);
        EXPECT_EQ(FindWordHistory::Entries(*d->CombText), (QStringList{"abc", "ABC"}));
        // The word typed keeps its case beside an entry of another case.
        typeInto(d->CombText, "ABC");
        clickWidget(d->QvButFind);
        typeInto(d->CombText, "new");
        clickWidget(d->QvButFind);
        EXPECT_EQ(FindWordHistory::Entries(*d->CombText), (QStringList{"abc", "ABC"}));
        clickWidget(d->QvButClose);
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(user.GetPameStr("Select", "Order"), "abc,ABC");
    EXPECT_EQ(opener.calls, (QStringList{"FindWord(ABC)", "FindWord(new)"}));
}

TEST_P(ReplaceWordTest, TheRecordWindowOpensItOnItsOwnGrid)
{
    user.AddSelfRightByControlKey("USE1", 2);
    exec("INSERT INTO USE1 (MC, SL) VALUES ('苹果', 1)");
    Frm_Grid *window = openLedger();
    Frm_ReplaceWord *d = openedBy(window);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->FatherFrm(), window);
    EXPECT_GT(d->CombColS->count(), 0);
    EXPECT_FALSE(d->QvChkReplace->isHidden()) << "an editable window opens it in mode 1";
    EXPECT_TRUE(d->CombValue->isHidden());
    ASSERT_TRUE(d->isVisible());
    typeInto(d->CombText, "苹果");
    clickWidget(d->QvButFind);
    EXPECT_TRUE(messages->tips.isEmpty());
    typeInto(d->CombText, "香蕉");
    clickWidget(d->QvButFind);
    EXPECT_EQ(balloons(), QStringList{"2||没有找到匹配的文字．"});
}

// The whole path with the mouse and the keyboard: "使用替换" checked, the word and its replacement
// typed, the name column chosen, "替换" replaces the next match only and "替换全部" every other one,
// each written to the ledger at once.
TEST_P(ReplaceWordTest, APersonReplacesAWordInOneCellThenInEveryCell)
{
    user.AddSelfRightByControlKey("USE1", 2);
    for (const QString name : {"梨", "苹果", "青苹果", "苹果干"})
        conn->ExecuteBound("INSERT INTO USE1 (MC) VALUES (?1)", {name});
    Frm_Grid *window = openLedger();
    Frm_ReplaceWord *d = openedBy(window);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->isVisible());

    tickCheckBox(d->QvChkReplace);
    ASSERT_FALSE(d->CombValue->isHidden());
    typeInto(d->CombText, "苹果");
    typeInto(d->CombValue, "香蕉");
    tickCheckBox(d->QvChk_COL);
    chooseComboText(d->CombColS, "名称");
    clickWidget(d->QvButReplace);
    EXPECT_EQ(storedNames(), (QStringList{"梨", "香蕉", "青苹果", "苹果干"}));

    clickWidget(d->QvButAllReplace);
    EXPECT_EQ(storedNames(), (QStringList{"梨", "香蕉", "青香蕉", "香蕉干"}));
    // Nothing left to replace: the dialog says so.
    EXPECT_TRUE(messages->tips.isEmpty());
    clickWidget(d->QvButAllReplace);
    EXPECT_EQ(balloons(), QStringList{"2||没有找到匹配的文字．"});
    EXPECT_EQ(storedNames(), (QStringList{"梨", "香蕉", "青香蕉", "香蕉干"}));

    clickWidget(d->QvButClose);
    EXPECT_FALSE(d->isVisible());
}

KORVANE_INSTANTIATE_ON_ENGINES(ReplaceWordTest);

} // namespace
