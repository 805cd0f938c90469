// The help window offscreen on both engines, by its named controls: opening with a key path, the
// tree and its accordion, the four buttons, the save question, and a window made again that goes on
// with the same model.

#include "services/HelpTablesTest.h"

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"
#include "core/Twips.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Records the addresses handed to the desktop instead of opening them.
class HelpLinkRecorder : public QObject
{
    Q_OBJECT
public:
    // The handler is called by slot name, so "open" must stay a slot of a class with Q_OBJECT. The
    // destructor unsets it, as Qt would otherwise keep a pointer to an object that is gone.
    HelpLinkRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~HelpLinkRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url.toString(); }
};

// Holds at most one help window at a time and drives it as a person would, by clicks and typing.
// Results are read from the page, the tree and the table.
class HelpWindowTest : public HelpTablesTest
{
protected:
    void TearDown() override
    {
        // The window goes before the base teardown resets the message handler, the help state and
        // the command tree. If it has already deleted itself the pointer is null, and deleting
        // null does nothing.
        delete window.data();
        HelpTablesTest::TearDown();
    }

    Frm_HelpWord *openHelp(const QString &key)
    {
        window = static_cast<Frm_HelpWord *>(Frm_HelpWord::Create(nullptr));
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The key must be set before show. On a window that is already open a new key has no
        // effect, as the first test checks at its end.
        window->Let_StrKey(key);
        window->show();
        return window;
    }

    QTreeWidgetItem *item(const QString &key) const
    {
        // The tree stores the path as key, for example "MEN1,Rep12", so a report listed under a
        // menu and under HWRep is two different items. Base nodes have their bare key.
        for (QTreeWidgetItemIterator it(window->TVMenuHelp); *it; ++it) {
            if ((*it)->data(0, SysButtons::TreeKeyRole).toString() == key)
                return *it;
        }
        return nullptr;
    }

    QStringList childKeys(const QString &key) const
    {
        QStringList keys;
        QTreeWidgetItem *parent = item(key);
        // An unknown key gives an empty list, not a crash.
        for (int i = 0; parent && i < parent->childCount(); ++i)
            keys << parent->child(i)->data(0, SysButtons::TreeKeyRole).toString();
        return keys;
    }

    void click(const QString &key)
    {
        QTreeWidgetItem *node = item(key);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(node) << key.toStdString();
        // An item under a collapsed parent has no place on the screen to click, so its ancestors
        // are opened first.
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        clickItem(window->TVMenuHelp, window->TVMenuHelp->indexFromItem(node));
    }

    // The indexes are 0 for edit, 1 for save, 2 for delete and 3 for refresh.
    void press(int index) { clickWidget(window->QvButEdit[size_t(index)]); }
    QString page() const { return window->WebBEdit->toPlainText(); }
    QString currentKey() const
    {
        QTreeWidgetItem *current = window->TVMenuHelp->currentItem();
        return current ? current->data(0, SysButtons::TreeKeyRole).toString() : QString();
    }
    QString storedHtml(const QString &key)
    {
        // MAX yields one row even when none matches, and COALESCE turns its NULL into an empty
        // text. A missing row and an empty text therefore look alike here, so a test that cares
        // counts the rows as well. The key is put into the statement as it is and must hold no
        // quote.
        return scalar(QStringLiteral("SELECT COALESCE(MAX(HW_NodeHtmlStr), '') FROM TSysHelpWord WHERE HW_NodeKey = '%1'")
                          .arg(key))
            .toString();
    }
    QStringList tips() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << tip.text;
        return texts;
    }
    // The editor opened on the selected node, its text replaced.
    void editTo(const QString &text)
    {
        // The page is read-only until the edit button is pressed, so this has to come before
        // typing.
        press(0);
        typeInto(window->WebBEdit, text);
    }

    // Becomes null by itself when the window is destroyed, which is how a test sees that closing
    // deleted it.
    QPointer<Frm_HelpWord> window;
};

TEST_P(HelpWindowTest, OpeningFromAStartPageFunctionFillsItsMenuAndSelectsIt)
{
    openHelp("MEN1,Rep12");
    EXPECT_EQ(window->windowTitle(), "Help View");
    QStringList roots;
    for (int i = 0; i < window->TVMenuHelp->topLevelItemCount(); ++i)
        roots << window->TVMenuHelp->topLevelItem(i)->text(0);
    EXPECT_EQ(roots, QStringList({"日常", "管理", "台帐", "查询", "统计", "报表"}));
    EXPECT_EQ(childKeys("MEN1"), QStringList({"MEN1,Rep12", "MEN1,Sel12"})); // no flow line
    // The help table is still empty, so the page shows the note that asks for a text.
    EXPECT_EQ(page(), "请添加说明");
    EXPECT_EQ(currentKey(), "MEN1,Rep12");
    EXPECT_TRUE(window->QvButEdit[0]->isEnabled());
    EXPECT_FALSE(window->QvButEdit[1]->isEnabled());
    EXPECT_EQ(window->QvButEdit[3]->Caption(), "刷新");
    EXPECT_EQ(window->size(), QSize(tw(11000), tw(8000)));
    EXPECT_EQ(window->PicTBHWord->width(), tw(2300));
    EXPECT_EQ(window->QvButEdit[1]->x(), tw(100 + 1215 + 50));

    // The toggle narrows the tree pane, then widens it; the editor pane takes the rest.
    for (const int treeWidth : {20, 2000}) {
        clickWidget(window->QvButTL_HW);
        EXPECT_EQ(window->PicTBHWord->width(), tw(treeWidth));
        EXPECT_EQ(window->PicEdit_WH->x(), window->PicTBHWord->width() + tw(180));
        // The rest is computed from the window's real width in twips. At about 11000 it is near
        // 10680 beside the narrow tree (11000 - 20 - 180 - 120) and near 8700 beside the wide one.
        EXPECT_EQ(window->PicEdit_WH->width(), tw(twipsOf(window->width()) - treeWidth - 180 - 120));
    }
    // Dragging the splitter puts the tree pane's edge under the cursor.
    const QPoint cursor = window->mapToGlobal(QPoint(100, 40));
    // The move is built by hand with the left button held. The same point is given twice, relative
    // to the splitter and on the screen, and both must agree.
    QMouseEvent drag(QEvent::MouseMove, window->pic_Slider_HW->mapFromGlobal(cursor), cursor, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->pic_Slider_HW, &drag);
    // This is 100 pixels, not twips, because the cursor was placed in pixels from the window's
    // left edge.
    EXPECT_EQ(window->PicTBHWord->width(), 100);
    EXPECT_EQ(window->PicEdit_WH->x(), 100 + tw(180));

    // Opening again while it is open only brings it to the front.
    EXPECT_EQ(Frm_HelpWord::Create(nullptr), window.data());
    window->Let_StrKey("MEN2");
    window->show();
    EXPECT_EQ(currentKey(), "MEN1,Rep12");
    EXPECT_EQ(page(), "请添加说明");
}

TEST_P(HelpWindowTest, KeysThatNameNoNodeStillCompleteTheLoad)
{
    struct KeyCase
    {
        const char *key;
        const char *page;
    };
    // A lone unknown key gives the page for no record, and an empty key an empty page. "NoMenu,A"
    // gets the note page, yet adds no root to the six in the tree. HWTab is a base node and needs
    // no parent in its key.
    const KeyCase cases[] = {{"Sel12", "没有任何记录"}, {"", ""}, {"NoMenu,A", "请添加说明"}, {"HWTab", "请添加说明"}};
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.key);
        // The model outlives the window, so nodes from the case before would otherwise still be
        // there.
        HelpWordState::instance() = HelpWordState();
        openHelp(QString::fromUtf8(c.key));
        EXPECT_EQ(page(), QString::fromUtf8(c.page));
        EXPECT_EQ(window->TVMenuHelp->topLevelItemCount(), 6);
        // Create hands back a window that is still open, so each case must remove its own.
        delete window.data();
    }
    EXPECT_TRUE(messages->errors.isEmpty());
}

TEST_P(HelpWindowTest, EditSaveRefreshAndDelete)
{
    openHelp("MEN1,Rep12");
    press(0);
    EXPECT_EQ(page(), "请添加说明"); // the editor starts with the note page
    EXPECT_FALSE(window->WebBEdit->isReadOnly());
    EXPECT_FALSE(window->QvButEdit[0]->isEnabled());
    EXPECT_TRUE(window->QvButEdit[1]->isEnabled());

    // Deleting while editing is refused.
    press(2);
    // The whole list is compared, so this refusal must be the only tip so far.
    EXPECT_EQ(tips(), QStringList({"现在处于编辑状态不能删除"}));

    typeInto(window->WebBEdit, "月报表的说明");
    press(1);
    EXPECT_EQ(tips().last(), "保存成功！");
    EXPECT_EQ(page(), "月报表的说明");
    EXPECT_TRUE(window->WebBEdit->isReadOnly());
    // Checked with contains, because the stored text is HTML and may have markup around the typed
    // words.
    EXPECT_TRUE(storedHtml("Rep12").contains("月报表的说明"));
    // The row also records the parent taken from the opening path, not just the text.
    EXPECT_EQ(scalar("SELECT HW_Parent FROM TSysHelpWord WHERE HW_NodeKey = 'Rep12'").toString(), "MEN1");

    // Refresh shows the table's text.
    exec("UPDATE TSysHelpWord SET HW_NodeHtmlStr = '<p>表中的说明</p>' WHERE HW_NodeKey = 'Rep12'");
    press(3);
    EXPECT_EQ(page(), "表中的说明");

    // Delete asks first: 否 keeps the text in the table and on the page; 是 clears it, keeps the row
    // and shows the note page.
    for (const int answer : {MessageHandler::IdNo, MessageHandler::IdYes}) {
        // No has to come before Yes: it leaves the text in place, so that Yes still has something
        // to clear.
        SCOPED_TRACE(answer);
        const bool yes = answer == MessageHandler::IdYes;
        MessageBoxService::clear();
        // The answer is queued before the press, since the question is asked and answered while
        // the click is handled.
        MessageBoxService::queueAnswer(answer);
        press(2);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests()[0].prompt, "是否确定删除本页的说明？删除后不能恢复。");
        EXPECT_EQ(MessageBoxService::requests()[0].buttons(), 4); // 是/否
        EXPECT_EQ(MessageBoxService::requests()[0].defaultButton(), 256); // 否 unless chosen
        EXPECT_EQ(page(), yes ? "请添加说明" : "表中的说明");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysHelpWord WHERE HW_NodeKey = 'Rep12'").toInt(), 1);
        EXPECT_EQ(storedHtml("Rep12"), yes ? "" : "<p>表中的说明</p>");
        // The window answers from its model: clicking the node again shows the same page.
        click("MEN1,Rep12");
        EXPECT_EQ(page(), yes ? "请添加说明" : "表中的说明");
    }
}

TEST_P(HelpWindowTest, ClickingAnotherNodeWhileEditingAsksAndSavesToTheEditedNode)
{
    for (const int answer : {MessageHandler::IdOk, MessageHandler::IdCancel}) {
        SCOPED_TRACE(answer);
        // Both rounds start from an empty table and a new model; a text saved by the OK round
        // would otherwise spoil the check of the Cancel round.
        exec("DELETE FROM TSysHelpWord");
        HelpWordState::instance() = HelpWordState();
        MessageBoxService::clear();
        openHelp("MEN1,Rep12");
        editTo("改动");
        MessageBoxService::queueAnswer(answer);
        click("MEN1,Sel12");
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests()[0].prompt, "设计尚未保存,是否保存?");
        // The style is 1 for OK and Cancel plus 64 for the information icon.
        EXPECT_EQ(MessageBoxService::requests()[0].style, 1 + 64);
        EXPECT_EQ(page(), "请添加说明"); // the clicked node's help either way
        EXPECT_EQ(storedHtml("Rep12").contains("改动"), answer == MessageHandler::IdOk);
        // By the time of the answer another node has been clicked, so this makes sure the text did
        // not land there.
        EXPECT_EQ(storedHtml("Sel12"), "");
        EXPECT_TRUE(window->QvButEdit[0]->isEnabled());
        EXPECT_FALSE(window->QvButEdit[1]->isEnabled());
        delete window.data();
    }
}

TEST_P(HelpWindowTest, ClosingWhileEditingAsksAndTheRemadeWindowKeepsTheModel)
{
    openHelp("HWTab");
    click("HWTab");
    editTo("台帐总说明");
    MessageBoxService::queueAnswer(MessageHandler::IdOk);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_TRUE(storedHtml("HWTab").contains("台帐总说明"));
    // WA_DeleteOnClose deletes the window through a posted event. No event loop runs here, so that
    // event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    // The remade window answers from the model it kept, not from the table.
    exec("UPDATE TSysHelpWord SET HW_NodeHtmlStr = '<p>x</p>'");
    openHelp("HWTab");
    // The table now says "x", so this text can only come from the model that outlived the first
    // window.
    EXPECT_EQ(page(), "台帐总说明");
    EXPECT_FALSE(window->QvButEdit[1]->isEnabled());
    // Still the one question from closing: the remade window starts outside editing and asks
    // nothing.
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
}

TEST_P(HelpWindowTest, ABaseNodeListsItsCatalogueOnceAndTheSecondClickCollapsesIt)
{
    openHelp("MEN1,Rep12");
    click("HWRep");
    // The reports keep the order in which SetUp added them, 12 before 7. Rep12 appears here
    // although it is also listed under MEN1.
    EXPECT_EQ(childKeys("HWRep"), QStringList({"HWRep,Rep12", "HWRep,Rep7"}));
    EXPECT_TRUE(item("HWRep")->isExpanded());
    EXPECT_FALSE(item("MEN1")->isExpanded()); // the accordion closed the menu
    click("HWRep");
    // The same two keys after a second click show that the catalogue was not listed again.
    EXPECT_EQ(childKeys("HWRep"), QStringList({"HWRep,Rep12", "HWRep,Rep7"}));
    EXPECT_FALSE(item("HWRep")->isExpanded());

    click("HWSel");
    EXPECT_EQ(childKeys("HWSel"), QStringList({"HWSel,Sel12", "HWSel,Sel13"}));
    click("HWSum");
    EXPECT_EQ(childKeys("HWSum"), QStringList({"HWSum,Sum月统计"}));
    click("HWSel,Sel13");
    EXPECT_TRUE(item("HWSel")->isExpanded()); // the parent of the clicked node stays open
    EXPECT_EQ(page(), "请添加说明");
}

TEST_P(HelpWindowTest, ALedgersHelpPage)
{
    exec("INSERT INTO TSysHelpWord (HW_NodeName, HW_NodeKey, HW_NodeHtmlStr, HW_Type) VALUES ('物品', 'USE1', "
         "'<h2>物品台帐</h2><p>记录每一件<b>物品</b>的名称与编号。</p><ul><li>新增：点击“增加”</li>"
         "<li>查找：点击“查询”</li></ul>', 11)");
    openHelp("HWTab");
    click("HWTab");
    // KH comes first although USE1 was saved first, so this is not the order of creation.
    EXPECT_EQ(childKeys("HWTab"), QStringList({"HWTab,KH", "HWTab,USE1"})); // the catalogue's order
    click("HWTab,USE1");
    EXPECT_TRUE(page().startsWith("物品台帐"));
    EXPECT_TRUE(saveScreenshot(window, "Frm_HelpWord"));
}

TEST_P(HelpWindowTest, APagesScriptStaysInertAndItsLinksOpenOnTheDesktop)
{
    exec("INSERT INTO TSysHelpWord (HW_NodeName, HW_NodeKey, HW_NodeHtmlStr, HW_Type) VALUES ('报表', 'HWRep', "
         "'<script>document.title=1</script><p>见 <a href=\"https://example.com/help\">网页</a></p>', 4)");
    // Must exist before the click on the link, and stays until the test ends so that the address
    // reaches it and not a browser.
    HelpLinkRecorder links;
    openHelp("HWRep");
    EXPECT_EQ(page(), "见 网页");
    // A click on the link's text.
    const QTextCursor link = window->WebBEdit->document()->find(QStringLiteral("网页"));
    ASSERT_FALSE(link.isNull());
    QTextCursor inside(window->WebBEdit->document());
    // One character into the link, between its two characters, so the click lands on the link and
    // not on its edge.
    inside.setPosition(link.selectionStart() + 1);
    clickAt(window->WebBEdit->viewport(), window->WebBEdit->cursorRect(inside).center());
    EXPECT_EQ(links.opened, QStringList({"https://example.com/help"}));
    // An empty source means that the text browser did not navigate to the address itself.
    EXPECT_EQ(window->WebBEdit->source(), QUrl()); // the page itself stays
}

KORVANE_INSTANTIATE_ON_ENGINES(HelpWindowTest);

} // namespace

#include "HelpWindowTest.moc"
