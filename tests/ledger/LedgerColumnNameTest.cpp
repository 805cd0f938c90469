// Column names of a designed ledger's new fields: pinyin initials, made unique against the catalogued
// columns and then against the ledger's own fields, on both engines.

#include "ledger/LedgerColumnName.h"

#include "ledger/TTable_Cls.h"
#include "platform/ado/Connection.h"
#include "support/globals/CatalogueTables.h"

namespace {

class LedgerColumnNameTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gDBBase->UserTable = std::make_shared<TTables_cls>();
    }
};

TEST_P(LedgerColumnNameTest, InitialsMadeUniqueAgainstCatalogueThenLedger)
{
    const struct
    {
        const char *caption;
        QStringList catalogued; // column names other ledgers hold
        QStringList own;        // fields the ledger being designed already has
        const char *name;
    } cases[] = {
        {"姓名", {}, {}, "XM"},
        {"性别", {}, {"XM"}, "XB"},
        {" 姓名 ", {}, {}, "XM"},
        {"姓名", {}, {"XM"}, "XM1"},
        {"姓名", {}, {"xm"}, "XM1"},
        {"姓名", {}, {"XM", "XM1", "XM2"}, "XM3"},
        {"姓名", {"XM", "XM2"}, {}, "XM3"},
        {"姓名", {"XM"}, {"XM1"}, "XM2"},
        {"姓名", {"XMA"}, {}, "XM"},
        {"MM1", {}, {}, "MM1"},
        {"名目", {}, {"MM1"}, "MM"},
        {"明目", {}, {"MM1", "MM"}, "MM2"},
        {"2024", {}, {}, "G2024"},
        {"单价(元)", {}, {}, "DJHYH"},
        {"序号", {}, {}, "XH"},
        // Only letters, digits and underscores: quotes, brackets, a semicolon, a backslash and a
        // character beyond the basic plane would stand in every statement naming the column.
        {"名称'\"[x];--%_\\😀", {}, {}, "MCHHHxHHHHH_HH"},
        {"a\"b", {}, {"aHb"}, "aHb1"},
        {"价格[元]", {}, {}, "JGHYH"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        exec("DELETE FROM TSysFields");
        for (const QString &column : c.catalogued)
            conn->ExecuteBound("INSERT INTO TSysFields (Tablename, SysFiledName) VALUES ('USEOTHER', ?1)", {column});
        TTable_Cls ledger;
        ledger.TableName_str = "USENEW";
        for (const QString &column : c.own)
            ledger.Fields_().Add(column, column, -2, 0, false, QString(), false, false, false, false, QString(), 2,
                                 QString(), "USENEW");
        EXPECT_EQ(LedgerColumnName(QString::fromUtf8(c.caption), ledger), QString::fromUtf8(c.name));
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(LedgerColumnNameTest);

} // namespace
