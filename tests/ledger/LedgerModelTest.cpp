// The ledger model in memory: fields, field lists, tables and catalogues, without a database.

#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include "support/QtPrinters.h"
#include "LedgerTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Tests the ledger model purely in memory: state changes and dump text of a field, keyed access to
// field lists and catalogues, and the merge of a reference catalogue into a live one. Tables come
// from tableWith, which gives its columns type -2, a caption derived from the name and the table
// as owner; the merge test relies on that type. Objects are handed round as shared pointers, so
// comparing two pointers asks whether they are the same object, which is how the tests tell
// sharing from copying. Expected errors are compared by number through errorNumberOf, where 0
// means that nothing was raised.
std::shared_ptr<TTable_Cls> tableWith(const QString &name, const QStringList &columns)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    for (const QString &column : columns)
        table->Fields_().Add(column, column + QStringLiteral("_caption"), -2, 0, false, QString(), false, false,
                             false, false, QString(), 1, QString(), name);
    return table;
}

// Keeps list order and stored spelling, so one comparison against a string list checks both.
QStringList modelNamesOf(const TFields &fields)
{
    QStringList names;
    for (const std::shared_ptr<TField> &field : fields)
        names << field->Name_Str();
    return names;
}

} // namespace

TEST(TField, StateRuleMerges6And12Into18)
{
    // Only 6 and 12 meeting each other give 18, in either order. The result does not keep growing:
    // writing 6 over 18 stores 6, and writing 6 over 6 stays 6.
    const struct
    {
        qint32 before;
        qint32 written;
        qint32 stored;
    } cases[] = {
        {12, 6, 18}, {6, 12, 18}, {18, 6, 6}, {18, 12, 12}, {18, 1, 1}, {6, 6, 6}, {12, 12, 12}, {0, 12, 12}, {5, 6, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " <- " << c.written);
        TField field;
        // A new field has state 0, and a write over 0 is stored as it is, so this call puts
        // `before` in place without triggering the merge.
        field.setField_State(c.before);
        field.setField_State(c.written);
        EXPECT_EQ(field.Field_State(), c.stored);
    }
}

TEST(TField, NewFieldIsNamedAfterTheClock)
{
    const TField field;
    // The digits change from run to run, so only the shape of the name can be checked: "Field" and
    // exactly fourteen digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Field\\d{14}$")).match(field.Name_Str()).hasMatch())
        << field.Name_Str().toStdString();
    EXPECT_EQ(field.Type_int(), 0);
    EXPECT_EQ(field.Field_State(), 0);
}

TEST(TField, ToStringDumpsEveryItemOnItsOwnLine)
{
    TField field;
    field.setName_Str(QStringLiteral("JE"));
    field.setType_int(-1);
    field.setSize_Int(8);
    field.setDefaultValue_string(QStringLiteral("0"));
    field.setNotNull_bol(true);
    field.setUnique_bol(true);
    field.setcViewName_str(QStringLiteral("金额"));
    field.setcSelecr_Prompt_str(QStringLiteral("select x"));
    field.setField_State(5);

    // The text is compared character for character, uneven labels included: the first five items
    // have an equals sign, those from Bullable_bol on have none, and Field_State lacks the leading
    // space. The two flags that were not set above appear as False.
    EXPECT_EQ(field.ToString(), QStringLiteral(" Name_str=[JE]\r\n"
                                               " Type_int=[-1]\r\n"
                                               " Size_Int=[8]\r\n"
                                               " DefaultValue_string=[0]\r\n"
                                               " NotNull_bol=[True]\r\n"
                                               " Bullable_bol[False]\r\n"
                                               " Unique_bol[True]\r\n"
                                               " cViewName_str[金额]\r\n"
                                               " cMustInput_bol[False]\r\n"
                                               " cSelecr_Prompt_str[select x]\r\n"
                                               "Field_State[5]\r\n"
                                               "|+|\r\n"));
}

TEST(TTable_Cls, FieldsToStringSeparatesTheFields)
{
    TTable_Cls table;
    EXPECT_EQ(table.Fields_ToString(), QString());

    const auto filled = tableWith(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
    // The separator follows each field, the last one too, so two fields give two separators and
    // the text ends with one.
    const QString separator = QStringLiteral("\r\n|---------------------------------------|\r\n");
    EXPECT_EQ(filled->Fields_ToString(), filled->Fields_().Item(1)->ToString() + separator
                                             + filled->Fields_().Item(2)->ToString() + separator);
}

TEST(TTable_Cls, CaptionNamesOnlyATableWithoutName)
{
    TTable_Cls unnamed;
    unnamed.setTableCaption(QStringLiteral("客户"));
    // Setting a caption while the name is empty makes up a name, "USE" and fourteen digits. From
    // then on the table counts as named, so the second caption below leaves the name alone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^USE\\d{14}$")).match(unnamed.TableName_str).hasMatch())
        << unnamed.TableName_str.toStdString();
    const QString given = unnamed.TableName_str;
    unnamed.setTableCaption(QStringLiteral("客户2"));
    EXPECT_EQ(unnamed.TableName_str, given);
    EXPECT_EQ(unnamed.TableCaption(), QStringLiteral("客户2"));

    TTable_Cls named;
    named.TableName_str = QStringLiteral("TSysUser");
    named.setTableCaption(QStringLiteral("用户"));
    EXPECT_EQ(named.TableName_str, QStringLiteral("TSysUser"));
}

TEST(TFields, KeysIgnoreCaseAndRefuseDuplicates)
{
    TFields fields;
    // With an empty key the field is filed under its own name; the next one gets the key "k2" and
    // is found by that instead.
    const auto first = fields.Add(QStringLiteral("Code"), QString(), -2, 0, false, QString(), false, false, false,
                                  false, QString(), 1, QString(), QStringLiteral("T"));
    fields.Add(QStringLiteral("Other"), QString(), -2, 0, false, QString(), false, false, false, false, QString(), 1,
               QStringLiteral("k2"), QString());

    EXPECT_EQ(fields.Item(QStringLiteral("CODE")), first);
    EXPECT_EQ(fields.Item(1), first);
    EXPECT_EQ(fields.Item(QStringLiteral("K2"))->Name_Str(), QStringLiteral("Other")); // filed under its key

    // Three failures have three numbers: 457 for a key already taken, 5 for a key that is not
    // there, 9 for an index out of range. Indexes start at 1, so with two fields both 0 and 3 are
    // outside.
    EXPECT_EQ(errorNumberOf([&] {
                  fields.Add(QStringLiteral("code"), QString(), 0, 0, false, QString(), false, false, false, false,
                             QString(), 1, QString(), QString());
              }),
              457);
    EXPECT_EQ(errorNumberOf([&] { fields.Item(QStringLiteral("Missing")); }), 5);
    EXPECT_EQ(errorNumberOf([&] { fields.Item(3); }), 9);
    EXPECT_EQ(errorNumberOf([&] { fields.Item(0); }), 9);
    // The refused Add must leave nothing behind, neither a third entry nor a changed order.
    EXPECT_EQ(modelNamesOf(fields), (QStringList{QStringLiteral("Code"), QStringLiteral("Other")}));

    // AddField keeps the first object silently; AddItem answers false.
    auto second = std::make_shared<TField>();
    second->setName_Str(QStringLiteral("CODE"));
    fields.AddField(second);
    EXPECT_EQ(fields.Item(QStringLiteral("code")), first);
    // The empty key falls back to the name "CODE", which collides with "Code" already filed; the
    // refusal comes as a return value here, while Add raises 457 for the same clash.
    EXPECT_FALSE(fields.AddItem(*second, QString(), QString()));
    EXPECT_EQ(fields.Count(), 2);

    fields.Remove(QStringLiteral("cOdE"));
    EXPECT_EQ(modelNamesOf(fields), QStringList{QStringLiteral("Other")});
    // The key is really gone after the removal, so removing it again raises 5 like any missing
    // key.
    EXPECT_EQ(errorNumberOf([&] { fields.Remove(QStringLiteral("Code")); }), 5);
}

TEST(TFields, AddItemFilesAnIndependentCopy)
{
    TField source;
    fillEveryProperty(source);

    // An empty key files the copy under the source's name and an empty owner leaves it with "Src";
    // when both are given, they replace these. The look-ups use another case than the stored keys.
    const struct
    {
        QString key;
        QString owner;
        QString filedUnder;
        QString expectedOwner;
    } cases[] = {
        {QString(), QString(), QStringLiteral("amount"), QStringLiteral("Src")},
        {QStringLiteral("k"), QStringLiteral("Dst"), QStringLiteral("K"), QStringLiteral("Dst")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filedUnder.toStdString());
        TFields fields;
        ASSERT_TRUE(fields.AddItem(source, c.key, c.owner));
        const std::shared_ptr<TField> copy = fields.Item(c.filedUnder);
        EXPECT_EQ(copy->FatherTable, c.expectedOwner);
        EXPECT_EQ(copy->ToString(), source.ToString());
        // ToString leaves out these texts and the key flag, so equal dumps would not show that
        // they were lost; they are compared one by one.
        EXPECT_EQ(copy->Unique_Str, source.Unique_Str);
        EXPECT_EQ(copy->Exp_str, source.Exp_str);
        EXPECT_EQ(copy->SQLpara, source.SQLpara);
        EXPECT_EQ(copy->SameGroup, source.SameGroup);
        EXPECT_EQ(copy->IsKey_bol(), true);
        EXPECT_EQ(copy->cMustInput_bol(), true);
        // The source carries the tag "OldName", but the copy starts with an empty one: Tag is the
        // text that AddItem does not take over.
        EXPECT_EQ(copy->Tag, QString());

        copy->setcViewName_str(QStringLiteral("changed"));
        EXPECT_EQ(source.cViewName_str(), QStringLiteral("金额"));
    }
}

TEST(TTable_Cls, HasFieldsIgnoresCase)
{
    const auto table = tableWith(QStringLiteral("T"), {QStringLiteral("MingCheng")});
    EXPECT_TRUE(table->HasFields(QStringLiteral("mingcheng")));
    EXPECT_TRUE(table->HasFields(QStringLiteral("MINGCHENG")));
    // A leading part of a column name is not a match; the whole name has to agree.
    EXPECT_FALSE(table->HasFields(QStringLiteral("Ming")));
}

TEST(TTables_cls, LookupsIgnoreCaseAndMissingTablesGiveNothing)
{
    TTables_cls tables;
    const auto users = tables.AddItem(tableWith(QStringLiteral("TSysUser"), {QStringLiteral("UserName")}));
    const auto ledger = tables.AddItem(tableWith(QStringLiteral("USE20240501"), {QStringLiteral("username")}));

    EXPECT_TRUE(tables.HasTable(QStringLiteral("tsysuser")));
    EXPECT_FALSE(tables.HasTable(QStringLiteral("TSysUse")));
    EXPECT_EQ(tables.Item(QStringLiteral("TSYSUSER")), users);
    EXPECT_EQ(tables.Item(2), ledger);
    // Unlike TFields::Item, which raises 5 or 9, the catalogue answers a missing name or an index
    // outside 1 to Count with a null pointer, so callers have to test the result.
    EXPECT_EQ(tables.Item(QStringLiteral("Missing")), nullptr);
    EXPECT_EQ(tables.Item(3), nullptr);
    EXPECT_EQ(tables.Item(0), nullptr);

    // The first table in catalogue order that has the column.
    EXPECT_EQ(tables.FindtField(QStringLiteral("USERNAME")), users->Fields_().Item(1));
    EXPECT_EQ(tables.FindtField(QStringLiteral("Nothing")), nullptr);

    // A duplicate name does raise, though, and the table filed first stays in place.
    EXPECT_EQ(errorNumberOf([&] { tables.AddItem(tableWith(QStringLiteral("tsysUSER"), {})); }), 457);
    EXPECT_EQ(tables.Count(), 2);
    EXPECT_EQ(tables.Item(QStringLiteral("TSysUser")), users);
}

TEST(TTables_cls, CompareTablesMergesMissingTablesAndFields)
{
    TTables_cls live;
    const auto common = live.AddItem(tableWith(QStringLiteral("TSysUser"), {QStringLiteral("UserName")}));
    const auto untouched = live.AddItem(tableWith(QStringLiteral("TSysOnlyHere"), {QStringLiteral("A")}));
    // State 1 is the starting point on the live side, so that any state the merge writes stands
    // out.
    common->TableState_ = 1;
    untouched->TableState_ = 1;
    common->Fields_().Item(1)->setField_State(1);

    TTables_cls defined;
    const auto definedUser = defined.AddItem(
        tableWith(QStringLiteral("tsysuser"), {QStringLiteral("USERNAME"), QStringLiteral("UserPwd")}));
    definedUser->Fields_().Item(1)->setType_int(-3); // types are not compared
    // The reference field and table carry 11, a value the merge does not hand out here, so a state
    // taken over unchanged could be told from the 5 expected below.
    definedUser->Fields_().Item(2)->setField_State(11);
    const auto missing = defined.AddItem(tableWith(QStringLiteral("TSysErrlog"), {QStringLiteral("ErrExp")}));
    missing->TableState_ = 11;

    ASSERT_TRUE(live.CompareTables(defined));

    EXPECT_EQ(live.Count(), 3);
    EXPECT_EQ(live.Item(QStringLiteral("TSysErrlog")), missing); // the reference table itself
    // The missing table was filed as the same object, so its new state 5 also shows in the
    // reference catalogue. A missing field is copied instead, and its reference keeps 11.
    EXPECT_EQ(missing->TableState_, 5);
    EXPECT_EQ(untouched->TableState_, 1);

    // A table that only gained a field moves from 1 to 6, while the added field itself gets 5. The
    // existing column keeps its spelling, type and state although the reference differs.
    EXPECT_EQ(common->TableState_, 6);
    EXPECT_EQ(modelNamesOf(common->Fields_()), (QStringList{QStringLiteral("UserName"), QStringLiteral("UserPwd")}));
    const std::shared_ptr<TField> added = common->Fields_().Item(QStringLiteral("UserPwd"));
    EXPECT_NE(added, definedUser->Fields_().Item(2)); // a copy
    EXPECT_EQ(added->Field_State(), 5);
    EXPECT_EQ(definedUser->Fields_().Item(2)->Field_State(), 11);
    EXPECT_EQ(common->Fields_().Item(1)->Field_State(), 1);
    EXPECT_EQ(common->Fields_().Item(1)->Type_int(), -2);

    // Nothing new the second time: false, and no state moves.
    common->TableState_ = 1;
    // Both states are set back to 1 first; left at 6 and 5, a second merge that wrote them again
    // would go unnoticed.
    missing->TableState_ = 1;
    EXPECT_FALSE(live.CompareTables(defined));
    EXPECT_EQ(common->TableState_, 1);
    EXPECT_EQ(missing->TableState_, 1);
}
