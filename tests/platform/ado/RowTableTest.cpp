#include "platform/ado/RowTable_p.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

using ado::detail::RowTable;
using ado::detail::RowValues;

namespace {

// Every kind of value a row holds, each read back with its type and content as given.
const RowValues &rowTableValues()
{
    static const RowValues values = {
        QVariant(),
        QVariant(qint32(-7)),
        QVariant(std::numeric_limits<qint32>::min()),
        QVariant(qlonglong(1) << 40),
        QVariant(-0.0),
        QVariant(1e300),
        QVariant(true),
        QVariant(false),
        QVariant(QStringLiteral("名称 12")),
        QVariant(QString(QChar(0)) + QChar(0xD800) + QStringLiteral("x")), // U+0000, a lone surrogate
        QVariant(QString()),                                                 // a null text
        QVariant(QStringLiteral("")),                                        // an empty one
        QVariant(QString(300, QLatin1Char('m'))),                            // a long one
        QVariant(QMetaType(QMetaType::fromType<QString>())),                 // a typed Null
        QVariant(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890))),
        QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc())),
        QVariant(QDateTime()),
        QVariant(QByteArray("\x00\x01", 2)),
        QVariant(qulonglong(5)),
    };
    return values;
}

void expectRowTableSame(const QVariant &actual, const QVariant &expected, const char *where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(actual.typeId(), expected.typeId()) << expected.typeName();
    EXPECT_EQ(actual.isNull(), expected.isNull()) << expected.typeName();
    if (expected.typeId() == QMetaType::Double) {
        EXPECT_EQ(std::signbit(actual.toDouble()), std::signbit(expected.toDouble()));
    }
    if (expected.typeId() == QMetaType::QDateTime) {
        EXPECT_EQ(actual.toDateTime().timeSpec(), expected.toDateTime().timeSpec());
    }
    EXPECT_EQ(actual, expected) << expected.typeName();
}

// Rows over several blocks, each holding every kind of value in a column of its own.
RowTable rowTableFilled(int rows)
{
    RowTable table;
    table.setWidth(rowTableValues().size());
    for (int r = 0; r < rows; ++r) {
        for (const QVariant &v : rowTableValues())
            table.appendValue(v);
        table.endRow();
    }
    return table;
}

TEST(RowTableTest, ValuesReadBackAsGiven)
{
    const RowTable table = rowTableFilled(130);
    ASSERT_EQ(table.size(), 130);
    for (qsizetype r : {qsizetype(0), qsizetype(63), qsizetype(64), qsizetype(129)}) {
        for (qsizetype c = 0; c < table.width(); ++c)
            expectRowTableSame(table.at(r, c), rowTableValues()[c], "read");
        EXPECT_EQ(table[r].toList(), rowTableValues());
    }
}

TEST(RowTableTest, ReplacedValuesTakeAnyKindAndCopiesStayApart)
{
    RowTable table = rowTableFilled(70);
    const RowValues &values = rowTableValues();
    // Each column takes the value of the next, so every kind replaces every other kind.
    for (qsizetype c = 0; c < table.width(); ++c)
        table.setValue(65, c, values[(c + 1) % values.size()]);
    const RowTable copy = table;
    for (qsizetype c = 0; c < table.width(); ++c)
        table.setValue(65, c, values[c]);
    for (qsizetype c = 0; c < table.width(); ++c) {
        expectRowTableSame(copy.at(65, c), values[(c + 1) % values.size()], "copy");
        expectRowTableSame(table.at(65, c), values[c], "replaced back");
        expectRowTableSame(copy.at(64, c), values[c], "untouched row");
    }
    table.setRow(3, copy[65]);
    EXPECT_EQ(table[3].toList(), copy[65].toList());
}

TEST(RowTableTest, TextsGivenAsUnitsReadAsTheirStrings)
{
    const QList<QString> texts = {QStringLiteral("x"), QString(QChar(0)) + QChar(0xDC00), QStringLiteral(""),
                                  QString(257, QLatin1Char('n')), QStringLiteral("备注")};
    RowTable table;
    table.setWidth(1);
    for (int r = 0; r < 70; ++r) {
        const QString &text = texts[r % texts.size()];
        table.appendText(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
        table.endRow();
    }
    for (int r = 0; r < 70; ++r)
        expectRowTableSame(table.at(r, 0), QVariant(texts[r % texts.size()]), "text");
}

// A save skips the columns whose cells plainly hold the same value in the row and its original:
// it may say so only where the values are the same, and says it for the plain kinds.
TEST(RowTableTest, CellsAreTheSameOnlyWhenTheirValuesPlainlyAre)
{
    const QDateTime local(QDate(2024, 5, 6), QTime(7, 8, 9));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        QVariant a, b;
        bool same;
    } cases[] = {
        {QVariant(), QVariant(), true},
        {QVariant(5), QVariant(5), true},
        {QVariant(5), QVariant(6), false},
        {QVariant(5), QVariant(qlonglong(5)), false}, // another kind: left to the values' comparison
        {QVariant(), QVariant(0), false},
        {QVariant(1.5), QVariant(1.5), true},
        {QVariant(nan), QVariant(nan), false}, // never the same value, as == has it
        {QVariant(0.0), QVariant(-0.0), false},
        {QVariant(true), QVariant(true), true},
        {QVariant(true), QVariant(false), false},
        {QVariant(QStringLiteral("名称 12")), QVariant(QStringLiteral("名称 12")), true},
        {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("ABC")), false}, // a change of case is a change
        {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("abd")), false},
        {QVariant(QStringLiteral("ab")), QVariant(QStringLiteral("abc")), false},
        {QVariant(QString(300, QLatin1Char('m'))), QVariant(QString(300, QLatin1Char('n'))), false},
        {QVariant(local), QVariant(local), true},
        {QVariant(local), QVariant(local.addSecs(1)), false},
        {QVariant(local), QVariant(local.addMSecs(1)), false},
        {QVariant(local), QVariant(local.toUTC()), false}, // the same moment in another form
    };
    // The second of each pair far into another table, past its first block of rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toString().left(10).toStdString() + " / " + c.b.toString().left(10).toStdString());
        RowTable first, second;
        first.append(RowValues{QVariant(1), c.a});
        for (int r = 0; r < 70; ++r)
            second.append(RowValues{QVariant(1), r == 69 ? c.b : QVariant(QStringLiteral("filler"))});
        EXPECT_EQ(RowTable::sameCell(first[0], second[69], 1), c.same);
        EXPECT_TRUE(RowTable::sameCell(first[0], second[69], 0));
        // A row given as a list is always left to the values' comparison.
        const RowValues listed{QVariant(1), c.a};
        EXPECT_FALSE(RowTable::sameCell(first[0], ado::detail::RowView(listed), 1));
    }
}

} // namespace
