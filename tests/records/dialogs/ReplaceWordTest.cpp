// The find and replace dialog: what each mode shows, the calls it makes on its record window with
// and without a column, its balloon, the check boxes and the shared word list; and the dialog as a
// record window opens it.

#include "DialogsTest.h"

#include "controls/QvButton.h"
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
        return d;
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
    d->QvChkReplace->click();
    EXPECT_FALSE(d->CombValue->isHidden());
    EXPECT_TRUE(d->QvButReplace->isEnabled());
    screenshot(d.get(), "Frm_ReplaceWord");
    d->QvChkReplace->click();
    EXPECT_TRUE(d->CombValue->isHidden());
    EXPECT_FALSE(d->QvButReplace->isEnabled());
    d->QvChk_COL->click();
    EXPECT_TRUE(d->CombColS->isEnabled());
    d->QvChk_COL->click();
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
        d->CombText->setEditText("  ab ");
        d->CombValue->setEditText(" x ");
        d->QvChk_COL->setChecked(c.columnChecked);
        d->CombColS->setCurrentIndex(c.chosen);
        if (!c.typed.isEmpty())
            d->CombColS->setEditText(c.typed);
        d->QvButFind->click();
        d->QvButReplace->click();
        d->QvButAllReplace->click();
        EXPECT_EQ(opener.calls, c.calls);
    }
    EXPECT_TRUE(messages->tips.isEmpty());

    // An answer of false: the dialog's balloon.
    auto d = openOn(2);
    opener.answer = false;
    d->CombText->setEditText("zz");
    d->QvButFind->click();
    d->QvButAllReplace->click();
    EXPECT_EQ(balloons(), (QStringList{"2||没有找到匹配的文字．", "2||没有找到匹配的文字．"}));
}

TEST_P(ReplaceWordTest, OffersTheFindWordsAndAddsNone)
{
    user.SetPameStr("Select", "Order", "abc,ABC");
    {
        auto d = openOn(1);
        EXPECT_EQ(FindWordHistory::Entries(*d->CombText), (QStringList{"abc", "ABC"}));
        d->CombText->setEditText("new");
        d->QvButFind->click();
        EXPECT_EQ(FindWordHistory::Entries(*d->CombText), (QStringList{"abc", "ABC"}));
        d->close();
    }
    EXPECT_EQ(user.GetPameStr("Select", "Order"), "abc,ABC");
    EXPECT_EQ(opener.calls, QStringList{"FindWord(new)"});
}

TEST_P(ReplaceWordTest, TheRecordWindowOpensItOnItsOwnGrid)
{
    user.AddSelfRightByControlKey("USE1", 2);
    exec("INSERT INTO USE1 (MC, SL) VALUES ('苹果', 1)");
    Frm_Grid *window = openLedger();
    window->ActionaFunbyID(56, true);
    auto *d = window->findChild<Frm_ReplaceWord *>();
    if (!d) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<Frm_ReplaceWord *>(top))
                d = found;
    }
    ASSERT_TRUE(d);
    EXPECT_EQ(d->FatherFrm(), window);
    EXPECT_GT(d->CombColS->count(), 0);
    EXPECT_FALSE(d->QvChkReplace->isHidden()) << "an editable window opens it in mode 1";
    EXPECT_TRUE(d->CombValue->isHidden());
    d->CombText->setEditText("苹果");
    d->QvButFind->click();
    EXPECT_TRUE(messages->tips.isEmpty());
    d->CombText->setEditText("香蕉");
    d->QvButFind->click();
    EXPECT_EQ(balloons(), QStringList{"2||没有找到匹配的文字．"});
}

KORVANE_INSTANTIATE_ON_ENGINES(ReplaceWordTest);

} // namespace
