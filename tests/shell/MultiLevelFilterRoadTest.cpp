// A multi-level filter as a person makes and uses it: 系统 ▸ 多级筛选设置 defines an index of the sales
// ledger whose groups come from another ledger (branches and the region each serves), 保存 stores
// it; the ledger's record window offers it in its picker, and a click on a group shows exactly the
// rows of that group. Indexes saved while the program runs, with the record window open, are used
// at once: a second level under a group of the tree as it stands, a second index in the picker of
// that window and of one opened afterwards.

#include "SalesLedger.h"

#include "ledger/VMFieldItem_Cls.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SetSortGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QString kSales = QStringLiteral("销售");
const QString kBranches = QStringLiteral("分司");
constexpr int kRows = 30;

// The branches ledger: each branch serves one region of the sales rows.
const QList<road::Column> kBranchColumns = {{QStringLiteral("分司"), -2}, {QStringLiteral("地区"), -2}};
const QList<QPair<QString, QString>> kBranchRows = {{QStringLiteral("北方司"), QStringLiteral("华北")},
                                                    {QStringLiteral("南方司"), QStringLiteral("华南")},
                                                    {QStringLiteral("东方司"), QStringLiteral("华东")}};

// What the designer is given for one index: its name, the ledger and column its groups come from,
// and the relation of a group's value to the sales rows.
struct IndexDefinition
{
    QString name;
    QString groupLedger;  // caption of the ledger that lists the groups
    QString groupColumn;  // caption of its column shown as the group
    QString salesColumn;  // caption of the sales column compared
    QString valueColumn;  // caption of the group ledger's column compared with it
    QString under = {};   // key of the designer's node it is added under; the ledger's field list when empty
};

class MultiLevelFilterRoadTest : public SalesRoadTest
{
protected:
    // The program started again with the sales rows and the branches ledger written.
    MDIMain *startWithBranches()
    {
        MDIMain *main = startProgram(true);
        if (!main)
            return nullptr;
        m_sales = makeLedger(main, kSales, sales::kColumns);
        m_branches = makeLedger(main, kBranches, kBranchColumns);
        stopProgram();
        if (m_sales.isEmpty() || m_branches.isEmpty()) {
            ADD_FAILURE() << "the wizard made no ledger";
            return nullptr;
        }
        sales::fill(databaseText(), m_sales, kRows);
        auto conn = ado::Connection::create();
        conn->Open(databaseText());
        const QMap<QString, QString> f = sales::fieldNames(*conn, m_branches);
        for (const auto &[branch, region] : kBranchRows)
            conn->Execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('%4', '%5')")
                              .arg(m_branches, f.value(QStringLiteral("分司")), f.value(QStringLiteral("地区")), branch,
                                   region));
        conn->Close();
        return startProgram(false);
    }

    // 系统 ▸ 多级筛选设置: the sales ledger chosen, an index added with the right button on its field
    // list (or on the given node), its groups and relation chosen in the lists, 确认, 保存, 退出.
    void defineIndex(MDIMain *main, const IndexDefinition &index)
    {
        bool reachedEnd = false;
        answerModalWhenShown<Frm_SetSortGroup>([&](Frm_SetSortGroup *designer) {
            const auto close = qScopeGuard([designer] {
                if (designer->isVisible())
                    clickWidget(designer->PushButton7);
            });
            QTreeWidgetItem *source = designer->SourceNodes().Find(m_sales);
            ASSERT_TRUE(source) << "the sales ledger is not offered";
            ASSERT_TRUE(clickItem(designer->TVDataSSG, designer->TVDataSSG->indexFromItem(source)));
            QTreeWidget *fields = designer->TVVMFields;
            QTreeWidgetItem *root =
                index.under.isEmpty() ? fields->topLevelItem(0) : designer->FieldNodes().Find(index.under);
            ASSERT_TRUE(root) << "no node " << index.under.toStdString();
            ASSERT_TRUE(clickItem(fields, fields->indexFromItem(root)));
            ASSERT_TRUE(clickItem(fields, fields->indexFromItem(root), Qt::RightButton));
            auto *menu = qobject_cast<QMenu *>(designer->PopupBar() ? designer->PopupBar()->widget() : nullptr);
            ASSERT_TRUE(menu && menu->isVisible()) << "no context menu";
            answerModalWhenShown<Frm_INputC>([&](Frm_INputC *box) {
                typeInto(box->Txt_Input, index.name);
                clickWidget(box->OKButton);
            });
            ASSERT_TRUE(chooseMenuItem(menu, QStringLiteral("添加子虚拟字段")));
            ASSERT_TRUE(designer->CurrentItem()) << "no index was added";

            ASSERT_TRUE(chooseComboText(designer->ComboTableList, index.groupLedger));
            ASSERT_TRUE(chooseComboText(designer->ComboFields, index.groupColumn));
            ASSERT_TRUE(tickCheckBox(designer->CheCondition));
            ASSERT_TRUE(chooseComboText(designer->ComboFields3, index.salesColumn));
            ASSERT_TRUE(chooseComboText(designer->ComboBoxOStr, QStringLiteral(" = (等于)")));
            ASSERT_TRUE(chooseComboText(designer->ComboTableList3, index.valueColumn));
            ASSERT_TRUE(clickWidget(designer->PushButSubSure));
            ASSERT_TRUE(clickWidget(designer->PushButSave));
            EXPECT_FALSE(designer->Unsaved());
            reachedEnd = true;
        });
        ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("多级筛选设置")}));
        QCoreApplication::processEvents();
        EXPECT_TRUE(reachedEnd);
        EXPECT_EQ(storedIndexes(index.name), 1) << index.name.toStdString();
    }

    // The rows of TSysVMField named so, read on a connection of the test's own.
    int storedIndexes(const QString &name)
    {
        auto conn = ado::Connection::create();
        conn->Open(databaseText());
        const ado::RecordsetPtr rs = conn->Execute(
            QStringLiteral("SELECT COUNT(*) FROM TSysVMField WHERE VMF_Name = '%1'").arg(name));
        const int count = rs->Field(0).Value().toInt();
        conn->Close();
        return count;
    }

    // The branches ledger opened from the start page and its tab closed again; then the window's
    // tab in front once more.
    void lookAtBranches(MDIMain *main, Frm_Grid *window)
    {
        showStartTab(main);
        Frm_Grid *branches = openFromStartPage(main, kBranches);
        ASSERT_TRUE(branches);
        closeTab(main, branches);
        showTab(main, window->windowTitle());
    }

    // The start page's tab clicked, so that its icons are in front.
    static void showStartTab(MDIMain *main) { showTab(main, QStringLiteral("开始页")); }

    static void showTab(MDIMain *main, const QString &title)
    {
        QTabBar *tabs = main->Workspace->findChild<QTabBar *>();
        ASSERT_TRUE(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == title) {
                ASSERT_TRUE(clickAt(tabs, tabs->tabRect(i).center()));
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no tab " << title.toStdString();
    }

    static QStringList offered(Frm_Grid *window)
    {
        QStringList texts;
        for (int i = 0; i < window->ImgCob->count(); ++i)
            texts << window->ImgCob->itemText(i);
        return texts;
    }

    // The picker's list as a person sees it: opened with the mouse, read, closed.
    static QStringList offeredWhenOpened(Frm_Grid *window)
    {
        if (!openComboList(window->ImgCob))
            return {};
        const QStringList texts = offered(window);
        closeComboList(window->ImgCob);
        return texts;
    }

    static QTreeWidgetItem *groupNode(Frm_Grid *window, const QString &text)
    {
        for (QTreeWidgetItemIterator it(window->TreeV); *it; ++it) {
            // A group clicked before shows its count after its text: "北方司[10]".
            if ((*it)->parent() && (*it)->text(0).section(QLatin1Char('['), 0, 0) == text)
                return *it;
        }
        return nullptr;
    }

    static QStringList groups(Frm_Grid *window, QTreeWidgetItem *root = nullptr)
    {
        QStringList texts;
        if (!root)
            root = window->TreeV->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            texts << root->child(i)->text(0);
        texts.sort();
        return texts;
    }

    // The grid's rows as "地区|产品|数量", sorted.
    static QStringList shownRows(Frm_Grid *window)
    {
        return gridRows(window, {QStringLiteral("地区"), QStringLiteral("产品"), QStringLiteral("数量")});
    }

    // The sales rows of the region or product, in shownRows' form.
    static QStringList expectedRows(const QString &region, const QString &product)
    {
        QStringList rows;
        for (int i = 0; i < kRows; ++i) {
            const sales::Row r = sales::row(i);
            if ((region.isEmpty() || r.region == region) && (product.isEmpty() || r.product == product))
                rows << r.region + QLatin1Char('|') + r.product + QLatin1Char('|') + QString::number(r.quantity);
        }
        rows.sort();
        return rows;
    }

    // The picker's index chosen with the mouse, then the group's node clicked.
    static void chooseGroup(Frm_Grid *window, const QString &index, const QString &group)
    {
        if (window->ImgCob->currentText() != index) {
            ASSERT_TRUE(chooseComboText(window->ImgCob, index));
        }
        QTreeWidgetItem *node = groupNode(window, group);
        ASSERT_TRUE(node) << "no group " << group.toStdString() << " among "
                          << groups(window).join('|').toStdString();
        ASSERT_TRUE(clickTreeItem(window->TreeV, node));
        window->waitForCount();
        QCoreApplication::processEvents();
    }

    QString m_sales;
    QString m_branches;
};

TEST_P(MultiLevelFilterRoadTest, AGroupShowsExactlyItsRowsAndANewIndexIsOfferedAtOnce)
{
    MDIMain *main = startWithBranches();
    ASSERT_TRUE(main);
    auto cleanup = qScopeGuard([this] { stopProgram(); });

    const IndexDefinition byBranch{QStringLiteral("分公司"), kBranches, QStringLiteral("分司"), QStringLiteral("地区"),
                                   QStringLiteral("地区")};
    defineIndex(main, byBranch);
    ASSERT_FALSE(HasFailure());

    Frm_Grid *window = openFromStartPage(main, kSales);
    ASSERT_TRUE(window);
    EXPECT_TRUE(offeredWhenOpened(window).contains(byBranch.name)) << offered(window).join('|').toStdString();
    ASSERT_TRUE(chooseComboText(window->ImgCob, byBranch.name));
    EXPECT_EQ(groups(window), QStringList({QStringLiteral("东方司"), QStringLiteral("北方司"), QStringLiteral("南方司")}));

    // Each group, and the first again after another: exactly the rows of the region it serves.
    for (const auto &[branch, region] : {kBranchRows.at(0), kBranchRows.at(1), kBranchRows.at(0)}) {
        SCOPED_TRACE(branch.toStdString());
        chooseGroup(window, byBranch.name, branch);
        const QStringList expected = expectedRows(region, QString());
        EXPECT_EQ(shownRows(window), expected);
        EXPECT_EQ(window->TotalCount(), expected.size());
        EXPECT_TRUE(groups(window).contains(branch + QStringLiteral("[%1]").arg(expected.size())))
            << groups(window).join('|').toStdString();
    }
    shot(main, QStringLiteral("MultiLevelFilterRoad-branch"));

    // A second level under the branches, saved while the window is open, after a look at the
    // branches ledger in a window of its own (closing it makes the program read the indexes anew).
    // The branch's node, clicked in the tree as it stands, shows its rows and lists the products
    // under it; a product there shows the rows of both.
    lookAtBranches(main, window);
    const IndexDefinition branchProducts{QStringLiteral("分司产品"), kSales, QStringLiteral("产品"),
                                         QStringLiteral("产品"), QStringLiteral("产品"), m_sales + byBranch.name};
    defineIndex(main, branchProducts);
    ASSERT_FALSE(HasFailure());
    chooseGroup(window, byBranch.name, QStringLiteral("南方司"));
    EXPECT_EQ(shownRows(window), expectedRows(QStringLiteral("华南"), QString()));
    QTreeWidgetItem *south = groupNode(window, QStringLiteral("南方司"));
    ASSERT_TRUE(south);
    EXPECT_EQ(groups(window, south), QStringList({QStringLiteral("垫圈"), QStringLiteral("螺丝"), QStringLiteral("螺母")}));
    QTreeWidgetItem *nuts = nullptr;
    for (int i = 0; i < south->childCount(); ++i) {
        if (south->child(i)->text(0) == QStringLiteral("螺母"))
            nuts = south->child(i);
    }
    ASSERT_TRUE(nuts);
    ASSERT_TRUE(clickTreeItem(window->TreeV, nuts));
    window->waitForCount();
    EXPECT_EQ(shownRows(window), expectedRows(QStringLiteral("华南"), QStringLiteral("螺母")));
    shot(main, QStringLiteral("MultiLevelFilterRoad-second-level"));

    // A second top index, saved the same way: offered in the open window at once, and it filters.
    lookAtBranches(main, window);
    const IndexDefinition byProduct{QStringLiteral("产品分类"), kSales, QStringLiteral("产品"), QStringLiteral("产品"),
                                    QStringLiteral("产品")};
    defineIndex(main, byProduct);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(offeredWhenOpened(window).contains(byProduct.name)) << offered(window).join('|').toStdString();
    chooseGroup(window, byProduct.name, QStringLiteral("螺母"));
    EXPECT_EQ(shownRows(window), expectedRows(QString(), QStringLiteral("螺母")));
    // The first index, chosen again, still filters.
    chooseGroup(window, byBranch.name, QStringLiteral("东方司"));
    EXPECT_EQ(shownRows(window), expectedRows(QStringLiteral("华东"), QString()));

    // A window opened afterwards offers both top indexes.
    closeTab(main, window);
    showStartTab(main);
    window = openFromStartPage(main, kSales);
    ASSERT_TRUE(window);
    const QStringList both = offeredWhenOpened(window);
    EXPECT_TRUE(both.contains(byBranch.name) && both.contains(byProduct.name)) << both.join('|').toStdString();
    chooseGroup(window, byProduct.name, QStringLiteral("垫圈"));
    EXPECT_EQ(shownRows(window), expectedRows(QString(), QStringLiteral("垫圈")));
    closeTab(main, window);
}

KORVANE_INSTANTIATE_ON_ENGINES(MultiLevelFilterRoadTest);

} // namespace
