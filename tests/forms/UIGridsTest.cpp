// The list of designed forms read from TSysUIMode, its keyword matching, and the form chooser.

#include "forms/Frm_Temp.h"
#include "support/WidgetEvents.h"
#include "forms/UIGrids_Cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"
#include "shell/Main_bas.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Tests how forms are matched by keyword, loaded from the database, picked in a chooser window and
// tied to their main data selection. The first two tests need no database: they build forms in
// memory with this helper and check the pattern matcher, then the list search that takes
// comma-separated entries. The fixture tests run on a connection and create the table they read
// before using it, filling it through bound inserts or through the `store` helper. The chooser
// test hands its window a collection, then drives it by clicks with message box answers queued in
// advance. The last tests join stored selections to a form by a shared GUID and let the form's
// rule text decide which selection is the main one.
std::shared_ptr<UIGrid_Cls> form(const QString &id, const QString &name, const QString &keywords)
{
    auto grid = std::make_shared<UIGrid_Cls>();
    grid->setID_(id);
    grid->setName_(name);
    grid->GridFieldKeys = keywords;
    return grid;
}

// EditAllStr answers the key itself on a match and an empty string on a miss, so both loops
// compare strings instead of a flag. The table fixes results that differ from ordinary wildcards:
// "ab*b" accepts "ab", where the single "b" serves both the part before the star and the part
// after it, while "*b" refuses "abab" and "a*c" refuses "acbc", although both keys end as the
// pattern asks.
TEST(UIGrids, PatternsMatchCaseSensitivelyWithOverlappingParts)
{
    const struct
    {
        const char *pattern;
        QStringList matches;
        QStringList misses;
    } cases[] = {
        {"abc*", {"abc", "abcd"}, {"xabc", "ABC"}},
        {"*b", {"ab"}, {"abab"}},
        {"a*c", {"abc"}, {"acbc"}},
        {"*", {"x", "任何"}, {}},
        {"a**c", {"abc"}, {}},
        {"a*x*c", {}, {"abc"}},
        {"abc*xyz", {}, {"abcdef"}},
        {"a*b*c", {}, {"acb"}},
        {"ab*b", {"ab"}, {}},
        {"a*a", {"a"}, {}},
        {"abc", {}, {"abc"}}, // no "*": not a pattern
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        for (const QString &key : c.matches)
            EXPECT_EQ(UIGrids_Cls::EditAllStr(QString::fromUtf8(c.pattern), key), key) << key.toStdString();
        for (const QString &key : c.misses)
            EXPECT_EQ(UIGrids_Cls::EditAllStr(QString::fromUtf8(c.pattern), key), "") << key.toStdString();
    }
}

// Each form's keywords are split at commas, and a form is found when an entry equals the key or
// matches it as a pattern. For "abc", form 2 answers through "a*" and form 5 through "*c", while
// form 1, with only "a" and "b", stays out.
TEST(UIGrids, KeywordListsPickTheirFormsInListOrder)
{
    UIGrids_Cls list;
    // The doubled comma leaves an empty entry between "a" and "b"; it must not make the form match
    // other keys, which the "ab" case checks by expecting form 2 alone.
    list.AddItem(form("1", "甲", "a,,b"));
    list.AddItem(form("2", "乙", "ab,a*"));      // two entries match "ab": listed once
    list.AddItem(form("3", "丙", "a?c,a?*"));    // "?" never matches
    list.AddItem(form("4", "丁", ""));
    list.AddItem(form("5", "戊", "*c, ab"));
    const struct
    {
        const char *key;
        QStringList ids;
    } cases[] = {
        {"a", {"1U", "2U"}},
        {"b", {"1U"}},
        {"ab", {"2U"}},
        {"AB", {}},
        {" ab", {"5U"}}, // entries are not trimmed
        {"a?c", {"2U", "5U"}}, // not form 3: its entries hold "?"
        {"abc", {"2U", "5U"}},
        {"", {"1U", "2U", "3U", "4U", "5U"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QStringList ids;
        const auto found = list.GetUIGridsBySelKey(QString::fromUtf8(c.key));
        for (const auto &grid : *found)
            ids << grid->ID_str();
        EXPECT_EQ(ids, c.ids);
    }
    // List keys carry the suffix "U" after the ID, so the bare number does not find the form.
    EXPECT_TRUE(list.HasItemByID("3U"));
    EXPECT_FALSE(list.HasItemByID("3"));
}

// Adds nothing to GlobalsTest; it gives these tests a suite name of their own, under which they
// are instantiated below.
class UIGridsReadTest : public GlobalsTest
{
};

TEST_P(UIGridsReadTest, ReadsTheInputFormsOfTheDatabase)
{
    exec("CREATE TABLE TSysUIMode (UIM_XH INTEGER PRIMARY KEY AUTOINCREMENT, UIM_Name VarWChar(255), UIM_Type Integer, "
         "UIM_CUser VarWChar(255), UIM_Date Date, UIM_Report OLEOBJECT, UIM_Grid OLEOBJECT, UIM_Setting MEMO, "
         "UIM_Tag MEMO, UIm_INputConfig VarWChar(255), UIm_ElseExp VarWChar(255), UISeceltKey VarWChar(255))");
    // The rows get the numbers 1, 2 and 3 in insertion order. Only type 1 is expected in the list,
    // so row 2 drops out and row 3 keeps its key "3U" although it is second by position. The null
    // name and keywords of row 3 must read back as empty strings.
    const struct
    {
        QVariant name;
        int type;
        QVariant keys;
    } rows[] = {{"入库单", 1, "A*"}, {"报表", 2, "A1"}, {QVariant(), 1, QVariant()}};
    for (const auto &row : rows)
        conn->ExecuteBound("INSERT INTO TSysUIMode (UIM_Name, UIM_Type, UIM_Date, UIM_Tag, UISeceltKey) "
                           "VALUES (?1, ?2, '2024-01-02 00:00:00', 'guid', ?3)",
                           {row.name, row.type, row.keys});
    ASSERT_TRUE(Main_bas::OpenConnection());
    PublicFunction_Bas::LoadUIGrids();
    ASSERT_EQ(gUIGrids->Count(), 2);
    EXPECT_EQ(gUIGrids->Item(1)->ID_str(), "1U");
    EXPECT_EQ(gUIGrids->Item(1)->Name_(), "入库单");
    EXPECT_EQ(gUIGrids->Item("3U")->Name_(), "");
    EXPECT_EQ(gUIGrids->Item("3U")->GridFieldKeys, "");
    // Row 1 matches "A1" through "A*". Row 2 holds exactly "A1", so a count of 2 here would mean
    // that the type filter had let it in.
    EXPECT_EQ(gUIGrids->GetUIGridsBySelKey("A1")->Count(), 1);
    // Both loaded rows carry the same tag; the lookup gives the first in the list.
    EXPECT_EQ(gUIGrids->FindGridByGuid("guid"), gUIGrids->Item(1));
    // The list is global and would otherwise outlive this test and be visible to the next one.
    gUIGrids.reset();
}

TEST_P(UIGridsReadTest, TheChooserGivesAFormOnlyWhenAChoiceWasConfirmed)
{
    auto candidates = std::make_shared<UIGrids_Cls::Forms>();
    for (const auto &grid : {form("7", "入库单", ""), form("9", "出库单", "")})
        candidates->Add(grid, grid->ID_str());

    Frm_Temp chooser;
    // The collection and the type are set before show(), and the tree is checked only after it.
    // Type 1 lists the forms, while type 2, tried at the end, leaves the tree empty.
    chooser.FTCol = candidates;
    chooser.FTType = 1;
    chooser.show();
    ASSERT_EQ(chooser.TVShowVar->topLevelItemCount(), 2);
    EXPECT_EQ(chooser.TVShowVar->topLevelItem(0)->text(0), "入库单");
    EXPECT_EQ(chooser.TVShowVar->topLevelItem(1)->text(0), "出库单");
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(chooser.grab().save(folder + QStringLiteral("/Frm_Temp.png")));

    // "确认" before a choice: the reminder, and the window stays.
    MessageBoxService::clear();
    // The answer has to be queued before the click, because the click itself raises the message.
    // Clearing first makes the count of one request below refer to this click alone.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(chooser.PushButOK);
    EXPECT_TRUE(chooser.isVisible());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "你还没有选择相应的表单，请选择表单！");

    // "取消" answered No keeps the window and the choice.
    const auto click = [&](int row) {
        // Tree rows count from 0 and the collection from 1, so row 1 is Item(2), the form with ID
        // 9.
        clickItem(chooser.TVShowVar, chooser.TVShowVar->model()->index(row, 0));
    };
    click(1);
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickWidget(chooser.PushButExit);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.FTUIGrid, candidates->Item(2));

    // The choice made before the refused cancel still stands, so confirming now closes the window
    // without a new click on the tree.
    clickWidget(chooser.PushButOK);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.FTUIGrid, candidates->Item(2));

    // A click and then the close box: nothing chosen.
    Frm_Temp closed;
    closed.FTCol = candidates;
    closed.FTType = 1;
    closed.show();
    clickItem(closed.TVShowVar, closed.TVShowVar->model()->index(0, 0));
    // A click sets FTUIGrid at once, before any confirmation. Closing the window therefore has to
    // clear it again, so that null tells the caller nothing was chosen.
    EXPECT_EQ(closed.FTUIGrid, candidates->Item(1));
    closed.close();
    EXPECT_EQ(closed.FTUIGrid, nullptr);

    // Another kind of items: an empty tree.
    Frm_Temp other;
    other.FTCol = candidates;
    other.FTType = 2;
    other.show();
    EXPECT_EQ(other.TVShowVar->topLevelItemCount(), 0);
    other.close();
}

KORVANE_INSTANTIATE_ON_ENGINES(UIGridsReadTest);

// A saved form's data sets read from the database by its GUID, its rules from its setting text.
class UIGridMainSelTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it must
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Main_bas::OpenConnection());
        exec("CREATE TABLE TSysVDBSelect (VTC_XH INTEGER PRIMARY KEY AUTOINCREMENT, VTC_MTablename VarWChar(255), "
             "VTC_ViewName VarWChar(255), VTC_InputField VarWChar(255), VTC_TableType Integer, VTC_ACtSQL MEMO, "
             "VTC_ACTWhere MEMO, VTC_GRoup MEMO, VTC_Sort VarWChar(255), VTC_User VarWChar(255), VTC_Apply Integer, "
             "VTC_Tag VarWChar(255), VTC_ExpTxt MEMO, VTC_CDate Date)");
    }

    // A selection of the ledger stored under the GUID at the read position; answers its key.
    QString store(const QString &name, qint16 position, const QString &guid = QStringLiteral("G1"))
    {
        auto sel = RemindSub_Cls::make(0, name, QString(), "T.MC", "admin", QDateTime(QDate(2024, 1, 2), QTime()),
                                       QString(), QString(), QString(), position, "T_" + name, QString(), false,
                                       QString());
        sel->RemindID.clear();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a QString.
        EXPECT_TRUE(sel->SavetoDBVSel(guid, false, true));
        return sel->RemindKey();
    }

    // Builds one rule with its five elements present; the last test shows that a rule lacking some
    // of them is not accepted. The flag is passed as text so that cases can try several spellings:
    // "True", "true" and "-1" count as set, "False" and "0" as not set.
    static QString rule(const QString &key, const char *readAtStart)
    {
        return "<SubDataRale><DBSelKey>" + key + "</DBSelKey><ReadDBINStar>" + readAtStart
               + "</ReadDBINStar><DBRule></DBRule><DataUpdateStr></DataUpdateStr><tag></tag></SubDataRale>";
    }

    // The GUID in FatherKey_ links the form to the selections that `store` saved under the same
    // GUID, while the setting text supplies only the rules.
    static std::shared_ptr<UIGrid_Cls> savedForm(const QString &rules, const QString &guid = QStringLiteral("G1"))
    {
        auto grid = std::make_shared<UIGrid_Cls>();
        grid->FatherKey_ = guid;
        grid->setSettingStr("<UIGridSetting><DataRaleList>" + rules + "</DataRaleList>\r\n<GridArears></GridArears>"
                            "<GridUnlockArears></GridUnlockArears></UIGridSetting>");
        return grid;
    }
};

TEST_P(UIGridMainSelTest, TheMainSelectionIsTheFirstOneReadAtStartElseTheFirst)
{
    const QString first = store("甲", 2);
    // Stored second but with position 1, so it leads the list. That separates reading order from
    // insertion order: without a marked rule the main selection is this one, even when the rules
    // name only the other two.
    const QString second = store("乙", 1); // read first: the list's first selection
    const QString third = store("丙", 3);
    const struct
    {
        const char *what;
        QString rules;
        QString main;
    } cases[] = {
        {"no rules", QString(), second},
        {"none read at start", rule(first, "False") + rule(third, "0"), second},
        {"one read at start", rule(first, "False") + rule(third, "True"), third},
        {"two read at start", rule(first, "true") + rule(third, "-1"), first},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto grid = savedForm(c.rules);
        // Asserted because the next lines dereference the result, which is null for a form that
        // was never saved.
        ASSERT_TRUE(grid->DBSets());
        EXPECT_EQ(grid->DBSets()->DBSelectS_().Count(), 3);
        EXPECT_EQ(grid->GetMainSel()->RemindKey(), c.main);
        EXPECT_EQ(grid->DbRale().Count(), c.rules.count("<SubDataRale>"));
    }
    EXPECT_EQ(savedForm(rule(third, "True"))->GetMainSel()->rMainTable, "T_丙");
    // The rules element alone, without its root, still gives its rules.
    auto bare = std::make_shared<UIGrid_Cls>();
    bare->FatherKey_ = "G1";
    bare->setSettingStr("<DataRaleList>" + rule(first, "True") + "</DataRaleList>");
    EXPECT_EQ(bare->GetMainSel()->RemindKey(), first);
}

// A marked rule is binding: with "R999" marked, the form raises even though G1 holds a selection,
// and does not fall back to the first one. A GUID with no stored selections raises as well.
TEST_P(UIGridMainSelTest, AFormWithoutItsMainSelectionRaises)
{
    store("甲", 1);
    TestMessageHandler messages;
    const struct
    {
        const char *what;
        std::shared_ptr<UIGrid_Cls> grid;
    } cases[] = {
        {"no data sets", savedForm(QString(), "G2")},
        {"the marked selection is gone", savedForm(rule("R999", "True"))},
        {"never saved", std::make_shared<UIGrid_Cls>()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.grid->GetMainSel(), TrappedError);
    }
    EXPECT_EQ(std::make_shared<UIGrid_Cls>()->DBSets(), nullptr);

    // A rule missing one of its elements is reported; the rules before it stay.
    const auto broken = savedForm(rule("R1", "True") + "<SubDataRale><DBSelKey>R2</DBSelKey></SubDataRale>"
                                  + rule("R3", "False"));
    EXPECT_EQ(broken->DbRale().Count(), 1);
    EXPECT_EQ(broken->DbRale().GetMainSelKey(), "R1");
    EXPECT_FALSE(errorLogRows().filter("RefalshDBRaleByXML").isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(UIGridMainSelTest);

} // namespace
