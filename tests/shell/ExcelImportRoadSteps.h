#pragma once

// The steps of the Excel import road: the sales workbooks the test writes, the program's file chooser
// answered by typing the workbook's name into it, the sheet picker, the window's messages, and the
// ledger read back on the test's own connection and compared row by row with what was written.

#include "SalesLedger.h"

#include "controls/QvBalloon.h"
#include "core/VbColor.h"
#include "platform/excel/XlsxWriter.h"
#include "platform/spread/SheetModel.h"
#include "records/excel/ExcelOptions.h"
#include "records/excel/Frm_DataInput.h"
#include "records/excel/PopupClicks.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

class ExcelImportRoadTest : public ProgramRoadTest
{
protected:
    static constexpr int kRows = 10000;
    // The data row (from 1, under the header row) whose 数量 holds a word in the second workbook.
    static constexpr int kBadRow = 5000;
    static inline const QString kWord = QStringLiteral("五十");

    // The sales workbook of rows 0..count-1 under the captions; with badRow > 0 that data row's
    // quantity is the word.
    static bool writeSalesWorkbook(const QString &path, int count, int badRow)
    {
        excel::XlsxWriter writer;
        bool ok = writer.open(path) && writer.addSheet(QStringLiteral("销售"));
        QStringList captions;
        for (const road::Column &column : sales::kColumns)
            captions << column.caption;
        ok = ok && writer.writeHeaderRow(captions);
        for (int i = 0; i < count && ok; ++i) {
            const sales::Row r = sales::row(i);
            const QVariant quantity = i + 1 == badRow ? QVariant(kWord) : QVariant(double(r.quantity));
            ok = writer.writeRow({r.region, r.product, quantity, double(r.cents) / 100.0, r.day});
        }
        return writer.close() && ok;
    }

    // The back colour (&HBBGGRR) of a cell of the window's workbook sheet; -1 when none is set.
    static qint64 backColor(const Frm_DataInput *window, int col, int row)
    {
        const QColor color = window->fpSp_Excel->sheet()->backColor(col, row);
        return color.isValid() ? vb::vbFromColor(color) : -1;
    }

    // 打开Excel, the workbook's full name typed into the file chooser's name box and Enter, then
    // its first sheet in the picker and OK.
    void openWorkbook(Frm_DataInput *window, const QString &path)
    {
        answerModalWhenShown<QFileDialog>([this, path](QFileDialog *chooser) {
            auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the file chooser has no name box";
                pressKey(chooser, Qt::Key_Escape);
                return;
            }
            typeInto(name, path);
            shot(chooser, QStringLiteral("ExcelImportRoad-chooser"));
            // The names the chooser offers for what was typed may be open in a list under the box:
            // the key then goes to that list, which hands it on to the box.
            if (QWidget *offered = QApplication::activePopupWidget()) {
                QTest::keyClick(offered, Qt::Key_Return);
                QCoreApplication::sendPostedEvents();
            } else {
                pressKey(name, Qt::Key_Return);
            }
            if (chooser->isVisible()) {
                ADD_FAILURE() << "the file chooser stays open";
                pressKey(chooser, Qt::Key_Escape);
            }
        });
        answerModalWhenShown<ExcelOptions>([](ExcelOptions *picker) {
            chooseComboIndex(picker->Combo1, 1);
            clickWidget(picker->Command1);
        });
        clickWidget(window->QvBut_openExcel);
        QCoreApplication::processEvents();
    }

    // The newest message of the window's message box (the text under the first dash line).
    static QString newestMessage(const Frm_DataInput *window)
    {
        const QString text = window->TxtMsg->toPlainText();
        const qsizetype start = text.indexOf(QLatin1Char('\n')) + 1;
        const qsizetype end = text.indexOf(QStringLiteral("\n----------["), start);
        return text.mid(start, (end < 0 ? text.size() : end) - start).trimmed();
    }

    // Every row of the ledger, "地区|产品|数量|金额 in cents|日期", sorted; the amounts must be the
    // two-decimal values written, the dates whole days.
    QStringList storedSales(const QString &table)
    {
        QStringList rows;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QMap<QString, QString> f = sales::fieldNames(*reader, table);
        for (ado::RecordsetPtr rs = reader->Execute(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                                                        .arg(f.value(QStringLiteral("地区")), f.value(QStringLiteral("产品")),
                                                             f.value(QStringLiteral("数量")), f.value(QStringLiteral("金额")),
                                                             f.value(QStringLiteral("日期")), table));
             !rs->Eof(); rs->MoveNext()) {
            const double amount = rs->Field(3).Value().toDouble();
            const qint64 cents = std::llround(amount * 100.0);
            const QDateTime day = rs->Field(4).Value().toDateTime();
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(rs->Field(0).Value().toString(), rs->Field(1).Value().toString(),
                             rs->Field(2).Value().toString(),
                             amount == double(cents) / 100.0 ? QString::number(cents) : QString::number(amount, 'g', 17),
                             day.time() == QTime(0, 0) ? day.date().toString(Qt::ISODate) : day.toString(Qt::ISODate));
        }
        reader->Close();
        rows.sort();
        return rows;
    }

    // The count, the sum of the quantities, the sum of the amounts in cents and that of 华南's 螺母,
    // as the database sums them.
    QStringList salesTotals(const QString &table)
    {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QMap<QString, QString> f = sales::fieldNames(*reader, table);
        const QString amount = f.value(QStringLiteral("金额"));
        const ado::RecordsetPtr rs = reader->Execute(
            QStringLiteral("SELECT COUNT(*), SUM(%1), SUM(%2), SUM(CASE WHEN %3 = '华南' AND %4 = '螺母' THEN %2 END) "
                           "FROM %5")
                .arg(f.value(QStringLiteral("数量")), amount, f.value(QStringLiteral("地区")),
                     f.value(QStringLiteral("产品")), table));
        const QStringList totals{rs->Field(0).Value().toString(), rs->Field(1).Value().toString(),
                                 QString::number(std::llround(rs->Field(2).Value().toDouble() * 100.0)),
                                 QString::number(std::llround(rs->Field(3).Value().toDouble() * 100.0))};
        rs->Close();
        reader->Close();
        return totals;
    }

    static QStringList expectedSales(int count)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i) {
            const sales::Row r = sales::row(i);
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(r.region, r.product)
                        .arg(r.quantity)
                        .arg(r.cents)
                        .arg(r.day.toString(Qt::ISODate));
        }
        rows.sort();
        return rows;
    }
};
