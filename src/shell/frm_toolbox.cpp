/*
 * Shows the main menus as groups of links, opens the function behind a clicked link and remembers
 * which groups are open. The constructor reads the stored group numbers first and leaves the
 * building to a one-shot timer, since each new group looks up its open state in GroupStateList.
 * Group ids run from 1 in the order of gSysButtons, so an id coming back from the panel is also
 * the index of its menu node. Closing or destroying the pane writes the open groups back.
 */
#include "shell/frm_toolbox.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/xtp/TaskPanel.h"
#include "rights/CUser_cls.h"
#include "shell/MainWindowPort.h"
#include "shell/StartPagePictures.h"
#include "shell/StartPageUpkeep.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QCloseEvent>
#include <QTimer>

namespace {

namespace catalogue = ledger::catalogue;

constexpr qint32 kToolboxLedger = 87;
constexpr qint32 kToolboxQuery = 82;
constexpr qint32 kToolboxStatistic = 100;
constexpr qint32 kToolboxReport = 108;
constexpr int kToolboxGroupPicture = 100; // marks a group for the right click; items use numbers below 10
constexpr qint16 kToolboxFullLevel = 1;   // levels above it may change the data

// The panel's picture number of a function node's picture.
int toolboxPicture(const QString &nodePicture)
{
    // The results are positions in the image list that the constructor fills: picture 27 lies at 3
    // and picture 30 at 6. Text that is no number, and numbers not listed here, fall back to 5, so
    // "13" and an empty text both give 5.
    bool ok = false;
    const int number = nodePicture.toInt(&ok);
    if (!ok)
        return 5;
    switch (number) {
    case 27:
        return 3;
    case 30:
        return 6;
    case 29:
        return 2;
    default:
        return number >= 0 && number <= 2 ? number : 5;
    }
}

QString toolboxUser()
{
    return gCurrUser ? gCurrUser->uName : QString();
}

// The user's row of open groups; the key and the user name are bound after `values`.
ado::RecordsetPtr toolboxStateRow(const QString &statement, QVariantList values, bool closeConn)
{
    // The placeholders continue after the caller's values. With no values the key and the user are
    // ?1 and ?2; the update passes one value, so they become ?2 and ?3. The order in the list must
    // match these numbers.
    const qsizetype next = values.size() + 1;
    values << frm_toolbox::GroupStateKey << toolboxUser();
    return catalogue::queryBound(
        statement + QStringLiteral(" where UIC_KeyIndex=?%1 And UIC_User = ?%2").arg(next).arg(next + 1), values,
        closeConn, QStringLiteral("[In frm_toolbox ]"));
}

} // namespace

// Stored rows are found by this exact text, so a changed value would leave the users' saved groups
// behind.
const QString frm_toolbox::GroupStateKey = QStringLiteral("Davozirizov");

frm_toolbox::frm_toolbox(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , TpMenu(new xtp::TaskPanel(this))
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frm_toolbox"));
    resize(tw(6630), tw(6165));
    TpMenu->setObjectName(QStringLiteral("TpMenu"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    // A single shot puts the first build off until the event loop runs, after the constructor has
    // returned.
    Timer1->setSingleShot(true);

    // Ledger, saved query, statistic, document store and report.
    const struct
    {
        int number;
        int picture;
    } pictures[] = {{1, 1}, {2, 2}, {3, 27}, {5, 13}, {6, 30}};
    for (const auto &p : pictures)
        ImageList1.SetIcon(p.number, QIcon(StartPagePictures::picture(p.picture)));

    connect(Timer1, &QTimer::timeout, this, &frm_toolbox::Timer1_Timer);
    connect(TpMenu, &xtp::TaskPanel::ItemClick, this, &frm_toolbox::TpMenu_ItemClick);
    connect(TpMenu, &xtp::TaskPanel::RClick, this, &frm_toolbox::TpMenu_RClick);

    // This has to come before the first build: CreateToolboxGroup asks the list once, when it
    // makes a group.
    ReadGroupStates();
    Timer1->start();
}

frm_toolbox::~frm_toolbox()
{
    // A pane that goes with its main window stores its groups too.
    StoreGroupStates();
}

void frm_toolbox::closeEvent(QCloseEvent *event)
{
    StoreGroupStates();
    QWidget::closeEvent(event);
}

void frm_toolbox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!isMinimized())
        TpMenu->Move(0, 0, width(), height());
}

void frm_toolbox::Timer1_Timer()
{
    Timer1->stop();
    BuildAllGroups();
}

void frm_toolbox::BuildAllGroups()
{
    try {
        // One try block covers both steps, so an error while the menus are read also skips the
        // filling. Groups made before the error stay in the panel.
        BuildMenuGroups();
        for (qint16 id = 1; id <= GroupCount; ++id)
            FillGroupItems(id);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In frm_toolbox BuildMenuGroups ]"), 1);
    }
}

void frm_toolbox::BuildMenuGroups()
{
    if (!gSysButtons)
        gSysButtons = std::make_shared<SysButtons>();
    // The default menus of an empty list, the main-menu nodes and the document group.
    gSysButtons->InitSysMenu(ProgramMenus());
    // This count goes into the IsTableMenu and ReFalshMenu calls, so it has to be set before
    // groups are filled.
    ExtraGroupCount = gDBBase && gDBBase->DB_ISType_ == 1 ? 1 : 0;
    for (const SysButtons::Ptr &node : *gSysButtons) {
        // The id is one more than the groups made so far, and the count rises only after the group
        // exists. GroupCount is therefore also the highest id in use.
        CreateToolboxGroup(QString::number(GroupCount + 1), node->bCaption);
        ++GroupCount;
    }
}

xtp::TaskPanelGroup *frm_toolbox::CreateToolboxGroup(const QString &SysMenuCount, const QString &Caption)
{
    TpMenu->SetMargins(0, 0, 0, 0, 5);
    xtp::TaskPanelGroup *group = TpMenu->AddGroup(SysMenuCount.toInt(), Caption);
    group->SetIconIndex(kToolboxGroupPicture);
    // The list is split before the comparison so that whole numbers are matched: "1,12" opens
    // groups 1 and 12 but not 2. With an empty list the group keeps the state that AddGroup gave
    // it.
    if (!GroupStateList.isEmpty())
        group->SetExpanded(GroupStateList.split(QLatin1Char(',')).contains(SysMenuCount));
    return group;
}

void frm_toolbox::CreateToolboxItem(xtp::TaskPanelGroup *Group, qint16 tag_id, const QString &tag_name,
                                    const QString &Caption, qint16 IconIndex, qint32 pPowB)
{
    xtp::TaskPanelItem *item = Group->AddItem(tag_id, Caption, xtp::TaskItemKind::Link, IconIndex);
    if (pPowB == 0 && !(gCurrUser && gCurrUser->IsSupMan()))
        item->setEnabled(false);
    // The tag is the function's bName; OpenItemFunction uses it to find the function again and to
    // cut out the id it passes on.
    item->SetTag(tag_name);
}

void frm_toolbox::FillGroupItems(qint16 index)
{
    xtp::TaskPanelGroup *group = TpMenu->FindGroup(index);
    // Menu numbers count from 1. A number without a group or without a menu node changes nothing.
    if (!group || !gSysButtons || index < 1 || index > gSysButtons->Count())
        return;
    const SysButtons::Ptr node = gSysButtons->Item(index);
    // Functions are read only while the node has none, so a list that is already loaded is shown
    // without another read.
    if (StartPageUpkeep::IsTableMenu(index, ExtraGroupCount) && node->SysButtons_().Count() == 0) {
        try {
            node->GetSubButtons();
        } catch (const TrappedError &) {
            // A menu that cannot be read shows no functions.
            node->SysButtons_().Clear();
        }
    }
    // The old links go first, otherwise filling a group a second time would show each function
    // twice.
    group->RemoveAllItems();
    for (const SysButtons::Ptr &child : node->SysButtons_()) {
        if (child->bType != SysButton::FunctionItem)
            continue;
        const int picture = toolboxPicture(child->bPic);
        // The panel gets the icon under the same number that the new link refers to.
        TpMenu->SetImage(picture, ImageList1.Icon(picture));
        CreateToolboxItem(group, qint16(child->Action_Fun()), child->bName, child->bCaption, qint16(picture),
                          child->pPow);
    }
}

void frm_toolbox::ReFalsh_subMenu(qint16 index)
{
    // The menu node must be fresh before the group is filled, because FillGroupItems takes its
    // links from that node.
    StartPageUpkeep::ReFalshMenu(index, ExtraGroupCount);
    FillGroupItems(index);
}

void frm_toolbox::ReFalshMainMenu_toolbox()
{
    gMenus.reset();
    TpMenu->RemoveAllGroups();
    // The nodes are cleared as well, so that BuildMenuGroups starts from an empty list again and
    // does not show the old menus.
    if (gSysButtons)
        gSysButtons->Clear();
    // Numbering has to start over with the panel. With five old groups still counted, the first
    // new one would get id 6 and no longer match node 1.
    GroupCount = 0;
    BuildAllGroups();
}

void frm_toolbox::TpMenu_ItemClick(xtp::TaskPanelItem *item)
{
    OpenItemFunction(item->Id(), item->Tag(), item->Group()->Id());
}

// Here id is the function's action number, tag its bName and groupId the index of its menu. The
// action number decides how the tag is read and which right is asked for.
void frm_toolbox::OpenItemFunction(qint32 id, const QString &tag, qint32 groupId)
{
    try {
        QString info;
        qint16 level = 0;
        switch (id) {
        case kToolboxLedger:
            info = tag;
            level = gCurrUser ? gCurrUser->GetTablePow(info) : 0;
            break;
        case kToolboxQuery:
            // The id follows a prefix of three characters, so a tag "abc12" gives "12". Ledger
            // tags are passed on whole.
            info = tag.mid(3);
            level = gCurrUser ? gCurrUser->GetSELPow(info) : 0;
            break;
        case kToolboxStatistic:
        case kToolboxReport:
            info = tag.mid(3);
            break;
        default:
            break;
        }
        if (!gSysButtons)
            throw TrappedError::objectNotSet();
        // The group id serves directly as the node index, which holds because BuildMenuGroups
        // numbers the groups in node order.
        const SysButtons::Ptr node = gSysButtons->Item(groupId);
        // The key joins the names of menu and function with a comma, for example "M1,F2".
        const QString funKey = node->bName + QLatin1Char(',') + node->SysButtons_().Item(tag)->bName;
        MainWindowPort *main = Main_bas::MainWindow();
        if (!main)
            return;
        // Levels 0 and 1 set the read-only flag. Statistics, reports and the other functions never
        // ask for a level, so they keep 0 and always pass true.
        main->actionFunRun(id, info, level <= kToolboxFullLevel, funKey);
        // The reminder list makes room the first time a function is opened from here.
        if (++OpenedCount == 1)
            main->docPaneAction(QStringLiteral("7003"));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In frm_toolbox OpenItemFunction ]"), 1);
    }
}

void frm_toolbox::TpMenu_RClick(xtp::TaskPanelElement *element)
{
    // toolboxPicture returns at most 6 while a group carries 100, so a value below 10 means that a
    // link was clicked, not a group.
    if (!element || element->IconIndex() < 10)
        return;
    if (!gCurrUser || !gCurrUser->HasControlPowByKey(QStringLiteral("CTRSubConEdit")))
        return;
    const qint32 id = element->Id();
    if (!StartPageUpkeep::IsTableMenu(qint16(id), ExtraGroupCount))
        return;
    try {
        // The menu is looked up by the caption of its node, so both lists have to use the same
        // caption for it.
        const Menus_Cls::Ptr menu = ProgramMenus().Item(gSysButtons->Item(id)->bCaption);
        if (MainWindowPort *main = Main_bas::MainWindow())
            main->runSingleWindow(QStringLiteral("Frm_MenuFunSetting"), "InitMenu", {QVariant::fromValue(menu), id},
                                  true);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In frm_toolbox TpMenu_RClick ]"), 1);
    }
}

void frm_toolbox::ReadGroupStates()
{
    // Cleared first, so that a missing row or a failed read leaves an empty list and not an older
    // one.
    GroupStateList.clear();
    if (!gDBBase)
        return;
    try {
        const ado::RecordsetPtr row =
            toolboxStateRow(QStringLiteral("select * from TSysUserUIConfig"), {}, true);
        if (row && !row->Eof())
            GroupStateList = PublicFunction_Bas::NzValue(row->Field(QStringLiteral("UIC_Value1")).Value()).toString();
    } catch (const TrappedError &) {
        // Without a database every group stays open.
    }
}

void frm_toolbox::StoreGroupStates()
{
    // Closing the pane and destroying it later both come here; the flag lets only the first call
    // write.
    if (m_statesStored)
        return;
    m_statesStored = true;
    // A pane that never built its groups (closed before its first tick) keeps what the user stored.
    if (GroupCount == 0 || !gDBBase)
        return;
    QString list;
    for (qint16 id = 1; id <= GroupCount; ++id) {
        const xtp::TaskPanelGroup *group = TpMenu->FindGroup(id);
        // The comma is left out only after the last group. Of three groups, 1 and 2 open give
        // "1,2," and all open give "1,2,3". The empty part after a trailing comma matches no group
        // id when the list is read back.
        if (group && group->Expanded())
            list += id == GroupCount ? QString::number(id) : QString::number(id) + QLatin1Char(',');
    }
    try {
        // This read only finds out whether the user has a row yet, which decides between insert
        // and update. The connection stays open for the second statement and is closed after it.
        const ado::RecordsetPtr row = toolboxStateRow(QStringLiteral("select UIC_User from TSysUserUIConfig"), {}, false);
        if (row) {
            if (row->Eof()) {
                catalogue::queryBound(
                    QStringLiteral("insert into TSysUserUIConfig (UIC_KeyIndex, UIC_User, UIC_Value1) values (?1, ?2, ?3)"),
                    {GroupStateKey, toolboxUser(), list}, false, QStringLiteral("[In frm_toolbox ]"));
            } else {
                toolboxStateRow(QStringLiteral("update TSysUserUIConfig set UIC_Value1 = ?1"), {list}, false);
            }
        }
        catalogue::closeConnection();
    } catch (const TrappedError &) {
        // Without a database nothing is stored.
    }
    GroupCount = 0;
}
