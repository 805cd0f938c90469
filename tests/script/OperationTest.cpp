// One step of a script formula on texts: joining texts, computing on numbers, moving dates by a
// count of units and the span between two dates.

#include "script/Operation_Cls.h"

#include "core/TrappedError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Step
{
    const char *value;
    const char *op;
    const char *next;
    const char *result;
};

const Operation_Cls &operation = Operation_Cls::instance();

TEST(Operation, TextStepJoinsWithPlusOrAmpersandOnly)
{
    const Step cases[] = {
        {"abc", "+", "def", "abcdef"}, {"abc", "&", "def", "abcdef"}, {"abc", "-", "def", "abc"},
        {"abc", "ⅹ", "def", "abc"},    {"abc", "÷", "def", "abc"},    {"", "+", "x", "x"},
    };
    for (const Step &c : cases) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(operation.ATxtRun(QString::fromUtf8(c.value), QString::fromUtf8(c.op), QString::fromUtf8(c.next)),
                  QString::fromUtf8(c.result));
    }
}

TEST(Operation, NumberStepComputesOnDoublesAndOnlyTheSmallRomanTenMultiplies)
{
    const Step cases[] = {
        {"1", "+", "2", "3"},
        {"1", "-", "2.25", "-1.25"},
        {"2", "ⅹ", "1.5", "3"},
        {"1", "÷", "2", "0.5"},
        {"0.1", "+", "0.2", "0.3"},
        {"10", "÷", "4", "2.5"},
        {"1", "÷", "3", "0.333333333333333"},                   // 15 significant digits
        {"100000000000", "ⅹ", "1000000000", "100000000000000000000"}, // never an exponent
        {"0.00001", "ⅹ", "0.5", "0.000005"},
        {"-0.5", "+", "0.5", "0"},
        {"1", "&", "2", "12"},
        {"2", "×", "3", ""}, // U+00D7 is no operator here
        {"2", "*", "3", ""},
        {"2", "%", "3", ""},
    };
    for (const Step &c : cases) {
        SCOPED_TRACE(std::string(c.value) + c.op + c.next);
        EXPECT_EQ(operation.AnumberRun(QString::fromUtf8(c.value), QString::fromUtf8(c.op), QString::fromUtf8(c.next)),
                  QString::fromUtf8(c.result));
    }
}

TEST(Operation, NumberStepFaultsAreRaisedToTheCaller)
{
    const struct
    {
        const char *value;
        const char *op;
        const char *next;
        qint32 number;
    } cases[] = {
        {"1", "+", "abc", 13},
        {"abc", "ⅹ", "2", 13},
        {"1", "÷", "0", 11},
        {"0", "÷", "0", 6},
        {"1E308", "ⅹ", "10", 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.value) + c.op + c.next);
        try {
            operation.AnumberRun(QString::fromUtf8(c.value), QString::fromUtf8(c.op), QString::fromUtf8(c.next));
            ADD_FAILURE() << "no error";
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.Number, c.number);
        }
    }
}

TEST(Operation, DateStepMovesByUnitsCountingBothEndsOfYearsAndMonths)
{
    const Step cases[] = {
        {"2020-01-01", "+", "1年", "2020-12-31"},
        {"2020-12-31", "-", "1年", "2020-01-01"},
        {"2020-01-01", "+", "0年", "2020-01-02"},  // a zero count still steps one day forward
        {"2020-01-31", "+", "1月", "2020-02-28"},  // the shorter month's last day, then one day back
        {"2020-03-31", "-", "1月", "2020-03-01"},
        {"2020-01-01", "+", "2日", "2020-01-03"},
        {"2020-01-01", "+", "2 日", "2020-01-03"},
        {"2020-01-10", "-", "3日", "2020-01-07"},
        {"2020-01-01", "+", "2周", "2020-01-15"},
        {"2020-01-01", "+", "2.5日", "2020-01-03"}, // a fraction rounds half to even
        {"2020-01-01 08:30:00", "+", "1日", "2020-01-02"}, // a moved date is written as a date alone
        {"2020/1/31", "+", "1月", "2020-02-28"},
        {"2020-01-01", "+", "2天", ""},    // 天 is no unit of a count: read as a date, which fails
        {"2020-01-01", "+", "1年2月", ""}, // only 年 is removed, the rest is no number
        {"2020-01-01", "+", "5000周", ""}, // 35000 days is beyond 16 bits
        {"2020-01-01", "+", "40000日", ""},
        {"9999-12-01", "+", "1月", ""}, // the month step passes the last date
        {"9999-12-30", "+", "1日", "9999-12-31"},
        {"9999-12-31", "+", "1日", ""},
        {"abc", "+", "1日", ""},
        {"2020-01-01", "ⅹ", "1日", ""},
        {"2020-01-01", "&", "x", "2020-01-01x"},
    };
    for (const Step &c : cases) {
        SCOPED_TRACE(std::string(c.value) + c.op + c.next);
        EXPECT_EQ(operation.AdateRun(QString::fromUtf8(c.value), QString::fromUtf8(c.op), QString::fromUtf8(c.next)),
                  QString::fromUtf8(c.result));
    }
}

TEST(Operation, TwoDatesGiveTheSpanFromTheOperandToTheValueInTheLargestWholeUnit)
{
    const Step cases[] = {
        {"2020-12-31", "-", "2020-01-01", "1年"},
        {"2020-03-31", "-", "2020-03-01", "1月"},
        {"2020-01-14", "-", "2020-01-01", "2周"},
        {"2020-01-10", "+", "2020-01-01", "10天"}, // the operator makes no difference
        {"2020-01-01", "-", "2020-01-02", "0年"},  // a start one day after the end
        {"2021-02-28", "-", "2021-01-31", "29天"},  // the moved end, 1 March, differs in its day
        {"2021-12-31", "-", "2020-01-01", "2年"},
        {"2020-01-06", "-", "2020-01-10", "-3天"},
        {"2020-01-10", "-", "abc", ""},
    };
    for (const Step &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " from " + c.next);
        EXPECT_EQ(operation.AdateRun(QString::fromUtf8(c.value), QString::fromUtf8(c.op), QString::fromUtf8(c.next)),
                  QString::fromUtf8(c.result));
    }
}

} // namespace
