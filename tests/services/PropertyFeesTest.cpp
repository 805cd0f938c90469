// Fee generation on both engines over the customer's house and bill ledgers and the saved query
// of earlier bills: new bills for the houses without one, readings and arrears carried over from
// the previous month.

#include "services/CustomerLedgers.h"
#include "ComboInput.h"
#include "support/Screenshots.h"

#include "services/PropertyFees.h"
#include "services/mFrm_GLFY.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>

#include <memory>

namespace {

// The bill ledger, which Generate fills and bills() reads. The two other ledgers supply the
// owner's data and the fee data of each house.
const QString kBills = QStringLiteral("USE20110320173220");

// Every case starts with three houses, no bills and no earlier readings. A case adds its earlier
// rows with reading(), runs the generation and compares the result of bills().
class PropertyFeesTest : public CustomerFormTest<mFrm_GLFY>
{
protected:
    void SetUp() override
    {
        CustomerFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(makeCustomerLedger(kBills, {{"FH3", -2}, {"YZXM", -2}, {"ZH1", -2}, {"SCSJ", -2}, {"FYRQ", -5},
                                                {"MJPFM", -1}, {"GLF", -1}, {"FWXZ", -2}, {"JJ", -1}, {"SFQK", -2},
                                                {"SYSDS", -1}, {"QFQKHSFH", -1}, {"QFQKHJJH", -1}, {"GLFQF", -1},
                                                {"QFQKHGLH", -1}}));
        ASSERT_TRUE(makeCustomerLedger(QStringLiteral("USE20110320165017"),
                                       {{"FH2", -2}, {"ZHXM1", -2}, {"KFZH", -2}, {"XZ", -2}}));
        ASSERT_TRUE(makeCustomerLedger(QStringLiteral("USE20110320164651"),
                                       {{"FHMC", -2}, {"MJHPFMH", -1}, {"GLFY", -1}, {"JJ1", -1}}));
        ASSERT_TRUE(makeCustomerLedger(QStringLiteral("GLFYRead"), {{"FYRQ", -5}, {"FH3", -2}, {"BYSDS", -1},
                                                                    {"SFQF", -1}, {"JJHQ", -1}, {"GLHQ", -1},
                                                                    {"SFQK", -2}}));
        // Here the saved query is a plain view over a table, so reading() can put any earlier row
        // into it directly.
        exec("CREATE VIEW ViewGLFY AS SELECT FYRQ, FH3, BYSDS, SFQF, JJHQ, GLHQ, SFQK FROM GLFYRead");
        // Each house has one row in both ledgers, under FH2 in the first and FHMC in the second.
        // The owner's texts are built from the house name (H1 gives K-H1), so bills() can work out
        // what to expect.
        for (const char *house : {"H1", "H2", "H3"}) {
            conn->ExecuteBound("INSERT INTO USE20110320165017 (FH2, ZHXM1, KFZH, XZ) VALUES (?1, ?2, ?3, '住宅')",
                               {QString::fromLatin1(house), QStringLiteral("业主") + house, QStringLiteral("K-") + house});
            conn->ExecuteBound("INSERT INTO USE20110320164651 (FHMC, MJHPFMH, GLFY, JJ1) VALUES (?1, 88.5, 1.5, 3)",
                               {QString::fromLatin1(house)});
        }
    }

    // A row of the saved query: date, house, reading, arrears (three parts), state.
    void reading(const char *date, const char *house, const QVariant &readingValue, double water, double shared,
                 double fee, const char *state)
    {
        // The arrears go to SFQF, JJHQ and GLHQ in the order of the parameters. An empty QVariant
        // as the reading is stored as Null.
        conn->ExecuteBound("INSERT INTO GLFYRead (FYRQ, FH3, BYSDS, SFQF, JJHQ, GLHQ, SFQK) VALUES (?1, ?2, ?3, ?4, ?5, "
                           "?6, ?7)",
                           {customerDay(date),
                            QString::fromLatin1(house), readingValue, water, shared, fee, QString::fromUtf8(state)});
    }

    // "house date state reading arrears..." of every bill, sorted; the copied house columns and the
    // making date of each new bill are checked on the way.
    QStringList bills()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT * FROM " + kBills, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            QStringList row;
            // The order of these columns is the order in the expected texts. A Null becomes an
            // empty text, so a new bill without an earlier row ends in five blanks, one before
            // each of its five empty values.
            for (const char *name : {"FH3", "FYRQ", "SFQK", "SYSDS", "QFQKHSFH", "QFQKHJJH", "GLFQF", "QFQKHGLH"}) {
                const QVariant value = rs->Field(QString::fromLatin1(name)).Value();
                row << (QByteArray(name) == "FYRQ" ? value.toDate().toString(Qt::ISODate) : value.toString());
            }
            // New bills carry this state. The H3 bill that the March case inserts itself has
            // another one and none of the copied columns, so it is left out of these checks.
            if (rs->Field("SFQK").Value().toString() == QStringLiteral("未收")) {
                const QString house = rs->Field("FH3").Value().toString();
                EXPECT_EQ(rs->Field("YZXM").Value().toString(), QStringLiteral("业主") + house);
                EXPECT_EQ(rs->Field("ZH1").Value().toString(), QStringLiteral("K-") + house);
                EXPECT_EQ(rs->Field("FWXZ").Value().toString(), QStringLiteral("住宅"));
                EXPECT_EQ(rs->Field("MJPFM").Value().toDouble(), 88.5);
                EXPECT_EQ(rs->Field("GLF").Value().toDouble(), 1.5);
                EXPECT_EQ(rs->Field("JJ").Value().toDouble(), 3.0);
                EXPECT_EQ(rs->Field("SCSJ").Value().toString(), QDate::currentDate().toString(Qt::ISODate));
            }
            rows << row.join(QLatin1Char(' '));
        }
        // The query has no ORDER BY. Each text begins with the house, so sorting gives a fixed
        // order by house.
        rows.sort();
        return rows;
    }
};

TEST_P(PropertyFeesTest, MarchTakesTheFebruaryRowsAndRunsTwiceWithoutDuplicates)
{
    // H3 has its March bill, partly paid; H2 paid February in full and has no reading.
    exec("INSERT INTO " + kBills + " (FH3, FYRQ, SFQK, SYSDS) VALUES ('H3', '2025-03-01', '已收清', 7)");
    // The row that counts for H1: the reading 120 is carried over, and the arrears 10, 5 and 20
    // appear singly and as their sum, 35.
    reading("2025-02-01", "H1", 120.0, 10, 5, 20, "未收");
    // Two months back, so neither its reading 99 nor its arrears may reach the March bill.
    reading("2025-01-01", "H1", 99.0, 1, 1, 1, "未收");
    // A paid row: its arrears of 4 each must not be carried over, and its Null reading stays empty
    // in the new bill.
    reading("2025-02-01", "H2", QVariant(), 4, 4, 4, "已收");
    // H3 already has a bill for March, so this row must not change it: the reading stays 7 and the
    // arrears stay empty.
    reading("2025-02-01", "H3", 50.0, 9, 9, 9, "未收");
    ASSERT_TRUE(PropertyFees::Generate(2025, 3));
    const QStringList once = bills();
    EXPECT_EQ(once, QStringList({"H1 2025-03-01 未收 120 10 5 20 35", "H2 2025-03-01 未收     ",
                                 "H3 2025-03-01 已收清 7    "}));
    // By now every house has its March bill, so the second run has nothing to add or change.
    ASSERT_TRUE(PropertyFees::Generate(2025, 3));
    EXPECT_EQ(bills(), once);
    EXPECT_TRUE(messages->errors.isEmpty());
}

TEST_P(PropertyFeesTest, JanuaryTakesTheDecemberRowsOfTheYearBefore)
{
    // The result is the first day of the month before; for January the year goes back as well.
    EXPECT_EQ(PropertyFees::PreviousMonth(2025, 1), QDate(2024, 12, 1));
    EXPECT_EQ(PropertyFees::PreviousMonth(2025, 3), QDate(2025, 2, 1));
    reading("2024-12-01", "H1", 300.0, 1, 2, 3, "未收");
    // The right month in the wrong year. If only the month were compared, H2 would get the reading
    // 400.
    reading("2025-12-01", "H2", 400.0, 1, 1, 1, "未收");
    ASSERT_TRUE(PropertyFees::Generate(2025, 1));
    // H1 owes 1 + 2 + 3 = 6. H2 and H3 have no row for December 2024 and still get a bill, with
    // empty values.
    EXPECT_EQ(bills(), QStringList({"H1 2025-01-01 未收 300 1 2 3 6", "H2 2025-01-01 未收     ",
                                    "H3 2025-01-01 未收     "}));
}

TEST_P(PropertyFeesTest, TheWindowRefusesMonthZeroAndGeneratesTheChosenMonth)
{
    window = std::make_unique<mFrm_GLFY>();
    window->show();
    EXPECT_EQ(window->CmbMonth->count(), 13);
    EXPECT_EQ(window->CMbYear->currentText(), QString::number(QDate::currentDate().year()));
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("mFrm_GLFY")));
    // A fixed year keeps the expected dates independent of the day the test runs.
    chooseOrType(window->CMbYear, QStringLiteral("2025"));
    for (const char *month : {"0", ""}) {
        chooseOrType(window->CmbMonth, QString::fromLatin1(month));
        // The answer must be queued before the click, because the message box comes up while the
        // click is being handled.
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(window->Cmd_Biuld);
        EXPECT_EQ(MessageBoxService::requests().size(), 1);
        // value(0) gives an empty request when the list is empty, so a missing box fails the check
        // instead of ending the program.
        EXPECT_EQ(MessageBoxService::requests().value(0).prompt, QStringLiteral("请选择有效的年份和月份."));
        // Emptied so that the next round counts its own box only, and so that the check after the
        // valid month starts from none.
        MessageBoxService::clear();
        EXPECT_TRUE(bills().isEmpty());
    }
    chooseOrType(window->CmbMonth, QStringLiteral("12"));
    clickWidget(window->Cmd_Biuld);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    // One bill for each house, although this case has no earlier readings at all.
    EXPECT_EQ(bills().size(), 3);
    EXPECT_TRUE(bills().first().startsWith(QStringLiteral("H1 2025-12-01 未收")));
    window->close();
}

} // namespace

// Runs each TEST_P case of this fixture on both engines; without it none of them would run.
KORVANE_INSTANTIATE_ON_ENGINES(PropertyFeesTest);
