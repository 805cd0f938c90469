// The global list of saved queries loaded from TSysDBSelect: which rows become items, what their
// Null columns read as, the keys they are found by, and a second load that changes nothing.

#include "query/reminds_cls.h"

#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"

#include <QDateTime>

#include <optional>

namespace {

using Columns = QList<std::pair<QString, QVariant>>;

class SavedQueryListTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_DBSelect());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_TSysDBSelect()); // brings SGroup
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // A TSysDBSelect row of these columns, the values bound; answers its number.
    QString addRow(const Columns &columns)
    {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const auto &[name, value] : columns) {
            names << name;
            values << value;
            marks << "?" + QString::number(values.size());
        }
        conn->ExecuteBound("INSERT INTO TSysDBSelect (" + names.join(',') + ") VALUES (" + marks.join(',') + ")",
                           values);
        return scalar("SELECT Max(Sel_XH) FROM TSysDBSelect").toString();
    }

    QString addQuery(const QString &name) { return addRow({{"SName", name}, {"SType", "11"}}); }

    std::optional<TestMessageHandler> messages; // installed after the program's own
};

// Only rows of type '11' load, every column to its member (quotes in every text kept), Null
// columns to their defaults, without the creation time's column default getting in the way.
TEST_P(SavedQueryListTest, TheQueryRowsLoadWithTheirNullDefaults)
{
    const QString q = QStringLiteral("it's '; --");
    const QString full = addRow({{"SName", "库存" + q},
                                 {"SElseTable", "USE2" + q},
                                 {"SSQL", "USE1.MC" + q},
                                 {"SUser", "Wang" + q},
                                 {"SCreatTime", QDateTime(QDate(2024, 5, 1), QTime(8, 30))},
                                 {"SSQLWhere", "USE1.MC='x'" + q},
                                 {"SSQLSort", "USE1.ID" + q},
                                 {"ShowInfo", "到期" + q},
                                 {"ApplyOK", "1"},
                                 {"SMainTable", "USE1" + q},
                                 {"SSelInput", "USE1.MC" + q},
                                 {"Sextend1", "1"},
                                 {"SIndexField", "USE1.LB" + q},
                                 {"SGroup", "USE1.LB" + q},
                                 {"SType", "11"}});
    const QString bare = addQuery("bare");
    exec("UPDATE TSysDBSelect SET SCreatTime=Null WHERE SName='bare'");
    addRow({{"SName", "a view"}, {"SType", "9"}});
    addRow({{"SName", "a statistic"}, {"SType", "8"}});

    reminds_cls list;
    EXPECT_FALSE(list.GetActionSQL());

    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.RCount(), 2);
    EXPECT_EQ(list.DataReset(), nullptr);
    const auto query = list.Item(full);
    EXPECT_EQ(query->RemindID, full);
    EXPECT_EQ(query->RemindName, "库存" + q);
    EXPECT_EQ(query->RSQLRela, "USE2" + q);
    EXPECT_EQ(query->RSQLTxt, "USE1.MC" + q);
    EXPECT_EQ(query->RSQlUser, "Wang" + q);
    EXPECT_EQ(query->RCreatTime, QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
    EXPECT_EQ(query->RSQlWhere, "USE1.MC='x'" + q);
    EXPECT_EQ(query->RSQlSort, "USE1.ID" + q);
    EXPECT_EQ(query->RInfo, "到期" + q);
    EXPECT_EQ(query->rApply, 1);
    EXPECT_EQ(query->rMainTable, "USE1" + q);
    EXPECT_EQ(query->InputField, "USE1.MC" + q);
    EXPECT_TRUE(query->CanWrite);
    EXPECT_EQ(query->SortIndex, "USE1.LB" + q);
    EXPECT_EQ(query->GroupStr, "USE1.LB" + q);

    const auto empty = list.Item(bare);
    EXPECT_EQ(empty->RCreatTime, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(empty->rApply, 0);
    EXPECT_FALSE(empty->CanWrite);
    for (const QString *text : {&empty->RSQLRela, &empty->RSQLTxt, &empty->RSQlUser, &empty->RSQlWhere,
                                &empty->RSQlSort, &empty->RInfo, &empty->rMainTable, &empty->InputField,
                                &empty->SortIndex, &empty->GroupStr})
        EXPECT_EQ(*text, "");
}

// A loaded query is found by its number, by its key in either case and by its position; by name
// only in the name's own case.
TEST_P(SavedQueryListTest, LoadedQueriesAreFoundByNumberKeyPositionAndExactName)
{
    addRow({{"Sel_XH", 12}, {"SName", "Stock"}, {"SType", "11"}});
    addRow({{"Sel_XH", 15}, {"SName", "Orders"}, {"SType", "11"}});
    reminds_cls list;
    list.GetActionSQL();
    ASSERT_EQ(list.Count(), 2);

    const auto stock = list.FindSubByName("Stock");
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->RemindID, "12");
    for (const char *key : {"12", "R12", "r12"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(list.Item(QString::fromLatin1(key)), stock);
    }
    EXPECT_EQ(list.Item(1), stock);
    EXPECT_EQ(list.Item(2)->RemindName, "Orders");
    EXPECT_EQ(list.FindSubByName("stock"), nullptr);
    EXPECT_EQ(list.FindSubByName("STOCK"), nullptr);
}

// A second load neither reloads nor doubles the list; it counts the rows again and keeps them.
TEST_P(SavedQueryListTest, ASecondLoadKeepsTheListAndCountsAgain)
{
    addQuery("one");
    addQuery("two");
    reminds_cls list;
    list.GetActionSQL();
    ASSERT_EQ(list.Count(), 2);

    addQuery("three");
    exec("UPDATE TSysDBSelect SET SName='renamed' WHERE SName='one'");
    EXPECT_FALSE(list.GetActionSQL());

    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1)->RemindName, "one");
    EXPECT_EQ(list.RCount(), 3);
    ASSERT_NE(list.DataReset(), nullptr);
    EXPECT_EQ(list.DataReset()->RecordCount(), 3);

    // A load whose statement fails counts nothing and leaves the list; the helper says why.
    exec("DROP TABLE TSysDBSelect");
    EXPECT_FALSE(list.GetActionSQL());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.RCount(), 0);
    EXPECT_EQ(list.DataReset(), nullptr);
    EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1);
}

// A value that cannot be converted stops the load at its row, the rows before it loaded.
TEST_P(SavedQueryListTest, AnUnreadableValueStopsTheLoadAtItsRow)
{
    addQuery("first");
    addRow({{"SName", "bad"}, {"SType", "11"}, {"ApplyOK", "yes"}});
    addQuery("after");
    reminds_cls list;
    EXPECT_EQ(trappedErrorOf([&] { list.GetActionSQL(); }).Number, 13);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(1)->RemindName, "first");
}

// More saved queries than a 16-bit count holds all load.
TEST_P(SavedQueryListTest, MoreThan32767QueriesLoad)
{
    exec(GetParam() == Engine::PostgreSQL
             ? "INSERT INTO TSysDBSelect (SName, SType) SELECT 'Q' || i, '11' FROM generate_series(1, 32800) AS i"
             : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32800) "
               "INSERT INTO TSysDBSelect (SName, SType) SELECT 'Q' || i, '11' FROM n");
    reminds_cls list;
    list.GetActionSQL();
    EXPECT_EQ(list.RCount(), 32800);
    EXPECT_EQ(list.Count(), 32800);
    EXPECT_NE(list.FindSubByName("Q32800"), nullptr);
}

KORVANE_INSTANTIATE_ON_ENGINES(SavedQueryListTest);

} // namespace
