// The field list, the row list, a row's cells and the goal/source pair of a default-value setting.

#include "ledger/TFields.h"
#include "ledger/TRows.h"
#include "ledger/tRow.h"

#include "common/Correspond_Cls.h"
#include "support/QtPrinters.h"
#include "LedgerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// An empty key files the field under its name; a key of its own lets the same name in a second
// time.
std::shared_ptr<TField> addText(TFields &fields, const QString &name, const QString &caption,
                                const QString &key = QString())
{
    return fields.Add(name, caption, -2, 0, false, QString(), false, false, false, false, QString(), 1, key,
                      QStringLiteral("T"));
}

} // namespace

TEST(TFields, KeyRulesOfTheThreeWaysIn)
{
    TFields fields;
    const std::shared_ptr<TField> first = addText(fields, QStringLiteral("Code"), QStringLiteral("编码"));

    // Add refuses a taken key (any case) and adds nothing.
    EXPECT_EQ(errorNumberOf([&] { addText(fields, QStringLiteral("CODE"), QStringLiteral("x")); }), 457);
    EXPECT_EQ(fields.Count(), 1);

    // AddField keeps the first object and says nothing; AddItem answers false.
    auto other = std::make_shared<TField>();
    // Differs from "Code" in case alone, so it claims the same key.
    other->setName_Str(QStringLiteral("code"));
    fields.AddField(other);
    EXPECT_EQ(fields.Item(QStringLiteral("Code")), first);
    // An empty key falls back to the field's name, which is taken; the refusal is a return value
    // here and not an error.
    EXPECT_FALSE(fields.AddItem(*other, QString(), QString()));
    EXPECT_EQ(fields.Count(), 1);

    // A key of its own files the same name again.
    EXPECT_TRUE(fields.AddItem(*other, QStringLiteral("code2"), QString()));
    addText(fields, QStringLiteral("Code"), QStringLiteral("again"), QStringLiteral("k3"));
    EXPECT_EQ(fields.Count(), 3);
    // Lookup goes by key, without regard to case. Two other fields share the name, so the caption
    // shows that the right one was found.
    EXPECT_EQ(fields.Item(QStringLiteral("K3"))->cViewName_str(), QStringLiteral("again"));
}

TEST(TFields, ViewsAndNamesJoinInOrderAndClearEmpties)
{
    TFields fields;
    EXPECT_EQ(fields.ViewsToStr(), QString());
    EXPECT_EQ(fields.NamesToStr(), QString());

    // Added out of alphabetical order, so the joined texts show that the order of adding counts.
    addText(fields, QStringLiteral("B"), QStringLiteral("Second"));
    addText(fields, QStringLiteral("A"), QStringLiteral("First"));
    addText(fields, QStringLiteral("C"), QString());
    // Captions are each followed by a comma and empty ones are left out, hence the trailing comma.
    // Names get commas just between them.
    EXPECT_EQ(fields.ViewsToStr(), QStringLiteral("Second,First,"));
    EXPECT_EQ(fields.NamesToStr(), QStringLiteral("B,A,C"));

    fields.Clear();
    EXPECT_EQ(fields.Count(), 0);
    EXPECT_EQ(fields.NamesToStr(), QString());
    addText(fields, QStringLiteral("B"), QStringLiteral("again")); // the old keys are gone too
    EXPECT_EQ(fields.NamesToStr(), QStringLiteral("B"));
}

TEST(TRows, FindRowByFieldValueComparesWithoutCaseAndInOrder)
{
    TRows rows;
    for (const char *code : {"x", "abc", "ABC"}) {
        const std::shared_ptr<tRow> row = rows.Add();
        row->Add(QString::fromLatin1(code), 2, QStringLiteral("Code"));
    }
    // Positions count from 1. "ABC" finds row 2, which holds "abc", because the first match
    // without case wins over the exact one in row 3. "ab" finds nothing, as whole values are
    // compared, and neither does an empty text.
    const struct
    {
        QString wanted;
        qint32 position; // 0: none
    } cases[] = {{"ABC", 2}, {"abc", 2}, {"X", 1}, {"ab", 0}, {QString(), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        const std::shared_ptr<tRow> found = rows.FindRowByFieldValue(QStringLiteral("code"), c.wanted);
        // Compares pointers, so it must be the very same row and not one with equal content.
        EXPECT_EQ(found, c.position ? rows.Item(c.position) : nullptr);
    }

    // The search for "y" passes the first three rows without a match and reaches this one, where
    // the missing Code cell raises error 5.
    rows.Add()->Add(QStringLiteral("y"), 2, QStringLiteral("Other"));
    EXPECT_EQ(errorNumberOf([&] { rows.FindRowByFieldValue(QStringLiteral("Code"), QStringLiteral("y")); }), 5)
        << "a row without the column";

    rows.Clear();
    EXPECT_EQ(rows.Count(), 0);
}

TEST(TRows, KeysOfRowsAndCells)
{
    TRows rows;
    const std::shared_ptr<tRow> keyed = rows.Add(QStringLiteral("R1"));
    EXPECT_EQ(errorNumberOf([&] { rows.Add(QStringLiteral("r1")); }), 457);
    // Rows without a key do not clash with each other, so both are added.
    rows.Add();
    rows.Add();
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.Item(QStringLiteral("r1")), keyed);

    tRow &row = *keyed;
    EXPECT_EQ(row.State, 0);
    const std::shared_ptr<TFieldValue> cell = row.Add(QStringLiteral("v"), 6, QStringLiteral("Code"));
    EXPECT_EQ(cell->FieldValue_str(), QStringLiteral("v"));
    EXPECT_EQ(cell->FieldState_(), 6);
    // Cells are keyed by column name without regard to case; the refused one leaves the count at
    // 1.
    EXPECT_EQ(errorNumberOf([&] { row.Add(QStringLiteral("w"), 2, QStringLiteral("CODE")); }), 457);
    EXPECT_EQ(row.Count(), 1);
}

TEST(tRow, AddBookMarkKeysByItsTextOnlyWhenThereIsOne)
{
    tRow row;
    // The text serves as both value and key, so "SEL1" finds this cell below.
    row.AddBookMark(7, 0, QStringLiteral("Sel1"));
    row.AddBookMark(-1, 0, QString());
    row.AddBookMark(9, 2, QString()); // a second cell without a key is no clash
    ASSERT_EQ(row.Count(), 3);

    const std::shared_ptr<TFieldValue> keyed = row.Item(QStringLiteral("SEL1"));
    EXPECT_EQ(keyed->bookMarkKey, QVariant(7));
    EXPECT_EQ(keyed->FieldValue_str(), QStringLiteral("Sel1"));
    // Cells without a key can still be reached by position, counted from 1.
    EXPECT_EQ(row.Item(2)->bookMarkKey, QVariant(-1));
    EXPECT_EQ(row.Item(3)->FieldState_(), 2);
    EXPECT_EQ(errorNumberOf([&] { row.Item(QString()); }), 5) << "no key to find it by";
    EXPECT_EQ(errorNumberOf([&] { row.AddBookMark(1, 0, QStringLiteral("sel1")); }), 457);
}
