// The report designer reached from a record window: the supervisor's bar button opens the designer
// on the window's own ledger and template, the template is stored in the file named by the window's
// caption and name, and the next opening shows what was stored; on both engines.

#include "records/grid/RecordWindowClicks.h"
#include "records/grid/RecordWindowTest.h"
#include "records/grid/RecordingUser.h"
#include "reports/windows/Frm_ReportDseG.h"
#include "reports/windows/ReportWindows.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

class RecordWindowReportDesignTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        reportwindows::RegisterWindows();
        ASSERT_TRUE(home.isValid());
        folder = home.path();
        gDBBase->setDB_Server_str(folder);
        previousUser = gCurrUser;
        gCurrUser = &supervisor;
    }

    void TearDown() override
    {
        gCurrUser = previousUser;
        RecordWindowTest::TearDown();
    }

    static QTreeWidgetItem *node(Frm_ReportDseG *designer, const QString &key)
    {
        for (QTreeWidgetItemIterator it(designer->TreeV); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        }
        return nullptr;
    }

    static void clickSave(Frm_ReportDseG *designer)
    {
        for (QToolBar *bar : designer->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                if (action->text() == QLatin1String("SAVE")) {
                    clickWidget(bar->widgetForAction(action));
                    return;
                }
            }
        }
        ADD_FAILURE() << "no SAVE on the designer's tool bar";
    }

    // The column of each field of the records of a template.
    static QStringList recordFields(report::Report &report)
    {
        QStringList fields;
        for (qint32 i = 1; i <= report.detail().FieldCount(); ++i)
            fields << report.detail().Field(i).DBFieldName();
        return fields;
    }

    // The program folder of the test, removed with the test.
    QTemporaryDir home;
    QString folder;
    RecordingUser supervisor{true, 0};
    CUser_cls *previousUser = nullptr;
};

TEST_P(RecordWindowReportDesignTest, TheBarButtonDesignsAndStoresTheWindowsOwnTemplate)
{
    insertRows(2);
    Frm_Grid *window = openLedger();
    RecordWindowClicks::showWithBars(window);
    // The file of the key made of the window's caption and its function's name.
    const QString file = folder + "/Reports/R物品物品.GrF";

    int shown = 0;
    answerModalWhenShown<Frm_ReportDseG>([&](Frm_ReportDseG *designer) {
        ++shown;
        // The window's own ledger in the tree, and a new template of the window's own.
        QTreeWidgetItem *name = node(designer, "USE1.MC");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(designer->Template(), nullptr);
        EXPECT_TRUE(recordFields(*designer->Template()).isEmpty());
        clickItem(designer->TreeV, designer->TreeV->indexFromItem(name));
        pressKey(designer->TreeV, Qt::Key_Space);
        clickSave(designer);
        pressKey(designer, Qt::Key_Escape);
    });
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("设计报表")));
    ASSERT_EQ(shown, 1);
    ASSERT_TRUE(QFile::exists(file)) << QDir(folder + "/Reports").entryList(QDir::Files).join(",").toStdString();
    report::Report stored;
    ASSERT_TRUE(stored.loadFromFile(file));
    EXPECT_EQ(recordFields(stored), QStringList{"MC"});
    EXPECT_EQ(QDir(folder + "/Reports").entryList(QDir::Files).size(), 1);

    // Opened again from the window, the designer shows what was stored.
    answerModalWhenShown<Frm_ReportDseG>([&](Frm_ReportDseG *designer) {
        ++shown;
        ASSERT_NE(designer->Template(), nullptr);
        EXPECT_EQ(recordFields(*designer->Template()), QStringList{"MC"});
        pressKey(designer, Qt::Key_Escape);
    });
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("设计报表")));
    EXPECT_EQ(shown, 2);
    window->close();
}

KORVANE_INSTANTIATE_ON_ENGINES(RecordWindowReportDesignTest);

} // namespace
