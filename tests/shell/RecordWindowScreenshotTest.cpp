// The main window with a ledger open on page 2 of 9,000 records, and with a saved query grouped into
// cards, saved as pictures.

#include "query/QueryTablesTest.h"
#include "support/globals/CatalogueTables.h"

#include "RightsUser.h"
#include "base/Messages.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/grid/Frm_Grid.h"
#include "shell/MDIMain.h"
#include "shell/Main_bas.h"
#include "shell/MainWindowPort.h"
#include "shell/WindowRegistration.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>

namespace {

class RecordWindowScreenshotTest : public QueryTablesTest
{
protected:
    void TearDown() override
    {
        delete m_main.data();
        Main_bas::SetMainWindowFactory(m_before);
        gCurrUser = &user;
        QueryTablesTest::TearDown();
    }

    // The main window shown at 1280 x 800 as start-up shows it, its own tables made by start-up's
    // upgrade, the super user signed in; null after a failure.
    MDIMain *showMainWindow()
    {
        Main_bas::UpgradeSystemTables();
        reloadCatalogues();
        m_admin.uName = "admin";
        gCurrUser = &m_admin;
        QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).remove(QStringLiteral("Settings"));
        Main_bas::RegisterAllWindows();
        m_before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
        watcher.onErrorWindow = [](Frm_MsgBox *w) { ADD_FAILURE() << w->Txt_Exp->text().toStdString() << " | " << w->Txt_Err->toPlainText().toStdString() << gLastError.Description.toStdString(); };
        EXPECT_TRUE(Main_bas::ShowMainWindow());
        auto *main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        EXPECT_TRUE(main);
        m_main = main;
        if (main)
            main->setGeometry(0, 0, 1280, 800);
        return main;
    }

    // Saves the main window's picture into the screenshots folder beside the test program.
    static void saveScreenshot(QWidget *main, const QString &fileName)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(main->grab().save(folder + QLatin1Char('/') + fileName));
    }

    QPointer<QWidget> m_main;
    Main_bas::MainWindowFactory m_before;
    RightsUser m_admin{{}, true};
};

TEST_P(RecordWindowScreenshotTest, ALedgerOnItsSecondPage)
{
    auto goods = newKeyAndNameLedger("USE1", "物品台帐");
    goods->Fields_().Add("SL", "数量", -1, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                         "USE1");
    goods->Fields_().Add("GG", "规格", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                         "USE1");
    goods->Fields_().Add("RQ", "入库日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                         "USE1");
    ASSERT_TRUE(goods->SaveFieldsToDB());
    reloadCatalogues();
    exec("INSERT INTO USE1 (MC, SL, GG, RQ) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
         "WHERE i < 9000) SELECT '螺丝钉' || i, i % 97, 'M' || (i % 12 + 3) || '×' || (i % 40 + 10), "
         "date('2026-01-01', '+' || (i % 300) || ' days') FROM n");

    MDIMain *main = showMainWindow();
    ASSERT_TRUE(main);
    main->ActionFunRun(87, "USE1", false, "台帐,USE1");
    QApplication::processEvents();
    auto *window = main->findChild<Frm_Grid *>();
    ASSERT_TRUE(window);
    window->waitForCount();
    QLabel *page2 = window->Lab_PageNumber.value(2);
    ASSERT_TRUE(page2);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), page2->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(page2, &release);
    QApplication::processEvents();
    EXPECT_EQ(window->QvCopt->text(), "物品台帐[9000] 第2页 ");

    saveScreenshot(main, QStringLiteral("Frm_Grid.png"));
}

TEST_P(RecordWindowScreenshotTest, ASavedQueryGroupedIntoCards)
{
    auto goods = newKeyAndNameLedger("USE1", "物品台帐");
    goods->Fields_().Add("LB", "类别", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                         "USE1");
    goods->Fields_().Add("GG", "规格", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                         "USE1");
    goods->Fields_().Add("SL", "数量", -1, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                         "USE1");
    ASSERT_TRUE(goods->SaveFieldsToDB());
    reloadCatalogues();
    exec("INSERT INTO USE1 (MC, LB, GG, SL) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
         "WHERE i < 40) SELECT '螺丝钉' || i, CASE i % 3 WHEN 0 THEN '五金' WHEN 1 THEN '电料' ELSE '工具' END, "
         "CASE WHEN i % 7 = 0 THEN NULL WHEN i % 2 = 0 THEN '大号' ELSE '小号' END, i FROM n");

    MDIMain *main = showMainWindow();
    ASSERT_TRUE(main);

    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindName = "物品分类汇总";
    query->RSQLTxt = "USE1.MC,USE1.LB,USE1.GG,USE1.SL";
    query->rMainTable = "USE1";
    query->GroupStr = "LB,GG";
    ASSERT_TRUE(query->SavetoDB());
    ASSERT_TRUE(gReminds);
    gReminds->AddItem(query);
    main->ActionFunRun(82, query->RemindID, false, "查询,Sel" + query->RemindID);
    QApplication::processEvents();
    auto *window = main->findChild<Frm_Grid *>();
    ASSERT_TRUE(window);
    QApplication::processEvents();
    EXPECT_TRUE(window->QvCopt->text().endsWith("[9]")) << window->QvCopt->text().toStdString();
    EXPECT_EQ(window->fpSpd_Grid->sheet()->text(2, 2), "类别");

    saveScreenshot(main, QStringLiteral("Frm_Grid-cards.png"));
}

KORVANE_INSTANTIATE_ON_SQLITE(RecordWindowScreenshotTest);

} // namespace
