// Turning the pages of a ledger's rows while another workstation adds and removes rows: no row is
// shown twice and none is passed over, forward and back; on both engines.

#include "query/FunForm_cls.h"
#include "query/RecordPager.h"

#include "QueryTablesTest.h"
#include "ledger/TFields.h"
#include "support/globals/CatalogueTables.h"

#include <vector>

namespace {

class RecordPagerTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto items = newKeyAndNameLedger("USE1", "物品");
        ASSERT_TRUE(items->SaveFieldsToDB());
        reloadCatalogues();
        user.uName = "tester";
        other = otherConnection();
    }

    std::unique_ptr<FunForm_cls> ledgerObject(const QString &table)
    {
        auto object = std::make_unique<FunForm_cls>();
        object->TypeFrom = FunForm_cls::TypeFromLedger;
        object->sName = "物品";
        object->setCaption("物品");
        object->setMainTable(table);
        object->SQLSelect = "MC";
        return object;
    }

    // The names of the rows read, top to bottom, joined by ",".
    static QString namesOf(const ado::RecordsetPtr &rows)
    {
        if (!rows)
            return "<none>";
        QStringList names;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            names << rows->Field("MC").Value().toString();
        return names.join(',');
    }

    ado::ConnectionPtr other;
};

// Rows r1..r10 on pages of three, newest first; between the turns the other workstation changes
// rows. After each turn: the rows shown, the page number they now have and the pages in all.
TEST_P(RecordPagerTest, TurnsNeitherRepeatNorSkipRowsWhileOthersWrite)
{
    struct Step
    {
        const char *otherWrites; // run on the other connection before the turn; may be null
        qint32 turnTo;
        const char *shown;
        qint32 page;
        qint32 pages;
    };
    const struct
    {
        const char *name;
        const char *condition;
        std::vector<Step> steps;
    } cases[] = {
        {"rows added at the top, forward to the end and back to the top",
         "",
         {{"INSERT INTO USE1 (MC) VALUES ('r11'); INSERT INTO USE1 (MC) VALUES ('r12'); "
           "INSERT INTO USE1 (MC) VALUES ('r13')",
           2, "r7,r6,r5", 3, 5},
          {nullptr, 4, "r4,r3,r2", 4, 5},
          {nullptr, 5, "r1", 5, 5},
          {nullptr, 4, "r4,r3,r2", 4, 5},
          {nullptr, 1, "r13,r12,r11", 1, 5},
          {nullptr, 2, "r10,r9,r8", 2, 5}}},
        {"rows removed on the page shown and the next",
         "",
         {{"DELETE FROM USE1 WHERE MC IN ('r7', 'r8')", 2, "r6,r5,r4", 2, 3},
          {"DELETE FROM USE1 WHERE MC = 'r10'", 1, "r9", 1, 3},
          {nullptr, 3, "r3,r2,r1", 3, 3}}},
        {"added and removed rows, back by one page at a time",
         "",
         {{nullptr, 4, "r1", 4, 4},
          {"DELETE FROM USE1 WHERE MC IN ('r2', 'r9'); INSERT INTO USE1 (MC) VALUES ('r11')", 3, "r5,r4,r3", 3, 4},
          {nullptr, 2, "r8,r7,r6", 2, 4},
          {nullptr, 1, "r11,r10", 1, 4}}},
        {"past either end, and the page shown again",
         "",
         {{nullptr, 9, "r1", 4, 4},
          // Page 1 as it was shown: now page 2, under the row added since.
          {"INSERT INTO USE1 (MC) VALUES ('r11')", 1, "r10,r9,r8", 2, 5},
          {"DELETE FROM USE1 WHERE MC = 'r3'", 2, "r10,r9,r8", 2, 4},
          {nullptr, 0, "r11", 1, 4}}},
        {"rows outside the condition neither count nor show",
         "MC <> 'r5' AND MC <> 'x'",
         {{"INSERT INTO USE1 (MC) VALUES ('x'); INSERT INTO USE1 (MC) VALUES ('r11')", 2, "r7,r6,r4", 3, 4},
          {nullptr, 1, "r11", 1, 4}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM USE1");
        for (int i = 1; i <= 10; ++i)
            exec(QStringLiteral("INSERT INTO USE1 (MC) VALUES ('r%1')").arg(i));
        auto object = ledgerObject("USE1");
        object->InputWhere = c.condition;
        RecordPager pager(3);
        EXPECT_EQ(namesOf(pager.readPage(*object, 1, "F,USE1")), "r10,r9,r8");
        EXPECT_EQ(pager.currentPage(), 1);
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.turnTo);
            if (step.otherWrites) {
                for (const QString &statement : QString(step.otherWrites).split("; "))
                    other->Execute(statement);
            }
            EXPECT_EQ(namesOf(pager.turnTo(*object, step.turnTo, "F,USE1")), step.shown);
            EXPECT_EQ(pager.currentPage(), step.page);
            EXPECT_EQ(pager.pageCount(object->GetDataCount()), step.pages);
            EXPECT_TRUE(object->PageBound.isEmpty());
        }
    }
}

// A read by number, as a refresh makes it, is counted from the newest row and turns on from there.
TEST_P(RecordPagerTest, APageReadByNumberCountsFromTheNewestRow)
{
    for (int i = 1; i <= 10; ++i)
        exec(QStringLiteral("INSERT INTO USE1 (MC) VALUES ('r%1')").arg(i));
    auto object = ledgerObject("USE1");
    RecordPager pager(3);
    EXPECT_EQ(pager.pageCount(10), 4); // nothing shown yet: the total split into pages
    EXPECT_EQ(pager.pageCount(3), 0);
    EXPECT_EQ(namesOf(pager.readPage(*object, 3, "F,USE1")), "r4,r3,r2");
    EXPECT_EQ(pager.currentPage(), 3);
    EXPECT_EQ(pager.rowsBefore(), 6);
    other->Execute("INSERT INTO USE1 (MC) VALUES ('r11')");
    EXPECT_EQ(namesOf(pager.turnTo(*object, 2, "F,USE1")), "r7,r6,r5");
    EXPECT_EQ(pager.currentPage(), 3);
    EXPECT_EQ(namesOf(pager.readPage(*object, 9, "F,USE1")), "r2,r1"); // past the end: the last page
    EXPECT_EQ(pager.currentPage(), 4);
    pager.reset();
    EXPECT_EQ(pager.currentPage(), 0);
    EXPECT_EQ(namesOf(pager.turnTo(*object, 2, "F,USE1")), "r8,r7,r6"); // nothing shown: by number
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RecordPagerTest);
