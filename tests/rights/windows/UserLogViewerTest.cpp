// The user log viewer: the months of a user's entries in a tree, the entries of the chosen one in a
// coloured sheet, and only that user's entries.

#include "AccountWindowFixture.h"

#include "ledger/TFields.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "rights/CUser_cls.h"
#include "rights/windows/Frm_UserLog.h"
#include "widgets/KeyedTree.h"

#include <QTreeWidget>

namespace {

// Runs the user log viewer against a log table seeded with entries of several users. SetUp
// describes the table's fields and inserts the rows, open() binds a fresh window to the shared
// account, and the click helpers drive the tree as a user would. The tests then compare the tree's
// texts with the sheet, whose rows change with the clicked node. Since a click also appends a
// count to the node's text, a lookup by text has to use the wording of that moment.
class UserLogViewerTest : public AccountWindowTest
{
protected:
    void SetUp() override
    {
        AccountWindowTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so
        // without this check the code below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        TTable_Cls &log = *gDBBase->SysTables->Item("TSysUserLog");
        const struct
        {
            const char *name, *caption;
            qint16 type;
            bool must;
        } fields[] = {{"LogDate", "日期", -5, true}, {"LogType", "类型", -2, false}, {"LogExpLain", "说明", -3, false},
                      {"LogIP", "计算机", -2, false}};
        for (const auto &f : fields)
            log.Fields_().Add(f.name, f.caption, f.type, 0, false, QString(), false, true, false, f.must, QString(), 1,
                              QString(), "TSysUserLog");
        // Rows are inserted out of date order, so the order seen later has to come from the
        // viewer. Late evening on 30 September and midnight on 1 October sit on both sides of a
        // month boundary.
        const char *const entries[][4] = {
            {"li", "2024-09-30 23:00:00", "增加数据", "九月末"},  {"li", "2024-09-02 08:00:00", "删除数据", "九月初"},
            {"li", "2024-10-01 00:00:00", "修改数据", "十月初"},  {"li", "2024-12-31 23:59:00", "退出\\关闭", "年末"},
            {"li", "2025-01-05 10:00:00", "进入\\打开", "新年"},  {"li", "2024-08-31 23:30:00", "执行", "八月末"},
            {"li", "", "未知", "无日期"},                         {"li", "2024-09-15 12:00:00", "其他", "九月中"},
            {"O'Neil", "2024-09-10 09:00:00", "执行", "他人"},    {"O", "2024-09-11 09:00:00", "执行", "O"},
        };
        // An empty date text becomes NULL rather than an empty string; that row ends up under the
        // "[无]" node.
        for (const auto &e : entries)
            exec(QStringLiteral("INSERT INTO TSysUserLog (LogUser, LogDate, LogType, LogExpLain, LogIP) VALUES "
                                "(%1, %2, %3, %4, 'PC1')")
                     .arg(literal(e[0]), *e[1] ? "'" + QString(e[1]) + "'" : QString("NULL"), literal(e[2]),
                          literal(e[3])));
    }
    void TearDown() override
    {
        window.reset();
        AccountWindowTest::TearDown();
    }

    Frm_UserLog *open(const QString &name, const QString &description = QString())
    {
        account.uName = name;
        account.uExp = description;
        // The new window is built before the assignment destroys the previous one. Both work with
        // the same account member, so its name is set before IniUerLog receives the address.
        window = std::make_unique<Frm_UserLog>();
        window->IniUerLog(&account);
        window->show();
        return window.get();
    }
    QStringList nodeTexts() const
    {
        QStringList texts;
        // The iterator goes depth first and also visits children of collapsed nodes, so the root's
        // text comes first and its months follow in display order.
        for (QTreeWidgetItemIterator it(window->TreeV); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }
    void click(const QString &key)
    {
        QTreeWidgetItem *node = window->nodes()->Find(key);
        // A failed ASSERT leaves this helper only; the calling test carries on with its next
        // statement.
        ASSERT_NE(node, nullptr) << key.toStdString();
        clickItem(window->TreeV, window->TreeV->indexFromItem(node));
    }
    QTreeWidgetItem *node(const QString &text) const
    {
        for (QTreeWidgetItemIterator it(window->TreeV); *it; ++it) {
            if ((*it)->text(0) == text)
                return *it;
        }
        return nullptr;
    }
    void clickText(const QString &text)
    {
        QTreeWidgetItem *item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        clickItem(window->TreeV, window->TreeV->indexFromItem(item));
    }
    spread::SheetModel *sheet() const { return window->fpSpd_Log->sheet(); }
    // Column 3 (the entry texts) of the sheet's rows.
    QStringList shown() const
    {
        QStringList texts;
        // Row 0 holds the column headings, so entries start at row 1; with maxRows() at 0 the list
        // stays empty.
        for (int row = 1; row <= sheet()->maxRows(); ++row)
            texts << sheet()->text(3, row);
        return texts;
    }

    CUser_cls account;
    std::unique_ptr<Frm_UserLog> window;
};

TEST_P(UserLogViewerTest, OpensWithTheMonthsNewestFirstAndNoRows)
{
    open("li", "会计");
    EXPECT_EQ(window->windowTitle(), "li【会计】系统日志");
    EXPECT_EQ(window->data()->SqlWhere, " LogUser='li'");
    // October has to come before September: months are ordered as numbers, since as text "2024年9月"
    // would sort above "2024年10月". Undated entries come last.
    EXPECT_EQ(nodeTexts(), QStringList({"【li】日志", "2025年1月", "2024年12月", "2024年10月", "2024年9月", "2024年8月",
                                        "[无]"}));
    EXPECT_EQ(sheet()->maxRows(), 0);
    EXPECT_EQ(sheet()->text(1, 0), "日期");
    EXPECT_EQ(sheet()->foreColor(1, 0), QColor(128, 0, 0));
    EXPECT_EQ(sheet()->text(3, 0), "说明");
    EXPECT_EQ(sheet()->colWidth(3), 35);
}

TEST_P(UserLogViewerTest, ANodeShowsItsEntriesAndTheirCountOnce)
{
    open("li");
    struct Case
    {
        const char *node;
        const char *text; // after the click
        QStringList entries;
    } cases[] = {
        {"【li】日志", "【li】日志[8]", {"新年", "年末", "十月初", "九月末", "九月中", "九月初", "八月末", "无日期"}},
        {"2024年9月", "2024年9月[3]", {"九月末", "九月中", "九月初"}},
        {"2024年8月", "2024年8月[1]", {"八月末"}},
        {"2024年12月", "2024年12月[1]", {"年末"}},
        {"[无]", "[无][1]", {"无日期"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        clickText(c.node);
        EXPECT_EQ(shown(), c.entries);
        ASSERT_NE(node(c.text), nullptr);
        clickText(c.text); // again: still one count
        EXPECT_NE(node(c.text), nullptr);
        EXPECT_EQ(shown(), c.entries);
    }
}

TEST_P(UserLogViewerTest, RowsAreColouredByTheirKind)
{
    open("li");
    clickText("【li】日志");
    const QList<QPair<QString, QColor>> expected = {
        {"新年", QColor(0, 0, 128)},    {"年末", QColor(58, 58, 44)}, {"十月初", QColor(128, 64, 0)},
        {"九月末", QColor(192, 64, 0)}, {"九月中", QColor(Qt::black)}, {"九月初", QColor(128, 0, 0)},
        {"八月末", QColor(0, 128, 0)},  {"无日期", QColor(234, 234, 234)},
    };
    for (int row = 1; row <= int(expected.size()); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(sheet()->text(3, row), expected[row - 1].first);
        // Columns 1 and 4 are both checked because the colour applies across the row, not just to
        // the cell with the type.
        EXPECT_EQ(sheet()->foreColor(1, row), expected[row - 1].second);
        EXPECT_EQ(sheet()->foreColor(4, row), expected[row - 1].second);
    }
    EXPECT_TRUE(sheet()->text(1, 1).startsWith("2025-01-05"));
    window->resize(900, 500);
    clickText("2024年9月");
    screenshot(window.get(), "Frm_UserLog");
}

TEST_P(UserLogViewerTest, OnlyTheUsersOwnEntriesShow)
{
    struct Case
    {
        const char *name;
        QStringList nodes;
        QStringList entries;
    } cases[] = {
        {"O'Neil", {"【O'Neil】日志[1]", "2024年9月"}, {"他人"}},
        {"O", {"【O】日志[1]", "2024年9月"}, {"O"}},
        {"nobody", {"【nobody】日志[0]"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.name);
        // The root is found by key here, as its text contains the user's name and differs per
        // case.
        click("UserLogTopKey");
        EXPECT_EQ(nodeTexts(), c.nodes);
        EXPECT_EQ(shown(), c.entries);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(UserLogViewerTest);

} // namespace
