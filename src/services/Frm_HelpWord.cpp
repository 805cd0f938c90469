/*
 * Shows help pages beside a tree of topics and lets the user edit, save, delete and reload them.
 * An item's key is a comma-joined path such as "HWRep,Rep7": the full path finds the tree item and
 * is checked against the model, while the part after the last comma finds the node that holds the
 * page. The model, the opening key and the edit state live in one HelpWordState, so they outlast a
 * window. Let_StrKey has to come before the window is shown, because Load picks the first page
 * from it. NodeClick and closeEvent settle an open edit before they go on.
 */
#include "services/Frm_HelpWord.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "base/Globals.h"
#include "organisation/TreeView_Cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "services/Tree_Cls.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowFonts.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

constexpr int kHelpNodeTagRole = Qt::UserRole + 3; // a top-level item's node type
constexpr int kHelpSliderWidth = 180;              // twips
constexpr int kHelpQuestionStyle = 1 + 64;         // OK/Cancel, information icon
constexpr int kHelpDeleteStyle = 4 + 32 + 256;     // Yes/No, question mark; No is the default

const QString kHelpDeleteQuestion = QStringLiteral("是否确定删除本页的说明？删除后不能恢复。");

// The position is the button's index, used as a plain number elsewhere: 0 edit, 1 save, 2 delete,
// 3 refresh. ButtonClick compares these captions to pick the action, so a text changed here must
// change there too.
const char *const kHelpButtonCaptions[] = {"编辑", "保存", "删除", "刷新"};

// 1 top-level nodes, 2 children of base nodes (and selected menu children), 3 menu children.
QPixmap helpTreePicture(int number)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = number == 1 ? QColor(150, 100, 20) : QColor(40, 90, 170);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(number == 1 ? QColor(250, 210, 110) : number == 2 ? QColor(210, 230, 250) : QColor(Qt::white));
    if (number == 1) {
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    } else {
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (qreal y : {5.0, 8.0, 11.0})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    }
    return pixmap;
}

QvButton *helpEditButton(QWidget *pane, int index)
{
    auto *button = new QvButton(pane);
    button->setObjectName(QStringLiteral("QvButEdit_%1").arg(index));
    button->setButtonType(QvFormControl::ButtonTypes(1));
    button->setColorScheme(QvFormControl::ColorTypes(1));
    button->setBackColor(0x00E0E0E0);
    button->setBackOver(0x00E0E0E0);
    button->setForeColor(0);
    button->setMaskColor(0x00C0C0C0);
    button->setFontProperty(designFont(QStringLiteral("宋体"), 9, index == 0));
    button->setCaption(QString::fromUtf8(kHelpButtonCaptions[index]));
    return button;
}

// Runs one step whose errors are passed over.
void helpQuietly(const std::function<void()> &step)
{
    // Only TrappedError stops here; any other exception goes on to the caller. What the step did
    // before the error stays done.
    try {
        step();
    } catch (const TrappedError &) {
    }
}

void helpTip(const QString &text)
{
    MessageHandler::current().showTip(text, 2, QString());
}

QString helpItemKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, SysButtons::TreeKeyRole).toString() : QString();
}

void setHelpItemIcon(QTreeWidgetItem *item, const xtp::ImageList &images, int number)
{
    item->setData(0, SysButtons::TreeImageRole, number);
    item->setIcon(0, images.Icon(number));
}

} // namespace

HelpWordState &HelpWordState::instance()
{
    // Made at the first call and kept until the program ends, which is how the model and the edit
    // state carry over from one window to the next.
    static HelpWordState state;
    return state;
}

Frm_HelpWord::Frm_HelpWord(QWidget *parent) : QWidget(parent, Qt::Window), m_state(HelpWordState::instance())
{
    setObjectName(QStringLiteral("Frm_HelpWord"));
    setWindowTitle(QStringLiteral("Help View"));
    for (int number = 1; number <= 3; ++number)
        ImgOC.SetIcon(number, QIcon(helpTreePicture(number)));

    PicTBHWord = new QWidget(this);
    PicTBHWord->setObjectName(QStringLiteral("PicTBHWord"));
    TVMenuHelp = new QTreeWidget(PicTBHWord);
    TVMenuHelp->setObjectName(QStringLiteral("TVMenuHelp"));
    TVMenuHelp->setHeaderHidden(true);

    pic_Slider_HW = new QWidget(this);
    pic_Slider_HW->setObjectName(QStringLiteral("pic_Slider_HW"));
    pic_Slider_HW->setCursor(Qt::SplitHCursor);
    pic_Slider_HW->installEventFilter(this);
    QvButTL_HW = new QvButton(pic_Slider_HW);
    QvButTL_HW->setObjectName(QStringLiteral("QvButTL_HW"));
    QvButTL_HW->setButtonType(QvFormControl::ButtonTypes(9));
    QvButTL_HW->setCaption(QStringLiteral(".....<>......"));
    QvButTL_HW->setGeometry(tw(0), tw(3960), tw(195), tw(735));

    PicEdit_WH = new QWidget(this);
    PicEdit_WH->setObjectName(QStringLiteral("PicEdit_WH"));
    PicEdit_WH->setAutoFillBackground(true);
    QPalette pal = PicEdit_WH->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF)); // 0x00FFFFC0 in BGR order
    PicEdit_WH->setPalette(pal);
    PicEdit_WH->installEventFilter(this);
    PicTBHWord->installEventFilter(this);
    for (int index = 0; index < 4; ++index) {
        QvButEdit[size_t(index)] = helpEditButton(PicEdit_WH, index);
        connect(QvButEdit[size_t(index)], &QvButton::Click, this, [this, index] { ButtonClick(index); });
    }
    // Save stays off until EditAction has named a node to save to.
    QvButEdit[1]->setEnabled(false);

    WebBEdit = new QTextBrowser(PicEdit_WH);
    WebBEdit->setObjectName(QStringLiteral("WebBEdit"));
    // Help pages come from the database: links open outside, and nothing is followed inside.
    WebBEdit->setOpenLinks(false);
    WebBEdit->setOpenExternalLinks(false);
    connect(WebBEdit, &QTextBrowser::anchorClicked, this,
            [](const QUrl &url) { PublicFunction_Bas::OpenPathOrUrl(url.toString()); });

    connect(TVMenuHelp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { NodeClick(item); });
    connect(QvButTL_HW, &QvButton::Click, this, &Frm_HelpWord::ToggleTreePane);

    m_state.window = this;
    LayoutWindow();
}

Frm_HelpWord::~Frm_HelpWord() = default;

QWidget *Frm_HelpWord::Create(QWidget *parent)
{
    // An open window is returned as it is, and parent is then not used. Showing the window is left
    // to the caller.
    if (Frm_HelpWord *open = HelpWordState::instance().window)
        return open;
    return new Frm_HelpWord(parent);
}

void Frm_HelpWord::Let_StrKey(const QString &key)
{
    // Only stores the key. Load reads it when the window is next opened, so a window already
    // showing a page keeps that page.
    m_state.StrKey = key;
}

QString Frm_HelpWord::AddNotePage()
{
    return QStringLiteral("<p style='text-align: center'><strong><span style='font-size: xx-large'>请添加说明"
                          "</span></strong></p></span></strong></p>");
}

QString Frm_HelpWord::NoRecordsPage()
{
    return QStringLiteral("<p style='text-align: center'><strong><span style='font-size: xx-large'>没有任何记录"
                          "</span></strong></p></span></strong></p>");
}

void Frm_HelpWord::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // closeEvent clears m_loaded, so Load runs once for each opening and not when a window that
    // was merely hidden or minimised comes back.
    if (!m_loaded) {
        m_loaded = true;
        Load();
    }
    Activate();
}

void Frm_HelpWord::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded)
        Activate();
}

void Frm_HelpWord::Load()
{
    if (!m_state.model) {
        m_state.model = std::make_shared<Tree_Cls>();
        m_state.model->Init_BaseNodes();
    }
    // Each opening starts as designed.
    QvButEdit[0]->setEnabled(true);
    QvButEdit[1]->setEnabled(false);
    QvButEdit[2]->setEnabled(true);
    QvButEdit[3]->setEnabled(true);
    WebBEdit->setReadOnly(true);
    FillTreeRoots();
    if (m_state.StrKey.isEmpty()) {
        ShowHtml(QString());
        return;
    }
    // A tree that cannot be expanded must not keep the page from being shown, so a TrappedError
    // ends here.
    helpQuietly([this] { ExpandKeyPath(); });
    ShowHtml(GetHelpStrByKey(m_state.StrKey));
    m_state.shownNodeKey = PublicFunction_Bas::GetAfterLast(m_state.StrKey, QStringLiteral(","));
}

void Frm_HelpWord::Activate()
{
    if (m_state.StrKey.isEmpty() || TVMenuHelp->currentItem())
        return;
    if (QTreeWidgetItem *item = findItem(m_state.StrKey)) {
        const QSignalBlocker quiet(TVMenuHelp);
        TVMenuHelp->setCurrentItem(item);
    }
}

void Frm_HelpWord::FillTreeRoots()
{
    // Clearing also drops the children added on earlier clicks, so a reopened window lists tables,
    // statistics, queries and reports afresh. Only nodes without a parent are added here; deeper
    // levels come on demand.
    TVMenuHelp->clear();
    for (const Tree_Cls::Ptr &node : *m_state.model) {
        if (!node->TNParent().isEmpty())
            continue;
        const TreeView_Cls &tag = *node->TNode();
        auto *item = new QTreeWidgetItem(TVMenuHelp);
        item->setText(0, tag.TVCaption);
        item->setData(0, SysButtons::TreeKeyRole, tag.TVKey);
        item->setData(0, kHelpNodeTagRole, tag.TVType);
        setHelpItemIcon(item, ImgOC, 1);
    }
}

void Frm_HelpWord::ExpandKeyPath()
{
    // Only the first part matters: "A,B,C" expands the menu "A". split gives at least one part,
    // even for an empty key, so first() is valid.
    ExpandMenuNode(m_state.StrKey.split(QLatin1Char(',')).first());
}

void Frm_HelpWord::ExpandMenuNode(const QString &menuKey)
{
    // A first element that is no main menu (a base node, a plain key) has nothing to expand.
    if (!gSysButtons || !gSysButtons->Exists(menuKey))
        return;
    const SysButtons::Ptr menu = gSysButtons->Item(menuKey);
    if (menu->SysButtons_().Count() == 0)
        menu->GetSubButtons();
    QTreeWidgetItem *item = findItem(menuKey);
    // Children already there mean the menu was bound before; binding it again could list them
    // twice.
    if (!item || item->childCount() > 0)
        return;
    menu->SysButtons_().BindTree(TVMenuHelp, menuKey, 3, 2);
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setIcon(0, ImgOC.Icon(3));
}

QString Frm_HelpWord::GetHelpStrByKey(const QString &keyPath)
{
    try {
        // There are three outcomes: a path that fails this check gives the "no records" page, a
        // node gives its own answer with AddNotePage passed along, and a TrappedError is logged
        // and gives an empty string.
        if (!m_state.model->CheckPathNodesAndAdd(keyPath, QStringLiteral(",")))
            return NoRecordsPage();
        const Tree_Cls::Ptr node = m_state.model->Item(PublicFunction_Bas::GetAfterLast(keyPath, QStringLiteral(",")));
        if (!node)
            throw TrappedError::objectNotSet();
        return node->GetHelpInKey(AddNotePage());
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN GetHelpStrByKey"), 1);
        return QString();
    }
}

void Frm_HelpWord::ShowHtml(const QString &html)
{
    // Showing a page ends editing in the browser. Text meant for editing goes in through
    // PushPendingHtml instead, which leaves the read-only flag alone.
    WebBEdit->setReadOnly(true);
    WebBEdit->setHtml(html);
}

void Frm_HelpWord::PushPendingHtml()
{
    // With nothing pending the page stays as it is. The text is cleared after use so that it is
    // put in once.
    if (m_state.pendingHtml.isEmpty())
        return;
    WebBEdit->setHtml(m_state.pendingHtml);
    m_state.pendingHtml.clear();
}

void Frm_HelpWord::NodeClick(QTreeWidgetItem *item)
{
    try {
        if (!item)
            return;
        // Has to run before the page changes: saving takes the text from WebBEdit, which ShowHtml
        // overwrites below.
        UnsavedChanges::settle(*this);
        // dropUnsavedWork resets only the state, so the two buttons are set back here.
        m_state.editState = HelpWordState::Viewing;
        QvButEdit[0]->setEnabled(true);
        QvButEdit[1]->setEnabled(false);
        const QString key = helpItemKey(item);
        m_state.shownNodeKey = PublicFunction_Bas::GetAfterLast(key, QStringLiteral(","));
        if (item->data(0, kHelpNodeTagRole).toInt() == Tree_Cls::MainMenuNode)
            ExpandMenuNode(key);
        ShowHtml(GetHelpStrByKey(key));
        FillBaseNodeChildren(key, item);
        // Accordion: the clicked node opens or closes, every other one closes but its parent.
        QTreeWidgetItem *parent = item->parent();
        for (QTreeWidgetItemIterator it(TVMenuHelp); *it; ++it) {
            if (*it == item)
                item->setExpanded(!item->isExpanded());
            else if (*it != parent)
                (*it)->setExpanded(false);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in TVMenuHelp_NodeClick "), 1);
    }
}

void Frm_HelpWord::FillBaseNodeChildren(const QString &key, QTreeWidgetItem *item)
{
    static const QStringList baseKeys = {QStringLiteral("HWTab"), QStringLiteral("HWSum"), QStringLiteral("HWSel"),
                                         QStringLiteral("HWRep")};
    // Other keys have no list here. An item already filled is left alone, so a second click adds
    // no duplicates.
    if (!baseKeys.contains(key) || item->childCount() > 0)
        return;
    const auto addChild = [&](const QString &childKey, const QString &text) {
        helpQuietly([&] {
            auto *child = new QTreeWidgetItem(item);
            child->setText(0, text);
            // Report 7 under "HWRep" gets the key "HWRep,Rep7", and GetHelpStrByKey then looks for
            // "Rep7". The prefixes keep a statistic, a query and a report of the same name or
            // number apart, since that lookup uses the last part alone.
            child->setData(0, SysButtons::TreeKeyRole, key + QLatin1Char(',') + childKey);
            child->setData(0, SysButtons::TreeSelectedImageRole, 2);
            setHelpItemIcon(child, ImgOC, 2);
        });
    };
    // While the global list is missing no child is added, and as the item stays empty the next
    // click tries again.
    if (key == QLatin1String("HWTab") && gDBBase && gDBBase->UserTable) {
        for (const auto &table : *gDBBase->UserTable)
            addChild(table->TableName_str, table->TableCaption());
    } else if (key == QLatin1String("HWSum") && gAnlySumData) {
        for (const auto &statistic : *gAnlySumData)
            addChild(QStringLiteral("Sum") + statistic->Name, statistic->Name);
    } else if (key == QLatin1String("HWSel") && gReminds) {
        for (const auto &query : *gReminds)
            addChild(QStringLiteral("Sel") + query->RemindID, query->RemindName);
    } else if (key == QLatin1String("HWRep") && gReports) {
        for (const auto &report : *gReports)
            addChild(QStringLiteral("Rep") + QString::number(report->rID), report->rName);
    }
}

void Frm_HelpWord::ButtonClick(int index)
{
    // The caption decides, not the index; the index only tells EditAction and SaveAction which
    // button to disable.
    const QString caption = QvButEdit[size_t(index)]->Caption();
    if (caption == QStringLiteral("编辑"))
        EditAction(index);
    else if (caption == QStringLiteral("删除"))
        DeleteAction();
    else if (caption == QStringLiteral("刷新"))
        RefreshAction();
    else if (caption == QStringLiteral("保存"))
        SaveAction(index);
}

void Frm_HelpWord::EditAction(int index)
{
    m_state.editState = HelpWordState::Editing;
    const QString key = selectedKey();
    // Remembered apart from the selection, because the selection can move before the save.
    m_state.editNodeKey = PublicFunction_Bas::GetAfterLast(key, QStringLiteral(","));
    m_state.pendingHtml = GetHelpStrByKey(key);
    // The page itself becomes the editor: it starts empty and takes the pending text.
    WebBEdit->clear();
    WebBEdit->setReadOnly(false);
    PushPendingHtml();
    QvButEdit[1]->setEnabled(true);
    QvButEdit[size_t(index)]->setEnabled(false);
}

void Frm_HelpWord::SaveAction(int index)
{
    m_state.editState = HelpWordState::Viewing;
    // Read before ShowHtml replaces the document. toHtml() gives Qt's own markup for the page, not
    // the text that was loaded.
    const QString html = WebBEdit->toHtml();
    // The edit belongs to the node it was opened for, whichever node was clicked since.
    const Tree_Cls::Ptr node = m_state.model->Item(m_state.editNodeKey);
    if (node && node->SaveHelpToDBInKey(html))
        helpTip(QStringLiteral("保存成功！"));
    ShowHtml(html);
    m_state.shownNodeKey = m_state.editNodeKey;
    QvButEdit[0]->setEnabled(true);
    QvButEdit[size_t(index)]->setEnabled(false);
}

void Frm_HelpWord::DeleteAction()
{
    if (m_state.editState == HelpWordState::Editing) {
        helpTip(QStringLiteral("现在处于编辑状态不能删除"));
        return;
    }
    if (m_state.editState != HelpWordState::Viewing)
        return;
    // The page's text is gone for good once cleared: the user says so first.
    if (PublicFunction_Bas::ShowMsg(kHelpDeleteQuestion, kHelpDeleteStyle) != MessageHandler::IdYes)
        return;
    const QString key = selectedKey();
    // A TrappedError from the delete is passed over. The page is then read again through the
    // model, so what is shown does not rest on the delete having worked.
    helpQuietly([&] {
        if (const Tree_Cls::Ptr node = m_state.model->Item(PublicFunction_Bas::GetAfterLast(key, QStringLiteral(","))))
            node->DelFromDB();
    });
    ShowHtml(GetHelpStrByKey(key));
    m_state.shownNodeKey = PublicFunction_Bas::GetAfterLast(key, QStringLiteral(","));
}

void Frm_HelpWord::RefreshAction()
{
    helpQuietly([this] {
        const Tree_Cls::Ptr node = m_state.model->Item(m_state.shownNodeKey);
        if (!node)
            return;
        // GetStr_TV is called first because the next lines read TVStr; when that is empty, the
        // page on screen stays.
        node->GetStr_TV();
        if (!node->TNode()->TVStr.isEmpty())
            ShowHtml(node->TNode()->TVStr);
    });
}

bool Frm_HelpWord::hasUnsavedWork()
{
    return m_state.editState == HelpWordState::Editing;
}

bool Frm_HelpWord::saveUnsavedWork()
{
    SaveAction(1);
    m_state.editState = HelpWordState::Viewing;
    return true;
}

void Frm_HelpWord::dropUnsavedWork()
{
    // The edited text stays in the browser until the next ShowHtml replaces it.
    m_state.editState = HelpWordState::Viewing;
}

UnsavedChanges::Question Frm_HelpWord::unsavedWorkQuestion() const
{
    return {QStringLiteral("设计尚未保存,是否保存?"), kHelpQuestionStyle};
}

void Frm_HelpWord::closeEvent(QCloseEvent *event)
{
    UnsavedChanges::settle(*this);
    m_loaded = false;
    QWidget::closeEvent(event);
}

void Frm_HelpWord::ToggleTreePane()
{
    // In a window 11000 wide the page gets 11000 - 2000 - 180 - 120 = 8700 with the tree open, and
    // 10680 with it folded to 20. The flag lives in HelpWordState, so it outlasts the window.
    m_treeWidth = m_state.treeToggle ? 2000 : 20;
    m_editWidth = twipsOf(width()) - m_treeWidth - kHelpSliderWidth - 120;
    m_state.treeToggle = !m_state.treeToggle;
    placePanes();
}

bool Frm_HelpWord::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pic_Slider_HW && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (move->buttons() & Qt::LeftButton) {
            // The global position is mapped to the window because the slider moves under the
            // pointer, so positions relative to it would shift during the drag. In a window 11000
            // wide, a pointer at 3000 gives the tree 3000 and the page 7700; left of the window's
            // edge counts as 0.
            m_treeWidth = std::max(0, twipsOf(mapFromGlobal(move->globalPosition().toPoint()).x()));
            m_editWidth = twipsOf(width()) - m_treeWidth - kHelpSliderWidth - 120;
            placePanes();
        }
    } else if ((watched == PicEdit_WH || watched == PicTBHWord) && event->type() == QEvent::Resize) {
        placePaneChildren();
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_HelpWord::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutWindow();
}

void Frm_HelpWord::LayoutWindow()
{
    // Unless maximised or minimised, the window is put back to 11000 by 8000. The resize can bring
    // resizeEvent and this method round again; by then the size matches and it goes no further.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) && size() != QSize(tw(11000), tw(8000)))
        resize(tw(11000), tw(8000));
    // A width set by dragging or folding lasts until the next layout, which starts again from
    // 2300.
    m_treeWidth = 2300;
    int left = 100;
    for (int index = 0; index < 4; ++index) {
        QvButton *button = QvButEdit[size_t(index)];
        button->setGeometry(tw(left), tw(60), tw(1215), tw(315));
        button->setCaption(QString::fromUtf8(kHelpButtonCaptions[index]));
        button->setStyle(QvFormControl::MnuStyle(10));
        button->setVisible(true);
        // Each step is 1265, so the buttons stand at 100, 1365, 2630 and 3895.
        left += 1215 + 50;
    }
    // In a window 11000 wide this gives 11000 - (10 + 2300 + 180) - 50 = 8460.
    m_editWidth = twipsOf(width()) - (10 + m_treeWidth + kHelpSliderWidth) - 50;
    placePanes();
}

// The three panes stand side by side from the left, each as high as the window.
void Frm_HelpWord::placePanes()
{
    const int h = height();
    PicTBHWord->setGeometry(0, 0, std::max(0, tw(m_treeWidth)), h);
    // Each pane starts at the real pixel end of the one before it, so rounding in tw() leaves no
    // gap or overlap.
    pic_Slider_HW->setGeometry(PicTBHWord->width(), 0, tw(kHelpSliderWidth), h);
    PicEdit_WH->setGeometry(pic_Slider_HW->x() + pic_Slider_HW->width(), 0, std::max(0, tw(m_editWidth)), h);
    placePaneChildren();
}

void Frm_HelpWord::placePaneChildren()
{
    TVMenuHelp->setGeometry(0, 0, PicTBHWord->width(), PicTBHWord->height());
    // The page begins under the buttons: 60 + 315 + 60 = 435 twips from the top.
    const int top = QvButEdit[0]->y() + QvButEdit[0]->height() + tw(60);
    WebBEdit->setGeometry(0, top, PicEdit_WH->width(), std::max(0, PicEdit_WH->height() - top));
}

QTreeWidgetItem *Frm_HelpWord::findItem(const QString &key) const
{
    for (QTreeWidgetItemIterator it(TVMenuHelp); *it; ++it) {
        // The whole path is compared, not just its last part, and the first match in tree order
        // wins.
        if (helpItemKey(*it) == key)
            return *it;
    }
    return nullptr;
}

QString Frm_HelpWord::selectedKey() const
{
    return helpItemKey(TVMenuHelp->currentItem());
}
