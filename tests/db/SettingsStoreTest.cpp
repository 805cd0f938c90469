/*
 * Tests the settings store as a plain parser of "key=value" and condition texts, then against a
 * TSysSetting table where the store's key picks the row it reads and writes. Further tests fill
 * the shared catalogue in gDBBase and look fields up by name, and send scrambled captions through
 * a table and back. The database tests run once per engine, except the caption round trip, which
 * runs on the file database alone. MessageBoxService is static state, so the settings fixture
 * empties it on both sides of a test.
 */
#include "base/Globals.h"
#include "common/MDXor_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"

#include "db/DataHelpers.h"
#include "support/globals/GlobalsTest.h"

namespace {

// Joins each parsed entry as "goal->resource" in collection order, so one list comparison checks
// keys, values, count and order together. An empty value leaves a bare arrow, as in "D->".
QStringList pairsOf(const DefuleValue_Cls &store)
{
    QStringList pairs;
    for (const auto &pair : *store.ValuesEt)
        pairs << pair->Egoal() + QStringLiteral("->") + pair->EResource();
    return pairs;
}

TEST(SettingsStoreParsing, SemicolonAndConditionForms)
{
    DefuleValue_Cls store;
    // The first "=" alone parts key from value: "A=B=C" gives key A and value "B=C". "D=" is a
    // valid entry with an empty value.
    store.InitByStr(QStringLiteral("A=B=C;D="));
    EXPECT_EQ(pairsOf(store), QStringList({"A->B=C", "D->"}));
    // GetEresByKey ignores case and HasKey does not, so a key that HasKey denies may still yield a
    // value.
    EXPECT_EQ(store.GetEresByKey(QStringLiteral("a")), "B=C");
    EXPECT_FALSE(store.HasKey(QStringLiteral("a")));
    EXPECT_TRUE(store.HasKey(QStringLiteral("A")));

    // Keys that differ only in case collide. The entry before the failing one stays and DefuleStr
    // already holds the whole new text, so after a failed parse the text and the entries disagree.
    EXPECT_EQ(trappedErrorOf([&] { store.InitByStr(QStringLiteral("A=1;a=2")); }).Number, 457);
    EXPECT_EQ(pairsOf(store), QStringList({"A->1"}));
    EXPECT_EQ(store.DefuleStr, "A=1;a=2");
    // A ";" at the end is an error, while a text of blanks alone is accepted and leaves no entries
    // behind.
    EXPECT_EQ(trappedErrorOf([&] { store.InitByStr(QStringLiteral("A=1;")); }).Number, 5);
    store.InitByStr(QStringLiteral("  "));
    EXPECT_TRUE(pairsOf(store).isEmpty());

    // Brackets and parentheses fall away from the names, the quotes stay part of the value, and Is
    // Null becomes an empty value. A comparison with ">" cannot be held as a pair and raises an
    // error.
    store.InitByStr1(QStringLiteral("([A]='x') And ([B] Is Null)"));
    EXPECT_EQ(pairsOf(store), QStringList({"A->'x'", "B->"}));
    EXPECT_EQ(trappedErrorOf([&] { store.InitByStr1(QStringLiteral("([A] > 3)")); }).Number, 5);

    store.InitByStr(QStringLiteral("T=S"));
    store.ValuesEt->Item(1)->Value = QStringLiteral("7");
    store.ValuesEt->Item(1)->vISObject = true;
    // Resets the value and the flag but keeps the entry, so Item(1) can still be read below;
    // ClearLList is the call that empties the collection.
    store.ClearValueList();
    EXPECT_EQ(store.ValuesEt->Item(1)->Value, QString());
    EXPECT_FALSE(store.ValuesEt->Item(1)->vISObject);
    store.ClearLList();
    EXPECT_EQ(store.ValuesEt->Count(), 0);
}

class SettingsStoreTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TSysSetting (set_XH INTEGER PRIMARY KEY AUTOINCREMENT, SETKEy VarWChar(255), "
             "SetValueS MEMO, SetElseS MEMO)");
        MessageBoxService::clear();
    }
    void TearDown() override
    {
        MessageBoxService::clear();
        GlobalsTest::TearDown();
    }
    QStringList rows()
    {
        // Rows come in insertion order. A NULL reads as an empty text, so NULL and "" look the
        // same in the result.
        QStringList found;
        for (auto rs = open("SELECT SETKEy, SetValueS, SetElseS FROM TSysSetting ORDER BY set_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            found << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString() + "|" +
                         rs->Field(2).Value().toString();
        return found;
    }
};

TEST_P(SettingsStoreTest, ReadsAndWritesRowsByKey)
{
    DefuleValue_Cls store;
    // Set beforehand to show that a read which finds no row leaves ElseStr alone. It still builds
    // KeyStr from the three names, and the writes below depend on that.
    store.ElseStr = QStringLiteral("kept");
    EXPECT_EQ(store.ReadByKey(QStringLiteral("W1"), QStringLiteral("T1"), QStringLiteral("T2")), "");
    EXPECT_EQ(store.KeyStr, "W1T1T2");
    EXPECT_EQ(store.ElseStr, "kept");
    EXPECT_EQ(store.ValuesEt->Count(), 0);

    // No key is passed: the row is the one named by KeyStr from the last read. The first call
    // inserts and the later ones replace, so a single row remains. The quote in O'Neil would end a
    // literal that was not escaped.
    EXPECT_TRUE(store.WriteByKey(QStringLiteral("F1=Main.F1;F2=O'Neil")));
    EXPECT_TRUE(store.WriteByKey(QStringLiteral("F1=x")));
    EXPECT_TRUE(store.WriteByKey()); // the current text again
    EXPECT_EQ(rows(), QStringList({"W1T1T2|F1=x|"}));

    // The doubled quote is SQL's escape for one, so the row holds "B=it's". Reading it also fills
    // ElseStr and parses the pairs at once, as the lookup of "b" shows.
    exec("INSERT INTO TSysSetting (SETKEy, SetValueS, SetElseS) VALUES ('W9T1T2', 'A=1;B=it''s', '是')");
    DefuleValue_Cls other;
    EXPECT_EQ(other.ReadByKey(QStringLiteral("W9"), QStringLiteral("T1"), QStringLiteral("T2")), "A=1;B=it's");
    EXPECT_EQ(other.ElseStr, "是");
    EXPECT_EQ(other.GetEresByKey(QStringLiteral("b")), "it's");

    DefuleValue_Cls like;
    // No row has the key W5T1T2, so the text comes from a row that agrees in T1 and T2. Both
    // W1T1T2 and W9T1T2 do, and the earlier one supplies it. KeyStr still becomes the requested
    // key, not that of the row found.
    EXPECT_EQ(like.ReadBylikeKey(QStringLiteral("W5"), QStringLiteral("T1"), QStringLiteral("T2")), "F1=x");
    EXPECT_EQ(like.KeyStr, "W5T1T2");
    EXPECT_EQ(like.GetEresByKey(QStringLiteral("F1")), "x");
    // "%" and "_" in the names match only themselves.
    EXPECT_EQ(like.ReadBylikeKey(QStringLiteral("W5"), QStringLiteral("T_"), QStringLiteral("%2")), "");
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(SettingsStoreTest, WriteSettingAddsOrUpdatesTheFirstRow)
{
    DefuleValue_Cls store;
    EXPECT_TRUE(store.WriteSetting(QStringLiteral("RecColorset"), QStringLiteral("Qty>5=255"), QStringLiteral("是")));
    // A second row under the same key, because an update by key alone would change both. Only the
    // row with the lowest set_XH may change.
    exec("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES ('RecColorset', 'second')");
    EXPECT_TRUE(store.WriteSetting(QStringLiteral("RecColorset"), QStringLiteral("a'b"), QStringLiteral("否")));
    EXPECT_EQ(rows(), QStringList({"RecColorset|a'b|否", "RecColorset|second|"}));
    // The key comes in as an argument, and the store's own KeyStr stays as it was.
    EXPECT_TRUE(store.KeyStr.isEmpty());
}

TEST_P(SettingsStoreTest, LedgerNamesAndFieldsFromTheCatalogue)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = QStringLiteral("USE1");
    table->setTableCaption(QStringLiteral("订单"));
    TField qty;
    qty.setName_Str(QStringLiteral("Qty"));
    table->Fields_().AddItem(qty, QString(), table->TableName_str);
    auto empty = std::make_shared<TTable_Cls>();
    empty->TableName_str = QStringLiteral("USE2");
    empty->setTableCaption(QStringLiteral("客户"));
    // The lookups below search this shared catalogue. USE2 has no fields, yet its caption must
    // still be listed.
    gDBBase->UserTable = std::make_shared<TTables_cls>();
    gDBBase->UserTable->AddItem(table);
    gDBBase->UserTable->AddItem(empty);

    EXPECT_EQ(PublicFunction_Bas::GetTableCaptionList(), "订单,客户");
    // Five commas part six type names.
    EXPECT_EQ(PublicFunction_Bas::GetTypeNameList().count(QLatin1Char(',')), 5);
    // Without a table name the whole catalogue is searched. Blanks around the names and the dot
    // are dropped, and case is ignored.
    ASSERT_NE(PublicFunction_Bas::GetFieldByStr(QStringLiteral(" Qty ")), nullptr);
    EXPECT_EQ(PublicFunction_Bas::GetFieldByStr(QStringLiteral("use1 . qty"))->Name_Str(), "Qty");

    // Queued before the call, since the box comes up inside it. The unknown table ends in a null
    // result, one box and one row in the error log.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_EQ(PublicFunction_Bas::GetFieldByStr(QStringLiteral("TSysX.Qty")), nullptr);
    ASSERT_EQ(MessageBoxService::requests().size(), 1); // shown, not kept quiet
    EXPECT_EQ(errorLogRows().size(), 1);
    EXPECT_TRUE(errorLogRows().at(0).contains(QStringLiteral("[In GetFieldByStr ]")));
}

KORVANE_INSTANTIATE_ON_ENGINES(SettingsStoreTest);

// A scrambled menu caption may hold any 16-bit unit; the file database keeps each one.
class ScrambledCaptionTest : public EngineTest
{
};

TEST_P(ScrambledCaptionTest, ComesBackFromATableUnitForUnit)
{
    // UTF-16 storage can hold a lone surrogate, for which UTF-8 has no valid form, so the round
    // trip depends on this encoding.
    EXPECT_EQ(scalar("PRAGMA encoding"), QVariant(QStringLiteral("UTF-16le")));
    exec("CREATE TABLE TSysViewMenu (Men_XH INTEGER PRIMARY KEY AUTOINCREMENT, MName VarWChar(255), MViewName MEMO)");
    const MDXor_Cls scrambler;
    // The second caption starts with U+0000, has its surrogates in the wrong order and ends in
    // blanks that trimming would lose. The third would be cut to nothing by a read that stops at
    // zero.
    const QString captions[] = {
        QStringLiteral("日常业务"),
        QString(QChar(0)) + QStringLiteral("a") + QChar(0xDC00) + QChar(0xD800) + QStringLiteral("\t "),
        QString(QChar(0xC35A)) + QChar(0xFFFF), // the first unit scrambles to U+0000
    };
    ado::RecordsetPtr rs = open("SELECT * FROM TSysViewMenu");
    for (const QString &caption : captions) {
        // The captions go in as field values and not as SQL literals, which cannot carry U+0000 or
        // a lone surrogate.
        rs->AddNew();
        rs->Field(QStringLiteral("MName")).setValue(caption);
        rs->Field(QStringLiteral("MViewName")).setValue(scrambler.Encrypt(caption));
    }
    rs->UpdateBatch();

    qsizetype i = 0;
    for (ado::RecordsetPtr back = open("SELECT MName, MViewName FROM TSysViewMenu ORDER BY Men_XH", ado::adLockReadOnly);
         !back->Eof(); back->MoveNext(), ++i) {
        // Ends the test before captions[i] is read out of range if too many rows come back; the
        // check after the loop finds too few.
        ASSERT_LT(i, std::ssize(captions));
        SCOPED_TRACE(i);
        EXPECT_EQ(back->Field(0).Value().toString(), captions[i]);
        // Encrypt undoes itself: applied to the scrambled text, it gives the caption back.
        EXPECT_EQ(scrambler.Encrypt(back->Field(1).Value().toString()), captions[i]);
    }
    EXPECT_EQ(i, std::ssize(captions));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScrambledCaptionTest, ::testing::Values(Engine::Sqlite), engineName);

} // namespace
