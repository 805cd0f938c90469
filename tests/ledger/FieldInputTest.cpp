// The input settings of a column: reading the stored row, the flag code, the changed state and
// copies.

#include "ledger/FieldInput.h"
#include "ledger/TField.h"

#include "LedgerFieldTest.h"

namespace {

// The flags as "input,select,account,rupdata" with 1 for set.
QString flagsOf(const FieldInput &input)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(int(input.CanInput()))
        .arg(int(input.CanSelect()))
        .arg(int(input.CanAccount()))
        .arg(int(input.CanRUpdata()));
}

} // namespace

class FieldInputTest : public LedgerFieldTest
{
};

TEST_P(FieldInputTest, ReadSettingTakesTheFirstRowOfTheColumn)
{
    addInputSetting("O'Ledger", "It's", "Select Name from T where K='x'", 35);
    addInputSetting("O'Ledger", "It's", "second row", 1);

    FieldInput input;
    ASSERT_TRUE(input.ReadSetting(QStringLiteral("It's"), QStringLiteral("O'Ledger")));
    EXPECT_EQ(input.State(), 0);
    EXPECT_FALSE(input.InputID.isEmpty());
    EXPECT_EQ(input.TableName, QStringLiteral("O'Ledger"));
    EXPECT_EQ(input.FieldName, QStringLiteral("It's"));
    EXPECT_EQ(input.SQlstr(), QStringLiteral("Select Name from T where K='x'"));
    EXPECT_EQ(input.Accountstr(), QStringLiteral("[A]+[B]"));
    EXPECT_EQ(input.IExpand(), QStringLiteral("exp"));
    EXPECT_EQ(input.FunID, QStringLiteral("fun"));
    EXPECT_EQ(input.TurnValue, QStringLiteral("turn"));
    EXPECT_EQ(input.tVersion, 35);
    EXPECT_EQ(flagsOf(input), QStringLiteral("0,1,1,0"));
    EXPECT_TRUE(messages->errors.isEmpty());
}

TEST_P(FieldInputTest, ReadSettingWithoutARowLeavesANewObject)
{
    addInputSetting("Ledger", "Other", "x", 5);
    FieldInput input;
    input.setSQlstr(QStringLiteral("kept"));
    EXPECT_FALSE(input.ReadSetting(QStringLiteral("Code"), QStringLiteral("Ledger")));
    EXPECT_EQ(input.State(), 5);
    EXPECT_EQ(input.TableName, QStringLiteral("Ledger"));
    EXPECT_EQ(input.FieldName, QStringLiteral("Code"));
    EXPECT_EQ(input.InputID, QString());
    EXPECT_EQ(input.SQlstr(), QStringLiteral("kept"));
    EXPECT_EQ(flagsOf(input), QStringLiteral("0,0,0,1")) << "no stored code: the after-input command runs";

    // The field reads its settings once, on first use.
    TField field;
    field.setName_Str(QStringLiteral("Other"));
    field.FatherTable = QStringLiteral("Ledger");
    EXPECT_EQ(field.FieldInputt().SQlstr(), QStringLiteral("x"));
    exec("DELETE FROM TSysInputMsg");
    EXPECT_EQ(field.FieldInputt().SQlstr(), QStringLiteral("x"));
    EXPECT_TRUE(messages->errors.isEmpty());
}

TEST_P(FieldInputTest, StoredCodeDecodesIntoTheFourFlags)
{
    const struct
    {
        QString column;
        const char *version; // SQL text of the stored code
        // input,select,account,rupdata after reading over all-set flags; CanRUpdata answers from
        // the stored code whatever the flags are
        QString flags;
    } cases[] = {
        {"One", "1", "0,0,0,0"},     {"Fifteen", "15", "1,1,0,0"}, {"All", "1155", "1,1,1,1"},
        {"Zero", "0", "1,1,1,1"},    {"Null", "NULL", "1,1,1,1"},  {"Below", "-5", "1,1,1,0"},
        {"Eleven", "11", "0,0,0,1"}, {"Seven", "77", "0,0,1,1"},
    };
    for (const auto &c : cases) {
        exec(QStringLiteral("INSERT INTO TSysInputMsg (TableName, FieldName, Version) VALUES ('T', '%1', %2)")
                 .arg(c.column, QLatin1String(c.version)));
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        FieldInput input;
        input.setCanInput(true);
        input.setCanSelect(true);
        input.setCanAccount(true);
        input.setCanRUpdata(true);
        input.tVersion = 1155; // what a save of these flags stores
        ASSERT_TRUE(input.ReadSetting(c.column, QStringLiteral("T")));
        EXPECT_EQ(flagsOf(input), c.flags);
        EXPECT_EQ(input.State(), 0);
    }

    EXPECT_EQ(FieldInput::InputFlagProduct(false, false, false, false), 1);
    EXPECT_EQ(FieldInput::InputFlagProduct(false, true, false, false), 5);
    EXPECT_EQ(FieldInput::InputFlagProduct(false, true, true, false), 35);
    EXPECT_EQ(FieldInput::InputFlagProduct(true, true, true, true), 1155);
}

TEST_P(FieldInputTest, PropertySetsMarkChangedExceptOnANewObject)
{
    using Set = void (*)(FieldInput &);
    const Set sets[] = {
        [](FieldInput &i) { i.setIExpand(QStringLiteral("e")); },
        [](FieldInput &i) { i.setCanAccount(true); },
        [](FieldInput &i) { i.setCanRUpdata(false); },
        [](FieldInput &i) { i.setCanSelect(true); },
        [](FieldInput &i) { i.setCanInput(true); },
        [](FieldInput &i) { i.setAccountstr(QStringLiteral("[A]")); },
        [](FieldInput &i) { i.setSQlstr(QStringLiteral("select 1")); },
    };
    const struct
    {
        qint32 before;
        qint32 after;
    } states[] = {{0, 6}, {5, 5}, {6, 6}, {1, 6}};
    for (const auto &state : states) {
        for (std::size_t k = 0; k < std::size(sets); ++k) {
            SCOPED_TRACE(testing::Message() << "state " << state.before << ", set " << k);
            FieldInput input;
            input.setState(state.before);
            sets[k](input);
            EXPECT_EQ(input.State(), state.after);
        }
    }

    FieldInput plain;
    plain.InputID = QStringLiteral("1");
    plain.FunID = QStringLiteral("f");
    plain.tVersion = 5;
    EXPECT_EQ(plain.State(), 0) << "public variables mark nothing";
}

TEST_P(FieldInputTest, CanRUpdataAnswersFromTheStoredCode)
{
    addInputSetting("T", "Runs", "x", 11);
    FieldInput input;
    ASSERT_TRUE(input.ReadSetting(QStringLiteral("Runs"), QStringLiteral("T")));
    EXPECT_TRUE(input.CanRUpdata());
    input.setCanRUpdata(false);
    EXPECT_TRUE(input.CanRUpdata()) << "until a save stores the new code";
    input.tVersion = 5;
    EXPECT_FALSE(input.CanRUpdata());
}

TEST_P(FieldInputTest, CloneMeCopiesValuesAndState)
{
    addInputSetting("T", "Col", "Select A from B", 3 * 5 * 7 * 11);
    FieldInput source;
    ASSERT_TRUE(source.ReadSetting(QStringLiteral("Col"), QStringLiteral("T")));
    source.setCanRUpdata(false);
    source.setCanInput(false);

    const std::unique_ptr<FieldInput> copy = source.CloneMe();
    EXPECT_EQ(copy->State(), 6);
    EXPECT_EQ(copy->InputID, source.InputID);
    EXPECT_EQ(copy->FunID, QStringLiteral("fun"));
    EXPECT_EQ(copy->TurnValue, QStringLiteral("turn"));
    EXPECT_EQ(copy->TableName, QStringLiteral("T"));
    EXPECT_EQ(copy->FieldName, QStringLiteral("Col"));
    EXPECT_EQ(copy->IExpand(), QStringLiteral("exp"));
    EXPECT_EQ(copy->SQlstr(), QStringLiteral("Select A from B"));
    EXPECT_EQ(copy->Accountstr(), QStringLiteral("[A]+[B]"));
    EXPECT_EQ(copy->tVersion, 1155);
    EXPECT_EQ(flagsOf(*copy), QStringLiteral("0,1,1,1")) << "CanRUpdata answers from the copied code";

    for (qint32 state : {0, 5}) {
        FieldInput other;
        other.setSQlstr(QStringLiteral("s"));
        other.setState(state);
        EXPECT_EQ(other.CloneMe()->State(), state);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(FieldInputTest);
