// A ledger's definitions kept in other system tables, through its table object: the default view
// row and its settings text, computed columns, the column set in memory, continuation rules,
// relations and the user's default related table.

#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include "LedgerTestSupport.h"
#include "base/Globals.h"
#include "base/SignedInUser.h"
#include "db/DB_Base_cls.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// Drives the table object against a database of each engine and checks the outcome with direct
// SQL. SetUp files USE1 and USE2 in the program's catalogue and keeps USE1 as `customers`; further
// ledgers are made on the spot by ledger() and stay outside the catalogue. The object holds much
// of what it has read, so tests create a second object of the same name to see what is really
// stored. Failures the table object handles itself are counted with errorLogRows, those that reach
// the caller with errorNumberOf. The constant is the settings text with its nine items in the
// order they are written.
const QString kDefaultSettings = QStringLiteral(
    "LReport=0;RReport=0;mReport=0;LReportTxt=;RReportTxt=;MReportTxt=;RReportImdy=0;RReportWhere=;"
    "RReportChangeField=");

class LedgerViewsTest : public CatalogueTablesTest
{
protected:
    // The base fixture may skip or fail, and the program objects used below cannot be relied on
    // then, so nothing further is set up.
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createLedgerDefinitionTables();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        customers = gDBBase->UserTable->AddItem(ledger("USE1", "客户"));
        // USE2 has to be in the catalogue for the column set test, which takes the caption of an
        // owning table from there.
        gDBBase->UserTable->AddItem(ledger("USE2", "订单"));
        messages = std::make_unique<TestMessageHandler>();
    }

    // The handler was created after the base fixture's objects and goes before them. After a
    // skipped SetUp the pointer is empty and reset does nothing.
    void TearDown() override
    {
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // The name is set before the caption, because a caption given to a nameless table would make
    // it invent a "USE" name.
    static std::shared_ptr<TTable_Cls> ledger(const QString &name, const QString &caption)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        table->TableType_int = 2;
        return table;
    }

    // A null value becomes the bare word Null and an empty text becomes '', so tests can store
    // either. Apostrophes are doubled: O'Brien turns into 'O''Brien'.
    static QString quoted(const QVariant &value)
    {
        return value.isNull() ? QStringLiteral("Null") : "'" + value.toString().replace("'", "''") + "'";
    }

    // Adds the row of type '9' directly, without WriteDefuleSQLToDB, so that a test decides
    // whether Sextend2 is Null, empty or filled.
    void viewRow(const QString &table, const QVariant &settings)
    {
        exec(QStringLiteral("INSERT INTO TSysDBSelect (SName, SMainTable, SType, Sextend2) VALUES ('v', %1, '9', %2)")
                 .arg(quoted(table), quoted(settings)));
    }

    QVariant settingsOf(const QString &table)
    {
        return scalar("SELECT Sextend2 FROM TSysDBSelect WHERE SType = '9' AND SMainTable = " + quoted(table));
    }

    void relation(const char *name, const char *main, const char *mainField, const char *sub, const char *subField)
    {
        exec(QStringLiteral("INSERT INTO TSysTableRelation (RKey, MainTable, MainField, SubTable, SubField) "
                            "VALUES (%1, %2, %3, %4, %5)")
                 .arg(quoted(name), quoted(main), quoted(mainField), quoted(sub), quoted(subField)));
    }

    std::shared_ptr<TTable_Cls> customers;
    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(LedgerViewsTest, TheDefaultViewRowIsWrittenOnce)
{
    // An empty select list is written as " * ", a given one unchanged. The second case has quotes
    // in both name and caption, which must not break the statements.
    const struct
    {
        const char *name;
        const char *caption;
        const char *selectList;
        const char *written;
    } cases[] = {{"USE1", "客户", "", " * "}, {"O'Brien", "O'Brien's \"list\"", "MC, DH", "MC, DH"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = ledger(c.name, QString::fromUtf8(c.caption));
        EXPECT_EQ(table->WriteDefuleSQLToDB(c.selectList), "True");
        // With a row already there the answer is an empty string, neither "True" nor "False", and
        // the select list "other" must not replace the stored one.
        EXPECT_EQ(table->WriteDefuleSQLToDB("other"), QString());
        const ado::RecordsetPtr rows =
            open("SELECT SName, SSQL, SUser, SElseTable, SSQLWhere, SSQLSort FROM TSysDBSelect WHERE SType = '9' "
                 "AND SMainTable = "
                     + quoted(c.name),
                 ado::adLockReadOnly);
        ASSERT_EQ(rows->RecordCount(), 1);
        EXPECT_EQ(rows->Field("SName").Value().toString(), QString::fromUtf8(c.caption));
        EXPECT_EQ(rows->Field("SSQL").Value().toString(), c.written);
        EXPECT_EQ(rows->Field("SUser").Value().toString(), "tester");
        for (const char *empty : {"SElseTable", "SSQLWhere", "SSQLSort"})
            EXPECT_EQ(rows->Field(empty).Value(), QVariant(QString())) << empty;
    }
    EXPECT_TRUE(errorLogRows().isEmpty());

    // An insert the database refuses answers "False"; a count that fails writes nothing.
    if (GetParam() == Engine::Sqlite)
        exec("CREATE TRIGGER Refuse BEFORE INSERT ON TSysDBSelect WHEN NEW.SName = 'refused' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else
        exec("ALTER TABLE TSysDBSelect ADD CONSTRAINT Refuse CHECK (SName <> 'refused')");
    EXPECT_EQ(ledger("USE7", "refused")->WriteDefuleSQLToDB(""), "False");
    EXPECT_EQ(errorLogRows().size(), 1);
    exec("DROP TABLE TSysDBSelect");
    // The look-up fails because the table is gone, yet the answer is the same empty string as for
    // an existing row. Only the log, now with a second entry, tells the two apart.
    EXPECT_EQ(ledger("USE8", "x")->WriteDefuleSQLToDB(""), QString());
    EXPECT_EQ(errorLogRows().size(), 2);
}

TEST_P(LedgerViewsTest, WritesInsideACallersTransactionLeaveItOpen)
{
    const ado::ConnectionPtr program = ledger::catalogue::connection();
    {
        // The ledger's own writes happen while this transaction is open on the program's
        // connection. They must neither commit nor roll it back, as that decision belongs to the
        // caller.
        ado::TransactionGuard transaction(*program);
        program->Execute("INSERT INTO TSysGoOn (GID, GName, GType, GTable) VALUES (1, 'USE1', 1, 'x')");
        // This has to come before WriteConfig, which stores the settings in the existing view row
        // and does not create one.
        EXPECT_EQ(customers->WriteDefuleSQLToDB(""), "True");
        customers->WriteConfig();
        transaction.commit();
    }
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysGoOn").toInt(), 1);
    EXPECT_EQ(settingsOf("USE1"), QVariant(kDefaultSettings));
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(LedgerViewsTest, SettingsDefaultWhenTheRowOrItsTextIsMissing)
{
    // Three ways of having no settings: USE1 has no row at all, USE2 a Null text and USE3 an empty
    // one. Each gives the full list of nine defaults.
    viewRow("USE2", QVariant());
    viewRow("USE3", "");
    const struct
    {
        const char *key;
        const char *value;
    } defaults[] = {{"LReport", "0"},      {"RReport", "0"},     {"mreport", "0"},
                    {"RReportImdy", "0"},  {"LReportTxt", ""},   {"RReportTxt", ""},
                    {"MReportTxt", ""},    {"RReportWhere", ""}, {"RReportChangeField", ""}};
    for (const char *name : {"USE1", "USE2", "USE3"}) {
        SCOPED_TRACE(name);
        const auto table = ledger(name, "c");
        // No ReadConfig was called on this new object; asking for the list is enough to load it.
        ASSERT_EQ(table->GetConfigList()->Count(), 9);
        for (const auto &d : defaults)
            EXPECT_EQ(table->Config(d.key), d.value) << d.key;
    }

    TTable_Cls nameless; // no name, no list
    nameless.ReadConfig();
    EXPECT_EQ(nameless.GetConfigList(), nullptr);
    // Without a list there is nothing to look the setting up in, so Config raises 91 instead of
    // answering a default.
    EXPECT_EQ(errorNumberOf([&] { nameless.Config("LReport"); }), 91);
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(LedgerViewsTest, SettingsAreWrittenInTheirOrderAndReadBack)
{
    // The Null row gives WriteConfig something to update; without a row it would only log an
    // error.
    viewRow("USE1", QVariant());
    // This text checks the parsing: blanks around the key and the value, a part without an equals
    // sign, and a setting that is not among the nine.
    viewRow("O'Brien", " LReport = 7 ;stray; Extra=x");
    customers->WriteConfig();
    EXPECT_EQ(settingsOf("USE1"), QVariant(kDefaultSettings));

    customers->setConfig("mReport", "5");
    customers->setConfig("lreporttxt", "清单");
    customers->setConfig("RREPORTWHERE", "a=1");
    EXPECT_EQ(settingsOf("USE1"), QVariant(kDefaultSettings)); // only WriteConfig writes
    customers->WriteConfig();
    // Names were set in other cases but are written in their fixed spelling and order. The value
    // a=1 has an equals sign of its own, and reading it back below shows that only the first one
    // separates name and value.
    EXPECT_EQ(settingsOf("USE1").toString(),
              "LReport=0;RReport=0;mReport=5;LReportTxt=清单;RReportTxt=;MReportTxt=;RReportImdy=0;"
              "RReportWhere=a=1;RReportChangeField=");
    const auto again = ledger("USE1", "客户");
    EXPECT_EQ(again->Config("MREPORT"), "5");
    EXPECT_EQ(again->Config("LReportTxt"), "清单");
    EXPECT_EQ(again->Config("RReportWhere"), "a=1");

    // A stored text gives its own items; the settings it lacks are written with their defaults.
    const auto quotedName = ledger("O'Brien", "q");
    EXPECT_EQ(quotedName->Config("lreport"), "7");
    EXPECT_EQ(quotedName->Config("Extra"), "x");
    // Defaults are not filled in on reading when some text is stored: the row names only LReport
    // and Extra, so RReport is a missing key, error 5.
    EXPECT_EQ(errorNumberOf([&] { quotedName->Config("RReport"); }), 5);
    quotedName->WriteConfig();
    // On writing, the nine known settings come out with LReport at 7 and the rest at their
    // defaults. Extra could be read but is not written back.
    EXPECT_EQ(settingsOf("O'Brien").toString(), QString(kDefaultSettings).replace("LReport=0", "LReport=7"));

    // A list put in place is what is written.
    auto list = std::make_shared<KeyedCollection<QString>>();
    // The new list replaces the earlier one as a whole, so mReport=5 and the two texts set before
    // fall back to their defaults and only RReport=3 differs.
    list->Add(std::make_shared<QString>("3"), "RReport");
    customers->SetConFigList(list);
    EXPECT_EQ(customers->GetConfigList(), list);
    customers->WriteConfig();
    EXPECT_EQ(settingsOf("USE1").toString(), QString(kDefaultSettings).replace("RReport=0", "RReport=3"));
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(LedgerViewsTest, WithoutAViewRowWriteConfigLogsAndWritesNothing)
{
    // The row of another ledger is there to show that a write that finds no row of its own does
    // not touch someone else's.
    viewRow("USE2", "LReport=1");
    customers->setConfig("LReport", "9");
    customers->WriteConfig();
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysDBSelect").toInt(), 1);
    EXPECT_EQ(settingsOf("USE2").toString(), "LReport=1");
    const QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 1);
    // Fields 1 and 2 of the log entry, counted from 0, are the place text and the number, so the
    // comparison leaves the rest of the entry out.
    EXPECT_EQ(log.at(0).section('|', 1, 2), "[In Write SelConfig]|1");
    EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1); // shown
}

TEST_P(LedgerViewsTest, ComputedColumnsOfTheKeyAreAdded)
{
    customers->Fields_().Add("MC", "名称", -2, 0, false, QString(), false, false, false, false, QString(), 1,
                             QString(), "USE1");
    exec("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName, VFC_ViewName, VFC_FiledType, VFC_ACtSQL, "
         "VFC_ColsType, VFC_Tag, VFC_ExpTxt) VALUES ('O''Key', 'Total', '合计', -1, 'Select 1', 1, 't', 'e')");
    // The ledger already has MC, and names are compared without case, so this row must not add a
    // second column or change the caption to "kept".
    exec("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName, VFC_ViewName) VALUES ('O''Key', 'mc', 'kept')");
    // The key differs in case and still matches. Type and caption are Null here, which gives type
    // 0 and an empty caption.
    exec("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName) VALUES ('o''key', 'Bare')");
    exec("INSERT INTO TSysVFields (VFC_Tablename, VFC_FiledName) VALUES ('Other', 'Not')");

    // The method answers the table itself, not a new one: the computed columns are appended to its
    // own field list.
    EXPECT_EQ(&customers->GetVTableByKEy("O'Key"), customers.get());
    QStringList names;
    for (const auto &field : customers->Fields_())
        names << field->Name_Str() + ":" + field->cViewName_str() + ":" + QString::number(field->Type_int());
    EXPECT_EQ(names, (QStringList{"MC:名称:-2", "Total:合计:-1", "Bare::0"}));
    const auto total = customers->Fields_().Item("Total");
    EXPECT_TRUE(total->Unique_bol());
    EXPECT_EQ(total->cSelecr_Prompt_str(), "Select 1");
    EXPECT_EQ(total->Exp_str, "e");
    EXPECT_TRUE(errorLogRows().isEmpty());

    exec("DROP TABLE TSysVFields");
    // Losing the table is reported twice over: the failed read is logged, and the caller still
    // gets error 91.
    EXPECT_EQ(errorNumberOf([&] { customers->GetVTableByKEy("O'Key"); }), 91);
    EXPECT_EQ(errorLogRows().size(), 1);
}

TEST_P(LedgerViewsTest, AnEmptyColumnSetInMemoryFromTheFields)
{
    TTable_Cls table;
    // A table without fields gives no record set at all, not one without columns.
    EXPECT_EQ(table.GetVReset(), nullptr);
    // A, B and C become columns. C belongs to USE2, so that table's caption goes in front: 订单.单号.
    // D repeats the caption of A, USE9 of E is not in the catalogue and 99 of F is no known type,
    // so six fields give three columns.
    const struct
    {
        const char *name;
        const char *caption;
        qint16 type;
        const char *owner;
    } fields[] = {{"A", "名称", -2, ""},   {"B", "数量", 0, ""},  {"C", "单号", -1, "USE2"},
                  {"D", "名称", -1, ""},   {"E", "外", -2, "USE9"}, {"F", "怪", 99, ""}};
    for (const auto &f : fields)
        table.Fields_().Add(f.name, QString::fromUtf8(f.caption), f.type, 0, false, QString(), false, false, false,
                            false, QString(), 1, QString(), f.owner);

    const ado::RecordsetPtr rs = table.GetVReset();
    ASSERT_NE(rs, nullptr);
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->ActiveConnection(), nullptr);
    const struct
    {
        const char *name;
        ado::DataTypeEnum type;
    } columns[] = {{"名称", ado::adVarWChar}, {"数量", ado::adInteger}, {"订单.单号", ado::adDouble}};
    ASSERT_EQ(rs->Fields().Count(), 3); // a caption taken, an unknown owner or type: no column
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rs->Field(i).Name(), QString::fromUtf8(columns[i].name));
        EXPECT_EQ(rs->Field(i).Type(), columns[i].type);
        EXPECT_EQ(rs->Field(i).DefinedSize(), 100);
    }
    // The set has no connection, yet it must accept rows; the value is addressed by the prefixed
    // column name.
    rs->AddNew();
    rs->Field("订单.单号").setValue(2.5);
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 1);
}

TEST_P(LedgerViewsTest, ContinuationRulesAreReadOnceAndPickedByType)
{
    // USE1 has two rules of type 1, one stored under "use1". The lower number wins, so GetRsql(1)
    // gives "first of one". A Null type, as for O'Brien, is picked with type 0.
    exec("INSERT INTO TSysGoOn (GID, GName, GType, GTable, GExp) VALUES (1, 'USE1', 2, 'kind two', 'e')");
    exec("INSERT INTO TSysGoOn (GID, GName, GType, GTable, GExp) VALUES (2, 'use1', 1, 'first of one', Null)");
    exec("INSERT INTO TSysGoOn (GID, GName, GType, GTable, GExp) VALUES (3, 'USE1', 1, 'second of one', 'e')");
    exec("INSERT INTO TSysGoOn (GID, GName, GType, GTable, GExp) VALUES (4, 'USE2', 3, 'other ledger', 'e')");
    exec("INSERT INTO TSysGoOn (GID, GName, GType, GTable, GExp) VALUES (5, 'O''Brien', Null, 'untyped', 'e')");
    exec("INSERT INTO TSysGoOn (GID, GName, GType, GTable, GExp) VALUES (6, 'USE4', 1, 'a', 'e')");
    exec("INSERT INTO TSysGoOn (GID, GName, GType, GTable, GExp) VALUES (6, 'USE4', 1, 'b', 'e')");
    const auto quotedName = ledger("O'Brien", "q");
    const auto noRules = ledger("USE3", "c");
    const struct
    {
        std::shared_ptr<TTable_Cls> table;
        qint32 type;
        const char *sql;
    } cases[] = {{customers, 1, "first of one"}, {customers, 2, "kind two"}, {customers, 3, ""},
                 {quotedName, 0, "untyped"},     {noRules, 1, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table->TableName_str.toStdString() + " " + std::to_string(c.type));
        EXPECT_EQ(c.table->GetRsql(c.type), c.sql);
    }

    // Held after the first read, also when it found nothing.
    exec("DELETE FROM TSysGoOn WHERE GName = 'USE1'");
    exec("INSERT INTO TSysGoOn (GID, GName, GType, GTable, GExp) VALUES (7, 'USE3', 1, 'late', 'e')");
    EXPECT_EQ(customers->GetRsql(1), "first of one");
    EXPECT_EQ(noRules->GetRsql(1), "");

    // A rule number held twice is the caller's error.
    EXPECT_EQ(errorNumberOf([] { ledger("USE4", "d")->GetRsql(1); }), 457);
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(LedgerViewsTest, RelationsSeenFromTheLedger)
{
    relation("USE1_USE2", "USE1", "MC", "USE2", "KH");
    relation("USE2_USE3", "USE2", "DH", "USE3", "DH");
    relation("USE3_USE1", "use3", "ID", "use1", "PID");
    relation("O_USE1", "O'Brien", "X", "USE5", "Y");

    // The list names the other side of each relation in its stored spelling: USE2 where the ledger
    // is the main table, use3 where it is the sub table. Relations that do not involve USE1 stay
    // out.
    EXPECT_EQ(customers->GetRaleStr(), "USE2|use3");
    const struct
    {
        const char *table;
        const char *join;
        const char *name;
    } cases[] = {{"use2", " on USE1.[MC]=USE2.[KH] ", "USE1_USE2"},
                 {"USE3", " on use3.[ID]=use1.[PID] ", "USE3_USE1"},
                 {"USE1", " on USE1.[MC]=USE2.[KH] ", "USE1_USE2"},
                 {"USE9", "", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(customers->GetRaleByTable(c.table), c.join);
        const auto found = customers->FindRaleByTable(c.table);
        EXPECT_EQ(found ? found->Name : QString(), c.name ? QString(c.name) : QString());
    }
    // The type tells the ledger's side: 2 when it is the sub table, as in USE3_USE1, and 1 when it
    // is the main table.
    EXPECT_EQ(customers->FindRaleByTable("use3")->tType, 2);
    EXPECT_EQ(customers->FindRaleByTable("USE2")->tType, 1);
    EXPECT_EQ(ledger("O'Brien", "q")->GetRaleStr(), "USE5");
    EXPECT_TRUE(errorLogRows().isEmpty());

    // A relation name read twice: logged, the relations read until then stay.
    relation("TWICE", "USE6", "A", "USE7", "A");
    // Relations are filed by name, so the second TWICE is refused and reading stops there; USE7 is
    // kept and USE8 is lost.
    relation("TWICE", "USE6", "B", "USE8", "B");
    const auto twice = ledger("USE6", "t");
    EXPECT_EQ(twice->GetRaleStr(), "USE7");
    const QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).section('|', 1, 2), " in [TTable_Cls:GetRaleTables] TableName_str=[USE6]|1");
    // Asking again uses what was kept and does not repeat the failing read, so the log still holds
    // one entry.
    EXPECT_EQ(twice->Rales().Count(), 1);
    EXPECT_EQ(errorLogRows().size(), 1);
}

TEST_P(LedgerViewsTest, TheDefaultRelatedTableIsTheSignedInUsersSetting)
{
    ASSERT_EQ(CurrentSignedInUser(), &user);
    EXPECT_EQ(customers->RaleTableDefule(), "");
    // The setter stores the value with the user as well as in the object: the user finds it under
    // "use1", and a new object for USE1 reads it back.
    customers->setRaleTableDefule("USE2");
    EXPECT_EQ(customers->RaleTableDefule(), "USE2");
    EXPECT_EQ(user.GetRaleTable("use1"), "USE2");
    EXPECT_EQ(ledger("USE1", "c")->RaleTableDefule(), "USE2");
    EXPECT_EQ(ledger("USE2", "o")->RaleTableDefule(), "");

    // A change made directly with the user is not seen by an object that already holds a value;
    // only its own setter moves it on.
    user.SetRaleTable("USE1", "USE3");
    EXPECT_EQ(customers->RaleTableDefule(), "USE2"); // held once read
    customers->setRaleTableDefule("USE4");
    EXPECT_EQ(customers->RaleTableDefule(), "USE4");

    customers->setSQLDefule("Select * From USE1");
    EXPECT_EQ(customers->SQLDefule(), "Select * From USE1");
}

// The TEST_P bodies above run only through this instantiation, once for each engine.
KORVANE_INSTANTIATE_ON_ENGINES(LedgerViewsTest);

} // namespace
