/*
 * Tests how edits made through a record set reach the database and what the set holds afterwards.
 * SetUp writes three Items rows. A typical test opens a set on them, changes fields, saves or
 * cancels, and then compares the set's own values and status with stored(), which gives the table
 * as code:qty texts. Sets opened with the default lock keep changes pending until UpdateBatch, so
 * the order of Update, moves and saves matters. The tests are parameterized by engine and leave
 * early where only the file database applies.
 */
#include "ItemsTest.h"

#include <sqlite3.h>

using namespace ado;

namespace {

// Error numbers are compared as signed 32-bit values, while HRESULT codes are written as unsigned
// hex with the top bit set. For example, 0x80004005 becomes -2147467259. Without the cast the
// comparison would mix signs.
constexpr qint32 hr(quint32 value) { return static_cast<qint32>(value); }

// Gives the tests an Items table with three known rows and a helper that compares newly saved rows
// with a fresh read of them.
class EditingTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp only returns from that function, so the state
        // must be checked here before any SQL is run.
        ItemsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The text starts with a comma because it continues a column list. These columns add a
        // floating-point number, a date and a memo to the Code and Qty used below.
        createItems(", Price Double, Made Date, Note MEMO COLLATE NOCASE");
        // The three inserts take autonumbers 1 to 3 in this order. Tests rely on that when they
        // filter by ID or expect the next new row to get 4.
        exec("INSERT INTO Items (Code, Qty, Price, Made) VALUES ('a1', 1, 1.5, #2024-01-01#)");
        exec("INSERT INTO Items (Code, Qty, Price, Made) VALUES ('b2', 2, 2.5, #2024-02-01#)");
        exec("INSERT INTO Items (Code, Qty, Price, Made) VALUES ('c3', 3, 3.5, #2024-03-01#)");
    }

    // Ordering by ID makes position n hold the row with ID n, which the tests that use
    // setAbsolutePosition depend on.
    RecordsetPtr items() { return open("SELECT * FROM Items ORDER BY ID"); }

    // Adds the rows (values by column, null ones left unassigned) in one batch save and expects each
    // new row of the set to hold what a fresh read of the table gives.
    void expectNewRowsAsStored(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
    {
        // The condition is never true, so the set has the table's columns but no rows. After the
        // save it holds just the rows added here, and the final count can be compared with the
        // input.
        RecordsetPtr rs = open("SELECT * FROM " + table + " WHERE 1=2");
        for (const QVariantList &row : rows) {
            rs->AddNew();
            for (int c = 0; c < columns.size(); ++c) {
                // In Qt 6 a QVariant holding a null QString is not itself null. An entry of
                // QString() is therefore assigned as text, while QVariant() leaves the column out
                // and lets the database supply its default.
                if (!row[c].isNull())
                    rs->Field(columns[c]).setValue(row[c]);
            }
            rs->Update();
        }
        rs->UpdateBatch();
        int count = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++count) {
            // The ID is known only because the batch save filled it in. It picks out the same row
            // for an independent read, whose values are what the set must show.
            RecordsetPtr fresh = open("SELECT * FROM " + table + " WHERE ID = " + rs->Field("ID").Value().toString());
            ASSERT_FALSE(fresh->Eof());
            for (const QString &column : columns) {
                SCOPED_TRACE(QString("%1 row %2, column %3").arg(table).arg(count).arg(column).toStdString());
                EXPECT_EQ(rs->Field(column).Value(), fresh->Field(column).Value());
            }
        }
        // Without this check a set that lost its new rows would pass, because the loop above would
        // compare nothing.
        EXPECT_EQ(count, rows.size());
    }
};

// Follows two new rows from AddNew to their insert. Update ends the edit but writes nothing, so
// the ID stays null and the table keeps three rows until UpdateBatch.
TEST_P(EditingTest, AddedRowsArePendingUntilTheBatchSaveAndGetTheirAutonumber)
{
    RecordsetPtr rs = open("SELECT * FROM Items WHERE 1=2");
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    rs->Field("Code").setValue("d4");
    rs->Field("Qty").setValue("4"); // numeric text becomes a number
    rs->Field("Made").setValue("2024-04-01");
    rs->Update();
    rs->AddNew();
    rs->Field("Code").setValue("e5");
    rs->Update();
    EXPECT_EQ(rs->Status(), adRecNew);
    EXPECT_TRUE(rs->Field("ID").Value().isNull());
    EXPECT_EQ(stored().size(), 3);

    // Saving needs a connection. The refused call must leave both new rows pending, because the
    // same set is saved after the connection is given back.
    rs->setActiveConnection(nullptr);
    EXPECT_EQ(trappedErrorOf([&] { rs->UpdateBatch(); }).Number, 3709);
    rs->setActiveConnection(conn);
    rs->UpdateBatch(adAffectAllChapters);
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    // The save leaves the current record where it was, on e5. Rows are inserted in the order they
    // were added, so d4 gets 4 and e5 gets 5.
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 5);
    rs->MoveFirst();
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 4);
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(4));
    // The text assigned above had no time part, so the field holds midnight of that day as a
    // date-time.
    EXPECT_EQ(rs->Field("Made").Value(), QVariant(QDateTime(QDate(2024, 4, 1), QTime(0, 0))));
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:2", "c3:3", "d4:4", "e5:"}));
}

// A new row that is edited again must stay an insert. If the second edit turned it into an update,
// the save would look for a row that does not exist yet.
TEST_P(EditingTest, ANewRowChangedAfterItsUpdateIsInsertedWithTheLaterValues)
{
    RecordsetPtr rs = open("SELECT * FROM Items WHERE 1=2");
    rs->AddNew();
    rs->Field("Code").setValue("d4");
    rs->Update();
    rs->AddNew();
    rs->Field("Code").setValue("e5");
    rs->Update();
    // Back on the first new row, before the batch save: the row is still to be inserted.
    rs->MoveFirst();
    rs->Field("Qty").setValue(4);
    rs->Update();
    rs->MoveLast();
    rs->Field("Code").setValue("f6");
    // No Update comes before this call. UpdateBatch also takes in the edit still open on the
    // current row, which is why f6 and not e5 is stored.
    rs->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:2", "c3:3", "d4:4", "f6:"}));
}

// New rows come back as stored (autonumber and defaults filled in), whichever columns each row
// assigned, also when a column's name is one an engine gives its own row numbers.
TEST_P(EditingTest, NewRowsOfOneBatchReadBackTheirOwnStoredRow)
{
    // In SQLite a declared column named RowID hides the built-in row number of that name. The
    // stored values are set to collide: the first new row gets ID 4, and a read-back by RowID = 4
    // would find 'first', which has ID 1.
    exec("CREATE TABLE Tagged (ID INTEGER PRIMARY KEY AUTOINCREMENT, RowID Integer, Label VarWChar(10) DEFAULT 'none')");
    exec("INSERT INTO Tagged (RowID, Label) VALUES (4, 'first')");
    exec("INSERT INTO Tagged (RowID, Label) VALUES (3, 'second')");
    exec("INSERT INTO Tagged (RowID, Label) VALUES (5, 'third')");
    RecordsetPtr rs = open("SELECT ID, RowID, Label FROM Tagged WHERE 1=2");
    struct NewRow
    {
        QVariant rowId;
        QVariant label;
    };
    // Neighbouring rows assign different columns: RowID only, both, Label only, RowID only. An
    // insert prepared for one row therefore cannot serve the next one unchanged.
    const QList<NewRow> added{{2, QVariant()}, {1, "x"}, {QVariant(), "y"}, {3, QVariant()}};
    for (const NewRow &row : added) {
        rs->AddNew();
        if (!row.rowId.isNull())
            rs->Field("RowID").setValue(row.rowId);
        if (!row.label.isNull())
            rs->Field("Label").setValue(row.label);
        rs->Update();
    }
    rs->UpdateBatch();

    // Each text is ID:RowID:Label. IDs go on from 4 after the three rows above. In "6::y" the
    // RowID was not given and stays null, and "none" is the column's default.
    const QStringList expected{"4:2:none", "5:1:x", "6::y", "7:3:none"};
    QStringList read;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        read << rs->Field("ID").Value().toString() + ":" + rs->Field("RowID").Value().toString() + ":"
                    + rs->Field("Label").Value().toString();
    EXPECT_EQ(read, expected);
}

// SQLite's WITHOUT ROWID tables have no automatic row number, so the new row cannot be found by
// the last inserted one. Qty is not assigned, so the 7 in the set must have come from the
// database.
TEST_P(EditingTest, NewRowsOfATableWithoutRowNumbersReadBackTheirDefaults)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "only the file database has tables without row numbers";
    exec("CREATE TABLE Keyed (Code VarWChar(10) PRIMARY KEY, Qty Integer DEFAULT 7) WITHOUT ROWID");
    RecordsetPtr rs = open("SELECT Code, Qty FROM Keyed");
    rs->AddNew();
    rs->Field("Code").setValue("k1");
    rs->Update();
    rs->UpdateBatch();
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(7));
    EXPECT_EQ(scalar("SELECT Qty FROM Keyed WHERE Code = 'k1'"), QVariant(7));
}

// A new row holds after the save what the database stored, whether the set read it back or knew it
// from the values it gave: numbers a column keeps in another form, texts a numeric column turns
// into numbers, dates to the second, and values a trigger changed.
TEST_P(EditingTest, NewRowsHoldWhatTheDatabaseStored)
{
    // One column for each kind of value, so that a difference between what was assigned and what
    // was stored shows up under its own column name.
    exec("CREATE TABLE Kinds (ID INTEGER PRIMARY KEY AUTOINCREMENT, I Integer, D Double, C Currency, T VarWChar(20), "
         "M MEMO, S String, Dt Date, B Bit, G Single)");
    // The rows mix native values, numbers given as text, and edge cases. The first date has 345
    // milliseconds. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal is
    // already 9007199254740992. The fourth row assigns only its three text columns.
    expectNewRowsAsStored(
        "Kinds", {"I", "D", "C", "T", "M", "S", "Dt", "B", "G"},
        {
            {7, 2.0, 2.5, "text", "memo", "s", QDateTime(QDate(2024, 5, 7), QTime(10, 11, 12, 345)), true, 0.1},
            {"8", "3", "4", "12", "12", " 13 ", "2024-05-08", false, 1e20},
            {-1, 1e300, 0.0, " 1e3", "1e3", "-", QDate(2024, 5, 9), -1, 2.0},
            {QVariant(), QVariant(), QVariant(), QString(), QString(), QString(), QVariant(), QVariant(), QVariant()},
            {2147483647, 9007199254740993.0, -0.0, "Ⅻ", "0x10", "+", "2024-05-10 23:59:59", 1, -3.25},
        });
    if (GetParam() != Engine::Sqlite)
        return;

    // Files made elsewhere declare types SQLite reads as numeric: texts that look like numbers
    // are stored as numbers there.
    sqlite3 *db = nullptr;
    // Opens the same database file directly, so the column types below reach SQLite exactly as
    // written and do not pass through the connection class.
    ASSERT_EQ(sqlite3_open(connectionText().toUtf8().constData(), &db), SQLITE_OK);
    // SQLite gives a declared type such as MEMO or Date numeric affinity, because the name
    // contains none of the fragments that mark text, integer, real or blob. In column M "1e3" is
    // stored as the number 1000 and " 12 " as 12, while "a1" stays text.
    const int created = sqlite3_exec(db,
                                     "CREATE TABLE Legacy (ID INTEGER PRIMARY KEY, M MEMO, N Numeric, R Real, Dt Date);"
                                     "CREATE TABLE Defaulted (ID INTEGER PRIMARY KEY, M MEMO, X Integer DEFAULT 5)",
                                     nullptr, nullptr, nullptr);
    // The handle is closed before the result is checked, because a failing ASSERT returns at once
    // and would leave the file open.
    sqlite3_close(db);
    ASSERT_EQ(created, SQLITE_OK);
    expectNewRowsAsStored("Legacy", {"M", "N", "R", "Dt"},
                          {{"1e3", "12", 3, "2024-05-07"}, {" 12 ", "4.0", 2.5, QDate(2024, 5, 8)}, {"a1", 7, -1, QVariant()}});
    // A column left to its default is read back.
    expectNewRowsAsStored("Defaulted", {"M", "X"}, {{"m", QVariant()}, {"n", 1}});

    // A trigger's change is what the new row holds.
    exec("CREATE TABLE Counted (ID INTEGER PRIMARY KEY AUTOINCREMENT, Qty Integer)");
    // The trigger runs after the insert and doubles Qty, so the 21 assigned below is stored as 42.
    // Keeping the assigned value in the set would be wrong, and only reading the row again shows
    // the change.
    exec("CREATE TRIGGER Doubled AFTER INSERT ON Counted BEGIN UPDATE Counted SET Qty = Qty * 2 WHERE ID = NEW.ID; END");
    RecordsetPtr counted = open("SELECT ID, Qty FROM Counted");
    counted->AddNew();
    counted->Field("Qty").setValue(21);
    counted->Update();
    counted->UpdateBatch();
    EXPECT_EQ(counted->Field("Qty").Value(), QVariant(42));
}

// Covers a change and a delete saved in one batch. OriginalValue keeps the 1 that was read while
// Value shows the pending 10.
TEST_P(EditingTest, ChangesAndDeletesAreWrittenByKey)
{
    RecordsetPtr rs = items();
    rs->Field("Qty").setValue(10);
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    rs->MoveNext(); // leaving the record ends its edit
    EXPECT_EQ(rs->EditMode(), adEditNone);
    rs->MovePrevious();
    EXPECT_EQ(rs->Status(), adRecModified);
    EXPECT_EQ(rs->Field("Qty").OriginalValue(), QVariant(1));
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(10));

    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(rs->Status(), adRecDeleted);
    EXPECT_EQ(rs->Field("Code").Value().toString(), "b2"); // still current until the next move
    rs->MoveNext();
    EXPECT_EQ(rs->Field("Code").Value().toString(), "c3");
    // The pending delete already lowers the count from 3 to 2, although the row is still in the
    // table until the batch save.
    EXPECT_EQ(rs->RecordCount(), 2);

    rs->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"a1:10", "c3:3"}));
}

// With adAffectCurrent only b2 is written. The earlier change to a1 must stay pending and be
// written by the later full save.
TEST_P(EditingTest, SavingTheCurrentRowLeavesTheOthersPending)
{
    RecordsetPtr rs = items();
    rs->Field("Qty").setValue(11);
    rs->Update();
    rs->MoveNext();
    rs->Field("Qty").setValue(22);
    rs->Update();
    rs->UpdateBatch(adAffectCurrent);
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:22", "c3:3"}));
    rs->MoveFirst();
    EXPECT_EQ(rs->Status(), adRecModified);
    rs->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"a1:11", "b2:22", "c3:3"}));
}

// Rows saved one at a time among others still pending: what each pending row remembers (its values
// before the change, the columns a new row was given) stays its own as rows are saved, edited and
// added around it.
TEST_P(EditingTest, PendingRowsKeepTheirOwnEditsWhileOthersAreSaved)
{
    RecordsetPtr rs = items();
    const auto setQty = [&](int position, int qty) {
        rs->setAbsolutePosition(position);
        rs->Field("Qty").setValue(qty);
        rs->Update();
    };
    setQty(1, 10);
    setQty(2, 20);
    rs->setAbsolutePosition(1);
    // After this save a1's base value is the stored 10, no longer the 1 first read.
    rs->UpdateBatch(adAffectCurrent); // a1 written; b2 still pending
    setQty(3, 30);                    // c3 changed after a1 was written
    setQty(1, 11);                    // a1 changed again

    struct Expected
    {
        int position;
        int original;
        int value;
    };
    // Row 1 went from 1 to 10, was saved, and then went to 11, so its original is 10. Rows 2 and 3
    // have not been saved and keep the values first read, 2 and 3.
    for (const Expected &e : {Expected{1, 10, 11}, Expected{2, 2, 20}, Expected{3, 3, 30}}) {
        SCOPED_TRACE(e.position);
        rs->setAbsolutePosition(e.position);
        EXPECT_EQ(rs->Status(), adRecModified);
        EXPECT_EQ(rs->Field("Qty").OriginalValue(), QVariant(e.original));
        EXPECT_EQ(rs->Field("Qty").Value(), QVariant(e.value));
    }
    rs->setAbsolutePosition(2);
    // Undoes b2 alone. Its Qty goes back from 20 to 2, and the batch save that follows writes only
    // the changes to a1 and c3.
    rs->CancelBatch(adAffectCurrent);
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(2));
    rs->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"a1:11", "b2:2", "c3:30"}));

    // New rows: each insert writes the columns given to that row only.
    RecordsetPtr fresh = open("SELECT * FROM Items WHERE 1=2");
    const auto addRow = [&](const QString &code, const QVariant &qty) {
        fresh->AddNew();
        fresh->Field("Code").setValue(code);
        if (!qty.isNull())
            fresh->Field("Qty").setValue(qty);
        fresh->Update();
    };
    addRow("d4", 4);
    addRow("e5", QVariant());
    // addRow leaves the new row current, so this writes e5 while d4 stays pending. The full save
    // further down must not insert e5 a second time.
    fresh->UpdateBatch(adAffectCurrent); // e5 written alone
    addRow("f6", QVariant());
    addRow("g7", 7);
    fresh->MoveFirst();
    fresh->Delete(); // d4 never written: it goes
    fresh->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"a1:11", "b2:2", "c3:30", "e5:", "f6:", "g7:7"}));
}

// One batch whose rows change different columns, one after another: each row's update writes its
// own columns and finds the row by their own original values.
TEST_P(EditingTest, RowsOfOneBatchChangingDifferentColumnsWriteEachTheirOwn)
{
    struct Change
    {
        int position;
        QVariant code; // null: left as it is
        QVariant qty;
    };
    // Row 1 appears twice, so both of its edits must add up to one change and give aa:10. The rows
    // between them touch other columns, so a column list carried over from the row before would
    // show in the result.
    const QList<Change> changes{{1, QVariant(), 10}, {2, "bb", QVariant()}, {3, QVariant(), 30}, {1, "aa", QVariant()}};
    RecordsetPtr rs = items();
    for (const Change &change : changes) {
        rs->setAbsolutePosition(change.position);
        if (!change.code.isNull())
            rs->Field("Code").setValue(change.code);
        if (!change.qty.isNull())
            rs->Field("Qty").setValue(change.qty);
        rs->Update();
    }
    // Makes the stored Qty differ from the 2 the set has read. If b2's update also compared Qty it
    // would find no row, and if it also wrote Qty it would put 2 back over 222.
    exec("UPDATE Items SET Qty = 222 WHERE Code = 'b2'"); // not a column b2's change touches
    rs->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"aa:10", "bb:222", "c3:30"}));
}

// The change to a1 is valid and the new row is not, so the save fails partway. Both must stay
// pending, so that one corrected value is enough to save the batch again.
TEST_P(EditingTest, AFailedBatchSaveWritesNothingAndKeepsEveryChangePending)
{
    RecordsetPtr rs = items();
    rs->Field("Qty").setValue(100);
    rs->Update();
    rs->AddNew();
    rs->Field("Code").setValue("B2"); // the unique index ignores case
    rs->Update();

    const TrappedError error = trappedErrorOf([&] { rs->UpdateBatch(); });
    EXPECT_EQ(error.Number, hr(0x80004005));
    EXPECT_EQ(error.HelpContext, 5003022);
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:2", "c3:3"})); // the change of a1 was rolled back
    EXPECT_EQ(rs->ActiveConnection(), conn);
    // The current record is still the refused new row, without an ID, so its Code can be corrected
    // in place.
    EXPECT_EQ(rs->Status(), adRecNew);
    EXPECT_TRUE(rs->Field("ID").Value().isNull());
    rs->MoveFirst();
    EXPECT_EQ(rs->Status(), adRecModified);

    rs->MoveLast();
    rs->Field("Code").setValue("d4");
    rs->Update();
    rs->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"a1:100", "b2:2", "c3:3", "d4:"}));
}

// CancelUpdate drops the edit in progress, while CancelBatch also drops changes already ended by
// Update but not yet saved.
TEST_P(EditingTest, CancelBatchAndCancelUpdateUndoChanges)
{
    RecordsetPtr rs = items();
    rs->Field("Qty").setValue(9);
    rs->CancelUpdate();
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(1));
    EXPECT_EQ(rs->EditMode(), adEditNone);

    rs->Field("Qty").setValue(9);
    rs->Update();
    rs->MoveNext();
    rs->Delete();
    rs->AddNew();
    rs->Field("Code").setValue("zz");
    rs->Update();
    // One row deleted and one added leave the count at 3, the same as after CancelBatch. The list
    // of codes and quantities below is what proves that the changes were undone.
    EXPECT_EQ(rs->RecordCount(), 3);

    rs->CancelBatch();
    EXPECT_EQ(rs->RecordCount(), 3);
    QStringList codes;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        codes << rs->Field("Code").Value().toString() + ":" + rs->Field("Qty").Value().toString();
    EXPECT_EQ(codes, (QStringList{"a1:1", "b2:2", "c3:3"}));
    rs->UpdateBatch(); // nothing left to write
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:2", "c3:3"}));

    // Cancelling an AddNew removes the new row altogether, so the count is unchanged.
    rs->AddNew();
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 3);
}

// With adLockOptimistic both Update and Delete write straight to the table, so stored() is checked
// after each without any UpdateBatch.
TEST_P(EditingTest, OptimisticSetsWriteAtOnce)
{
    RecordsetPtr rs = open("SELECT * FROM Items ORDER BY ID", adLockOptimistic, adOpenDynamic);
    rs->AddNew();
    rs->Field("Code").setValue("d4");
    rs->Field("Qty").setValue(4);
    rs->Update();
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 4); // the number the database gave it
    EXPECT_EQ(stored().last(), "d4:4");

    rs->MoveFirst();
    rs->Field("Qty").setValue(7);
    rs->Update();
    EXPECT_EQ(stored().first(), "a1:7");
    rs->Delete();
    EXPECT_EQ(stored(), (QStringList{"b2:2", "c3:3", "d4:4"}));

    // The set that Execute returns is read-only, so AddNew on it is refused.
    RecordsetPtr readOnly = conn->Execute("SELECT * FROM Items");
    EXPECT_EQ(trappedErrorOf([&] { readOnly->AddNew(); }).Number, 3251);
}

// Values are refused when they are assigned, not at the save. The cases are text that is no
// number, 1e12, which exceeds the 32-bit maximum of 2147483647, text that is no date, and 21
// characters, too long for Code.
TEST_P(EditingTest, ValuesTheFieldCannotHoldAreRefused)
{
    RecordsetPtr rs = items();
    for (const auto &[field, value] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"Qty", "abc"}, {"Qty", 1e12}, {"Made", "not a date"}, {"Code", QString(21, 'x')}}) {
        SCOPED_TRACE(field);
        const TrappedError error = trappedErrorOf([&] { rs->Field(field).setValue(value); });
        EXPECT_EQ(error.Number, hr(0x80040E21));
        EXPECT_EQ(error.HelpContext, 1000440);
        EXPECT_EQ(error.Source, "Microsoft Cursor Engine");
    }
    // A refused value leaves the field as it was. Null is accepted for Price.
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(1));
    rs->Field("Price").setValue(QVariant());
    EXPECT_TRUE(rs->Field("Price").Value().isNull());
}

// The other connection changes rows after the set has read them, so the set shows the old values
// until Resync.
TEST_P(EditingTest, ResyncRereadsUnderlyingOrAllValuesAndDropsVanishedRows)
{
    RecordsetPtr rs = items();
    rs->setActiveConnection(nullptr);
    otherConnection()->Execute("UPDATE Items SET Qty = 50 WHERE Code = 'a1'");
    rs->setActiveConnection(conn);

    // This form refreshes only UnderlyingValue: Value stays 1 while the stored 50 becomes visible
    // beside it. The next call, with adResyncAllValues, replaces Value too.
    rs->Resync(adAffectAll, adResyncUnderlyingValues);
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(1));
    EXPECT_EQ(rs->Field("Qty").UnderlyingValue(), QVariant(50));
    rs->Resync(adAffectAllChapters, adResyncAllValues);
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(50));

    otherConnection()->Execute("DELETE FROM Items WHERE Code = 'b2'");
    // The call reports the missing row and also drops it, taking the set from 3 rows to 2. That is
    // why the same call succeeds the second time.
    const TrappedError error = trappedErrorOf([&] { rs->Resync(adAffectAllChapters, adResyncAllValues); });
    EXPECT_EQ(error.Number, hr(0x80040E23));
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Resync(adAffectAllChapters, adResyncAllValues); // the vanished row is gone from the set
}

// The row was deleted by the other connection, so the update finds nothing to change. The save
// must report this and keep the edit pending.
TEST_P(EditingTest, SavingARowChangedByOthersIsRefused)
{
    RecordsetPtr rs = items();
    otherConnection()->Execute("DELETE FROM Items WHERE Code = 'a1'");
    rs->Field("Qty").setValue(5);
    rs->Update();
    EXPECT_EQ(trappedErrorOf([&] { rs->UpdateBatch(); }).Number, hr(0x80040E38));
    EXPECT_EQ(rs->Status(), adRecModified);
}

// A filter hides rows but not their pending changes. Saving or cancelling the current row inside a
// filter must leave the hidden row 1 alone.
TEST_P(EditingTest, RowMarkFilterAndCurrentRowSave)
{
    RecordsetPtr rs = items();
    rs->Field("Qty").setValue(-1); // pending on row 1, outside the filter below
    rs->Update();
    rs->setFilter("ID=2");
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->Field("Qty").setValue(20);
    rs->UpdateBatch(adAffectCurrent);
    rs->setFilter("ID=3");
    rs->Field("Qty").setValue(30);
    // Undoes the 30 although no Update ended that edit, so c3 keeps its 3.
    rs->CancelBatch(adAffectCurrent);
    // Clearing the filter makes the first row current, so the checks below read row 1.
    rs->setFilter(QString());
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:20", "c3:3"}));
    EXPECT_EQ(rs->Status(), adRecModified); // row 1 still waits
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(-1));
}

// Builds a set from appended fields with no connection or SQL. Fields can be appended only before
// Open, so the late one at the end is refused.
TEST_P(EditingTest, FabricatedSetsLiveInMemory)
{
    RecordsetPtr rs = Recordset::create();
    rs->Fields().Append("Name", adWChar, 255, 100);
    rs->Fields().Append("Count", adInteger, 4, adFldUnspecified);
    rs->Fields().Append("When", adDate, 100, -1);
    rs->Open();
    EXPECT_TRUE(rs->Eof());
    // There is no Update inside the loop, because the next AddNew ends the edit of the row before
    // it. Only the last row needs the Update after the loop.
    for (int i = 1; i <= 3; ++i) {
        rs->AddNew();
        rs->Field("Name").setValue(QString("row %1").arg(i));
        rs->Field("count").setValue(i * 10);
        rs->Field("When").setValue("2024-05-0" + QString::number(i));
    }
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields().Count(), 3);
    EXPECT_EQ(rs->Field("Name").Attributes(), 100);
    // Leaves the rows with 20 and 30 and makes the first of them current, so When is the second of
    // May.
    rs->setFilter("Count > 15");
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Field("When").Value(), QVariant(QDateTime(QDate(2024, 5, 2), QTime(0, 0))));
    EXPECT_EQ(trappedErrorOf([&] { rs->Fields().Append("Late", adInteger); }).Number, 3219);
}

// A second BeginTrans is refused while one is open, and CommitTrans is refused once the rollback
// has ended it.
TEST_P(EditingTest, TransactionsCommitOrLeaveNothing)
{
    EXPECT_EQ(conn->BeginTrans(), 1);
    EXPECT_EQ(trappedErrorOf([&] { conn->BeginTrans(); }).Number, hr(0x8004D013));
    conn->Execute("UPDATE Items SET Qty = 0");
    RecordsetPtr rs = items();
    rs->AddNew();
    rs->Field("Code").setValue("t1");
    // This batch save runs inside the open transaction and must not commit it, or t1 and the
    // zeroed quantities would survive the rollback.
    rs->UpdateBatch();
    conn->RollbackTrans();
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:2", "c3:3"}));
    EXPECT_EQ(trappedErrorOf([&] { conn->CommitTrans(); }).Number, hr(0x8004D00E));

    conn->BeginTrans();
    conn->Execute("UPDATE Items SET Qty = 0 WHERE Code = 'c3'");
    conn->CommitTrans();
    EXPECT_EQ(stored().last(), "c3:0");
}

// The filter stays in force through Requery: b2 and c3 match at first, and the added d4 makes
// three.
TEST_P(EditingTest, RequeryAndCloneSeeTheSameRows)
{
    RecordsetPtr rs = items();
    rs->setFilter("Qty >= 2");
    otherConnection()->Execute("INSERT INTO Items (Code, Qty) VALUES ('d4', 4)");
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 3);

    RecordsetPtr copy = rs->Clone();
    EXPECT_EQ(copy->RecordCount(), 4); // a clone starts without the filter
    copy->MoveLast();
    copy->Field("Qty").setValue(40);
    copy->Update();
    rs->MoveLast();
    // The edit was made through the clone but is seen here, and it is saved through this set, so
    // both work on the same rows.
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(40));
    rs->UpdateBatch();
    EXPECT_EQ(stored().last(), "d4:40");
}

// Queries may spell names in another case, yet the fields carry the names given at creation. An
// alias keeps its own spelling. Text comparison ignores case too, so 'B2' finds b2.
TEST_P(EditingTest, NamesIgnoreCaseAndComeBackAsCreated)
{
    RecordsetPtr rs = open("SELECT code, QTY FROM items WHERE CODE = 'B2'");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Field(0).Name(), "Code");
    EXPECT_EQ(rs->Field(1).Name(), "Qty");
    EXPECT_EQ(rs->Field("qty").Value(), QVariant(2));
    EXPECT_EQ(scalar("SELECT Count(*) FROM Items WHERE Code LIKE 'A%' OR Code = 'C3'").toInt(), 2);
    EXPECT_EQ(open("SELECT Code AS TheCode FROM Items")->Field(0).Name(), "TheCode");
}

TEST_P(EditingTest, ForeignKeysRowsetNamesBothEnds)
{
    exec("CREATE TABLE Orders (ID INTEGER PRIMARY KEY AUTOINCREMENT, ItemID Integer, "
         "CONSTRAINT Items_Orders FOREIGN KEY (ItemID) REFERENCES Items (ID) ON DELETE CASCADE)");
    // The third restriction is the table at the primary key end, and it matches regardless of
    // case. Orders is only the referencing table, so asking for it in that place gives no rows.
    RecordsetPtr keys = conn->OpenSchema(adSchemaForeignKeys, {QVariant(), QVariant(), "items"});
    ASSERT_EQ(keys->RecordCount(), 1);
    EXPECT_EQ(keys->Field("PK_TABLE_NAME").Value().toString().toLower(), "items");
    EXPECT_EQ(keys->Field("PK_COLUMN_NAME").Value().toString().toLower(), "id");
    EXPECT_EQ(keys->Field("FK_TABLE_NAME").Value().toString().toLower(), "orders");
    EXPECT_EQ(keys->Field("FK_COLUMN_NAME").Value().toString().toLower(), "itemid");
    EXPECT_EQ(keys->Field("FK_NAME").Value().toString().toLower(), "items_orders");
    EXPECT_EQ(keys->Field("DELETE_RULE").Value().toString(), "CASCADE");
    EXPECT_EQ(conn->OpenSchema(adSchemaForeignKeys, {QVariant(), QVariant(), "Orders"})->RecordCount(), 0);
}

KORVANE_INSTANTIATE_ON_ENGINES(EditingTest);

} // namespace
