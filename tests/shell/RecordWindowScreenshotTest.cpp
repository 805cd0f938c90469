// The main window with a ledger open on page 2 of 9,000 records, with a saved query grouped into
// cards, and with a saved query showing its filter panel, index tree, sub-view tabs and colour
// palette, saved as pictures.

#include "query/QueryTablesTest.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"

#include "RightsUser.h"
#include "base/Globals.h"
#include "base/Messages.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "ledger/VMFieldItem_Cls.h"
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
#include "widgets/WindowRegistry.h"

#include <QTabBar>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// The sub-view list the record window puts on each of its tabs. The program has none built yet, so the
// picture shows this stand-in: a read-only table of the related rows, read by the test's own query.
class SubViewListStandIn : public QWidget
{
    Q_OBJECT

public:
    // The related rows of a table for a linking value, with their column captions as names.
    static inline std::function<ado::RecordsetPtr(const QString &table, const QString &key)> rowsOf;

    explicit SubViewListStandIn(QWidget *parent) : QWidget(parent), m_table(new QTableWidget(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_table);
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->verticalHeader()->hide();
        m_table->horizontalHeader()->setStretchLastSection(true);
    }

    Q_INVOKABLE void SetConfig(const QString &table, const QString &, const QString &key, const QVariant &, bool,
                               const QVariant &)
    {
        m_tableName = table;
        ReSetConfigKeyValue(key);
    }
    Q_INVOKABLE bool ReSetConfigKeyValue(const QString &key)
    {
        const ado::RecordsetPtr rows = rowsOf(m_tableName, key);
        const int columns = rows->Fields().Count();
        m_table->clear();
        m_table->setRowCount(0);
        m_table->setColumnCount(columns);
        for (int col = 0; col < columns; ++col)
            m_table->setHorizontalHeaderItem(col, new QTableWidgetItem(rows->Field(col).Name()));
        for (; !rows->Eof(); rows->MoveNext()) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            for (int col = 0; col < columns; ++col)
            {
                const QVariant value = rows->Field(col).Value();
                const QString text = value.typeId() == QMetaType::QDateTime ? value.toDate().toString(Qt::ISODate)
                                                                           : value.toString();
                m_table->setItem(row, col, new QTableWidgetItem(text));
            }
        }
        return true;
    }
    Q_INVOKABLE bool RefalseDB1(const QString &) { return true; }

private:
    QTableWidget *m_table;
    QString m_tableName;
};

class RecordWindowScreenshotTest : public QueryTablesTest
{
protected:
    void TearDown() override
    {
        delete m_main.data();
        Main_bas::SetMainWindowFactory(m_before);
        WindowRegistry::Clear();
        SubViewListStandIn::rowsOf = nullptr;
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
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
        if (main) {
            // Start-up maximizes it, which on the offscreen screen would keep it at the screen's size.
            main->showNormal();
            main->setGeometry(0, 0, 1280, 800);
        }
        return main;
    }

    // Stores the saved query among the program's queries, as the designer does.
    static bool keepQuery(const std::shared_ptr<RemindSub_Cls> &query)
    {
        if (!query->SavetoDB() || !gReminds)
            return false;
        gReminds->AddItem(query);
        return true;
    }

    // The record window of the saved query opened from the main window, as its menu item opens it.
    static Frm_Grid *openQuery(MDIMain *main, const RemindSub_Cls &query)
    {
        main->ActionFunRun(82, query.RemindID, false, "查询,Sel" + query.RemindID);
        QApplication::processEvents();
        return main->findChild<Frm_Grid *>();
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
    ASSERT_TRUE(keepQuery(query));
    Frm_Grid *window = openQuery(main, *query);
    ASSERT_TRUE(window);
    QApplication::processEvents();
    EXPECT_TRUE(window->QvCopt->text().endsWith("[9]")) << window->QvCopt->text().toStdString();
    EXPECT_EQ(window->fpSpd_Grid->sheet()->text(2, 2), "类别");

    saveScreenshot(main, QStringLiteral("Frm_Grid-cards.png"));
}

// A virtual classification item of the saved query's data, stored as the designer stores it.
void saveVirtualItem(const QString &dataKey, const QString &key, const QString &name, const QString &column,
                     const QString &fKey = QString())
{
    VMFieldItem_Cls item;
    item.setVMFieldKey(key);
    item.setVMFieldName(name);
    item.setVMFieldTopKey(dataKey);
    item.setVMFieldTopType(1);
    item.setVMFieldFType(fKey.isEmpty() ? 2 : 1);
    item.setVMFieldFKey(fKey);
    item.setVMFieldSubSQL("select " + column + " from USE1");
    item.setVMFieldRelSql("USE1.[" + column + "][ = (等于)]USE1.[" + column + "]");
    item.setVMFieldMTableKey("USE1");
    ASSERT_TRUE(item.SavetoDB()) << key.toStdString();
}

// A press and release of the left button on the node, as the mouse gives them.
void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    const QPointF at = tree->visualItemRect(node).center();
    QWidget *viewport = tree->viewport();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    QApplication::processEvents();
}

QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0).startsWith(text))
            return parent->child(i);
    }
    return nullptr;
}

TEST_P(RecordWindowScreenshotTest, ASavedQueryWithItsPanels)
{
    auto goods = newKeyAndNameLedger("USE1", "物品台帐");
    for (const auto &[name, caption, type] : {std::tuple("LB", "类别", -2), std::tuple("CK", "仓库", -1),
                                             std::tuple("SL", "数量", -1), std::tuple("RQ", "日期", -5)})
        goods->Fields_().Add(name, caption, type, 0, false, QString(), false, true, false, false, QString(), 5,
                             QString(), "USE1");
    ASSERT_TRUE(goods->SaveFieldsToDB());
    auto stores = newKeyAndNameLedger("USE3", "仓库");
    stores->Fields_().Add("DZ", "地址", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                          "USE3");
    ASSERT_TRUE(stores->SaveFieldsToDB());
    auto entries = newKeyAndNameLedger("USE2", "入库明细");
    for (const auto &[name, caption, type] : {std::tuple("P_ID", "物品", -1), std::tuple("SL", "数量", -1),
                                             std::tuple("RQ", "日期", -5)})
        entries->Fields_().Add(name, caption, type, 0, false, QString(), false, true, false, false, QString(), 5,
                               QString(), "USE2");
    ASSERT_TRUE(entries->SaveFieldsToDB());
    reloadCatalogues();
    exec("INSERT INTO USE3 (MC, DZ) VALUES ('一号仓库', '东区3栋'), ('二号仓库', '西区1栋')");
    exec("INSERT INTO USE1 (MC, LB, CK, SL, RQ) VALUES "
         "('螺丝钉 M6', '五金', 1, 1200, '2026-03-02'), ('膨胀螺栓 M10', '五金', 1, 300, '2026-03-05'), "
         "('不锈钢合页', '五金', 2, 80, '2026-04-11'), ('电线 BV2.5', '电料', 2, 45, '2026-04-18'), "
         "('开关面板', '电料', 1, 60, '2026-05-07'), ('五孔插座', '电料', 1, 75, '2026-05-20'), "
         "('LED灯泡 9W', '电料', 2, 150, '2026-06-01'), ('活动扳手', '工具', 1, 24, '2026-06-15'), "
         "('十字螺丝刀', '工具', 2, 36, '2026-07-03'), ('手电钻', '工具', 1, 8, '2026-08-09'), "
         "('钢卷尺 5m', '工具', 2, 40, '2026-09-12'), ('钢丝钳', '工具', 1, 30, '2026-10-21')");
    exec("INSERT INTO USE2 (P_ID, MC, SL, RQ) SELECT ID_XH, '入库单 ' || (100 + ID_XH), SL, RQ FROM USE1");
    exec("INSERT INTO USE2 (P_ID, MC, SL, RQ) SELECT ID_XH, '补货单 ' || (200 + ID_XH), SL / 2, '2026-11-02' "
         "FROM USE1 WHERE LB = '五金'");

    MDIMain *main = showMainWindow();
    ASSERT_TRUE(main);
    for (const auto &[parent, parentField, child, childField] :
         {std::tuple("USE3", "ID_XH", "USE1", "CK"), std::tuple("USE1", "ID_XH", "USE2", "P_ID")})
        conn->ExecuteBound("INSERT INTO TSysTableRelation (MainTable, MainField, SubTable, SubField, RKey) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)",
                           {parent, parentField, child, childField, QString(parent) + "_" + child + "_" + childField});
    SubViewListStandIn::rowsOf = [this](const QString &table, const QString &key) {
        const QString select = table == "USE3"
                                   ? "SELECT MC AS 名称, DZ AS 地址 FROM USE3 WHERE ID_XH = ?1"
                                   : "SELECT MC AS 单号, SL AS 数量, RQ AS 日期 FROM USE2 WHERE P_ID = ?1 ORDER BY ID_XH";
        return conn->ExecuteBound(select, {key.toLongLong()});
    };
    WindowRegistry::Register("Frm_EditGridList", [](QWidget *parent) { return new SubViewListStandIn(parent); });

    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindName = "物品入库查询";
    query->RSQLTxt = "USE1.MC,USE1.LB,USE1.CK,USE1.SL,USE1.RQ";
    query->rMainTable = "USE1";
    query->InputField = "USE1.RQ,USE1.MC";
    ASSERT_TRUE(keepQuery(query));
    // Two items under each 类别 value: they hang there as item nodes.
    const QString dataKey = "R" + query->RemindID;
    saveVirtualItem(dataKey, "VK1", "类别分类", "LB");
    saveVirtualItem(dataKey, "VK2", "仓库", "CK", "VK1");
    saveVirtualItem(dataKey, "VK3", "名称", "MC", "VK1");
    gVMFieldCol.reset();
    gVMFieldDriveCol.reset();

    Frm_Grid *window = openQuery(main, *query);
    ASSERT_TRUE(window);
    window->waitForCount();
    // The layout timer builds the filter panel and the function buttons; no need to wait its delay.
    window->Timer1->start(0);
    QApplication::processEvents();
    QApplication::processEvents();
    // The first block of each kind is the template, shown once the panel holds an input of its kind.
    for (const char *block : {"Pic_Date1", "Pic_Field"}) {
        const auto *first = window->findChild<QWidget *>(block);
        ASSERT_NE(first, nullptr) << block;
        EXPECT_FALSE(first->isHidden()) << block;
    }

    // The related-table buttons are pictures only, like the function buttons beside them.
    ASSERT_EQ(window->QvButRale.size(), 2);
    for (const QvButton *button : window->QvButRale)
        EXPECT_EQ(button->Caption(), QString()) << button->objectName().toStdString();

    // The tree panel dragged wider by its slider, as far as the names in it need.
    const QPoint to = window->mapToGlobal(QPoint(230, 300));
    QMouseEvent drag(QEvent::MouseMove, window->pic_Slider->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window->pic_Slider, &drag);
    EXPECT_EQ(window->Pic_Left->width(), 230);

    // The tree by the virtual item, its value 五金 clicked, and the item node 名称 under it unfolded.
    const int picked = window->ImgCob->findData("VK1", Qt::UserRole, Qt::MatchFixedString);
    ASSERT_GE(picked, 0);
    chooseComboIndex(window->ImgCob, picked);
    QApplication::processEvents();
    QTreeWidgetItem *root = window->TreeV->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 3);
    QTreeWidgetItem *hardware = childNamed(root, "五金");
    clickNode(window->TreeV, hardware);
    ASSERT_EQ(hardware->childCount(), 2);
    clickNode(window->TreeV, childNamed(hardware, "名称"));
    EXPECT_EQ(childNamed(hardware, "名称")->childCount(), 3);

    // The sub-view tabs for the first 五金 row.
    window->fpSpd_Grid->setActiveCell(2, 1);
    ASSERT_TRUE(window->ShowCurrData());
    window->ActionaFunbyID(134, false);
    QApplication::processEvents();
    ASSERT_EQ(window->TabControl->count(), 2);
    EXPECT_EQ(window->TabControl->tabText(0), "仓库(父)");
    EXPECT_EQ(window->TabControl->tabText(1), "入库明细(子)");
    clickAt(window->TabControl->tabBar(), window->TabControl->tabBar()->tabRect(1).center());
    EXPECT_EQ(window->TabControl->currentIndex(), 1);

    // The palette opens as its function button takes the focus.
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QvButton *fill = nullptr;
    for (QvButton *button : window->QvBut_Option) {
        if (button->property("Tag").toString() == "119")
            fill = button;
    }
    ASSERT_NE(fill, nullptr);
    fill->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(window->PicColor->isVisible());

    saveScreenshot(main, QStringLiteral("Frm_Grid-panels.png"));
}

KORVANE_INSTANTIATE_ON_SQLITE(RecordWindowScreenshotTest);

} // namespace

#include "RecordWindowScreenshotTest.moc"
