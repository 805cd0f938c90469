#pragma once

// The fixture of the Excel import window tests: a goods ledger, workbooks written by the test, the
// window opened with its help question answered, the open dialog and the sheet picker answered; the
// window is used with the mouse and the keyboard.

#include "records/RecordsWindows.h"
#include "records/excel/ExcelOptions.h"
#include "records/excel/Frm_DataInput.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "controls/QvPressBar.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/excel/XlsxWriter.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "support/WidgetEvents.h"
#include "PopupClicks.h"
#include "support/globals/GlobalsTest.h"
#include "widgets/CommonDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>


struct FieldSpec
{
    QString name;
    QString caption;
    qint16 type;
    bool required = false;
};

// The rows of one workbook sheet; each row a list of values from column A.
struct SheetSpec
{
    QString name;
    QList<QVariantList> rows;
};

inline bool writeWorkbook(const QString &path, const QList<SheetSpec> &sheets)
{
    excel::XlsxWriter writer;
    bool ok = writer.open(path);
    for (const SheetSpec &sheet : sheets) {
        ok = ok && writer.addSheet(sheet.name);
        for (const QVariantList &row : sheet.rows)
            ok = ok && writer.writeRow(row);
    }
    return writer.close() && ok;
}

// Answers the next sheet picker: chooses the entry from its list and clicks OK, or, when the entry
// is -1, leaves it with the Escape key.
inline void answerPicker(int entry, QStringList *offered = nullptr)
{
    QTimer::singleShot(0, [entry, offered] {
        auto *picker = qobject_cast<ExcelOptions *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        if (offered) {
            for (int i = 0; i < picker->Combo1->count(); ++i)
                *offered << picker->Combo1->itemText(i);
        }
        if (entry < 0) {
            pressKey(picker, Qt::Key_Escape);
            return;
        }
        chooseComboIndex(picker->Combo1, entry);
        clickWidget(picker->Command1);
    });
}

class DataInputTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        qputenv("KORVANE_HOME", dir.path().toLocal8Bit());
        records::RegisterWindows();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        addLedger(QStringLiteral("TGoods"), QStringLiteral("货物"),
                  {{"ID_XH", "序号", -6, true}, {"MC", "名称", -2, true}, {"SL", "数量", 0},
                   {"DJ", "单价", -1}, {"RQ", "日期", -5}, {"BZ", "备注", -3}, {"ZP", "照片", -4},
                   {"YF", "已付", -7}});
    }

    void TearDown() override
    {
        window.reset();
        CommonDialogs::setOpenFileChooser(nullptr);
        qunsetenv("KORVANE_HOME");
        GlobalsTest::TearDown();
    }

    void addLedger(const QString &name, const QString &caption, const QList<FieldSpec> &fields)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        table->TableType_int = 2;
        for (const FieldSpec &f : fields)
            table->Fields_().Add(f.name, f.caption, f.type, 0, false, QString(), false, true, false, f.required,
                                 QString(), 1, QString(), name);
        gDBBase->UserTable->AddItem(table);
    }

    // Saves a picture of the widget into the screenshot folder beside the test program.
    static bool saveScreenshot(QWidget *widget, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        return widget->grab().save(folder + QLatin1Char('/') + name);
    }

    QString at(const QString &name) const { return dir.filePath(name); }

    // Opens the window, answering its help question with `help`.
    void openWindow(int help = MessageBoxService::IdNo)
    {
        MessageBoxService::queueAnswer(help);
        window.reset(new Frm_DataInput);
        window->show();
    }

    // Chooses the ledger from the window's list.
    void chooseLedger(const QString &name)
    {
        const int index = window->ImgCom_Table->findData(name);
        ASSERT_GE(index, 0);
        chooseComboIndex(window->ImgCom_Table, index);
    }

    // Clicks "打开Excel", answers the open dialog with the file and the picker with the entry.
    void openWorkbook(const QString &file, int entry, QStringList *offered = nullptr)
    {
        CommonDialogs::setOpenFileChooser([this, file](const CommonDialogs::OpenFileRequest &request) {
            EXPECT_EQ(request.title, "打开Excel文件...");
            EXPECT_EQ(request.filters, QStringList{"Excel 文件 (*.xls *.xlsx)"});
            startedFrom = request.fileName;
            return CommonDialogs::FileChoice{file, 1};
        });
        if (entry != -2)
            answerPicker(entry, offered);
        clickWidget(window->QvBut_openExcel);
    }

    // The window's buttons "检查错误" and "开始导入".
    void clickCheck() { clickWidget(window->But_check); }
    void clickImport() { clickWidget(window->But_input); }

    // Closes the window with the Escape key.
    void closeWindow() { pressKey(window.get(), Qt::Key_Escape); }

    // The cell of the sheet (columns and rows from 1).
    static QModelIndex cell(spread::SheetView *sheet, int col, int row)
    {
        return sheet->model()->index(row - 1, col - 1);
    }

    // Loads a one-sheet workbook of these rows into the window with the ledger (the goods) chosen.
    void loadRows(const QList<QVariantList> &rows, const QString &ledger = QStringLiteral("TGoods"))
    {
        ASSERT_TRUE(writeWorkbook(at(QStringLiteral("book.xlsx")), {{QStringLiteral("S1"), rows}}));
        openWindow();
        chooseLedger(ledger);
        openWorkbook(at(QStringLiteral("book.xlsx")), 1);
    }

    spread::SheetModel &excelSheet() const { return *window->fpSp_Excel->sheet(); }
    qint64 backColor(int col, int row) const
    {
        const QColor color = excelSheet().backColor(col, row);
        return color.isValid() ? vb::vbFromColor(color) : -1;
    }
    // The newest message of the message box (the text under the first dash line).
    QString newestMessage() const
    {
        const QString text = window->messageText();
        const int start = text.indexOf(QStringLiteral("\r\n")) + 2;
        const int end = text.indexOf(QStringLiteral("\r\n----------["), start);
        return text.mid(start, (end < 0 ? text.size() - 2 : end) - start);
    }

    QTemporaryDir dir;
    std::unique_ptr<Frm_DataInput> window;
    QString startedFrom; // the file name the last open dialog was shown with

    // Import: the goods ledger's table in the test database, with its names unique, and its rows.
    void createGoodsTable()
    {
        exec("CREATE TABLE TGoods (ID_XH INTEGER PRIMARY KEY AUTOINCREMENT, MC VarWChar(255) NOT NULL UNIQUE, "
             "SL Integer, DJ Double, RQ Date, BZ Memo, ZP LongBinary, YF Bit)");
    }
    // The goods rows in the order written, each "MC|SL|DJ|RQ|BZ" (dates as YYYY-MM-DD, Null empty).
    QStringList goodsRows()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT MC, SL, DJ, RQ, BZ FROM TGoods ORDER BY ID_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < 5; ++i) {
                const QVariant v = rs->Field(i).Value();
                values << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"))
                                                              : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
};

