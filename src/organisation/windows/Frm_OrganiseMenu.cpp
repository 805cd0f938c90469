// The chart's popup menu: its items, which of them can be chosen, and the commands they run (adding
// nodes and roles, picking a post's staff, deleting a node or a role).

#include "organisation/windows/Frm_Organise.h"

#include "organisation/windows/Frm_SetStationUsr.h"
#include "organisation/windows/OrgChartImages.h"
#include "organisation/windows/OrganiseRedrawHold.h"
#include "organisation/windows/OrganiseState.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "rights/RightsGuard.h"
#include "rights/RoleNameInput.h"
#include "rights/Role_Cls.h"
#include "widgets/KeyedTree.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QIcon>
#include <QTreeWidget>

namespace {

// These ids travel from buildPopupBar through the menu and come back as the argument of
// PopupCommand. ChartMouseUp in Frm_OrganiseMouse.cpp addresses DeleteRoleCmd by the plain number
// 307, so that value must change in both places together.
enum MenuCommand {
    AddCompanyCmd = 300,
    AddDepartmentCmd = 301,
    AddStaffCmd = 302,
    AddPostCmd = 303,
    DeleteCmd = 304,
    AddRoleCmd = 305,
    DeleteRoleCmd = 307
};

// Key of the tree entry that has the roles as its children. deleteRole recognises a role by this
// parent key, and kRoleListKey in Frm_OrganiseRights.cpp has to hold the same text.
const QString kRoleRoot = QStringLiteral("RoleList");

// Mode 0 just tells the user something. Questions go straight to ShowMsg with mode 1, where the
// answer 1 means yes.
void menuMessage(const QString &text)
{
    PublicFunction_Bas::ShowMsg(text, 0);
}

// The tag of the remembered cell, made the current cell first: the key of the box last selected.
QString menuRememberedTag(OrganiseState &st, const spread::SheetModel &sheet)
{
    st.OrSpreadMets.CurCol = st.SelCol;
    st.OrSpreadMets.CurRow = st.SelRow;
    return sheet.tag(st.SelCol, st.SelRow);
}

// The company can be missing in three ways: no root button, a root without its data object, or a
// data object with a blank key. The last one matters because AddCompanyCmd creates the two objects
// before AddCompany has run, so a root that exists does not prove there is a company.
bool menuNoCompany(const OrganiseState &st)
{
    return !st.OrRootBut || !st.OrRootBut->bVarObject || st.OrRootBut->bVarObject->OrKey.isEmpty();
}

} // namespace

// DeleteAll comes first, so a repeated call starts with an empty bar instead of a second set of
// items. The order of the array is the order of the menu, which differs from the order of the ids.
void Frm_Organise::buildPopupBar()
{
    CmdBarsOR->DeleteAll();
    PopuBar = CmdBarsOR->AddPopupBar(QStringLiteral("Popu"));
    const struct
    {
        int id;
        const char *caption;
    } items[] = {{AddCompanyCmd, "添加公司"}, {AddDepartmentCmd, "添加部门"}, {AddPostCmd, "添加岗位"},
                 {AddStaffCmd, "添加职员"},   {DeleteCmd, "删除"},             {AddRoleCmd, "添加角色"},
                 {DeleteRoleCmd, "删除角色"}};
    for (const auto &item : items)
        PopuBar->Add(xtp::ControlButton, item.id, QString::fromUtf8(item.caption));
}

// Sets the five node items from the tree's current entry and returns its type, 1 to 4, or 0 when
// the entry is no chart node. The role items are left to the caller.
int Frm_Organise::setNodeItems()
{
    QTreeWidgetItem *selected = TVRightType->currentItem();
    // A role entry has a blank tag, which toInt turns into 0, the same result as no selection at
    // all.
    const int tag = selected ? KeyedTree::Tag(selected).toInt() : 0;
    // A tag outside 1 to 4 falls back to 0, so 7 is handled as if no node were selected.
    const int type = tag >= 1 && tag <= 4 ? tag : 0;
    if (type == 0) {
        // No typed selection: only adding the company, and only while there is none. A role or the
        // roles root selected turns the node items off, as it does over the tree.
        SetPopupItem(AddCompanyCmd, menuNoCompany(m_state));
        for (int id : {AddDepartmentCmd, AddPostCmd, AddStaffCmd, DeleteCmd})
            SetPopupItem(id, false);
        return 0;
    }
    SetPopupItem(AddCompanyCmd, false);
    // Each level takes children of the next level: with a department selected (type 2), adding a
    // post and deleting are on, while adding a department or staff is off.
    SetPopupItem(AddDepartmentCmd, type == OrPartVare_Cls::Company);
    SetPopupItem(AddPostCmd, type == OrPartVare_Cls::Department);
    SetPopupItem(AddStaffCmd, type == OrPartVare_Cls::Post);
    // Deleting is offered for the company too; DeleteChartNode turns that down with a message
    // because the company has no parent node.
    SetPopupItem(DeleteCmd, true);
    return type;
}

// Prepares the menu for the tree's current entry and opens it at the pointer. A chart node
// switches off role deletion and leaves the rest to setNodeItems; other entries switch off the
// node items. AddRoleCmd keeps the state it has in both cases.
void Frm_Organise::TreeMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton)
        return;
    QTreeWidgetItem *selected = TVRightType->currentItem();
    const int tag = selected ? KeyedTree::Tag(selected).toInt() : 0;
    if (tag >= 1 && tag <= 4) {
        SetPopupItem(DeleteRoleCmd, false);
        setNodeItems();
    } else {
        for (int id : {AddCompanyCmd, AddDepartmentCmd, AddPostCmd, AddStaffCmd, DeleteCmd})
            SetPopupItem(id, false);
        QTreeWidgetItem *roles = m_tree->Find(kRoleRoot);
        // The item depends on there being a role at all, not on one being selected; deleteRole
        // checks the selection itself and asks for a role if something else is current.
        SetPopupItem(DeleteRoleCmd, roles && roles->childCount() > 0);
    }
    // PopuBar is null until buildPopupBar has run, and a right click before that shows nothing.
    if (PopuBar)
        PopuBar->ShowPopup(globalPos);
}

// Dispatches a chosen menu item. The add commands for company, department and post set OrChanged
// here when they report success, while the other commands look after their own flags. A
// TrappedError thrown anywhere below ends the command and is logged here, so the helpers need no
// handler of their own.
void Frm_Organise::PopupCommand(int id)
{
    OrganiseState &st = m_state;
    // The menu shows only in a window the user may open; the commands write, so ask again.
    if (!RightsGuard::MayOpenUserAdmin())
        return;
    try {
        switch (id) {
        case AddCompanyCmd:
            // The root and its data object are created before the key is tested, so AddCompany
            // finds both in place. With a blank key they still count as no company for
            // menuNoCompany.
            if (!st.OrRootBut)
                st.OrRootBut = std::make_shared<SysButton>();
            if (!st.OrRootBut->bVarObject)
                st.OrRootBut->bVarObject = std::make_shared<OrPartVare_Cls>();
            if (!st.OrRootBut->bVarObject->OrKey.isEmpty()) {
                menuMessage(QStringLiteral("已经添加了公司,请请添加部门等下级单位!"));
                return;
            }
            if (AddCompany(0, 0))
                st.OrChanged = true;
            return;
        case AddDepartmentCmd:
            if (menuNoCompany(st)) {
                menuMessage(QStringLiteral("还没有添加了公司,请首先添加公司!"));
                return;
            }
            // No selection is needed, since departments hang directly below the one root.
            if (AddDepartment())
                st.OrChanged = true;
            return;
        case AddPostCmd: {
            // hasChildren is asked before SysButtons_() and its count, and the root pointer before
            // both; the order of the conditions keeps the later ones from running on a missing
            // object.
            if (!st.OrRootBut || !st.OrRootBut->hasChildren() || st.OrRootBut->SysButtons_().Count() == 0) {
                menuMessage(QStringLiteral("还没有添加了部门,请首先添加部门!"));
                return;
            }
            // SelType is the type of the box last selected, so the remembered cell read next holds
            // a department key, which becomes the parent of the new post.
            if (st.SelType != OrPartVare_Cls::Department) {
                menuMessage(QStringLiteral("请选择需要添加岗位的部门"));
                return;
            }
            const QString tag = menuRememberedTag(st, m_sheet);
            if (tag.isEmpty())
                return;
            if (AddStation(tag))
                st.OrChanged = true;
            return;
        }
        case AddStaffCmd:
            pickStaff();
            return;
        case DeleteCmd:
            deleteSelected();
            return;
        case AddRoleCmd:
            addRole();
            return;
        case DeleteRoleCmd:
            deleteRole();
            return;
        default:
            return;
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("CmdBarsOR_Execute"), 1, false);
    }
}

// Lets the user choose the staff of the selected post. The post's branch is closed first, the
// picker edits the node, and the branch is opened again once the picker reports a save, so the
// staff rows are drawn from the new content.
void Frm_Organise::pickStaff()
{
    OrganiseState &st = m_state;
    if (st.SelType != OrPartVare_Cls::Post) {
        menuMessage(QStringLiteral("请选择需要添加职员的岗位"));
        return;
    }
    const QString postKey = menuRememberedTag(st, m_sheet);
    if (postKey.isEmpty())
        return;
    // Keeping the last two levels of a post key drops the post's own pair and leaves the
    // department key, which is needed for the walk from root to department to post.
    const QString depKey = AncestorKey(postKey, 2);
    const std::shared_ptr<SysButton> post = st.OrRootBut->SysButtons_().Item(depKey)->SysButtons_().Item(postKey);
    // SetExpand toggles, so it is called just when the branch is open; on a closed branch it would
    // open it. The closing must come before the column lookup below, since it can move boxes
    // sideways.
    if (post->bVarObject && post->bVarObject->OrExpand)
        SetExpand(*post);
    // The staff rows and the branch drawn afterwards go below the box where it stands.
    if (post->bVarObject) {
        post->bVarObject->OrRow = OrganiseState::LevelRow(OrPartVare_Cls::Post);
        post->bVarObject->OrCol = st.FindColInLevel(postKey, OrPartVare_Cls::Post);
    }
    st.OrSpreadMets.CurCol = st.SelCol;
    st.OrSpreadMets.CurRow = st.SelRow;
    Frm_SetStationUsr picker(this);
    // The picker gets bare pointers. The local shared pointer keeps the post alive until the modal
    // dialog has returned.
    picker.SetStaButton(post.get());
    picker.SetTVChild(m_tree.get());
    picker.exec();
    // SetSave is the picker's flag for a confirmed choice; without it the chart is not marked as
    // changed.
    if (!picker.SetSave)
        return;
    st.OrChanged = true;
    // The branch was closed above, so this toggle opens it with the new staff.
    SetExpand(*post);
}

// Creates a role, stores it, lists it and makes it the tree's current entry. The database write
// comes before the list and tree are touched, so a TrappedError there leaves both as they were.
void Frm_Organise::addRole()
{
    OrganiseState &st = m_state;
    const QString name = AskNewRoleName();
    if (name.isEmpty())
        return;
    // The new role becomes the rights panel's subject: the pending edits of the last one are
    // offered for saving first.
    AskSaveRights();
    auto role = std::make_shared<Role_Cls>();
    role->CRName = name;
    // The key is the prefix plus the name: "Audit" gives "RoleAudit". Two roles of one name
    // therefore share one key, which the checks below rely on.
    role->crKey = QStringLiteral("Role") + name;
    role->sSaveToDB();
    st.CurRole = role;
    if (!st.RoleList)
        st.RoleList = std::make_shared<Role_Cls::RoleList>();
    // A key already listed keeps its one entry in the list and the tree; the row was stored again.
    if (!st.RoleList->Exists(role->crKey))
        st.RoleList->Add(role, role->crKey);
    QTreeWidgetItem *roles = m_tree->Find(kRoleRoot);
    QTreeWidgetItem *entry = m_tree->Find(role->crKey);
    if (!entry) {
        const QIcon picture(OrgChartImage(6));
        // The blank tag is what marks the entry as a role: setNodeItems and TVRightType_NodeClick
        // take entries with a number as chart nodes.
        entry = m_tree->Add(roles, KeyedTree::Place::LastChild, role->crKey, role->CRName, QString(), picture, picture);
    }
    if (roles)
        roles->setExpanded(true);
    if (entry)
        TVRightType->setCurrentItem(entry);
}

// Removes the selected role in a fixed order: permission, database, list, tree. If the database
// step answers false, the function ends before the list or the tree has lost the role.
void Frm_Organise::deleteRole()
{
    OrganiseState &st = m_state;
    QTreeWidgetItem *selected = TVRightType->currentItem();
    // A top-level entry has no parent and ends quietly. An entry below some other parent gets the
    // message asking for a role.
    if (!selected || !selected->parent())
        return;
    if (KeyedTree::Key(selected->parent()) != kRoleRoot) {
        menuMessage(QStringLiteral("请选择需要删除的角色!"));
        return;
    }
    // The key is copied out first because the tree entry behind the selected pointer is removed
    // further down, while the key is still compared with CurRole after that.
    const QString key = KeyedTree::Key(selected);
    if (!RightsGuard::MayChangeRole(key))
        return;
    if (!Role_Cls::DelRoleByKey(key))
        return;
    if (st.RoleList && st.RoleList->Exists(key))
        st.RoleList->Remove(key);
    m_tree->Remove(key);
    // The highlighted entry is gone, so its key must not be looked up by the next click.
    // TVRightType_Expand also ignores expansions while this key is blank.
    st.TreeSelKey.clear();
    // The rights of a deleted role must not be written back by the next apply.
    if (st.CurRole && st.CurRole->crKey == key) {
        st.CurRole.reset();
        st.RoleRightChanged = false;
    }
    menuMessage(QStringLiteral("删除角色成功"));
}

// Works on the remembered box, not on the tree's current entry, and asks for confirmation before
// DeleteChartNode takes anything away.
void Frm_Organise::deleteSelected()
{
    OrganiseState &st = m_state;
    const QString tag = menuRememberedTag(st, m_sheet);
    if (tag.isEmpty()) {
        menuMessage(QStringLiteral("请选择需要删除的选项"));
        return;
    }
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("你选择删除相关内容,是否确定?"), 1) != 1)
        return;
    DeleteChartNode(tag);
    // Cleared whatever DeleteChartNode did, including a refusal.
    st.TreeSelKey.clear();
}

// Removes a node from chart, model and tree. The drawing goes first, while the node is still in
// its parent's list and its column can be found; then DelByTag takes it out of the model, and its
// success decides whether the tree entry goes as well.
void Frm_Organise::DeleteChartNode(const QString &key)
{
    OrganiseState &st = m_state;
    // The parent is null for the company, which sits at the root, and also when there is no root;
    // both end with the message.
    SysButton *parent = st.OrRootBut ? st.OrRootBut->GetFKeyByTag(key) : nullptr;
    if (!parent) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("不允许删除公司,如果需要更改公司名称,请双击公司!"),
                                    PublicFunction_Bas::MsgInformation);
        return;
    }
    OrPartVare_Cls &p = *parent->bVarObject;
    // The row follows from the level alone, but the column depends on what is drawn, so the column
    // is looked up later, after the node's branch has closed.
    p.OrRow = OrganiseState::LevelRow(p.OrType);
    const std::shared_ptr<SysButton> node = parent->SysButtons_().Item(key);
    // An open branch is closed first, so that one slot is left to take out. Closing can shift the
    // box, so its column is looked up again on the level below the parent: under a department (2)
    // that is level 3.
    if (node->bVarObject && node->bVarObject->OrExpand) {
        SetExpand(*node);
        st.SelCol = st.FindColInLevel(key, p.OrType + 1);
    }
    p.OrCol = st.FindColInLevel(p.OrKey, p.OrType);
    {
        // The hold lives as long as this block, so the changes to lines and columns happen under
        // one hold that ends before the model is changed.
        const OrganiseRedrawHold hold(*fpSpread1);
        // The parent's lines go while the slot is taken out and come back over the children left.
        st.DrawChildLines(*parent, false);
        // A node may stand in the same column as its parent. Then the column cannot be taken out,
        // because the parent's box needs it, and DelPane clears the node's pane; otherwise the
        // columns are shrunk.
        if (p.OrCol == st.SelCol) {
            int col = st.SelCol;
            st.OrSpreadMets.DelPane(col, st.SelRow, st.SpreadBackColor, QString());
        } else {
            st.shrinkCols(st.SelCol);
        }
    }
    if (st.OrRootBut->DelByTag(key)) {
        // Lines are drawn again just when the parent still has children to connect.
        if (parent->SysButtons_().Count() > 0)
            st.DrawChildLines(*parent, true);
        m_tree->Remove(key);
        menuMessage(QStringLiteral("删除成功"));
        return;
    }
    // Two toggles bring the parent back to the state it had, and redraw its branch on the way
    // after the slot was already taken out.
    SetExpand(*parent);
    SetExpand(*parent);
    menuMessage(QStringLiteral("删除失败"));
}

// Returns the part of a node key that names its ancestor at the given level. A key is a comma list
// with two items per level, the node's own pair first and the company's last, so an ancestor is a
// tail of the key: "a,b,c,d,e,f" at level 2 gives "c,d,e,f".
QString Frm_Organise::AncestorKey(const QString &key, qint16 level)
{
    if (key.trimmed().isEmpty() || level < 1)
        return QString();
    const auto split = PublicFunction_Bas::SplitToCollection(key, QStringLiteral(","), true);
    QStringList items;
    for (const std::shared_ptr<QString> &item : *split)
        items << *item;
    // Level is capped at 4, the depth of the chart, so a larger value asks for at most eight
    // items.
    const qsizetype take = qsizetype(std::min<qint16>(level, 4)) * 2;
    // A key shorter than the level asked for is an error and not a blank result; PopupCommand
    // catches and logs it.
    if (items.size() < take)
        throw TrappedError::subscriptOutOfRange();
    return items.mid(items.size() - take).join(QLatin1Char(','));
}
