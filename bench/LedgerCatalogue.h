#pragma once

// The catalogue rows (TSysTables, TSysFields) of many ledgers, written into a database that has the
// two tables, in the caller's transaction: ledger t is "USE2026" and t in seven digits, captioned
// "台帐" and t, with `columns` text columns named "MC" and t * 100 + c.

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <QString>

inline void addLedgerCatalogue(const ado::ConnectionPtr &conn, int ledgers, int columns)
{
    auto tables = ado::Recordset::create();
    tables->Open("SELECT * FROM TSysTables WHERE 1=2", conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    auto fields = ado::Recordset::create();
    fields->Open("SELECT * FROM TSysFields WHERE 1=2", conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    for (int t = 1; t <= ledgers; ++t) {
        const QString table = QStringLiteral("USE2026%1").arg(t, 7, 10, QLatin1Char('0'));
        tables->AddNew();
        tables->Field("Tablename").setValue(table);
        tables->Field("TableViewname").setValue(QStringLiteral("台帐%1").arg(t));
        tables->Field("SysTableType").setValue(2);
        for (int c = 1; c <= columns; ++c) {
            fields->AddNew();
            fields->Field("Tablename").setValue(table);
            fields->Field("SysFiledName").setValue(QStringLiteral("MC%1").arg(t * 100 + c));
            fields->Field("SysFiledViewName").setValue(QStringLiteral("名称%1").arg(c));
            fields->Field("SysFieldType").setValue(-2);
            fields->Field("SysMustInput").setValue(0);
            fields->Field("SysSelect").setValue(QStringLiteral("False"));
            fields->Field("SysVersion").setValue(1);
        }
    }
    tables->UpdateBatch();
    fields->UpdateBatch();
}
