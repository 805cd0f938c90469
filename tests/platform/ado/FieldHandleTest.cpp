/*
 * Checks what Field and Fields handles do once they are held apart from the record set they came
 * from. The record sets here are built in memory: fields are appended first, then the set is
 * opened without a connection. One test lets the handles outlive the set, one converts values
 * while there is no current record, and one drops the caller's pointer while a second pointer
 * keeps the set alive.
 */
#include "support/db/EngineTest.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"

#include <functional>
#include <optional>

using namespace ado;

namespace {

// Field and Fields handles kept after their record set is gone fail with the closed-object error
// instead of reading freed memory.
TEST(FieldHandleTest, HandlesThatOutliveTheirRecordSetFailAsClosed)
{
    // Declared outside the inner block so that the handles can be filled inside it and still exist
    // when rs is gone.
    std::optional<ado::Field> field;
    std::optional<ado::Fields> fields;
    {
        RecordsetPtr rs = Recordset::create();
        rs->Fields().Append("Name", adWChar, 50);
        rs->Open();
        rs->AddNew();
        rs->Field("Name").setValue("kept");
        rs->Update();
        field.emplace(rs->Field("Name"));
        fields.emplace(rs->Fields());
        ASSERT_EQ(field->Value(), QVariant("kept"));
        ASSERT_EQ(fields->Count(), 1);
    }

    // The labels are more than trace text: the loop picks the expected Source by whether a label
    // starts with "Fields".
    const std::pair<const char *, std::function<void()>> uses[] = {
        {"Field::Value", [&] { field->Value(); }},
        {"Field::setValue", [&] { field->setValue("late"); }},
        {"Field::converted", [&] { field->converted("late"); }},
        {"Field::Name", [&] { field->Name(); }},
        {"Field::ActualSize", [&] { field->ActualSize(); }},
        {"Field::Property", [&] { field->Property("BASETABLENAME"); }},
        {"Field::GetChunk", [&] { field->GetChunk(1); }},
        {"Fields::Count", [&] { fields->Count(); }},
        {"Fields::Item", [&] { fields->Item(0); }},
        {"Fields::Item by name", [&] { fields->Item("Name"); }},
        {"Fields::Append", [&] { fields->Append("Other", adInteger); }},
    };
    for (const auto &[name, use] : uses) {
        SCOPED_TRACE(name);
        const TrappedError e = trappedErrorOf(use);
        EXPECT_EQ(e.Number, 3704);
        EXPECT_EQ(e.Source, QString(name).startsWith("Fields") ? recordsetSource() : fieldSource());
    }
}

// A value converted for a field without a current record: as an assignment would store it, or the
// assignment's error.
TEST(FieldHandleTest, ConvertedValuesAreTheAssignedOnesWithoutARecord)
{
    RecordsetPtr rs = Recordset::create();
    rs->Fields().Append("N", adInteger);
    rs->Fields().Append("D", adDouble);
    rs->Fields().Append("T", adVarWChar, 3);
    rs->Open();
    struct Case
    {
        const char *field;
        QVariant value;
        QVariant stored; // invalid: refused
    };
    // "2.5" for the integer field is stored as 2, "abcd" is refused because T holds three
    // characters, and an empty text is no number for D.
    const Case cases[] = {
        {"N", "12", 12},   {"N", "2.5", 2},    {"N", "x", QVariant()}, {"D", "-0.25", -0.25},
        {"D", "", QVariant()}, {"T", "abc", "abc"}, {"T", "abcd", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        if (c.stored.isValid()) {
            EXPECT_EQ(rs->Field(c.field).converted(c.value), c.stored);
            rs->AddNew();
            rs->Field(c.field).setValue(c.value);
            EXPECT_EQ(rs->Field(c.field).Value(), c.stored);
            // Dropping the new row leaves the set empty again, so the next converted() call also
            // runs without a record and the final Bof and Eof check holds.
            rs->CancelUpdate();
        } else {
            EXPECT_EQ(trappedErrorOf([&] { rs->Field(c.field).converted(c.value); }).Number,
                      qint32(0x80040E21u));
        }
    }
    EXPECT_TRUE(rs->Bof() && rs->Eof());
}

// A handle of a set that is still alive keeps working after the caller's own pointer is gone.
TEST(FieldHandleTest, HandlesOfALiveRecordSetKeepReadingThroughIt)
{
    RecordsetPtr rs = Recordset::create();
    rs->Fields().Append("N", adInteger);
    rs->Open();
    // Update is called just once, after the loop, so the second AddNew has to save the row holding
    // 1.
    for (int i = 1; i <= 2; ++i) {
        rs->AddNew();
        rs->Field("N").setValue(i);
    }
    rs->Update();
    rs->MoveFirst();
    // The handle is taken once and follows the current row: it reads 1 here and 2 after MoveNext.
    const ado::Field n = rs->Field("N");
    const RecordsetPtr same = rs;
    rs.reset();
    EXPECT_EQ(n.Value(), QVariant(1));
    same->MoveNext();
    EXPECT_EQ(n.Value(), QVariant(2));
}

} // namespace
