/*
 * Checks the list of saved queries in memory, with no database behind it. Queries are added by
 * number or as finished objects, then looked up by text key or by position; a failed lookup or a
 * taken key is checked by the error number it raises. The last test leaves the list aside and
 * builds a statement from one query's members, which needs the global analyser set first.
 */
#include "query/reminds_cls.h"

#include "base/Globals.h"
#include "db/SQLAnalyse_cls.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// An empty key leaves the list to make its own from the number: 12 is filed under "R12".
std::shared_ptr<RemindSub_Cls> addQuery(reminds_cls &list, qint32 number, const QString &name,
                                        const QString &key = QString())
{
    return list.Add(number, name, QString(), QString(), QString(), QDateTime(), QString(), QString(), QString(), 0,
                    QStringLiteral("USE1"), QString(), true, QString(), key, QString());
}

TEST(Reminds, ItemByNumberKeyOrPosition)
{
    reminds_cls list;
    const auto first = addQuery(list, 3, QStringLiteral("Three"));
    const auto twelve = addQuery(list, 12, QStringLiteral("Twelve"));
    EXPECT_EQ(twelve->RemindID, "12");
    EXPECT_EQ(twelve->RemindKey(), "R12");
    EXPECT_TRUE(twelve->CanWrite);

    for (const char *key : {"12", "R12", "r12"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(list.Item(QString::fromLatin1(key)), twelve);
    }
    EXPECT_EQ(list.Item(1), first);
    // "Sel12" names query 12 elsewhere but is no key of this list. An unknown key raises 5, a
    // position past the end 9.
    for (const char *key : {"Sel12", "", "R99"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(trappedErrorOf([&] { list.Item(QString::fromLatin1(key)); }).Number, 5);
    }
    EXPECT_EQ(trappedErrorOf([&] { list.Item(3); }).Number, 9);
}

TEST(Reminds, KeysNamesAndRemoval)
{
    reminds_cls list;
    const auto own = addQuery(list, 5, QStringLiteral("Own"), QStringLiteral("RX5"));
    EXPECT_EQ(list.Item(QStringLiteral("rx5")), own);
    // Keys ignore case, so "Rx5" collides with "RX5" although the numbers differ.
    EXPECT_EQ(trappedErrorOf([&] { addQuery(list, 6, QStringLiteral("Again"), QStringLiteral("Rx5")); }).Number, 457);

    auto stored = std::make_shared<RemindSub_Cls>();
    stored->RemindID = QStringLiteral("8");
    stored->RemindName = QStringLiteral("Eight");
    list.AddItem(stored);
    EXPECT_EQ(trappedErrorOf([&] { list.AddItem(stored); }).Number, 457);

    EXPECT_EQ(list.FindSubByName(QStringLiteral("Eight")), stored);
    EXPECT_EQ(list.FindSubByName(QStringLiteral("eight")), nullptr);

    list.Remove(QStringLiteral("8"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(trappedErrorOf([&] { list.Remove(QStringLiteral("R8")); }).Number, 5);
}

TEST(Reminds, TheStatementTakesTheGivenConditionInsteadOfTheStored)
{
    SQLAnalyse_cls analyser;
    // The global points at a local object, so it must be cleared before the test returns.
    gSQLAnalyse = &analyser;
    RemindSub_Cls query;
    query.rMainTable = QStringLiteral("USE1");
    query.RSQlWhere = QStringLiteral("USE1.N>100");
    query.RSQlSort = QStringLiteral("USE1.N");
    EXPECT_EQ(query.GetSQL(QString()), ""); // no select list
    query.RSQLTxt = QStringLiteral("USE1.N, USE1.mc");
    // Field names come back in capitals, while the quoted 'x' below keeps its case. The stored
    // sort does not appear in the statement.
    EXPECT_EQ(query.GetSQL(QString()), "SELECT USE1.N, USE1.MC FROM  USE1  WHERE  USE1.N>100");
    EXPECT_EQ(query.GetSQL(QStringLiteral("USE1.mc='x'")), "SELECT USE1.N, USE1.MC FROM  USE1  WHERE  USE1.MC='x'");
    gSQLAnalyse = nullptr;
}

} // namespace
