// The grouping dialog: the rows filled from a table and a given list, the list handed back, and a
// refused answer.

#include "DialogsTest.h"

#include "controls/QvButton.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_GroupSetting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

class GroupSettingTest : public DialogsTest
{
protected:
    // Z gets an empty last argument where A, B and C get "T". Its list key is therefore the bare
    // "Z" while theirs are "T.A", "T.B" and "T.C", so both forms of key are covered.
    static std::shared_ptr<TTable_Cls> groupTable()
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = "T";
        for (const char *name : {"A", "B", "C"})
            table->Fields_().Add(name, QStringLiteral("列") + name, -2, 0, false, QString(), false, true, false, false,
                                 QString(), 1, QString(), "T");
        table->Fields_().Add("Z", "自由", -2, 0, false, QString(), false, true, false, false, QString(), 1, QString(),
                             QString());
        return table;
    }

    DialogOpenerStandIn opener;
};

TEST_P(GroupSettingTest, HandsBackTheChosenKeysInRowOrder)
{
    // The returned list is rebuilt from the rows, not copied from the given text. With
    // "T.A,T.X,T.B" the unknown T.X leaves row 1 empty but still uses it up, so T.B lands in row 2
    // and the result is "T.A,T.B". A row showing [无] adds nothing either, and a fifth piece has no
    // row to go to.
    const struct
    {
        const char *name;
        QString given;
        std::vector<QString> choose; // keys to choose in rows 0.. after the given list ("" leaves a row)
        QStringList shown;
        QString returned;
    } cases[] = {
        {"a given list comes back unchanged", "T.A,T.B", {}, {"列A", "列B", "", ""}, "T.A,T.B"},
        {"[无] in the first row", "", {"[无]", "T.B"}, {"[无]", "列B", "", ""}, "T.B"},
        {"the same field twice", "", {"T.A", "T.A"}, {"列A", "列A", "", ""}, "T.A,T.A"},
        {"a key the table lacks leaves its row empty", "T.A,T.X,T.B", {}, {"列A", "", "列B", ""}, "T.A,T.B"},
        {"pieces beyond the fourth", "T.A,T.B,T.C,Z,T.A", {}, {"列A", "列B", "列C", "自由"}, "T.A,T.B,T.C,Z"},
        {"every row empty clears the grouping", "", {}, {"", "", "", ""}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_GroupSetting d;
        d.SetGroupView(groupTable(), c.given, &opener);
        d.show();
        for (size_t i = 0; i < c.choose.size(); ++i)
            if (!c.choose[i].isEmpty())
                chooseKey(d.ImgCom_Input[i], c.choose[i]);
        QStringList shown;
        for (const QComboBox *list : d.ImgCom_Input)
            shown << list->currentText();
        EXPECT_EQ(shown, c.shown);
        // The opener is shared by the whole test, so calls left from the case before would break
        // the exact comparison below.
        opener.calls.clear();
        clickWidget(d.QvBut_Find);
        EXPECT_EQ(opener.calls, QStringList{"GroupSettingBack(" + c.returned + ")"});
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
    }
    Frm_GroupSetting d;
    d.SetGroupView(groupTable(), "", &opener);
    EXPECT_EQ(d.windowTitle(), "显示分组");
    EXPECT_EQ(d.Frame1->title(), "分组设计");
    EXPECT_EQ(d.Label1_0->text(), "第一分组(主要分组)");
    EXPECT_EQ(d.Label1_3->text(), "第四分组");
    EXPECT_EQ(d.QvBut_Find->Caption(), " 应 用");
    EXPECT_EQ(d.QvBut_cancel->Caption(), " 关 闭");
    QStringList items;
    // Each entry is compared as key=text, which pins the order as well: [无] first, then the fields
    // in the order the table got them.
    for (int k = 0; k < d.ImgCom_Input_2->count(); ++k)
        items << DialogCombos::keyAt(*d.ImgCom_Input_2, k) + "=" + d.ImgCom_Input_2->itemText(k);
    EXPECT_EQ(items, (QStringList{"[无]=[无]", "T.A=列A", "T.B=列B", "T.C=列C", "Z=自由"}));
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(GroupSettingTest, ARefusedListKeepsTheDialogOpen)
{
    opener.answer = false;
    Frm_GroupSetting d;
    d.SetGroupView(groupTable(), "T.C", &opener);
    d.show();
    clickWidget(d.QvBut_Find);
    EXPECT_EQ(opener.calls, QStringList{"GroupSettingBack(T.C)"});
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(balloons(), QStringList{"2||分组设置不成功！"});
    // "关闭" gives up.
    clickWidget(d.QvBut_cancel);
    EXPECT_FALSE(d.isVisible());
    // Still the one call from the refused attempt: closing with QvBut_cancel hands nothing back.
    EXPECT_EQ(opener.calls.size(), 1);

    // Without a calling window the list counts as refused.
    Frm_GroupSetting alone;
    alone.SetGroupView(groupTable(), "T.C", nullptr);
    alone.show();
    clickWidget(alone.QvBut_Find);
    EXPECT_NE(alone.result(), QDialog::Accepted);
    // The balloons add up over the test: one from the refusal above and one from this dialog,
    // which has no opener to ask.
    EXPECT_EQ(balloons().size(), 2);
    clickWidget(alone.QvBut_cancel);
}

// The TEST_P bodies run only for the parameters that an instantiation supplies, so the fixture
// needs this line.
KORVANE_INSTANTIATE_ON_SQLITE(GroupSettingTest);

} // namespace
