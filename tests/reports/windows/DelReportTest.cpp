// The delete-report dialog through its named controls: deletions one after another, the balloons,
// the user log, the refresh of the start area when the dialog goes, and a delete that fails.

#include "ReportToolsTest.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "reports/windows/Frm_DelReport.h"
#include "support/WidgetEvents.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Keeps a QPointer to each dialog it opens. A dialog that closes deletes itself later, and its
// pointer then turns null, so TearDown can delete whatever is left without knowing which tests
// closed their dialog.
class DelReportTest : public ReportToolsTest
{
protected:
    Frm_DelReport *newDialog()
    {
        auto *window = qobject_cast<Frm_DelReport *>(WindowRegistry::Create(QStringLiteral("Frm_DelReport")));
        EXPECT_NE(window, nullptr);
        m_windows.emplace_back(window);
        window->show();
        return window;
    }

    static void chooseName(Frm_DelReport *d, const QString &name) { chooseComboText(d->Cob_Reports, name); }

    // Escape, which closes the dialog as its close box does.
    static void closeBox(Frm_DelReport *d) { pressKey(d, Qt::Key_Escape); }

    // Counts the stored rows of one id: 1 while the report exists, 0 once it is deleted. This
    // checks the table itself, since the list in memory could lose a report whose row is still
    // there.
    qint32 rowsOf(qint32 id)
    {
        return scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SEL_XH = " + QString::number(id)).toInt();
    }

    void TearDown() override
    {
        // The dialogs go before the base class takes down what they were opened on. Deleting a
        // pointer that has turned null does nothing.
        for (const QPointer<Frm_DelReport> &window : m_windows)
            delete window.data();
        ReportToolsTest::TearDown();
    }

private:
    std::vector<QPointer<Frm_DelReport>> m_windows;
};

} // namespace

TEST_P(DelReportTest, ReportsAreDeletedAtOnceAndTheStartAreaReloadsOnceWhenTheDialogGoes)
{
    const auto a = storedReport("甲表");
    const auto b = storedReport("乙表");
    const auto c = storedReport("丙表");
    storedReport("丁表");

    Frm_DelReport *d = newDialog();
    EXPECT_EQ(d->windowTitle(), "删除报表");
    EXPECT_EQ(d->size(), QSize(tw(4935), tw(1380)));
    EXPECT_EQ(itemTexts(d->Cob_Reports), QStringList({"甲表", "乙表", "丙表", "丁表"}));
    EXPECT_EQ(d->Cob_Reports->currentIndex(), -1);

    // The shared pointers keep the three definitions alive, so name and id can still be read after
    // the list has dropped them.
    for (const auto &report : {a, b, c}) {
        chooseName(d, report->rName);
        clickWidget(d->QvBut_Ok);
        EXPECT_EQ(tipTexts().last(), "已删除报表");
        EXPECT_EQ(gReports->Item("R" + report->ReportID()), nullptr);
        EXPECT_EQ(rowsOf(report->rID), 0);
        EXPECT_EQ(d->Cob_Reports->findText(report->rName), -1);
    }
    EXPECT_EQ(itemTexts(d->Cob_Reports), QStringList{"丁表"});
    EXPECT_EQ(userLog(),
              QStringList({"删除报表【甲表】|删除数据", "删除报表【乙表】|删除数据", "删除报表【丙表】|删除数据"}));
    EXPECT_EQ(prompts(), QStringList()) << "no question before a deletion";

    // Right after a deletion nothing is chosen.
    clickWidget(d->QvBut_Ok);
    EXPECT_EQ(tipTexts().last(), "请选择查询列表, 删除失败");
    EXPECT_EQ(hooks, QStringList()) << "not while the dialog is open";
    QPointer<Frm_DelReport> closed = d;
    clickWidget(d->QvBut_Colse);
    EXPECT_EQ(hooks, QStringList{"refresh:2"});
    // The dialog can still be asked here because its deletion is only posted; after the deferred
    // deletes are sent below, d dangles and only the QPointer may be used.
    EXPECT_FALSE(d->Deleted());
    // Closing unloads the dialog, so the next opening lists the reports afresh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
}

TEST_P(DelReportTest, EmptyListsDeletionsAndStartAreas)
{
    // A refresh needs both a deletion and a mode other than 1: modes 0 and 2 give refresh:2, mode
    // 1 shows the same balloon without it, and closing with nothing deleted gives none.
    const struct
    {
        qint32 mode;
        bool hasReport;
        bool deletes;
        QStringList tips;
        QStringList hooks;
    } cases[] = {
        {0, false, false, {"请选择查询列表, 删除失败"}, {}}, {0, true, false, {}, {}},
        {0, true, true, {"已删除报表"}, {"refresh:2"}},      {1, true, true, {"已删除报表"}, {}},
        {2, true, true, {"已删除报表"}, {"refresh:2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("mode %1 report %2 deletes %3").arg(c.mode).arg(c.hasReport).arg(c.deletes).toStdString());
        gUIMode = c.mode;
        hooks.clear();
        messages->tips.clear();
        if (c.hasReport)
            storedReport("删");
        Frm_DelReport *d = newDialog();
        if (!c.hasReport)
            clickWidget(d->QvBut_Ok);
        if (c.deletes) {
            chooseName(d, "删");
            clickWidget(d->QvBut_Ok);
        }
        closeBox(d);
        EXPECT_EQ(tipTexts(), c.tips);
        EXPECT_EQ(hooks, c.hooks);
        // The second case leaves its report in the list, so the list is emptied from the front
        // before the next case begins.
        while (gReports->Count() > 0)
            gReports->Remove(1);
    }
}

TEST_P(DelReportTest, AFailedDeleteKeepsTheReportAndWritesNoLog)
{
    const auto a = storedReport("留");
    Frm_DelReport *d = newDialog();
    // The table is renamed only after the dialog has opened, so that the delete alone fails. The
    // name is put back straight after the click because rowsOf and the teardown work on the real
    // table.
    exec("ALTER TABLE TSysDBSelect RENAME TO TSysDBSelectGone");
    chooseName(d, "留");
    clickWidget(d->QvBut_Ok);
    exec("ALTER TABLE TSysDBSelectGone RENAME TO TSysDBSelect");
    EXPECT_EQ(tipTexts(), QStringList());
    EXPECT_EQ(userLog(), QStringList());
    EXPECT_NE(gReports->Item("R" + a->ReportID()), nullptr);
    EXPECT_EQ(itemTexts(d->Cob_Reports), QStringList{"留"});
    EXPECT_EQ(rowsOf(a->rID), 1);
    closeBox(d);
    // A failed delete does not count as a deletion, so closing the dialog brings no refresh.
    EXPECT_EQ(hooks, QStringList());
}

TEST_P(DelReportTest, Screenshot)
{
    storedReport("库存报表");
    Frm_DelReport *d = newDialog();
    chooseName(d, "库存报表");
    EXPECT_TRUE(saveScreenshot(d, "Frm_DelReport"));
    closeBox(d);
}

KORVANE_INSTANTIATE_ON_ENGINES(DelReportTest);
