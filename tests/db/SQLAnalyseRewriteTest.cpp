#include "SQLAnalyseTest.h"

#include <functional>

namespace {

// Rows of a rewritten statement that is not meant to run (a keyword the analyser cannot see).
constexpr int kNotRunnable = -1;

struct RewriteCase
{
    const char *sql;
    const char *argument;
    const char *expected;
    int rows; // rows the rewritten statement gives on the test data, or kNotRunnable
};

const QString kRewriteJoin2 = QStringLiteral(" left JOIN  USE2 on USE1.[ID]=USE2.[PID] ");
const QString kRewriteJoin3 = QStringLiteral(" left JOIN  USE3 on USE1.[ID]=USE3.[PID] ");

} // namespace

class SQLAnalyseRewrite : public SQLAnalyseTest
{
protected:
    using Rewrite = std::function<QString(const QString &, const QString &)>;

    // Each case: the statement out, exact to the blank, and the rows it gives when it runs.
    void check(const Rewrite &rewrite, std::initializer_list<RewriteCase> cases)
    {
        for (const RewriteCase &c : cases) {
            SCOPED_TRACE(std::string(c.sql) + " | " + c.argument);
            const QString out = rewrite(QString::fromUtf8(c.sql), QString::fromUtf8(c.argument));
            EXPECT_EQ(out, QString::fromUtf8(c.expected));
            if (c.rows != kNotRunnable) {
                EXPECT_EQ(rowsOf(out), c.rows);
            }
        }
    }
};

TEST_P(SQLAnalyseRewrite, InsertWhereJoinsTheFirstWhereInParentheses)
{
    check([this](const QString &s, const QString &w) { return analyser().InsertWhere(s, w); },
          {
              // A data-right condition in front of "A OR B" must not let B's rows through.
              {"SELECT ID FROM USE1 WHERE SL=1 OR SL=2", "MC='a'",
               "SELECT ID FROM USE1 WHERE  (MC='a') AND   (SL=1 OR SL=2)", 1},
              {"SELECT ID FROM USE1 WHERE SL=1", "Where MC='a'", "SELECT ID FROM USE1 WHERE  (MC='a') AND   (SL=1)", 1},
              {"SELECT SL FROM USE1 WHERE SL>0 OR SL<0 GROUP BY SL ORDER BY SL", "SL<3",
               "SELECT SL FROM USE1 WHERE  (SL<3) AND   (SL>0 OR SL<0) GROUP BY SL ORDER BY SL", 2},
              // A clause word inside a subquery of the condition stays inside the parentheses.
              {"SELECT ID FROM USE1 WHERE SL IN (SELECT PID FROM USE2 GROUP BY PID)", "SL>1",
               "SELECT ID FROM USE1 WHERE  (SL>1) AND   (SL IN (SELECT PID FROM USE2 GROUP BY PID))", 1},
              // The first WHERE, even when it is a subquery's.
              {"SELECT * FROM (SELECT ID, SL FROM USE1 WHERE SL>1) T", "SL<3",
               "SELECT * FROM (SELECT ID, SL FROM USE1 WHERE  (SL<3) AND   (SL>1)) T", 1},
              {"SELECT ID FROM USE1 WHERE SL>0 AND ID IN (SELECT PID FROM USE2 WHERE SM='x')", "SL<3",
               "SELECT ID FROM USE1 WHERE  (SL<3) AND   (SL>0 AND ID IN (SELECT PID FROM USE2 WHERE SM='x'))", 1},
              {"SELECT ID FROM USE1 WHERE SL=1", "   ", "SELECT ID FROM USE1 WHERE SL=1", 1},
          });
}

TEST_P(SQLAnalyseRewrite, InsertWhereAddsAWhereWhereThereIsNone)
{
    check([this](const QString &s, const QString &w) { return analyser().InsertWhere(s, w); },
          {
              {"SELECT ID FROM USE1", "SL=1", "SELECT ID FROM USE1  WHERE  SL=1", 1},
              {"SELECT ID FROM USE1", " where SL=1", "SELECT ID FROM USE1   where SL=1", 1},
              {"SELECT ID FROM USE1 ORDER BY ID", "SL>1", "SELECT ID FROM USE1  WHERE   SL>1  ORDER BY ID", 2},
              {"SELECT ID FROM USE1 ORDER BY ID", "WHERE SL=3", "SELECT ID FROM USE1  WHERE SL=3  ORDER BY ID", 1},
              // After a line break only "Group By " without its leading blank is found.
              {"SELECT SL FROM USE1\r\nGroup By SL", "SL>1", "SELECT SL FROM USE1\r\n  WHERE   SL>1 Group By SL", 2},
              // The only WHERE is a subquery's in HAVING: the statement's own WHERE goes before GROUP BY.
              {"SELECT SL FROM USE1 GROUP BY SL HAVING SL IN (SELECT PID FROM USE2 WHERE SM='x')", "SL>0",
               "SELECT SL FROM USE1  WHERE   SL>0  GROUP BY SL HAVING SL IN (SELECT PID FROM USE2 WHERE SM='x')", 1},
              // A keyword after a tab is not seen: the condition is appended.
              {"SELECT ID FROM USE1\tWHERE SL=1", "SL=2", "SELECT ID FROM USE1\tWHERE SL=1  WHERE  SL=2", kNotRunnable},
          });
}

TEST_P(SQLAnalyseRewrite, InsertWhereINLastRestrictsTheLastLevel)
{
    check([this](const QString &s, const QString &w) { return analyser().InsertWhereINLast(s, w); },
          {
              {"SELECT ID FROM USE1 WHERE SL=1 OR SL=2", "MC='a'",
               "SELECT ID FROM USE1 WHERE  (MC='a') AND   (SL=1 OR SL=2)", 1},
              // Its own WHERE followed by a GROUP BY: the condition joins the WHERE, not the GROUP BY.
              {"SELECT SL FROM USE1 WHERE SL>0 OR SL<0 GROUP BY SL", "SL<3",
               "SELECT SL FROM USE1 WHERE  (SL<3) AND   (SL>0 OR SL<0) GROUP BY SL", 2},
              // The last WHERE lies before the last From (a subquery's): it is still the statement's own.
              {"SELECT ID FROM USE1 WHERE SL IN (SELECT PID FROM USE2) ORDER BY ID", "SL>1",
               "SELECT ID FROM USE1 WHERE  (SL>1) AND   (SL IN (SELECT PID FROM USE2)) ORDER BY ID", 1},
              // The last WHERE after the last From.
              {"SELECT ID FROM USE1 WHERE SL>0 AND ID IN (SELECT PID FROM USE2 WHERE SM='x')", "SL<3",
               "SELECT ID FROM USE1 WHERE SL>0 AND ID IN (SELECT PID FROM USE2 WHERE  (SL<3) AND   (SM='x'))", 1},
              {"SELECT * FROM (SELECT ID, SL FROM USE1 WHERE SL>1) T", "SL<3",
               "SELECT * FROM (SELECT ID, SL FROM USE1 WHERE  (SL<3) AND   (SL>1)) T", 1},
              // Only a nested WHERE, before the last From: a new WHERE before the last ORDER BY.
              {"SELECT T.ID FROM (SELECT ID, SL FROM USE1 WHERE SL>1) T INNER JOIN (SELECT PID FROM USE2) S "
               "ON S.PID=T.ID ORDER BY T.ID",
               "T.SL<3",
               "SELECT T.ID FROM (SELECT ID, SL FROM USE1 WHERE SL>1) T INNER JOIN (SELECT PID FROM USE2) S "
               "ON S.PID=T.ID  WHERE   T.SL<3  ORDER BY T.ID",
               1},
              {"SELECT ID FROM USE1 ORDER BY ID", "SL>1", "SELECT ID FROM USE1  WHERE   SL>1  ORDER BY ID", 2},
              {"SELECT ID FROM USE1", "WHERE SL=2", "SELECT ID FROM USE1  WHERE SL=2", 1},
              {"SELECT ID FROM USE1", "", "SELECT ID FROM USE1", 3},
          });
}

TEST_P(SQLAnalyseRewrite, OrderDistinctAndFields)
{
    check([this](const QString &s, const QString &o) { return analyser().InsertOrdrtBy(s, o); },
          {
              {"SELECT SL FROM USE1 Group By SL", "SL", "SELECT SL FROM USE1 Group By SL,SL", 3},
              {"SELECT ID FROM USE1 ORDER BY ID", "", "SELECT ID FROM USE1 ORDER BY ID", 3},
              {"SELECT ID FROM USE1", "ID desc", "SELECT ID FROM USE1 order by ID desc", 3},
          });
    check([this](const QString &s, const QString &) { return analyser().InsertDistinct(s); },
          {
              {"SELECT SL FROM USE1", "", "SELECT   Distinct SL FROM USE1", 3},
              {"  select MC FROM USE1 ORDER BY MC", "", "  select   Distinct MC FROM USE1 ORDER BY MC", 3},
              {"SL FROM USE1", "", " Distinct SL FROM USE1", kNotRunnable},
          });
    check([this](const QString &s, const QString &f) { return analyser().InsertField(s, f); },
          {
              {"SELECT MC FROM USE1", "ID,SL", "SELECT SL,ID,MC FROM USE1", 3},
              {"SELECT TOP 10 MC FROM USE1", "USE1.ID", "SELECT TOP 10 USE1.ID,MC FROM USE1", 3},
              {"SELECT USE1.[ID], MC FROM USE1", "USE1.[ID]", "SELECT USE1.[ID], MC FROM USE1", 3},
              {"SELECT ID FROM USE1", "ID", "SELECT ID,ID FROM USE1", 3},
              {"  SELECT MC FROM USE1", "ID", "  SELECT ID,MC FROM USE1", 3},
              {"SELECT MC FROM USE1", "", "SELECT MC FROM USE1", 3},
          });
}

TEST_P(SQLAnalyseRewrite, InertLeftjoinPlacesTheJoinInTheFromList)
{
    const auto join2 = [this](const QString &s, const QString &t) { return analyser().InertLeftjoin(s, t, kRewriteJoin2); };
    const auto join3 = [this](const QString &s, const QString &t) { return analyser().InertLeftjoin(s, t, kRewriteJoin3); };
    const QString keep = "SELECT MC, 'Keep' FROM USE1  " + kRewriteJoin2 + "  WHERE MC='a'";
    check(join2, {
                     // Words are upper-cased, the selected constant and the literal keep their case.
                     {"select mc, 'Keep' from USE1 where mc='a'", "USE2", keep.toUtf8().constData(), 1},
                     // Already joined: unchanged, in its own case.
                     {"select * from USE1 left join USE2 on USE1.ID=USE2.PID where SL>0", "use2",
                      "select * from USE1 left join USE2 on USE1.ID=USE2.PID where SL>0", 3},
                 });
    const QString afterFirst = "SELECT USE1.MC FROM USE1  " + kRewriteJoin3 + " INNER JOIN USE2 ON USE1.ID=USE2.PID ORDER BY USE1.MC";
    const QString wrapped =
        "SELECT USE1.MC FROM ( USE1 LEFT JOIN USE2 ON USE1.ID=USE2.PID ) " + kRewriteJoin3 + "  ORDER BY USE1.MC";
    check(join3, {
                     // " INNER JOIN  " is only seen with two blanks after it.
                     {"SELECT USE1.MC FROM USE1 INNER JOIN USE2 ON USE1.ID=USE2.PID ORDER BY USE1.MC", "USE3",
                      afterFirst.toUtf8().constData(), 2},
                     {"SELECT USE1.MC FROM USE1 LEFT JOIN USE2 ON USE1.ID=USE2.PID ORDER BY USE1.MC", "USE3",
                      wrapped.toUtf8().constData(), 3},
                 });
    ado::RecordsetPtr rs = open(analyser().InertLeftjoin("select mc, 'Keep' from USE1", "USE2", kRewriteJoin2), ado::adLockReadOnly);
    EXPECT_EQ(rs->Field(1).Value().toString(), "Keep");
}

TEST_P(SQLAnalyseRewrite, InsertTextAtAPositionOrASearchText)
{
    struct Case
    {
        QVariant place;
        bool before;
        const char *expected;
    } cases[] = {
        {7, false, "SELECT X,A from T"},
        {8, true, "SELECT X, A from T"},
        {QStringLiteral("FROM"), true, "SELECT A X, from T"},
        {QStringLiteral("FROM"), false, "SELECT A from X, T"},
        {QVariant(), false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place.toString().toStdString());
        EXPECT_EQ(analyser().InsertText("SELECT A from T", c.place, "X,", c.before), c.expected);
    }
}

TEST_P(SQLAnalyseRewrite, StatementsOutsideTheDomainRaiseErrors)
{
    const QString pad(32800, QLatin1Char(' '));
    struct Case
    {
        const char *what;
        std::function<QString()> call;
        qint32 number;
    } cases[] = {
        {"WHERE beyond 32767", [&] { return analyser().InsertWhere("SELECT ID FROM USE1" + pad + " WHERE SL=1", "SL=2"); }, 6},
        {"last WHERE beyond 32767",
         [&] { return analyser().InsertWhereINLast("SELECT ID FROM USE1" + pad + " WHERE SL=1", "SL=2"); }, 6},
        {"FROM beyond 32767", [&] { return analyser().InertLeftjoin("SELECT ID" + pad + " FROM USE1", "USE2", kRewriteJoin2); }, 6},
        {"TOP beyond 32767", [&] { return analyser().InsertField("SELECT" + pad + " TOP 1 ID FROM USE1", "MC"); }, 6},
        {"join without FROM", [&] { return analyser().InertLeftjoin("SELECT 1", "USE2", kRewriteJoin2); }, 5},
        {"clause word before FROM", [&] { return analyser().InertLeftjoin("SELECT WHEREVER FROM USE1", "USE2", kRewriteJoin2); }, 5},
        {"field into a statement without blanks", [&] { return analyser().InsertField("USE1", "ID"); }, 5},
        {"search text not found", [&] { return analyser().InsertText("SELECT A", QStringLiteral("FROM"), "X", true); }, 5},
        {"position 0", [&] { return analyser().InsertText("SELECT A", 0, "X", true); }, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trappedErrorOf(c.call).Number, c.number);
    }
    // A long statement whose keywords come early is rewritten.
    const QString longLiteral = "SELECT ID FROM USE1 WHERE MC<>'" + QString(33000, QLatin1Char('z')) + "'";
    const QString out = analyser().InsertWhere(longLiteral, "SL=1");
    EXPECT_TRUE(out.startsWith("SELECT ID FROM USE1 WHERE  (SL=1) AND   (MC<>'zzz"));
    EXPECT_EQ(rowsOf(out), 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(SQLAnalyseRewrite);
