// Filter, Find and Sort texts of client-side record sets, over columns of every kind of value.

#include "FuzzSupport.h"

#include "core/TrappedError.h"
#include "platform/ado/criteria/RecordCriteria.h"

#include <QDateTime>

using namespace ado;
using namespace ado::criteria;

namespace {

// The values in kRows match these by position, so a column added here needs a value in each row.
const QList<ColumnRef> kColumns = {
    {QStringLiteral("Name"), adVarWChar},   {QStringLiteral("Age"), adInteger},
    {QStringLiteral("Price"), adDouble},    {QStringLiteral("Start Date"), adDate},
    {QStringLiteral("Active"), adBoolean},  {QStringLiteral("Data"), adLongVarBinary},
};

// Ordinary values, then nulls, then pattern characters and negatives, then extremes such as the
// largest 32-bit integer; the last two rows also hold values of another type than their column's.
const QList<RowValues> kRows = {
    {QStringLiteral("Bob"), 3, 1.5, QDateTime(QDate(2024, 1, 1), QTime(8, 30)), true, QByteArray("x")},
    {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    {QStringLiteral("a_b*c"), -2, -0.5, QDate(1899, 12, 30), false, QStringLiteral("12")},
    {QStringLiteral("12"), 2147483647, 1e300, QTime(23, 59), QStringLiteral("True"), 7},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textParts(data, size, 1).at(0);
    // Each operation has its own run, so a trapped error in one does not keep the next from seeing
    // the text.
    fuzz::run([&] {
        const RowFilter filter = RowFilter::parse(text, kColumns);
        for (const RowValues &row : kRows)
            filter.matches(row);
    });
    fuzz::run([&] { RowFilter::parseFind(text, kColumns).matches(kRows.first()); });
    fuzz::run([&] {
        const RowOrder order = RowOrder::parse(text, kColumns);
        // Pairs are taken in both orders and each row also meets itself, up to 16 comparisons.
        for (const RowValues &a : kRows)
            for (const RowValues &b : kRows)
                order.compare(a, b);
    });
    return 0;
}
