// Setting a record window up for a ledger or a saved query: the function object it fills, the user's
// row filter, the caption, what a failure leaves, and storing the condition; on both engines.

#include "RecordWindowTest.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/grid/Frm_GridSetup.h"
#include "support/globals/TestMessageHandler.h"

#include <QPointer>
#include <QTimer>

namespace {

// Checks what ends up in the FunForm_cls a record window works from, whether the window starts
// from a ledger name, a stored query's number or an object built by hand. Query tests first save a
// query and list it in gReminds, then open a window on its number and compare the fields the two
// share. Failures are read back from the error log table and from the recorded message boxes.
// Query windows opened through the helper belong to the fixture, which destroys them before the
// base teardown runs.
class GridSetupTest : public RecordWindowTest
{
protected:
    void TearDown() override
    {
        // As a member, the vector would otherwise live until the fixture's destructor, which runs
        // after the base TearDown. Clearing it here destroys the windows while everything the base
        // class takes down still exists.
        m_queryWindows.clear();
        RecordWindowTest::TearDown();
    }

    // A saved query over USE1, stored and listed in gReminds; answers its number.
    QString storeQuery(const QString &name, const QString &where = QString(), bool canWrite = true,
                       const QString &mainTable = "USE1")
    {
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindName = name;
        query->RSQLTxt = "USE1.MC,USE1.SL";
        query->RSQLRela = "USE2";
        query->rMainTable = mainTable;
        query->RSQlWhere = where;
        query->RSQlSort = "MC";
        query->SortIndex = "SL";
        query->GroupStr = "MC";
        query->CanWrite = canWrite;
        // An EXPECT, because gtest's fatal assertions cannot be used in a function that returns a
        // value. A failed save is reported, but the query is still listed and its number answered.
        EXPECT_TRUE(query->SavetoDB());
        gReminds->AddItem(query);
        return query->RemindID;
    }

    // The user's own data right under the right key with that condition; the rights are read again
    // when next asked for.
    void grantRows(const QString &rightKey, const QString &condition)
    {
        // The row is for 'Usertester', so it concerns the tests that set the user name to
        // "tester". Key and condition are bound, so a condition such as MC <> 'x' needs no quote
        // doubling.
        conn->ExecuteBound("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, "
                           "URs_RightsTypeSelf, URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES ('Usertester', ?1, "
                           "2, 3, 'SL', ?2)",
                           {rightKey, condition});
        user.CU_UserRights.reset();
    }

    // "position|type" of the logged errors (the base table's log has no key to order by).
    QStringList loggedErrors()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT ErrPos, ErrType FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        // Sorting makes the comparison independent of the order the rows come back in. Duplicates
        // stay, so the same error logged twice gives two equal entries.
        rows.sort();
        return rows;
    }

    // A new window set up for the saved query as the dispatcher does it.
    Frm_Grid *newQueryWindow(const QString &number, bool readOnly = false)
    {
        auto *window = new Frm_Grid;
        // The key must carry the query's number before the set-up call: number 5 gives "查询,Sel5".
        window->LetsfKey("查询,Sel" + number);
        QWidget *opened = window;
        // Nothing is deleted here on failure, because OpenRemindGrid disposes of the window it was
        // given; the test with the deleted ledger checks this with a QPointer.
        if (!PublicFunction_Bas::OpenRemindGrid(number, opened, readOnly))
            return nullptr;
        // From here on the fixture owns the window, and callers get a plain pointer that stays
        // valid until TearDown.
        m_queryWindows.emplace_back(window);
        return window;
    }

    QString viewRowNumber()
    {
        // Max without a matching row still answers one row holding NULL, which arrives here as an
        // empty string. Callers take empty to mean that there is no view row.
        return scalar("SELECT Max(Sel_XH) FROM TSysDBSelect WHERE SType = '9' AND SMainTable = 'USE1'").toString();
    }

private:
    std::vector<std::unique_ptr<Frm_Grid>> m_queryWindows;
};

TEST_P(GridSetupTest, ALedgerWindowTakesTheLedgersCaptionKeyAndReadOnlyFlag)
{
    TestMessageHandler messages;
    const QString viewRow = viewRowNumber();
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        Frm_Grid *window = newLedgerWindow("USE1", readOnly);
        const std::shared_ptr<FunForm_cls> config = window->FormConfig();
        EXPECT_EQ(config->TypeFrom, FunForm_cls::TypeFromLedger);
        EXPECT_EQ(config->ReadOnly, readOnly);
        EXPECT_EQ(window->isReadOnly(), readOnly);
        EXPECT_EQ(config->sName, "物品");
        EXPECT_EQ(config->Caption(), "物品");
        EXPECT_EQ(config->MainTable(), "USE1");
        // The highest matching Sel_XH is the key, so a Max of 12 gives "12"; an empty answer
        // stands for "0".
        EXPECT_EQ(config->KeyStr, viewRow.isEmpty() ? "0" : viewRow);
        EXPECT_TRUE(config->SQLHasWhere.isEmpty());
        EXPECT_TRUE(config->SQLSelect.isEmpty());
        EXPECT_TRUE(config->ElseTables.isEmpty());
        EXPECT_FALSE(config->SaveToRemind);
        EXPECT_EQ(window->windowTitle(), "物品");
        // Set up, loaded, but nothing read yet.
        EXPECT_EQ(config->ViewForm, window);
        EXPECT_FALSE(window->fpSpd_Grid->dataSource());
        EXPECT_FALSE(config->DataSet);
    }

    // A ledger without a view row has the key "0".
    exec("DELETE FROM TSysDBSelect WHERE SType = '9'");
    EXPECT_EQ(newLedgerWindow()->FormConfig()->KeyStr, "0");
    EXPECT_TRUE(messages.notices.isEmpty());
    EXPECT_EQ(loggedErrors(), QStringList());
}

TEST_P(GridSetupTest, AQueryWindowTakesTheQuerysParts)
{
    TestMessageHandler messages;
    // A window is writable only when the query may be written and the caller did not ask for
    // read-only. The third case shows that passing false does not unlock a query stored with
    // CanWrite off.
    const struct
    {
        bool canWrite;
        bool readOnlyArgument;
        bool readOnly;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("write %1, asked %2").arg(c.canWrite).arg(c.readOnlyArgument).toStdString());
        // The quote in the name has to survive being saved, read back and used as caption and
        // window title.
        const QString number = storeQuery("库存'查询", "SL > 1", c.canWrite);
        Frm_Grid *window = newQueryWindow(number, c.readOnlyArgument);
        ASSERT_TRUE(window);
        const std::shared_ptr<FunForm_cls> config = window->FormConfig();
        EXPECT_EQ(config->TypeFrom, FunForm_cls::TypeFromQuery);
        EXPECT_EQ(config->KeyStr, number);
        EXPECT_EQ(config->sName, "库存'查询");
        EXPECT_EQ(config->Caption(), "库存'查询");
        EXPECT_EQ(config->MainTable(), "USE1");
        EXPECT_EQ(config->ElseTables, "USE2");
        EXPECT_EQ(config->SQLSelect, "USE1.MC,USE1.SL");
        EXPECT_EQ(config->SQLHasWhere, "SL > 1");
        EXPECT_EQ(config->SQLHasSort, "MC");
        EXPECT_EQ(config->SelSortIndex, "SL");
        EXPECT_EQ(config->GroupS, "MC");
        EXPECT_TRUE(config->SaveToRemind);
        EXPECT_EQ(config->ReadOnly, c.readOnly);
        EXPECT_EQ(window->isReadOnly(), c.readOnly);
        EXPECT_EQ(window->windowTitle(), "库存'查询");
    }
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridSetupTest, TheUsersRowFilterIsAddedOnceAndNotForTheSupervisor)
{
    TestMessageHandler messages;
    grantRows("USE1", "SL = 1");
    // An empty condition takes the user's filter as it stands, giving "SL = 1". A stored one is
    // joined with both sides bracketed, so an "or" inside either part cannot widen the result: "MC
    // <> 'x'" becomes "(MC <> 'x') and (SL = 1)".
    const struct
    {
        const char *name;
        const char *user;
        bool query;
        QString storedWhere;
        QString where;
    } cases[] = {
        {"the supervisor's ledger", "ADMIN", false, "", ""},
        {"the supervisor's query", "ADMIN", true, "MC <> 'x'", "MC <> 'x'"},
        {"a user's ledger", "tester", false, "", "SL = 1"},
        {"a user's query", "tester", true, "MC <> 'x'", "(MC <> 'x') and (SL = 1)"},
        // Holding the condition's text is no proof of holding the condition ("(SL = 1) or ..."): joined all the same.
        {"a query holding the filter's text", "tester", true, "(MC <> 'x') and (SL = 1)",
         "((MC <> 'x') and (SL = 1)) and (SL = 1)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        user.uName = c.user;
        QString number;
        if (c.query) {
            // A query's right key is its own.
            number = storeQuery(c.name, c.storedWhere);
            // The right key contains the number, which is known only once the query is stored, and
            // the right has to exist before the window is opened, since the filter is joined
            // during set-up.
            grantRows("Sel" + number, "SL = 1");
        }
        Frm_Grid *window = c.query ? newQueryWindow(number) : newLedgerWindow();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->FormConfig()->SQLHasWhere, c.where);
    }
}

TEST_P(GridSetupTest, AnEmptyCaptionGivesTheLedgersCaption)
{
    auto config = std::make_shared<FunForm_cls>();
    config->TypeFrom = FunForm_cls::TypeFromQuery;
    config->setMainTable("USE1");
    Frm_Grid window;
    window.LetsfKey("查询,Sel1");
    // The variant holds a shared_ptr, so copying it copies the pointer and not the object. That is
    // what lets the identity check below hold. The name was never set, so the title has to come
    // from the ledger USE1.
    ASSERT_TRUE(window.IniConfigByFunconfig(QVariant::fromValue(config)));
    EXPECT_EQ(window.windowTitle(), "物品");
    EXPECT_EQ(window.FormConfig(), config); // the object handed in, not a copy
    EXPECT_EQ(config->ViewForm, &window);
}

TEST_P(GridSetupTest, AQueryWhoseLedgerIsGoneIsToldAndItsWindowUnloaded)
{
    TestMessageHandler messages;
    const QString number = storeQuery("旧查询", QString(), true, "USEGONE");
    // One answer for each of the two OpenRemindGrid calls below, queued ahead because the box is
    // asked for inside the call.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // The QPointer turns null when the widget is destroyed, which proves the deletion. The plain
    // pointer beside it is passed by reference and has to be nulled by the call itself.
    QPointer<QWidget> given(new Frm_Grid);
    QWidget *window = given;
    EXPECT_FALSE(PublicFunction_Bas::OpenRemindGrid(number, window, false));
    EXPECT_FALSE(window);
    EXPECT_FALSE(given);
    const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
    // Fatal, because first() must not be called on an empty list.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().prompt, "[旧查询]  相关的台账被删除，该查询已不能启用，请删除");
    EXPECT_EQ(boxes.first().style, 64);
    EXPECT_EQ(boxes.first().title, SysInfo->sSysName);
    EXPECT_EQ(loggedErrors(), QStringList());

    // Without a window to set up, the one made for it goes too.
    QWidget *none = nullptr;
    EXPECT_FALSE(PublicFunction_Bas::OpenRemindGrid(number, none, false));
    EXPECT_FALSE(none);
    EXPECT_EQ(MessageBoxService::requests().size(), 2);
}

TEST_P(GridSetupTest, AMissingQueryIsLoggedAndAnswersFalse)
{
    TestMessageHandler messages;
    QWidget *window = nullptr;
    EXPECT_FALSE(PublicFunction_Bas::OpenRemindGrid("999", window, false));
    EXPECT_FALSE(window);
    std::shared_ptr<FunForm_cls> config;
    PublicFunction_Bas::FunFormFromRemind("R999", config, false);
    ASSERT_TRUE(config); // made, and left empty
    EXPECT_TRUE(config->MainTable().isEmpty());
    // Both calls above log the same failure, one through the window and one through the function
    // object alone, hence two equal entries.
    EXPECT_EQ(loggedErrors(), QStringList({"[In ReadRmindConfig  ] |1", "[In ReadRmindConfig  ] |1"}));
}

TEST_P(GridSetupTest, AFunctionObjectFromAQueryNumberWithOrWithoutItsLetter)
{
    const QString number = storeQuery("只读", "SL > 2", false);
    // For number 7 the keys are "7", "R7" and "r7", and KeyStr is "7" each time.
    for (const QString &key : {number, "R" + number, "r" + number}) {
        SCOPED_TRACE(key.toStdString());
        std::shared_ptr<FunForm_cls> config;
        PublicFunction_Bas::FunFormFromRemind(key, config, false);
        ASSERT_TRUE(config);
        EXPECT_EQ(config->KeyStr, number);
        EXPECT_EQ(config->Caption(), "只读");
        EXPECT_EQ(config->SQLHasWhere, "SL > 2");
        EXPECT_TRUE(config->ReadOnly); // the query may not be written
        EXPECT_EQ(config->TypeFrom, FunForm_cls::TypeFromQuery);
    }
    // An object handed in is filled, not replaced.
    auto given = std::make_shared<FunForm_cls>();
    // A second pointer to the same object: had the call put a new object into its reference
    // argument, this one would no longer equal the first.
    std::shared_ptr<FunForm_cls> same = given;
    PublicFunction_Bas::FunFormFromRemind(number, same, true);
    EXPECT_EQ(same, given);
    EXPECT_EQ(given->MainTable(), "USE1");
}

TEST_P(GridSetupTest, ALedgerMissingFromTheCatalogueIsLoggedAndKeepsTheStepsBefore)
{
    TestMessageHandler messages;
    Frm_Grid *window = newLedgerWindow("USEGONE", true);
    const std::shared_ptr<FunForm_cls> config = window->FormConfig();
    // Type and read-only flag are set before the catalogue is searched, so they survive the
    // failure, while main table, name and key stay empty.
    EXPECT_EQ(config->TypeFrom, FunForm_cls::TypeFromLedger);
    EXPECT_TRUE(config->ReadOnly);
    EXPECT_TRUE(window->isReadOnly());
    EXPECT_TRUE(config->MainTable().isEmpty());
    EXPECT_TRUE(config->sName.isEmpty());
    EXPECT_TRUE(config->KeyStr.isEmpty());
    EXPECT_FALSE(window->findChild<QTimer *>("Timer1")->isActive()); // never loaded
    EXPECT_EQ(loggedErrors(), QStringList({" in [Frm_Grid:IniConfigByTable]|2"}));
}

TEST_P(GridSetupTest, TheConditionIsStoredInTheQuerysRow)
{
    const QString number = storeQuery("条件", "SL > 1");
    Frm_Grid *window = newQueryWindow(number);
    ASSERT_TRUE(window);
    // The doubled quote belongs to the condition's own SQL text and has to reach the row
    // unchanged, not halved or doubled again.
    window->FormConfig()->SQLHasWhere = "MC = 'O''Neil'";
    // The stored text comes from the function object's SQLHasWhere and not from the argument. Both
    // the table row and the query listed in gReminds have to take it.
    window->BackWhereValue("ignored");
    EXPECT_EQ(scalar("SELECT SSQLWhere FROM TSysDBSelect WHERE Sel_XH = " + number).toString(), "MC = 'O''Neil'");
    EXPECT_EQ(gReminds->Item(number)->RSQlWhere, "MC = 'O''Neil'");
    EXPECT_EQ(loggedErrors(), QStringList());
}

} // namespace

// TEST_P bodies run only for the parameters they are instantiated with, so without this line none
// of the tests above would run.
KORVANE_INSTANTIATE_ON_ENGINES(GridSetupTest);
