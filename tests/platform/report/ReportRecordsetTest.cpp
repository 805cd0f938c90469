/*
 * Exercises the record buffer that a report's bands read from. Fields are declared first, then
 * Append opens an empty record, the Field setters fill it and Post stores it, after which
 * Value(record, field) reads it back with both indexes counted from one. Misuse raises an error
 * that the tests trap by number: 9 for an index out of range, 5 for a Post with no record open.
 */
#include "platform/report/ReportRecordset.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using report::ReportRecordset;

TEST(ReportRecordset, FieldsAreAddressedFromOneInOrder)
{
    ReportRecordset detail;
    detail.AddField(QStringLiteral("Name"), report::rftString);
    detail.AddField(QStringLiteral("Qty"), report::rftInteger);
    ASSERT_EQ(detail.FieldCount(), 2);
    EXPECT_EQ(detail.Field(1).Name(), "Name");
    EXPECT_EQ(detail.Field(2).Type(), report::rftInteger);
    // Two fields exist, so 0 and 3 are the nearest positions outside the range.
    for (const qint32 position : {0, 3, -1}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(trappedErrorOf([&] { detail.Field(position); }).Number, 9);
    }
}

TEST(ReportRecordset, PostedRecordsKeepTheirValuesAndUnsetFieldsStayEmpty)
{
    ReportRecordset detail;
    detail.AddField(QStringLiteral("Name"), report::rftString);
    detail.AddField(QStringLiteral("Qty"), report::rftInteger);
    detail.AddField(QStringLiteral("When"), report::rftDateTime);

    const QDateTime when(QDate(2024, 5, 1), QTime(8, 30));
    detail.Append();
    detail.Field(1).setAsString(QStringLiteral("bolt"));
    detail.Field(2).setAsInteger(7);
    detail.Field(3).setAsDateTime(when);
    detail.Post();
    // The next record starts empty: nothing of the first one leaks into it.
    detail.Append();
    detail.Field(2).setAsInteger(9);
    detail.Post();

    ASSERT_EQ(detail.RecordCount(), 2);
    EXPECT_EQ(detail.Value(1, 1), QVariant(QStringLiteral("bolt")));
    EXPECT_EQ(detail.Value(1, 2), QVariant(7));
    EXPECT_EQ(detail.Value(1, 3), QVariant(when));
    EXPECT_TRUE(detail.Value(2, 1).isNull());
    EXPECT_EQ(detail.Value(2, 2), QVariant(9));
    EXPECT_TRUE(detail.Value(2, 3).isNull());

    // Record 3 and field 4 each lie one past the end, while the other index stays valid.
    EXPECT_EQ(trappedErrorOf([&] { detail.Value(3, 1); }).Number, 9);
    EXPECT_EQ(trappedErrorOf([&] { detail.Value(1, 4); }).Number, 9);
}

TEST(ReportRecordset, PostNeedsAnAppendedRecord)
{
    ReportRecordset detail;
    detail.AddField(QStringLiteral("Name"), report::rftString);
    EXPECT_EQ(trappedErrorOf([&] { detail.Post(); }).Number, 5);
    detail.Append();
    detail.Post();
    // Post closes the record, so a second one without a new Append fails and stores nothing.
    EXPECT_EQ(trappedErrorOf([&] { detail.Post(); }).Number, 5);
    EXPECT_EQ(detail.RecordCount(), 1);
}

} // namespace
