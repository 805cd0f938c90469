// The import of the Excel import window into the goods ledger, on both engines: every row or none,
// the import log's exact bytes, the counts, the clean-up of the sheet and the user-log entry.

#include "DataInputFixture.h"

#include "base/UserLog.h"
#include "common/DesktopOpen.h"
#include "core/VbValue.h"
#include "support/ExactDoubles.h"
#include "support/OpenedFiles.h"
#include "support/globals/TestMessageHandler.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using DataInputImportTest = DataInputTest;

constexpr qint64 Failed = Frm_DataInput::FailedRowColor;

// The entries written to the user log while it lives.
struct UserLogEntries
{
    UserLogEntries()
    {
        previous = SetCurrLogWriter([this](const QString &text, qint32 type) {
            entries << text + QLatin1Char('|') + QString::number(type);
        });
    }
    ~UserLogEntries() { SetCurrLogWriter(previous); }
    QStringList entries;
    CurrLogWriter previous;
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The log as the import writes it: its time line, then the two blocks between "#|" lines.
QByteArray expectedLog(const QByteArray &written, const QString &errors, const QString &imported)
{
    const QString time = QString::fromUtf8(written.mid(2, 19));
    EXPECT_TRUE(QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid()) << time.toStdString();
    return (QStringLiteral("\r\n") + time + QStringLiteral("\r\n#|\r\n") + errors + QStringLiteral("\r\n#|\r\n") +
            imported + QStringLiteral("\r\n"))
        .toUtf8();
}

// The whole path with the mouse and the keyboard: the ledger chosen from the list, "格式示例" shows the
// ledger's columns, "打开Excel" loads the sheet chosen in the picker, "检查错误" marks a value that is no
// number, the user types a number over it, checks again and "开始导入" writes the rows.
TEST_P(DataInputImportTest, APersonImportsASheetAfterCorrectingACell)
{
    createGoodsTable();
    ASSERT_TRUE(writeWorkbook(at(QStringLiteral("goods.xlsx")),
                              {{"说明", {{"本表不导入"}}},
                               {"货物", {{"名称", "数量", "单价", "日期"},
                                         {"苹果", 3, 2.5, "2024-01-05"},
                                         {"梨", "十二", 1, "2024-02-01"}}}}));
    openWindow();
    chooseLedger(QStringLiteral("TGoods"));

    clickWidget(window->QvBut_Exmple);
    ASSERT_TRUE(window->fpSp_exmple->isVisible());
    EXPECT_FALSE(window->fpSp_Excel->isVisible());
    const spread::SheetModel &example = *window->fpSp_exmple->sheet();
    // The ledger's columns but its autonumber and its picture.
    const QStringList columns{"名称", "数量", "单价", "日期", "备注", "已付"};
    for (int col = 1; col <= columns.size(); ++col)
        EXPECT_EQ(example.text(col, 1), columns.at(col - 1)) << col;

    QStringList offered;
    openWorkbook(at(QStringLiteral("goods.xlsx")), 2, &offered);
    EXPECT_EQ(offered, (QStringList{"", "说明", "货物"}));
    ASSERT_TRUE(window->fpSp_Excel->isVisible());
    EXPECT_FALSE(window->fpSp_exmple->isVisible());
    EXPECT_EQ(excelSheet().text(1, 3), "梨");

    TestMessageHandler handler;
    clickCheck();
    EXPECT_EQ(newestMessage(), " 数据类型存在错误，请检查红色标记记录 \r\n行号 [3] 列 [B] 栏目 [数量]");
    EXPECT_EQ(backColor(2, 3), Frm_DataInput::BadCellColor);
    EXPECT_EQ(backColor(2, 2), Frm_DataInput::GoodCellColor);

    ASSERT_TRUE(typeIntoCell(window->fpSp_Excel, 2, 1, "12"));
    EXPECT_EQ(excelSheet().text(2, 3), "12");
    clickCheck();
    EXPECT_EQ(newestMessage(), " 检测成功，未发现错误。");
    EXPECT_EQ(backColor(2, 3), Frm_DataInput::GoodCellColor);

    clickImport();
    EXPECT_EQ(goodsRows(), (QStringList{"苹果|3|2.5|2024-01-05|", "梨|12|1|2024-02-01|"}));
    EXPECT_EQ(newestMessage(), "导入数据[2]条，出错数据[0]条。");
    EXPECT_EQ(excelSheet().maxRows(), 1);

    closeWindow();
    EXPECT_FALSE(window->isVisible());
}

TEST_P(DataInputImportTest, ACleanSheetLandsWholeAndLeavesOnlyItsHeader)
{
    createGoodsTable();
    // two blanks set no value; a value on two lines is joined
    loadRows({{"名称", "数量", "单价", "日期", "备注"},
              {"苹果", 3, 2.5, "2024-01-05", "  "},
              {"梨", "12", "-0.25", QVariant(), "两\r\n行"},
              {"桃", QVariant(), QVariant(), "2024-02-29", "x"}});
    UserLogEntries userLog;
    TestMessageHandler handler;
    clickImport();

    EXPECT_EQ(goodsRows(), (QStringList{"苹果|3|2.5|2024-01-05|", "梨|12|-0.25||两行", "桃|||2024-02-29|x"}));
    EXPECT_EQ(newestMessage(), "导入数据[3]条，出错数据[0]条。");
    const QByteArray log = fileBytes(at(QStringLiteral("inLog.Txt")));
    EXPECT_EQ(log, expectedLog(log, QString(),
                               "[已插入数据] 行号 4\r\n\r\n[已插入数据] 行号 3\r\n\r\n[已插入数据] 行号 2\r\n\r\n"));
    // no question after a clean import: only the help question was asked
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(excelSheet().maxRows(), 1);
    EXPECT_EQ(excelSheet().text(1, 1), "名称");
    EXPECT_EQ(userLog.entries, QStringList{"从Excel导入数据【3】行，到【货物】台帐|3"});
    EXPECT_TRUE(window->PgBar->isHidden());
    EXPECT_TRUE(window->But_input->isEnabled());
    EXPECT_TRUE(window->fpSp_Excel->isEnabled());
    // the clean-up addresses whole rows
    EXPECT_EQ(window->cursorCol, -1);
}

// A number column gets the double the workbook holds, not the 15 digits the sheet shows; a text
// column gets the text as shown.
TEST_P(DataInputImportTest, NumbersArriveAsTheWorkbookHoldsThem)
{
    createGoodsTable();
    const QList<ExactDouble> &doubles = doublesNeeding17Digits();
    QList<QVariantList> rows{{"名称", "单价", "备注"}};
    for (const ExactDouble &d : doubles)
        rows << QVariantList{QString::fromLatin1(d.name), d.value, d.value};
    loadRows(rows);
    TestMessageHandler handler;
    clickImport();
    for (const auto &tip : handler.tips)
        ADD_FAILURE() << tip.text.toStdString();
    for (const auto &error : handler.errors)
        ADD_FAILURE() << error.explanation.toStdString() << " " << error.detail.toStdString();
    for (const auto &notice : handler.notices)
        ADD_FAILURE() << notice.text.toStdString();

    ado::RecordsetPtr rs = open("SELECT MC, DJ, BZ FROM TGoods ORDER BY ID_XH", ado::adLockReadOnly);
    for (const ExactDouble &d : doubles) {
        SCOPED_TRACE(d.name);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Field(0).Value().toString(), QString::fromLatin1(d.name));
        EXPECT_EQ(rs->Field(1).Value().toDouble(), d.value);
        EXPECT_EQ(rs->Field(2).Value().toString(), vb::CStr(d.value));
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->Eof());
}

// The loaded sheet shows the numbers under a ledger's number column with that column's decimal
// places, as the record grid and the statistics show them; the values themselves stay as held.
TEST_P(DataInputImportTest, TheSheetShowsNumbersWithTheirColumnsPlaces)
{
    loadRows({{"名称", "数量", "单价", "备注"},
              {"甲", 3, 43.6, 43.6},
              {"乙", 12, 6137, "6137.00"},
              {"丙", 2.5, "6137.00", "x"}});
    const struct
    {
        int col;
        int row;
        const char *text;
        double held; // NaN: no number held
    } cases[] = {
        {3, 2, "43.60", 43.6},  {3, 3, "6137.00", 6137}, {3, 4, "6137.00", 6137},
        {2, 2, "3", 3},         {2, 3, "12", 12},
        {2, 4, "2.5", 2.5}, // a fraction under the integer column is shown as it is, not rounded
        {4, 3, "6137", std::nan("")}, // no number column: the tidy-up's text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(excelSheet().text(c.col, c.row), c.text);
        if (!std::isnan(c.held)) {
            EXPECT_EQ(vb::CDbl(excelSheet().value(c.col, c.row)), c.held);
        }
    }
}

TEST_P(DataInputImportTest, AFailedRowLeavesTheLedgerAndTheSheetAsTheyWere)
{
    struct Case
    {
        const char *what;
        QVariantList row3;
        QVariantList row4;
        int failedRow;
        QString place; // where the error block's entry names the cell, after its reason
        QString reason; // what the message and the log say of a value that cannot be stored
        QString logged; // what the log says of a database's refusal (the message names the place only)
        QVariantList header{"名称", "数量", "单价"};
    };
    const Case cases[] = {
        {"a value its column cannot hold", {"梨", "many", "1"}, {"桃", "2", "1"}, 3, " 列 [B] 栏目 [数量]",
         "[many]不是数字", "[many]不是数字"},
        // a fraction under the integer column, as text and as a number cell: refused, never rounded
        {"a fraction typed under a whole-number column", {"梨", "2.5", "1"}, {"桃", "2", "1"}, 3, " 列 [B] 栏目 [数量]",
         "[2.5]不是整数，该栏目只能存入整数", "[2.5]不是整数，该栏目只能存入整数"},
        {"a fraction held under a whole-number column", {"梨", 1, "1"}, {"桃", 12.5, "1"}, 4, " 列 [B] 栏目 [数量]",
         "[12.5]不是整数，该栏目只能存入整数", "[12.5]不是整数，该栏目只能存入整数"},
        // the database's refusals: explained in the log in the user's words
        {"a name written before", {"梨", "1", "1"}, {"苹果", "2", "1"}, 4, " 列 [A] 栏目 [名称]", {},
         "台帐中存在重复的记录！"},
        {"a required name left empty", {"梨", "1", "1"}, {QVariant(), "2", "1"}, 4, " 列 [A] 栏目 [名称]", {},
         "由于数据库底层限定,某栏目必须填写或不允许为空."},
        // the database numbers it; row 2 leaves it empty
        {"a value for the autonumber column", {"梨", "1", "1", 7}, {"桃", "2", "1"}, 3, " 列 [D] 栏目 [序号]",
         "该栏目由数据库自动编号，不能导入", "该栏目由数据库自动编号，不能导入", {"名称", "数量", "单价", "序号"}},
    };
    createGoodsTable();
    exec("INSERT INTO TGoods (MC) VALUES ('旧')");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        MessageBoxService::clear();
        loadRows({c.header, {"苹果", "1", "1"}, c.row3, c.row4});
        UserLogEntries userLog;
        TestMessageHandler handler;
        OpenedFiles opened;
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        clickImport();

        EXPECT_EQ(goodsRows(), QStringList{"旧||||"});
        // the message names the row, the cell and, for a value that cannot be stored, why
        EXPECT_EQ(newestMessage(), QStringLiteral("导入数据[0]条，出错数据[1]条。\r\n行号 [%1]").arg(c.failedRow) +
                                       c.place + (c.reason.isEmpty() ? QString() : " " + c.reason));
        const QString log = QString::fromUtf8(fileBytes(at(QStringLiteral("inLog.Txt"))));
        const qsizetype entry = log.indexOf(QStringLiteral("[插入数据错误]: 行号 [%1]\r\n").arg(c.failedRow));
        ASSERT_GE(entry, 0) << log.toStdString();
        // the entry's line: the explanation and the place, no error number before it
        const qsizetype line = entry + log.mid(entry).indexOf("\r\n") + 2;
        EXPECT_EQ(log.mid(line, log.indexOf("\r\n", line) - line), c.logged + c.place) << log.toStdString();
        EXPECT_TRUE(log.endsWith("\r\n#|\r\n\r\n")) << log.toStdString();
        ASSERT_EQ(MessageBoxService::requests().size(), 2);
        const MessageBoxService::Request question = MessageBoxService::requests().last();
        EXPECT_EQ(question.prompt, "导入数据时有1条记录产生错误。\r\r\n是否查看日志？");
        EXPECT_EQ(question.title, "错误提示");
        EXPECT_EQ(question.style, 4 + 32);
        EXPECT_EQ(opened.files, QStringList{at(QStringLiteral("inLog.Txt"))});

        // nothing removed, and only the named row marked
        EXPECT_EQ(excelSheet().maxRows(), 4);
        EXPECT_EQ(excelSheet().text(1, 2), "苹果");
        for (int row = 2; row <= 4; ++row) {
            if (row == c.failedRow)
                EXPECT_EQ(backColor(3, row), Failed) << row;
            else
                EXPECT_NE(backColor(3, row), Failed) << row;
        }
        EXPECT_EQ(userLog.entries, QStringList{"从Excel导入数据【0】行，到【货物】台帐|3"});
    }
}

// 是 to 是否查看日志？ on a desktop with no program for text files: the user is told where the log is.
TEST_P(DataInputImportTest, ALogNoProgramOpensIsNamedWhereItLies)
{
    createGoodsTable();
    loadRows({{"名称", "数量"}, {"苹果", "many"}});
    TestMessageHandler handler;
    PublicFunction_Bas::SetDesktopOpener([](const QUrl &) { return false; });
    const auto desktopBack = qScopeGuard([] { PublicFunction_Bas::SetDesktopOpener(nullptr); });
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickImport();

    const QStringList prompts = [] {
        QStringList lines;
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            lines << request.prompt;
        return lines;
    }();
    ASSERT_GE(prompts.size(), 2);
    EXPECT_EQ(prompts.at(prompts.size() - 2), "导入数据时有1条记录产生错误。\r\r\n是否查看日志？");
    EXPECT_EQ(prompts.last(), QStringLiteral("无法打开[") + QDir::toNativeSeparators(at(QStringLiteral("inLog.Txt"))) +
                                  QStringLiteral("]：本机没有可以打开它的程序。"));
    EXPECT_TRUE(QString::fromUtf8(fileBytes(at(QStringLiteral("inLog.Txt")))).contains("[many]不是数字 列 [B] 栏目 [数量]"));
}

TEST_P(DataInputImportTest, ARefusedRowNamesTheColumnTheEngineNames)
{
    // Column names that are words of the engines' messages; a caption with a character GBK lacks.
    addLedger(QStringLiteral("TWords"), QStringLiteral("词语"),
              {{"Field", "栏", -2}, {"Key", "键", -2}, {"Value", "值", -2}, {"Qty", "数😀", 0}});
    exec("CREATE TABLE TWords (Field VarWChar(50), Key VarWChar(50), Value VarWChar(50) NOT NULL UNIQUE, "
         "Qty Integer)");
    const struct
    {
        const char *what;
        QVariantList row3;
        QString place;
    } cases[] = {
        {"a value written before", {"c", "d", "x"}, " 列 [C] 栏目 [值]\r\n"},
        {"a value the table requires left empty", {"c", "d"}, " 列 [C] 栏目 [值]\r\n"},
        // the log holds every character of the caption
        {"a number its column cannot hold", {"c", "d", "y", "many"}, " 列 [D] 栏目 [数😀]\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        MessageBoxService::clear();
        QFile::remove(at(QStringLiteral("inLog.Txt")));
        loadRows({{"栏", "键", "值", "数😀"}, {"a", "b", "x", 1}, c.row3}, QStringLiteral("TWords"));
        TestMessageHandler handler;
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickImport();

        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TWords").toInt(), 0);
        const QString log = QString::fromUtf8(fileBytes(at(QStringLiteral("inLog.Txt"))));
        const qsizetype entry = log.indexOf(QStringLiteral("[插入数据错误]: 行号 [3]\r\n"));
        ASSERT_GE(entry, 0) << log.toStdString();
        EXPECT_GT(log.indexOf(c.place, entry), entry) << log.toStdString();
    }
}

// The connection, the ledger's table or one of its columns failing stores no row: every filled row
// fails with that error and is logged, and the user is asked as after failed rows.
TEST_P(DataInputImportTest, AFailureOfTheLedgerItselfFailsEveryFilledRow)
{
    struct Case
    {
        const char *what;
        const char *table;           // the goods table as the case creates it
        std::function<void()> before; // run after the workbook is loaded, before the import
        bool tableLeft = true;
    };
    const char *withPrice = "CREATE TABLE TGoods (ID_XH INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "MC VarWChar(255) NOT NULL, SL Integer, DJ Double)";
    const Case cases[] = {
        {"the connection fails", withPrice,
         [this] {
             if (GetParam() == Engine::Sqlite) {
                 gDBBase->setDB_Server_str(at(QStringLiteral("no such folder")));
             } else {
                 const QString text = connectionText() + QStringLiteral(" dbname=korvane_no_such_database");
                 gDBBase->setConfigReader([text](DB_Base_cls &db) {
                     db.DB_ISType_ = 2;
                     return text;
                 });
             }
         }},
        {"the table is gone", withPrice, [this] { exec("DROP TABLE TGoods"); }, false},
        {"a column of the ledger is missing from the table",
         "CREATE TABLE TGoods (ID_XH INTEGER PRIMARY KEY AUTOINCREMENT, MC VarWChar(255) NOT NULL, SL Integer)",
         [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        MessageBoxService::clear();
        exec("DROP TABLE IF EXISTS TGoods");
        exec(c.table);
        gDBBase->CloseConnection();
        configureDatabaseObject();
        // row 3 is blank
        loadRows({{"名称", "数量", "单价"}, {"苹果", "1", "1"}, {}, {"梨", "2", "2"}});
        c.before();
        UserLogEntries userLog;
        TestMessageHandler handler;
        handler.queueAnswer(MessageHandler::IdNo); // stay after a connection error
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickImport();

        EXPECT_EQ(newestMessage(), "导入数据[0]条，出错数据[2]条。\r\n行号 [2]\r\n行号 [4]");
        // each filled row carries the error, newest first
        const QString log = QString::fromUtf8(fileBytes(at(QStringLiteral("inLog.Txt"))));
        const QRegularExpression entry(QStringLiteral("\\[插入数据错误\\]: 行号 \\[(\\d+)\\]\r\n([^\r\n]+)\r\n"));
        QStringList rows;
        QStringList errors;
        for (QRegularExpressionMatchIterator it = entry.globalMatch(log); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            rows << m.captured(1);
            errors << m.captured(2);
        }
        EXPECT_EQ(rows, (QStringList{"4", "2"})) << log.toStdString();
        EXPECT_EQ(errors.size(), 2);
        EXPECT_EQ(errors.value(0), errors.value(1));
        ASSERT_EQ(MessageBoxService::requests().size(), 2);
        EXPECT_EQ(MessageBoxService::requests().last().prompt, "导入数据时有2条记录产生错误。\r\r\n是否查看日志？");
        EXPECT_EQ(backColor(1, 2), Failed);
        EXPECT_NE(backColor(1, 3), Failed);
        EXPECT_EQ(backColor(1, 4), Failed);
        EXPECT_EQ(excelSheet().maxRows(), 4);
        EXPECT_EQ(userLog.entries, QStringList{"从Excel导入数据【0】行，到【货物】台帐|3"});
        gDBBase->CloseConnection();
        configureDatabaseObject();
        if (c.tableLeft) {
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM TGoods").toInt(), 0);
        }
    }
}

TEST_P(DataInputImportTest, BlankRowsArePassedOver)
{
    createGoodsTable();
    // row 3 blank, row 4 blanks only, row 5 filled outside the ledger's columns only
    loadRows({{"名称", "数量", "其他"}, {"苹果", 1}, {}, {"  ", " "}, {QVariant(), QVariant(), "z"}, {"梨", 2}});
    TestMessageHandler handler;
    clickImport();

    EXPECT_EQ(goodsRows(), (QStringList{"苹果|1|||", "梨|2|||"}));
    EXPECT_EQ(newestMessage(), "导入数据[2]条，出错数据[0]条。");
    const QByteArray log = fileBytes(at(QStringLiteral("inLog.Txt")));
    EXPECT_EQ(log, expectedLog(log, QString(), "[已插入数据] 行号 6\r\n\r\n[已插入数据] 行号 2\r\n\r\n"));
    // the passed-over rows stay; the one with a value outside the ledger's columns ends the sheet
    EXPECT_EQ(excelSheet().maxRows(), 4);
    EXPECT_EQ(excelSheet().text(3, 4), "z");
}

// Rows go to the database in batches of rows that fill the same columns: the ledger gets them in
// sheet order whatever the batches, and a row refused in a late batch is still the one named and
// marked, with nothing written.
TEST_P(DataInputImportTest, LongSheetsLandInSheetOrderAndALateRefusedRowIsNamed)
{
    const struct
    {
        const char *what;
        int refusedRow; // 0: none
    } cases[] = {{"a clean sheet", 0}, {"a name written before, late in the sheet", 1100}};
    createGoodsTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        MessageBoxService::clear();
        exec("DELETE FROM TGoods");
        QList<QVariantList> rows{{"名称", "数量"}};
        QStringList expected;
        for (int row = 2; row <= 1201; ++row) {
            // runs of rows longer than one batch, broken by rows that leave the number empty
            const QVariant quantity = row % 500 == 0 ? QVariant() : QVariant(row);
            const QString name = row == c.refusedRow ? QStringLiteral("货2") : QStringLiteral("货%1").arg(row);
            rows << QVariantList{name, quantity};
            expected << name + QLatin1Char('|') + (quantity.isNull() ? QString() : QString::number(row)) +
                            QStringLiteral("|||");
        }
        loadRows(rows);
        TestMessageHandler handler;
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        clickImport();

        if (c.refusedRow == 0) {
            EXPECT_EQ(goodsRows(), expected);
            EXPECT_EQ(newestMessage(), "导入数据[1200]条，出错数据[0]条。");
            continue;
        }
        EXPECT_EQ(goodsRows(), QStringList());
        EXPECT_EQ(newestMessage(), QStringLiteral("导入数据[0]条，出错数据[1]条。\r\n行号 [%1] 列 [A] 栏目 [名称]")
                                       .arg(c.refusedRow));
        const QString log = QString::fromUtf8(fileBytes(at(QStringLiteral("inLog.Txt"))));
        EXPECT_TRUE(log.contains(QStringLiteral("[插入数据错误]: 行号 [%1]\r\n").arg(c.refusedRow))) << log.toStdString();
        EXPECT_EQ(backColor(2, c.refusedRow), Failed);
        EXPECT_NE(backColor(2, c.refusedRow - 1), Failed);
        EXPECT_EQ(excelSheet().maxRows(), 1201);
    }
}

// In a long sheet the check and the import name the first bad cells and rows, in row order, and
// how many there are.
TEST_P(DataInputImportTest, TheFirstBadCellsAndRowsAreNamed)
{
    createGoodsTable();
    QList<QVariantList> rows{{"名称", "数量"}};
    for (int row = 2; row <= 14; ++row)
        rows << QVariantList{row == 3 ? QVariant() : QVariant(QStringLiteral("货%1").arg(row)), "x"};
    loadRows(rows);
    TestMessageHandler handler;
    clickCheck();
    // the required name of row 3 comes between the numbers of rows 2 and 3
    QString cells = " 数据类型存在错误，请检查红色标记记录 \r\n行号 [2] 列 [B] 栏目 [数量]\r\n行号 [3] 列 [A] 栏目 [名称]";
    for (int row = 3; row <= 10; ++row)
        cells += QStringLiteral("\r\n行号 [%1] 列 [B] 栏目 [数量]").arg(row);
    EXPECT_EQ(newestMessage(), cells + "\r\n……共14处");

    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickImport();
    QString failed = "导入数据[0]条，出错数据[13]条。";
    for (int row = 2; row <= 11; ++row)
        failed += QStringLiteral("\r\n行号 [%1] 列 [B] 栏目 [数量] [x]不是数字").arg(row);
    EXPECT_EQ(newestMessage(), failed + "\r\n……共13行");
    EXPECT_TRUE(goodsRows().isEmpty());
}

TEST_P(DataInputImportTest, SheetsOfMoreThan32767RowsImport)
{
    createGoodsTable();
    openWindow();
    // Shown without modality: the harness takes a modal window open for over a second for one that
    // nobody answers, and this import may well take that long.
    window->hide();
    window->setWindowModality(Qt::NonModal);
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    window->show();
    chooseLedger(QStringLiteral("TGoods"));
    constexpr int rows = 40000;
    spread::SheetModel &sheet = excelSheet();
    sheet.beginUpdate();
    sheet.reset(2, rows + 1);
    sheet.setValue(1, 1, QStringLiteral("名称"));
    sheet.setValue(2, 1, QStringLiteral("数量"));
    for (int row = 2; row <= rows + 1; ++row) {
        sheet.setValue(1, row, QStringLiteral("货") + QString::number(row));
        sheet.setValue(2, row, QString::number(row));
    }
    sheet.endUpdate();
    UserLogEntries userLog;
    TestMessageHandler handler;
    clickImport();

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TGoods").toInt(), rows);
    EXPECT_EQ(scalar("SELECT MAX(SL) FROM TGoods").toInt(), rows + 1);
    EXPECT_EQ(newestMessage(), "导入数据[40000]条，出错数据[0]条。");
    EXPECT_EQ(userLog.entries, QStringList{"从Excel导入数据【40000】行，到【货物】台帐|3"});
    EXPECT_EQ(sheet.maxRows(), 1);
}

TEST_P(DataInputImportTest, WhileImportingTheBarMovesAndTheWindowCannotBeUsedOrClosed)
{
    createGoodsTable();
    QList<QVariantList> rows{{"名称", "数量"}};
    for (int i = 1; i <= 300; ++i)
        rows << QVariantList{QStringLiteral("货%1").arg(i), i};
    loadRows(rows);
    TestMessageHandler handler;
    QList<int> values;
    bool anyControlEnabled = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (window->messageText().contains(QStringLiteral("检测成功"))) // the check has ended
            values << window->PgBar->Value();
        for (QWidget *control : std::initializer_list<QWidget *>{window->But_input, window->But_check,
                                                                 window->But_OutExcel, window->QvBut_openExcel,
                                                                 window->ImgCom_Table, window->fpSp_Excel})
            anyControlEnabled = anyControlEnabled || control->isEnabled();
        closeWindow(); // Escape, refused while the import runs
    });
    watcher.start(0);
    clickImport();
    watcher.stop();

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TGoods").toInt(), 300);
    EXPECT_FALSE(anyControlEnabled);
    // converting and writing each move the bar
    EXPECT_TRUE(std::any_of(values.cbegin(), values.cend(), [](int v) { return v > 0 && v < 50; }));
    EXPECT_TRUE(std::any_of(values.cbegin(), values.cend(), [](int v) { return v > 50; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->But_input->isEnabled());
    EXPECT_TRUE(window->ImgCom_Table->isEnabled());
    closeWindow();
    EXPECT_FALSE(window->isVisible());
}

TEST_P(DataInputImportTest, AnImportThatIsNotAllowedWritesNothing)
{
    createGoodsTable();
    // the required 名称 column is missing
    loadRows({{"数量"}, {1}});
    UserLogEntries userLog;
    clickImport();
    EXPECT_TRUE(goodsRows().isEmpty());
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("inLog.Txt"))));
    EXPECT_TRUE(userLog.entries.isEmpty());
    EXPECT_EQ(excelSheet().maxRows(), 2);
}

KORVANE_INSTANTIATE_ON_ENGINES(DataInputImportTest);

} // namespace
