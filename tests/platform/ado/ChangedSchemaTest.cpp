#include "support/db/EngineTest.h"

using namespace ado;

namespace {

using ChangedSchemaTest = EngineTest;

// Another workstation changes a column's type while this one has read the table: the next set
// opened here describes the column as it is now.
TEST_P(ChangedSchemaTest, ASetOpenedAfterAnotherConnectionRetypedAColumnReportsTheNewType)
{
    exec("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Amount Integer)");
    exec("INSERT INTO T (Amount) VALUES (7)");
    RecordsetPtr before = open("SELECT * FROM T");
    EXPECT_EQ(before->Field("Amount").Type(), adInteger);

    ConnectionPtr other = otherConnection();
    if (GetParam() == Engine::Sqlite) {
        // The file database cannot alter a column: the table is built again.
        other->Execute("CREATE TABLE T2 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Amount Double)");
        other->Execute("INSERT INTO T2 (ID, Amount) SELECT ID, Amount + 0.5 FROM T");
        other->Execute("DROP TABLE T");
        other->Execute("ALTER TABLE T2 RENAME TO T");
    } else {
        // As the schema editor of the server database does it: the table keeps its identity.
        other->Execute("ALTER TABLE [T] ALTER COLUMN [Amount] TYPE double precision "
                       "USING CAST([Amount] AS double precision)");
        other->Execute("COMMENT ON COLUMN [T].[Amount] IS 'Amount\tDouble'");
        other->Execute("UPDATE T SET Amount = Amount + 0.5");
    }

    for (const QString &sql : {QString("SELECT * FROM T"), QString("SELECT Amount FROM T WHERE ID = 1")}) {
        SCOPED_TRACE(sql.toStdString());
        RecordsetPtr after = open(sql);
        EXPECT_EQ(after->Field("Amount").Type(), adDouble);
        EXPECT_EQ(after->Field("Amount").Value(), QVariant(7.5));
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(ChangedSchemaTest);

} // namespace
