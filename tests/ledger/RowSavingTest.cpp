// The table object's rows: records read into rows, and rows saved back through the key field.

#include "ledger/TField.h"
#include "ledger/TRows.h"
#include "ledger/TTable_Cls.h"

#include "base/Globals.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SysFilesTest.h"
#include "platform/ado/Recordset.h"
#include "support/globals/TestMessageHandler.h"

namespace {

using ado::RecordsetPtr;

// Follows records from a view into the table object's rows and back to the database by way of the
// key field. A row's State selects the work: 5 inserts, 6 updates, 7 deletes; cells marked 6 are
// the ones to be written, and a successful insert or update turns row and written cells to 1.
// SaveRowToDB1 takes the row itself and converts its texts to the column types, while SaveRowToDB
// takes a position counted from 1 and refuses text that does not fit. After a save the tests
// compare the stored data, the states, the view and the connection, because the view must show the
// result without writing it a second time.
class RowSavingTest : public SysFilesTest
{
protected:
    void SetUp() override
    {
        SysFilesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Code is unique regardless of case and at most 20 characters long; the refused writes
        // further down rely on both limits.
        exec("CREATE TABLE Docs (Doc_XH INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20) COLLATE NOCASE UNIQUE, "
             "Qty Integer, Price Double, Made Date)");
        exec("INSERT INTO Docs (Code, Qty, Price, Made) VALUES ('a1', 1, 1.5, #2024-01-01#)");
        exec("INSERT INTO Docs (Code, Qty, Price, Made) VALUES ('b2', 2, 2.5, #2024-02-01#)");
        exec("CREATE TABLE Keyed (Code VarWChar(20) COLLATE NOCASE PRIMARY KEY, Note VarWChar(50), Pic OLEOBJECT, "
             "Scan OLEOBJECT)");
        // Sorted by Code this record comes before 'plain', so the first record of a Keyed view has
        // a quote in its key.
        exec("INSERT INTO Keyed (Code, Note) VALUES ('O''Neil', 'quoted')");
        exec("INSERT INTO Keyed (Code, Note) VALUES ('plain', 'other')");

        docs.TableName_str = "Docs";
        // Not flagged as key, yet Docs rows are found and saved through it: a field of this type
        // serves as the key by itself. The order of these calls is also the order of the cells in
        // a row.
        addField(docs, "Doc_XH", -6);
        addField(docs, "Code", -2);
        addField(docs, "Qty", 0);
        addField(docs, "Price", -1);
        addField(docs, "Made", -5);
        keyed.TableName_str = "Keyed";
        // A text field becomes the key only through this flag. Without it the table counts as
        // having no key, as the keyless tables below show.
        addField(keyed, "Code", -2, true);
        addField(keyed, "Note", -2);
        addField(keyed, "Pic", -4);
        addField(keyed, "Scan", -4);
        messages = std::make_unique<TestMessageHandler>(); // after the program's own is installed
    }

    void TearDown() override
    {
        messages.reset();
        SysFilesTest::TearDown();
    }

    static std::shared_ptr<TField> addField(TTable_Cls &table, const QString &name, qint16 type, bool key = false)
    {
        return table.Fields_().Add(name, QString(), type, 0, key, QString(), false, false, false, false, QString(), 1,
                                   QString(), table.TableName_str);
    }

    // The window's data set: a client-side set on the test's own connection.
    RecordsetPtr view(const QString &table, const QString &order)
    {
        return open("SELECT * FROM " + table + " ORDER BY " + order);
    }

    // One column of the first Docs row in the database, as a cell would hold it.
    QString storedText(const QString &column)
    {
        // Null gets a text of its own, so that an emptied cell stored as null can be told from one
        // stored as an empty text.
        const QVariant value = scalar("SELECT " + column + " FROM Docs WHERE Doc_XH = 1");
        return value.isNull() ? QStringLiteral("<null>") : vb::CStr(value);
    }

    // The Docs rows as "code:qty", by number.
    QStringList storedDocs()
    {
        QStringList rows;
        for (RecordsetPtr rs = open("SELECT Code, Qty FROM Docs ORDER BY Doc_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field("Code").Value().toString() + ":" + rs->Field("Qty").Value().toString();
        return rows;
    }

    // The row of the view's current record, one cell changed to `text`, ready to update.
    std::shared_ptr<tRow> changedRow(TTable_Cls &table, const RecordsetPtr &records, const QString &column,
                                     const QString &text)
    {
        // Without clearing, the lookup by key would return the row of an earlier pass, with its
        // old texts and states, instead of one built from the record.
        table.Rows_().Clear();
        const std::shared_ptr<tRow> row = table.GetRow_ByRecoredSet(records);
        row->Item(column)->setFieldValue_str(text);
        // Setting the text does not mark the cell. The cell state says which column to write and
        // the row state says what to do, so both must be set.
        row->Item(column)->setFieldState_(6);
        row->State = 6;
        return row;
    }

    // The row's state, then the state of each cell in field order.
    static QStringList statesOf(const tRow &row)
    {
        // For Docs, "1 2 2 1 2 2" reads as: row saved, then Doc_XH and Code untouched, Qty
        // written, Price and Made untouched.
        QStringList states{QString::number(row.State)};
        for (const auto &cell : row)
            states << QString::number(cell->FieldState_());
        return states;
    }

    bool connectionOpen() const
    {
        return gDBBase->DB_Connection_ADO && gDBBase->DB_Connection_ADO->State() == ado::adStateOpen;
    }

    // GoogleTest builds a new fixture object for every test, so rows and states do not carry over
    // from one test to the next. Within a test's loop they do.
    TTable_Cls docs;
    TTable_Cls keyed;
    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(RowSavingTest, GetRowFindsTheRecordsRowOnceIgnoringCase)
{
    RecordsetPtr records = view("Docs", "Doc_XH");
    const std::shared_ptr<tRow> row = docs.GetRow_ByRecoredSet(records);
    ASSERT_NE(row, nullptr);
    // The second call finds the row by its key and returns that same object, so edits made in it
    // are not lost to a fresh copy.
    EXPECT_EQ(docs.GetRow_ByRecoredSet(records), row);
    EXPECT_EQ(docs.Rows_().Count(), 1);
    EXPECT_EQ(row->State, 0);
    EXPECT_EQ(row->Item("Code")->FieldValue_str(), "a1");
    EXPECT_EQ(row->Item("Price")->FieldValue_str(), "1.5");
    EXPECT_EQ(row->Item("Made")->FieldValue_str(), "2024-01-01");
    EXPECT_EQ(row->Item("Qty")->FieldState_(), 2);

    // A text key matches a row whose cell differs in case only.
    RecordsetPtr keys = view("Keyed", "Code");
    // Made by hand, with the key in capitals. The record holds O'Neil, so getting this very object
    // back shows that the comparison ignores case and adds no second row.
    auto upper = std::make_shared<tRow>();
    for (const char *column : {"Code", "Note", "Pic", "Scan"})
        upper->Add(QString::fromLatin1(column) == "Code" ? "O'NEIL" : "", 2, column);
    ASSERT_TRUE(keyed.AddRow_ByRow(upper));
    EXPECT_EQ(keyed.GetRow_ByRecoredSet(keys), upper);
    EXPECT_EQ(keyed.Rows_().Count(), 1);
    EXPECT_FALSE(keyed.AddRow_ByRow(nullptr));

    TTable_Cls keyless;
    keyless.TableName_str = "Keyed";
    addField(keyless, "Code", -2);
    // With no key field there is nothing to match a record by, so the answer is null and no row is
    // added.
    EXPECT_EQ(keyless.GetRow_ByRecoredSet(keys), nullptr);
    EXPECT_EQ(keyless.Rows_().Count(), 0);
}

TEST_P(RowSavingTest, GetRowValueByResetMarksTheCellsThatDiffer)
{
    // The record's Qty is 1. Where the cell holds 99 it takes the 1 and is marked 6; a row in
    // state 1 then becomes 6, while a new row keeps its 5 and will still be inserted. Equal values
    // change no state. Position 2 with a single row answers false and leaves the 99 alone.
    const struct
    {
        const char *name;
        qint32 rowState;
        bool differs;   // the row's Qty cell holds another value than the record
        qint32 position;
        bool result;
        qint32 rowAfter;
        qint32 qtyAfter;
    } cases[] = {
        {"new row keeps 5", 5, true, 1, true, 5, 6},
        {"saved row becomes changed", 1, true, 1, true, 6, 6},
        {"unchanged row stays", 0, false, 1, true, 0, 2},
        {"beyond the last row", 0, true, 2, false, 0, 2},
    };
    RecordsetPtr records = view("Docs", "Doc_XH");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        docs.Rows_().Clear();
        ASSERT_TRUE(docs.AddRow_ByRecoredSet(records));
        const std::shared_ptr<tRow> row = docs.Rows_().Item(1);
        row->State = c.rowState;
        // The cell's state is still 2 after this, so a 6 found later can only come from the
        // comparison with the record.
        if (c.differs)
            row->Item("Qty")->setFieldValue_str("99");
        EXPECT_EQ(docs.GetRowValueByReset(c.position, records), c.result);
        EXPECT_EQ(row->State, c.rowAfter);
        EXPECT_EQ(row->Item("Qty")->FieldState_(), c.qtyAfter);
        EXPECT_EQ(row->Item("Code")->FieldState_(), 2);
        EXPECT_EQ(row->Item("Qty")->FieldValue_str(), c.result ? "1" : "99");
    }
}

TEST_P(RowSavingTest, UpdateWritesOnlyTheChangedColumnAndShowsItInTheView)
{
    for (const bool closeDb : {false, true}) {
        SCOPED_TRACE(closeDb);
        // The previous pass leaves A1x and 8 behind; both passes have to start from the same
        // record.
        exec("UPDATE Docs SET Code = 'a1', Qty = 1 WHERE Doc_XH = 1");
        RecordsetPtr records = view("Docs", "Doc_XH");
        // The row is read before Code is changed below, so its Code cell keeps the outdated a1.
        // Writing the whole row would put that back over A1x; only Qty is marked and may be
        // written.
        const std::shared_ptr<tRow> row = changedRow(docs, records, "Qty", "7");
        exec("UPDATE Docs SET Code = 'A1x' WHERE Doc_XH = 1"); // another workstation's change stays
        ASSERT_TRUE(docs.SaveRowToDB1(*row, "Docs", closeDb, records));
        EXPECT_EQ(storedDocs(), (QStringList{"A1x:7", "b2:2"}));
        EXPECT_EQ(statesOf(*row), (QStringList{"1", "2", "2", "1", "2", "2"}));
        EXPECT_EQ(connectionOpen(), !closeDb);

        EXPECT_EQ(records->Field("Qty").Value(), QVariant(7));
        EXPECT_EQ(records->Status(), ado::adRecUnmodified);
        // The view holds 7 by now. Had it kept Qty as a pending change, the UpdateBatch below
        // would overwrite this 8.
        exec("UPDATE Docs SET Qty = 8 WHERE Doc_XH = 1");
        records->UpdateBatch(); // the view does not write the saved value again
        EXPECT_EQ(storedDocs(), (QStringList{"A1x:8", "b2:2"}));
    }
}

TEST_P(RowSavingTest, InsertFillsTheKeyCellAndTheViewsNewRecord)
{
    RecordsetPtr records = view("Docs", "Doc_XH");
    // Starts a new record in the view and adds a matching row in state 0. The caller has to set 5
    // before the save, since state 0 is refused.
    ASSERT_TRUE(docs.InitNewRow(records));
    EXPECT_EQ(records->EditMode(), ado::adEditAdd);
    const std::shared_ptr<tRow> row = docs.Rows_().Item(1);
    EXPECT_EQ(statesOf(*row), (QStringList{"0", "2", "2", "2", "2", "2"}));
    row->State = 5;
    for (const auto &[column, text] : {std::pair{"Code", "n3"}, std::pair{"Qty", "3"}}) {
        row->Item(column)->setFieldValue_str(text);
        row->Item(column)->setFieldState_(6);
        records->Field(column).setValue(text); // the window shows what was typed
    }
    ASSERT_TRUE(docs.SaveRowToDB1(*row, "Docs", false, records));

    // Looked up by the unique Code instead of assuming the next number, because the database
    // assigns it during the insert.
    const QVariant number = scalar("SELECT Doc_XH FROM Docs WHERE Code = 'n3'");
    ASSERT_FALSE(number.isNull());
    EXPECT_EQ(row->Item("Doc_XH")->FieldValue_str(), vb::CStr(number));
    // The generated number must reach both the key cell and the view's record; without it neither
    // could find the stored record for a later update or delete.
    EXPECT_EQ(records->Field("Doc_XH").Value().toInt(), number.toInt());
    EXPECT_EQ(statesOf(*row), (QStringList{"1", "2", "1", "1", "2", "2"}));
    EXPECT_EQ(records->Status(), ado::adRecUnmodified);
    records->UpdateBatch(); // not inserted a second time
    EXPECT_EQ(storedDocs(), (QStringList{"a1:1", "b2:2", "n3:3"}));
    EXPECT_TRUE(connectionOpen());
}

TEST_P(RowSavingTest, SaveRowToDB1RefusesOtherStatesAndKeepsStatesAfterAFailedWrite)
{
    // Three groups: states that ask for no write, values the database refuses, and a table that is
    // not there. "B2" collides with the stored b2 because Code ignores case, and the long text has
    // 25 characters for a column of 20.
    const struct
    {
        const char *name;
        qint32 rowState;
        const char *column;
        const char *text;
        const char *table;
    } cases[] = {
        {"state 0", 0, "Qty", "5", "Docs"},
        {"state 1", 1, "Qty", "5", "Docs"},
        {"state 2", 2, "Qty", "5", "Docs"},
        {"duplicate refused by Update", 6, "Code", "B2", "Docs"},
        {"value the column cannot hold", 6, "Code", "a text longer than twenty", "Docs"},
        {"new row refused by Update", 5, "Code", "b2", "Docs"},
        {"table that cannot be opened", 6, "Qty", "5", "NoSuchTable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordsetPtr records = view("Docs", "Doc_XH");
        const std::shared_ptr<tRow> row = changedRow(docs, records, c.column, c.text);
        // Replaces the 6 set by changedRow. The cell stays marked 6, so in the first three cases
        // it is the row state alone that prevents the write.
        row->State = c.rowState;
        const QStringList before = statesOf(*row);
        EXPECT_FALSE(docs.SaveRowToDB1(*row, c.table, true, records));
        // The marks have to survive a failed write; a row already set to 1 would count as saved
        // and its change would be lost.
        EXPECT_EQ(statesOf(*row), before);
        EXPECT_EQ(row->Item("Doc_XH")->FieldValue_str(), "1");
        EXPECT_EQ(records->Field("Code").Value().toString(), "a1");
        EXPECT_EQ(records->Status(), ado::adRecUnmodified);
        EXPECT_EQ(storedDocs(), (QStringList{"a1:1", "b2:2"}));
        // Closing was asked for, and it is done after a failure too.
        EXPECT_FALSE(connectionOpen());
    }
    // SaveRowToDB1 answers these failures with false alone and writes nothing to the error log.
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(RowSavingTest, CellsAreConvertedForTheirColumn)
{
    // The two ways of saving part where the text does not fit. "abc" for Qty is stored as 0 by
    // SaveRowToDB1, while SaveRowToDB refuses it and the 1 stays; "not a date" likewise becomes
    // 1900-01-01 or is refused. An empty date is stored as null by both.
    const struct
    {
        const char *column;
        const char *text;
        const char *typed;  // stored by SaveRowToDB1
        const char *asText; // stored by SaveRowToDB; null when it refuses the text
        const char *before;
    } cases[] = {
        {"Qty", "abc", "0", nullptr, "1"},
        {"Qty", "12", "12", "12", "1"},
        {"Price", "2.25", "2.25", "2.25", "1.5"},
        {"Made", "not a date", "1900-01-01", nullptr, "2024-01-01"},
        {"Made", "", "<null>", "<null>", "2024-01-01"},
        {"Made", "2024-05-06", "2024-05-06", "2024-05-06", "2024-01-01"},
        {"Code", "it's", "it's", "it's", "a1"},
    };
    for (const auto &c : cases) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(QString("%1 <- '%2' %3").arg(c.column, c.text, typed ? "typed" : "text").toStdString());
            exec("UPDATE Docs SET Code = 'a1', Qty = 1, Price = 1.5, Made = #2024-01-01# WHERE Doc_XH = 1");
            RecordsetPtr records = view("Docs", "Doc_XH");
            const std::shared_ptr<tRow> row = changedRow(docs, records, c.column, c.text);
            // Position 1 is the changed row, since changedRow clears the others first.
            const bool saved = typed ? docs.SaveRowToDB1(*row, "Docs", true, records)
                                     : docs.SaveRowToDB(1, "Docs", true, records, false);
            const char *expected = typed ? c.typed : c.asText;
            EXPECT_EQ(saved, expected != nullptr);
            EXPECT_EQ(storedText(c.column), QString::fromUtf8(expected ? expected : c.before));
            // After a refusal the row keeps its 6, so the update is still due.
            EXPECT_EQ(row->State, saved ? 1 : 6);
        }
    }
}

TEST_P(RowSavingTest, DeletingARecordRemovesItsStoredBinaryValues)
{
    // The keys are table, column and key value in one text: "Keyed", "Pic" and "O'Neil" give
    // KeyedPicO'Neil. The last one merely begins with that text and belongs to another record, so
    // the removal has to compare whole keys.
    for (const char *key : {"KeyedPicO'Neil", "KeyedScanO'Neil", "KeyedPicplain", "KeyedPicO'Neil2"})
        exec(QString("INSERT INTO TSysFiles (File_Type) VALUES ('%1')").arg(QString(key).replace("'", "''")));
    RecordsetPtr records = view("Keyed", "Code");
    ASSERT_EQ(records->Field("Code").Value().toString(), "O'Neil");
    ASSERT_TRUE(keyed.AddRow_ByRecoredSet(records));
    keyed.Rows_().Item(1)->State = 7;
    ASSERT_TRUE(keyed.SaveRowToDB(1, "Keyed", true, records, false));

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Keyed").toInt(), 1);
    EXPECT_EQ(storedKeys(), (QStringList{"KeyedPicplain", "KeyedPicO'Neil2"}));
    // Unlike an insert or update, a deletion leaves the state as it was: the row stays in the
    // table object with 7.
    EXPECT_EQ(keyed.Rows_().Item(1)->State, 7);
    // Moves off the deleted record; after that the view counts one record, as the database does.
    records->MoveNext();
    EXPECT_EQ(records->RecordCount(), 1);
    records->UpdateBatch(); // the view does not delete a second time
    EXPECT_TRUE(messages->tips.isEmpty());
    EXPECT_FALSE(connectionOpen());
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(RowSavingTest, StoredValuesThatCannotBeRemovedAreToldInABalloon)
{
    // Without this table the stored values cannot be removed. The record itself is still deleted
    // and the save answers true; the failure is only told to the user.
    exec("DROP TABLE TSysFiles");
    RecordsetPtr records = view("Keyed", "Code");
    ASSERT_TRUE(keyed.AddRow_ByRecoredSet(records));
    keyed.Rows_().Item(1)->State = 7;
    EXPECT_TRUE(keyed.SaveRowToDB(1, "Keyed", false, records, false));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Keyed").toInt(), 1);
    ASSERT_EQ(messages->tips.size(), 2); // one per binary column
    EXPECT_EQ(messages->tips.first().text, QStringLiteral("可能未清除，缓存文件。"));
    EXPECT_EQ(messages->tips.first().kind, 2);
    EXPECT_EQ(messages->tips.first().title, QString());
    EXPECT_TRUE(connectionOpen());
}

TEST_P(RowSavingTest, SaveRowToDB1DeletesATextKeyHoldingAQuote)
{
    RecordsetPtr records = view("Keyed", "Code");
    const std::shared_ptr<tRow> row = keyed.GetRow_ByRecoredSet(records);
    row->State = 7;
    EXPECT_TRUE(keyed.SaveRowToDB1(*row, "Keyed", true, records));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Keyed WHERE Code = 'O''Neil'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Keyed").toInt(), 1);
    // The view learns that its record is gone from the database, so the UpdateBatch that follows
    // has nothing left to delete.
    EXPECT_EQ(records->Status(), ado::adRecDBDeleted);
    records->UpdateBatch();

    // And an update through that key.
    exec("INSERT INTO Keyed (Code, Note) VALUES ('it''s', 'n')");
    // A new view is needed to see the inserted record, which sorts before 'plain' and is therefore
    // the current one.
    records = view("Keyed", "Code");
    ASSERT_EQ(records->Field("Code").Value().toString(), "it's");
    const std::shared_ptr<tRow> quoted = changedRow(keyed, records, "Note", "changed");
    EXPECT_TRUE(keyed.SaveRowToDB1(*quoted, "Keyed", true, records));
    EXPECT_EQ(scalar("SELECT Note FROM Keyed WHERE Code = 'it''s'").toString(), "changed");
}

TEST_P(RowSavingTest, SaveRowToDBFailuresAnswerFalse)
{
    RecordsetPtr records = view("Docs", "Doc_XH");
    // Beyond the last row: nothing at all happens, the connection included.
    docs.Rows_().Clear();
    ASSERT_TRUE(docs.AddRow_ByRecoredSet(records));
    EXPECT_TRUE(connectionOpen());
    // Position 2 is refused before the request to close is looked at, which is why the connection
    // is still open, unlike after a failed write.
    EXPECT_FALSE(docs.SaveRowToDB(2, "Docs", true, records, false));
    EXPECT_TRUE(connectionOpen());

    // Text the column cannot hold stops the save, reported quietly.
    const std::shared_ptr<tRow> row = changedRow(docs, records, "Qty", "abc");
    // The quiet report goes to the error log with the row's position, the table and the view's
    // SQL, and no question is shown.
    EXPECT_FALSE(docs.SaveRowToDB(1, "Docs", true, records, false));
    EXPECT_EQ(row->State, 6);
    EXPECT_TRUE(messages->questions.isEmpty());
    QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(
        "|In [TTable_Cls:SaveRowToDB] pIndex=[1],pTable=[Docs]pViewData.SQL=[SELECT * FROM Docs ORDER BY Doc_XH]|5|"))
        << log.first().toStdString();

    // Without a key field nothing is written; the report is shown.
    TTable_Cls keyless;
    keyless.TableName_str = "Keyed";
    addField(keyless, "Note", -2);
    RecordsetPtr keys = view("Keyed", "Code");
    ASSERT_TRUE(keyless.AddRow_ByRecoredSet(keys));
    // State 7 asks for a deletion, so a save that went ahead without a key would show in the count
    // of records below.
    keyless.Rows_().Item(1)->State = 7;
    EXPECT_FALSE(keyless.SaveRowToDB(1, "Keyed", true, keys, false));
    EXPECT_FALSE(keyless.SaveRowToDB1(*keyless.Rows_().Item(1), "Keyed", true, keys));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Keyed").toInt(), 2);
    log = errorLogRows();
    // One entry from the text that did not fit and one from each of the two saves without a key.
    // Only the latter two were also shown.
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[1].contains("|in [TTable_Cls:SaveRowToDB] Not Field Key Field Name.|2|"));
    EXPECT_TRUE(log[2].contains("|in [TTable_Cls:SaveRowToDB1] Not Field Key Field Name.|2|"));
    EXPECT_EQ(messages->questions.size(), 2);

    // ByResetValue takes the view's record into the row first.
    records->Field("Qty").setValue(42);
    // State 1 by itself asks for no write. The record's 42 differs from the cell's "abc", so
    // taking it over marks the cell and raises the row to 6, and the update then stores 42.
    docs.Rows_().Item(1)->State = 1;
    EXPECT_TRUE(docs.SaveRowToDB(1, "Docs", false, records, true));
    EXPECT_EQ(storedDocs(), (QStringList{"a1:42", "b2:2"}));
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RowSavingTest);
