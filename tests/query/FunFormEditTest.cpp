// The function object's work on rows already read: defaults into the current row, the batch save
// with its change audit in one transaction, long binary values, the moves, the copy of a row and
// the relation lookup; on both engines.

#include "query/FunForm_cls.h"

#include "base/UserLog.h"
#include "db/BlobStore.h"
#include "db/DefuleValue_Cls.h"
#include "db/SQLAction_Cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/DB_TbaleKey.h"
#include "shell/SystemTablesFixture.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QDate>

namespace {

// The key ends in USE1, the main table the forms in these tests are given. No row is stored under
// it until a test calls setAudit.
const QString kAuditKey = QStringLiteral("TableFieldChangeSUSE1");
// Name=value items parted by semicolons: the audit table, the watched ledger column, then numbered
// pairs in which Cn is an audit column and Fn is where its value comes from. With this text,
// changing ZT in the row named 'one' adds an AUD1 row with A_MC = 'one' and, through SysNow,
// today's date in A_Day.
const QString kAudit = QStringLiteral("MTableName_=AUD1;LockField_=ZT;C1=A_MC;F1=MC;C2=A_Day;F2=SysNow");

// Gives each test one ledger, USE1, with three stored rows, a plain audit table and a function
// object whose record set already holds those rows. Tests edit through form->DataSet, where
// changes wait until a save, and check the outcome through separate queries on the database.
class FunFormEditTest : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's own SetUp, so it has
        // to be asked for here. Going on without a connection would fail in the statements below.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_Setting());
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_UserDBConfig()); // the user's row filters
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TableRala());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_SysFile());
        auto ledger = newKeyAndNameLedger("USE1", "物品");
        ledger->Fields_().Add("ZT", "状态", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "USE1");
        ledger->Fields_().Add("SL", "数量", 0, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "USE1");
        ledger->Fields_().Add("Pic", "图片", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "USE1");
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        // The catalogue is reloaded once the columns are stored, so that the lookup of USE1 in
        // UserTable further down finds the ledger with ZT, SL and Pic.
        reloadCatalogues();
        // The insert order matters: the rows get the keys 1, 2 and 3, and the tests address them
        // by these numbers. The third row leaves ZT Null, which the audit test needs for its Null
        // case.
        exec("INSERT INTO USE1 (MC, ZT, SL) VALUES ('one', 'open', 1)");
        exec("INSERT INTO USE1 (MC, ZT, SL) VALUES ('two', 'open', 2)");
        exec("INSERT INTO USE1 (MC, SL) VALUES ('three', 3)");
        // The audit table is made with plain SQL and is no ledger. Its counting key A_XH gives
        // auditRows an order from oldest to newest.
        exec("CREATE TABLE AUD1 (A_XH INTEGER PRIMARY KEY AUTOINCREMENT, A_MC VarWChar(255), A_Day VarWChar(255))");

        messages = std::make_unique<TestMessageHandler>();
        // The writer captures this fixture, so it must not stay installed after the test. Each
        // entry is kept as type, colon, text, for example "1:保存【物品】修改".
        previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            log << QString::number(type) + ":" + text;
        });
        form = std::make_unique<FunForm_cls>();
        form->setMainTable("USE1");
        form->setCaption("物品");
        form->SelTable = gDBBase->UserTable->Item("USE1");
        // Read last, after the inserts, so the record set starts with the three rows and nothing
        // pending.
        form->DataSet = readLedger();
    }

    // Takes things down in the reverse order of SetUp: the form goes while the log writer and the
    // message handler are still in place, then the former writer returns before the fixture it
    // would otherwise point to is gone.
    void TearDown() override
    {
        form.reset();
        SetCurrLogWriter(previousLog);
        messages.reset();
        SystemTablesTest::TearDown();
    }

    // The ledger's rows as a read leaves them: a disconnected, updatable client record set.
    static ado::RecordsetPtr readLedger() { return gSQLAction->SQLOpenReSet("SELECT * FROM USE1 ORDER BY ID_XH", true); }

    // Deletes before inserting, so a key keeps a single row even when a loop calls this once per
    // case.
    void setAudit(const QString &value)
    {
        conn->ExecuteBound("DELETE FROM TSysSetting WHERE SETKEy = ?1", {kAuditKey});
        conn->ExecuteBound("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES (?1, ?2)", {kAuditKey, value});
    }

    // "MC|ZT" of the stored ledger rows, in key order.
    QStringList storedRows()
    {
        QStringList rows;
        // Opens its own read on the table, so it shows what the database holds and not the pending
        // changes in form->DataSet. A Null ZT comes out as empty text: the third row reads
        // "three|".
        for (ado::RecordsetPtr rs = open("SELECT MC, ZT FROM USE1 ORDER BY ID_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field("MC").Value().toString() + "|" + rs->Field("ZT").Value().toString();
        return rows;
    }

    // "A_MC|A_Day" of the stored audit rows, oldest first.
    QStringList auditRows()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT A_MC, A_Day FROM AUD1 ORDER BY A_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field("A_MC").Value().toString() + "|" + rs->Field("A_Day").Value().toString();
        return rows;
    }

    // Moves DataSet to the row of that key.
    void goToKey(int key)
    {
        // Starts from the first row so that the search also finds keys before the current row.
        form->DataSet->MoveFirst();
        while (!form->DataSet->Eof() && form->DataSet->Field("ID_XH").Value().toInt() != key)
            form->DataSet->MoveNext();
        // A fatal assertion in a helper leaves only the helper. If the key is missing, the test
        // carries on with no current row and its later checks fail as well.
        ASSERT_FALSE(form->DataSet->Eof()) << key;
    }

    // Update completes the edit of the row within the client record set. The database sees nothing
    // of it until SaveAll or ResetSave.
    void setCurrent(const QString &column, const QVariant &value)
    {
        form->DataSet->Field(column).setValue(value);
        form->DataSet->Update();
    }

    // The positions of the logged errors, sorted (the base table's log has no key to order by).
    QStringList loggedPositions()
    {
        QStringList positions;
        for (ado::RecordsetPtr rs = open("SELECT ErrPos FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            positions << rs->Field(0).Value().toString();
        positions.sort();
        return positions;
    }

    // The errors the user was shown: as a plain notice or as an explained database error.
    qsizetype shownErrors() const { return messages->questions.size() + messages->errors.size(); }

    void clearMessages()
    {
        messages->questions.clear();
        messages->errors.clear();
    }

    // The text form in which the tests expect SysNow to be stored in the audit row.
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }

    // Held by pointer so that a test can put a handler of its own in place of this one.
    std::unique_ptr<TestMessageHandler> messages;
    // The log writer that was installed before SetUp, kept so TearDown can put it back.
    CurrLogWriter previousLog;
    QStringList log;
    std::unique_ptr<FunForm_cls> form;
};

// Sets up one row for each kind of edit and expects a single audit row. Only row 1 goes from one
// non-Null value of ZT to a different one.
TEST_P(FunFormEditTest, AuditRowsOnlyForRowsWhoseWatchedColumnChanged)
{
    setAudit(kAudit);
    goToKey(1);
    setCurrent("ZT", "closed"); // watched column changed
    goToKey(2);
    setCurrent("MC", "two*");   // another column changed
    setCurrent("ZT", "open");   // assigned its own value
    goToKey(3);
    setCurrent("ZT", "set");    // was Null: no change that counts
    form->DataSet->AddNew();    // a new row adds nothing
    form->DataSet->Field("MC").setValue("four");
    form->DataSet->Field("ZT").setValue("new");
    form->DataSet->Update();
    // Leaves the new row for a known one, so that the check after the save can tell whether
    // SaveAll, which has to visit other rows, returns to where the user was.
    goToKey(2);

    ASSERT_TRUE(form->SaveAll());
    EXPECT_EQ(auditRows(), QStringList({"one|" + today()}));
    // The audit rule does not limit what is saved: the four edited rows are all stored, including
    // the three that earn no audit row.
    EXPECT_EQ(storedRows(), QStringList({"one|closed", "two*|open", "three|set", "four|new"}));
    // One line for the whole save, not one per row, built from the caption given in SetUp.
    EXPECT_EQ(log, QStringList({"1:保存【物品】修改"}));
    EXPECT_EQ(form->DataSet->Field("ID_XH").Value().toInt(), 2); // the row it was on

    // Saved again with nothing changed: no further audit row, the log line again.
    ASSERT_TRUE(form->SaveAll());
    // The first save must also settle the rows' original values. If 'open' were still remembered
    // for row 1, the second save would report its change again.
    EXPECT_EQ(auditRows().size(), 1);
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(shownErrors(), 0);
}

TEST_P(FunFormEditTest, WithoutAnAuditSettingOrRowsTheSaveIsPlain)
{
    goToKey(1);
    setCurrent("ZT", "closed");
    // setAudit was not called here, so there is no setting to build the audit from, and a null
    // result is the normal answer rather than an error.
    EXPECT_EQ(form->Intendancechangefield(), nullptr);
    ASSERT_TRUE(form->SaveAll());
    EXPECT_EQ(storedRows().first(), "one|closed");
    EXPECT_TRUE(auditRows().isEmpty());

    // No record set, or one without rows: false, nothing saved, no log line.
    log.clear();
    // A condition that is never true gives a record set with its columns but no rows, which is a
    // different case from having no record set at all.
    form->DataSet = gSQLAction->SQLOpenReSet("SELECT * FROM USE1 WHERE 1=2", true);
    EXPECT_FALSE(form->SaveAll());
    form->DataSet.reset();
    EXPECT_FALSE(form->SaveAll());
    EXPECT_FALSE(form->ResetSave());
    EXPECT_TRUE(log.isEmpty());
}

// Makes the database refuse one insert of a save that changes row 1, adds a row and writes an
// audit row. Whichever insert is refused, the other writes must go back too, and the same pending
// changes must succeed on a second try.
TEST_P(FunFormEditTest, AFailedSaveLeavesNeitherRowsNorAuditNorLogAndCanBeRepeated)
{
    // Table, column and value say which insert the database is to reject. In the first case it is
    // the audit row for row 1, whose A_MC is 'one'; in the second it is the new ledger row, whose
    // MC is 'bad'.
    const struct
    {
        const char *name;
        const char *table;
        const char *column;
        const char *value;
    } cases[] = {
        {"the audit row is refused", "AUD1", "A_MC", "one"},
        {"a ledger row is refused", "USE1", "MC", "bad"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, and each ends with a successful save. What that save left,
        // the audit row, the row 'bad' and the closed state of row 1, has to go before the next
        // case starts.
        exec("DELETE FROM AUD1");
        exec("DELETE FROM USE1 WHERE MC = 'bad'");
        exec("UPDATE USE1 SET ZT = 'open' WHERE ID_XH = 1");
        setAudit(kAudit);
        // A new object with rows read after the clean-up, so its original values match the stored
        // ones. Rows kept from the case before would still remember 'closed' for row 1.
        form = std::make_unique<FunForm_cls>();
        form->setMainTable("USE1");
        form->setCaption("物品");
        form->SelTable = gDBBase->UserTable->Item("USE1");
        form->DataSet = readLedger();
        log.clear();
        clearMessages();

        goToKey(1);
        setCurrent("ZT", "closed");
        // The new row gets no ZT, so once stored it reads "bad|" in storedRows.
        form->DataSet->AddNew();
        form->DataSet->Field("MC").setValue("bad");
        form->DataSet->Update();
        // The refusal is set up last, so it meets the save itself and not the preparation.
        refuseInserts(c.table, c.column, c.value);

        EXPECT_FALSE(form->SaveAll());
        EXPECT_TRUE(auditRows().isEmpty());
        // Row 1 is a valid change in both cases. Finding it unchanged shows that the ledger's
        // updates went back with the refused insert.
        EXPECT_EQ(storedRows().first(), "one|open");
        EXPECT_FALSE(storedRows().contains("bad|"));
        EXPECT_TRUE(log.isEmpty());
        EXPECT_GT(shownErrors(), 0);

        // The changes stay pending in the record set: once the database takes them, they land.
        dropRefusal(c.table);
        // Nothing is edited again before this call. It can only succeed if the failed save left
        // the rows marked as changed and their original values in place.
        ASSERT_TRUE(form->SaveAll());
        // Exactly one audit row: the failed try left none behind, and the second try still sees ZT
        // go from 'open' to 'closed'.
        EXPECT_EQ(auditRows(), QStringList({"one|" + today()}));
        EXPECT_EQ(storedRows().first(), "one|closed");
        EXPECT_TRUE(storedRows().contains("bad|"));
        EXPECT_EQ(log, QStringList({"1:保存【物品】修改"}));
    }
}

// Another workstation changed the name meanwhile, if only its case or its trailing blanks: the save
// keeps their value, tells the user so in plain words and keeps the change pending.
TEST_P(FunFormEditTest, AChangeMadeMeanwhileByAnotherWorkstationIsNotOverwritten)
{
    // A connection of its own, whose updates are committed independently of the form's, as those
    // of a second workstation would be.
    const ado::ConnectionPtr other = otherConnection();
    // The first three differ from 'one' only in case or in a trailing blank. A check that compared
    // loosely would take them for the value that was read and overwrite them.
    for (const char *theirs : {"ONE", "One", "one ", "one two"}) {
        SCOPED_TRACE(theirs);
        // Put back before the read, so the record set remembers 'one' as the original in each
        // round.
        exec("UPDATE USE1 SET MC = 'one' WHERE ID_XH = 1");
        form->DataSet = readLedger();
        clearMessages();
        log.clear();
        // This has to come after the read. The form then holds an original value that the database
        // no longer has, which is the conflict the save must notice.
        other->Execute(QString("UPDATE USE1 SET MC = '%1' WHERE ID_XH = 1").arg(theirs));
        goToKey(1);
        setCurrent("MC", "uno");

        EXPECT_FALSE(form->SaveAll());
        // Compared as exact text, so for the value "one " the trailing blank must still be there.
        EXPECT_EQ(storedRows().first(), QString(theirs) + "|open");
        // Plain notices are collected in questions, explained database errors in errors. The
        // conflict must arrive as the second kind.
        EXPECT_TRUE(messages->questions.isEmpty()) << "no bare error number";
        ASSERT_EQ(messages->errors.size(), 1);
        EXPECT_EQ(messages->errors.first().title, "台帐存取失败 ");
        EXPECT_TRUE(messages->errors.first().explanation.startsWith(" 该记录已被其他用户修改或删除"))
            << messages->errors.first().explanation.toStdString();
        EXPECT_TRUE(log.isEmpty());
        // Status is a set of bits, so the modified bit is tested alone. The row remains pending
        // with the user's own 'uno', and nothing typed is lost.
        EXPECT_TRUE(form->DataSet->Status() & ado::adRecModified);
        EXPECT_EQ(form->DataSet->Field("MC").Value(), QVariant("uno"));
    }
}

// A refused save is told only once its transaction has been taken back: while the message waits on
// the user, another workstation saves (on a database file it would wait for the lock and then fail),
// and the error's log row is kept instead of going back with the transaction.
TEST_P(FunFormEditTest, ARefusedSaveIsToldAfterItsTransactionSoOthersCanSaveMeanwhile)
{
    // The other workstation does not wait for a held database file: it is refused at once.
    const ado::ConnectionPtr other = ado::Connection::create();
    other->Open(GetParam() == Engine::Sqlite ? "Data Source=" + connectionText() + ";Busy Timeout=0"
                                             : connectionText());
    // Runs the hook before handing the error on to be recorded, so the hook sees the program as it
    // is while the user is still looking at the message.
    struct Watching : TestMessageHandler
    {
        std::function<void()> whileShown;
        void reportError(const QString &explanation, const QString &detail, const QString &title) override
        {
            if (whileShown)
                whileShown();
            TestMessageHandler::reportError(explanation, detail, title);
        }
    };
    // The fixture's handler is released before the new one is made, so that the two never exist
    // side by side.
    messages.reset();
    auto watching = std::make_unique<Watching>();
    // Both results start at values that fail the checks below, so the test cannot pass if the hook
    // is never called.
    bool held = true;
    QString otherSave = "not tried";
    watching->whileShown = [&] {
        held = gDBBase->DB_Connection_ADO->inTransaction();
        // The exception is caught inside the hook. Let through, it would travel out of reportError
        // into SaveAll and change the very path being tested.
        try {
            // Row 2 has no part in the conflict over row 1, so a refusal here could only come from
            // a lock the save still holds.
            other->Execute("UPDATE USE1 SET SL = 20 WHERE ID_XH = 2");
            otherSave.clear();
        } catch (const TrappedError &e) {
            otherSave = e.Description;
        }
    };
    // Starts from an empty error log, so the position found later belongs to this save.
    exec("DELETE FROM TSysErrlog");
    setAudit(kAudit);
    goToKey(1);
    setCurrent("ZT", "closed");
    // Changes row 1 after the form has read it. The stored ZT is now 'held' while the form still
    // remembers 'open', so its update no longer matches.
    other->Execute("UPDATE USE1 SET ZT = 'held' WHERE ID_XH = 1");

    EXPECT_FALSE(form->SaveAll());
    ASSERT_EQ(watching->errors.size(), 1);
    EXPECT_TRUE(watching->errors.first().explanation.startsWith(" 该记录已被其他用户修改或删除"))
        << watching->errors.first().explanation.toStdString();
    EXPECT_FALSE(held) << "the message was shown inside the save's transaction";
    EXPECT_EQ(otherSave, QString()) << otherSave.toStdString();
    EXPECT_EQ(storedRows().first(), "one|held");
    EXPECT_EQ(scalar("SELECT SL FROM USE1 WHERE ID_XH = 2").toInt(), 20);
    EXPECT_TRUE(auditRows().isEmpty());
    // The error's row survives only because it is written outside the transaction. Written inside,
    // it would have been taken back together with the ledger row.
    EXPECT_EQ(loggedPositions(), QStringList({"in [FunForm_cls:SaveAll]"}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(form->DataSet->Status() & ado::adRecModified);
}

// A setting that cannot be carried out must stop the whole save. Storing the ledger row without
// its audit row would lose the record of the change unnoticed.
TEST_P(FunFormEditTest, AFaultyAuditSettingStopsTheSaveWithTheError)
{
    // Each setting breaks one thing about a working one: a name that does not exist, a required
    // item left out, a Cn without its Fn, or an item without a value.
    const struct
    {
        const char *name;
        const char *setting;
    } cases[] = {
        {"audit table missing", "MTableName_=NOPE;LockField_=ZT;C1=A_MC;F1=MC"},
        {"audit table a name with SQL in it", "MTableName_=AUD1] WHERE 1=1 OR [x;LockField_=ZT;C1=A_MC;F1=MC"},
        {"audit table not named", "LockField_=ZT;C1=A_MC;F1=MC;C2=A_Day"},
        {"watched column missing", "MTableName_=AUD1;LockField_=NOPE;C1=A_MC;F1=MC"},
        {"watched column not named", "MTableName_=AUD1;C1=A_MC;F1=MC;C2=A_Day"},
        {"audit column missing", "MTableName_=AUD1;LockField_=ZT;C1=NOPE;F1=MC"},
        {"ledger column missing", "MTableName_=AUD1;LockField_=ZT;C1=A_MC;F1=NOPE"},
        {"half a pair", "MTableName_=AUD1;LockField_=ZT;C1=A_MC;F1=MC;C2=A_Day"},
        {"an item without its value", "MTableName_=AUD1;LockField_=ZT;C1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setAudit(c.setting);
        // A new object per case, so that no audit prepared from the previous setting can be
        // carried over.
        form = std::make_unique<FunForm_cls>();
        form->setMainTable("USE1");
        form->SelTable = gDBBase->UserTable->Item("USE1");
        form->DataSet = readLedger();
        log.clear();
        clearMessages();
        exec("DELETE FROM TSysErrlog");
        goToKey(1);
        setCurrent("ZT", "closed");

        EXPECT_FALSE(form->SaveAll());
        // The change to row 1 is valid in itself. It stays unsaved because the audit that should
        // go with it cannot be written.
        EXPECT_EQ(storedRows().first(), "one|open");
        EXPECT_TRUE(auditRows().isEmpty());
        EXPECT_TRUE(log.isEmpty());
        // One fault gives one message and one log row, even though it may surface several calls
        // below SaveAll.
        EXPECT_EQ(shownErrors(), 1);
        EXPECT_EQ(loggedPositions(), QStringList({"in [FunForm_cls:SaveAll]"}));
        EXPECT_EQ(form->DataSet->Field("ID_XH").Value().toInt(), 1);
        // It stays faulty: a second try fails the same way.
        EXPECT_FALSE(form->SaveAll());
        EXPECT_EQ(storedRows().first(), "one|open");
    }
}

TEST_P(FunFormEditTest, BinaryValuesInlineUpTo90BytesElseInTheStore)
{
    // 90 bytes is the longest value the field keeps itself and 91 the first that becomes a
    // reference. 150 is longer than the reference itself, which has 100 bytes.
    const struct
    {
        int size;
        bool reference;
    } cases[] = {{90, false}, {91, true}, {150, true}};
    // The store's key is table name, column name and row key put together: USE1, Pic and 2 for row
    // 2.
    const QByteArray key = "USE1Pic2";
    // What the field holds for a long value: the key filled up with 0 bytes to 100. The key has 8
    // characters here, so 92 zeros follow.
    const QByteArray reference = key + QByteArray(100 - key.size(), '\0');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray bytes(c.size, '\0');
        // Counts through 1 to 250 and leaves out 0, so a value that was cut short, shifted or
        // filled up with zeros cannot pass as equal.
        for (int i = 0; i < c.size; ++i)
            bytes[i] = char(1 + i % 250);
        goToKey(2);
        ASSERT_TRUE(form->SetBuffe("Pic", bytes, true));
        EXPECT_EQ(form->DataSet->Field("Pic").Value().toByteArray(), c.reference ? reference : bytes);
        // Checked for all three sizes: the 90-byte value is expected in the store too, although
        // the field holds it inline.
        EXPECT_EQ(PublicFunction_Bas::GetFileObject(key, true), bytes);
        EXPECT_EQ(form->GetBuffe("Pic"), bytes);

        // Saves and reads the ledger again, so the second check works on the value as the database
        // returns it and not on the one just assigned.
        ASSERT_TRUE(form->ResetSave());
        form->DataSet = readLedger();
        goToKey(2);
        EXPECT_EQ(form->GetBuffe("Pic"), bytes);
    }
    // The three rounds wrote to the same row and column, so each replaced the store's entry
    // instead of adding another.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysFiles").toInt(), 1); // one row per key
    EXPECT_EQ(shownErrors(), 0);
}

TEST_P(FunFormEditTest, ALongValueHeldInTheRowIsMovedOutWhenRead)
{
    const QByteArray bytes(150, 'x');
    // Written straight into the column without SetBuffe, so the row holds 150 bytes inline with no
    // entry in the store.
    conn->ExecuteBound("UPDATE USE1 SET Pic = ?1 WHERE ID_XH = 3", {bytes});
    form->DataSet = readLedger();
    goToKey(3);
    // The read has a side effect: besides returning the bytes it puts them in the store and
    // replaces the field's value with the reference. That leaves a pending change in the record
    // set.
    EXPECT_EQ(form->GetBuffe("Pic"), bytes);
    EXPECT_EQ(form->DataSet->Field("Pic").Value().toByteArray(), "USE1Pic3" + QByteArray(92, '\0'));
    EXPECT_EQ(PublicFunction_Bas::GetFileObject("USE1Pic3", true), bytes);
    EXPECT_EQ(scalar("SELECT Pic FROM USE1 WHERE ID_XH = 3").toByteArray(), bytes); // not saved yet

    // An empty field has no value: one 0 byte.
    goToKey(1);
    EXPECT_EQ(form->GetBuffe("Pic"), QByteArray(1, '\0'));
}

TEST_P(FunFormEditTest, BinaryValueErrorsAreLoggedWithTheirPositions)
{
    // One step past the last row gives a record set that has rows but no current one.
    form->DataSet->MoveLast();
    form->DataSet->MoveNext(); // no current row
    EXPECT_FALSE(form->SetBuffe("Pic", QByteArray(10, 'a'), true));
    EXPECT_EQ(form->GetBuffe("Pic"), QByteArray());
    form->DataSet->MoveFirst();
    // Now there is a current row but no column set, and GetBuffe fails as well. It answers with no
    // bytes at all, which differs from the single 0 byte it gives for an empty field.
    form->SelTable.reset();
    EXPECT_EQ(form->GetBuffe("Pic"), QByteArray());
    // One entry per failed call, in sorted order rather than the order of the calls.
    EXPECT_EQ(loggedPositions(), QStringList({"[GetBuffe]", "[GetBuffe]", "[In SetBuffe ]"}));
    EXPECT_EQ(shownErrors(), 3);
    // The failed SetBuffe must not leave an entry in the store that no row refers to.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysFiles").toInt(), 0);
}

TEST_P(FunFormEditTest, MovesStayInsideTheRows)
{
    // Reads the key afresh at each call, so it follows the moves made on the record set.
    const auto key = [&] { return form->DataSet->Field("ID_XH").Value().toInt(); };
    ASSERT_TRUE(form->FirstRow());
    EXPECT_EQ(key(), 1);
    // At either end a step answers false and leaves the current row where it was, instead of
    // running on to a position without a row.
    EXPECT_FALSE(form->PrvRow());
    EXPECT_EQ(key(), 1);
    EXPECT_TRUE(form->NextRow());
    EXPECT_TRUE(form->NextRow());
    EXPECT_EQ(key(), 3);
    EXPECT_FALSE(form->NextRow());
    EXPECT_EQ(key(), 3);
    EXPECT_TRUE(form->PrvRow());
    EXPECT_EQ(key(), 2);
    ASSERT_TRUE(form->LastRow());
    EXPECT_EQ(key(), 3);
    EXPECT_FALSE(form->FindRow("MC", "one"));

    // Without rows the one-step moves refuse; without a record set every move does.
    form->DataSet = gSQLAction->SQLOpenReSet("SELECT * FROM USE1 WHERE 1=2", true);
    EXPECT_FALSE(form->NextRow());
    EXPECT_FALSE(form->PrvRow());
    form->DataSet.reset();
    for (bool moved : {form->NextRow(), form->PrvRow(), form->LastRow(), form->FirstRow()})
        EXPECT_FALSE(moved);
}

TEST_P(FunFormEditTest, CloneCurrDatasetCopiesTheCurrentRowAlone)
{
    goToKey(2);
    // Made while row 2 is current. The copy takes over the full list of columns but only that one
    // row.
    const ado::RecordsetPtr copy = form->CloneCurrDataset();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->RecordCount(), 1);
    ASSERT_EQ(copy->Fields().Count(), form->DataSet->Fields().Count());
    // Compares the columns by position, so their order is checked along with name, type, size and
    // value.
    for (int i = 0; i < copy->Fields().Count(); ++i) {
        const ado::Field from = form->DataSet->Field(i);
        const ado::Field to = copy->Field(i);
        SCOPED_TRACE(from.Name().toStdString());
        EXPECT_EQ(to.Name(), from.Name());
        EXPECT_EQ(to.Type(), from.Type());
        EXPECT_EQ(to.DefinedSize(), from.DefinedSize());
        EXPECT_EQ(to.Value(), from.Value());
    }
    // Writing to the copy must not reach the original: the two share no row data.
    copy->Field("MC").setValue("changed");
    EXPECT_EQ(form->DataSet->Field("MC").Value().toString(), "two");

    form->DataSet->MoveLast();
    form->DataSet->MoveNext();
    EXPECT_EQ(form->CloneCurrDataset(), nullptr);
    form->DataSet.reset();
    EXPECT_EQ(form->CloneCurrDataset(), nullptr);
}

TEST_P(FunFormEditTest, SetFieldValueFromTheFieldsOrFromDefaults)
{
    // From the column set: each field's current value; a field the rows lack is passed over.
    auto columns = std::make_shared<TTable_Cls>();
    // A column set built by hand, so that it can include NOPE, which the rows do not have.
    columns->TableName_str = "USE1";
    columns->Fields_().Add("MC", "名称", -2, 0, false, QString(), false, true, false, false, QString(), 1, QString(),
                           "USE1");
    columns->Fields_().Add("NOPE", "无", -2, 0, false, QString(), false, true, false, false, QString(), 1, QString(),
                           "USE1");
    columns->Fields_().Add("SL", "数量", 0, 0, false, QString(), false, true, false, false, QString(), 1, QString(),
                           "USE1");
    columns->Fields_().Item("MC")->Value().setFieldValue_str("filled");
    columns->Fields_().Item("NOPE")->Value().setFieldValue_str("x");
    // The value is given as text and arrives in the number column SL as 7.
    columns->Fields_().Item("SL")->Value().setFieldValue_str("7");
    form->SelTable = columns;
    goToKey(2);
    form->SetFieldValue();
    EXPECT_EQ(form->DataSet->Field("MC").Value().toString(), "filled");
    EXPECT_EQ(form->DataSet->Field("SL").Value().toInt(), 7);

    // From defaults: the pairs' values, not those copying a binary column; unknown targets pass.
    DefuleValue_Cls defaults;
    // The left side of each pair is the column to fill. The right sides do not appear in the
    // results, because the values set on the pairs below are what gets copied.
    defaults.InitByStr("ZT=a;NOPE=b;Pic=c;MC=d");
    defaults.ValuesEt->Item("ZT")->Value = "by default";
    defaults.ValuesEt->Item("NOPE")->Value = "x";
    defaults.ValuesEt->Item("Pic")->Value = "ignored";
    // Marks the pair as one that copies a binary column. SetFieldValue leaves such a pair alone,
    // so Pic stays Null although its pair has a value.
    defaults.ValuesEt->Item("Pic")->vISObject = true;
    defaults.ValuesEt->Item("MC")->Value = "from pair";
    form->SetFieldValue(&defaults);
    EXPECT_EQ(form->DataSet->Field("ZT").Value().toString(), "by default");
    EXPECT_EQ(form->DataSet->Field("MC").Value().toString(), "from pair");
    EXPECT_TRUE(form->DataSet->Field("Pic").Value().isNull());

    // Only the current row changed; without a current row or column set nothing does.
    goToKey(1);
    EXPECT_EQ(form->DataSet->Field("MC").Value().toString(), "one");
    // Two calls that must do nothing: the first has no current row, the second has a current row
    // but no column set.
    form->DataSet->MoveLast();
    form->DataSet->MoveNext();
    form->SetFieldValue(&defaults);
    form->SelTable.reset();
    goToKey(1);
    form->SetFieldValue(&defaults);
    EXPECT_EQ(form->DataSet->Field("MC").Value().toString(), "one");
    ASSERT_TRUE(form->ResetSave());
    // Row 2 shows the later call winning: MC was 'filled' from the column set and then became
    // 'from pair'. Rows 1 and 3 are stored as they began.
    EXPECT_EQ(storedRows(), QStringList({"one|open", "from pair|by default", "three|"}));
}

TEST_P(FunFormEditTest, FindRaleTakesTheFirstRelationNamingTheTable)
{
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE1', 'ID_XH', 'USE2', 'P_XH', 'r1')");
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE3', 'ID_XH', 'USE1', 'Q_XH', 'r2')");
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE1', 'MC', 'USE2', 'MC', 'r3')");
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE4', 'ID_XH', 'USE5', 'P_XH', 'r4')");
    // USE2 is named by r1 and r3, and the first one counts. USE3 is found although USE1 is the sub
    // table there. Case does not matter. USE4 appears only in r4, which has nothing to do with
    // USE1, so nothing is found, as for an empty name.
    const struct
    {
        const char *table;
        const char *relation;
    } cases[] = {{"use2", "r1"}, {"USE3", "r2"}, {"Use1", "r1"}, {"USE4", ""}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const std::shared_ptr<DB_TbaleKey> found = form->FindRale(c.table);
        // A null result is turned into an empty name, so that it can be compared like the others.
        EXPECT_EQ(found ? found->Name : QString(), c.relation);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(FunFormEditTest);

} // namespace
