/*
 * Tests reading from a record set: moving, bookmarks, filters, sorting, Find and GetRows, followed
 * by detached use, Execute results and the table schema. SetUp fills a People table with five rows
 * and opens rs on it in ID order, so position and ID agree until a sort or filter is set. Filters
 * and sorts are set on the open set and not written into its SQL. The ID helpers walk rs and leave
 * it at the end, so tests must reposition before they read a field again.
 */
#include "support/db/EngineTest.h"


using namespace ado;

namespace {

class RecordsetTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE People (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(50) COLLATE NOCASE, "
             "Age Integer, Score Double, Born Date, Note MEMO COLLATE NOCASE)");
        // The rows are chosen for their overlaps. IDs 1 and 5 have names that differ only in case,
        // IDs 2 and 4 share the age 25, and Score, Born and Note contain nulls, with one empty
        // Note beside the null ones.
        exec("INSERT INTO People (Name, Age, Score, Born, Note) VALUES "
             "('anna', 30, 1.5, '1994-03-01 00:00:00', 'x'), "
             "('Bob', 25, NULL, '1999-12-31 08:30:00', NULL), "
             "('carl', 41, 3.25, NULL, ''), "
             "('Dora', 25, 2.0, '2001-07-15 00:00:00', 'memo'), "
             "('ANNA', 19, 0.5, '2005-01-01 00:00:00', NULL)");
        rs = open("SELECT * FROM People ORDER BY ID");
    }

    // IDs of the visible rows from the current record on; leaves the set at EOF.
    QList<int> idsFromHere()
    {
        QList<int> ids;
        while (!rs->Eof()) {
            ids.append(rs->Field("ID").Value().toInt());
            rs->MoveNext();
        }
        return ids;
    }
    // Goes back to the first visible row before collecting, because an earlier walk leaves the set
    // at EOF.
    QList<int> ids()
    {
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
        return idsFromHere();
    }

    RecordsetPtr rs;
};

// Stepping past the last row is allowed and sets Eof. Only a further MoveNext, or reading a field
// there, raises 3021, and the same holds for MovePrevious at Bof.
TEST_P(RecordsetTest, MovesThroughRecordsAndReportsBofEofAndPositions)
{
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(idsFromHere(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), adPosEOF);
    EXPECT_EQ(trappedErrorOf([&] { rs->MoveNext(); }).Number, 3021);
    EXPECT_EQ(trappedErrorOf([&] { rs->Field("Name").Value(); }).Number, 3021);

    rs->MoveLast();
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 5);
    rs->Move(-2);
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    // From position 3 a move of -10 stops at Bof without an error.
    rs->Move(-10);
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), adPosBOF);
    EXPECT_EQ(trappedErrorOf([&] { rs->MovePrevious(); }).Number, 3021);

    rs->setAbsolutePosition(4);
    EXPECT_EQ(rs->Field("Name").Value().toString(), "Dora");
    EXPECT_EQ(trappedErrorOf([&] { rs->setAbsolutePosition(6); }).Number, 3001);
}

// With no rows both ends are reported at once and the position is unknown, yet the six columns are
// still described.
TEST_P(RecordsetTest, EmptySetIsBofAndEof)
{
    rs = open("SELECT * FROM People WHERE 1=2");
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->AbsolutePosition(), adPosUnknown);
    rs->MoveFirst(); // no error on an empty set
    rs->MoveLast();
    EXPECT_EQ(rs->Fields().Count(), 6);
}

// A bookmark names a record and not a position. Carl is third by ID, but with age 41 comes first
// when sorted by Age DESC.
TEST_P(RecordsetTest, BookmarksReturnToTheirRecordThroughSortAndFilter)
{
    rs->setAbsolutePosition(3);
    const QVariant carl = rs->Bookmark();
    rs->MoveFirst();
    const QVariant anna = rs->Bookmark();
    EXPECT_EQ(rs->CompareBookmarks(anna, carl), adCompareLessThan);
    EXPECT_EQ(rs->CompareBookmarks(carl, anna), adCompareGreaterThan);
    EXPECT_EQ(rs->CompareBookmarks(carl, carl), adCompareEqual);

    rs->setSort("Age DESC");
    rs->setBookmark(carl);
    EXPECT_EQ(rs->Field("Name").Value().toString(), "carl");
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    rs->setFilter("Age < 30");
    // The filter hides carl, so his bookmark cannot be reached until the filter is removed.
    EXPECT_EQ(trappedErrorOf([&] { rs->setBookmark(carl); }).Number, 3001);
    rs->setFilter(QVariant(int(adFilterNone)));
    rs->setBookmark(anna);
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 1);
}

// Unlike in SQL, =Null matches null values, and it is kept apart from the empty text. Text
// comparison ignores case, and both * and % work as wildcards. A null Born fails the date
// comparison, so carl is not in that result.
TEST_P(RecordsetTest, FilterCriteriaSelectRows)
{
    const struct
    {
        const char *criteria;
        QList<int> ids;
    } cases[] = {
        {"Name='anna'", {1, 5}},
        {"Age=25 And Score=Null", {2}},
        {"Age>=30 Or Name Like 'd*'", {1, 3, 4}},
        {"Note=Null", {2, 5}},
        {"Note=''", {3}},
        {"Born>=#2000-01-01#", {4, 5}},
        {"(Age<20 Or Age>40) And Name<>'carl'", {5}},
        {"Name Like '%NN%'", {1, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.criteria);
        rs->setFilter(QString::fromUtf8(c.criteria));
        EXPECT_EQ(ids(), c.ids);
    }
    rs->setFilter(QString());
    EXPECT_EQ(rs->RecordCount(), 5);
}

// One criterion is incomplete and the other names an unknown field. Neither may disturb the filter
// in force, in its text or in the rows it shows.
TEST_P(RecordsetTest, BadFilterLeavesThePreviousFilter)
{
    rs->setFilter("Age=25");
    EXPECT_EQ(trappedErrorOf([&] { rs->setFilter("Age="); }).Number, 3001);
    EXPECT_EQ(trappedErrorOf([&] { rs->setFilter("Nope=1"); }).Number, 3265);
    EXPECT_EQ(rs->Filter().toString(), "Age=25");
    EXPECT_EQ(ids(), (QList<int>{2, 4}));
}

// Nulls sort lowest: ID 3 is first by Born and ID 2 is last by Score DESC. The equal names of 1
// and 5 are ordered by the second key, and the equal ages of 2 and 4 keep their original order.
TEST_P(RecordsetTest, SortOrdersWithoutRegardToCaseAndKeepsTiesInOrder)
{
    const struct
    {
        const char *sort;
        QList<int> ids;
    } cases[] = {
        {"Name ASC, Age DESC", {1, 5, 2, 3, 4}},
        {"Name, Age", {5, 1, 2, 3, 4}},
        {"Score DESC", {3, 4, 1, 5, 2}},
        {"[Age]", {5, 2, 4, 1, 3}},
        {"Born", {3, 1, 2, 4, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sort);
        rs->setSort(QString::fromUtf8(c.sort));
        EXPECT_EQ(ids(), c.ids);
    }
    rs->setFilter("Age=25");
    rs->setSort("Name DESC");
    EXPECT_EQ(ids(), (QList<int>{4, 2}));
    // An empty sort restores the original order but leaves the filter in force.
    rs->setSort(QString());
    EXPECT_EQ(ids(), (QList<int>{2, 4}));
}

// Find starts at the current record unless rows are skipped. Without a match it ends at Eof when
// searching forward and at Bof when searching backward.
TEST_P(RecordsetTest, FindSearchesForwardBackwardAndFromABookmark)
{
    rs->Find("Name='dora'");
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 4);
    rs->Find("Age=25", 0, adSearchBackward);
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 4); // the current record counts
    rs->Find("Age=25", 1, adSearchBackward);
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 2);
    rs->Find("Name Like 'zz*'");
    EXPECT_TRUE(rs->Eof());
    rs->MoveLast();
    rs->Find("Age>100", 0, adSearchBackward);
    EXPECT_TRUE(rs->Bof());

    rs->MoveFirst();
    const QVariant first = rs->Bookmark();
    rs->MoveLast();
    // The search starts from the bookmark and not from the current last row. Skipping one row
    // passes over ID 1, so the match is ID 5.
    rs->Find("Name='anna'", 1, adSearchForward, first);
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 5);
    // Find takes a single comparison, while setFilter also accepts And and Or.
    EXPECT_EQ(trappedErrorOf([&] { rs->Find("Age=1 And Age=2"); }).Number, 3001);
}

// The result is indexed by field first and row second: rows[0] holds the names and rows[1] the
// ages. With no field list, GetRows(2) gives six lists of two values.
TEST_P(RecordsetTest, GetRowsReturnsFieldsByRowsAndMovesOn)
{
    rs->setAbsolutePosition(4);
    const QList<QVariantList> rows = rs->GetRows(adGetRowsRest, QVariant(), {"Name", "Age"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{"Dora", "ANNA"}));
    EXPECT_EQ(rows[1], (QVariantList{25, 19}));
    EXPECT_TRUE(rs->Eof());

    rs->MoveFirst();
    const QList<QVariantList> two = rs->GetRows(2);
    ASSERT_EQ(two.size(), 6);
    EXPECT_EQ(two[0], (QVariantList{1, 2}));
    // Rows 1 and 2 were read, so the set now stands on the row after them.
    EXPECT_EQ(rs->AbsolutePosition(), 3);
}

// The set holds its own rows, so counting and filtering work with the connection closed. A
// connection is given back before the set is closed and opened again from its Source.
TEST_P(RecordsetTest, DetachedSetStaysReadableAfterTheConnectionCloses)
{
    rs->setActiveConnection(nullptr);
    conn->Close();
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->setFilter("Name='bob'");
    EXPECT_EQ(rs->Field("Born").Value().toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(8, 30)));

    conn->Open(); // reopens with the same text
    rs->setActiveConnection(conn);
    rs->Close();
    rs->Open();   // from its own Source
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->Source(), "SELECT * FROM People ORDER BY ID");
}

// A statement without rows gives a closed set, on which RecordCount raises 3704. The affected
// count is written by each call: 2 for Bob and Dora, 0 for the CREATE TABLE, -1 for a query.
TEST_P(RecordsetTest, ExecuteGivesRowsOrAClosedSetWithTheAffectedCount)
{
    qint64 affected = -1;
    RecordsetPtr done = conn->Execute("UPDATE People SET Age = Age + 1 WHERE Age = 25", &affected);
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(done->State(), adStateClosed);
    EXPECT_EQ(trappedErrorOf([&] { done->RecordCount(); }).Number, 3704);

    conn->Execute("CREATE TABLE Extra (ID Integer)", &affected);
    EXPECT_EQ(affected, 0); // not the count of the update before it
    RecordsetPtr rows = conn->Execute("SELECT Count(*) AS N FROM People WHERE Age = 26", &affected);
    EXPECT_EQ(affected, -1); // a query changes no rows
    EXPECT_EQ(rows->State(), adStateOpen);
    EXPECT_EQ(rows->ActiveConnection(), conn);
    EXPECT_EQ(rows->Field(0).Value().toInt(), 2);
}

TEST_P(RecordsetTest, TablesSchemaListsTablesAndViewsWithRestrictions)
{
    exec("CREATE VIEW Adults AS SELECT * FROM People WHERE Age >= 21");
    RecordsetPtr all = conn->OpenSchema(adSchemaTables);
    QStringList seen;
    for (; !all->Eof(); all->MoveNext())
        seen << all->Field("TABLE_NAME").Value().toString().toLower() + "/"
                    + all->Field("TABLE_TYPE").Value().toString();
    EXPECT_TRUE(seen.contains("people/TABLE")); // the server folds table names
    EXPECT_TRUE(seen.contains("adults/VIEW"));

    // Restrictions go by position, the third being the table name and the fourth the type, and a
    // null one does not restrict. The name matches regardless of case.
    RecordsetPtr one = conn->OpenSchema(adSchemaTables, {QVariant(), QVariant(), "PEOPLE"});
    EXPECT_EQ(one->RecordCount(), 1);
    RecordsetPtr views = conn->OpenSchema(adSchemaTables, {QVariant(), QVariant(), QVariant(), "VIEW"});
    EXPECT_EQ(views->RecordCount(), 1);
    EXPECT_EQ(conn->OpenSchema(adSchemaTables, {QVariant(), QVariant(), "Nope"})->RecordCount(), 0);
}

KORVANE_INSTANTIATE_ON_ENGINES(RecordsetTest);

} // namespace
