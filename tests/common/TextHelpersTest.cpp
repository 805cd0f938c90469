/*
 * Pins the small text helpers: numbered placeholders, splitting into collections and parts, lists
 * kept as delimited text, and the tags of cells. They take text and return text or collections, so
 * each test compares results directly, and trappedErrorOf supplies the number of an error that
 * should be raised. Many expected values record edge behaviour, such as matching by substring or
 * keeping a blank, that callers may rely on.
 */
#include "common/PublicFunction_Bas.h"

#include "support/QtPrinters.h"
#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;

// Lists the items in the collection's own order, so that order is compared too. The collection
// holds its items by pointer, hence the double dereference.
QStringList itemsOf(const KeyedCollection<QString> &collection)
{
    QStringList items;
    for (const auto &item : collection)
        items << *item;
    return items;
}

TEST(Placeholders, FillInOrderWithoutTouchingLongerNumbers)
{
    // Ten values are the fewest that give a two-digit number: {10} must become v10 and not be
    // mistaken for {1}.
    QVariantList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("v%1").arg(i);
    EXPECT_EQ(FormatPlaceholders(QStringLiteral("{1}{10}|{1}"), ten), "v1v10|v1");
    // Values go in one after another into the same text, so a placeholder brought in by the first
    // value is filled by the second: {1} becomes {2}, then x.
    EXPECT_EQ(FormatPlaceholders(QStringLiteral("{1}"), {QStringLiteral("{2}"), QStringLiteral("x")}), "x");
    EXPECT_EQ(FormatPlaceholders(QStringLiteral("{1} {2} {3}"), {3, true, 2.5}), "3 True 2.5");
    EXPECT_EQ(FormatPlaceholders(QStringLiteral("a {1}"), {}), "a {1}");
    // A nested list is spread out and uses one number for each item, so b and c fill {2} and {3},
    // and d moves on to {4}.
    EXPECT_EQ(FormatPlaceholdersFlat(QStringLiteral("{1}{2}{3}{4}"),
                                     {QStringLiteral("a"), QVariantList{QStringLiteral("b"), QStringLiteral("c")},
                                      QStringLiteral("d")}),
              "abcd");
    EXPECT_EQ(trappedErrorOf([] { FormatPlaceholders(QStringLiteral("{1}"), {QVariant()}); }).Number, 94);
}

TEST(Splitters, KeyValueListsAndSingleCuts)
{
    EXPECT_EQ(SplitToCollection(QStringLiteral("  "), QStringLiteral(";"))->Count(), 0);

    // Each piece is cut at its first "=" and trimmed, so K keeps "x=y". C has no "=" and is
    // dropped. Keys ignore case, which is why "a=1;A=2" raises error 457 for a duplicate key.
    const auto pairs = SplitToCollection(QStringLiteral("A = 1;B= 2 ;C;K=x=y"), QStringLiteral(";"));
    EXPECT_EQ(pairs->Count(), 3);
    EXPECT_EQ(*pairs->Item(QStringLiteral("a")), "1");
    EXPECT_EQ(*pairs->Item(QStringLiteral("B")), "2");
    EXPECT_EQ(*pairs->Item(QStringLiteral("K")), "x=y");
    EXPECT_FALSE(CollectionHasKey(QStringLiteral("C"), *pairs));
    EXPECT_TRUE(CollectionHasKey(QStringLiteral("k"), *pairs));
    EXPECT_EQ(trappedErrorOf([] { SplitToCollection(QStringLiteral("a=1;A=2"), QStringLiteral(";")); }).Number, 457);
    // With the third argument true the pieces are kept as plain items, empty ones included.
    EXPECT_EQ(itemsOf(*SplitToCollection(QStringLiteral("x;;y"), QStringLiteral(";"), true)),
              QStringList({"x", "", "y"}));

    // The flag picks the place of the single cut: true is the first separator, false the last. The
    // separator matches in any case, and text without it comes back as one item.
    EXPECT_EQ(itemsOf(*SplitOnce(QStringLiteral("a,b,c"), QStringLiteral(","), true)), QStringList({"a", "b,c"}));
    EXPECT_EQ(itemsOf(*SplitOnce(QStringLiteral("a,b,c"), QStringLiteral(","), false)), QStringList({"a,b", "c"}));
    EXPECT_EQ(itemsOf(*SplitOnce(QStringLiteral("x AND y"), QStringLiteral(" and "), true)), QStringList({"x", "y"}));
    EXPECT_EQ(itemsOf(*SplitOnce(QStringLiteral("abc"), QStringLiteral(","), true)), QStringList({"abc"}));

    // Operators are kept as parts of their own. A closing operator adds no empty part after it,
    // but in "5+-3", where nothing stands between the two operators, the minus appears twice. The
    // last part keeps its blanks, as " c" shows.
    const struct
    {
        QString text;
        QStringList parts;
    } formulas[] = {
        {"5", {"5"}},
        {"5+", {"5", "+"}},
        {"5+-3", {"5", "+", "-", "-", "3"}},
        {"a + b ⅹ c", {"a", "+", "b", "ⅹ", " c"}},
        {"x÷y&z", {"x", "÷", "y", "&", "z"}},
    };
    for (const auto &f : formulas) {
        SCOPED_TRACE(f.text.toStdString());
        EXPECT_EQ(SplitByOperators(f.text), f.parts);
    }
    EXPECT_EQ(SplitByOperators(QStringLiteral("aXb"), QStringLiteral("x")), QStringList({"a", "X", "b"}));

    EXPECT_EQ(CutAtText(QStringLiteral("k=v=w"), QStringLiteral("="), true), "k");
    // Here false means the text after the first separator; unlike in SplitOnce, it does not move
    // the cut to the last one.
    EXPECT_EQ(CutAtText(QStringLiteral("k=v=w"), QStringLiteral("="), false), "v=w");
    EXPECT_EQ(CutAtText(QStringLiteral("kv"), QStringLiteral("="), true), "kv");
    EXPECT_EQ(GetAfterLast(QStringLiteral("a,b,c"), QStringLiteral(",")), "c");
    EXPECT_EQ(GetAfterLast(QStringLiteral("abc"), QStringLiteral(",")), "abc");
    EXPECT_EQ(GetAfterLast(QStringLiteral("abc,"), QStringLiteral(",")), "");
    EXPECT_FALSE(ContainsText(QString(), QString()));
    // Asks whether the second text contains the first, with case counting. Empty text is found in
    // any non-empty text but not in another empty one.
    EXPECT_TRUE(ContainsText(QString(), QStringLiteral("x")));
    EXPECT_FALSE(ContainsText(QStringLiteral("A"), QStringLiteral("abc")));
}

TEST(Lists, SubstringMembershipOperations)
{
    const QString d = QStringLiteral(",");
    // Membership means being a substring of the whole other list, not equal to one of its items:
    // Name is removed because "Name2,X" contains it. RemoveItemsContaining looks the other way,
    // for the given text inside each item. MergeLists starts with its second list and adds what is
    // new from the first, so "c,c,a" with "a,b" gives "a,b,c".
    const struct
    {
        QString got, expected;
    } cases[] = {
        {ListMinus("a", "b", d), "a"},
        {ListMinus("a,b", "b", d), "a"},
        {ListMinus("Name,Age", "Name2,X", "", d), "Age"},
        {ListMinus("a,,b", "b", d), "a"}, // an empty item is in every non-empty text
        {ListMinus("a;b", "b", ";", ""), "a"},
        {ListMinus("a,b", "", d), "a,b"},
        {ListIntersect("a", "xay", d), "a"},
        {ListIntersect("a,,c", "xay", d), "a,"},
        {ListIntersect("a", "", d), ""},
        {MergeLists("c", "a,b", d), "a,b,c"},
        {MergeLists("c,c,a", "a,b", d), "a,b,c"},
        {MergeLists("", "a", d), "a"},
        {RemoveItemsContaining("Na", "Name,Age,Nat", d), "Age"},
        {QualifyFieldList("T", "Name", d), "T.[Name]"},
        {QualifyFieldList("T", "a,b", d), "T.[a],T.[b]"},
        {RegroupList("a,b,c", d, "\r\n", 1), "a\r\nb\r\nc"},
        {RegroupList("a,b,c", d, "|", 2), "a,b|c"},
        {RegroupList("a,b", "", "|", 1), "a,b"},
    };
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        // The rows have no names, so the index identifies the one that failed.
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].got, cases[i].expected);
    }
    // Matches do not overlap: "aaaa" holds "aa" twice, not three times.
    EXPECT_EQ(CountOccurrences(QStringLiteral("aaaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(CountOccurrences(QStringLiteral("f(a(b))"), QStringLiteral("(")), 2);
}

TEST(CellTags, RowMarksAndTagParts)
{
    EXPECT_TRUE(IsStoredRowMark(QStringLiteral("ID=5")));
    EXPECT_FALSE(IsStoredRowMark(QStringLiteral("new3")));

    // Each part runs from its mark to the next one, and marks match in any case, as the lower-case
    // fieldfullname_ shows.
    const QString tag = QStringLiteral("#ResetBookMark_:ID=5#fieldfullname_:T.Qty#CellPro_:R1-C2");
    EXPECT_EQ(GetResetBookMarkPart(tag), "ID=5");
    EXPECT_EQ(GetFieldFullNamePart(tag), "T.Qty");
    EXPECT_EQ(GetCellProPart(tag), "R1-C2");
    EXPECT_EQ(GetFieldFullNamePart(QStringLiteral("#FieldFullName_:T.Qty")), "T.Qty");
    // All three raise error 5 on this tag, for different reasons: two marks are missing, while
    // ResetBookMark_ is present but has no mark after it to end its part. A field name may stand
    // last, as the check above shows.
    for (const auto &cut : {GetResetBookMarkPart, GetFieldFullNamePart, GetCellProPart}) {
        EXPECT_EQ(trappedErrorOf([&cut] { cut(QStringLiteral("#ResetBookMark_:ID=5")); }).Number, 5);
    }
}

} // namespace
