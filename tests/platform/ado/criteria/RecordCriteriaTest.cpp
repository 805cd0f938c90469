/*
 * Checks how filter, find and sort texts are parsed and applied, using one small table held in
 * memory and no database. Texts are parsed against kColumns, and matching() and sorted() turn the
 * resulting RowFilter or RowOrder into lists of indexes into kRows. errorNumber() does the same
 * for refused texts, giving the number of the error. Since the expected results are row indexes,
 * changing, adding or moving a row in kRows means working through the case tables again.
 */
#include "platform/ado/criteria/RecordCriteria.h"

#include "core/TrappedError.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace ado;
using namespace ado::criteria;

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The position counts: the third column here describes the third value of each row in kRows.
// "Start Date" contains a blank, which is why the criteria below write it in brackets.
const QList<ColumnRef> kColumns = {
    {QStringLiteral("Name"), adVarWChar},   {QStringLiteral("Age"), adInteger},
    {QStringLiteral("Price"), adDouble},    {QStringLiteral("Start Date"), adDate},
    {QStringLiteral("Active"), adBoolean},  {QStringLiteral("Memo"), adLongVarWChar},
};

// A default-made QVariant holds no value and stands for a database Null, as distinct from
// QString(""), which is a text of length zero.
const QVariant Null;

// The rows cover the edge cases: Age as int and as qlonglong, Nulls in different columns, dates
// with and without a time, a quote inside a name, and a name containing the wildcard characters _
// and *. Row 2 has an empty Memo and row 1 a Null one, so the two can be told apart.
const QList<RowValues> kRows = {
    {QStringLiteral("Alice"), 30, 9.5, at(2024, 1, 15), true, QStringLiteral("first")},
    {QStringLiteral("bob"), qlonglong(25), 12.0, at(2023, 12, 31, 18), false, Null},
    {QStringLiteral("ALAN"), 3, 3.0, Null, true, QString("")},
    {QStringLiteral("Carol O'Neil"), Null, 12.5, at(2024, 1, 1), false, QStringLiteral("x")},
    {Null, 3, Null, at(2024, 3, 1), Null, QStringLiteral("abc")},
    {QStringLiteral("a_b*c"), -2, -0.5, at(2024, 1, 1, 8, 30), true, QStringLiteral("Abc")},
};

// Walks the rows in order, so the result is ascending and can be compared directly with a case's
// list.
std::vector<int> matching(const RowFilter &filter)
{
    std::vector<int> rows;
    for (int i = 0; i < kRows.size(); ++i) {
        if (filter.matches(kRows.at(i)))
            rows.push_back(i);
    }
    return rows;
}

// The sort is stable, so rows that compare equal keep their order in kRows. With an empty sort
// text all rows are equal and the result is 0 to 5 unchanged.
std::vector<int> sorted(const RowOrder &order)
{
    std::vector<int> rows(kRows.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return order.compare(kRows.at(a), kRows.at(b)) < 0; });
    return rows;
}

// Gives 0 when nothing is thrown, which matches none of the expected numbers, so a text accepted
// by mistake shows up as a failure. Errors of other types pass through.
template<typename F>
int errorNumber(F &&f)
{
    try {
        f();
    } catch (const TrappedError &e) {
        return e.Number;
    }
    return 0;
}

} // namespace

TEST(RowFilter, SelectsTheMatchingRows)
{
    // For "Name='bob' Or Age=3 And Active=True" the And goes first: Age=3 gives rows 2 and 4,
    // Active leaves row 2, and bob adds row 1. With parentheses around the Or, rows 1, 2 and 4 are
    // cut down to row 2. A date without a time means midnight, so "> #2023-12-31#" still finds row
    // 1, at 18:00 that day.
    const struct
    {
        const char *criteria;
        // A Null fails <> as well as =: row 4 has neither a Name nor an Active value, so it is
        // absent from both "Name<>'bob'" and "Active <> True".
        std::vector<int> rows;
    } cases[] = {
        {"", {0, 1, 2, 3, 4, 5}},
        // text: without regard to case, Null fails everything but "= Null", empty text is not Null
        {"name = 'ALICE'", {0}},
        {"Name > 'B'", {1, 3}},
        {"Name<>'bob'", {0, 2, 3, 5}},
        {"Name = Null", {4}},
        {"Name <> Null", {0, 1, 2, 3, 5}},
        {"Memo = ''", {2}},
        {"Memo = Null", {1}},
        {"Name = 'Carol O''Neil'", {3}},
        // Like
        {"Name Like 'a*'", {0, 2, 5}},
        {"Name LIKE '%L%'", {0, 2, 3}},
        {"Name like '_ob'", {1}},
        {"Name Like 'b?b'", {1}},
        {"Name Like 'Al'", {}},
        {"Name Like 'a*n'", {2}},
        {"Name Like '*O*N*'", {3}},
        {"Memo Like '*'", {0, 2, 3, 4, 5}},
        // numbers: int / qlonglong rows against integer and decimal constants
        {"Age = 3", {2, 4}},
        {"Age >= 3", {0, 1, 2, 4}},
        {"Age > 2.5", {0, 1, 2, 4}},
        {"Age < 2.5", {5}},
        {"Age = -2", {5}},
        {"Age = '25'", {1}},
        {"Price = 12", {1}},
        {"Price <= 3", {2, 5}},
        {"Price > -.5", {0, 1, 2, 3}},
        // dates
        {"[Start Date] >= #2024-01-01#", {0, 3, 4, 5}},
        {"[start date] < '2024-01-01'", {1}},
        {"[Start Date] > #2023-12-31#", {0, 1, 3, 4, 5}},
        {"[Start Date] = #2024-01-01 08:30#", {5}},
        // booleans
        {"Active = True", {0, 2, 5}},
        {"Active = false", {1, 3}},
        {"Active <> True", {1, 3}},
        // And binds tighter than Or; parentheses group; blanks are free
        {"Age=3 And Name='alan'", {2}},
        {"Name='bob' Or Age=3 And Active=True", {1, 2}},
        {"(Name='bob' Or Age=3) And Active=True", {2}},
        {"(Age>=3)and(Name<>'bob')", {0, 2}},
        {"  Name  =  'bob'  OR  Memo = Null ", {1}},
        {"Name='x' or (Age<>3 and Memo=Null)", {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.criteria);
        const RowFilter filter = RowFilter::parse(QString::fromUtf8(c.criteria), kColumns);
        EXPECT_EQ(matching(filter), c.rows);
    }
}

TEST(RowFilter, EmptyTextIsNoFilter)
{
    EXPECT_TRUE(RowFilter().isEmpty());
    // Blanks alone count as empty too, so such a text lets every row through rather than being a
    // syntax error.
    EXPECT_TRUE(RowFilter::parse(QStringLiteral("  "), kColumns).isEmpty());
    EXPECT_FALSE(RowFilter::parse(QStringLiteral("Age=3"), kColumns).isEmpty());
}

TEST(RowFilter, RejectsBadCriteria)
{
    // 3265 is for a column that does not exist, 3001 for everything else. "[Start]" gets 3265
    // because part of a column name is not enough. Constants are checked against the column type
    // while parsing: "Age = '25'" is accepted above since the text reads as a number, "Age =
    // 'abc'" is not.
    const struct
    {
        const char *criteria;
        int number;
    } cases[] = {
        {"Nope = 1", 3265},
        {"[Start] = #2024-01-01#", 3265},
        {"Name =", 3001},
        {"Name = 'abc", 3001},
        {"Name='a' And", 3001},
        {"And Name='a'", 3001},
        {"Name 'a'", 3001},
        {"Name == 'a'", 3001},
        {"Name = abc", 3001},
        {"Name='a' Age=3", 3001},
        {"(Name='a'", 3001},
        {"Name='a')", 3001},
        {"[Name = 'a'", 3001},
        {"Age = 'abc'", 3001},
        {"Age = #2024-01-01#", 3001},
        {"Age Like '3*'", 3001},
        {"Name < Null", 3001},
        {"Name Like Null", 3001},
        {"[Start Date] = #2024-13-45#", 3001},
        {"[Start Date] = #2024-01-01", 3001},
        {"[Start Date] = 5", 3001},
        {"Active = 'maybe'", 3001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.criteria);
        EXPECT_EQ(errorNumber([&] { RowFilter::parse(QString::fromUtf8(c.criteria), kColumns); }), c.number);
    }
}

TEST(RowFilter, ErrorsCarryTheRecordsetTexts)
{
    try {
        RowFilter::parse(QStringLiteral("Nope = 1"), kColumns);
        // FAIL() leaves the test at once, so the second message is only checked when the first
        // text was refused.
        FAIL();
    } catch (const TrappedError &e) {
        EXPECT_EQ(e.Source, QStringLiteral("ADODB.Recordset"));
        EXPECT_EQ(e.Description, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                "the requested name or ordinal."));
        EXPECT_EQ(e.HelpContext, 0);
    }
    try {
        RowFilter::parse(QStringLiteral("Name ="), kColumns);
        FAIL();
    } catch (const TrappedError &e) {
        EXPECT_EQ(e.Source, QStringLiteral("ADODB.Recordset"));
        EXPECT_EQ(e.Description, QStringLiteral("Arguments are of the wrong type, are out of acceptable "
                                                "range, or are in conflict with one another."));
    }
}

TEST(RowFilter, NestingHasAFixedLimit)
{
    // A depth of 2 gives "((Age = 3))".
    const auto nested = [](int depth) {
        return QString(depth, u'(') + QStringLiteral("Age = 3") + QString(depth, u')');
    };
    // 200 is the deepest nesting still accepted, by the filter and the find parser alike.
    EXPECT_EQ(matching(RowFilter::parse(nested(200), kColumns)), (std::vector<int>{2, 4}));
    EXPECT_EQ(matching(RowFilter::parseFind(nested(200), kColumns)), (std::vector<int>{2, 4}));
    // Deeper texts are refused with a clear error instead of running the parser out of stack.
    for (const int depth : {201, 20000}) {
        SCOPED_TRACE(depth);
        // Both parsers have the same signature, so one loop can call them through function
        // pointers.
        for (const auto &parse : {&RowFilter::parse, &RowFilter::parseFind}) {
            try {
                parse(nested(depth), kColumns);
                ADD_FAILURE() << "no error";
            } catch (const TrappedError &e) {
                EXPECT_EQ(e.Number, 3001);
                EXPECT_EQ(e.Description, QStringLiteral("The criteria nest parentheses more than 200 deep."));
            }
        }
    }
    // Nesting that opens and closes again does not add up.
    const QString siblings = (nested(150) + QStringLiteral(" Or ")).repeated(3) + nested(150);
    // The four groups open 600 parentheses in all, but never more than 150 at a time, so a parser
    // that only counted upwards would refuse this text.
    EXPECT_EQ(matching(RowFilter::parse(siblings, kColumns)), (std::vector<int>{2, 4}));
}

TEST(RowFilter, FindTakesExactlyOneClause)
{
    EXPECT_EQ(matching(RowFilter::parseFind(QStringLiteral("Name='BOB'"), kColumns)), std::vector<int>{1});
    EXPECT_EQ(matching(RowFilter::parseFind(QStringLiteral("(Age = 3)"), kColumns)), (std::vector<int>{2, 4}));
    // The empty text is an error for a find, while parse() takes it as no filter. Parentheses
    // around a single clause are fine, but And and Or are refused even when each side is valid.
    for (const char *bad : {"Name='a' And Age=3", "Name='a' Or Age=3", "", "Name="}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorNumber([&] { RowFilter::parseFind(QString::fromUtf8(bad), kColumns); }), 3001);
    }
}

TEST(CompareValues, OrdersByKind)
{
    // The two large whole numbers differ by one but become the same double, so they must be
    // compared as integers to give 1. In the mixed case "10" comes before "9" because the
    // character 1 sorts before 9. A plain date equals midnight of the same day.
    const struct
    {
        QVariant a, b;
        int sign;
    } cases[] = {
        {Null, Null, 0},
        {Null, QString(""), -1},
        {QString(""), Null, 1},
        {Null, -5, -1},
        {QStringLiteral("abc"), QStringLiteral("ABC"), 0},
        {QStringLiteral("bob"), QStringLiteral("Carol"), -1},
        {2, 2.5, -1},
        {qlonglong(3), 3.0, 0},
        {qlonglong(9007199254740993), qlonglong(9007199254740992), 1},
        {at(2024, 1, 1, 8), at(2024, 1, 1, 9), -1},
        {QDate(2024, 1, 1), at(2024, 1, 1), 0},
        {false, true, -1},
        {10, QStringLiteral("9"), -1}, // mixed kinds compare as text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.a.toString() + QStringLiteral(" vs ") + c.b.toString()).toStdString());
        const int r = compareValues(c.a, c.b);
        // Only the sign of the result matters, so any positive value becomes 1 and any negative
        // one -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(RowOrder, SortsByKeys)
{
    // Null sorts lowest, so it comes first ascending and last descending. In "Age DESC, Name" the
    // ages run 30, 25, 3, 3, -2, Null. Rows 2 and 4 tie at 3, and Name decides: row 4 has a Null
    // name and goes before ALAN, giving 0, 1, 4, 2, 5, 3.
    const struct
    {
        const char *sort;
        std::vector<int> rows;
    } cases[] = {
        {"Name", {4, 5, 2, 0, 1, 3}},
        {"Name DESC", {3, 1, 0, 2, 5, 4}},
        {"Age DESC, Name", {0, 1, 4, 2, 5, 3}},
        {"[start date] asc", {2, 1, 3, 5, 0, 4}},
        {"Active, Age DESC", {4, 1, 3, 0, 2, 5}},
        {"", {0, 1, 2, 3, 4, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sort);
        EXPECT_EQ(sorted(RowOrder::parse(QString::fromUtf8(c.sort), kColumns)), c.rows);
    }
    EXPECT_TRUE(RowOrder::parse(QString(), kColumns).isEmpty());
}

TEST(RowOrder, RejectsBadSortTexts)
{
    // Every key is checked, so a valid first column does not excuse an unknown second one. A comma
    // must be followed by another key, and a key takes one direction at most.
    const struct
    {
        const char *sort;
        int number;
    } cases[] = {
        {"Nope", 3265},
        {"Name, [Start]", 3265},
        {"Name,", 3001},
        {"Name ASC DESC", 3001},
        {"[Name", 3001},
        {"Name Age", 3001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sort);
        EXPECT_EQ(errorNumber([&] { RowOrder::parse(QString::fromUtf8(c.sort), kColumns); }), c.number);
    }
}

namespace {

// A name made into a literal is found as written, quotes and all, and nothing else is.
TEST(RecordCriteriaLiteral, ANameIsFoundAsWritten)
{
    // In the third name the quotes have to be doubled by textLiteral(). Left single, they would
    // end the literal early and turn the rest into an Or clause that finds bob. The empty name
    // finds nothing because row 4's name is Null, not empty text.
    const struct
    {
        QString name;
        std::vector<int> rows;
    } cases[] = {
        {QStringLiteral("Carol O'Neil"), {3}},
        {QStringLiteral("bob"), {1}},
        {QStringLiteral("O'Neil' Or Name = 'bob"), {}},
        {QStringLiteral("'"), {}},
        {QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A find takes one clause only, so a literal that fell apart into two would be refused
        // here, and would match extra rows in the filter below.
        EXPECT_EQ(matching(RowFilter::parseFind(QStringLiteral("Name = ") + textLiteral(c.name), kColumns)), c.rows);
        EXPECT_EQ(matching(RowFilter::parse(QStringLiteral("Name = ") + textLiteral(c.name), kColumns)), c.rows);
    }
}

} // namespace
