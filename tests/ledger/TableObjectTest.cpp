// The table object's and the catalogue's lookups, naming, loading and copying.

#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TRows.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "common/UIFont_Cls.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Recordset.h"
#include "shell/Main_bas.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestSignedInUser.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace {

// A null owner means the table itself; an empty but non-null one is passed on as it stands. So
// leaving the argument out gives the field the table's name as owner, while "" makes a field that
// belongs to no table, which the grouping test relies on.
std::shared_ptr<TField> addField(TTable_Cls &table, const QString &name, const QString &caption, qint16 type = -2,
                                 bool key = false, const QString &owner = QString())
{
    return table.Fields_().Add(name, caption, type, 0, key, QString(), false, false, false, false, QString(), 1,
                               QString(), owner.isNull() ? table.TableName_str : owner);
}

// The name is set before the caption because setting a caption on a nameless table makes it
// generate a USE name of its own. Type 2 is the same type that ToTables gives the tables it makes.
std::shared_ptr<TTable_Cls> ledger(const QString &name, const QString &caption)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    table->setTableCaption(caption);
    table->TableType_int = 2;
    return table;
}

// Puts name, owner and state of the fields into one list in collection order, so a single
// comparison also catches a field that moved or changed its owner. A field MC of USE1 with state 1
// reads "MC@USE1:1".
QStringList namesOf(const TTable_Cls &table)
{
    QStringList names;
    for (const auto &field : table.Fields_())
        names << field->Name_Str() + "@" + field->FatherTable + ":" + QString::number(field->Field_State());
    return names;
}

// A taken name is split into stem and trailing number, and counting goes on from that number.
// "abc" collides with ABC whatever the case and becomes abc1; "JE9" becomes JE10, so the number is
// raised as a number and not digit by digit. A free name comes back unchanged.
TEST(TableObject, NamesNotYetTakenCountOnFromTheirOwnNumber)
{
    TTable_Cls table;
    table.TableName_str = "T";
    // The captions are the lower-case names with "_c", so "abc_c" exists as a caption but not as a
    // name. That is why the flag decides the outcome: looked up as a caption it gets a 1, while
    // "ABC_C" looked up as a name is free.
    for (const char *name : {"ABC", "ABC3", "JE", "JE9"})
        addField(table, name, QString::fromLatin1(name).toLower() + "_c");
    const struct
    {
        const char *name;
        bool caption;
        const char *expected;
    } cases[] = {{"free", false, "free"}, {"abc", false, "abc1"}, {"ABC3", false, "ABC4"}, {"JE9", false, "JE10"},
                 {"abc_c", true, "abc_c1"}, {"ABC_C", false, "ABC_C"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.GetOlnyName(c.name, c.caption), QString::fromLatin1(c.expected));
    }
}

TEST(TableObject, KeyAndAutonumberFieldsAndTheirOwner)
{
    TTable_Cls table;
    table.TableName_str = "USE1";
    addField(table, "Name", "名称");
    EXPECT_EQ(table.AutoField(), nullptr);
    EXPECT_EQ(table.TKeyField(), nullptr);
    // Type -6 with the key flag off: AutoField returns this field although its owner is USE2,
    // while TKeyField still finds nothing.
    addField(table, "Other_XH", "外键", -6, false, "USE2"); // another table's key
    EXPECT_EQ(table.AutoField(), table.Fields_().Item("Other_XH"));
    EXPECT_EQ(table.TKeyField(), nullptr);
    // The key has to be asked for once while the field is present; the check after Remove then
    // gets the remembered object and not a new search.
    const auto key = addField(table, "Code", "编号", -2, true);
    EXPECT_EQ(table.TKeyField(), key);
    table.Fields_().Remove("Code");
    EXPECT_EQ(table.TKeyField(), key); // remembered for the object's life
}

// CloneTable and ToTables differ in ownership. The clone gets field objects of its own, so
// changing a caption there leaves the source alone, whereas the tables made by ToTables hold the
// very field objects of the source, and a change through one shows in the other.
TEST(TableObject, CloneCopiesFieldsAndToTablesGroupsThemByOwner)
{
    TTable_Cls table;
    table.TableName_str = "USE1";
    table.setTableCaption("客户");
    table.TableState_ = 6;
    addField(table, "A", "甲");
    addField(table, "B", "乙", -2, false, "USE2");
    // The empty owner must survive cloning, yet it makes no group: ToTables returns two tables for
    // the three fields, USE1 and USE2.
    addField(table, "C", "丙", -2, false, "");
    const auto clone = table.CloneTable();
    EXPECT_EQ(clone->TableName_str, "USE1");
    EXPECT_EQ(clone->TableCaption(), "客户");
    EXPECT_EQ(clone->TableState_, 6);
    EXPECT_EQ(namesOf(*clone), namesOf(table));
    clone->Fields_().Item("A")->setcViewName_str("changed");
    EXPECT_EQ(table.Fields_().Item("A")->cViewName_str(), "甲");

    // The name is cleared after the caption is set, since the caption setter may have generated
    // one. Cloning must copy the empty name and not let the clone name itself on the way.
    TTable_Cls nameless;
    nameless.setTableCaption(QString());
    nameless.TableName_str.clear();
    EXPECT_TRUE(nameless.CloneTable()->TableName_str.isEmpty());

    const auto tables = table.ToTables();
    ASSERT_EQ(tables->Count(), 2);
    EXPECT_EQ(tables->Item(1)->TableName_str, "USE1");
    EXPECT_EQ(tables->Item(1)->TableType_int, 2);
    EXPECT_EQ(tables->Item(1)->Fields_().Item("A"), table.Fields_().Item("A")); // the same object
    EXPECT_EQ(tables->Item(2)->TableName_str, "USE2");
}

// Add stores the caller's row and field collections by pointer. Whatever is added through the
// table therefore appears in the caller's collection too, until ClearFieldsAndRows gives the table
// fresh ones.
TEST(TableObject, RowsAndFieldsAreSharedCollectionsThatClearingReplaces)
{
    auto rows = std::make_shared<TRows>();
    rows->Add()->Add("v", 2, "MC");
    auto fields = std::make_shared<TFields>();
    TTables_cls tables;
    const auto keyed = tables.Add(rows, fields, 5, 2, "USE1", "k");
    // Null collections are allowed: the table then answers with an empty collection of its own, so
    // Rows_() can be used without a check. The null key leaves the table reachable by position,
    // counted from 1.
    const auto unkeyed = tables.Add(nullptr, nullptr, 1, 0, "USE2", QString());
    EXPECT_EQ(tables.Item("K"), keyed);
    EXPECT_EQ(tables.Item("USE2"), nullptr); // without a key: by position only
    EXPECT_EQ(tables.Item(2), unkeyed);
    EXPECT_EQ(keyed->TableState_, 5);
    EXPECT_EQ(keyed->TableType_int, 2);
    EXPECT_EQ(&keyed->Rows_(), rows.get());
    EXPECT_EQ(&keyed->Fields_(), fields.get());
    EXPECT_EQ(unkeyed->Rows_().Count(), 0);

    // Goes in through the table and is counted through the caller's pointer, which would stay at 0
    // if Add had copied the collection.
    addField(*keyed, "MC", "名称");
    EXPECT_EQ(fields->Count(), 1); // the caller's collection itself
    keyed->ClearFieldsAndRows();
    EXPECT_EQ(keyed->Fields_().Count(), 0);
    EXPECT_EQ(keyed->Rows_().Count(), 0);
    EXPECT_EQ(fields->Count(), 1); // new collections took their place
    EXPECT_EQ(rows->Count(), 1);
}

// The expected levels follow the highest right in the mask: 1 gives 1, 3 gives 2, 6 gives 3, and 8
// or more gives 4. A negative mask does not count as 8 or more, so its low three bits decide: -4
// still has the bit for level 3 set, while -8 has none of them and gives 0.
TEST(TableObject, LevelOnTheTableFromTheUsersMask)
{
    TTable_Cls table;
    table.TableName_str = "USE1";
    EXPECT_EQ(table.pow(), 0); // nobody signed in: no rights
    {
        TestSignedInUser user;
        const struct
        {
            qint32 mask;
            qint32 level;
        } cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {8, 4}, {16, 4}, {15, 4}, {-1, 3}, {-4, 3}, {-8, 0}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.mask);
            // The mask is stored under the case-folded table name, the form the lookup uses;
            // inserting again under that key replaces the mask of the case before.
            user.levels.insert(QString("USE1").toCaseFolded(), c.mask);
            EXPECT_EQ(table.pow(), c.level);
        }
        // The last mask was -8, which gives level 0, so the 4 can come from nothing but the super
        // user flag.
        user.superUser = true;
        EXPECT_EQ(table.pow(), 4);
        TTable_Cls nameless;
        // Switched off again so that the 4 of the nameless table is its initial level and not a
        // super user's right.
        user.superUser = false;
        EXPECT_EQ(nameless.pow(), 4); // without a name the level stays as it was
    }
    {
        // The table's last level was 4, from the super user. Getting 0 here shows that pow()
        // catches the error and drops the earlier level as well, instead of keeping it.
        struct FailingUser : TestSignedInUser
        {
            qint32 GetUserLevelByKey(const QString &) override
            {
                throw TrappedError::runtime(3704, QStringLiteral("closed"));
            }
        } user;
        EXPECT_EQ(table.pow(), 0); // a lookup that fails grants nothing
    }
}

class TableObjectDbTest : public CatalogueTablesTest
{
protected:
    // A skip or a fatal failure in the base SetUp leaves that function only, so it has to be asked
    // for here before the globals are used. Both ledgers get a column MC with the same caption,
    // which makes the lookups by name and by caption ambiguous on purpose.
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        customers = gDBBase->UserTable->AddItem(ledger("USE1", "客户"));
        addField(*customers, "MC", "名称");
        orders = gDBBase->UserTable->AddItem(ledger("USE2", "订单"));
        addField(*orders, "MC", "名称");
        addField(*orders, "DH", "单号");
    }

    // Writes one catalogue row; a null caption or unique value becomes SQL Null. Apostrophes are
    // doubled in the table name alone, so the other texts must not contain one. The five values
    // are filled in by a single arg() call, so a percent sign in one of them is not taken for a
    // placeholder.
    void fieldRow(const QString &table, const QString &name, const QVariant &caption = "c",
                  const QVariant &unique = QVariant(), int type = -2)
    {
        exec(QString("INSERT INTO TSysFields (Tablename, SysFiledName, SysFiledViewName, SysFieldType, SysSelect, "
                     "SysMustInput, SysVersion) VALUES ('%1', '%2', %3, %4, %5, -1, 1)")
                 .arg(QString(table).replace("'", "''"), name,
                      caption.isNull() ? "Null" : "'" + caption.toString() + "'", QString::number(type),
                      unique.isNull() ? "Null" : "'" + unique.toString() + "'"));
    }

    std::shared_ptr<TTable_Cls> customers;
    std::shared_ptr<TTable_Cls> orders;
};

// New ledgers named in the same second, or at a moment whose name a table already has, still get
// names of their own, of the same form.
TEST_P(TableObjectDbTest, NewLedgersGetNamesOfTheirOwn)
{
    const QRegularExpression form(QStringLiteral("^USE\\d{14}$"));
    QStringList names;
    // The three tables are not put into the catalogue, so looking there cannot be what keeps their
    // names apart.
    for (int i = 0; i < 3; ++i) {
        TTable_Cls table;
        table.setTableCaption(QStringLiteral("台帐%1").arg(i));
        EXPECT_TRUE(form.match(table.TableName_str).hasMatch()) << table.TableName_str.toStdString();
        names << table.TableName_str;
    }
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 3) << names.join(' ').toStdString();

    // The next names are taken: one by the catalogue, one by a table only the database holds (asked
    // while the program is connected).
    ASSERT_TRUE(gDBBase->OpenConnection(QString()));
    // The digits after USE are a time to the second, so the names that would come next can be
    // worked out: after USE20260115134500 they are the ones ending in 01 and 02.
    const QDateTime last = QDateTime::fromString(names.last().mid(3), QStringLiteral("yyyyMMddHHmmss"));
    const QString catalogued = "USE" + last.addSecs(1).toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString stored = "USE" + last.addSecs(2).toString(QStringLiteral("yyyyMMddHHmmss"));
    gDBBase->UserTable->AddItem(ledger(catalogued, "已有"));
    exec("CREATE TABLE " + stored + " (A Integer)");
    TTable_Cls next;
    next.setTableCaption(QStringLiteral("新"));
    EXPECT_NE(next.TableName_str, catalogued);
    EXPECT_NE(next.TableName_str, stored);
    EXPECT_TRUE(form.match(next.TableName_str).hasMatch());
    exec("DROP TABLE " + stored);

    TTable_Cls named;
    named.TableName_str = "USE1";
    named.setTableCaption(QStringLiteral("客户"));
    EXPECT_EQ(named.TableName_str, "USE1"); // a named table keeps its name
}

TEST_P(TableObjectDbTest, FieldsFoundByCaptionWithOrWithoutTheirLedger)
{
    TTable_Cls joined;
    joined.AddField(customers->Fields_().Item("MC"));
    joined.AddField(orders->Fields_().Item("DH"));
    // MC is already taken by the customers' field, so the orders' MC goes in as MC2. Its caption
    // stays the same, which leaves two fields with one caption in the table.
    joined.Fields_().AddItem(*orders->Fields_().Item("MC"), "MC2", QString());
    // A bare caption gives the first field that has it. With a ledger caption in front, the field
    // must also belong to that ledger: "客户.单号" finds nothing, because the column is in the table
    // but comes from the orders.
    EXPECT_EQ(joined.GetFieldByView("名称"), customers->Fields_().Item("MC"));
    EXPECT_EQ(joined.GetFieldByView("订单.名称"), joined.Fields_().Item("MC2"));
    EXPECT_EQ(joined.GetFieldByView("客户.单号"), nullptr);
    EXPECT_EQ(joined.GetFieldByView("无此台帐.名称"), nullptr);
    EXPECT_TRUE(joined.HasFieldsView("单号"));

    // The text is split at the first dot, into table name and column name; without a dot there is
    // no column to look for.
    EXPECT_EQ(gDBBase->UserTable->GetFieldByName("USE2.DH"), orders->Fields_().Item("DH"));
    EXPECT_EQ(gDBBase->UserTable->GetFieldByName("USE2.DH.x"), nullptr); // column "DH.x"
    EXPECT_EQ(gDBBase->UserTable->GetFieldByName("USE2"), nullptr);
    EXPECT_EQ(gDBBase->UserTable->GetFieldByName("USE9.MC"), nullptr);

    // With two tables of one caption the one added first is found, and the clone is made from that
    // one, as its two fields show: USE3 has none.
    gDBBase->UserTable->AddItem(ledger("USE3", "订单")); // a second table of that caption
    EXPECT_EQ(gDBBase->UserTable->GetTableByView("订单"), orders);
    const auto clone = gDBBase->UserTable->CloneTableByView("订单");
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, orders);
    EXPECT_EQ(clone->Fields_().Count(), 2);
    EXPECT_EQ(gDBBase->UserTable->CloneTableByView("无"), nullptr);
}

// The three columns take one path each. Code is found in the system table of the recordset's table
// name, compared without regard to case; MC is not there but in a ledger, and the customers come
// before the orders; Qty is known nowhere and is built from the recordset's own column.
TEST_P(TableObjectDbTest, LoadByResetTakesCatalogueFieldsThenLedgerFieldsThenBuildsThem)
{
    exec("CREATE TABLE TSysThing (Code VarWChar(20), MC VarWChar(20), Qty Integer)");
    const auto system = gDBBase->SysTables->AddItem(ledger("TSysThing", "系统"));
    system->TableType_int = 1;
    addField(*system, "Code", "编号");

    TTable_Cls table;
    table.TableName_str = "tsysthing";
    table.LoadByReset(open("SELECT Code, MC, Qty FROM TSysThing", ado::adLockReadOnly));
    ASSERT_EQ(table.Fields_().Count(), 3);
    EXPECT_EQ(table.Fields_().Item("Code"), system->Fields_().Item("Code"));
    EXPECT_EQ(table.Fields_().Item("MC"), customers->Fields_().Item("MC"));
    const auto built = table.Fields_().Item("Qty");
    EXPECT_EQ(built->Field_State(), 1);
    EXPECT_EQ(built->Type_int(), 0);
    // Loading again must not double a field the table already has under that name.
    table.LoadByReset(open("SELECT Code FROM TSysThing", ado::adLockReadOnly)); // present already
    EXPECT_EQ(table.Fields_().Count(), 3);
}

// A refresh replaces the fields with what the catalogue rows say, in the order of the rows. The MC
// field from SetUp is therefore not doubled, and a ledger without rows loses its fields but still
// reports success; false means that no such ledger was found.
TEST_P(TableObjectDbTest, RefreshReadsTheCatalogueRows)
{
    fieldRow("USE1", "MC", "名称", "True");
    // The unique column can also hold a query, so it is compared as text: "True" sets the flag,
    // while "true" and a Select leave it off.
    fieldRow("USE1", "BZ", QVariant(), "true");
    fieldRow("USE1", "SQ", "提示", "Select X From Y");
    fieldRow("O'Neil", "Q", "引号");
    EXPECT_TRUE(gDBBase->UserTable->RefrechByName("use1"));
    EXPECT_EQ(namesOf(*customers), (QStringList{"MC@USE1:1", "BZ@USE1:1", "SQ@USE1:1"}));
    EXPECT_TRUE(customers->Fields_().Item("MC")->Unique_bol());
    EXPECT_FALSE(customers->Fields_().Item("BZ")->Unique_bol());
    EXPECT_FALSE(customers->Fields_().Item("SQ")->Unique_bol());
    EXPECT_TRUE(customers->Fields_().Item("MC")->cMustInput_bol());
    EXPECT_EQ(customers->Fields_().Item("BZ")->cViewName_str(), QString());

    EXPECT_TRUE(gDBBase->UserTable->RefrechByView("订单")); // no catalogue rows: no fields
    EXPECT_EQ(orders->Fields_().Count(), 0);
    EXPECT_FALSE(gDBBase->UserTable->RefrechByName("USE9"));
    EXPECT_FALSE(gDBBase->UserTable->RefrechByView("无"));

    // The apostrophe has to be doubled in the query that reads the rows, or the name would end the
    // literal early. The table is not in the catalogue, so it refreshes itself directly.
    TTable_Cls quoted;
    quoted.TableName_str = "O'Neil";
    EXPECT_TRUE(quoted.RefreshBySysTable());
    EXPECT_EQ(namesOf(quoted), QStringList{"Q@O'Neil:1"});
}

// The new number is one above the highest in use behind the same stem, over the rows of all
// tables: MC, MC1 and MC12 lead to MC13, not to the gap at MC2. B stays B, since what follows it
// in B_1 and BX1 is not a number. The stem is spelled as stored, so X9 gives x10.
TEST_P(TableObjectDbTest, UniqueColumnNamesOverTheWholeCatalogue)
{
    for (const char *name : {"MC", "MC1", "MC12", "A1", "B_1", "x9"})
        fieldRow("USE7", name);
    fieldRow("USE8", "BX1");
    const struct
    {
        const char *candidate;
        const char *result;
        const char *cleaned;
    } cases[] = {
        {"MC", "MC13", "MC"},  {"mc", "MC13", "mc"},   {"123", "G123", "G123"}, {"A1", "A2", "A1"},
        {"B_", "B_2", "B_"},   {"B", "B", "B"},        {"X9", "x10", "X9"},     {"N-1", "NH1", "NH1"},
        {"Z", "Z", "Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.candidate);
        QString name = QString::fromLatin1(c.candidate);
        // The name is passed by reference and comes back cleaned, without the new number: a
        // leading digit gets a G in front, and the hyphen in N-1 becomes H.
        EXPECT_EQ(gDBBase->UserTable->GetOlnyName(name, false), QString::fromLatin1(c.result));
        EXPECT_EQ(name, QString::fromLatin1(c.cleaned));
    }
    // The highest number has to be found by value. Compared as text, MC9 would come after MC10 and
    // lead to MC10, which is taken.
    exec("DELETE FROM TSysFields");
    for (const char *name : {"MC9", "MC10"})
        fieldRow("USE7", name);
    QString name = "MC";
    EXPECT_EQ(gDBBase->UserTable->GetOlnyName(name, false), "MC11");

    // Captions: each table in turn; the argument stays.
    QString caption = "名称";
    EXPECT_EQ(gDBBase->UserTable->GetOlnyName(caption, true), "名称1");
    EXPECT_EQ(caption, "名称");
}

// The font is kept as text in the user's settings, under the table's name and "Font", so setting
// it for one ledger leaves the other's font alone.
TEST_P(TableObjectDbTest, TheTableFontIsTheUsersSetting)
{
    UIFont_Cls font;
    font.InitByStr("Name=宋体;Size =12;Bold=True;Italic=False;Underline=False");
    customers->setTableFont(font);
    EXPECT_EQ(customers->TableFont().TOStr(), font.TOStr());
    EXPECT_EQ(user.GetPameStr("USE1", "Font"), font.TOStr());
    EXPECT_NE(orders->TableFont().TOStr(), font.TOStr());
}

// TEST_P cases run only for the parameters they are instantiated with, so this line is what makes
// the database tests run.
KORVANE_INSTANTIATE_ON_ENGINES(TableObjectDbTest);

} // namespace
