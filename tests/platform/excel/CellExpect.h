#pragma once

#include "platform/excel/WorkbookReader.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure output for the values the workbook tests compare.
inline std::ostream &operator<<(std::ostream &out, const QVariant &value)
{
    return out << value.typeName() << "(" << value.toString().toStdString() << ")";
}

// A read value equals the expected one in type and value; a null expected value means an empty cell.
inline void expectSameValue(const QVariant &actual, const QVariant &expected)
{
    if (expected.isNull()) {
        EXPECT_TRUE(actual.isNull()) << actual;
        return;
    }
    ASSERT_EQ(actual.typeId(), expected.typeId()) << "read " << actual << ", expected " << expected;
    if (expected.typeId() == qMetaTypeId<excel::CellError>())
        EXPECT_EQ(actual.value<excel::CellError>().code, expected.value<excel::CellError>().code);
    else
        EXPECT_EQ(actual, expected);
}
