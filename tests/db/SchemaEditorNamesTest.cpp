/*
 * Runs the schema editor through the whole life of two tables whose names hold quoting characters:
 * create, add, rename and alter columns, index, relate, change the key, drop. What each step did
 * is read back from the live schema, not only from the editor's return value. A bystander table is
 * checked between the groups of steps, so a name that breaks out of its quotes shows up close to
 * the step that let it out.
 */
#include "SchemaEditorFixture.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/dialect/SqlDialect.h"
#include "platform/ado/schema/PostgresSchema.h"
#include "platform/ado/schema/SqliteSchema.h"
#include "platform/msgbox/MessageBoxService.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Names as a person may type them into the structure editor: each holds a character that ends a
// quoted name, a literal or a statement.
const QString oddNames[] = {u"x]; DROP TABLE t;--"_s, u"a\"b"_s, u"it's"_s, u"c;d"_s, u"e--f"_s, u"[g]"_s};

// Every schema operation of the editor of each engine, on tables and columns with odd names, next
// to a table "t" that none of them may touch.
class SchemaEditorNamesTest : public SchemaEditorFixture
{
protected:
    void SetUp() override
    {
        SchemaEditorFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The first odd name carries a DROP TABLE for exactly this table. The row shows that the
        // content survived too, not just the name.
        exec("CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC VarWChar(20))");
        exec("INSERT INTO t (MC) VALUES ('kept')");
    }

    // A field that belongs to no table yet; a caller whose operation takes only the field has to
    // set FatherTable itself.
    static std::shared_ptr<TField> field(const QString &name, qint16 type, const QString &defaultValue = QString())
    {
        auto f = std::make_shared<TField>();
        f->setName_Str(name);
        f->setType_int(type);
        f->setDefaultValue_string(defaultValue);
        return f;
    }

    bool hasTable(const QString &table)
    {
        // The name goes in as a restriction value, not as SQL text, so it needs no quoting here.
        // The two empty values leave catalogue and schema open.
        return conn->OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), table})->RecordCount() > 0;
    }

    // The bystander table is still there with its row.
    void expectUntouched()
    {
        // A failed ASSERT leaves only this helper, which is why the calls to it are wrapped in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(hasTable(u"t"_s));
        EXPECT_EQ(scalar("SELECT MC FROM t").toString(), "kept");
    }

};

TEST_P(SchemaEditorNamesTest, EveryOperationTakesTheNameWhole)
{
    using ado::SqlDialect;
    for (const QString &name : oddNames) {
        SCOPED_TRACE(name.toStdString());
        const QString owner = name;
        // The suffixes stand behind the odd characters, so a name cut short at one of them would
        // lose its suffix: c;d gives the child c;d2 and the columns c;dc and c;dr.
        const QString child = name + u"2"_s;
        const QString column = name + u"c"_s;
        const QString renamed = name + u"r"_s;

        ASSERT_TRUE(editor->CreatTableByName(owner, u"ID"_s));
        ASSERT_NO_FATAL_FAILURE(expectUntouched());
        // Table names are compared without regard to case, the column name below exactly.
        EXPECT_EQ(live(owner).name.compare(owner, Qt::CaseInsensitive), 0);

        ASSERT_TRUE(editor->AddField(owner, field(column, -2).get()));
        ASSERT_TRUE(editor->ALTERFieldName(owner, column, renamed));
        // A separate copy goes into the call, so that renamed stays the expected value whatever
        // the call does with its argument.
        QString altered = renamed;
        ASSERT_TRUE(editor->AlterField(owner, altered, field(renamed, -3).get()));
        auto unique = field(renamed, -3);
        unique->setUnique_bol(true);
        // SAVEDBFieldProperty gets no table name, so the field has to bring it along. The unique
        // index is then looked up as Rale_ plus the column name, for example Rale_c;dr.
        unique->FatherTable = owner;
        ASSERT_TRUE(editor->SAVEDBFieldProperty(unique.get()));
        ASSERT_NO_FATAL_FAILURE(expectUntouched());
        ado::schema::Table ownerTable = live(owner);
        // The index is used in at() on the next line, and a missing column gives a negative one.
        ASSERT_GE(ownerTable.columnIndex(renamed), 0);
        EXPECT_EQ(ownerTable.columns.at(ownerTable.columnIndex(renamed)).name, renamed);
        EXPECT_LT(ownerTable.columnIndex(column), 0);
        EXPECT_GE(ownerTable.indexIndex(u"Rale_"_s + renamed), 0);

        // A table from a definition: its default text holds the name too.
        TTable_Cls definition;
        definition.TableName_str = child;
        definition.TableState_ = 2;
        definition.Fields_().AddField(field(u"ID"_s, -6));
        definition.Fields_().AddField(field(column, -2, name));
        ASSERT_TRUE(editor->CreatTableBySysTable(&definition, QString()));
        ASSERT_NO_FATAL_FAILURE(expectUntouched());
        const QString quotedChild = SqlDialect::programName(child);
        // Only ID is given, so the other column is filled from its default. Reading it back must
        // give the odd name unchanged, for it's with its single apostrophe.
        exec(u"INSERT INTO "_s + quotedChild + u" (ID) VALUES (1)"_s);
        EXPECT_EQ(scalar(u"SELECT "_s + SqlDialect::programName(column) + u" FROM "_s + quotedChild).toString(), name);

        // Relations and keys.
        exec(u"INSERT INTO "_s + SqlDialect::programName(owner) + u" ("_s + SqlDialect::programName(renamed)
             + u") VALUES ("_s + conn->dialect().stringLiteral(name, conn.get()) + u")"_s);
        QString childField = column;
        ASSERT_TRUE(editor->CreateRelation(owner, renamed, child, childField));
        const ado::schema::Table related = live(child);
        ASSERT_EQ(related.relations.size(), 1);
        // The name is taken from the live schema because its case may differ from the composed
        // one, and DeleteRelation is given it in that form.
        const QString relation = related.relations.first().name;
        EXPECT_EQ(relation.compare(owner + u"_"_s + child, Qt::CaseInsensitive), 0);
        EXPECT_EQ(editor->GetRelation(child)->RecordCount(), 1);
        ASSERT_TRUE(editor->DeleteRelation(relation, child));
        EXPECT_TRUE(live(child).relations.isEmpty());
        // The key moves from ID to the renamed column after the relation is gone; the owner's only
        // row has a value there.
        ASSERT_TRUE(editor->ChangeTableKeyField(owner, renamed));
        ownerTable = live(owner);
        ASSERT_GE(ownerTable.primaryKeyIndex(), 0);
        EXPECT_EQ(ownerTable.indexes.at(ownerTable.primaryKeyIndex()).columns, QStringList{renamed});
        ASSERT_NO_FATAL_FAILURE(expectUntouched());

        // The column goes before its table, and both tables go before the next name's turn.
        ASSERT_TRUE(editor->DROPField(child, column));
        EXPECT_LT(live(child).columnIndex(column), 0);
        ASSERT_TRUE(editor->DropTableByName(child));
        ASSERT_TRUE(editor->DropTableByName(owner));
        EXPECT_FALSE(hasTable(child));
        EXPECT_FALSE(hasTable(owner));
        ASSERT_NO_FATAL_FAILURE(expectUntouched());
    }
    // Checked once after all names: an error that was logged while the call still returned true
    // fails the test here.
    EXPECT_TRUE(errorLogRows().isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(SchemaEditorNamesTest);

} // namespace
