/*
 * Puts schema changes (tables, columns, keys, unique indexes, relations) through the editor of
 * each engine and checks what the database then holds. Tests turn short FieldDef lists into TField
 * and TTable_Cls objects, hand them to `editor`, and read the outcome back by SQL, by record set
 * types or through live(). Error paths leave two traces: message boxes, whose answers have to be
 * queued before the call that shows them, and log rows, which reportedPositions() cuts down to
 * their position texts. Tests that begin with createSample() rely on its three rows having the IDs
 * 1 to 3. A subclass at the end holds what applies to SQLite alone.
 */
#include "SchemaEditorFixture.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/schema/PostgresSchema.h"
#include "platform/ado/schema/SqliteSchema.h"
#include "platform/msgbox/MessageBoxService.h"

#include <memory>

namespace {

// An aggregate, so a definition spells out only as many leading members as it needs: {"MC", -2}
// has size 0, no flags and no default, while {"DM", -2, 50, false, false, true} must fill in the
// flags on the way to unique. A new member belongs at the end, or the existing lists shift.
struct FieldDef
{
    const char *name;
    // A field type code of the program, not an ADO type number. The tests here use 0 for integer,
    // -1 for double, -2 for text, -3 for long text, -5 for date and -6 for autonumber.
    qint16 type;
    // 0 leaves the length to the editor; a -2 column made that way is expected to measure 255.
    qint32 size = 0;
    bool key = false;
    bool notNull = false;
    bool unique = false;
    const char *defaultValue = "";
};

// Each schema operation runs on the test database of its engine through the editor of that engine;
// the results are read back from the live schema and the data.
class SchemaEditorTest : public SchemaEditorFixture
{
protected:
    void SetUp() override
    {
        SchemaEditorFixture::SetUp();
        // A return inside the base SetUp() does not end this one, so a skip or a fatal failure
        // there has to be asked for before the watcher is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        watcher.onErrorWindow = [this](Frm_MsgBox *) { ++errorWindows; };
    }

    // Decodes name and default as UTF-8, which the Chinese default of BZ below needs. FatherTable
    // is not set here, so a test that calls SAVEDBFieldProperty() fills it in itself.
    static std::shared_ptr<TField> makeField(const FieldDef &def)
    {
        auto field = std::make_shared<TField>();
        field->setName_Str(QString::fromUtf8(def.name));
        field->setType_int(def.type);
        field->setSize_Int(def.size);
        field->setIsKey_bol(def.key);
        field->setNotNull_bol(def.notNull);
        field->setUnique_bol(def.unique);
        field->setDefaultValue_string(QString::fromUtf8(def.defaultValue));
        return field;
    }

    std::unique_ptr<TTable_Cls> definition(const QString &name, std::initializer_list<FieldDef> fields)
    {
        auto table = std::make_unique<TTable_Cls>();
        table->TableName_str = name;
        // State 2 is a definition that is not yet in the database: a successful
        // CreatTableBySysTable() turns it into 1, and a refused one leaves it at 2.
        table->TableState_ = 2;
        for (const FieldDef &def : fields)
            table->Fields_().AddField(makeField(def));
        return table;
    }

    // A table T(ID autonumber, MC text, SL integer) with rows (a,1) (b,2) (c,3).
    void createSample()
    {
        auto table = definition("T", {{"ID", -6}, {"MC", -2}, {"SL", 0}});
        // A failed ASSERT returns from this helper only, not from the test, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(editor->CreatTableBySysTable(table.get(), QString()));
        // ID is left to the autonumber, so the order of this list decides that a, b and c get 1, 2
        // and 3.
        for (const char *row : {"'a', 1", "'b', 2", "'c', 3"})
            exec(QString("INSERT INTO T (MC, SL) VALUES (%1)").arg(row));
    }

    // Gives true when the statement raises a TrappedError; any other exception goes through to the
    // test. The statement is really executed, so one that succeeds unexpectedly also leaves its
    // row behind for later checks.
    bool fails(const QString &sql)
    {
        try {
            conn->Execute(sql);
        } catch (const TrappedError &) {
            return true;
        }
        return false;
    }

    // Gives one string per record with the values joined by "|", such as "1|a|1". Values are
    // turned into text, so a number and the same digits stored as text look alike; tests that care
    // about the type look at the record set field as well.
    QStringList rows(const QString &sql)
    {
        QStringList out;
        for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                values << rs->Field(i).Value().toString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    // The error reports written since the test began: their position texts.
    QStringList reportedPositions()
    {
        QStringList positions;
        // Sections 1 to -3 leave out the first section and the last two, however many lie between.
        // A row "h|in [X]|pField=[F]|y|z" gives "in [X]|pField=[F]".
        for (const QString &row : errorLogRows())
            positions << row.section(QLatin1Char('|'), 1, -3); // the position holds "|" itself
        return positions;
    }

    // Error reports show a window or a message box: the box is answered OK.
    void expectReports() { MessageBoxService::queueAnswer(1); }

    int errorWindows = 0;
};

// Follows one definition through each place where it shows: the state and sizes in memory, rows
// filled by the defaults, rows that break a constraint, the live indexes, and at last the types a
// record set reports.
TEST_P(SchemaEditorTest, CreatesTheTableOfADefinition)
{
    auto table = definition("Goods", {{"ID", -6},
                                      {"MC", -2, 0, false, true, true},
                                      {"DM", -2, 50, false, false, true},
                                      {"SL", -1, 0, false, false, false, "1.5"},
                                      {"BZ", -3, 0, false, false, false, "无'x"},
                                      {"RQ", -5, 0, false, false, false, "2024-01-02"},
                                      {"JL", -5, 0, false, false, false, "Now()"}});
    ASSERT_TRUE(editor->CreatTableBySysTable(table.get(), QString()));
    EXPECT_EQ(table->TableState_, 1);
    // Fields_() counts from 1, whereas the record set fields read further down count from 0.
    for (qint32 i = 1; i <= table->Fields_().Count(); ++i)
        EXPECT_EQ(table->Fields_().Item(i)->Field_State(), 1);
    // Item 2 is MC and item 5 is BZ; both were defined with size 0, so the 255 and 4000 can only
    // come from the create.
    if (server()) {
        // Sizes the server gave are written back.
        EXPECT_EQ(table->Fields_().Item(2)->Size_Int(), 255);
        EXPECT_EQ(table->Fields_().Item(5)->Size_Int(), 4000);
    }

    // SL, BZ, RQ and JL are left out of both inserts so that their column defaults have to fill
    // them. The default of BZ holds an apostrophe and must come back unchanged.
    exec("INSERT INTO Goods (MC, DM) VALUES ('a', 'x')");
    exec("INSERT INTO Goods (MC, DM) VALUES ('b', 'y')");
    EXPECT_EQ(rows("SELECT ID, MC, SL, BZ FROM Goods ORDER BY ID"), QStringList({"1|a|1.5|无'x", "2|b|1.5|无'x"}));
    ado::RecordsetPtr dates = open("SELECT RQ, JL FROM Goods");
    // RQ has a fixed date as its default, while Now() has to be evaluated as an expression: stored
    // as plain text it would not give a valid date and time.
    EXPECT_EQ(dates->Field(0).Value().toDate(), QDate(2024, 1, 2));
    EXPECT_TRUE(dates->Field(1).Value().toDateTime().isValid());
    // Each refused row breaks one rule only. The first lacks MC; the second uses the free DM 'z',
    // so just MC can clash, and 'A' against the stored 'a' shows that uniqueness ignores case; the
    // third has a new MC, so just DM can clash.
    EXPECT_TRUE(fails("INSERT INTO Goods (DM) VALUES ('z')")) << "MC is declared NOT NULL";
    EXPECT_TRUE(fails("INSERT INTO Goods (MC, DM) VALUES ('A', 'z')")) << "MC is unique";
    EXPECT_TRUE(fails("INSERT INTO Goods (MC, DM) VALUES ('c', 'x')")) << "DM is unique";

    const ado::schema::Table schema = live("Goods");
    // A negative index means there is no primary key, so this must hold before at() uses the
    // value.
    ASSERT_GE(schema.primaryKeyIndex(), 0);
    EXPECT_EQ(schema.indexes.at(schema.primaryKeyIndex()).columns, QStringList{"ID"});
    EXPECT_TRUE(schema.columns.at(schema.columnIndex("ID")).autoIncrement);
    for (const char *column : {"MC", "DM"}) {
        SCOPED_TRACE(column);
        // The editor names the unique index of a column "Rale_" plus the column name, here Rale_MC
        // and Rale_DM.
        const qsizetype at = schema.indexIndex(QStringLiteral("Rale_") + column);
        ASSERT_GE(at, 0);
        EXPECT_TRUE(schema.indexes.at(at).unique);
    }

    // The record set reports the types the program reads back.
    ado::RecordsetPtr rs = open("SELECT * FROM Goods");
    // Kept in column order, because the loop compares by position; JL, the seventh column, has no
    // entry. BZ is the one entry that differs by engine: long text of 536870910 characters on
    // SQLite, but a 4000 character text on the server.
    const struct
    {
        const char *name;
        ado::DataTypeEnum type;
        qint32 size;
    } expected[] = {
        {"ID", ado::adInteger, 4},
        {"MC", ado::adVarWChar, 255},
        {"DM", ado::adVarWChar, 50},
        {"SL", ado::adDouble, 8},
        {"BZ", server() ? ado::adVarWChar : ado::adLongVarWChar, server() ? 4000 : 536870910},
        {"RQ", ado::adDate, 8},
    };
    for (int i = 0; i < int(std::size(expected)); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rs->Field(i).Name(), QString(expected[i].name));
        EXPECT_EQ(rs->Field(i).Type(), expected[i].type);
        EXPECT_EQ(rs->Field(i).DefinedSize(), expected[i].size);
    }
}

// A blank column name is refused by the program on both engines, before either engine is asked.
TEST_P(SchemaEditorTest, BlankColumnNamesAreRefusedAlike)
{
    ASSERT_NO_FATAL_FAILURE(createSample());
    for (const char *blank : {"", "  "}) {
        SCOPED_TRACE(std::string("'") + blank + "'");
        auto table = definition("Blank", {{"ID", -6}, {blank, -2}});
        // Starts the list of requests afresh, so that the 2 boxes counted at the end of the pass
        // are the one from the create and the one from AddField().
        MessageBoxService::clear();
        expectReports();
        EXPECT_FALSE(editor->CreatTableBySysTable(table.get(), QString()));
        // The valid ID column must not leave a table behind either.
        EXPECT_TRUE(fails(QStringLiteral("SELECT * FROM Blank")));
        auto column = std::make_shared<TField>();
        column->setName_Str(QString::fromLatin1(blank));
        column->setType_int(-2);
        expectReports();
        EXPECT_FALSE(editor->AddField("T", column.get()));
        EXPECT_EQ(live("T").columns.size(), 3);
        const QList<MessageBoxService::Request> shown = MessageBoxService::requests();
        ASSERT_EQ(shown.size(), 2);
        for (const auto &box : shown)
            EXPECT_TRUE(box.prompt.contains(QStringLiteral("栏目的字段名不能为空。"))) << box.prompt.toStdString();
    }
}

TEST_P(SchemaEditorTest, ADefinitionWithTwoKeysOrNoFieldsCreatesNothing)
{
    // The autonumber counts as the key without its flag, as the primary key of Goods shows, so the
    // flagged DM is the second key here.
    auto twoKeys = definition("Twice", {{"ID", -6}, {"DM", 0, 0, true}});
    auto empty = definition("Empty", {});
    for (TTable_Cls *table : {twoKeys.get(), empty.get()}) {
        SCOPED_TRACE(table->TableName_str.toStdString());
        expectReports();
        EXPECT_FALSE(editor->CreatTableBySysTable(table, QString()));
        EXPECT_EQ(table->TableState_, 2);
        EXPECT_TRUE(fails(QStringLiteral("SELECT * FROM ") + table->TableName_str));
    }
    // Both refusals of the loop are in the log by now, in loop order, so entry 0 belongs to Twice.
    // Just the start of the text is compared, up to where the field list begins.
    const QStringList positions = reportedPositions();
    ASSERT_EQ(positions.size(), 2);
    EXPECT_TRUE(positions.at(0).startsWith("in [" + QString(server() ? "DB_Edit_MSSQL_Cls" : "DB_Edit_Accsee_Cls")
                                           + ":CreatTable],TheTablename=[Twice]|pmTableFields=["));
}

// The steps form a chain in which each one works on the table the last one left, so changing one
// of them also changes what the later checks may expect.
TEST_P(SchemaEditorTest, ColumnsAreAddedAlteredRenamedAndDroppedKeepingTheData)
{
    ASSERT_NO_FATAL_FAILURE(createSample());

    auto added = makeField({"BZ", -3});
    ASSERT_TRUE(editor->AddField("T", added.get()));
    exec("UPDATE T SET BZ = 'note' WHERE MC = 'a'");

    // A column that is there already is reported, and the caller goes on.
    auto again = makeField({"MC", -2});
    expectReports();
    EXPECT_TRUE(editor->AddField("T", again.get()));
    ASSERT_EQ(reportedPositions().size(), 1);
    EXPECT_TRUE(reportedPositions().first().contains(":AddField],pTablename=[T]|pField=["));

    // SL becomes a text column named JS; the numbers stay.
    auto changed = makeField({"JS", -2});
    QString oldName = "SL";
    // The old name is passed as a variable because the call writes the new name back into it: SL
    // goes in and JS comes out.
    ASSERT_TRUE(editor->AlterField("T", oldName, changed.get()));
    EXPECT_EQ(oldName, "JS");
    ASSERT_TRUE(editor->ALTERFieldName("T", "MC", "MC2"));
    ASSERT_TRUE(editor->DROPField("T", "BZ"));
    // The row check shows that the numbers survived, but not that they became text, since rows()
    // turns values into strings anyway. The field type below settles that.
    EXPECT_EQ(rows("SELECT ID, MC2, JS FROM T ORDER BY ID"), QStringList({"1|a|1", "2|b|2", "3|c|3"}));
    ado::RecordsetPtr rs = open("SELECT JS, MC2 FROM T");
    EXPECT_EQ(rs->Field(0).Type(), ado::adVarWChar);
    EXPECT_EQ(rs->Field(1).Name(), "MC2");
    EXPECT_LT(live("T").columnIndex("BZ"), 0);

    // An autonumber column is not altered, and nothing is sent.
    auto counter = makeField({"ID", -6});
    QString id = "ID";
    EXPECT_TRUE(editor->AlterField("T", id, counter.get()));
    EXPECT_TRUE(live("T").columns.at(live("T").columnIndex("ID")).autoIncrement);

    // Without a table name nothing is changed and the error is shown.
    expectReports();
    EXPECT_FALSE(editor->AlterField("", id, changed.get()));
    expectReports();
    EXPECT_FALSE(editor->DROPField("", "JS"));
    // One report from adding MC twice and one from each of the two calls without a table name; the
    // skipped autonumber change wrote none.
    EXPECT_EQ(reportedPositions().size(), 3);
}

// Text that looks like a number stays the text it was in every text column the editor makes: with
// the table, added to it later, or changed into one.
TEST_P(SchemaEditorTest, TextColumnsKeepNumberLikeTextHoweverTheyWereMade)
{
    // Each of these would suffer from a pass through a number: 007 would become 7, 1.50 would lose
    // its zero, 1e999 is beyond a double, and the last one is larger than a signed 64-bit integer
    // can hold.
    const QStringList texts = {"007", "1.50", "1e999", "-0", " 12", "0x1F", "12345678901234567890"};
    auto table = definition("T", {{"ID", -6}, {"MC", -2}, {"BZ", -3}, {"SL", 0}});
    ASSERT_TRUE(editor->CreatTableBySysTable(table.get(), QString()));
    // The field is a temporary that lives until the call has returned, so the raw pointer is good
    // for the length of AddField() only.
    for (const FieldDef &def : {FieldDef{"AMC", -2}, FieldDef{"ABZ", -3}})
        ASSERT_TRUE(editor->AddField("T", makeField(def).get()));
    QString altered = "SL";
    ASSERT_TRUE(editor->AlterField("T", altered, makeField({"SL", -3}).get()));

    const QStringList columns = {"MC", "BZ", "AMC", "ABZ", "SL"};
    // The condition is never true, so this record set starts without rows but has the columns,
    // which is enough for adding new ones.
    ado::RecordsetPtr rs = open("SELECT * FROM T WHERE 1 = 0");
    for (const QString &text : texts) {
        rs->AddNew();
        for (const QString &column : columns)
            rs->Field(column).setValue(text);
        rs->Update();
    }
    // Writes the rows that are still pending. The loop below then reads through newly opened
    // record sets, so it sees what was stored and not what `rs` holds.
    rs->UpdateBatch();
    for (const QString &column : columns) {
        SCOPED_TRACE(column.toStdString());
        QStringList stored;
        for (ado::RecordsetPtr back = open("SELECT " + column + " FROM T ORDER BY ID", ado::adLockReadOnly);
             !back->Eof(); back->MoveNext()) {
            // toString() would hide a column that gives back numbers, so the type of the variant
            // is checked before its text.
            EXPECT_EQ(back->Field(0).Value().typeId(), QMetaType::QString);
            stored << back->Field(0).Value().toString();
        }
        EXPECT_EQ(stored, texts);
    }
}

TEST_P(SchemaEditorTest, ARebuiltTableKeepsRowsKeysIndexesAndTheNextAutonumber)
{
    ASSERT_NO_FATAL_FAILURE(createSample());
    auto unique = makeField({"MC", -2, 0, false, false, true});
    // SAVEDBFieldProperty() is handed nothing but the field, so the table has to be named in it.
    unique->FatherTable = "T";
    ASSERT_TRUE(editor->SAVEDBFieldProperty(unique.get()));
    // Takes away the row with the highest ID. A rebuild that restarted the counter from the rows
    // left would hand out 3 again, while the next insert has to get 4.
    exec("DELETE FROM T WHERE ID = 3");

    // This definition does not carry the unique flag, yet the index made above must outlive the
    // change: the second 'a' is still refused.
    auto memo = makeField({"MC", -3});
    QString name = "MC";
    ASSERT_TRUE(editor->AlterField("T", name, memo.get()));

    exec("INSERT INTO T (MC, SL) VALUES ('d', 4)");
    EXPECT_EQ(rows("SELECT ID, MC, SL FROM T ORDER BY ID"), QStringList({"1|a|1", "2|b|2", "4|d|4"}));
    EXPECT_TRUE(fails("INSERT INTO T (MC, SL) VALUES ('a', 5)")) << "the unique index stays";
    const ado::schema::Table schema = live("T");
    EXPECT_TRUE(schema.columns.at(schema.columnIndex("ID")).autoIncrement);
    EXPECT_EQ(open("SELECT MC FROM T")->Field(0).Type(), server() ? ado::adVarWChar : ado::adLongVarWChar);
}

TEST_P(SchemaEditorTest, ChangingTheKeyMovesThePrimaryKey)
{
    ASSERT_NO_FATAL_FAILURE(createSample());
    ASSERT_TRUE(editor->ChangeTableKeyField("T", "SL"));
    ado::schema::Table schema = live("T");
    ASSERT_GE(schema.primaryKeyIndex(), 0);
    EXPECT_EQ(schema.indexes.at(schema.primaryKeyIndex()).columns, QStringList{"SL"});
    // SL already holds 2 in the row of b, so the new key refuses the insert. The same statement
    // goes through once the key is gone, which makes 3 + 1 = 4 rows.
    EXPECT_TRUE(fails("INSERT INTO T (MC, SL) VALUES ('x', 2)"));

    // An empty key name only takes the key away.
    ASSERT_TRUE(editor->ChangeTableKeyField("T", ""));
    EXPECT_LT(live("T").primaryKeyIndex(), 0);
    exec("INSERT INTO T (MC, SL) VALUES ('x', 2)");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM T"), QStringList{"4"});
}

TEST_P(SchemaEditorTest, UniqueFlagTurnsTheRaleIndexOnAndOff)
{
    ASSERT_NO_FATAL_FAILURE(createSample());
    auto field = makeField({"MC", -2, 0, false, false, true});
    field->FatherTable = "T";
    ASSERT_TRUE(editor->SAVEDBFieldProperty(field.get()));
    // Saving the same flag a second time must neither fail nor add a second index, as the count of
    // 1 below shows.
    ASSERT_TRUE(editor->SAVEDBFieldProperty(field.get()));
    ado::schema::Table schema = live("T");
    EXPECT_EQ(std::count_if(schema.indexes.begin(), schema.indexes.end(),
                            [](const ado::schema::Index &i) { return i.name.compare("Rale_MC", Qt::CaseInsensitive) == 0; }),
              1);
    EXPECT_TRUE(fails("INSERT INTO T (MC, SL) VALUES ('a', 9)"));

    field->setUnique_bol(false);
    // The second pass turns off an index that is already gone, which has to succeed too.
    for (int pass = 0; pass < 2; ++pass)
        ASSERT_TRUE(editor->SAVEDBFieldProperty(field.get()));
    EXPECT_LT(live("T").indexIndex("Rale_MC"), 0);
    exec("INSERT INTO T (MC, SL) VALUES ('a', 9)");
}

TEST_P(SchemaEditorTest, RelationsCascadeAndCanBeDeleted)
{
    // DM is not unique in Dept, and a relation needs a unique owner column. That is what makes
    // CreateRelation() ask its question.
    auto owner = definition("Dept", {{"ID", -6}, {"DM", -2}});
    auto child = definition("Staff", {{"ID", -6}, {"DM", -2}, {"XM", -2}});
    ASSERT_TRUE(editor->CreatTableBySysTable(owner.get(), QString()));
    ASSERT_TRUE(editor->CreatTableBySysTable(child.get(), QString()));
    exec("INSERT INTO Dept (DM) VALUES ('d1')");
    exec("INSERT INTO Staff (DM, XM) VALUES ('d1', 'Li')");
    exec("INSERT INTO Staff (DM, XM) VALUES ('gone', 'Zhao')");

    // No: the owner column stays as it is and no relation is made.
    MessageBoxService::queueAnswer(7);
    // Goes in empty; the successful call below fills in the name of the child column it used.
    QString childField;
    EXPECT_FALSE(editor->CreateRelation("Dept", "DM", "Staff", childField));
    EXPECT_LT(live("Dept").indexIndex("Rale_DM"), 0);
    EXPECT_TRUE(live("Staff").relations.isEmpty());

    // A child row without its owner row: the whole change is undone.
    MessageBoxService::queueAnswer(6);
    // Queued after the answer to the question because answers are used up in order: first 6 to go
    // ahead, then OK for the error report.
    expectReports();
    EXPECT_FALSE(editor->CreateRelation("Dept", "DM", "Staff", childField));
    // The unique index on Dept belongs to the same change, so it has to disappear together with
    // the failed relation. The orphan row is then deleted so that the third attempt can succeed.
    EXPECT_LT(live("Dept").indexIndex("Rale_DM"), 0);
    EXPECT_TRUE(live("Staff").relations.isEmpty());
    exec("DELETE FROM Staff WHERE XM = 'Zhao'");

    MessageBoxService::queueAnswer(6);
    ASSERT_TRUE(editor->CreateRelation("Dept", "DM", "Staff", childField));
    const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked.at(1).prompt, "   是否建立主表栏目的唯一性?");
    EXPECT_EQ(asked.at(1).title, "修正数据结构");
    EXPECT_EQ(childField, "DM");
    EXPECT_GE(live("Dept").indexIndex("Rale_DM"), 0);
    const ado::schema::Table staff = live("Staff");
    ASSERT_EQ(staff.relations.size(), 1);
    // The relation is named after both tables, owner first.
    EXPECT_EQ(staff.relations.first().name.toLower(), "dept_staff");
    EXPECT_EQ(rows("SELECT XM FROM Staff"), QStringList{"Li"}) << "the rebuilt child keeps its rows";

    // Rebuilding the owner table leaves the relation in force.
    auto ownerColumn = makeField({"DM", -2});
    QString ownerName = "DM";
    ASSERT_TRUE(editor->AlterField("Dept", ownerName, ownerColumn.get()));
    EXPECT_TRUE(fails("INSERT INTO Staff (DM, XM) VALUES ('nobody', 'Wang')"));
    exec("UPDATE Dept SET DM = 'd2'");
    EXPECT_EQ(rows("SELECT DM FROM Staff"), QStringList{"d2"});

    // A table that others refer to is not dropped.
    expectReports();
    EXPECT_FALSE(editor->DropTableByName("Dept"));
    // The count shows that the refused drop has not cascaded into the child rows.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Staff"), QStringList{"1"});

    exec("DELETE FROM Dept");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Staff"), QStringList{"0"});

    // `staff` is a snapshot from before the owner was rebuilt, so its relation name also shows
    // that the rebuild kept the name.
    ASSERT_TRUE(editor->DeleteRelation(staff.relations.first().name, "Staff"));
    EXPECT_TRUE(live("Staff").relations.isEmpty());
    // The same insert was refused while the relation was in force.
    exec("INSERT INTO Staff (DM, XM) VALUES ('nobody', 'Wang')");
}

TEST_P(SchemaEditorTest, DroppingATable)
{
    ASSERT_NO_FATAL_FAILURE(createSample());
    expectReports();
    EXPECT_FALSE(editor->DropTableByName(""));
    ASSERT_EQ(reportedPositions().size(), 1);
    // The position names DropTable_ByName, the routine that reports, and not the DropTableByName()
    // called here.
    EXPECT_TRUE(reportedPositions().first().endsWith(":DropTable_ByName],pTableName=[]"));

    ASSERT_TRUE(editor->DropTableByName("T"));
    EXPECT_TRUE(fails("SELECT * FROM T"));

    // Makes a table with a single autonumber column as its key. The index is expected to be called
    // pk_id even though the key column passed in is KID.
    ASSERT_TRUE(editor->CreatTableByName("K", "KID"));
    const ado::schema::Table k = live("K");
    ASSERT_EQ(k.columns.size(), 1);
    EXPECT_TRUE(k.columns.first().autoIncrement);
    ASSERT_GE(k.primaryKeyIndex(), 0);
    EXPECT_EQ(k.indexes.at(k.primaryKeyIndex()).name.toLower(), "pk_id");
}

KORVANE_INSTANTIATE_ON_ENGINES(SchemaEditorTest);

// The server database leaves the must-input flag to the program's input checks.
class FileSchemaEditorTest : public SchemaEditorTest
{
};

TEST_P(FileSchemaEditorTest, AMustInputTextColumnTakesNoEmptyText)
{
    ASSERT_NO_FATAL_FAILURE(createSample());
    auto field = makeField({"MC", -2});
    field->FatherTable = "T";
    // On SQLite the flag ends up as allowZeroLength = false on the live column once the field is
    // saved.
    field->setcMustInput_bol(true);
    ASSERT_TRUE(editor->SAVEDBFieldProperty(field.get()));
    EXPECT_FALSE(live("T").columns.at(live("T").columnIndex("MC")).allowZeroLength);
    EXPECT_TRUE(fails("INSERT INTO T (MC, SL) VALUES ('', 9)"));
    // The flag bars empty text, not NULL, so this row is accepted and counts below.
    exec("INSERT INTO T (MC, SL) VALUES (NULL, 9)");

    field->setcMustInput_bol(false);
    ASSERT_TRUE(editor->SAVEDBFieldProperty(field.get()));
    exec("INSERT INTO T (MC, SL) VALUES ('', 10)");
    // Three sample rows, the NULL row and the empty text accepted after the flag was cleared; the
    // refused insert adds nothing.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM T"), QStringList{"5"});
}

// TEST_P ties a test to the suite it names, so the tests of the base class do not run a second
// time here.
KORVANE_INSTANTIATE_ON_SQLITE(FileSchemaEditorTest);

} // namespace
