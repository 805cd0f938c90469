// Conditions the builder hands back, run on the test's engine: values holding quotes and
// wildcards find exactly their rows, "In 在之中" a saved query, 日期 = 今天 every row of today
// whatever its time, and the record window's command 140 stores the new condition while a
// restricted user's rows stay narrowed.

#include "SelWhereTest.h"

#include "controls/QvButton.h"
#include "query/FunForm_cls.h"

#include <QTextEdit>

#include <QApplication>
#include <QTimer>

using namespace conditiontext;

namespace {

class SelWhereEnginesTest : public SelWhereTest
{
protected:
    void SetUp() override
    {
        SelWhereTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // SL counts the rows: x1 to x3 are 1 to 3.
        int n = 0;
        for (const char *name : {"x1", "x2", "x3", "a'b", "50%", "500", "5_0", "a_b", "axb"})
            conn->ExecuteBound("INSERT INTO USE1 (MC, SL) VALUES (?1, ?2)", {QString::fromUtf8(name), ++n});
    }

    // The names of USE1's rows the condition selects, sorted.
    QStringList namesWhere(const QString &condition)
    {
        QStringList names;
        for (ado::RecordsetPtr rs = open("SELECT MC FROM USE1 WHERE " + condition, ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            names << rs->Field(0).Value().toString();
        names.sort();
        return names;
    }

    // The condition of one row of USE1 as the builder applies it.
    QString applied(const QString &key, const QString &op, const QString &value)
    {
        Frm_SelWhere *w = newBuilder();
        w->SetMode2("USE1", QString());
        w->show();
        fillRow(w, 0, key, op, value);
        EXPECT_TRUE(clickWidget(w->QvButFind));
        EXPECT_TRUE(w->IsSaveSW()) << value.toStdString();
        EXPECT_FALSE(w->isVisible());
        return w->ReturnSqlStr();
    }
};

} // namespace

TEST_P(SelWhereEnginesTest, ValuesWithQuotesAndWildcardsFindExactlyTheirRows)
{
    struct Case
    {
        QString op;
        QString value;
        QStringList names;
    };
    const Case cases[] = {
        {kOpEqual, "a'b", {"a'b"}},
        {kOpEqual, "50%", {"50%"}},
        {kOpEqual, "5_0", {"5_0"}},
        {kOpLike, "'", {"a'b"}},
        {kOpLike, "0%", {"50%"}},
        {kOpLike, "_", {"5_0", "a_b"}},
        {kOpNotLike, "_", {"50%", "500", "a'b", "axb", "x1", "x2", "x3"}},
    };
    for (const Case &c : cases) {
        const QString condition = applied("MC", c.op, c.value);
        SCOPED_TRACE(condition.toStdString());
        EXPECT_EQ(namesWhere(condition), c.names);
    }
}

TEST_P(SelWhereEnginesTest, InASavedQueryTakesItsOwnCondition)
{
    savedQuery("x名单", "USE1.[MC] like 'x%' and USE1.[MC] <> 'x2'");
    const QString condition = applied("MC", kOpIn, " x名单 ");
    EXPECT_EQ(namesWhere(condition), QStringList({"x1", "x3"}));
}

TEST_P(SelWhereEnginesTest, TodayFindsTheRowsOfTodayWhateverTheirTime)
{
    // Written as the program writes a date and time: the value bound to the statement.
    const QDate today = QDate::currentDate();
    const struct
    {
        const char *name;
        QDateTime at;
    } rows[] = {{"d1", QDateTime(today.addDays(-1), QTime(23, 59, 59))}, {"d2", QDateTime(today, QTime(0, 0))},
                {"d3", QDateTime(today, QTime(12, 34, 56))},           {"d4", QDateTime(today, QTime(23, 59, 59))},
                {"d5", QDateTime(today.addDays(1), QTime(0, 0))}};
    for (const auto &row : rows)
        conn->ExecuteBound("INSERT INTO USE1 (MC, RQ) VALUES (?1, ?2)", {QString::fromUtf8(row.name), row.at});
    const QStringList equal = namesWhere(applied("RQ", kOpEqual, kToday));
    const QStringList notEqual = namesWhere(applied("RQ", kOpNotEqual, kToday));
    if (QDate::currentDate() != today)
        GTEST_SKIP() << "the day changed while the builder ran";
    EXPECT_EQ(equal, QStringList({"d2", "d3", "d4"}));
    EXPECT_EQ(notEqual, QStringList({"d1", "d5"}));
}

TEST_P(SelWhereEnginesTest, Command140StoresTheConditionAndKeepsTheUsersRowsNarrowed)
{
    grantThroughPost(QString(), "USE1.[SL] <= 2");
    CUser_cls ordinary;
    ordinary.uName = "tester";
    gCurrUser = &ordinary;
    Frm_Grid &grid = *openLedger();
    ASSERT_EQ(grid.FormConfig()->GetCurrWhere(), " Where ( USE1.[SL] <= 2 )");

    bool filled = false;
    QTimer::singleShot(0, [&] {
        auto *builder = qobject_cast<Frm_SelWhere *>(QApplication::activeModalWidget());
        ASSERT_NE(builder, nullptr);
        // The user's data right is no condition of the window's own to show.
        EXPECT_TRUE(builder->Txt_oldSQL->isHidden());
        fillRow(builder, 0, "MC", kOpNotEqual, "x1");
        filled = true;
        clickWidget(builder->QvButFind);
    });
    grid.ActionaFunbyID(140, false);
    ASSERT_TRUE(filled);

    const std::shared_ptr<FunForm_cls> config = grid.FormConfig();
    EXPECT_EQ(config->DesignerWhere(), "USE1.[MC] <> 'x1'");
    // The window's stored view keeps the user's condition out.
    EXPECT_EQ(scalar("SELECT SSQLWhere FROM TSysDBSelect WHERE SName = '物品' AND SType = '9'").toString(),
              "USE1.[MC] <> 'x1'");
    // The user's right still narrows the rows: of the names other than x1, only those of SL <= 2.
    QStringList names;
    for (ado::RecordsetPtr rs = open("SELECT MC FROM USE1" + config->GetCurrWhere(), ado::adLockReadOnly); !rs->Eof();
         rs->MoveNext())
        names << rs->Field(0).Value().toString();
    names.sort();
    EXPECT_EQ(names, QStringList({"x2"}));
    gCurrUser = &user;
}

KORVANE_INSTANTIATE_ON_ENGINES(SelWhereEnginesTest);
