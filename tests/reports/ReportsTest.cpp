/*
 * Puts numbered reports into a report collection and checks how they are found, added and removed.
 * A helper fills the collection through its long AddReport call, so each test names little more
 * than the id. A lookup that misses gives a null pointer, while a duplicate add or a repeated
 * removal raises an error number that the tests trap.
 */
#include "reports/Reports_cls.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Report_Cls> addReport(Reports_cls &list, qint32 id, const QString &key = QString())
{
    return list.AddReport(id, QStringLiteral("Report %1").arg(id), QString(), QString(), QString(), QDateTime(),
                          QStringLiteral("A=1"), QString(), QString(), 1, QStringLiteral("USE1"), QStringLiteral("F1"),
                          true, QString(), key, QStringLiteral("ELSE"));
}

TEST(Reports, ItemByIdOrPositionAndNeverAnError)
{
    Reports_cls list;
    const auto three = addReport(list, 3);
    const auto seven = addReport(list, 7);
    EXPECT_EQ(seven->rSql()->RemindID, "7");
    EXPECT_EQ(seven->rSql()->rMainTable, "USE1");
    EXPECT_EQ(seven->rSql()->RSQlWhere, "A=1");
    EXPECT_EQ(seven->Tag, "ELSE");
    EXPECT_EQ(seven->GetIndexKey(), "Rep7");

    EXPECT_EQ(list.Item(QStringLiteral("7")), seven);
    EXPECT_EQ(list.Item(QStringLiteral("R7")), seven);
    EXPECT_EQ(list.Item(1), three);
    // The R prefix is case-sensitive, and Rep7, though it is the report's index key, finds nothing
    // here.
    for (const char *key : {"r7", "Rep7", "", "9"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(list.Item(QString::fromLatin1(key)), nullptr);
    }
    // A number is a position: with two reports held, 3 is past the end, although a report with id
    // 3 exists.
    EXPECT_EQ(list.Item(3), nullptr);
}

TEST(Reports, ItemsAddedAndRemoved)
{
    Reports_cls list;
    addReport(list, 3);
    auto copy = std::make_shared<Report_Cls>();
    copy->rID = 3;
    // Id 3 is taken, so the add raises 457; the same object goes in once its id is 4.
    EXPECT_EQ(trappedErrorOf([&] { list.AddReportItem(copy); }).Number, 457);
    copy->rID = 4;
    list.AddReportItem(copy);
    EXPECT_NE(copy->rSql(), nullptr); // an empty data query on first use
    EXPECT_EQ(copy->rSql(), copy->rSql());

    list.Remove(QStringLiteral("4"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(copy->rID, 4); // the definition itself lives on
    EXPECT_EQ(trappedErrorOf([&] { list.Remove(QStringLiteral("4")); }).Number, 5);
}

} // namespace
