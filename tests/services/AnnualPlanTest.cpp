// The annual plan form on both engines over the customer's instrument, plan and state ledgers: the
// month conditions, the report, and adding a month to the plan.

#include "services/CustomerLedgers.h"
#include "ComboInput.h"
#include "support/Screenshots.h"

#include "base/Globals.h"
#include "db/SQLAction_Cls.h"
#include "services/AnnualPlan.h"
#include "services/mFrm_JHXD.h"
#include "services/mFrm_JHXDdetails.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"

#include <QComboBox>
#include <QDate>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

// These names must match the ones in the default settings text, because a plan read without any
// settings row queries exactly these two ledgers.
const QString kInstruments = QStringLiteral("USE20070523165940");
const QString kPlan = QStringLiteral("USE20090310155328");

// An instrument: number, department, state, plan period, date.
struct Instrument
{
    const char *number;
    const char *department;
    const char *state;
    const char *period;
    const char *date;
};

// The periods overlap as text on purpose: "11," contains "1," and "12," contains "2,", so a plain
// substring search for month 1 would wrongly pick A2, and one for month 2 would pick A2 and A4. A4
// has a state that does not count as due, A5 is dated a year earlier than the rest, and A6 has a
// quote in its department.
const Instrument kInstrumentRows[] = {
    {"A1", "计量科", "在用", "1,", "2025-01-10"},    {"A2", "计量科", "在用", "11,12,", "2025-11-05"},
    {"A3", "质检科", "在用", "2,3,", "2025-02-20"},  {"A4", "质检科", "封存", "12,", "2025-12-01"},
    {"A5", "计量科", "在用", "10,", "2024-10-01"},   {"A6", "质'检", "在用", "3,", "2025-03-15"},
};

// Gives each test its own instrument, plan and state ledgers with the instruments filled in and
// the plan empty. No settings row is inserted here, so the first readPlan() in a test falls back
// on the defaults unless setSetting() ran before it.
class AnnualPlanTest : public CustomerFormTest<mFrm_JHXD>
{
protected:
    void SetUp() override
    {
        CustomerFormTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked again here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(makeCustomerLedger(kInstruments, {{"YQBH", -2}, {"SYBM13", -2}, {"DQZT", -2}, {"JHZQ", -2},
                                                      {"JDRQ", -5}}));
        ASSERT_TRUE(makeCustomerLedger(kPlan, {{"JLBH", -2}, {"JHND", 0}, {"Y01", 0}, {"Y02", 0}, {"Y03", 0},
                                               {"Y04", 0}, {"Y05", 0}, {"Y06", 0}, {"Y07", 0}, {"Y08", 0},
                                               {"Y09", 0}, {"Y10", 0}, {"Y11", 0}, {"Y12", 0}}));
        // The state ledger tells which instrument states count as due: the default ZTTJSql selects
        // the ZTMC values whose SFSY contains 是.
        ASSERT_TRUE(makeCustomerLedger(QStringLiteral("USE20070527105205"), {{"ZTMC", -2}, {"SFSY", -2}}));
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_Setting());
        reloadCatalogues();
        // The values are bound rather than written into the statement, so the quote in 质'检 needs
        // no escaping.
        for (const Instrument &row : kInstrumentRows)
            conn->ExecuteBound(QStringLiteral("INSERT INTO %1 (YQBH, SYBM13, DQZT, JHZQ, JDRQ) VALUES (?1, ?2, ?3, ?4, ?5)")
                                   .arg(kInstruments),
                               {QString::fromUtf8(row.number), QString::fromUtf8(row.department),
                                QString::fromUtf8(row.state), QString::fromUtf8(row.period),
                                customerDay(row.date)});
        // With these two rows an instrument 在用 counts as due and one 封存 does not. That is why
        // month 12 reports a total of 2 but only 1 due.
        exec(QStringLiteral("INSERT INTO USE20070527105205 (ZTMC, SFSY) VALUES ('在用', '是')"));
        exec(QStringLiteral("INSERT INTO USE20070527105205 (ZTMC, SFSY) VALUES ('封存', '否')"));
    }

    // Replaces the settings row. Deleting first keeps a single row for the key, and a plan sees
    // the new value only when it is read afterwards.
    void setSetting(const QString &value)
    {
        exec("DELETE FROM TSysSetting WHERE SETKEy = 'InJHZQSetting'");
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES ('InJHZQSetting', ?1)"),
                           {value});
    }

    // Reads the settings into a new plan object. When the settings row is missing, the read also
    // writes it, so this call can change the database.
    AnnualPlan readPlan()
    {
        AnnualPlan plan;
        plan.ReadSettings();
        return plan;
    }

    // The instrument numbers the filter selects, in order.
    QStringList selected(const QString &filter)
    {
        QStringList numbers;
        // The filter text follows the table name directly, so it has to bring its own leading
        // space and WHERE, and the sort is appended after it.
        const ado::RecordsetPtr rs =
            gSQLAction->SQLBakReSet(QStringLiteral("select YQBH from ") + kInstruments + filter + " order by YQBH", true);
        // ADD_FAILURE is used because the ASSERT macros return without a value and cannot stand in
        // a function that returns a list. The empty list then fails the caller's comparison as
        // well.
        if (!rs) {
            ADD_FAILURE() << "the filter was refused: " << filter.toStdString();
            return numbers;
        }
        for (; !rs->Eof(); rs->MoveNext())
            numbers << rs->Field(0).Value().toString();
        return numbers;
    }

    // "number:year:flags" of every plan row, flags the twelve months as 1 or "."; sorted.
    QStringList planRows()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM ") + kPlan, ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext()) {
            QString flags;
            // The month is padded to two digits, so 3 reads column Y03. A month never set gives 0
            // and shows as ".", so a row with January and March set ends in "1.1.........".
            for (int m = 1; m <= 12; ++m)
                flags += rs->Field(QStringLiteral("Y%1").arg(m, 2, 10, QLatin1Char('0'))).Value().toInt() == 1
                             ? QLatin1Char('1')
                             : QLatin1Char('.');
            rows << rs->Field("JLBH").Value().toString() + ':' + rs->Field("JHND").Value().toString() + ':' + flags;
        }
        // Sorting as text makes the result independent of the order in which the engine returns
        // the rows, and puts A6:2024 before A6:2025.
        rows.sort();
        return rows;
    }
};

TEST_P(AnnualPlanTest, AMissingSettingsRowIsWrittenWithTheCustomersDefaults)
{
    const AnnualPlan plan = readPlan();
    EXPECT_EQ(scalar("SELECT SetValueS FROM TSysSetting WHERE SETKEy = 'InJHZQSetting'").toString(),
              QStringLiteral("MTableName_=USE20070523165940;BMFieldNmae=SYBM13;JHTableName=USE20090310155328;"
                             "JLBH1_Field=JLBH;MJLBH_Field=YQBH;Yearstr_Field=JHND"));
    // DQZT and the state query below are not part of the written text, yet the plan has them: they
    // are filled in when the settings do not name them.
    EXPECT_EQ(QStringList({plan.MTableName, plan.BMField, plan.JHTableName, plan.JLBH1Field, plan.MJLBHField,
                           plan.YearField, plan.DateWherePart, plan.YQZTField}),
              QStringList({kInstruments, "SYBM13", kPlan, "JLBH", "YQBH", "JHND", "", "DQZT"}));
    EXPECT_EQ(plan.ZTTJSql, QStringLiteral("(Select ZTMC from USE20070527105205 where SFSY like '%是%')"));

    // Setting names match whatever their case. A stored text is not completed from the written
    // defaults: the department field, left out here, comes back empty, while yqzt_field replaces
    // its fallback.
    setSetting(QStringLiteral("mtablename_=Other;yqzt_field=ZT;DateWherePart=JDRQ"));
    const AnnualPlan named = readPlan();
    EXPECT_EQ(QStringList({named.MTableName, named.YQZTField, named.DateWherePart, named.BMField}),
              QStringList({"Other", "ZT", "JDRQ", ""}));
}

TEST_P(AnnualPlanTest, MonthConditionsSelectTheDueInstruments)
{
    // Without a date column the year plays no part, so A5, dated 2024, is found for October 2025.
    // With JDRQ it is found only for 2024. Month 0 sets no month condition and selects all six.
    // State is not filtered here, which is why A4 appears for month 12.
    const struct
    {
        const char *dateColumn;
        int year;
        int month;
        QStringList numbers;
    } cases[] = {
        {"", 2025, 1, {"A1"}},
        {"", 2025, 11, {"A2"}},
        {"", 2025, 2, {"A3"}},
        {"", 2025, 12, {"A2", "A4"}},
        {"", 2025, 3, {"A3", "A6"}},
        {"", 2025, 10, {"A5"}},
        {"", 2025, 0, {"A1", "A2", "A3", "A4", "A5", "A6"}},
        {"JDRQ", 2025, 11, {"A2"}},
        {"JDRQ", 2024, 10, {"A5"}},
        {"JDRQ", 2025, 10, {}},
    };
    for (const auto &c : cases) {
        setSetting(AnnualPlan::DefaultSettingText() + QStringLiteral(";DateWherePart=") + QString::fromLatin1(c.dateColumn));
        const AnnualPlan plan = readPlan();
        EXPECT_EQ(selected(plan.Filter(c.year, c.month, QString())), c.numbers)
            << c.dateColumn << " " << c.year << "-" << c.month;
    }
    setSetting(AnnualPlan::DefaultSettingText());
    const AnnualPlan plan = readPlan();
    // Replacing 11 by 00 turns "11,12," into "00,12,", which no longer contains "1,", while a real
    // "1," is left as it is.
    EXPECT_EQ(plan.MonthCondition(2025, 1), QStringLiteral(" CHARINDEX('1,',REPLACE(JHZQ,'11','00' ))>0 "));
    EXPECT_EQ(plan.MonthCondition(2025, 13), QString());
    // A3 is also due in March but belongs to another department, so only A6 may remain. The quote
    // in the name must not end the SQL text early.
    EXPECT_EQ(selected(plan.Filter(2025, 3, QStringLiteral("质'检"))), QStringList({"A6"}));
    EXPECT_EQ(selected(plan.Filter(2025, 0, QStringLiteral("计量科"))), QStringList({"A1", "A2", "A5"}));
}

// The report's lines apart from the state line, whose entries come in the engine's group order.
struct ReportParts
{
    QStringList lines;
    QStringList states;
};

// Cuts the second line after its four-space indent and sorts the entries. For "    在用(1);封存(1);"
// the line left behind is the indent alone and the states are 在用(1) and 封存(1). The size check
// covers an empty report, which splits into one line.
ReportParts splitReport(const QString &text)
{
    ReportParts parts;
    parts.lines = text.split(QLatin1Char('\n'));
    if (parts.lines.size() > 1) {
        QString states = parts.lines.at(1);
        parts.lines[1] = states.left(4);
        parts.states = states.mid(4).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        parts.states.sort();
    }
    return parts;
}

TEST_P(AnnualPlanTest, TheWindowAppendsAReportForEachChoice)
{
    window = std::make_unique<mFrm_JHXD>();
    window->show();
    QStringList departments;
    for (int i = 0; i < window->CMbBM->count(); ++i)
        departments << window->CMbBM->itemText(i);
    ASSERT_EQ(departments.size(), 4);
    EXPECT_EQ(departments.first(), QString());
    // The order of the departments is left open, so they are compared as a set. The size assertion
    // above also keeps begin() + 1 inside the list.
    EXPECT_EQ(QSet<QString>(departments.begin() + 1, departments.end()), QSet<QString>({"计量科", "质检科", "质'检"}));
    EXPECT_EQ(window->CmbMonth->count(), 13);
    EXPECT_EQ(window->CmbMonth->itemText(12), QStringLiteral("12"));
    const int year = QDate::currentDate().year();
    EXPECT_EQ(window->CMbYear->itemText(0), QString::number(year - 1));
    EXPECT_EQ(window->CMbYear->itemText(6), QString::number(year + 5));
    EXPECT_EQ(window->CMbYear->currentText(), QString::number(year));
    EXPECT_TRUE(window->ExpMode->toPlainText().isEmpty());

    const QString dateLine = QStringLiteral("---------------[") +
                             QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) +
                             QStringLiteral("]--------------");
    chooseOrType(window->CmbMonth, QStringLiteral("12"));
    ReportParts first = splitReport(window->ExpMode->toPlainText());
    // A2 and A4 are planned for December, but only A2 is in a state that counts, hence 2 and 1.
    // The two empty strings at the end come from the blank line that closes each report.
    EXPECT_EQ(first.lines, QStringList({"当前设备:(月份=12 并且 部门=)", "    ",
                                        QString(33, ' ') + "总数:[2] 当前应检数:[1]", dateLine, "", ""}));
    EXPECT_EQ(first.states, QStringList({"在用(1)", "封存(1)"}));

    // Choosing a department appends a report too, with the month still at 12. The month change
    // after it makes the third report, so both steps are counted below.
    chooseOrType(window->CMbBM, QStringLiteral("质'检"));
    chooseOrType(window->CmbMonth, QStringLiteral("3"));
    const QString both = window->ExpMode->toPlainText();
    ASSERT_TRUE(both.startsWith(window->ExpMode->toPlainText().left(10)));
    const QStringList reports = both.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports.at(2), QStringLiteral("当前设备:(月份=3 并且 部门=质'检)\n    在用(1);\n") + QString(33, ' ') +
                                 QStringLiteral("总数:[1] 当前应检数:[1]\n") + dateLine);
    EXPECT_TRUE(reports.at(1).startsWith(QStringLiteral("当前设备:(月份=12 并且 部门=质'检)")));
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("mFrm_JHXD")));

    // A month that is no number adds nothing.
    chooseOrType(window->CmbMonth, QStringLiteral("x"));
    EXPECT_EQ(window->ExpMode->toPlainText(), both);
    window->close();
}

TEST_P(AnnualPlanTest, AddingAMonthFlagsExistingPlanRowsAndAddsTheMissingOnes)
{
    // A3 already has a 2025 row with January set, so adding March must update that row and keep
    // January. A6 has a row for 2024 only, which must stay untouched while a new 2025 row is
    // added.
    exec(QStringLiteral("INSERT INTO %1 (JLBH, JHND, Y01) VALUES ('A3', 2025, 1)").arg(kPlan));
    exec(QStringLiteral("INSERT INTO %1 (JLBH, JHND) VALUES ('A6', 2024)").arg(kPlan));
    const AnnualPlan plan = readPlan();
    ASSERT_TRUE(plan.AddMonth(2025, 3, QString()));
    const QStringList once = planRows();
    EXPECT_EQ(once, QStringList({"A3:2025:1.1.........", "A6:2024:............", "A6:2025:..1........."}));
    // Adding the same month again succeeds and changes nothing: no second row appears and no flag
    // is lost.
    ASSERT_TRUE(plan.AddMonth(2025, 3, QString()));
    EXPECT_EQ(planRows(), once);

    // Only the department's instruments, the quote in its name kept as text.
    ASSERT_TRUE(plan.AddMonth(2025, 12, QStringLiteral("计量科")));
    // No instrument of 质'检 is planned for October, so this call has nothing to add and still
    // returns true.
    ASSERT_TRUE(plan.AddMonth(2025, 10, QStringLiteral("质'检")));
    EXPECT_EQ(planRows(), QStringList({"A2:2025:...........1", "A3:2025:1.1.........", "A6:2024:............",
                                       "A6:2025:..1........."}));
    // Month 0 means every month to Filter, but AddMonth refuses it and writes nothing.
    EXPECT_FALSE(plan.AddMonth(2025, 0, QString()));
    EXPECT_EQ(planRows().size(), 4);
}

TEST_P(AnnualPlanTest, AFailedInstrumentQueryLeavesThePlanAsItWas)
{
    exec(QStringLiteral("INSERT INTO %1 (JLBH, JHND) VALUES ('A3', 2025)").arg(kPlan));
    // The state subquery names a table that does not exist, so selecting the instruments fails
    // before a plan row is touched.
    setSetting(AnnualPlan::DefaultSettingText() + QStringLiteral(";ZTTJ_SQL=(Select Nothing from NoSuchTable)"));
    const AnnualPlan plan = readPlan();
    EXPECT_FALSE(plan.AddMonth(2025, 3, QString()));
    EXPECT_EQ(planRows(), QStringList({"A3:2025:............"}));

    // A write refused halfway takes back the rows written before it.
    const AnnualPlan good = [this] {
        setSetting(AnnualPlan::DefaultSettingText());
        return readPlan();
    }();
    // The index allows one row per instrument and year. The two A7 instruments below share a
    // number, so the second plan row for A7 in 2025 is refused. A3 and A9 have rows that March
    // would flag, and their unchanged dots show that the whole addition was undone.
    exec(QStringLiteral("CREATE UNIQUE INDEX plan_once ON %1 (JLBH, JHND)").arg(kPlan));
    exec(QStringLiteral("INSERT INTO %1 (JLBH, JHND) VALUES ('A9', 2025)").arg(kPlan));
    exec(QStringLiteral("UPDATE %1 SET YQBH = 'A9' WHERE YQBH = 'A6'").arg(kInstruments));
    exec(QStringLiteral("INSERT INTO %1 (YQBH, SYBM13, DQZT, JHZQ) VALUES ('A7', 'x', '在用', '3,')").arg(kInstruments));
    exec(QStringLiteral("INSERT INTO %1 (YQBH, SYBM13, DQZT, JHZQ) VALUES ('A7', 'x', '在用', '3,')").arg(kInstruments));
    EXPECT_FALSE(good.AddMonth(2025, 3, QString()));
    EXPECT_EQ(planRows(), QStringList({"A3:2025:............", "A9:2025:............"}));
}

TEST_P(AnnualPlanTest, TheButtonAsksFirstAndRefusesMonthZero)
{
    window = std::make_unique<mFrm_JHXD>();
    window->show();
    window->Form_Activate();
    chooseOrType(window->CMbYear, QStringLiteral("2025"));
    // The cases run in order on one plan, so the row counts add up: declining leaves 0, accepting
    // for 质'检 adds A6, and accepting without a department adds A3 while A6 is already there. An
    // answer of 0 marks a plain notice instead of a question.
    const struct
    {
        const char *month;
        const char *department;
        int answer;
        const char *prompt;
        int planRowsAfter;
    } cases[] = {
        {"0", "", 0, "请选择有效的年份和月份.", 0},
        {"", "", 0, "请选择有效的年份和月份.", 0},
        {"3", "质'检", MessageBoxService::IdNo, "是否确认增加[年份:2025月份:3部门:质'检]计划", 0},
        {"3", "质'检", MessageBoxService::IdYes, "是否确认增加[年份:2025月份:3部门:质'检]计划", 1},
        {"3", "", MessageBoxService::IdYes, "是否确认增加[年份:2025月份:3]计划", 2},
    };
    for (const auto &c : cases) {
        MessageBoxService::clear();
        chooseOrType(window->CMbBM, QString::fromUtf8(c.department));
        chooseOrType(window->CmbMonth, QString::fromUtf8(c.month));
        // The answer has to be queued before the click, because the button's handler asks for it
        // while the click is being processed.
        MessageBoxService::queueAnswer(c.answer ? c.answer : MessageBoxService::IdOk);
        clickWidget(window->PutEct);
        const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
        ASSERT_EQ(asked.size(), 1) << c.month;
        EXPECT_EQ(asked.first().prompt, QString::fromUtf8(c.prompt));
        EXPECT_EQ(asked.first().icon(), 64);
        EXPECT_EQ(asked.first().buttons(), c.answer ? 4 : 0);
        EXPECT_EQ(planRows().size(), c.planRowsAfter) << c.month << c.department;
    }
}

TEST_P(AnnualPlanTest, TheAdjustmentListShowsTheStatementsRows)
{
    exec(QStringLiteral("INSERT INTO %1 (JLBH, JHND) VALUES ('A3', 2025)").arg(kPlan));
    mFrm_JHXDdetails details;
    details.show();
    EXPECT_EQ(details.windowTitle(), QStringLiteral("计划调整项"));
    details.InitDB(QStringLiteral("SELECT JLBH, JHND FROM ") + kPlan);
    EXPECT_EQ(details.windowTitle(), QStringLiteral("查看调整计划"));
    EXPECT_EQ(details.fpSpread1->sheet()->text(1, 1), QStringLiteral("A3"));
    // The model counts cells from 0, while the sheet's text() takes column and row from 1, so both
    // address the first cell here.
    clickItem(details.fpSpread1, details.fpSpread1->model()->index(0, 0));
    clickWidget(details.CmdInsert);
    // The new row goes in above the selected one, which moves A3 from row 1 to row 2. Deleting at
    // the first row then removes the new row and brings A3 back.
    EXPECT_EQ(details.fpSpread1->sheet()->text(1, 2), QStringLiteral("A3"));
    EXPECT_EQ(details.fpSpread1->sheet()->maxRows(), 2);
    clickItem(details.fpSpread1, details.fpSpread1->model()->index(0, 0));
    clickWidget(details.CmdDelete);
    EXPECT_EQ(details.fpSpread1->sheet()->text(1, 1), QStringLiteral("A3"));
    EXPECT_EQ(details.fpSpread1->sheet()->maxRows(), 1);
    clickWidget(details.CmdSave);
    // After inserting and deleting the same row, saving must leave the ledger with its single plan
    // row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM ") + kPlan).toInt(), 1);
}

} // namespace

// Tests written with TEST_P run only once they are instantiated, here for each engine the macro
// supplies.
KORVANE_INSTANTIATE_ON_ENGINES(AnnualPlanTest);
