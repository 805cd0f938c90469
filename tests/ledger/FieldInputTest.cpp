// The input settings of a column: reading the stored row, the flag code, the changed state and
// copies.

#include "ledger/FieldInput.h"
#include "ledger/InputList_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"

#include "LedgerFieldTest.h"

#include <functional>

namespace {

// The flags as "input,select,account,rupdata" with 1 for set.
QString flagsOf(const FieldInput &input)
{
    // Each bool becomes 0 or 1, so one text comparison checks all four flags and a failure prints
    // the whole set. With only select and account set the answer is "0,1,1,0".
    return QStringLiteral("%1,%2,%3,%4")
        .arg(int(input.CanInput()))
        .arg(int(input.CanSelect()))
        .arg(int(input.CanAccount()))
        .arg(int(input.CanRUpdata()));
}

} // namespace

// Works on the table TSysInputMsg, which holds one column's settings per row. The tests put rows
// in through the inherited helpers, or through SaveSetting, and then compare either the object's
// getters or the rows left in the table.
class FieldInputTest : public LedgerFieldTest
{
protected:
    // Every stored row, oldest first, as "TableName|FieldName|MsgSQL|Version|TAccount".
    QStringList storedRows()
    {
        QStringList rows;
        // The key order makes the list comparable with a fixed expectation. SaveSetting is judged
        // by these rows and not by the object alone, so an extra, missing or wrongly changed row
        // shows up.
        const ado::RecordsetPtr rs = open(
            QStringLiteral("SELECT TableName, FieldName, MsgSQL, Version, TAccount FROM TSysInputMsg ORDER BY InputID"));
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            // A NULL turns into an empty text here, so "T|New||5|" stands for a row without MsgSQL
            // and TAccount, whether they are stored as NULL or as an empty text.
            for (int i = 0; i < 5; ++i)
                values << rs->Field(i).Value().toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
};

// Two rows carry the same table and column name, and the older one must win: its code 35 sets two
// flags, while the 1 of the second row would set none. The quotes in both names have to survive
// the lookup.
TEST_P(FieldInputTest, ReadSettingTakesTheFirstRowOfTheColumn)
{
    addInputSetting("O'Ledger", "It's", "Select Name from T where K='x'", 35);
    addInputSetting("O'Ledger", "It's", "second row", 1);

    FieldInput input;
    // The column name comes first and the table name second, the reverse of the order in
    // addInputSetting. Swapped arguments compile just as well and simply find no row.
    ASSERT_TRUE(input.ReadSetting(QStringLiteral("It's"), QStringLiteral("O'Ledger")));
    // Reading fills the same properties whose setters mark an object as changed, so the state has
    // to be back at 0 afterwards. Otherwise a mere read would make the next save write.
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
    // 35 is 5 * 7, the factors of select and account. The factors 3 for input and 11 for rupdata
    // are absent, so those two flags stay clear.
    EXPECT_EQ(flagsOf(input), QStringLiteral("0,1,1,0"));
    EXPECT_TRUE(messages->errors.isEmpty());
}

// When no row matches, ReadSetting answers false but still prepares the object for an insert: it
// takes over both names and sets state 5. Texts set earlier are not wiped. The row for "Other"
// proves that the column name takes part in the lookup, not just the table.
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
    EXPECT_EQ(flagsOf(input), QStringLiteral("0,0,0,0")) << "no settings: no after-input command either";

    // The field reads its settings once, on first use.
    TField field;
    // Name and owner must both be set before the first FieldInputt call, because that call looks
    // the settings up by them and keeps the result.
    field.setName_Str(QStringLiteral("Other"));
    field.FatherTable = QStringLiteral("Ledger");
    EXPECT_EQ(field.FieldInputt().SQlstr(), QStringLiteral("x"));
    // With the row gone, a second lookup could not deliver "x" any more, so the same answer
    // afterwards proves that the field kept its settings object.
    exec("DELETE FROM TSysInputMsg");
    EXPECT_EQ(field.FieldInputt().SQlstr(), QStringLiteral("x"));
    EXPECT_TRUE(messages->errors.isEmpty());
}

// The code is a product of primes, 3 for input, 5 for select, 7 for account and 11 for rupdata,
// and a flag is set when its prime divides the code. So 15 = 3 * 5 gives "1,1,0,0" and 77 = 7 * 11
// gives "0,0,1,1". Zero, NULL and negative codes are not decoded and leave the flags as they were,
// even -5, which 5 divides.
TEST_P(FieldInputTest, StoredCodeDecodesIntoTheFourFlags)
{
    const struct
    {
        QString column;
        const char *version; // SQL text of the stored code
        // input,select,account,rupdata after reading over all-set flags
        QString flags;
    } cases[] = {
        {"One", "1", "0,0,0,0"},     {"Fifteen", "15", "1,1,0,0"}, {"All", "1155", "1,1,1,1"},
        {"Zero", "0", "1,1,1,1"},    {"Null", "NULL", "1,1,1,1"},  {"Below", "-5", "1,1,1,1"},
        {"Eleven", "11", "0,0,0,1"}, {"Seven", "77", "0,0,1,1"},
    };
    for (const auto &c : cases) {
        // The code goes in as bare SQL text, not as a quoted value, so that NULL is stored as a
        // real NULL.
        exec(QStringLiteral("INSERT INTO TSysInputMsg (TableName, FieldName, Version) VALUES ('T', '%1', %2)")
                 .arg(c.column, QLatin1String(c.version)));
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        FieldInput input;
        // All flags start set so that the two outcomes can be told apart: code 1 clears them to
        // "0,0,0,0", while an ignored code leaves "1,1,1,1". On a fresh object with clear flags
        // both would look alike.
        input.setCanInput(true);
        input.setCanSelect(true);
        input.setCanAccount(true);
        input.setCanRUpdata(true);
        input.tVersion = 1155; // what a save of these flags stores
        ASSERT_TRUE(input.ReadSetting(c.column, QStringLiteral("T")));
        EXPECT_EQ(flagsOf(input), c.flags);
        EXPECT_EQ(input.State(), 0);
    }

    // Without a flag the product is 1 and not 0. That matters when the code is read back, since 1
    // clears the flags but 0 leaves them untouched.
    EXPECT_EQ(FieldInput::InputFlagProduct(false, false, false, false), 1);
    EXPECT_EQ(FieldInput::InputFlagProduct(false, true, false, false), 5);
    EXPECT_EQ(FieldInput::InputFlagProduct(false, true, true, false), 35);
    EXPECT_EQ(FieldInput::InputFlagProduct(true, true, true, true), 1155);
}

TEST_P(FieldInputTest, PropertySetsMarkChangedExceptOnANewObject)
{
    using Set = void (*)(FieldInput &);
    // Each entry goes through one marking setter. Passing false marks as well, so a setter reacts
    // to being called with a value, not just to a flag being switched on.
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
        // State 5 is a new object and must stay 5, because a change to 6 would make the save look
        // for a row that does not exist yet. From the other states tried here, 0, 1 and 6, a set
        // leads to 6.
        qint32 before;
        qint32 after;
    } states[] = {{0, 6}, {5, 5}, {6, 6}, {1, 6}};
    for (const auto &state : states) {
        for (std::size_t k = 0; k < std::size(sets); ++k) {
            SCOPED_TRACE(testing::Message() << "state " << state.before << ", set " << k);
            // A fresh object for each pair keeps one setter's mark from hiding that the next one
            // failed to set its own.
            FieldInput input;
            input.setState(state.before);
            sets[k](input);
            EXPECT_EQ(input.State(), state.after);
        }
    }

    // InputID, FunID and tVersion are plain variables without a setter. Code that changes nothing
    // else leaves the state at 0, and SaveSetting on such an object writes nothing.
    FieldInput plain;
    plain.InputID = QStringLiteral("1");
    plain.FunID = QStringLiteral("f");
    plain.tVersion = 5;
    EXPECT_EQ(plain.State(), 0) << "public variables mark nothing";
}

TEST_P(FieldInputTest, CanRUpdataAnswersTheFlagReadOrSet)
{
    addInputSetting("T", "Runs", "x", 11);
    FieldInput input;
    ASSERT_TRUE(input.ReadSetting(QStringLiteral("Runs"), QStringLiteral("T")));
    EXPECT_TRUE(input.CanRUpdata());
    input.setCanRUpdata(false);
    EXPECT_FALSE(input.CanRUpdata()) << "a cleared flag answers at once, before any save";
    // Even with 11 back in tVersion the flag stays clear, since the code is decoded while reading
    // and not on each question. The save goes the other way and builds the code anew from the
    // flags, hence the stored 1 instead of 11.
    input.tVersion = 11;
    EXPECT_FALSE(input.CanRUpdata()) << "the plain code variable does not decide it";
    ASSERT_TRUE(input.SaveSetting());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM TSysInputMsg")).toInt(), 1);
}

TEST_P(FieldInputTest, CloneMeCopiesValuesAndState)
{
    // The product is 1155, all four flags. Clearing two of them below leaves tVersion at 1155, so
    // flags and code disagree until a save. A copy that decoded the code again would answer
    // "1,1,1,1" instead of "0,1,1,0".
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
    EXPECT_EQ(flagsOf(*copy), QStringLiteral("0,1,1,0")) << "the copy answers like its source";

    // A copy of the stored settings keeps the after-input command when it is saved again.
    FieldInput stored;
    ASSERT_TRUE(stored.ReadSetting(QStringLiteral("Col"), QStringLiteral("T")));
    // Here flags and code agree. The copy must bring the flags along as well, because SaveSetting
    // multiplies the code from them: with a lost rupdata flag it would store 105 instead of 1155.
    const std::unique_ptr<FieldInput> edited = stored.CloneMe();
    EXPECT_TRUE(edited->CanRUpdata());
    edited->setSQlstr(QStringLiteral("Select B from C"));
    ASSERT_TRUE(edited->SaveSetting());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM TSysInputMsg")).toInt(), 1155);

    for (qint32 state : {0, 5}) {
        FieldInput other;
        // The text is set before the state on purpose, since the setter would turn 0 into 6. The
        // copy meets the same trap: filling its texts through the setters must not leave an
        // unchanged source with a changed copy.
        other.setSQlstr(QStringLiteral("s"));
        other.setState(state);
        EXPECT_EQ(other.CloneMe()->State(), state);
    }
}

// State decides what SaveSetting does: 5 inserts a row, 6 updates the row of InputID, 0 writes
// nothing and answers false. Success resets the state to 0, while a failed update keeps 6, so the
// change is still pending.
TEST_P(FieldInputTest, SaveSettingWritesNewAndChangedObjectsOnly)
{
    const QString stored = QStringLiteral("T|Stored|x|11|[A]+[B]");
    const struct
    {
        const char *name;
        const char *column; // read from table "T" before `change`
        std::function<bool(FieldInput &)> change; // answers the result of the (last) save
        bool saved;
        qint32 state;
        QStringList rows; // besides the stored row, which comes first
        bool reported;    // a failure shown and logged
    } cases[] = {
        {"new column, select only", "New",
         [](FieldInput &i) {
             i.setCanSelect(true);
             return i.SaveSetting();
         },
         true, 0, {"T|New||5|"}, false},
        {"account added later updates the same row", "New",
         [](FieldInput &i) {
             i.setCanSelect(true);
             // The comma expression saves first and only then reads InputID, which the insert has
             // just filled. The second save must keep that key, and the code grows from 5 to 35 in
             // the same row.
             const QString firstKey = (i.SaveSetting(), i.InputID);
             i.setCanAccount(true);
             return i.SaveSetting() && i.InputID == firstKey;
         },
         true, 0, {"T|New||35|"}, false},
        {"all four flags", "New",
         [](FieldInput &i) {
             i.setCanInput(true);
             i.setCanSelect(true);
             i.setCanAccount(true);
             i.setCanRUpdata(true);
             return i.SaveSetting();
         },
         true, 0, {"T|New||1155|"}, false},
        {"no flag", "New", [](FieldInput &i) { return i.SaveSetting(); }, true, 0, {"T|New||1|"}, false},
        {"unchanged object writes nothing", "Stored", [](FieldInput &i) { return i.SaveSetting(); }, false, 0, {},
         false},
        {"cleared settings of a new column keep their texts", "New",
         [](FieldInput &i) {
             i.setCanSelect(true);
             i.setSQlstr(QStringLiteral("Select K from L"));
             i.setAccountstr(QStringLiteral("[A]*2"));
             // SaveSetting is not called in this case. The expected row and the state 0 show that
             // ClearSetting stores the object itself, with the flags cleared to code 1 and both
             // texts kept.
             i.ClearSetting();
             return i.State() == 0;
         },
         true, 0, {"T|New|Select K from L|1|[A]*2"}, false},
        {"update leaves table and column names", "Stored",
         [](FieldInput &i) {
             // The row is found by InputID alone, and the update does not write the two names.
             // Changing them on a loaded object therefore renames nothing.
             i.TableName = QStringLiteral("Other");
             i.FieldName = QStringLiteral("Renamed");
             i.setSQlstr(QStringLiteral("y"));
             return i.SaveSetting();
         },
         true, 0, {"replaces:T|Stored|y|11|[A]+[B]"}, false},
        {"key that is not a whole number", "Stored",
         [](FieldInput &i) {
             // The key has to be a whole number before it gets into a statement. As part of a
             // condition this text would be true for every row, so the save must stop, report once
             // and leave the table alone.
             i.InputID = QStringLiteral("0 or 1=1");
             i.setSQlstr(QStringLiteral("y"));
             return i.SaveSetting();
         },
         false, 6, {}, true},
        {"row gone meanwhile", "Stored",
         [this](FieldInput &i) {
             // A key above the highest one matches no row. An update that changes nothing counts
             // as a failure and must not pass for a save.
             i.InputID = QString::number(scalar(QStringLiteral("SELECT Max(InputID) FROM TSysInputMsg")).toInt() + 7);
             i.setSQlstr(QStringLiteral("y"));
             return i.SaveSetting();
         },
         false, 6, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysInputMsg");
        messages->errors.clear();
        messages->questions.clear();
        addInputSetting("T", "Stored", "x", 11);
        FieldInput input;
        // The result is ignored because it is false for "New". The call is still needed there,
        // since it sets the names and the state 5 that make the later save an insert.
        input.ReadSetting(QLatin1String(c.column), QStringLiteral("T"));
        EXPECT_EQ(c.change(input), c.saved);
        EXPECT_EQ(input.State(), c.state);
        QStringList expected{stored};
        for (const QString &row : c.rows) {
            if (row.startsWith(QLatin1String("replaces:")))
                expected = {row.mid(9)};
            else
                expected << row;
        }
        EXPECT_EQ(storedRows(), expected);
        // Both message lists are added up, so a failure must show exactly one message in whichever
        // list it lands, and a successful or skipped save none.
        EXPECT_EQ(messages->errors.size() + messages->questions.size(), c.reported ? 1 : 0);
        if (c.reported) {
            // The loop empties the message lists but not the error log, so only the newest log row
            // belongs to this case. Sections 1 to 2 are its second and third parts.
            EXPECT_EQ(errorLogRows().value(-1 + errorLogRows().size()).section(QLatin1Char('|'), 1, 2),
                      QStringLiteral("[In SetINput ]|1"));
        } else if (c.saved) {
            EXPECT_FALSE(input.InputID.isEmpty());
            // A second object reads the row back to prove that the save also brought InputID and
            // tVersion of the saved object up to date, not just the table.
            FieldInput reread;
            ASSERT_TRUE(reread.ReadSetting(QLatin1String(c.column), QStringLiteral("T")));
            EXPECT_EQ(reread.InputID, input.InputID);
            EXPECT_EQ(reread.tVersion, input.tVersion);
        }
    }
}

TEST_P(FieldInputTest, NamesWithQuotesAreSavedAndReadAsTheyAre)
{
    FieldInput input;
    // The failed read is what makes the object new: it takes over both names with their quotes and
    // sets state 5, so the save below inserts.
    EXPECT_FALSE(input.ReadSetting(QStringLiteral("It's"), QStringLiteral("O'Ledger")));
    input.setCanSelect(true);
    ASSERT_TRUE(input.SaveSetting());

    FieldInput reread;
    ASSERT_TRUE(reread.ReadSetting(QStringLiteral("It's"), QStringLiteral("O'Ledger")));
    EXPECT_EQ(reread.TableName, QStringLiteral("O'Ledger"));
    EXPECT_EQ(reread.FieldName, QStringLiteral("It's"));
    EXPECT_TRUE(reread.CanSelect());
    // The whole text is compared as one column name, and no column is called that. If its quotes
    // ended the literal early, the condition would hold and the read would answer true.
    EXPECT_FALSE(reread.ReadSetting(QStringLiteral("x' or '1'='1"), QStringLiteral("O'Ledger")));
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
}

// The formula is the argument or, when that is empty, Accountstr. The ledger's fields are then
// checked one after the other for their bracketed name, without regard to case. So
// "[Amount]-[Qty]" gives "Qty,Amount" in field order, "[price]" comes back spelled "Price", and
// names without brackets do not count.
TEST_P(FieldInputTest, GetAccountFieldsListsTheLedgersBracketedColumnsInFieldOrder)
{
    auto ledger = std::make_shared<TTable_Cls>();
    ledger->TableName_str = QStringLiteral("Goods");
    for (const char *name : {"Qty", "Price", "Amount"}) {
        ledger->Fields_().Add(QLatin1String(name), QLatin1String(name), 3, 4, false, QString(), false, true, false,
                              false, QString(), 1, QString(), QStringLiteral("Goods"));
    }
    // The table is looked up by name in this global list, so the ledger has to be registered here
    // before GetAccountFields is called.
    gDBBase->UserTable = std::make_shared<TTables_cls>();
    gDBBase->UserTable->AddItem(ledger);

    const struct
    {
        const char *table;
        const char *accountstr;
        const char *argument;
        const char *fields;
    } cases[] = {
        {"Goods", "", "[Amount]-[Qty]", "Qty,Amount"},
        {"goods", "", "[price]*[QTY]", "Qty,Price"},
        {"Goods", "", "Qty*Price", ""},
        {"Goods", "[Price]+1", "", "Price"},
        {"Goods", "[Price]+1", "[Qty]", "Qty"},
        {"", "[Price]", "[Qty]", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.argument);
        FieldInput input;
        input.TableName = QLatin1String(c.table);
        input.setAccountstr(QLatin1String(c.accountstr));
        EXPECT_EQ(input.GetAccountFields(QLatin1String(c.argument)), QLatin1String(c.fields));
    }

    FieldInput elsewhere;
    // A name that is not in the list raises trapped error 5, whereas an empty table name, as in
    // the last case above, quietly answers an empty text.
    elsewhere.TableName = QStringLiteral("Missing");
    EXPECT_EQ(trappedErrorOf([&] { elsewhere.GetAccountFields(QStringLiteral("[Qty]")); }).Number, 5);
}

// TEST_P bodies run only through an instantiation like this one. The list test below is a plain
// TEST and runs once, without an engine parameter.
KORVANE_INSTANTIATE_ON_ENGINES(FieldInputTest);

TEST(InputList, AddSetsStateBeforeTheMarkingPropertiesAndKeysByTableAndColumn)
{
    // Add has to set the given state before it fills the marking properties. That way 0 and 3 end
    // as 6, while 5 stays 5 and the item still counts as new.
    const struct
    {
        qint32 given;
        qint32 state;
    } cases[] = {{0, 6}, {5, 5}, {6, 6}, {3, 6}};
    InputList_Cls list;
    for (const auto &c : cases) {
        const auto item = list.Add(QStringLiteral("q"), true, true, false, c.given, QStringLiteral("e"),
                                   QStringLiteral("F%1").arg(c.given), QStringLiteral("T"), 15, QStringLiteral("t"),
                                   QStringLiteral("f"), QStringLiteral("9"));
        EXPECT_EQ(item->State(), c.state) << c.given;
        EXPECT_EQ(item->tVersion, 15);
        EXPECT_EQ(item->InputID, QStringLiteral("9"));
    }
    EXPECT_EQ(list.Count(), 4);
    // Without a key of its own an item is filed under table name plus column name, here "T" and
    // "F5". Numeric access counts from 1 in the order of adding.
    EXPECT_EQ(list.Item(QStringLiteral("tf5"))->FieldName, QStringLiteral("F5")) << "keys compare without case";
    EXPECT_EQ(list.Item(1)->FieldName, QStringLiteral("F0"));

    // A given key wins; a key in use is refused and adds nothing.
    list.Add(QString(), false, false, false, 0, QString(), QStringLiteral("F0"), QStringLiteral("T"), 0, QString(),
             QString(), QString(), nullptr, QStringLiteral("own"));
    EXPECT_EQ(list.Item(QStringLiteral("own"))->FieldName, QStringLiteral("F0"));
    EXPECT_EQ(trappedErrorOf([&] {
                  list.Add(QString(), false, false, false, 0, QString(), QStringLiteral("F0"), QStringLiteral("T"), 0,
                           QString(), QString(), QString());
              }).Number,
              457);
    // AddItem builds its key the same way, and "TF6" is taken by the third item above. The count
    // of 5 is the four items of the loop plus "own", so neither refused call left anything behind.
    auto extra = std::make_shared<FieldInput>();
    extra->TableName = QStringLiteral("T");
    extra->FieldName = QStringLiteral("F6");
    EXPECT_THROW(list.AddItem(extra), TrappedError);
    EXPECT_EQ(list.Count(), 5);

    // The list of further settings is made on first use and not copied.
    FieldInput owner;
    owner.InputList_Cls().AddItem(list.Item(1));
    EXPECT_EQ(owner.InputList_Cls().Count(), 1);
    EXPECT_EQ(owner.CloneMe()->InputList_Cls().Count(), 0);
}
