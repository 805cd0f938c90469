// The ledger model against a database: the catalogue load, catalogue rows, schema application
// (through a recording schema editor), relations and the default view number.

#include "base/UserLog.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "platform/ado/Recordset.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <iterator>

namespace {

// The sort on Tablename brings the fields of a table together, which a load that starts a table at
// a change of name depends on. The left join keeps fields whose table has no TSysTables row; USE2
// in the first test loads that way, with Null for both joined columns.
const QString kCatalogueQuery =
    QStringLiteral(" Select TSysFields.*, TSysTables.TableViewname,TSysTables.SysTableType from TSysFields "
                   " left join TSysTables on TSysTables.Tablename=TSysFields.Tablename Order by "
                   "TSysFields.Tablename,TSysFields.SysFiledViewName ");

// Records the schema calls and answers them as told; a created table's objects go to state 1, as
// the real editors leave them.
class RecordingEditor : public DB_Edit_Infa_Cls
{
public:
    // Holds refused calls as well as granted ones, in the order made. The tests compare the whole
    // list, so an extra call or a changed order fails them.
    QStringList calls;
    QSet<QString> failing; // calls answered false

    // Records before it looks up the answer, so a call that is refused and then repeated shows
    // twice. The match is on the full text, for example "drop USE1.D".
    bool answer(const QString &call)
    {
        calls << call;
        return !failing.contains(call);
    }

    bool CreatTableBySysTable(TTable_Cls *table, const QString &) override
    {
        // A refused create must leave the states alone: the table stays at 5 and can be saved
        // again.
        if (!answer(QStringLiteral("create ") + table->TableName_str))
            return false;
        for (const std::shared_ptr<TField> &field : table->Fields_())
            field->setField_State(1);
        table->TableState_ = 1;
        return true;
    }
    bool AddField(const QString &table, TField *field) override
    {
        return answer(QStringLiteral("add ") + table + QLatin1Char('.') + field->Name_Str());
    }
    bool AlterField(const QString &table, QString &oldName, TField *field) override
    {
        // The old name is recorded as passed, so "alter USE1.OldC->C" shows which name the caller
        // took for the existing column.
        return answer(QStringLiteral("alter ") + table + QLatin1Char('.') + oldName + QStringLiteral("->")
                      + field->Name_Str());
    }
    bool DROPField(const QString &table, const QString &column) override
    {
        return answer(QStringLiteral("drop ") + table + QLatin1Char('.') + column);
    }

    // The remaining overrides exist because the interface demands them. They bypass answer(), so a
    // call to one of them leaves no trace in calls.
    bool SAVEDBFieldProperty(TField *) override { return false; }
    ado::RecordsetPtr GetRelation(const QString &) override { return nullptr; }
    bool DeleteRelation(const QString &, const QString &) override { return false; }
    bool CreateRelation(const QString &, const QString &, const QString &, QString &) override { return false; }
    QString toSQLstrByType(const QString &, qint16) override { return QString(); }
    QString toDBTypestr(qint16) override { return QString(); }
    qint16 toDBtype(qint16) override { return 0; }
    qint32 toSysType(const QVariant &, qint32) override { return 0; }
    bool ChangeTableKeyField(const QString &, const QString &) override { return false; }
    bool ALTERFieldName(const QString &, const QString &, const QString &) override { return false; }
    bool DropTableByName(const QString &) override { return false; }
    bool CreatTableByName(const QString &, const QString &) override { return false; }
    bool CreateDatabase(const QString &, const QString &, const QString &) override { return false; }
    bool SetConnection(const ado::ConnectionPtr &) override { return true; }
};

// Builds a text field (type -2) filed under its own name, since the key is empty. The state steers
// SaveFieldsToDB: 5 adds the column, 6 and 18 alter it, 7 drops it, 12 writes just the catalogue
// row and 1 leaves the field as it is.
std::shared_ptr<TField> addField(TTable_Cls &table, const QString &name, qint32 state)
{
    return table.Fields_().Add(name, name + QStringLiteral(" caption"), -2, 0, false, QString(), false, false, false,
                               false, QString(), state, QString(), table.TableName_str);
}

// Keeps the order of the list, so a comparison with its result checks positions as well as names.
QStringList namesOf(const TFields &fields)
{
    QStringList names;
    for (const std::shared_ptr<TField> &field : fields)
        names << field->Name_Str();
    return names;
}

} // namespace

// Gives each test fresh catalogue tables on the database of the current engine. Rows are written
// with plain SQL and read back either through the ledger model or directly with fieldRows, so
// loading and saving can be checked apart from each other.
class Catalogue : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends just that function. Without this check
        // the statements below would still run, with no database ready for them.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Text columns ignore case, as the program's tables declare them.
        const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
        for (const QString &statement : catalogueTableStatements())
            exec(statement);
        // One arg() call replaces every %1, so all the text columns get the same declaration. The
        // NOCASE part matters for relations: a SubTable stored as 'use1' has to match USE1.
        exec(QStringLiteral("CREATE TABLE TSysTableRelation (RelID INTEGER PRIMARY KEY AUTOINCREMENT, MainTable%1, "
                            "MainField%1, SubTable%1, SubField%1, RKey%1)")
                 .arg(text));
        // Sel_XH counts from 1 in a new table; the ReadSelKey test relies on its second row being
        // number 2.
        exec(QStringLiteral("CREATE TABLE TSysDBSelect (Sel_XH INTEGER PRIMARY KEY AUTOINCREMENT, SName%1, "
                            "SMainTable%1, SType%1)")
                 .arg(text));
    }

    // Runs the query anew at each call, so the result shows the rows as they are now and shares no
    // objects with an earlier load.
    std::shared_ptr<TTables_cls> loadCatalogue()
    {
        return TTables_cls::LetByRecordset(open(kCatalogueQuery, ado::adLockReadOnly));
    }

    // The table must have at least one field row, or there is no item to read from. The returned
    // pointer keeps the field alive after the catalogue loaded for it is gone.
    std::shared_ptr<TField> loadedField(const QString &table, const QString &column)
    {
        return loadCatalogue()->Item(table)->Fields_().Item(column);
    }

    // Leaves the must-input, select, version and default columns Null, which fieldRows shows as
    // "<null>". The texts go into the statement unchanged, so they must not contain a single
    // quote.
    void insertFieldRow(const char *table, const char *column, const char *caption, int type)
    {
        exec(QStringLiteral("INSERT INTO TSysFields (Tablename, SysFiledName, SysFiledViewName, SysFieldType) "
                            "VALUES ('%1', '%2', '%3', %4)")
                 .arg(QString::fromUtf8(table), QString::fromUtf8(column), QString::fromUtf8(caption))
                 .arg(type));
    }

    // The TSysFields rows of a table by column name, as "caption|type|mustInput|SysSelect|version|default"
    // (Null written as "<null>").
    QMap<QString, QString> fieldRows(const QString &table)
    {
        // The map sorts by column name, so keys() comes out alphabetical and says nothing about
        // the order of the rows.
        QMap<QString, QString> rows;
        const ado::RecordsetPtr rs = open(
            QStringLiteral("SELECT SysFiledName, SysFiledViewName, SysFieldType, SysMustInput, SysSelect, SysVersion, "
                           "ElseAction FROM TSysFields WHERE Tablename='")
                + table + QLatin1Char('\''),
            ado::adLockReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            // Column 0 is the name and becomes the key; columns 1 to 6 make up the value.
            for (int i = 1; i < 7; ++i) {
                const QVariant v = rs->Field(i).Value();
                // A Null arrives as an invalid variant. Marking it keeps it apart from an empty
                // text: "B caption|0|0|False|1|" ends in an empty default, not a Null one.
                values << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
            }
            rows.insert(rs->Field(0).Value().toString(), values.join(QLatin1Char('|')));
        }
        return rows;
    }
};

TEST_P(Catalogue, LetByRecordsetMakesATablePerRunOfNames)
{
    exec("INSERT INTO TSysTables VALUES ('TSysUser', '用户', 1)");
    exec("INSERT INTO TSysTables VALUES ('USE1', '客户', 2)");
    exec("INSERT INTO TSysTables VALUES ('USE3', NULL, 5)");
    // The value 'True' in SysSelect marks a unique field, and -1 in SysMustInput a required one.
    exec("INSERT INTO TSysFields (Tablename, SysFiledName, SysFiledViewName, SysFieldType, SysMustInput, SysSelect, "
         "ElseAction) VALUES ('TSysUser', 'UserName', 'A name', -2, -1, 'True', 'abc')");
    // The lower-case 'true' is deliberate input: the comparison respects case, so UserPwd is
    // expected not to be unique.
    exec("INSERT INTO TSysFields (Tablename, SysFiledName, SysFiledViewName, SysFieldType, SysMustInput, SysSelect, "
         "ElseAction) VALUES ('TSysUser', 'UserPwd', 'B pwd', NULL, NULL, 'true', NULL)");
    exec("INSERT INTO TSysFields (Tablename, SysFiledName, SysFiledViewName, SysFieldType, SysMustInput, SysSelect) "
         "VALUES ('USE1', 'MC', '名称', -3, 0, 'select x from y')");
    insertFieldRow("USE2", "X", "甲", 0);
    exec("INSERT INTO TSysFields (Tablename, SysFiledName, SysFiledViewName, SysFieldType) "
         "VALUES ('USE3', 'Y', NULL, -5)");

    const std::shared_ptr<TTables_cls> tables = loadCatalogue();
    ASSERT_TRUE(tables);
    QStringList names;
    for (const std::shared_ptr<TTable_Cls> &table : *tables)
        names << table->TableName_str;
    EXPECT_EQ(names, (QStringList{QStringLiteral("TSysUser"), QStringLiteral("USE1"), QStringLiteral("USE2"),
                                  QStringLiteral("USE3")}));

    // A missing TSysTables row and a Null caption both give an empty caption, but the kind tells
    // them apart: 0 for USE2, the stored 5 for USE3.
    const struct
    {
        const char *name;
        QString caption;
        qint32 kind;
        QStringList fields;
    } expectedTables[] = {
        {"TSysUser", QStringLiteral("用户"), 1, {QStringLiteral("UserName"), QStringLiteral("UserPwd")}},
        {"USE1", QStringLiteral("客户"), 2, {QStringLiteral("MC")}},
        {"USE2", QString(), 0, {QStringLiteral("X")}}, // no TSysTables row
        {"USE3", QString(), 5, {QStringLiteral("Y")}}, // Null caption
    };
    for (const auto &t : expectedTables) {
        SCOPED_TRACE(t.name);
        const std::shared_ptr<TTable_Cls> table = tables->Item(QLatin1String(t.name));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->TableCaption(), t.caption);
        EXPECT_EQ(table->TableType_int, t.kind);
        EXPECT_EQ(namesOf(table->Fields_()), t.fields);
    }

    const struct
    {
        const char *table;
        const char *column;
        QString caption;
        qint16 type;
        bool mustInput;
        bool unique;
        QString defaultValue;
    } expectedFields[] = {
        {"TSysUser", "UserName", QStringLiteral("A name"), -2, true, true, QStringLiteral("abc")},
        {"TSysUser", "UserPwd", QStringLiteral("B pwd"), -2, false, false, QString()}, // Null type is text
        {"USE1", "MC", QStringLiteral("名称"), -3, false, false, QString()},          // a prompt SQL is not "True"
        {"USE3", "Y", QString(), -5, false, false, QString()},
    };
    for (const auto &f : expectedFields) {
        SCOPED_TRACE(f.column);
        const std::shared_ptr<TField> field =
            tables->Item(QLatin1String(f.table))->Fields_().Item(QLatin1String(f.column));
        EXPECT_EQ(field->cViewName_str(), f.caption);
        EXPECT_EQ(field->Type_int(), f.type);
        EXPECT_EQ(field->cMustInput_bol(), f.mustInput);
        EXPECT_EQ(field->Unique_bol(), f.unique);
        EXPECT_EQ(field->DefaultValue_string(), f.defaultValue);
        // A loaded field carries the name of its table and counts as saved (state 1), so saving
        // the table again needs no schema call for it.
        EXPECT_EQ(field->FatherTable, QLatin1String(f.table));
        EXPECT_EQ(field->Field_State(), 1);
        EXPECT_EQ(field->Size_Int(), 0);
        EXPECT_FALSE(field->IsKey_bol());
        // The prompt stays empty even for MC, whose SysSelect holds a query text.
        EXPECT_EQ(field->cSelecr_Prompt_str(), QString());
    }

    // With no record set, or with one that has no rows, the answer is an empty collection and not
    // a null pointer, so callers may ask for Count() at once.
    EXPECT_EQ(TTables_cls::LetByRecordset(nullptr)->Count(), 0);
    exec("DELETE FROM TSysFields");
    EXPECT_EQ(loadCatalogue()->Count(), 0);
}

// The columns of a ledger come back in the order they were made, by the program's own load and by
// a refresh, whatever their captions.
TEST_P(Catalogue, ColumnsComeBackInTheOrderTheyWereMade)
{
    exec("INSERT INTO TSysTables VALUES ('USE1', '客户', 2)");
    // Neither the captions nor the column names are in sorted order here, so a load that sorted by
    // either would give a different list.
    const QStringList made{"序号", "名称", "电话", "金额", "日期"};
    const char *const columns[] = {"XH", "MC", "DH", "JE", "RQ"};
    // The order of the inserts is the order in which the columns were made. The temporary UTF-8
    // bytes live until the call returns, so passing their pointer is valid.
    for (int i = 0; i < made.size(); ++i)
        insertFieldRow("USE1", columns[i], made.at(i).toUtf8().constData(), -2);
    // USE0 is inserted after USE1 and with B before A, so its expected order matches insertion and
    // not the column names.
    insertFieldRow("USE0", "B", "乙", -2);
    insertFieldRow("USE0", "A", "甲", -2);

    const auto captions = [](const TTable_Cls &table) {
        QStringList list;
        for (const std::shared_ptr<TField> &field : table.Fields_())
            list << field->cViewName_str();
        return list;
    };
    const std::shared_ptr<TTables_cls> loaded = gDBBase->ReadSysTable(2);
    ASSERT_TRUE(loaded && loaded->Item("USE1") && loaded->Item("USE0"));
    EXPECT_EQ(captions(*loaded->Item("USE1")), made);
    EXPECT_EQ(captions(*loaded->Item("USE0")), (QStringList{"乙", "甲"}));

    // A refresh needs nothing but the table name beforehand. It fills the list by a path separate
    // from ReadSysTable, and both have to agree on the order.
    TTable_Cls refreshed;
    refreshed.TableName_str = "USE1";
    ASSERT_TRUE(refreshed.RefreshBySysTable());
    EXPECT_EQ(captions(refreshed), made);
}

TEST_P(Catalogue, SaveTableToSysTableInsertsThenUpdatesOnlyWhenAsked)
{
    TTable_Cls table;
    table.TableName_str = QStringLiteral("USE9");
    table.setTableCaption(QStringLiteral("O'Brien 表"));
    table.TableType_int = 2;
    const auto a = addField(table, QStringLiteral("A"), 5);
    // The quotes in this caption and in the table caption must reach the database intact, which
    // requires the save to escape them in its SQL.
    a->setcViewName_str(QStringLiteral("名'称"));
    a->setcMustInput_bol(true);
    a->setcSelecr_Prompt_str(QStringLiteral("select 'x'"));
    // Unique and a prompt text compete for the SysSelect column. Unique wins: the row holds "True"
    // and not "select 'x'".
    a->setUnique_bol(true);
    a->setDefaultValue_string(QStringLiteral("d"));
    // State 1 means the column already exists, yet its catalogue row is missing. The save goes by
    // the missing row and inserts it all the same.
    const auto b = addField(table, QStringLiteral("B"), 1);
    b->setType_int(0);

    ASSERT_TRUE(table.SaveTableToSysTable(true));
    // Booleans are written as -1 or 0 for must-input and as "True" or "False" for unique. A newly
    // inserted row starts at version 1.
    const QMap<QString, QString> inserted{
        {QStringLiteral("A"), QStringLiteral("名'称|-2|-1|True|1|d")},
        {QStringLiteral("B"), QStringLiteral("B caption|0|0|False|1|")},
    };
    EXPECT_EQ(fieldRows(QStringLiteral("USE9")), inserted);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables WHERE Tablename='USE9' AND TableViewname='O''Brien 表' "
                     "AND SysTableType=2")
                  .toInt(),
              1);

    // An inserted row reads back unique and with its default, as an updated one does.
    const std::shared_ptr<TField> loaded = loadedField(QStringLiteral("USE9"), QStringLiteral("A"));
    EXPECT_TRUE(loaded->Unique_bol());
    EXPECT_EQ(loaded->DefaultValue_string(), QStringLiteral("d"));

    // Existing rows stay with DotChangeOld; a new field is still inserted.
    addField(table, QStringLiteral("C"), 5);
    ASSERT_TRUE(table.SaveTableToSysTable(true));
    QMap<QString, QString> expected = inserted;
    expected.insert(QStringLiteral("C"), QStringLiteral("C caption|-2|0|False|1|"));
    EXPECT_EQ(fieldRows(QStringLiteral("USE9")), expected);

    // With false the existing rows are rewritten too, and each update adds one to the version: A,
    // B and C go from 1 to 2.
    ASSERT_TRUE(table.SaveTableToSysTable(false));
    expected[QStringLiteral("A")] = QStringLiteral("名'称|-2|-1|True|2|d");
    expected[QStringLiteral("B")] = QStringLiteral("B caption|0|0|False|2|");
    expected[QStringLiteral("C")] = QStringLiteral("C caption|-2|0|False|2|");
    EXPECT_EQ(fieldRows(QStringLiteral("USE9")), expected);
    // Three saves still leave a single TSysTables row, so the table's own row is not inserted
    // again.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables").toInt(), 1);

    const std::shared_ptr<TField> updated = loadedField(QStringLiteral("USE9"), QStringLiteral("A"));
    EXPECT_TRUE(updated->Unique_bol());
    EXPECT_EQ(updated->DefaultValue_string(), QStringLiteral("d"));
}

TEST_P(Catalogue, SaveFieldsToDBCreatesANewTableAndWritesItsRows)
{
    const auto editor = std::make_shared<RecordingEditor>();
    // The test and the global share the editor, so changes to failing take effect on the next
    // save.
    gDBEdit = editor;

    TTable_Cls table;
    table.TableName_str = QStringLiteral("USE1");
    table.setTableCaption(QStringLiteral("客户"));
    table.TableType_int = 2;
    // State 5 marks a table that does not exist yet, so the save makes one create call for the
    // whole table instead of an add for MC.
    table.TableState_ = 5;
    addField(table, QStringLiteral("MC"), 5);

    QStringList log;
    // The writer holds a reference to the local log, so the previous writer must be put back
    // before the test ends. Entries read "type:text".
    const auto previousLog = SetCurrLogWriter(
        [&log](const QString &text, qint32 type) { log << QString::number(type) + ":" + text; });
    editor->failing << QStringLiteral("create USE1");
    // When the create is refused the save stops there: nothing is logged, no catalogue row is
    // written and state 5 remains, so the second attempt below starts from the same point.
    EXPECT_FALSE(table.SaveFieldsToDB());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(table.TableState_, 5);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysFields").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables").toInt(), 0);

    editor->failing.clear();
    EXPECT_TRUE(table.SaveFieldsToDB());
    SetCurrLogWriter(previousLog);
    EXPECT_EQ(log, QStringList{"3:新建台帐【客户】"});
    EXPECT_EQ(editor->calls, (QStringList{QStringLiteral("create USE1"), QStringLiteral("create USE1")}));
    EXPECT_EQ(table.TableState_, 1);
    EXPECT_EQ(fieldRows(QStringLiteral("USE1")).keys(), QStringList{QStringLiteral("MC")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables WHERE Tablename='USE1'").toInt(), 1);
}

TEST_P(Catalogue, SaveFieldsToDBAddsAltersThenDropsFromTheEnd)
{
    const auto editor = std::make_shared<RecordingEditor>();
    gDBEdit = editor;
    // D and E have rows so that their removal can be seen, and K has one to show that an untouched
    // field keeps its row.
    insertFieldRow("USE1", "D", "d", -2);
    insertFieldRow("USE1", "E", "e", -2);
    insertFieldRow("USE1", "K", "k", -2);

    TTable_Cls table;
    table.TableName_str = QStringLiteral("USE1");
    table.TableState_ = 6;
    addField(table, QStringLiteral("K"), 1);
    // The two fields to drop stand apart, at positions 2 and 6. Going from the end removes E
    // first, which leaves the position of D unchanged; hence the order E, D in the calls and in
    // the log.
    addField(table, QStringLiteral("D"), 7);
    const auto b = addField(table, QStringLiteral("B"), 5);
    const auto c = addField(table, QStringLiteral("C"), 6);
    // Tag holds the name the column has in the database; the alter needs it to find the column
    // before renaming it to C.
    c->Tag = QStringLiteral("OldC");
    // State 12 means the schema is done and just the catalogue row is outstanding. F therefore
    // gets a row but neither an editor call nor a log entry.
    const auto f = addField(table, QStringLiteral("F"), 12);
    addField(table, QStringLiteral("E"), 7);

    QStringList log;
    const auto previousLog = SetCurrLogWriter(
        [&log](const QString &text, qint32 type) { log << QString::number(type) + ":" + text; });
    EXPECT_TRUE(table.SaveFieldsToDB());
    // The checks before this are EXPECT, which do not leave the test, so the restore is reached
    // even when the save fails.
    SetCurrLogWriter(previousLog);
    EXPECT_EQ(editor->calls, (QStringList{QStringLiteral("add USE1.B"), QStringLiteral("alter USE1.OldC->C"),
                                          QStringLiteral("drop USE1.E"), QStringLiteral("drop USE1.D")}));
    EXPECT_EQ(log, (QStringList{"3:新增栏目【B caption】", "1:修改栏目【C caption】", "2:删除栏目【E caption】",
                                "2:删除栏目【D caption】"}));
    EXPECT_EQ(namesOf(table.Fields_()),
              (QStringList{QStringLiteral("K"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("F")}));
    for (const auto &field : {b, c, f}) {
        SCOPED_TRACE(field->Name_Str().toStdString());
        EXPECT_EQ(field->Field_State(), 1);
    }
    // A table that already exists keeps its state 6; the field states are what changes to 1.
    EXPECT_EQ(table.TableState_, 6);
    EXPECT_EQ(fieldRows(QStringLiteral("USE1")).keys(),
              (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("K")}));
    // A saved field's row is left as it was.
    EXPECT_EQ(fieldRows(QStringLiteral("USE1")).value(QStringLiteral("K")),
              QStringLiteral("k|-2|<null>|<null>|<null>|<null>"));
}

TEST_P(Catalogue, SaveFieldsToDBKeepsTheStatesOfFailedSteps)
{
    const auto editor = std::make_shared<RecordingEditor>();
    gDBEdit = editor;
    insertFieldRow("USE1", "D", "d", -2);

    TTable_Cls table;
    table.TableName_str = QStringLiteral("USE1");
    table.TableState_ = 1;
    const auto b = addField(table, QStringLiteral("B"), 5);
    const auto c = addField(table, QStringLiteral("C"), 18);
    const auto d = addField(table, QStringLiteral("D"), 7);
    // The first and the last step are refused, with a granted alter between them, to show that a
    // failure does not stop the later steps.
    editor->failing << QStringLiteral("add USE1.B") << QStringLiteral("drop USE1.D");

    // One refused step is enough for false, although the change to C went through. B and D keep 5
    // and 7, so another save would try just those again.
    EXPECT_FALSE(table.SaveFieldsToDB());
    EXPECT_EQ(b->Field_State(), 5);
    EXPECT_EQ(c->Field_State(), 1); // 18 -> 12 after the alter -> 1 once its row is written
    EXPECT_EQ(d->Field_State(), 7);
    EXPECT_EQ(table.Fields_().Count(), 3);
    // B has no column and so gets no row. D still has its column, so both its row and its place in
    // the list stay.
    EXPECT_EQ(fieldRows(QStringLiteral("USE1")).keys(), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
}

TEST_P(Catalogue, RalesAreReadOnceWithTheSideOfThisLedger)
{
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE1', 'ID', 'USE2', 'PID', 'USE1_USE2')");
    // Here the ledger is the sub table, written in lower case, so the read has to match names
    // without regard to case.
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE0', 'K', 'use1', 'K0', 'USE0_USE1')");
    // Names neither side as USE1, so it must not be counted.
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE5', 'a', 'USE6', 'b', 'USE5_USE6')");

    TTable_Cls table;
    table.TableName_str = QStringLiteral("USE1");
    DB_TbaleKeys &relations = table.Rales();
    ASSERT_EQ(relations.Count(), 2);
    const std::shared_ptr<DB_TbaleKey> parentSide = relations.Item(QStringLiteral("use1_use2"));
    // The type tells which side this ledger is on: 1 when it is the main table, 2 when it is the
    // sub table.
    EXPECT_EQ(parentSide->tType, 1);
    EXPECT_EQ(parentSide->PkTable, QStringLiteral("USE1"));
    EXPECT_EQ(parentSide->PKfield, QStringLiteral("ID"));
    EXPECT_EQ(parentSide->FkTable, QStringLiteral("USE2"));
    EXPECT_EQ(parentSide->Fkfield, QStringLiteral("PID"));
    EXPECT_EQ(relations.Item(QStringLiteral("USE0_USE1"))->tType, 2);
    // Lists the table at the other end of each relation in the order read: USE2 is the sub table
    // of the first, USE0 the main table of the second.
    EXPECT_EQ(table.GetRaleStr(), QStringLiteral("USE2|USE0"));

    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE1', 'ID', 'USE7', 'PID', 'USE1_USE7')");
    EXPECT_EQ(table.Rales().Count(), 2); // kept from the first read

    TTable_Cls alone;
    alone.TableName_str = QStringLiteral("USE9");
    EXPECT_EQ(alone.GetRaleStr(), QString());
}

TEST_P(Catalogue, ReadSelKeyAsksUntilTheViewRowExistsThenKeepsIt)
{
    TTable_Cls table;
    table.TableName_str = QStringLiteral("USE1");
    // "0" stands for no view found and is not kept, or the next call could not return the row
    // added below.
    EXPECT_EQ(table.ReadSelKey(), QStringLiteral("0"));

    // This row gets number 1 but has SType '1'. The answer "2" shows that it is passed over for
    // the row with SType '9'.
    exec("INSERT INTO TSysDBSelect (SName, SMainTable, SType) VALUES ('other', 'USE1', '1')");
    exec("INSERT INTO TSysDBSelect (SName, SMainTable, SType) VALUES ('view', 'USE1', '9')");
    EXPECT_EQ(table.ReadSelKey(), QStringLiteral("2"));

    // The number found earlier is still returned with the table empty, so it comes from the object
    // and not from a new query.
    exec("DELETE FROM TSysDBSelect");
    EXPECT_EQ(table.ReadSelKey(), QStringLiteral("2"));
}

TEST_P(Catalogue, SetTFieldsByFieldMapsTheColumnsOfARecordSet)
{
    exec("CREATE TABLE USE7 (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC VarWChar(50), BZ MEMO, RQ Date, JE Double, "
         "SL Integer, TP OLEOBJECT)");
    ASSERT_TRUE(gDBBase->OpenConnection(QString())); // makes the schema editor of the database kind
    ASSERT_TRUE(gDBEdit);

    TTable_Cls table;
    table.TableName_str = QStringLiteral("USE7");
    // The condition is false for every row, so the record set brings the column descriptions and
    // no data.
    const ado::RecordsetPtr shape = open(QStringLiteral("SELECT * FROM USE7 WHERE 1=2"), ado::adLockReadOnly);
    table.SetTFieldsByField(shape->Fields());

    const struct
    {
        const char *name;
        qint16 type;
        bool key;
    } expected[] = {
        {"ID", 0, true}, {"MC", -2, false}, {"BZ", -3, false}, {"RQ", -5, false},
        {"JE", -1, false}, {"SL", 0, false}, {"TP", -4, false},
    };
    // Stops the test on a wrong count, since the loop below uses the looked-up fields without a
    // check.
    ASSERT_EQ(table.Fields_().Count(), qint32(std::size(expected)));
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        const std::shared_ptr<TField> field = table.Fields_().Item(QLatin1String(e.name));
        EXPECT_EQ(field->Type_int(), e.type);
        EXPECT_EQ(field->IsKey_bol(), e.key);
        EXPECT_EQ(field->Field_State(), 1);
        // A record set knows nothing of captions, and the owning table is not filled in either,
        // although the table has its name; a catalogue load sets both.
        EXPECT_EQ(field->cViewName_str(), QString());
        EXPECT_EQ(field->FatherTable, QString());
    }
    EXPECT_EQ(table.Fields_().Item(QStringLiteral("MC"))->Size_Int(), 50);

    // A column name already present is refused.
    EXPECT_EQ(trappedErrorOf([&] { table.SetTFieldsByField(shape->Fields()); }).Number, 457);
}

// The TEST_P bodies above are patterns; they run once the suite is instantiated with its engines.
KORVANE_INSTANTIATE_ON_ENGINES(Catalogue);
