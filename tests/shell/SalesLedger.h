#pragma once

// The sales ledger the analyst's roads work on: 地区 and 产品 as text, 数量 whole numbers, 金额 with two
// decimals, 日期 a date. Its rows are written on a connection of the test's own, in one transaction,
// from a rule the test can compute again: row i (0-based) is in region i % 3, product (i / 3) % 3,
// quantity i % 50 + 1, amount ((i * 3739) % 50000 + 1) / 100 (0.01 to 500.00) and day i % 365 of 2026.

#include "ProgramRoad.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDate>
#include <QMap>

#include <functional>

namespace sales {

inline const QStringList kRegions = {QStringLiteral("华东"), QStringLiteral("华南"), QStringLiteral("华北")};
inline const QStringList kProducts = {QStringLiteral("螺丝"), QStringLiteral("螺母"), QStringLiteral("垫圈")};

inline const QList<road::Column> kColumns = {{QStringLiteral("地区"), -2},
                                             {QStringLiteral("产品"), -2},
                                             {QStringLiteral("数量"), 0},
                                             {QStringLiteral("金额"), -1},
                                             {QStringLiteral("日期"), -5}};

struct Row
{
    QString region;
    QString product;
    int quantity;
    qint64 cents; // the amount in cents: sums are exact in whole numbers
    QDate day;
};

inline Row row(int i)
{
    return Row{kRegions.at(i % 3), kProducts.at((i / 3) % 3), i % 50 + 1, (i * 3739) % 50000 + 1,
               QDate(2026, 1, 1).addDays(i % 365)};
}

// The sum of the amounts of rows 0..count-1 in cents, by "region|product" ("" for either means all).
inline qint64 centsOf(int count, const QString &region, const QString &product)
{
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        const Row r = row(i);
        if ((region.isEmpty() || r.region == region) && (product.isEmpty() || r.product == product))
            total += r.cents;
    }
    return total;
}

// The ledger's field names by caption, from the catalogue as stored.
inline QMap<QString, QString> fieldNames(ado::Connection &conn, const QString &table)
{
    QMap<QString, QString> names;
    for (ado::RecordsetPtr rs = conn.Execute(QStringLiteral("SELECT SysFiledViewName, SysFiledName FROM TSysFields "
                                                            "WHERE Tablename = '%1'")
                                                 .arg(table));
         !rs->Eof(); rs->MoveNext())
        names.insert(rs->Field(0).Value().toString(), rs->Field(1).Value().toString());
    return names;
}

// Rows 0..count-1 written into the ledger, in one transaction.
inline void fill(const QString &databaseText, const QString &table, int count)
{
    auto conn = ado::Connection::create();
    conn->Open(databaseText);
    const QMap<QString, QString> f = fieldNames(*conn, table);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES ")
                               .arg(table, f.value(QStringLiteral("地区")), f.value(QStringLiteral("产品")),
                                    f.value(QStringLiteral("数量")), f.value(QStringLiteral("金额")),
                                    f.value(QStringLiteral("日期")));
    conn->BeginTrans();
    for (int i = 0; i < count; ++i) {
        const Row r = row(i);
        conn->Execute(insert + QStringLiteral("('%1', '%2', %3, %4, '%5')")
                                   .arg(r.region, r.product)
                                   .arg(r.quantity)
                                   .arg(QString::number(r.cents / 100) + QLatin1Char('.')
                                            + QStringLiteral("%1").arg(r.cents % 100, 2, 10, QLatin1Char('0')))
                                   .arg(r.day.toString(QStringLiteral("yyyy-MM-dd"))));
    }
    conn->CommitTrans();
    conn->Close();
}

} // namespace sales

// A journey on the sales ledger: the first start makes it in the wizard, its rows are written while
// the program is stopped, and the next start is where the journey goes on.
class SalesRoadTest : public ProgramRoadTest
{
protected:
    // The program started again on the ledger `caption` with `rows` rows; null when a step failed.
    MDIMain *startWithSales(const QString &caption, int rows, QString *table = nullptr)
    {
        return startWithSalesRows(caption, [this, rows, table](const QString &made) {
            sales::fill(databaseText(), made, rows);
            if (table)
                *table = made;
        });
    }

    // The program started again on the ledger `caption`, whose rows `write` wrote while the program
    // was stopped (given the ledger's table); null when a step failed.
    MDIMain *startWithSalesRows(const QString &caption, const std::function<void(const QString &table)> &write)
    {
        MDIMain *main = startProgram(true);
        if (!main)
            return nullptr;
        const QString made = makeLedger(main, caption, sales::kColumns);
        if (made.isEmpty()) {
            ADD_FAILURE() << "the wizard made no ledger";
            return nullptr;
        }
        stopProgram();
        write(made);
        return startProgram(false);
    }

    // The program started on the sales ledger `caption` with `rows` rows, its record window opened from
    // the start page with a 保存 bar button; null when a step failed (the failure is recorded).
    Frm_Grid *openSalesWithSave(const QString &caption, int rows, QString *table)
    {
        MDIMain *main = startWithSales(caption, rows, table);
        if (!main) {
            ADD_FAILURE() << "the program did not start on the sales ledger";
            return nullptr;
        }
        Frm_Grid *window = openFromStartPage(main, caption);
        if (!window) {
            ADD_FAILURE() << "the start page opened no record window";
            return nullptr;
        }
        makeButtons(window, {{QStringLiteral("保存"), QStringLiteral("保存")}});
        return window;
    }

    // The stored 产品 of each record of the ledger's table by its 数量, read on a connection of the
    // test's own.
    QMap<int, QString> storedSalesProducts(const QString &table)
    {
        QMap<int, QString> products;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QMap<QString, QString> f = sales::fieldNames(*reader, table);
        for (ado::RecordsetPtr rs = reader->Execute(QStringLiteral("SELECT %1, %2 FROM %3")
                                                        .arg(f.value(QStringLiteral("数量")),
                                                             f.value(QStringLiteral("产品")), table));
             !rs->Eof(); rs->MoveNext())
            products.insert(rs->Field(0).Value().toInt(), rs->Field(1).Value().toString());
        reader->Close();
        return products;
    }
};
