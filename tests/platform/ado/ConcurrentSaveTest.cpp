#include "support/db/EngineTest.h"

using namespace ado;

namespace {

constexpr qint32 kRowNotLocated = static_cast<qint32>(0x80040E38u);

enum class Save { Batch, Immediate };

std::string saveName(Save save)
{
    return save == Save::Batch ? "batch" : "immediate";
}

// Two workstations on the same rows: the test's connection and another one that changes rows
// between the moment a set read them and the moment it saves.
class ConcurrentSaveTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Stock (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20), Qty Integer, "
             "Price Currency, Note MEMO, Pic OLEOBJECT, Made Date, Done YesNo)");
        fill();
        other = otherConnection();
    }

    void fill()
    {
        exec("DELETE FROM Stock");
        exec("INSERT INTO Stock (Code, Qty, Price, Note, Made, Done) "
             "VALUES ('a1', 1, 0.1, 'first note', #2024-01-01#, True)");
        exec("INSERT INTO Stock (Code, Qty) VALUES ('b2', 2)"); // Null in every other column
        exec("INSERT INTO Stock (Code, Qty, Price) VALUES ('c3', 3, 3.3)");
        RecordsetPtr rs = open("SELECT ID, Pic FROM Stock WHERE Code = 'a1'");
        rs->Field("Pic").setValue(QByteArray("\x00\x01\xfe\xff", 4));
        rs->UpdateBatch();
    }

    RecordsetPtr stock(Save save)
    {
        return save == Save::Batch ? open("SELECT * FROM Stock ORDER BY ID")
                                   : open("SELECT * FROM Stock ORDER BY ID", adLockOptimistic, adOpenKeyset);
    }

    // Ends the edit of the current row: Update writes it at once in an optimistic set; a batch set
    // writes its pending rows with UpdateBatch.
    static void save(const RecordsetPtr &rs, Save how)
    {
        rs->Update();
        if (how == Save::Batch)
            rs->UpdateBatch();
    }

    static void moveToCode(const RecordsetPtr &rs, const QString &code)
    {
        rs->MoveFirst();
        rs->Find("Code = '" + code + "'");
        ASSERT_FALSE(rs->Eof()) << code.toStdString();
    }

    // "code:qty" of every row in the database, by ID.
    QStringList stored()
    {
        QStringList rows;
        for (RecordsetPtr rs = open("SELECT Code, Qty FROM Stock ORDER BY ID", adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field("Code").Value().toString() + ":" + rs->Field("Qty").Value().toString();
        return rows;
    }

    QVariant storedValue(const QString &column, const QString &code)
    {
        return scalar("SELECT " + column + " FROM Stock WHERE Code = '" + code + "'");
    }

    ConnectionPtr other;
};

TEST_P(ConcurrentSaveTest, AChangeOfOtherColumnsMeanwhileDoesNotStopAnUpdate)
{
    for (Save how : {Save::Batch, Save::Immediate}) {
        SCOPED_TRACE(saveName(how));
        RecordsetPtr rs = stock(how);
        other->Execute("UPDATE Stock SET Code = 'A1', Note = 'their note', Price = 9 WHERE Code = 'a1'");
        rs->Field("Qty").setValue(rs->Field("Qty").Value().toInt() + 10);
        save(rs, how);
        EXPECT_EQ(rs->Status(), adRecUnmodified);
        // Both changes are kept: theirs in the columns they changed, ours in Qty.
        EXPECT_EQ(storedValue("Qty", "A1"), rs->Field("Qty").Value());
        EXPECT_EQ(storedValue("Note", "A1"), QVariant("their note"));
        other->Execute("UPDATE Stock SET Code = 'a1' WHERE Code = 'A1'");
    }
    EXPECT_EQ(stored(), (QStringList{"a1:21", "b2:2", "c3:3"}));
}

// A set without the table's key finds a row by every value it read of it, those of the columns it
// leaves unchanged included.
TEST_P(ConcurrentSaveTest, ASetWithoutTheKeyFindsARowByAllItsValues)
{
    struct Case
    {
        const char *theirs; // what another workstation does to a1 meanwhile, or null
        bool saved;
    } cases[] = {
        {nullptr, true},
        {"UPDATE Stock SET Note = 'their note' WHERE Code = 'a1'", false},
        {"UPDATE Stock SET Made = #2024-01-02# WHERE Code = 'a1'", false},
        {"UPDATE Stock SET Done = False WHERE Code = 'a1'", false},
        {"UPDATE Stock SET Pic = NULL WHERE Code = 'a1'", true}, // a column the set did not read
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.theirs ? c.theirs : "nothing");
        fill();
        RecordsetPtr rs = open("SELECT Code, Qty, Price, Note, Made, Done FROM Stock ORDER BY Code");
        rs->Field("Qty").setValue(10);
        rs->Update();
        if (c.theirs)
            other->Execute(QString::fromLatin1(c.theirs));
        if (c.saved) {
            rs->UpdateBatch();
            EXPECT_EQ(stored(), (QStringList{"a1:10", "b2:2", "c3:3"}));
        } else {
            EXPECT_EQ(trappedErrorOf([&] { rs->UpdateBatch(); }).Number, kRowNotLocated);
            EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:2", "c3:3"}));
        }
    }
}

TEST_P(ConcurrentSaveTest, ABatchWithAColumnChangedMeanwhileWritesNothingAndKeepsItsChanges)
{
    RecordsetPtr rs = stock(Save::Batch);
    rs->Field("Qty").setValue(100);
    rs->Update();
    moveToCode(rs, "b2");
    rs->Field("Qty").setValue(200);
    rs->Update();
    other->Execute("UPDATE Stock SET Qty = 22 WHERE Code = 'b2'");

    EXPECT_EQ(trappedErrorOf([&] { rs->UpdateBatch(); }).Number, kRowNotLocated);
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:22", "c3:3"})); // a1 was not written either
    for (const auto &[code, qty] : {std::pair{"a1", 100}, std::pair{"b2", 200}}) {
        moveToCode(rs, code);
        EXPECT_EQ(rs->Status(), adRecModified) << code;
        EXPECT_EQ(rs->Field("Qty").Value(), QVariant(qty)) << code;
    }

    // Once the other change is undone the same batch can be saved again.
    other->Execute("UPDATE Stock SET Qty = 2 WHERE Code = 'b2'");
    rs->UpdateBatch();
    EXPECT_EQ(stored(), (QStringList{"a1:100", "b2:200", "c3:3"}));
}

TEST_P(ConcurrentSaveTest, AnImmediateUpdateOfAColumnChangedMeanwhileKeepsTheEdit)
{
    RecordsetPtr rs = stock(Save::Immediate);
    other->Execute("UPDATE Stock SET Qty = 11 WHERE Code = 'a1'");
    rs->Field("Qty").setValue(100);

    EXPECT_EQ(trappedErrorOf([&] { rs->Update(); }).Number, kRowNotLocated);
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(100));
    EXPECT_EQ(trappedErrorOf([&] { rs->Update(); }).Number, kRowNotLocated); // tried again
    EXPECT_EQ(stored().first(), "a1:11");

    rs->CancelUpdate();
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    EXPECT_EQ(rs->Field("Qty").Value(), QVariant(1));
}

// Every kind of column finds its row by the value it had, Null, long text and binary included.
TEST_P(ConcurrentSaveTest, EachKindOfColumnStopsAnUpdateWhenChangedMeanwhile)
{
    struct Case
    {
        const char *column;
        const char *code;
        QVariant ours;
        const char *theirs;
    } cases[] = {
        {"Note", "a1", "our note", "'their note'"},
        {"Pic", "a1", QByteArray("ours"), "NULL"},
        {"Price", "a1", 5.5, "0.2"},
        {"Made", "a1", "2024-06-01", "#2024-01-02#"},
        {"Done", "a1", false, "0"},
        {"Price", "b2", 5.5, "0.3"}, // Null was read: the row is found by "is Null"
        {"Note", "b2", "our note", "'their note'"},
        {"Code", "c3", "x3", "'y3'"},
    };
    for (const Case &c : cases) {
        for (Save how : {Save::Batch, Save::Immediate}) {
            SCOPED_TRACE(std::string(c.column) + " of " + c.code + ", " + saveName(how));
            fill();
            RecordsetPtr rs = stock(how);
            moveToCode(rs, c.code);
            const QVariant read = rs->Field(c.column).Value();
            // With nothing changed meanwhile the change is saved, and so is the change back...
            rs->Field(c.column).setValue(c.ours);
            save(rs, how);
            rs->Field(c.column).setValue(read);
            save(rs, how);
            EXPECT_EQ(rs->Status(), adRecUnmodified);

            // ...but not over a change of the same column.
            other->Execute(QString("UPDATE Stock SET %1 = %2 WHERE ID = %3")
                               .arg(c.column, c.theirs, rs->Field("ID").Value().toString()));
            rs->Field(c.column).setValue(c.ours);
            const QVariant edited = rs->Field(c.column).Value();
            EXPECT_EQ(trappedErrorOf([&] { save(rs, how); }).Number, kRowNotLocated);
            EXPECT_EQ(rs->Status(), how == Save::Batch ? adRecModified : adRecUnmodified);
            EXPECT_EQ(rs->Field(c.column).Value(), edited);
        }
    }
}

// Text columns ignore case when searched, but a change of case or of trailing blanks made meanwhile
// is a change all the same: it stops the save instead of being overwritten.
TEST_P(ConcurrentSaveTest, AChangeOfCaseOrTrailingBlanksMeanwhileStopsAnUpdate)
{
    exec("CREATE TABLE Fruit (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(20) COLLATE NOCASE, "
         "Remark MEMO COLLATE NOCASE)");
    const struct
    {
        const char *column;
        const char *theirs;
    } cases[] = {
        {"Name", "APPLE"}, {"Name", "Apple"}, {"Name", "apple "}, {"Remark", "APPLE"}, {"Remark", "apple  "},
    };
    for (const auto &c : cases) {
        for (Save how : {Save::Batch, Save::Immediate}) {
            SCOPED_TRACE(std::string(c.column) + " made '" + c.theirs + "', " + saveName(how));
            exec("DELETE FROM Fruit");
            exec("INSERT INTO Fruit (Name, Remark) VALUES ('apple', 'apple')");
            RecordsetPtr rs = how == Save::Batch ? open("SELECT * FROM Fruit")
                                                 : open("SELECT * FROM Fruit", adLockOptimistic, adOpenKeyset);
            other->Execute(QString("UPDATE Fruit SET %1 = '%2'").arg(c.column, c.theirs));
            rs->Field(c.column).setValue("pear");
            EXPECT_EQ(trappedErrorOf([&] { save(rs, how); }).Number, kRowNotLocated);
            EXPECT_EQ(scalar(QString("SELECT %1 FROM Fruit").arg(c.column)), QVariant(c.theirs));
            EXPECT_EQ(rs->Field(c.column).Value(), QVariant("pear"));
        }
    }
    // Searching still ignores case.
    EXPECT_EQ(scalar("SELECT Count(*) FROM Fruit WHERE Name = 'APPLE'").toInt(), 1);
}

TEST_P(ConcurrentSaveTest, ADeleteFailsWhenAnyColumnChangedMeanwhile)
{
    for (Save how : {Save::Batch, Save::Immediate}) {
        SCOPED_TRACE(saveName(how));
        RecordsetPtr rs = stock(how);
        other->Execute("UPDATE Stock SET Note = 'changed' WHERE Code = 'a1'");
        if (how == Save::Batch) {
            rs->Delete();
            rs->MoveNext();
            rs->Delete(); // b2, unchanged: not deleted either
            EXPECT_EQ(trappedErrorOf([&] { rs->UpdateBatch(); }).Number, kRowNotLocated);
            EXPECT_EQ(rs->Status(), adRecDeleted); // still pending
        } else {
            EXPECT_EQ(trappedErrorOf([&] { rs->Delete(); }).Number, kRowNotLocated);
            EXPECT_EQ(rs->Status(), adRecUnmodified); // the row stays in the set, current
            rs->MoveNext();
            rs->MovePrevious();
            EXPECT_EQ(rs->Field("Code").Value(), QVariant("a1"));
            EXPECT_EQ(rs->RecordCount(), 3);
        }
        EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:2", "c3:3"}));
        other->Execute("UPDATE Stock SET Note = 'first note' WHERE Code = 'a1'");
    }
}

TEST_P(ConcurrentSaveTest, UnchangedRowsAreDeletedWhateverTheyHold)
{
    // Values stored in forms the set reads differently from how it writes them: a date without
    // its time, True as 1, a decimal that is no exact double.
    exec("INSERT INTO Stock (Code, Qty, Price, Note, Made, Done) VALUES ('d4', 4, 0.7, 'x', '2024-05-06', 1)");
    for (Save how : {Save::Batch, Save::Immediate}) {
        SCOPED_TRACE(saveName(how));
        RecordsetPtr rs = stock(how);
        moveToCode(rs, "d4");
        rs->Field("Done").setValue(false);
        rs->Field("Made").setValue(QDate(2024, 5, 7));
        rs->Field("Price").setValue(0.8);
        save(rs, how);
        rs->Field("Done").setValue(true);
        rs->Field("Made").setValue("2024-05-06");
        rs->Field("Price").setValue(0.7);
        save(rs, how);
        exec("UPDATE Stock SET Made = '2024-05-06', Done = 1, Price = 0.7 WHERE Code = 'd4'");
    }
    RecordsetPtr rs = stock(Save::Batch);
    while (!rs->Eof()) {
        rs->Delete();
        rs->MoveNext();
    }
    rs->UpdateBatch();
    EXPECT_EQ(stored(), QStringList());
}

TEST_P(ConcurrentSaveTest, AFailedSaveInsideTheCallersTransactionLeavesItOpen)
{
    RecordsetPtr rs = stock(Save::Batch);
    other->Execute("UPDATE Stock SET Qty = 22 WHERE Code = 'b2'");
    conn->BeginTrans();
    conn->Execute("UPDATE Stock SET Qty = 33 WHERE Code = 'c3'");
    rs->Field("Qty").setValue(100);
    rs->Update();
    moveToCode(rs, "b2");
    rs->Field("Qty").setValue(200);
    rs->Update();

    EXPECT_EQ(trappedErrorOf([&] { rs->UpdateBatch(); }).Number, kRowNotLocated);
    conn->CommitTrans(); // the caller's own change is still there to commit
    EXPECT_EQ(stored(), (QStringList{"a1:1", "b2:22", "c3:33"}));
    moveToCode(rs, "a1");
    EXPECT_EQ(rs->Status(), adRecModified);
}

KORVANE_INSTANTIATE_ON_ENGINES(ConcurrentSaveTest);

} // namespace
