// The condition text as plain values: byte-exact texts for each database type, joiners, stops and
// flag values, with the ledgers, saved queries and literals of a small stand-in.

#include "query/windows/ConditionText.h"

#include "core/TrappedError.h"
#include "ledger/TField.h"

#include <QMap>

#include <gtest/gtest.h>

#include <memory>

using namespace conditiontext;

namespace {

// The caption is set to the same text as the name, so a test can't tell the two apart through this
// field. The type numbers used here are -2 for text, 0 for integer, -5 for date and -7 for a flag.
std::shared_ptr<TField> condTestField(const QString &table, const QString &name, qint16 type)
{
    auto field = std::make_shared<TField>();
    field->FatherTable = table;
    field->setName_Str(name);
    field->setcViewName_str(name);
    field->setType_int(type);
    return field;
}

// Fields by key: "XM" text, "SL" integer, "RQ" date, "BZ" flag of the bound set (no table), and
// "USE20060102030405" fields "XM" and "RQ".
struct CondTestWorld
{
    // Keys are the tag, a bar and the field name, the same string the field service puts together
    // below. A field without a table therefore starts with the bar: an empty tag and "XM" look up
    // "|XM".
    QMap<QString, std::shared_ptr<TField>> fields{
        {"|XM", condTestField({}, "XM", -2)},
        {"|SL", condTestField({}, "SL", 0)},
        {"|RQ", condTestField({}, "RQ", -5)},
        {"|BZ", condTestField({}, "BZ", -7)},
        {"USE20060102030405|XM", condTestField("USE20060102030405", "XM", -2)},
    };
    // This steers only how the literal service writes dates. The builder takes its own type from
    // ConditionInput, so a test on another database type must set both to the same number.
    int dbType = 1;
    // When false, only the value "x" is refused, so rows holding other values still pass in the
    // same test.
    bool validates = true;

    // The field, literal and validate lambdas capture this, so the world must outlive the services
    // it hands out. They read the members when called, so a later change to dbType or validates
    // takes effect without asking for new services.
    ConditionServices services()
    {
        ConditionServices s;
        // An unknown key yields a null pointer, because QMap::value returns a default-constructed
        // value and inserts nothing.
        s.field = [this](const QString &key, const QString &tag) { return fields.value(tag + "|" + key); };
        // The schema editor's literals: numbers bare, texts quoted, dates as the engine writes them.
        s.literal = [this](const QString &value, qint16 type) {
            // The number check keeps text that is not numeric from going bare into the SQL: "3.5"
            // on an integer field is returned unchanged, while "x" falls through to the quoted
            // form.
            bool number = false;
            value.toDouble(&number);
            if ((type == 0 || type == -1 || type == -6) && number)
                return value;
            // Only type 1 takes the # marks. On other types a date falls through to plain quotes,
            // so 2006-08-08 becomes '2006-08-08'.
            if (type == -5 && dbType == 1)
                return "#" + value + "#";
            // QString::replace changes the string in place and value is const, hence the copy.
            // Each inner quote is doubled: O'Neil becomes 'O''Neil'.
            QString quoted = value;
            return "'" + quoted.replace("'", "''") + "'";
        };
        // The name is compared exactly and any other throws, so the case with spaces around the
        // query name passes only if the builder trims it first.
        s.savedQuerySql = [](const QString &name) -> QString {
            if (name != "客户名单")
                throw TrappedError::objectNotSet();
            return "Select USE1.[MC] from USE1";
        };
        s.validate = [this](const TField &, const QString &value) { return validates || value != "x"; };
        // An empty result means that the pair names no field. The mode 3 test relies on this for
        // its second row.
        s.fieldByView = [](const QString &caption, const QString &view) -> QString {
            return caption == "客户" && view == "名称" ? "USE20060102030406.[MC]" : QString();
        };
        return s;
    }
};

// Rows fill from index 0 but relations from index 1, so relations[n] stands between the nth and
// the next row, counting rows from 1. Nothing checks the lengths: callers keep to five rows and
// four relations.
ConditionInput condTestInput(std::initializer_list<ConditionRow> rows, std::initializer_list<QString> relations = {},
                             int dbType = 1)
{
    ConditionInput input;
    input.dbType = dbType;
    size_t i = 0;
    for (const ConditionRow &row : rows)
        input.rows[i++] = row;
    size_t r = 1;
    for (const QString &relation : relations)
        input.relations[r++] = relation;
    // Slots the caller left out are set to kRelNone explicitly, so they don't depend on the
    // default value of the struct.
    for (; r < 5; ++r)
        input.relations[r] = kRelNone;
    return input;
}

// The tag comes last here so that it can be omitted, while ConditionRow takes it before the
// operator. Rows made this way are shown.
ConditionRow condRow(const QString &key, const QString &op, const QString &value, const QString &tag = {})
{
    return ConditionRow{true, key, tag, op, value};
}

} // namespace

TEST(ConditionText, SingleRowsAreWrittenExactly)
{
    struct Case
    {
        const char *name;
        ConditionRow row;
        int dbType;
        // Compared character for character, including doubled spaces and the spelling of date
        // parts: type 2 writes D where type 3 writes day.
        QString text;
    };
    // DATEDIFF(d,[RQ],X) counts the day boundaries from RQ to X, so <=0 means RQ is on or after X,
    // whatever its time: 5 May against 1 May gives -4. Type 1 compares with a bound cut to ten
    // characters instead, and an upper bound is the first day after the period. "After last year"
    // thus goes back one year, adds one and asks for >=. Offsets are evaluated before they are
    // written, so 1e1 becomes +10 and &H10 becomes 16; one that can't be read, as in 本月-x, leaves
    // the plain month.
    const Case cases[] = {
        {"a text literal", condRow("XM", kOpEqual, "abc", "USE20060102030405"), 1, "USE20060102030405.[XM] = 'abc'"},
        {"a quote stays inside its literal", condRow("XM", kOpEqual, "O'Neil"), 1, "[XM] = 'O''Neil'"},
        {"null on text", condRow("XM", kOpIsNull, ""), 1, "([XM] Is Null  OR [XM]='')"},
        {"not null on text", condRow("XM", kOpNotNull, ""), 1, "([XM] Is not Null  And [XM]<>'')"},
        {"null on an integer", condRow("SL", kOpIsNull, ""), 1, "([SL] Is Null )"},
        {"an integer with a point outside mode 3", condRow("SL", kOpEqual, "3.5"), 1, "[SL] = 3.5"},
        {"like wraps the value", condRow("XM", kOpLike, "ab"), 1, "[XM] like '%ab%'"},
        {"like keeps the value's wildcards literal", condRow("XM", kOpNotLike, "5%_a"), 1, "[XM] not like '%5[%][_]a%'"},
        {"in a saved query", condRow("XM", kOpIn, " 客户名单 "), 1, "[XM] In ( Select USE1.[MC] from USE1)"},
        {"the month on the file database, from its bare first day to the next month's", condRow("RQ", kOpEqual, "本月"), 1,
         "([RQ] >= Left(CDate(cstr(Year(date()))+'-'+cstr(Month(date()))+'-1'),10) And [RQ] < "
         "Left(DateAdd('m',1,CDate(cstr(Year(date()))+'-'+cstr(Month(date()))+'-1')),10))"},
        {"yesterday on the server", condRow("RQ", kOpEqual, "今天-1"), 2, "DATEDIFF(d,[RQ],DateAdd(D,-1 ,getdate()))=0"},
        {"yesterday on the other server", condRow("RQ", kOpEqual, "今天-1"), 3,
         "DATEDIFF(d,[RQ],DateAdd(day,-1 ,getdate()))=0"},
        {"not yesterday on the server compares whole days", condRow("RQ", kOpNotEqual, "今天-1"), 2,
         "DATEDIFF(d,[RQ],DateAdd(D,-1 ,getdate()))<>0"},
        {"not today on the file database", condRow("RQ", kOpNotEqual, "今天"), 1,
         "([RQ] < Left(date(),10) Or [RQ] >= Left(DateAdd('d',1,date()),10))"},
        {"before today", condRow("RQ", kOpLess, "今天"), 1, "[RQ] < Left(date(),10)"},
        {"before the day after tomorrow", condRow("RQ", kOpLess, "今天+2"), 1, "[RQ] < Left(DateAdd('d',+2 ,date()),10)"},
        {"from this year's first day", condRow("RQ", kOpNotLess, "本年度"), 2,
         "DATEDIFF(d,[RQ], CONVERT(datetime,str( DatePart(YYYY,getdate()) ) + '-1-1'))<=0"},
        {"up to this year's last day", condRow("RQ", kOpNotGreater, "本年度"), 2,
         "DATEDIFF(d,[RQ], CONVERT(datetime,str( DatePart(YYYY,getdate()) ) + '-12-31'))>=0"},
        {"this month on the server", condRow("RQ", kOpEqual, "本月"), 2,
         "(DATEDIFF(d,[RQ],CONVERT(datetime,str(Year(getdate()))+'-'+str(Month(getdate()))+'-1'))<=0 And "
         "DATEDIFF(d,[RQ],DateAdd(D,-1,DateAdd(M,1,  CONVERT(datetime,str(Year(getdate()))+'-'+str(Month(getdate()))+'-1'))))>=0)"},
        {"after last year", condRow("RQ", kOpGreater, "本年度-1"), 1,
         "[RQ] >= Left(DateAdd('yyyy',1,CDate(cstr( DatePart('yyyy',date()) -1) + '-1-1')),10)"},
        {"last month on the other server", condRow("RQ", kOpNotLess, "本月-1"), 3,
         "DATEDIFF(d,[RQ], CONVERT(datetime,str(Year(DateAdd(month,-1, getdate())))+'-'+str(Month(DateAdd(month,-1, "
         "getdate())))+'-1'))<=0"},
        {"a month offset that is no number", condRow("RQ", kOpEqual, "本月-x"), 1,
         "([RQ] >= Left(CDate(cstr(Year(date()))+'-'+cstr(Month(date()))+'-1'),10) And [RQ] < "
         "Left(DateAdd('m',1,CDate(cstr(Year(date()))+'-'+cstr(Month(date()))+'-1')),10))"},
        {"an offset is written as its whole number", condRow("RQ", kOpLess, "今天+1e1"), 1,
         "[RQ] < Left(DateAdd('d',+10 ,date()),10)"},
        {"an offset in hexadecimal", condRow("RQ", kOpEqual, "今天-&H10"), 2, "DATEDIFF(d,[RQ],DateAdd(D,-16 ,getdate()))=0"},
        {"a date literal", condRow("RQ", kOpLess, "2006-08-08"), 1, "[RQ] < #2006-08-08#"},
        {"a date literal on the server", condRow("RQ", kOpLess, "2006-08-08"), 2, "[RQ] < '2006-08-08'"},
        {"a true flag", condRow("BZ", kOpEqual, "true"), 1, "[BZ] = True"},
        {"a flag of a number", condRow("BZ", kOpNotEqual, "0"), 1, "[BZ] <> False"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps one case's database type out of the next.
        CondTestWorld world;
        world.dbType = c.dbType;
        const ConditionResult result = BuildConditionText(condTestInput({c.row}, {}, c.dbType), world.services());
        EXPECT_FALSE(result.stopped());
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(ConditionText, RowsAreJoinedByTheirRelationWords)
{
    CondTestWorld world;
    const ConditionRow a = condRow("XM", kOpEqual, "a");
    const ConditionRow b = condRow("SL", kOpGreater, "2");
    struct Case
    {
        QString relation;
        QString text;
    };
    // The spacing around the words differs and is part of the expected text: OR has two spaces
    // before it, And and XOR one. No joiner follows the last row.
    for (const Case &c : {Case{kRelAnd, "[XM] = 'a' And \r\n[SL] > 2"}, Case{kRelOr, "[XM] = 'a'  OR \r\n[SL] > 2"},
                          Case{kRelXor, "[XM] = 'a' XOR \r\n[SL] > 2"}}) {
        SCOPED_TRACE(c.relation.toStdString());
        EXPECT_EQ(BuildConditionText(condTestInput({a, b}, {c.relation}), world.services()).text, c.text);
    }
    // Rows 4 and 5 are joined like any other pair; a hidden row is skipped.
    ConditionRow hidden = a;
    hidden.shown = false;
    // Both relations beside the hidden second row are And, so the text is the same whichever of
    // them joins rows 1 and 3. Or and Xor then show that the later relations stay with their own
    // rows.
    const ConditionInput five = condTestInput({a, hidden, a, a, b}, {kRelAnd, kRelAnd, kRelOr, kRelXor});
    EXPECT_EQ(BuildConditionText(five, world.services()).text,
              "[XM] = 'a' And \r\n[XM] = 'a'  OR \r\n[XM] = 'a' XOR \r\n[SL] > 2");
    // Row 5 has no successor, and its joiner is four spaces, not an empty string.
    EXPECT_EQ(RowJoiner(five, 5), "    ");
    // No row with a field: no text.
    EXPECT_EQ(BuildConditionText(condTestInput({ConditionRow{true, {}, {}, kOpEqual, "a"}}), world.services()).text,
              QString());
}

TEST(ConditionText, Mode3ValuesNameTheFieldsOfAnotherTable)
{
    CondTestWorld world;
    ConditionInput input = condTestInput({condRow("XM", kOpEqual, "客户.名称", "USE20060102030405")}, {kRelAnd});
    // The second row is put in by hand; the relation passed above already sits in slot 1, between
    // the two.
    input.rows[1] = condRow("XM", kOpEqual, "客户.电话", "USE20060102030405");
    input.builderMode = 3;
    input.secondTable = "USE20060102030406";
    // A caption and display name that name no field is a plain literal.
    EXPECT_EQ(BuildConditionText(input, world.services()).text,
              "USE20060102030405.[XM] = USE20060102030406.[MC] And \r\nUSE20060102030405.[XM] = '客户.电话'");
    // The same rows outside mode 3: a point no longer refers to a field, so both values become
    // quoted literals.
    input.builderMode = 0;
    EXPECT_EQ(BuildConditionText(input, world.services()).text,
              "USE20060102030405.[XM] = '客户.名称' And \r\nUSE20060102030405.[XM] = '客户.电话'");
}

TEST(ConditionText, AStopNamesItsRowAndReason)
{
    const ConditionRow good = condRow("XM", kOpEqual, "a");
    struct Case
    {
        const char *name;
        ConditionRow second;
        bool validates;
        StopReason reason;
        // The finished rows stay in the text, with the one space after them but without the
        // relation word or line break.
        QString textBefore;
    };
    // Reasons worth noting: a value of blanks counts as missing, a flag value that can't be read
    // as true or false also gives MissingValue, and 2006.08.08 stops as an unknown field
    // reference, not as an unusable date, because of its points.
    const Case cases[] = {
        {"no value", condRow("XM", kOpEqual, "  "), true, StopReason::MissingValue, "[XM] = 'a' "},
        {"no operator", condRow("XM", "", "b"), true, StopReason::MissingValue, "[XM] = 'a' "},
        {"two shortcuts in one date", condRow("RQ", kOpEqual, "今天本月"), true, StopReason::UnusableDate, "[XM] = 'a' "},
        {"a date with points outside mode 3", condRow("RQ", kOpEqual, "2006.08.08"), true, StopReason::UnknownFieldRef,
         "[XM] = 'a' "},
        {"a refused value", condRow("SL", kOpEqual, "x"), false, StopReason::ValueCheck, "[XM] = 'a' "},
        {"a flag that is no truth value", condRow("BZ", kOpEqual, "maybe"), true, StopReason::MissingValue, "[XM] = 'a' "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CondTestWorld world;
        world.validates = c.validates;
        const ConditionResult result =
            BuildConditionText(condTestInput({good, c.second, good}, {kRelAnd, kRelAnd}), world.services());
        EXPECT_EQ(result.reason, c.reason);
        // Stop rows count from 1, although the rows array starts at 0.
        EXPECT_EQ(result.stopRow, 2);
        EXPECT_EQ(result.text, c.textBefore);
    }
    CondTestWorld world;
    const ConditionResult first = BuildConditionText(condTestInput({condRow("XM", "", "")}), world.services());
    EXPECT_EQ(first.stopRow, 1);
    // A null and an empty QString compare equal, so this accepts either.
    EXPECT_EQ(first.text, QString());
}

TEST(ConditionText, UsableDatesHoldExactlyOneKind)
{
    // Surrounding blanks are accepted and the offset is not examined: 今天-x passes here.
    for (const char *usable : {"今天", " 本月-1 ", "本年度+2", "2006-08-08", "今天-x"})
        EXPECT_TRUE(IsUsableDateValue(usable)) << usable;
    for (const char *unusable : {"今天本月", "abc", ""})
        EXPECT_FALSE(IsUsableDateValue(unusable)) << unusable;
}

TEST(ConditionText, OperatorsFollowTheFieldType)
{
    // Text has three operators more than the eight listed below for numbers and dates.
    EXPECT_EQ(OperatorsForType(-2).size(), 11);
    EXPECT_EQ(OperatorsForType(-3), OperatorsForType(-2));
    // QStringList equality includes the order, so rearranging the operators fails here too.
    for (qint16 type : {0, -1, -6, -5})
        EXPECT_EQ(OperatorsForType(type),
                  QStringList({kOpEqual, kOpNotEqual, kOpLess, kOpNotLess, kOpGreater, kOpNotGreater, kOpIsNull, kOpNotNull}));
    // Flags have no greater or less, only equality and the null checks.
    EXPECT_EQ(OperatorsForType(-7), QStringList({kOpEqual, kOpNotEqual, kOpIsNull, kOpNotNull}));
    EXPECT_TRUE(OperatorsForType(-4).isEmpty());
    EXPECT_FALSE(IsKnownType(9));
}
