/*
 * Tests three helpers that bring query results into a report: one copies the columns of a set
 * without its rows, one appends text columns to a set before it is opened, and one copies rows
 * into report fields by name and converts them to the field's type. The Stock table supplies
 * values, nulls, a zero and texts that do and do not read as numbers. The checks also cover the
 * source set: where its cursor stands afterwards and whether its rows are untouched.
 */
#include "db/ReportRecordsets.h"
#include "ledger/TFields.h"
#include "platform/report/ReportRecordset.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using namespace ado;
using PublicFunction_Bas::AppendTextFields;
using PublicFunction_Bas::CopyRecordsetShape;
using PublicFunction_Bas::FillReportRecordset;

class ReportRecordsetsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The Note column holds '12', null and 'x', so one column gives a text that converts to a
        // number, a missing value and one that fails.
        exec("CREATE TABLE Stock (Id INTEGER PRIMARY KEY, Item VarWChar(50), QTY Integer, Price Double, "
             "Counted Date, Note VarWChar(50))");
        exec("INSERT INTO Stock VALUES (1, 'bolt', 7, 2.5, '2024-05-01 08:30:00', '12')");
        exec("INSERT INTO Stock VALUES (2, 'nut', NULL, 0.25, NULL, NULL)");
        exec("INSERT INTO Stock VALUES (3, 'washer', 0, 1, '2024-06-02 00:00:00', 'x')");
    }

    // The condition is pasted in as it is, so it must bring its own WHERE. Ordering by Id fixes
    // the row order although Id is not selected.
    RecordsetPtr stock(const QString &where = QString())
    {
        return open("SELECT Item, QTY, Price, Counted, Note FROM Stock " + where + " ORDER BY Id");
    }
};

TEST_P(ReportRecordsetsTest, CopiedShapeHasTheColumnsAndNoRowsAndLeavesTheSourceAlone)
{
    const RecordsetPtr source = stock();
    // Moves off the first row, so a copy that disturbed the source's cursor would show in the
    // position check below.
    source->MoveNext();
    const RecordsetPtr copy = CopyRecordsetShape(source, true);

    EXPECT_EQ(copy->State(), adStateOpen);
    EXPECT_TRUE(copy->Bof() && copy->Eof());
    ASSERT_EQ(copy->Fields().Count(), source->Fields().Count());
    for (int i = 0; i < source->Fields().Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy->Field(i).Name(), source->Field(i).Name());
        EXPECT_EQ(copy->Field(i).Type(), source->Field(i).Type());
        EXPECT_EQ(copy->Field(i).DefinedSize(), source->Field(i).DefinedSize());
        EXPECT_EQ(copy->Field(i).Attributes(), source->Field(i).Attributes());
    }
    EXPECT_EQ(source->AbsolutePosition(), 2);
    EXPECT_EQ(source->Field(QStringLiteral("Item")).Value(), QVariant(QStringLiteral("nut")));

    // The copy takes rows of its own.
    copy->AddNew();
    copy->Field(QStringLiteral("Item")).setValue(QStringLiteral("pin"));
    copy->Update();
    // The new row appears in the copy alone: the two sets share no rows.
    EXPECT_EQ(copy->RecordCount(), 1);
    EXPECT_EQ(source->RecordCount(), 3);
}

TEST_P(ReportRecordsetsTest, TextFieldsAreAppendedInListOrder)
{
    TFields fields;
    for (const char *name : {"Total", "Remark"})
        fields.Add(QString::fromLatin1(name), QString(), 0, 0, false, QString(), false, true, false, false,
                   QString(), 1, QString(), QString());

    const RecordsetPtr empty = Recordset::create();
    // An empty list adds nothing, and the result is the very set passed in, not a new one.
    EXPECT_EQ(AppendTextFields(empty, TFields()), empty);
    EXPECT_EQ(empty->Fields().Count(), 0);

    const RecordsetPtr rs = Recordset::create();
    rs->Fields().Append(QStringLiteral("Id"), adInteger);
    EXPECT_EQ(AppendTextFields(rs, fields), rs);
    ASSERT_EQ(rs->Fields().Count(), 3);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        // The list counts from 1 and the set from 0. As Id holds index 0, index 1 is Total on both
        // sides and index 2 is Remark.
        EXPECT_EQ(rs->Field(i).Name(), fields.Item(i)->Name_Str());
        EXPECT_EQ(rs->Field(i).Type(), adWChar);
        EXPECT_EQ(rs->Field(i).DefinedSize(), 255);
        EXPECT_EQ(rs->Field(i).Attributes(), 100);
    }
    // ADO takes new columns only while the set is closed, so the appending has to come before
    // Open. No connection is needed for such a set.
    rs->Open();
    rs->AddNew();
    rs->Field(QStringLiteral("Remark")).setValue(QStringLiteral("ok"));
    rs->Update();
    EXPECT_EQ(rs->Field(QStringLiteral("Remark")).Value(), QVariant(QStringLiteral("ok")));
}

TEST_P(ReportRecordsetsTest, DetailIsFilledByNameAndType)
{
    // The names differ from the query's in case on purpose. Fields 2 and 7 both read QTY, so one
    // source column can fill several fields.
    report::ReportRecordset detail;
    detail.AddField(QStringLiteral("item"), report::rftString);     // 1
    detail.AddField(QStringLiteral("Qty"), report::rftString);      // 2: a number as text
    detail.AddField(QStringLiteral("PRICE"), report::rftFloat);     // 3
    detail.AddField(QStringLiteral("Counted"), report::rftDateTime); // 4
    detail.AddField(QStringLiteral("Note"), 12);                    // 5: any other type: as it is
    detail.AddField(QStringLiteral("Missing"), report::rftInteger); // 6: no source column
    detail.AddField(QStringLiteral("qty"), report::rftBoolean);     // 7

    const RecordsetPtr source = stock();
    FillReportRecordset(detail, source);
    // The fill runs the source to its end, so a caller that wants the rows again must move back
    // first.
    EXPECT_TRUE(source->Eof());
    ASSERT_EQ(detail.RecordCount(), 3);

    // Stands both for a null in the source and for a field without a source column; the two look
    // the same in the result.
    const QVariant none;
    // QTY values 7, null and 0 become true, null and false in the boolean field, so null is not
    // turned into false.
    const QList<QVariantList> expected = {
        {"bolt", "7", 2.5, QDateTime(QDate(2024, 5, 1), QTime(8, 30)), "12", none, true},
        {"nut", none, 0.25, none, none, none, none},
        {"washer", "0", 1.0, QDateTime(QDate(2024, 6, 2), QTime(0, 0)), "x", none, false},
    };
    for (qint32 record = 1; record <= 3; ++record) {
        for (qint32 field = 1; field <= detail.FieldCount(); ++field) {
            SCOPED_TRACE(QStringLiteral("record %1 field %2").arg(record).arg(field).toStdString());
            const QVariant want = expected.at(record - 1).at(field - 1);
            const QVariant got = detail.Value(record, field);
            EXPECT_EQ(got.isNull(), want.isNull());
            if (!want.isNull()) {
                // Variants of different number types can compare equal, so the type is checked
                // separately from the value.
                EXPECT_EQ(got.typeId(), want.typeId());
                EXPECT_EQ(got, want);
            }
        }
    }
}

TEST_P(ReportRecordsetsTest, FirstSourceColumnOfANameWinsAndBadValuesStopTheFill)
{
    // Two source columns whose names differ only in case: the first one fills the field.
    const RecordsetPtr twins = open("SELECT QTY AS qty, Price AS Qty FROM Stock WHERE Id = 1");
    report::ReportRecordset detail;
    detail.AddField(QStringLiteral("Qty"), report::rftFloat);
    FillReportRecordset(detail, twins);
    ASSERT_EQ(detail.RecordCount(), 1);
    // QTY is 7 and Price is 2.5, so 7.0 shows that the first column was taken.
    EXPECT_EQ(detail.Value(1, 1), QVariant(7.0));

    // An empty source appends nothing.
    FillReportRecordset(detail, stock("WHERE Id > 9"));
    // The earlier row is still there: a fill adds to the detail and does not clear it.
    EXPECT_EQ(detail.RecordCount(), 1);

    // A text that is no number cannot fill an integer field: the error reaches the caller at
    // that value, after the rows before it were posted.
    report::ReportRecordset numbers;
    numbers.AddField(QStringLiteral("Note"), report::rftInteger);
    const RecordsetPtr source = stock();
    EXPECT_EQ(trappedErrorOf([&] { FillReportRecordset(numbers, source); }).Number, 13);
    // '12' and null were posted and 'x' failed before its row was, which leaves two records.
    EXPECT_EQ(numbers.RecordCount(), 2);
    EXPECT_EQ(numbers.Value(1, 1), QVariant(12));
    // The source stays on the row that failed, so the caller can look up the bad value.
    EXPECT_EQ(source->Field(QStringLiteral("Note")).Value(), QVariant(QStringLiteral("x")));
}

KORVANE_INSTANTIATE_ON_ENGINES(ReportRecordsetsTest);

} // namespace
