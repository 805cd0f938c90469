// The cost query window through its named controls: its three lists, the joins its query makes,
// and a ledger chosen where a field belongs.

#include "FixedStatFixture.h"

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "stats/windows/Frm_StatSum.h"

#include <QGroupBox>

namespace {

// Drives the cost query window as a person would: a category, a date and an amount are chosen in
// three lists, and the first button builds and runs one query over the customer ledger. The tests
// compare the keys each list offers, the exact SQL text with its joins, and the rows in the grid.
// They also check that a ledger chosen in place of a field, or a list left without a choice,
// leaves grid and recordset as they were.
class StatSumTest : public FixedStatTest
{
protected:
    // The first button reads all three lists, so the choices come before the click. Passing an
    // empty key stands for a list left without a choice.
    void query(Frm_StatSum *sum, const QString &category, const QString &date, const QString &amount)
    {
        select(sum->ImgCom_Col, category);
        select(sum->ImgCom_Row, date);
        select(sum->ImgCom_In, amount);
        clickWidget(sum->QvBut_Option.at(0));
    }
};

TEST_P(StatSumTest, ListsOfferTheirKindsOfField)
{
    Frm_StatSum *sum = openWindow<Frm_StatSum>();
    EXPECT_EQ(sum->windowTitle(), QStringLiteral("费用查询"));
    EXPECT_EQ(sum->Fr1->height(), tw(1575));
    EXPECT_EQ(keys(sum->ImgCom_Col),
              QStringList({"TUseApp", "FMC", "FAppSerialNum", "FLB", "FRQ", "FJE", "FSL", "TFee", "FAppID", "FFRQ",
                           "FFJE", "TVisit", "FVLB"}));
    // A ledger item stays even when none of its fields fits the list: TVisit ends both the date
    // and the amount list with no field after it.
    EXPECT_EQ(keys(sum->ImgCom_Row), QStringList({"TUseApp", "FRQ", "TFee", "FFRQ", "TVisit"}));
    EXPECT_EQ(keys(sum->ImgCom_In), QStringList({"TUseApp", "FJE", "FSL", "TFee", "FAppID", "FFJE", "TVisit"}));
    ASSERT_EQ(sum->QvBut_Option.size(), 4);
    EXPECT_EQ(sum->QvBut_Option.at(3)->x(), tw(4735));
    EXPECT_EQ(sum->QvBut_Option.at(0)->y(), tw(1200));
    EXPECT_FALSE(sum->fpSpd_grid->dataWriteBack());
}

TEST_P(StatSumTest, JoinsEachRelatedLedgerOnceInOrder)
{
    // The joins follow the order category, date, amount, and a ledger used twice is joined once:
    // Fee gives both date and amount in the second case but has a single join. Left joins keep
    // customers without a related record, hence the rows "Y||" and "||". These empty values are
    // expected last although the order is descending.
    const struct
    {
        const char *name;
        const char *category, *date, *amount;
        const char *sql;
        QStringList rows;
    } cases[] = {
        {"all in the customer ledger", "FLB", "FRQ", "FJE",
         "select  UseApp.LB as 分类,UseApp.RQ as 时间,UseApp.JE as 数量  from USEApp   ORDER BY UseApp.LB desc,"
         "UseApp.RQ desc ",
         {"Y|2024-03-01|30", "Y|2024-02-01|20", "X|2024-01-01|10"}},
        {"date and amount in one related ledger", "FLB", "FFRQ", "FFJE",
         "select  UseApp.LB as 分类,Fee.FRQ as 时间,Fee.FJE as 数量  from USEApp  Left join Fee  on "
         "UseApp.[ID_XH]=Fee.[AppID]    ORDER BY UseApp.LB desc,Fee.FRQ desc ",
         {"Y|2024-06-01|50", "Y||", "X|2024-05-01|5"}},
        {"related category", "FVLB", "FFRQ", "FFJE",
         "select  Visit.VLB as 分类,Fee.FRQ as 时间,Fee.FJE as 数量  from USEApp  Left join Visit  on "
         "UseApp.[ID_XH]=Visit.[AppID]   Left join Fee  on UseApp.[ID_XH]=Fee.[AppID]    ORDER BY Visit.VLB desc,"
         "Fee.FRQ desc ",
         {"Q|2024-06-01|50", "P|2024-05-01|5", "||"}},
    };
    // One window serves all the cases, so a join left over from one query would show in the SQL of
    // the next.
    Frm_StatSum *sum = openWindow<Frm_StatSum>();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        query(sum, QLatin1String(c.category), QLatin1String(c.date), QLatin1String(c.amount));
        ASSERT_NE(sum->CurrentRecordset(), nullptr);
        EXPECT_EQ(sum->CurrentRecordset()->Source(), QString::fromUtf8(c.sql));
        EXPECT_EQ(gridRows(), c.rows);
    }
    EXPECT_TRUE(loggedPositions().isEmpty());
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(StatSumTest, LedgerChosenForAFieldLeavesTheGrid)
{
    Frm_StatSum *sum = openWindow<Frm_StatSum>();
    query(sum, QStringLiteral("FLB"), QStringLiteral("FRQ"), QStringLiteral("FJE"));
    const QStringList before = gridRows();
    // Kept to compare by pointer: an equal pointer later means the refused query did not put
    // another recordset in its place.
    const ado::RecordsetPtr shown = sum->CurrentRecordset();
    ASSERT_EQ(before.size(), 3);
    const struct
    {
        const char *category, *date, *amount;
    } cases[] = {{"FLB", "TFee", "FJE"}, {"TUseApp", "FRQ", "FJE"}, {"FLB", "FRQ", "TVisit"}};
    // Each case puts a ledger key into a different one of the three lists.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.category) + c.date + c.amount);
        query(sum, QLatin1String(c.category), QLatin1String(c.date), QLatin1String(c.amount));
        EXPECT_EQ(gridRows(), before);
        EXPECT_EQ(sum->CurrentRecordset(), shown);
    }

    // A list left without a choice in a window just opened: nothing is read either.
    sum = openWindow<Frm_StatSum>();
    query(sum, QStringLiteral("FLB"), QString(), QStringLiteral("FJE"));
    EXPECT_EQ(sum->fpSpd_grid->dataSource(), nullptr);
    EXPECT_EQ(sum->CurrentRecordset(), nullptr);
    // Unlike the count window, this one shows no balloon for a wrong choice. The tips are not
    // cleared on the way, so this covers each query above.
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(StatSumTest, Screenshot)
{
    Frm_StatSum *sum = openWindow<Frm_StatSum>();
    showAt(sum, 9000, 6500);
    query(sum, QStringLiteral("FVLB"), QStringLiteral("FFRQ"), QStringLiteral("FFJE"));
    // The grid starts 1575 + 150 = 1725 twips down and is 1825 shorter than the window, which
    // leaves 100 twips beneath it.
    EXPECT_EQ(sum->fpSpd_grid->geometry(), QRect(tw(50), tw(1575 + 150), tw(9000 - 100), tw(twipsOf(sum->height()) - 1575 - 250)));
    EXPECT_TRUE(saveScreenshot(sum, QStringLiteral("Frm_StatSum")));
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(StatSumTest);
