/*
 * Lists the users and roles that hold a right on one function and lets the super user change,
 * save, add or remove it. The function key must be set through RightKeyAW before the first
 * showing, because setVisible loads the lists once. Choosing a tree node makes its holder the
 * shown one; ticking a box changes that holder's object in memory, and Apply writes it. The tree
 * mirrors m_users and m_roles, so adding or removing a holder has to touch both. m_shown,
 * m_lastShownKey and m_pending describe the shown holder and are reset together when it goes.
 */
#include "rights/windows/Frm_ARightWinXP.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "widgets/TwipsPlacement.h"
#include "controls/QvToolTip.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/RightVar_Cls.h"
#include "rights/Rights_Cls.h"
#include "rights/Role_Cls.h"
#include "rights/WindowRights.h"
#include "rights/windows/AccountWindows_p.h"
#include "rights/windows/Frm_ARightHeightSet.h"
#include "rights/windows/Frm_AShowUsrAndRole.h"
#include "rights/windows/FunctionKeys.h"
#include "rights/windows/ItemRightsText.h"
#include "widgets/KeyedTree.h"

#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

const QString kWinXPUserTag = QStringLiteral("UsrStr");
const QString kWinXPRoleTag = QStringLiteral("RoleStr");
const QString kWinXPSaveTitle = QStringLiteral("保存提示:");
const QString kWinXPLevelCaption = QStringLiteral("权限级别");
constexpr int kWinXPRolePicture = 2;
constexpr int kWinXPUserPicture = 3;
constexpr qint32 kWinXPNoticeKind = 2;
constexpr qint32 kWinXPOkCancel = 1;
constexpr qint32 kWinXPOkHelp = 16384;
// Twips from one right's row to the next. The last of the four rows starts at 30 + 3 * 360 = 1110
// and its box ends at 1410, inside the frame's height of 4 * 360 + 60 = 1500.
constexpr int kWinXPRowHeight = 360;

// Users and roles share the tree: a node's key carries its kind, so a user named like a role key is
// listed beside it.
QString winXPNodeKey(const QString &tag, const QString &key)
{
    return tag + QLatin1Char('|') + key;
}

// Undoes winXPNodeKey: everything after the first bar is returned, so a name with a bar in it
// survives. "UsrStr|a|b" gives "a|b". The tags themselves must therefore never contain a bar.
QString winXPHolderKey(const QTreeWidgetItem *item)
{
    return KeyedTree::Key(item).section(QLatin1Char('|'), 1);
}

// The rectangle is in twips, and each of its four numbers goes through tw before it reaches the
// widget.
QLabel *winXPLabel(QWidget *parent, const char *name, const QString &text, const QRect &twips)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    return label;
}

} // namespace

Frm_ARightWinXP::Frm_ARightWinXP(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_ARightWinXP"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Placed inside another window, the page is an ordinary child, and a child paints its
    // palette's window colour only with this set; without it the white below would not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(tw(5670), tw(5385));

    Label1 = winXPLabel(this, "Label1", QStringLiteral("用户\\角色名称:"), QRect(120, 60, 1600, 255));
    LabTableName = winXPLabel(this, "LabTableName", QString(), QRect(1800, 60, 3735, 255));
    TVURList = new QTreeWidget(this);
    TVURList->setObjectName(QStringLiteral("TVURList"));
    TVURList->setHeaderHidden(true);
    TVURList->setRootIsDecorated(false);
    TVURList->setGeometry(tw(120), tw(360), tw(5415), tw(1875));
    m_nodes = std::make_unique<KeyedTree>(TVURList);
    QvButDel = twipsplace::button(this, "QvButDel", QStringLiteral("删除"), QRect(120, 2300, 1000, 375));
    QvButAdd = twipsplace::button(this, "QvButAdd", QStringLiteral("添加"), QRect(1200, 2300, 1000, 375));
    Label2 = winXPLabel(this, "Label2", kWinXPLevelCaption, QRect(120, 2760, 3300, 255));
    Label8 = winXPLabel(this, "Label8", QStringLiteral("设置"), QRect(3600, 2760, 700, 255));
    Label9 = winXPLabel(this, "Label9", QStringLiteral("拒绝"), QRect(4500, 2760, 700, 255));
    Label9->hide();

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Picture1->setGeometry(tw(120), tw(3060), tw(5415), tw(4 * kWinXPRowHeight + 60));
    Check1 = new CheckBoxArray(Picture1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new CheckBoxArray(Picture1);
    Check2->setObjectName(QStringLiteral("Check2"));
    const QStringList rows = {QStringLiteral("查看"), QStringLiteral("修改"), QStringLiteral("删除"),
                              QStringLiteral("添加")};
    // Boxes are numbered from 1 while the rows count from 0, so row 0 uses box 1 and row 3 uses
    // box 4. Box 0 stands apart and is hidden below.
    for (int i = 0; i < 4; ++i) {
        Label4[i] = winXPLabel(Picture1, "Label4", rows.at(i), QRect(120, 30 + i * kWinXPRowHeight, 2000, 300));
        Label4[i]->setObjectName(QStringLiteral("Label4_%1").arg(i));
        Check1->Load(i + 1);
        Check2->Load(i + 1);
        Check1->move(i + 1, 3480, 30 + i * kWinXPRowHeight, 300, 300);
        Check1->setCaption(i + 1, QString());
        Check1->setVisible(i + 1, true);
    }
    Check1->setGeometry(0, 0, Picture1->width(), Picture1->height());
    Check1->setVisible(0, false); // the all-levels box has no place here
    Check2->hide(); // the refusal column is not used on this page

    Label3 = winXPLabel(this, "Label3", QStringLiteral("数据权限或者高级设置,请点击\"高级\"."), QRect(120, 4620, 5415, 255));
    QvButton6 = twipsplace::button(this, "QvButton6", QStringLiteral("高级"), QRect(3300, 4920, 1000, 375));
    QvButSave = twipsplace::button(this, "QvButSave", QStringLiteral("应用"), QRect(4400, 4920, 1000, 375));
    TipSql = new QvToolTip(this);
    TipSql->setObjectName(QStringLiteral("TipSql"));

    // One mouse click on a new node can emit both of these signals. NodeClicked compares the node
    // with m_lastShownKey, so the second call does no more than refresh the tip. The current item
    // signal is what covers moving by keyboard.
    connect(TVURList, &QTreeWidget::itemClicked, this, &Frm_ARightWinXP::NodeClicked);
    connect(TVURList, &QTreeWidget::currentItemChanged, this, &Frm_ARightWinXP::NodeClicked);
    connect(TVURList, &QTreeWidget::itemDoubleClicked, this, &Frm_ARightWinXP::doubleClicked);
    // Click follows the user's change of a box, by mouse or keyboard.
    connect(Check1, &CheckBoxArray::Click, this, &Frm_ARightWinXP::boxClicked);
    connect(QvButSave, &QvButton::Click, this, &Frm_ARightWinXP::Apply);
    connect(QvButAdd, &QvButton::Click, this, &Frm_ARightWinXP::AddHolder);
    connect(QvButDel, &QvButton::Click, this, &Frm_ARightWinXP::DeleteHolder);
    connect(QvButton6, &QvButton::Click, this, &Frm_ARightWinXP::Advanced);
}

// Defaulted here, where KeyedTree is a complete type, as destroying m_nodes requires.
Frm_ARightWinXP::~Frm_ARightWinXP() = default;

// Call it before the page is first shown: LoadPage reads m_funKey a single time, and a key set
// later would leave the tree listing the holders of the former one.
void Frm_ARightWinXP::RightKeyAW(const QString &keyText)
{
    m_funKey = PublicFunction_Bas::GetAfterLast(keyText, QStringLiteral(","));
}

QString Frm_ARightWinXP::GetKeyName(const QString &keyText)
{
    return PublicFunction_Bas::GetFunCaptionByKey(keyText);
}

// Rights are checked only on the way from hidden to visible. A refusal returns before the base
// call, so the widget stays hidden and nothing is loaded. When permitted, the lists are filled
// before the base call, so the page comes up complete.
void Frm_ARightWinXP::setVisible(bool visible)
{
    // The super user's page alone, wherever it is shown. Shown as a window of its own, anyone else
    // is told why; placed in another window (the properties dialog places it for the super user
    // only), it stays blank without a word, as that window's layout shows and hides it by itself.
    if (visible && !isVisible()) {
        const QString name = QString::fromLatin1(metaObject()->className());
        if (!(isWindow() ? WindowRights::MayShow(this) : WindowRights::Permits(name)))
            return;
    }
    if (visible && !m_loaded)
        LoadPage();
    QWidget::setVisible(visible);
}

// m_currUser keeps its last user after a role is chosen, so m_shown decides. Of this and RoleShown
// at most one returns non-null. The pointer is borrowed and stays owned by m_currUser.
CUser_cls *Frm_ARightWinXP::UserShown() const
{
    return m_shown == Shown::User ? m_currUser.get() : nullptr;
}

Role_Cls *Frm_ARightWinXP::RoleShown() const
{
    return m_shown == Shown::Role ? m_currRole.get() : nullptr;
}

QTreeWidgetItem *Frm_ARightWinXP::UserNode(const QString &name) const
{
    return m_nodes->Find(winXPNodeKey(kWinXPUserTag, name));
}

QTreeWidgetItem *Frm_ARightWinXP::RoleNode(const QString &roleKey) const
{
    return m_nodes->Find(winXPNodeKey(kWinXPRoleTag, roleKey));
}

void Frm_ARightWinXP::notice(const QString &text, const QString &title)
{
    MessageHandler::current().showNotice(text, kWinXPNoticeKind, title, false, QString());
}

// The node text adds the user's roles in brackets when there are any, but the key uses the bare
// name, since the key is what finds the user in m_users again.
void Frm_ARightWinXP::addUserNode(const std::shared_ptr<CUser_cls> &user)
{
    QString text = user->uName;
    const QString roles = user->GetRoleStr();
    if (!roles.isEmpty())
        text += QLatin1Char('(') + roles + QLatin1Char(')');
    m_nodes->AddTop(winXPNodeKey(kWinXPUserTag, user->uName), text, kWinXPUserTag,
                    accountwindows::picture(kWinXPUserPicture));
}

void Frm_ARightWinXP::addRoleNode(const std::shared_ptr<Role_Cls> &role)
{
    m_nodes->AddTop(winXPNodeKey(kWinXPRoleTag, role->crKey), role->CRName, kWinXPRoleTag,
                    accountwindows::picture(kWinXPRolePicture));
}

void Frm_ARightWinXP::LoadPage()
{
    if (m_loaded)
        return;
    // Set before the work starts, so a load that fails is logged once and not repeated at each
    // showing.
    m_loaded = true;
    // Empty holders stand in until a node is chosen, so the pointers are not null; Advanced
    // recognises them by their empty names.
    m_currUser = std::make_shared<CUser_cls>();
    m_currRole = std::make_shared<Role_Cls>();
    try {
        LabTableName->setText(QLatin1Char('(') + GetKeyName(m_funKey) + QLatin1Char(')'));
        // Without a function key both lists stay null and the tree stays empty. Later code
        // therefore tests the lists for null before using them.
        if (!m_funKey.isEmpty()) {
            m_users = CUser_cls::GetUsrListByKey(m_funKey);
            m_roles = Role_Cls::GetRoleLIstbyRKey(m_funKey);
        }
        // Keeps filling the tree from choosing holders half way; the first node is chosen
        // explicitly afterwards.
        const QSignalBlocker quiet(TVURList);
        if (m_users) {
            for (const std::shared_ptr<CUser_cls> &user : *m_users)
                addUserNode(user);
        }
        if (m_roles) {
            for (const std::shared_ptr<Role_Cls> &role : *m_roles)
                addRoleNode(role);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightWinXP Load]"), 1);
    }
    if (QTreeWidgetItem *first = TVURList->topLevelItem(0)) {
        // Shown by a direct call, then made current with signals blocked, so the holder is not
        // handled twice. After an error above, the nodes added so far are still used.
        NodeClicked(first);
        const QSignalBlocker quiet(TVURList);
        TVURList->setCurrentItem(first);
        m_nodes->SetBackColor(first, QPalette::Window);
    }
}

// Not a pure lookup: a user with no own right on the function gets an entry at level 0 with an
// empty condition, in memory only. This gives boxClicked something to change. Null is returned
// when the user has no rights object, and callers must allow for it.
std::shared_ptr<RightVar_Cls> Frm_ARightWinXP::userEntry(CUser_cls &user) const
{
    if (!user.HasSelfCTRight(m_funKey))
        user.AddSelfRightByControlKey(m_funKey, 0, QString());
    return user.CU_UserRights ? Rights_Cls::FindRight(user.CU_UserRights->RControlRight.get(), m_funKey) : nullptr;
}

// Unlike userEntry, this adds nothing to the role.
std::shared_ptr<RightVar_Cls> Frm_ARightWinXP::roleEntry(Role_Cls &role) const
{
    return Rights_Cls::FindRight(role.CRRights->RControlRight.get(), m_funKey);
}

// A temporary right carries the level to the boxes, so displaying a level cannot alter the
// holder's own entry.
void Frm_ARightWinXP::showLevel(qint32 level)
{
    RightVar_Cls shown;
    shown.setRRightLevel(level);
    shown.SetValueByLevel(Check1, 0, 0, 0, false);
}

// Puts the page in the state of no holder shown. Clearing m_lastShownKey lets the same node be
// chosen anew later, and clearing m_pending stops a question about saving a holder that is gone.
// Box 0 is skipped, as it is hidden here.
void Frm_ARightWinXP::clearShown()
{
    m_shown = Shown::None;
    m_lastShownKey.clear();
    m_pending = false;
    Label2->setText(kWinXPLevelCaption);
    for (qint32 i = 1; i < Check1->Count(); ++i)
        Check1->setValue(i, 0);
}

void Frm_ARightWinXP::NodeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    try {
        const QString nodeKey = KeyedTree::Key(item);
        if (nodeKey != m_lastShownKey) {
            // Must come before the switch below: Apply writes whatever m_shown, m_currUser and
            // m_currRole point to, which is still the former holder at this point.
            if (m_pending && m_shown != Shown::None
                && PublicFunction_Bas::ShowMsg(
                       QStringLiteral("刚才的设置还煤有保存,是否保存?保存单击确定,否则单击取消!"), kWinXPOkCancel,
                       QStringLiteral("保存提示"))
                       == MessageHandler::IdOk)
                Apply();
            const QString key = winXPHolderKey(item);
            if (KeyedTree::Tag(item) == kWinXPRoleTag) {
                // Leaving here keeps m_lastShownKey as it was, so the node does not count as shown
                // and the next click on it tries again.
                if (!m_roles || !m_roles->Exists(key))
                    return;
                m_currRole = m_roles->Item(key);
                Label2->setText(QStringLiteral("角色:") + m_currRole->CRName + QStringLiteral("的权限"));
                showLevel(m_currRole->GetRoleControlLevel(m_funKey));
                m_shown = Shown::Role;
            } else {
                if (!m_users || !m_users->Exists(key))
                    return;
                m_currUser = m_users->Item(key);
                Label2->setText(QStringLiteral(" 用户:") + m_currUser->uName + QStringLiteral("的权限"));
                const std::shared_ptr<RightVar_Cls> entry = userEntry(*m_currUser);
                showLevel(entry ? entry->RRightLevel() : 0);
                m_shown = Shown::User;
            }
            // Recorded only once the holder has been found and its level displayed; an error
            // before this leaves the node open to another try.
            m_lastShownKey = nodeKey;
        }
        // Runs for a repeated click on the same node too, so the tip follows a condition changed
        // since, for instance through the advanced dialog.
        ShowConditionTip();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("NodeChick"), 1);
    }
}

void Frm_ARightWinXP::ShowConditionTip()
{
    itemrights::ShowConditionTip(TipSql, m_funKey, UserShown(), RoleShown());
}

// The change goes straight into the shown holder's entry, with the clicked index as both ends of
// the range. Apply never reads the boxes, so a change that missed the entry would not be saved.
void Frm_ARightWinXP::boxClicked(qint32 index)
{
    // After a holder is dropped there is neither a current node nor a shown holder, and ticking a
    // box then must not mark anything as pending.
    if (!TVURList->currentItem() || m_shown == Shown::None)
        return;
    m_pending = true;
    try {
        const std::shared_ptr<RightVar_Cls> entry =
            m_shown == Shown::User ? userEntry(*m_currUser) : roleEntry(*m_currRole);
        if (entry)
            entry->GetControlLevel(Check1, qint16(index), qint16(index));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightWinXP Check1]"), 1);
    }
}

// The collections are handled first because clearShown resets m_shown, which tells the two kinds
// apart. m_currRole and m_currUser share ownership, so the holder outlives its removal from the
// collection.
void Frm_ARightWinXP::dropShown(const QString &nodeKey)
{
    // A holder at level 0 holds nothing: out of the tree and out of the holders, so the chooser
    // may grant it again.
    if (m_shown == Shown::Role && m_roles && m_roles->Exists(m_currRole->crKey))
        m_roles->Remove(m_currRole->crKey);
    if (m_shown == Shown::User && m_users && m_users->Exists(m_currUser->uName))
        m_users->Remove(m_currUser->uName);
    clearShown();
    const QSignalBlocker quiet(TVURList);
    m_nodes->Remove(nodeKey);
    // Removing a node can make Qt move the current item to a neighbour. Clearing it while signals
    // are blocked keeps the tree in step with the page, which shows no holder now.
    TVURList->setCurrentItem(nullptr);
}

// Writes the shown holder's right on this function and returns false when nothing is shown, the
// role's write reports failure, or an error is trapped. Only after the write is the level looked
// at: with every right unticked, level 0 is stored first and the holder then leaves the page.
bool Frm_ARightWinXP::saveShown()
{
    try {
        if (m_shown == Shown::Role) {
            if (!m_currRole->sSaveToDBByCTRightKey(m_funKey, m_funKey))
                return false;
            if (m_currRole->GetRoleControlLevel(m_funKey) == 0)
                dropShown(winXPNodeKey(kWinXPRoleTag, m_currRole->crKey));
            return true;
        }
        if (m_shown == Shown::User) {
            m_currUser->sSaveToDBByUCTRightKey(m_funKey, RightVar_Cls::SourceOwn, m_funKey);
            if (m_currUser->GetUserControlLevel(m_funKey, RightVar_Cls::SourceOwn) == 0)
                dropShown(winXPNodeKey(kWinXPUserTag, m_currUser->uName));
            return true;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightWinXP Apply]"), 1);
    }
    return false;
}

// Called by the button and by NodeClicked when the user agrees to save before switching. Saving
// may drop the holder, so m_shown can be None on return even though the save succeeded.
void Frm_ARightWinXP::Apply()
{
    if (!itemrights::ActorIsSuperUser())
        return;
    if (!m_pending) {
        notice(QStringLiteral("设置没有被改动!"), kWinXPSaveTitle);
        return;
    }
    if (m_shown == Shown::None || !saveShown())
        return; // a failed write stays pending
    m_pending = false;
    notice(QStringLiteral("保存成功!"), kWinXPSaveTitle);
}

// Offers the chooser the holders already listed, so that it can report a repeated choice through
// IsHeldSUR. A chosen holder is added to the collection and to the tree but not shown, so the
// boxes and any pending change stay with the current holder.
void Frm_ARightWinXP::AddHolder()
{
    if (!itemrights::ActorIsSuperUser())
        return;
    Frm_AShowUsrAndRole chooser(this);
    chooser.RightKeySUR = m_funKey;
    // Users are compared by name and roles by crKey, the same values that key the collections and
    // the tree nodes.
    if (m_users) {
        for (const std::shared_ptr<CUser_cls> &user : *m_users)
            chooser.HeldUsersSUR << user->uName;
    }
    if (m_roles) {
        for (const std::shared_ptr<Role_Cls> &role : *m_roles)
            chooser.HeldRolesSUR << role->crKey;
    }
    chooser.exec();
    const bool user = chooser.GetType() == Frm_AShowUsrAndRole::ListUsers;
    if (chooser.IsHeldSUR) {
        PublicFunction_Bas::ShowMsg(user ? QStringLiteral("该用户已经存在这项权限") : QStringLiteral("该角色已经存在这项权限"),
                                    kWinXPOkHelp, QStringLiteral("重复设置"));
        return;
    }
    if (!chooser.IsSaveSUR)
        return;
    const QSignalBlocker quiet(TVURList); // the new node is not chosen
    try {
        if (user && chooser.AddUsrSUR) {
            // The list is null when loading failed or there was no function key, so it is created
            // for the first holder.
            if (!m_users)
                m_users = std::make_shared<KeyedCollection<CUser_cls>>();
            // The collection comes before the tree: if adding throws, no node is left behind that
            // has no holder.
            m_users->Add(chooser.AddUsrSUR, chooser.AddUsrSUR->uName);
            addUserNode(chooser.AddUsrSUR);
        } else if (!user && chooser.AddRoleSUR) {
            if (!m_roles)
                m_roles = std::make_shared<KeyedCollection<Role_Cls>>();
            m_roles->Add(chooser.AddRoleSUR, chooser.AddRoleSUR->crKey);
            addRoleNode(chooser.AddRoleSUR);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightWinXP Add]"), 1);
    }
}

// The two kinds are removed differently. A role has its entry for the function taken away, while a
// user is given a refusing entry, which is then saved under SourceRefuse.
void Frm_ARightWinXP::DeleteHolder()
{
    if (!itemrights::ActorIsSuperUser())
        return;
    QTreeWidgetItem *item = TVURList->currentItem();
    if (!item) {
        notice(QStringLiteral("请选择需要删除的用户\\角色!"), QStringLiteral("删除提示:"));
        return;
    }
    if (PublicFunction_Bas::ShowMsg(
            QStringLiteral("您的操作将从所选择用户\\角色中去除该权限,确认操作单击确定,否则单击取消"), kWinXPOkCancel,
            QStringLiteral("删除操作确认"))
        != MessageHandler::IdOk)
        return;
    // Both keys are copied now, because the item no longer exists once its node is removed.
    const QString nodeKey = KeyedTree::Key(item);
    const QString key = winXPHolderKey(item);
    try {
        if (KeyedTree::Tag(item) == kWinXPRoleTag) {
            if (!m_roles || !m_roles->Exists(key))
                return;
            m_roles->Item(key)->ReMoveCTRightByKey(m_funKey);
            m_roles->Remove(key);
        } else {
            if (!m_users || !m_users->Exists(key))
                return;
            const std::shared_ptr<CUser_cls> user = m_users->Item(key);
            user->AddRefuseRightByControlKey(m_funKey, RightVar_Cls::KeepRefuseLevel, QString());
            user->sSaveToDBByUCTRightKey(m_funKey, RightVar_Cls::SourceRefuse, m_funKey);
            m_users->Remove(key);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ARightWinXP Delete]"), 1);
        // The node stays in the tree when the removal failed, so the page does not hide a holder
        // whose right may still stand.
        return;
    }
    // A removed holder can no longer be shown, asked about or saved.
    if (nodeKey == m_lastShownKey)
        clearShown();
    const QSignalBlocker quiet(TVURList);
    m_nodes->Remove(nodeKey);
    TVURList->setCurrentItem(nullptr);
}

// Opens the modal dialog on the same holder object this page shows, shared and not copied. The
// node's tag picks the kind, and the holder, type and function key are all set before exec.
void Frm_ARightWinXP::Advanced()
{
    if (!itemrights::ActorIsSuperUser())
        return;
    QTreeWidgetItem *item = TVURList->currentItem();
    if (!item) {
        notice(QStringLiteral("请选择需要高级设置的用户\\角色"), QStringLiteral("高级提示"));
        return;
    }
    try {
        Frm_ARightHeightSet dialog(this);
        if (KeyedTree::Tag(item) == kWinXPRoleTag) {
            // An empty name means the placeholder made at loading is still in place, so no role
            // has been chosen yet.
            if (!m_currRole || m_currRole->CRName.isEmpty())
                return;
            dialog.RoleRHS = m_currRole;
            dialog.URType = Frm_ARightHeightSet::HolderRole;
        } else {
            if (!m_currUser || m_currUser->uName.isEmpty())
                return;
            dialog.UserRHS = m_currUser;
            dialog.URType = Frm_ARightHeightSet::HolderUser;
        }
        dialog.tTableKey = m_funKey;
        dialog.exec();
    } catch (const TrappedError &) {
        // The advanced settings end quietly on an error.
    }
}

// Only user nodes open an account window; a double click on a role does nothing more than choose
// it.
void Frm_ARightWinXP::doubleClicked(QTreeWidgetItem *item)
{
    if (item && KeyedTree::Tag(item) == kWinXPUserTag)
        accountwindows::showAccountWindow(2, winXPHolderKey(item), this);
}
