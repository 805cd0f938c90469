// The chart's mouse on both engines: clicks on markers and box cells, the rights button that
// follows the pointer while the selection stays with the clicked box, the popup menu's node items,
// and the double click with the node dialog.

#include "OrganiseWindowFixture.h"

#include "organisation/windows/Frm_OInfoShow.h"

#include "controls/QvButton.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"

#include <QLineEdit>
#include "support/WidgetEvents.h"

#include <array>
#include <functional>
#include <QTimer>

namespace {

class OrganiseMouseTest : public OrganiseWindowTest
{
protected:
    int colOf(const SysButtons::Ptr &node)
    {
        return st.FindColInLevel(keyOf(node), node->bVarObject->OrType);
    }
    static int rowOf(int type) { return OrganiseState::LevelRow(type); }

    bool popupItem(int id) { return window->PopuBar->FindControl(id)->isEnabled(); }

    // Answers the next node dialog with the step and records that it opened.
    void answerDialog(const std::function<void(Frm_OInfoShow &)> &step)
    {
        QTimer::singleShot(0, window.data(), [this, step] {
            auto *dialog = window->findChild<Frm_OInfoShow *>();
            if (!dialog)
                return;
            dialogsSeen++;
            step(*dialog);
        });
    }
    int dialogsSeen = 0;
};

TEST_P(OrganiseMouseTest, ClicksOnMarkersAndBoxCells)
{
    storeChart();
    Frm_Organise &w = open();
    const int cc = colOf(root);
    const int dc = colOf(research);
    ASSERT_GT(cc, 0);
    ASSERT_GT(dc, 0);
    // An empty cell does nothing at all.
    chartClick(1, 1);
    EXPECT_EQ(st.SelCol, 0);
    EXPECT_FALSE(st.anyChanged());
    // Every cell of the department's box selects the department.
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 4; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
            st.SelType = 0;
            chartClick(dc + c, rowOf(2) + r);
            EXPECT_EQ(st.SelCol, dc);
            EXPECT_EQ(st.SelRow, rowOf(2));
            EXPECT_EQ(st.SelType, 2);
            EXPECT_EQ(st.TreeSelKey, keyOf(research));
            EXPECT_EQ(KeyedTree::Key(w.TVRightType->currentItem()), keyOf(research));
            EXPECT_EQ(w.sheet().backColor(dc + 1, rowOf(2)), QColor(255, 255, 0));
        }
    EXPECT_FALSE(st.anyChanged());
    // Either half of the company's marker closes and opens the branch; the tree selection stays.
    const struct
    {
        const char *half;
        int offset;
    } halves[] = {{"left", 2}, {"right", 3}};
    for (const auto &h : halves) {
        SCOPED_TRACE(h.half);
        st.OrChanged = false;
        const bool open = st.OrRootBut->bVarObject->OrExpand;
        chartClick(colOf(root) + h.offset, rowOf(1) + 2);
        EXPECT_NE(st.OrRootBut->bVarObject->OrExpand, open);
        EXPECT_TRUE(st.OrChanged);
        EXPECT_EQ(st.SelType, 1);
        EXPECT_EQ(st.TreeSelKey, keyOf(research));
    }
    // A department's marker opens it; its post then selects as the current station.
    chartClick(colOf(research) + 2, rowOf(2) + 2);
    ASSERT_GT(colOf(post), 0);
    chartClick(colOf(post) + 1, rowOf(3) + 1);
    EXPECT_EQ(st.SelType, 3);
    ASSERT_TRUE(st.CurStation);
    EXPECT_EQ(keyOf(st.CurStation), keyOf(post));
    EXPECT_TRUE(st.CurStation->bVarObject->StationRoleCol);
}

TEST_P(OrganiseMouseTest, ANameHoldingACommaSelectsButLoadsNoSubject)
{
    storeChart();
    Frm_Organise &w = open();
    // A department named with "," as the add routine lets it in.
    auto odd = makeNode(QStringLiteral("甲,乙"), OrPartVare_Cls::Department, st.OrRootBut, 3);
    const int col = colOf(research) + 12;
    w.sheet().setMaxCols(col + 6);
    int paneCol = col;
    st.OrSpreadMets.AddPane(paneCol, rowOf(2), odd->bVarObject->OrName, keyOf(odd), QPixmap(), QPixmap(),
                            st.SpreadBackColor, QStringLiteral("+"));
    w.tree().Add(w.tree().Find(keyOf(root)), KeyedTree::Place::LastChild, keyOf(odd), odd->bVarObject->OrName);
    st.SelType = 1;
    chartClick(col, rowOf(2));
    EXPECT_EQ(st.SelCol, col);
    EXPECT_EQ(st.TreeSelKey, keyOf(odd));
    EXPECT_EQ(st.SelType, 1);
    // Its marker opens nothing.
    st.OrRootBut->bVarObject->OrExpand = true;
    chartClick(col + 2, rowOf(2) + 2);
    EXPECT_FALSE(odd->bVarObject->OrExpand);
}

TEST_P(OrganiseMouseTest, TheRightsButtonFollowsThePointerButTheSelectionStays)
{
    storeChart();
    Frm_Organise &w = open();
    const SysButtons::Ptr sales = st.OrRootBut->SysButtons_().Item(2);
    chartClick(colOf(research), rowOf(2));
    const struct
    {
        const char *name;
        std::function<QPoint()> at;
        bool shown;
    } cases[] = {
        {"a department with a post", [&] { return QPoint(colOf(research) + 1, rowOf(2)); }, true},
        {"a department without a post", [&] { return QPoint(colOf(sales) + 1, rowOf(2) + 1); }, false},
        {"a company whose first department has a post", [&] { return QPoint(colOf(root), rowOf(1)); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chartMove(1, 1); // off the boxes first
        EXPECT_FALSE(st.OrInput.HoverShown);
        EXPECT_FALSE(w.QvButSetRight->isVisible());
        const QPoint cell = c.at(); // column, row
        chartMove(cell.x(), cell.y());
        EXPECT_TRUE(st.OrInput.HoverShown);
        EXPECT_EQ(w.QvButSetRight->isVisible(), c.shown);
        // The selection stays on the clicked box: the menu's delete acts on it.
        EXPECT_EQ(st.SelCol, colOf(research));
        EXPECT_EQ(st.SelRow, rowOf(2));
    }
    EXPECT_EQ(st.HoverButton, st.OrRootBut);
}

TEST_P(OrganiseMouseTest, NoRightsButtonOverACompanyWhoseFirstDepartmentHasNoPost)
{
    root = makeNode(QStringLiteral("华东"), OrPartVare_Cls::Company);
    root->bVarObject->OrRow = 2;
    makeNode(QStringLiteral("空部"), OrPartVare_Cls::Department, root, 1);
    auto second = makeNode(QStringLiteral("研发部"), OrPartVare_Cls::Department, root, 2);
    makeNode(QStringLiteral("经理"), OrPartVare_Cls::Post, second);
    ASSERT_TRUE(root->OrSaveToDBAll());
    Frm_Organise &w = open();
    chartMove(colOf(root) + 1, rowOf(1));
    EXPECT_TRUE(st.OrInput.HoverShown);
    EXPECT_FALSE(w.QvButSetRight->isVisible());
}

TEST_P(OrganiseMouseTest, TheRightButtonSetsTheMenuFromTheTreeSelection)
{
    const struct
    {
        const char *name;
        bool company;
        int clickType; // 0: nothing selected
        std::array<bool, 5> items; // 300, 301, 303, 302, 304
    } cases[] = {
        {"no company", false, 0, {true, false, false, false, false}},
        {"company selected", true, 1, {false, true, false, false, true}},
        {"department selected", true, 2, {false, false, true, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.company && !root)
            storeChart();
        delete window.data();
        st.DiscardEdits();
        Frm_Organise &w = open();
        if (c.clickType == 1)
            chartClick(colOf(root), rowOf(1));
        if (c.clickType == 2)
            chartClick(colOf(research), rowOf(2));
        w.PopuBar->FindControl(307)->setEnabled(true);
        chartClick(1, 1); // the left button opens no menu and sets no item
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(popupItem(307));
        chartMenu();
        closeMenu();
        EXPECT_FALSE(popupItem(307));
        const int ids[] = {300, 301, 303, 302, 304};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(popupItem(ids[i]), c.items[i]) << ids[i];
        }
    }
}

TEST_P(OrganiseMouseTest, DoubleClicksOpenTheDialogForCompanyDepartmentAndPostOnly)
{
    storeChart();
    Frm_Organise &w = open();
    chartClick(colOf(research) + 2, rowOf(2) + 2); // open the department
    chartClick(colOf(post) + 2, rowOf(3) + 2);     // and the post
    ASSERT_GT(st.FindColInLevel(QStringLiteral("alice,职员,") + keyOf(post), 4), 0);
    const int staffCol = st.FindColInLevel(QStringLiteral("alice,职员,") + keyOf(post), 4);
    // Staff and markers: no dialog.
    answerDialog([](Frm_OInfoShow &d) { clickWidget(d.QvButExit); });
    chartDoubleClick(staffCol + 1, rowOf(4));
    QCoreApplication::processEvents();
    EXPECT_EQ(st.SelType, 4);
    answerDialog([](Frm_OInfoShow &d) { clickWidget(d.QvButExit); });
    chartDoubleClick(colOf(research) + 2, rowOf(2) + 2); // the marker's click closes the branch
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogsSeen, 0);
    EXPECT_FALSE(st.OrRootBut->SysButtons_().Item(keyOf(research))->bVarObject->OrExpand);
    chartClick(colOf(research) + 2, rowOf(2) + 2); // open again
    // The department left by "退出" keeps its name on the chart and in the tree.
    answerDialog([](Frm_OInfoShow &d) {
        typeInto(d.TxtName, QStringLiteral("新名"));
        clickWidget(d.QvButExit);
    });
    chartDoubleClick(colOf(research) + 3, rowOf(2) + 1);
    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_EQ(w.sheet().text(colOf(research) + 1, rowOf(2)), QStringLiteral("研发部"));
    EXPECT_EQ(research->bVarObject->OrName, QStringLiteral("研发部"));
    // A post renamed and applied: the new name on the chart and in the tree, stored under its key.
    answerDialog([](Frm_OInfoShow &d) {
        EXPECT_EQ(d.fKeyIS, QStringLiteral("研发部,部门,华东,公司"));
        typeInto(d.TxtName, QStringLiteral("主管"));
        clickWidget(d.QvButSave);
    });
    chartDoubleClick(colOf(post), rowOf(3));
    EXPECT_EQ(dialogsSeen, 2);
    EXPECT_EQ(w.sheet().text(colOf(post) + 1, rowOf(3)), QStringLiteral("主管"));
    EXPECT_EQ(w.tree().Find(keyOf(post))->text(0), QStringLiteral("主管"));
    EXPECT_EQ(rows("SELECT Sta_OrKey, Sta_OrName FROM TSysOrStations"),
              QStringList{keyOf(post) + QStringLiteral("|主管")});
    EXPECT_EQ(st.SelType, 3);
}

KORVANE_INSTANTIATE_ON_ENGINES(OrganiseMouseTest);

} // namespace
