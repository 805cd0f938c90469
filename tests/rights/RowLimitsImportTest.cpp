// The Excel import of a restricted user neither offers nor takes a field his rights hide: the
// example sheet and the header lists leave 工资 out, a sheet column headed 工资 is named as not his
// and stays out of the stored rows, while the administrator imports it.

#include "rights/RestrictedStaffTest.h"

#include "records/RecordsWindows.h"
#include "records/excel/DataInputFixture.h"
#include "records/excel/Frm_DataInput.h"
#include "support/globals/TestMessageHandler.h"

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

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RowLimitsImportTest);
