// The start pages' main menus: keys with and without the "MEN" prefix, and their rows written,
// rewritten and deleted by edit state, on both engines.

#include "widgets/Menus_Cls.h"

#include "common/MDXor_Cls.h"
#include "core/TrappedError.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

namespace {

std::shared_ptr<MenuSub_Cls> menu(const QString &name, qint32 state)
{
    auto m = std::make_shared<MenuSub_Cls>();
    m->Name_Str = name;
    m->ViewName_str = name;
    m->State = state;
    return m;
}

TEST(MenusKeysTest, NamesAndFullKeysFindTheSameMenu)
{
    Menus_Cls menus;
    const auto ledgers = menu("台帐信息", MenuSub_Cls::Saved);
    const auto mentor = menu("Mentor", MenuSub_Cls::Saved);
    menus.AddItem(ledgers);
    menus.AddItem(mentor);
    EXPECT_THROW(menus.AddItem(menu("台帐信息", MenuSub_Cls::New)), TrappedError);
    EXPECT_EQ(menus.Item("台帐信息"), ledgers);
    EXPECT_EQ(menus.Item("men台帐信息"), ledgers);
    EXPECT_EQ(menus.Item("MENMentor"), mentor);
    EXPECT_THROW(menus.Item("Mentor"), TrappedError); // taken for a full key
    EXPECT_TRUE(menus.HasItem("台帐信息"));
    EXPECT_TRUE(menus.HasItem("MEN台帐信息"));
    EXPECT_FALSE(menus.HasItem("查询信息"));
    EXPECT_EQ(menus.Count(), 2);
}

class MenusStorageTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TSysViewMenu (Men_XH INTEGER PRIMARY KEY AUTOINCREMENT, MName VarWChar(255), "
             "MViewName VarWChar(255), MType VarWChar(255), MFather VarWChar(255), MPos Integer, MPic OLEOBJECT, "
             "MEXP MEMO, Mextend MEMO, MDrawGragh MEMO, MBackPic OLEOBJECT)");
        messages = std::make_unique<TestMessageHandler>();
    }
    void TearDown() override
    {
        messages.reset();
        GlobalsTest::TearDown();
    }

    // The rows as "MName|caption read back|MPos|Mextend", by number.
    QStringList rows()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysViewMenu ORDER BY Men_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext()) {
            all << rs->Field("MName").Value().toString() + "|"
                       + MDXor_Cls().Encrypt(rs->Field("MViewName").Value().toString()) + "|"
                       + rs->Field("MPos").Value().toString() + "|" + rs->Field("Mextend").Value().toString();
        }
        return all;
    }

    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(MenusStorageTest, RowsFollowTheEditStates)
{
    Menus_Cls menus;
    const auto ledgers = menu("台帐信息", MenuSub_Cls::New);
    ledgers->Pos = 1;
    ledgers->Tag = "3,5,12";
    const auto queries = menu("查询信息", MenuSub_Cls::New);
    queries->Pos = 2;
    const auto unsaved = menu("草稿", MenuSub_Cls::ToDelete);
    const auto idle = menu("统计信息", MenuSub_Cls::Saved);
    for (const auto &m : {ledgers, queries, unsaved, idle})
        menus.AddItem(m);

    EXPECT_TRUE(menus.WriteToDB());
    EXPECT_EQ(rows(), QStringList({"台帐信息|台帐信息|1|3,5,12", "查询信息|查询信息|2|"}));
    EXPECT_EQ(ledgers->State, MenuSub_Cls::Saved);
    EXPECT_EQ(ledgers->id, scalar("SELECT Men_XH FROM TSysViewMenu WHERE MName = '台帐信息'").toString());
    EXPECT_FALSE(menus.HasItem("草稿")); // never saved: no row touched, gone from the list
    EXPECT_EQ(menus.Count(), 3);
    EXPECT_FALSE(idle->SavetoDB());

    ledgers->Tag = "3";
    ledgers->State = MenuSub_Cls::Changed;
    queries->State = MenuSub_Cls::ToDelete;
    EXPECT_TRUE(menus.WriteToDB());
    EXPECT_EQ(rows(), QStringList{"台帐信息|台帐信息|1|3"});
    EXPECT_EQ(menus.Count(), 2);
    EXPECT_TRUE(messages->errors.isEmpty());

    // Failed writes keep the menus and their states, and are reported: a delete that did not
    // happen is no success.
    exec("DROP TABLE TSysViewMenu");
    ledgers->State = MenuSub_Cls::Changed;
    idle->id = "7";
    idle->State = MenuSub_Cls::ToDelete;
    EXPECT_FALSE(idle->SavetoDB());
    EXPECT_FALSE(menus.WriteToDB());
    EXPECT_EQ(ledgers->State, MenuSub_Cls::Changed);
    EXPECT_EQ(idle->State, MenuSub_Cls::ToDelete);
    EXPECT_TRUE(menus.HasItem("统计信息"));
    EXPECT_FALSE(errorLogRows().isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(MenusStorageTest);

} // namespace
