// A report printed by a user who is not the super user, on both engines: the field his data rights
// hide (物品 金额) is not read, so its box prints nothing while the other boxes print their values;
// the super user's report prints both.

#include "reports/Report_Cls.h"

#include "query/QueryTablesTest.h"

#include "base/Globals.h"
#include "ledger/TFields.h"
#include "platform/report/Report.h"
#include "platform/report/ReportServices.h"
#include "rights/CUser_cls.h"
#include "support/PdfReadBack.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <optional>

namespace {

class ReportRightsTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto items = newKeyAndNameLedger("USE1", "物品");
        items->Fields_().Add("JE", "金额", 0, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        ASSERT_TRUE(items->SaveFieldsToDB());
        reloadCatalogues();
        exec("INSERT INTO USE1 (MC, JE) VALUES ('甲货', 1234)");
        exec("INSERT INTO USE1 (MC, JE) VALUES ('乙货', 5678)");
        // The clerk's own data right on 物品: 金额 hidden.
        exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, URs_RightsTypeSelf, "
             "URs_RightsSQLTxt) VALUES ('Userclerk', 'USE1', 2, 3, 'JE')");
    }

    void TearDown() override
    {
        gCurrUser = &user;
        QueryTablesTest::TearDown();
    }

    // The report over 物品 with a box for each field, printed to a PDF file by the signed-in user;
    // the text read back (nullopt without the tools to read it).
    std::optional<QString> printedBy(const QString &name)
    {
        account.emplace();
        account->uName = name;
        gCurrUser = &*account;
        Report_Cls definition;
        definition.rName = QStringLiteral("物品表");
        const auto query = definition.rSql();
        query->rMainTable = QStringLiteral("USE1");
        query->RSQLTxt = QStringLiteral("USE1.MC,USE1.JE");
        definition.setReport(std::make_shared<report::Report>());
        report::Report &layout = *definition.Report();
        layout.setTitle(QStringLiteral("物品"));
        layout.insertStandardParts();
        layout.detail().AddField(QStringLiteral("MC"), 1);
        layout.detail().AddField(QStringLiteral("JE"), 1);
        layout.addFieldBox(QStringLiteral("MC"), QStringLiteral("名称"), 0, 0, true);
        layout.addFieldBox(QStringLiteral("JE"), QStringLiteral("金额"), 6, 0, true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        const auto before = report::setPrinterFactory([path] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            return printer;
        });
        definition.PrintReport(QString());
        report::setPrinterFactory(before);
        const auto back = readPdf(path);
        if (!back)
            return std::nullopt;
        return back->pageTexts.join(QLatin1Char('\n'));
    }

    std::optional<CUser_cls> account;
};

} // namespace

TEST_P(ReportRightsTest, TheHiddenFieldsBoxPrintsNothing)
{
    const struct
    {
        const char *user;
        bool hidden;
    } cases[] = {{"clerk", true}, {"admin", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        TestMessageHandler told;
        const std::optional<QString> text = printedBy(QString::fromUtf8(c.user));
        if (!text)
            GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are needed to read the PDF back";
        for (const char *name : {"甲货", "乙货"})
            EXPECT_TRUE(text->contains(QString::fromUtf8(name))) << text->toStdString();
        for (const char *amount : {"1234", "5678"})
            EXPECT_EQ(text->contains(QString::fromUtf8(amount)), !c.hidden) << text->toStdString();
        EXPECT_TRUE(told.errors.isEmpty());
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(ReportRightsTest);
