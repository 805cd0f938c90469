// The report layout editor through its named controls: its button strip and trees, the settings
// of the chosen ledger or saved query shown control by control, and saving them.

#include "ReportToolsTest.h"

#include "controls/QvButton.h"
#include "controls/QvOption.h"
#include "core/Twips.h"
#include "reports/ReportIni_Cls.h"
#include "reports/windows/Frm_RManage.h"
#include "support/WidgetEvents.h"
#include "widgets/KeyedTree.h"
#include "widgets/Menus_Cls.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Each test starts with one stored report, one view row for the ledger KC and one saved query. The
// editor is worked by clicks and typing, and the results are read from its controls, from the
// Sextend2 column and from the error log.
class RManageTest : public ReportToolsTest
{
protected:
    void SetUp() override
    {
        ReportToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        report = storedReport("销售表");
        exec("INSERT INTO TSysDBSelect (SName, SMainTable, SType, Sextend2) VALUES ('库存', 'KC', '9', '')");
        // The highest Sel_XH is the row just inserted. It has to be read before savedQuery runs,
        // because the saved query gets a row in the same table.
        viewRow = scalar("SELECT MAX(Sel_XH) FROM TSysDBSelect").toInt();
        query = savedQuery("库存查询");
    }

    void TearDown() override
    {
        // The editor is deleted before the menus and the catalogue it was opened on are taken
        // down.
        delete m_window.data();
        gMenus.reset();
        ReportToolsTest::TearDown();
    }

    Frm_RManage *newEditor()
    {
        auto *w = qobject_cast<Frm_RManage *>(WindowRegistry::Create("Frm_RManage"));
        EXPECT_NE(w, nullptr);
        m_window = w;
        w->show();
        return w;
    }

    // A click on the tree's node of the key.
    static void chooseNode(Frm_RManage *w, const QString &key)
    {
        // Looks at nodes of every depth and clicks the first one with the key, so that the editor
        // reacts as it would to a user. A missing node fails the test but does not end it.
        for (QTreeWidgetItemIterator it(w->TreeV); *it; ++it) {
            if (KeyedTree::Key(*it) == key) {
                clickItem(w->TreeV, w->TreeV->indexFromItem(*it));
                return;
            }
        }
        ADD_FAILURE() << "no node " << key.toStdString();
    }

    static QString shape(const QTreeWidget *tree)
    {
        // The lambda calls itself for the children, which needs the named std::function type,
        // since an auto variable cannot be used in its own initializer. A node with children is
        // written as its key and a bracketed list, as in [Top](S主菜单); a node without children is
        // the key alone.
        std::function<QString(const QTreeWidgetItem *)> node = [&](const QTreeWidgetItem *item) {
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i)
                children << node(item->child(i));
            return KeyedTree::Key(item) + (children.isEmpty() ? QString() : "(" + children.join(' ') + ")");
        };
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << node(tree->topLevelItem(i));
        return top.join(' ');
    }

    // The controls as "list keys|names|immediate|where|formula".
    static QString shown(const Frm_RManage *w)
    {
        // The condition and the formula are read from the Tag property of two buttons. With
        // nothing set the result is R0,R0,R0|,,|0||, where R0 is the key of the entry <无>.
        QStringList keys;
        for (const QComboBox *list : w->ImgReports)
            keys << list->currentData().toString();
        return keys.join(',') + "|" + w->Txt_MName->text() + "," + w->Txt_SubName->text() + "," + w->Txt_MRight->text()
               + "|" + (w->QvOpt_Q->Value() ? "1" : "0") + "|" + w->QvBut_Rale->property("Tag").toString() + "|"
               + w->QvBut_Action->property("Tag").toString();
    }

    QString storedSettings(qint32 id) { return column(id, "Sextend2").toString(); }

    std::shared_ptr<Report_Cls> report;
    qint32 viewRow = 0;
    std::shared_ptr<RemindSub_Cls> query;

private:
    QPointer<Frm_RManage> m_window;
};

} // namespace

TEST_P(RManageTest, OpensWithTheSaveStripTheLedgerTreeAndEmptyInputs)
{
    // The menu rows with the columns that later versions added.
    ASSERT_TRUE(gDBBase->BuildTable->Updata_TSysViewMenu());
    ASSERT_TRUE(gDBBase->BuildTable->Updata_TSysViewMenuTwo());
    exec("INSERT INTO TSysViewMenu (MName) VALUES ('主菜单')");
    Frm_RManage *w = newEditor();
    EXPECT_EQ(w->windowTitle(), "报表布局");
    ASSERT_EQ(w->QvBut_Scroll.size(), 2);
    QvButton *save = w->QvBut_Scroll[1];
    EXPECT_EQ(save->toolTip(), "保存");
    EXPECT_EQ(save->property("Tag").toString(), "51");
    EXPECT_EQ(save->x(), tw(10));
    // The strip is as wide as its save button plus 10 twips on the left and 30 on the right.
    EXPECT_EQ(w->PicScroll->width(), tw(10 + twipsOf(save->width()) + 30));
    EXPECT_EQ(w->PicScroll->pos(), QPoint(tw(20), tw(20)));

    // The expected nodes come from the catalogue in its own order, so the check holds whichever
    // ledgers the fixture has created.
    QStringList ledgers;
    for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable)
        ledgers << "CT" + table->TableName_str;
    EXPECT_EQ(shape(w->TreeV), "[Top](Table(" + ledgers.join(' ') + ") Select(CL" + query->RemindID + "))");
    EXPECT_TRUE(w->TreeV->topLevelItem(0)->isExpanded());
    EXPECT_EQ(w->ModeMark(), "D");
    for (const QComboBox *list : w->ImgReports) {
        EXPECT_EQ(itemTexts(list), QStringList({"<无>", "销售表"}));
        EXPECT_EQ(list->currentData().toString(), "R0");
    }
    // This text stands only until something is chosen: a ledger or query without settings shows
    // the box empty, as the next test expects.
    EXPECT_EQ(w->Txt_MName->text(), "打印");
    EXPECT_FALSE(w->InputsEnabled());
    EXPECT_FALSE(w->ImgReports[1]->isEnabled());
    // InputsEnabled does not speak for the option and the formula button, which stay enabled even
    // with nothing chosen.
    EXPECT_TRUE(w->QvOpt_Q->isEnabled());
    EXPECT_TRUE(w->QvBut_Action->isEnabled());

    clickWidget(w->QvBut_Menu);
    EXPECT_EQ(w->ModeMark(), "M");
    EXPECT_EQ(shape(w->TreeV), "[Top](S主菜单)");
    chooseNode(w, "S主菜单");
    EXPECT_FALSE(w->InputsEnabled()) << "menus offer nothing";
    EXPECT_EQ(w->Settings(), nullptr);
    clickWidget(w->QvBut_Data);
    EXPECT_EQ(w->ModeMark(), "D");
    EXPECT_NE(shape(w->TreeV).indexOf("CTKC"), -1);

    // Saving before any choice does nothing.
    clickWidget(save);
    // With nothing chosen the save ends quietly, unlike the save of a ledger without a view row,
    // which writes to the error log.
    EXPECT_EQ(errorLogRows(), QStringList());
}

TEST_P(RManageTest, TheChosenLedgerOrQueryShowsItsSettingsControlByControl)
{
    const QString id = report->ReportID();
    // In the second case RReport=999 names no stored report, so that list falls back to R0, while
    // RReportImdy=1 gives the 1 in the middle. The fourth case stores only two settings, and those
    // left out show as R0, empty or 0.
    const struct
    {
        QString node;
        QString stored; // for the row of the node; null: none written
        QString shown;
    } cases[] = {
        {"CTKC", "", "R0,R0,R0|,,|0||"},
        {"CTKC",
         "LReport=" + id
             + ";RReport=999;MReport=0;LReportTxt=列表;RReportTxt=记录;MReportTxt=;RReportImdy=1;"
               "RReportWhere=条件;RReportChangeField=公式",
         "R" + id + ",R0,R0|列表,记录,|1|条件|公式"},
        {"CL", "", "R0,R0,R0|,,|0||"},
        {"CL", "MReport=" + id + ";MReportTxt=右击", "R0,R0,R" + id + "|,,右击|0||"},
        {"CTGYS", QString(), "R0,R0,R0|,,|0||"}, // a ledger without a view row
    };
    Frm_RManage *w = newEditor();
    for (const auto &c : cases) {
        SCOPED_TRACE((c.node + " " + c.stored).toStdString());
        const bool isQuery = c.node == "CL";
        // Null and empty differ here: an empty text is written and clears the row's settings,
        // while a null one skips the update, as CTGYS has no row to write to.
        if (!c.stored.isNull())
            conn->ExecuteBound("UPDATE TSysDBSelect SET Sextend2 = ?1 WHERE Sel_XH = ?2",
                               {c.stored, isQuery ? query->RemindID.toInt() : viewRow});
        // The settings are stored before the click because the click loads them. CTKC and CL each
        // come twice in a row, so a click on the node already chosen has to read them again.
        chooseNode(w, isQuery ? "CL" + query->RemindID : c.node);
        EXPECT_EQ(shown(w), c.shown);
        EXPECT_TRUE(w->InputsEnabled());
    }

    // A group or the root after a ledger: the inputs go off, the values stay.
    chooseNode(w, "CTKC");
    // KC still has the full settings of the second case, so the comparison below would notice if a
    // group or the root emptied the controls.
    const QString kc = shown(w);
    for (const char *key : {"Table", "[Top]", "Select"}) {
        chooseNode(w, key);
        EXPECT_FALSE(w->InputsEnabled()) << key;
        EXPECT_EQ(shown(w), kc);
    }
}

TEST_P(RManageTest, SavingWritesTheNineSettingsAndAQueryTakesThemAtOnce)
{
    const QString id = report->ReportID();
    // No step of fill touches the condition, so it can reach the saved text only by being carried
    // over from this row.
    conn->ExecuteBound("UPDATE TSysDBSelect SET Sextend2 = ?1 WHERE Sel_XH = ?2",
                       {"LReport=" + id
                            + ";RReport=0;MReport=0;LReportTxt=;RReportTxt=;MReportTxt=;RReportImdy=0;"
                              "RReportWhere=条件;RReportChangeField=",
                        viewRow});
    Frm_RManage *w = newEditor();
    // The node has to be chosen first, since that loads its settings over the controls. The click
    // on the option turns it over, and it ends up on only because both targets start with it off.
    const auto fill = [&](const QString &target) {
        chooseNode(w, target);
        chooseKey(w->ImgReports[0], "R0");
        chooseKey(w->ImgReports[1], "R" + id);
        typeInto(w->Txt_MName, "  列表  ");
        typeInto(w->Txt_SubName, " 记录");
        typeInto(w->Txt_MRight, "");
        clickWidget(w->QvOpt_Q);
        EXPECT_TRUE(w->QvOpt_Q->Value());
        clickWidget(w->QvBut_Action);
        EXPECT_TRUE(w->Txt_Action->isVisibleTo(w));
        typeInto(w->Txt_Action, "新公式");
        clickWidget(w->QvBut_ActionClose);
        EXPECT_FALSE(w->Txt_Action->isVisibleTo(w));
        clickWidget(w->QvBut_Scroll[1]);
    };
    // The keys lose their R when stored, so R0 becomes 0, and the spaces typed around the names
    // are gone. The placeholder is the condition: 条件 for the ledger, empty for the query, which
    // had none stored.
    const QString written = "LReport=0;RReport=" + id
                            + ";MReport=0;LReportTxt=列表;RReportTxt=记录;MReportTxt=;RReportImdy=1;"
                              "RReportWhere=%1;RReportChangeField=新公式";

    fill("CTKC");
    EXPECT_EQ(storedSettings(viewRow), written.arg("条件")) << "the stored condition is carried through";

    // Holding the old list keeps its memory in use, so a new list cannot get the same address and
    // the comparison below really tells the two apart.
    const std::shared_ptr<KeyedCollection<QString>> before = query->GetConfigList();
    fill("CL" + query->RemindID);
    EXPECT_EQ(storedSettings(query->RemindID.toInt()), written.arg(""));
    EXPECT_NE(query->GetConfigList(), before);
    EXPECT_EQ(*query->GetConfigList()->Item("RReport"), id);
    EXPECT_EQ(*query->GetConfigList()->Item("LReporttxt"), "列表");
    EXPECT_EQ(errorLogRows(), QStringList());

    // A ledger without a view row cannot be saved; nothing is written.
    chooseNode(w, "CTGYS");
    clickWidget(w->QvBut_Scroll[1]);
    ASSERT_EQ(errorLogRows().size(), 1);
    EXPECT_NE(errorLogRows().first().indexOf("[In Write SelConfig]"), -1);
    EXPECT_EQ(storedSettings(viewRow), written.arg("条件"));
}

TEST_P(RManageTest, TheTreeAndThePanelFollowTheWindowsSize)
{
    Frm_RManage *w = newEditor();
    w->show();
    // The window is made large and then smaller, so the layout has to shrink as well as grow. A
    // height of 8000 twips gives a tree of 7100, and 6000 gives 5100.
    const struct
    {
        int width;
        int height;
    } cases[] = {{12000, 8000}, {9000, 6000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        w->resize(tw(c.width), tw(c.height));
        const int treeWidth = w->TreeV->width();
        EXPECT_EQ(w->TreeV->geometry(), QRect(tw(10), tw(450), treeWidth, tw(c.height - 900)));
        EXPECT_EQ(w->PicR->x(), tw(twipsOf(treeWidth) + 80));
        EXPECT_EQ(w->PicR->y(), tw(450));
        // Widths may differ by a pixel because each side turns twips into pixels by its own sums;
        // the lines below add two measures and are allowed two.
        EXPECT_NEAR(w->PicR->width(), tw(c.width - (twipsOf(treeWidth) + 250)), 1);
        EXPECT_EQ(w->PicR->height(), w->TreeV->height());
        EXPECT_NEAR(w->Spe1->width(), w->PicR->width() - tw(150), 1);
        EXPECT_NEAR(w->Spe1->height(), w->PicR->height() - tw(100), 1);
        for (const QFrame *line : w->Le)
            EXPECT_NEAR(line->x() + line->width(), w->Spe1->width() - tw(500), 2);
    }
}

TEST_P(RManageTest, Screenshot)
{
    Frm_RManage *w = newEditor();
    // The ledger is chosen before the list entry, because choosing it afterwards would load its
    // stored settings over the entry.
    chooseNode(w, "CTKC");
    chooseKey(w->ImgReports[0], "R" + report->ReportID());
    EXPECT_TRUE(saveScreenshot(w, "Frm_RManage"));
}

KORVANE_INSTANTIATE_ON_ENGINES(RManageTest);
