/*
 * Gives the SQL analyser tests a known world to work in: small tables with rows, the relation rows
 * between them, and a ledger catalogue the analyser can look names up in. The setup fills the
 * database first and publishes the catalogue last, once it is complete. The two helpers read
 * results back, one from a statement and one from the error log.
 */
#include "SQLAnalyseTest.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"

#include <initializer_list>
#include <utility>

namespace {

// Each pair is a column name and its caption. Every field gets the same settings whatever the
// column's type in the database, and carries the ledger's name, so an ID can occur in several
// ledgers.
void addLedger(TTables_cls &catalogue, const QString &name, const QString &caption,
               std::initializer_list<std::pair<const char *, const char *>> columns)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    table->TableType_int = 2;
    table->setTableCaption(caption);
    for (const auto &[column, view] : columns)
        table->Fields_().Add(QString::fromUtf8(column), QString::fromUtf8(view), -2, 50, false, QString(), false,
                             true, false, false, QString(), 1, QString(), name);
    catalogue.AddItem(table);
}

} // namespace

void SQLAnalyseTest::SetUp()
{
    GlobalsTest::SetUp();
    // A skip or fatal failure in the base only ends the base's own function, so it must be checked
    // again before the database is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    messages.emplace();
    PublicFunction_Bas::ClearLastError();
    exec("CREATE TABLE USE1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC VarWChar(50) COLLATE NOCASE, SL Integer)");
    exec("CREATE TABLE USE2 (ID INTEGER PRIMARY KEY AUTOINCREMENT, PID Integer, SM VarWChar(50) COLLATE NOCASE)");
    exec("CREATE TABLE USE3 (ID INTEGER PRIMARY KEY AUTOINCREMENT, PID Integer, BZ VarWChar(50) COLLATE NOCASE)");
    // No ID is given: the new tables number their rows from 1. PID 1 and 2 therefore mean 'a' and
    // 'b', and 'Mixed' has no line. USE1 joined to USE2 gives 2 rows, left joined 3.
    exec("INSERT INTO USE1 (MC, SL) VALUES ('a', 1)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('b', 2)");
    exec("INSERT INTO USE1 (MC, SL) VALUES ('Mixed', 3)");
    exec("INSERT INTO USE2 (PID, SM) VALUES (1, 'x')");
    exec("INSERT INTO USE2 (PID, SM) VALUES (2, 'y')");
    exec("INSERT INTO USE3 (PID, BZ) VALUES (1, 'n')");
    exec("CREATE TABLE TSysTableRelation (RelID INTEGER PRIMARY KEY AUTOINCREMENT, MainTable VarWChar(50), "
         "MainField VarWChar(50), SubTable VarWChar(50), SubField VarWChar(50), RKey VarWChar(50))");
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE1', 'ID', 'USE2', 'PID', 'R12')");
    exec("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
         "VALUES ('USE1', 'ID', 'USE3', 'PID', 'R13')");

    auto catalogue = std::make_shared<TTables_cls>();
    addLedger(*catalogue, "USE1", "订单", {{"ID", "编号"}, {"MC", "名称"}, {"SL", "数量"}});
    addLedger(*catalogue, "USE2", "明细", {{"ID", "行号"}, {"PID", "单号"}, {"SM", "说明"}});
    addLedger(*catalogue, "USE3", "备注", {{"ID", "备注号"}, {"PID", "单号"}, {"BZ", "内容"}});
    // USE4 exists only in the catalogue; no database table is created for it.
    addLedger(*catalogue, "USE4", "其他", {{"ID", "号"}, {"QT", "其他"}});
    gDBBase->UserTable = catalogue;
}

void SQLAnalyseTest::TearDown()
{
    messages.reset();
    PublicFunction_Bas::ClearLastError();
    GlobalsTest::TearDown();
}

// Walks to the end instead of asking for a record count; an empty result gives 0.
qint32 SQLAnalyseTest::rowsOf(const QString &sql)
{
    qint32 rows = 0;
    for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
        ++rows;
    return rows;
}

QString SQLAnalyseTest::lastLoggedPosition()
{
    const QStringList rows = errorLogRows();
    // The second part of a row split at '|': "a|b|c" gives "b". An empty log gives an empty
    // string.
    return rows.isEmpty() ? QString() : rows.last().section('|', 1, 1);
}
