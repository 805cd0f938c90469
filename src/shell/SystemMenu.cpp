/*
 * Turns the user's rights into a tree of command nodes and that tree into controls on the menu
 * bar. BuildTree clears the old tree and adds nodes through one helper, asking RightsGuard
 * wherever an item depends on a right. FillMenuBar does no checking of its own: it shows whatever
 * the tree holds, so BuildTree has to run first for the current user. Ids, captions and types are
 * the contract between the two, since the start page, the separators and the sub-menus are
 * recognised by them.
 */
#include "shell/SystemMenu.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"

#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QWidget>

namespace SystemMenu {

namespace {

constexpr qint32 kMenu = 14;    // an item of the system menu
constexpr qint32 kSubMenu = 12; // a node whose children open as a sub-menu
constexpr qint32 kGroup = 11;   // a main menu
constexpr qint32 kFunction = 1; // a function item
// Passed as the id of headings and of the separator, which get no command number here.
constexpr qint32 kAutomatic = 0;
constexpr int kStartPageId = 97;

// The name is the node's key among its siblings, and the picture is an icon number written as
// text, which decorate parses later.
struct Item
{
    const char *name;
    QString caption;
    const char *picture;
    qint32 id;
};

using Node = std::shared_ptr<SysButton>;

// Returns the node that the collection really holds, so callers can hang children under it even
// when the key was taken before the call.
Node add(SysButton &parent, const QString &name, const QString &caption, qint32 type, const QString &picture,
         qint32 id, const QString &tag = QString())
{
    SysButtons &children = parent.SysButtons_();
    const Node node = children.Add(name, caption, type, picture, id, 0, tag);
    // A key already there is not added again; the one that is there stays.
    return children.Exists(name) ? children.Item(name) : node;
}

void addItems(SysButton &parent, qint32 type, std::initializer_list<Item> items)
{
    for (const Item &item : items)
        add(parent, QLatin1String(item.name), item.caption, type, QLatin1String(item.picture), item.id);
}

// A sub-menu of the design tools: it needs the right of its items.
struct ToolMenu
{
    const char *name;
    QString caption;
    // This is only a view: the items live as long as the ToolMenu they are braced into. Copying a
    // ToolMenu does not copy them, so a copy must not outlive the original.
    std::initializer_list<Item> items;
};

void addHelp(SysButton &help)
{
    bool linked = false;
    try {
        // Without gSQLAction the rows are null, the loop does not start and the fixed items are
        // used.
        const ado::RecordsetPtr rows =
            gSQLAction ? gSQLAction->SQLBakReSet(QStringLiteral("select * from   TSysViewElseMenu where eMPos=7 "), false)
                       : nullptr;
        for (int position = 1; rows && !rows->Eof(); rows->MoveNext(), ++position) {
            // Keys number the rows from 1, giving MS71, MS72 and so on. Each link has the same
            // command, 27, and differs only by the path in its tag, which FillMenuBar hands to the
            // control as its parameter.
            add(help, QStringLiteral("MS7") + QString::number(position),
                PublicFunction_Bas::NzValue(rows->Field(QStringLiteral("eMName")).Value()).toString(), kMenu,
                QStringLiteral("25"), 27,
                PublicFunction_Bas::NzValue(rows->Field(QStringLiteral("eMPath")).Value()).toString());
            // Set after the first link that is added, so a failure on a later row keeps the links
            // so far and does not mix in the fixed items.
            linked = true;
        }
    } catch (const TrappedError &) {
        // Without readable links the fixed help items stand in for them.
    }
    if (!linked) {
        addItems(help, kMenu,
                 {{"ManageSubMenu5(1)", QStringLiteral("在线帮助"), "27", 29},
                  {"ManageSubMenu5(2)", QStringLiteral("疑问解答"), "28", 30},
                  {"ManageSubMenu5(3)", QStringLiteral("服务站点"), "24", 27},
                  {"ManageSubMenu5(7)", QStringLiteral("检测更新"), "39", 123},
                  {"ManageSubMenu5(4)", QStringLiteral("服务体系"), "37", 122},
                  {"ManageSubMenu5(5)", QStringLiteral("使用说明"), "38", 120}});
    }
    // Added after either kind of help item, so this entry does not depend on the table.
    add(help, QStringLiteral("ManageSubMenu5(6)"), QStringLiteral("关于软件"), kMenu, QStringLiteral("29"), 35);
}

// Accepts surrounding blanks: " 7 " gives 7, while an empty or non-numeric text gives false.
bool numeric(const QString &picture, int *number)
{
    bool ok = false;
    *number = picture.trimmed().toInt(&ok);
    return ok && !picture.trimmed().isEmpty();
}

// A node whose picture is not a number leaves the control's icon untouched, as with headings that
// have an empty picture.
void decorate(xtp::CommandControl *control, const SysButton &node)
{
    int icon = 0;
    if (numeric(node.bPic, &icon))
        control->SetIconId(icon);
}

} // namespace

void BuildTree(SysButton &mainMenu, CUser_cls &user, int dbType)
{
    SysButtons &top = mainMenu.SysButtons_();
    // The old nodes must go first: add keeps a node whose key is already there, so entries of the
    // previous user would otherwise survive the rebuild.
    while (top.Count() > 0)
        top.Remove(1);
    const Node system = add(mainMenu, QStringLiteral("SysMenu(1)"), QStringLiteral("系统"), kMenu, QString(), kAutomatic);
    add(*system, QStringLiteral("StarMenu"), QStringLiteral("开始页"), kMenu, QStringLiteral("7"), kStartPageId);
    // Each item's right comes from the table the dispatcher checks the commands by.
    const auto mayRun = [&user](qint32 id) { return RightsGuard::Permits(&user, id); };
    // The backup item needs the file database as well as the right.
    if (mayRun(1) && dbType == 1)
        add(*system, QStringLiteral("SysSubMenu(1)"), QStringLiteral("数据备份/恢复"), kMenu, QStringLiteral("1"), 1);
    if (mayRun(3))
        add(*system, QStringLiteral("SysSubMenu(3)"), QStringLiteral("Excel数据导入"), kMenu, QStringLiteral("2"), 3);
    if (mayRun(103))
        add(*system, QStringLiteral("MainMenu"), QStringLiteral("功能布局"), kMenu, QStringLiteral("19"), 103);
    if (mayRun(400))
        add(*system, QStringLiteral("SetSortGroup"), QStringLiteral("多级筛选设置"), kMenu, QStringLiteral("19"), 400);
    if (mayRun(99))
        add(*system, QStringLiteral("SmtpSetting"), QStringLiteral("邮件服务器"), kMenu, QStringLiteral("15"), 99);
    // This node never becomes a control. FillMenuBar starts a group at the next item instead: 公司信息
    // when the user may run 4, otherwise 修改密码.
    add(*system, QStringLiteral("SysSubMenu(9)"), QStringLiteral("-"), kMenu, QStringLiteral("1"), kAutomatic);
    if (mayRun(4))
        add(*system, QStringLiteral("SysSubMenu(10)"), QStringLiteral("公司信息"), kMenu, QStringLiteral("8"), 4);
    add(*system, QStringLiteral("SysSubMenu(13)"), QStringLiteral("修改密码"), kMenu, QStringLiteral("9"), 7);
    add(*system, QStringLiteral("SysSubMenu(14)"), QStringLiteral("退出"), kMenu, QStringLiteral("10"), 8);

    // The order of this table is the order on the menu, and the first item of each entry has a
    // special role in the loop below.
    const ToolMenu tools[] = {
        {"SysMenu(2)", QStringLiteral("台帐工具"),
         {{"SysSubMenu(6)", QStringLiteral("增加台帐"), "3", 36}, {"SysSubMenu(7)", QStringLiteral("修改台帐"), "4", 37},
          {"SysSubMenu(8)", QStringLiteral("删除台帐"), "5", 38}, {"UseTablesRala", QStringLiteral("台帐关系"), "6", 81}}},
        {"SysMenu(3)", QStringLiteral("查询工具"),
         {{"SysSubMenu(18)", QStringLiteral("添加查询"), "12", 89}, {"SysSubMenu(19)", QStringLiteral("修改查询"), "13", 95},
          {"SysSubMenu(20)", QStringLiteral("删除查询"), "14", 96}, {"SysSubMenu(17)", QStringLiteral("提醒设置"), "11", 39}}},
        {"SysMenu(8)", QStringLiteral("统计工具"),
         {{"AddSum", QStringLiteral("新增统计"), "16", 98}, {"UpdataSum", QStringLiteral("修改统计"), "17", 101},
          {"DelSum", QStringLiteral("删除统计"), "18", 102}}},
        {"Report", QStringLiteral("报表工具"),
         {{"AddReport", QStringLiteral("增加报表"), "20", 105}, {"editReport", QStringLiteral("修改报表"), "21", 107},
          {"DelReport", QStringLiteral("删除报表"), "22", 106}, {"ManagerReport", QStringLiteral("报表布局"), "23", 104}}},
        {"UIInput", QStringLiteral("表单工具"),
         {{"DesUIGrid", QStringLiteral("设计表单"), "20", 115}, {"editUIGrid", QStringLiteral("修改表单"), "21", 118},
          {"DelUIGrid", QStringLiteral("删除表单"), "22", 119}}},
    };
    // Created only when the first permitted tool turns up, so a user without design rights gets no
    // empty heading.
    Node design;
    for (const ToolMenu &tool : tools) {
        // The first item's id decides for the whole sub-menu: 台帐工具 is shown or left out by the
        // right for 36. Reordering the items therefore changes which right is asked for.
        if (!mayRun(tool.items.begin()->id))
            continue;
        if (!design)
            design = add(mainMenu, QStringLiteral("SysDMenu"), QStringLiteral("系统设计工具"), kSubMenu, QString(), kAutomatic);
        const Node sub = add(*design, QLatin1String(tool.name), tool.caption, kSubMenu, QString(), kAutomatic);
        addItems(*sub, kMenu, tool.items);
    }

    // From here on a step that fails is left out and the build goes on.
    try {
        constexpr qint32 kUserRights = 300; // the first item of 用户管理
        // As with the tools, the right for the first item, 300, brings in the whole group.
        if (mayRun(kUserRights)) {
            const Node users = add(mainMenu, QStringLiteral("SysUser"), QStringLiteral("用户管理"), kGroup, QStringLiteral("21"), kAutomatic);
            if (mayRun(kUserRights)) {
                addItems(*users, kFunction,
                         {{"OrMagRights", QStringLiteral("公司机构权限管理"), "32", 300},
                          {"UserRights", QStringLiteral("用户\\角色权限设置"), "32", 121},
                          {"AddNewUser", QStringLiteral("增加用户"), "33", 90},
                          {"DelUser", QStringLiteral("删除用户"), "34", 91},
                          {"UserPow", QStringLiteral("用户管理"), "35", 6},
                          {"ClearPaw", QStringLiteral("清空密码"), "36", 93}});
            }
        }
    } catch (const TrappedError &) {
    }
    try {
        // Caught apart from the user group, so a failure there still leaves the user a help menu.
        const Node help = add(mainMenu, QStringLiteral("SysMenu(7)"), QStringLiteral("帮助"), kMenu, QString(), 10110);
        addHelp(*help);
    } catch (const TrappedError &) {
    }
}

// Appends to the active menu bar without clearing it first. Top nodes become popups whatever their
// type; below them the id is looked at first, then the type.
void FillMenuBar(SysButton &mainMenu, xtp::CommandBars &bars)
{
    xtp::CommandBar *menuBar = bars.ActiveMenuBar();
    for (const Node &top : mainMenu.SysButtons_()) {
        xtp::CommandControl *menu = menuBar->Add(xtp::ControlPopup, top->Action_Fun(), top->bCaption);
        decorate(menu, *top);
        // Starts afresh for each menu, so a separator at the end of one does not carry over into
        // the next.
        bool beginGroup = false;
        for (const Node &child : top->SysButtons_()) {
            if (child->bCaption == QLatin1String("-")) {
                beginGroup = true;
                continue;
            }
            xtp::CommandControl *control = nullptr;
            // Has to come before the type test: the start page is stored as an ordinary item and
            // would become a plain button. Its three choices exist only here, not in the tree.
            if (child->Action_Fun() == kStartPageId) {
                control = menu->SubBar()->Add(xtp::ControlPopup, kStartPageId, child->bCaption);
                control->SubBar()->Add(xtp::ControlButton, 5111, QStringLiteral("经典界面"));
                control->SubBar()->Add(xtp::ControlButton, 5112, QStringLiteral("树型界面"));
                control->SubBar()->Add(xtp::ControlButton, 5120, QStringLiteral("专业界面"));
            } else if (child->bType == kSubMenu) {
                control = menu->SubBar()->Add(xtp::ControlPopup, child->Action_Fun(), child->bCaption);
                // The tree is followed no deeper than this level, and these buttons get an icon
                // but neither a tag parameter nor a style.
                for (const Node &grandchild : child->SysButtons_())
                    decorate(control->SubBar()->Add(xtp::ControlButton, grandchild->Action_Fun(), grandchild->bCaption),
                             *grandchild);
            } else {
                control = menu->SubBar()->Add(xtp::ControlButton, child->Action_Fun(), child->bCaption);
                // Help links share one command, so this parameter is what tells the command which
                // link was chosen.
                if (!child->Tag.isEmpty())
                    control->SetParameter(child->Tag);
            }
            control->SetStyle(xtp::StyleIconAndCaption);
            decorate(control, *child);
            if (beginGroup) {
                // Applied to the first control after the separator and then cleared, so several
                // separators in a row still give one group line.
                control->SetBeginGroup(true);
                beginGroup = false;
            }
        }
    }
    // A button of its own with command 124, distinct from the popup of the same caption under 系统,
    // which uses 97.
    xtp::CommandControl *start = menuBar->Add(xtp::ControlButton, 124, QStringLiteral("开始页"));
    start->SetIconId(7);
    start->SetParameter(QStringLiteral("显示开始页面"));
    start->SetBeginGroup(true);
    start->SetStyle(xtp::StyleIconAndCaption);
}

} // namespace SystemMenu
