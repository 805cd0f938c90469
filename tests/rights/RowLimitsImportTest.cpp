// The Excel import of a restricted user neither offers nor takes a field his rights hide: the
// example sheet and the header lists leave 工资 out, a sheet column headed 工资 is named as not his
// and stays out of the stored rows, while the administrator imports it.

#include "rights/RestrictedStaffTest.h"

#include "records/RecordsWindows.h"
#include "records/excel/DataInputFixture.h"
#include "records/excel/Frm_DataInput.h"
#include "support/globals/TestMessageHandler.h"

#include "platform/ado/ReadScope.h"

#include <QTemporaryDir>

namespace {

class RowLimitsImportTest : public RestrictedStaffTest
{
protected:
    void TearDown() override
    {
        window.reset();
        CommonDialogs::setOpenFileChooser(nullptr);
        RestrictedStaffTest::TearDown();
    }

    // The window on the ledger with the workbook of these rows loaded, checked.
    // zhangsan signed in, holding (himself or through his role) the row condition on 员工 and its
    // function right at `level` (1 查看; 15 every level, the add right among them).
    void signInWithStaffLevel(Holder holder, int level)
    {
        signInAsAdmin();
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
        storeDataRight(holder, "USE7", QString(), kCondition);
        storeViewRight(holder, "USE7");
        exec(QStringLiteral("UPDATE TSysUserRights SET URs_RightsLevel = %1 WHERE URs_RightsTypeData = 1").arg(level));
        exec(QStringLiteral("UPDATE TSysRoleRights SET RR_RightsLevel = %1 WHERE RR_RightsTypeData = 1").arg(level));
        signInAsZhangsan();
    }

    void loadAndCheck(const QList<QVariantList> &rows)
    {
        ASSERT_TRUE(dir.isValid());
        const QString book = dir.filePath(QStringLiteral("staff.xlsx"));
        ASSERT_TRUE(writeWorkbook(book, {{QStringLiteral("S1"), rows}}));
        records::RegisterWindows();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo); // no help
        window.reset(new Frm_DataInput);
        window->show();
        const int index = window->ImgCom_Table->findData(QStringLiteral("USE7"));
        ASSERT_GE(index, 0);
        ASSERT_TRUE(chooseComboIndex(window->ImgCom_Table, index));
        CommonDialogs::setOpenFileChooser(
            [book](const CommonDialogs::OpenFileRequest &) { return CommonDialogs::FileChoice{book, 1}; });
        answerPicker(1);
        ASSERT_TRUE(clickWidget(window->QvBut_openExcel));
        ASSERT_TRUE(clickWidget(window->But_check));
    }

    // The captions of the example sheet's first row.
    QStringList exampleHeaders() const
    {
        QStringList headers;
        const spread::SheetModel &sheet = *window->fpSp_exmple->sheet();
        for (int col = 1; col <= sheet.maxCols(); ++col)
            headers << sheet.text(col, 1);
        return headers;
    }

    QTemporaryDir dir;
    std::unique_ptr<Frm_DataInput> window;
};

TEST_P(RowLimitsImportTest, TheHiddenFieldIsNeitherOfferedNorImported)
{
    restrictZhangsan(Holder::Own);
    exec("UPDATE TSysUserRights SET URs_RightsLevel = 15 WHERE URs_RightsTypeData = 1");
    const QList<QVariantList> rows{{"姓名", "部门", "工资"}, {"新人", "销售部", 9999}};
    for (const char *who : {"zhangsan", "admin"}) {
        SCOPED_TRACE(who);
        const bool restricted = qstrcmp(who, "zhangsan") == 0;
        restricted ? signInAsZhangsan() : signInAsAdmin();
        TestMessageHandler messages;
        loadAndCheck(rows);
        EXPECT_EQ(exampleHeaders().contains("工资"), !restricted) << exampleHeaders().join(",").toStdString();
        EXPECT_TRUE(exampleHeaders().contains("部门"));
        EXPECT_EQ(window->fpSp_Excel->sheet()->comboList(3, 1).contains("工资"), !restricted);
        QStringList matched;
        for (const Frm_DataInput::MatchedColumn &m : window->matchedColumns())
            matched << m.header;
        EXPECT_EQ(matched, restricted ? QStringList({"姓名", "部门"}) : QStringList({"姓名", "部门", "工资"}));
        EXPECT_EQ(window->messageText().contains("以下栏目您无权查看，不导入：[工资]"), restricted);
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        ASSERT_TRUE(clickWidget(window->But_input));
        const QVariant pay = scalar("SELECT GZ FROM USE7 WHERE XM = '新人'");
        EXPECT_EQ(pay.isNull(), restricted) << pay.toString().toStdString();
        exec("DELETE FROM USE7 WHERE XM = '新人'");
        window.reset();
    }
}

// The import adds records: a person with 查看 alone is refused before anything is written, and with
// the add right every row must fall inside his row condition: a 财务部 row is refused, named with the
// reason, and the rows before it are taken back; rows inside it are stored. Held as his own rights or
// a role's.
TEST_P(RowLimitsImportTest, TheImportTakesTheAddRightAndKeepsInsideTheRowCondition)
{
    const QString noAddRight = QStringLiteral("您没有台帐[员工]的增加权限，不能导入。");
    const QString outside = QStringLiteral("保存的记录不在您对[员工]的数据权限范围内，不能保存。");
    const struct
    {
        const char *name;
        int level;
        QList<QVariantList> rows;
        QString message; // a part of the window's newest message
        QStringList stored; // the new names in the ledger afterwards
    } cases[] = {
        {"查看 only", 1, {{"姓名", "部门"}, {"新一", "销售部"}}, noAddRight, {}},
        {"a row outside", 15, {{"姓名", "部门"}, {"新一", "销售部"}, {"新二", "财务部"}, {"新三", "销售部"}},
         QStringLiteral("行号 [3] ") + outside, {}},
        {"every row inside", 15, {{"姓名", "部门"}, {"新一", "销售部"}, {"新三", "销售部"}},
         QStringLiteral("导入数据[2]条"), {"新一", "新三"}},
    };
    for (Holder holder : {Holder::Own, Holder::Role}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (holder == Holder::Own ? " own" : " role"));
            signInWithStaffLevel(holder, c.level);
            TestMessageHandler messages;
            MessageBoxService::queueAnswer(MessageBoxService::IdNo); // the log is not looked at
            loadAndCheck(c.rows);
            MessageBoxService::queueAnswer(MessageBoxService::IdYes);
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
            ASSERT_TRUE(clickWidget(window->But_input));
            EXPECT_TRUE(window->messageText().contains(c.message)) << window->messageText().toStdString();
            QStringList stored;
            for (ado::RecordsetPtr rs = open("SELECT XM FROM USE7 WHERE XM LIKE '新%' ORDER BY XM", ado::adLockReadOnly);
                 !rs->Eof(); rs->MoveNext())
                stored << rs->Field(0).Value().toString();
            EXPECT_EQ(stored, c.stored);
            exec("DELETE FROM USE7 WHERE XM LIKE '新%'");
            window.reset();
        }
    }
}

// 检查错误 already names and marks the rows outside his row condition, as it marks a bad value, and
// leaves the ledger as it was; rows inside pass the check.
TEST_P(RowLimitsImportTest, TheCheckNamesAndMarksTheRowsOutsideTheRowCondition)
{
    const QString outside = QStringLiteral("保存的记录不在您对[员工]的数据权限范围内，不能保存。");
    const struct
    {
        const char *name;
        QList<QVariantList> rows;
        QString message;    // a part of the window's messages
        QList<int> marked;  // the sheet rows marked as refused
    } cases[] = {
        {"one row outside", {{"姓名", "部门"}, {"新一", "销售部"}, {"新二", "财务部"}, {"新三", "销售部"}},
         QStringLiteral("行号 [3] ") + outside, {3}},
        {"two rows outside",
         {{"姓名", "部门"}, {"新一", "财务部"}, {"新二", "销售部"}, {"新三", "财务部"}},
         QStringLiteral("行号 [2] 行号 [4] ") + outside, {2, 4}},
        {"every row inside", {{"姓名", "部门"}, {"新一", "销售部"}, {"新三", "销售部"}},
         QStringLiteral("检测成功，未发现错误。"), {}},
    };
    for (Holder holder : {Holder::Own, Holder::Role}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (holder == Holder::Own ? " own" : " role"));
            signInWithStaffLevel(holder, 15);
            TestMessageHandler messages;
            loadAndCheck(c.rows);
            EXPECT_TRUE(window->messageText().contains(c.message)) << window->messageText().toStdString();
            const spread::SheetModel &sheet = *window->fpSp_Excel->sheet();
            QList<int> marked;
            for (int row = 2; row <= sheet.maxRows(); ++row) {
                const QColor color = sheet.backColor(1, row);
                if (color.isValid() && color == QColor(0x80, 0, 0))
                    marked << row;
            }
            EXPECT_EQ(marked, c.marked);
            ado::WholeTableReads whole;
            EXPECT_EQ(open("SELECT XM FROM USE7 WHERE XM LIKE '新%'", ado::adLockReadOnly)->RecordCount(), 0);
            window.reset();
        }
    }
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RowLimitsImportTest);
