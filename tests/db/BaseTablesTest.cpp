/*
 * Creates the base tables described in SysDB.xml and compares the database with that description.
 * ReadSysTable(1) gives the defined tables and ReadSysTable(3) those in the database;
 * CreatBaseTable(false) creates them, and CreatBaseTable(true) compares first and adds what is
 * missing. Its answer is true when something was made or merged, and false when nothing differed
 * or the definition could not be used. KORVANE_HOME leads to the definition file, so the fixture
 * sets it before a test runs, and the last test points it at a folder of its own.
 */
#include "support/globals/GlobalsTest.h"
#include "BuildPaths.h"
#include "support/globals/ModalWatcher.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The base tables of the definition file created in an empty database, then checked against it.
class BaseTablesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit());
        // After a skip or a fatal failure in the base SetUp the code here still runs, so the
        // connection is opened only when neither happened.
        if (!IsSkipped() && !HasFatalFailure()) {
            ASSERT_TRUE(gDBBase->OpenConnection()); // as after start-up: the schema editor exists
        }
    }
    void TearDown() override
    {
        // The variable belongs to the whole process and would otherwise reach the tests that
        // follow.
        qunsetenv("KORVANE_HOME");
        GlobalsTest::TearDown();
    }
    ModalWatcher watcher;
};

TEST_P(BaseTablesTest, AnEmptyDatabaseGetsEveryTableAndColumnOfTheDefinitionFile)
{
    exec("DROP TABLE TSysErrlog"); // the fixture's own; the definition file brings it
    const std::shared_ptr<TTables_cls> defined = gDBBase->ReadSysTable(1);
    ASSERT_TRUE(defined);
    ASSERT_EQ(defined->Count(), 11);

    EXPECT_TRUE(gDBBase->CreatBaseTable(false));

    const std::shared_ptr<TTables_cls> live = gDBBase->ReadSysTable(3);
    ASSERT_TRUE(live);
    for (const std::shared_ptr<TTable_Cls> &table : *defined) {
        SCOPED_TRACE(table->TableName_str.toStdString());
        // Item is asked for the table only after HasTable has found it; the ASSERT ends the test
        // otherwise.
        ASSERT_TRUE(live->HasTable(table->TableName_str));
        const std::shared_ptr<TTable_Cls> made = live->Item(table->TableName_str);
        // The equal count together with the search for each defined field also rules out
        // additional columns in the created table.
        EXPECT_EQ(made->Fields_().Count(), table->Fields_().Count());
        for (const std::shared_ptr<TField> &field : table->Fields_())
            EXPECT_TRUE(made->HasFields(field->Name_Str())) << field->Name_Str().toStdString();
    }
    // Every table and field is in the catalogue, also those created before the catalogue tables.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysTables").toInt(), 11);
    // The catalogue holds one row per field, so the expected number is the sum of the field counts
    // over the defined tables.
    int fields = 0;
    for (const std::shared_ptr<TTable_Cls> &table : *defined)
        fields += table->Fields_().Count();
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysFields").toInt(), fields);
    // Nothing differs any more: a second check merges nothing.
    EXPECT_FALSE(gDBBase->CreatBaseTable(true));
}

TEST_P(BaseTablesTest, TheCheckAddsOnlyWhatIsMissing)
{
    exec("DROP TABLE TSysErrlog");
    ASSERT_TRUE(gDBBase->CreatBaseTable(false));
    // The database is complete at this point, so the dropped table is the one difference the check
    // can find and the reason it answers true.
    exec("DROP TABLE TSysErrlog");
    EXPECT_TRUE(gDBBase->CreatBaseTable(true));
    const std::shared_ptr<TTables_cls> live = gDBBase->ReadSysTable(3);
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->HasTable("TSysErrlog"));
}

// Without a usable definition file nothing is created, the answer is false and the logged error
// names the file; the check against the live tables fails the same way.
TEST_P(BaseTablesTest, AMissingOrCutOffDefinitionFileCreatesNothingAndNamesTheFile)
{
    QFile original(buildResourcesDir() + QStringLiteral("/SysDB.xml"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The real definitions are read before KORVANE_HOME moves to the temporary folder; the cut-off
    // cases are made from them.
    const QByteArray definitions = original.readAll();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("KORVANE_HOME", home.path().toLocal8Bit());
    const QString path = home.filePath(QStringLiteral("SysDB.xml"));
    const QString shownPath = QDir::toNativeSeparators(path);

    // "</table>" has 8 characters, so adding 8 to its position keeps the closing tag: the text
    // ends right behind its first complete table. Even such a readable beginning must not lead to
    // a partly created set of tables.
    const struct
    {
        const char *what;
        bool write;
        QByteArray content;
    } cases[] = {
        {"missing", false, QByteArray()},
        {"cut off after a complete table", true, definitions.left(definitions.indexOf("</table>") + 8)},
        {"cut off inside a table", true, definitions.left(definitions.size() / 2)},
    };
    TestMessageHandler messages;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before; the "missing" case depends on it.
        QFile::remove(path);
        if (c.write) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        for (const bool check : {false, true}) {
            SCOPED_TRACE(check ? "check" : "create");
            messages.questions.clear();
            // The log grows with each run of the loops, so the new row is counted from the size
            // before the call.
            const qsizetype logged = errorLogRows().size();

            EXPECT_FALSE(gDBBase->CreatBaseTable(check));

            const QStringList rows = errorLogRows();
            // Exactly one row per failed call, and the ASSERT also makes sure that last() has a
            // row to read.
            ASSERT_EQ(rows.size(), logged + 1);
            EXPECT_TRUE(rows.last().contains(shownPath)) << rows.last().toStdString();
            EXPECT_TRUE(rows.last().contains(QStringLiteral("in [db_base_cls:CreatBaseTable] pCheckDB=[")))
                << rows.last().toStdString();
            const QList<TestMessageHandler::Question> boxes = messages.questions;
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_TRUE(boxes.last().prompt.contains(shownPath)) << boxes.last().prompt.toStdString();
        }
        const std::shared_ptr<TTables_cls> live = gDBBase->ReadSysTable(3);
        ASSERT_TRUE(live);
        EXPECT_FALSE(live->HasTable(QStringLiteral("TSysTables")));
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(BaseTablesTest);

} // namespace
