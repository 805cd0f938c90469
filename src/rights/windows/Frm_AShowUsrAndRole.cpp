/*
 * Fills one tree with either users or roles and grants the right named by RightKeySUR to the node
 * chosen in it. aboutToShow resets the results and the list; ShowUsers or ShowRoles then loads a
 * list, nodeClicked turns the node into AddUsrSUR or AddRoleSUR plus m_chosenName, and Add grants,
 * stores and closes. m_listShown decides which of the two holders Add uses, so it has to change
 * together with the tree's content. The opener sets the key and the held lists beforehand and
 * reads the result flags after the window closes.
 */
#include "rights/windows/Frm_AShowUsrAndRole.h"

#include "base/Messages.h"
#include "controls/QvButton.h"
#include "widgets/TwipsPlacement.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "rights/RightVar_Cls.h"
#include "rights/Role_Cls.h"
#include "rights/windows/AccountWindows_p.h"
#include "rights/windows/ItemRightsText.h"
#include "widgets/KeyedTree.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

constexpr int kChooserRolePicture = 1;
constexpr int kChooserUserPicture = 2;
constexpr qint32 kChooserViewLevel = 1;

// Users and roles share the tree: a node's key carries its kind, so a user named like a role key
// is listed beside it.
QString chooserNodeKey(qint32 kind, const QString &key)
{
    // The user "li" becomes "4|li" and a role with the key "RoleA" becomes "5|RoleA".
    return QString::number(kind) + QLatin1Char('|') + key;
}

} // namespace

Frm_AShowUsrAndRole::Frm_AShowUsrAndRole(QWidget *parent) : RightsGuardedDialog(parent)
{
    setObjectName(QStringLiteral("Frm_AShowUsrAndRole"));
    setWindowTitle(QStringLiteral("添加"));
    resize(tw(3240), tw(6945));

    QvButCheckUsr = twipsplace::button(this, "QvButCheckUsr", QStringLiteral("查找用户列表"), QRect(60, 60, 1815, 375));
    QvButCheckRoles = twipsplace::button(this, "QvButCheckRoles", QStringLiteral("查找角色列表"), QRect(60, 480, 1815, 375));
    QvButAdd = twipsplace::button(this, "QvButAdd", QStringLiteral("添加"), QRect(1980, 60, 1140, 795));
    QFont addFont(QStringLiteral("楷体_GB2312"));
    addFont.setPointSizeF(15.75);
    QvButAdd->setFontProperty(addFont);
    TVUsrRole = new QTreeWidget(this);
    TVUsrRole->setObjectName(QStringLiteral("TVUsrRole"));
    TVUsrRole->setHeaderHidden(true);
    TVUsrRole->setRootIsDecorated(false);
    TVUsrRole->setGeometry(tw(60), tw(960), tw(3060), tw(5500));
    m_nodes = std::make_unique<KeyedTree>(TVUsrRole);
    // An empty icon fills place 0, so that the picture numbers 1 and 2 serve directly as list
    // positions.
    ImgURPic = {QIcon(), accountwindows::picture(kChooserRolePicture), accountwindows::picture(kChooserUserPicture)};

    connect(QvButCheckUsr, &QvButton::Click, this, &Frm_AShowUsrAndRole::ShowUsers);
    connect(QvButCheckRoles, &QvButton::Click, this, &Frm_AShowUsrAndRole::ShowRoles);
    connect(QvButAdd, &QvButton::Click, this, &Frm_AShowUsrAndRole::Add);
    connect(TVUsrRole, &QTreeWidget::itemClicked, this, &Frm_AShowUsrAndRole::nodeClicked);
    // Keyboard moves reach nodeClicked through this signal. A mouse click on a new node arrives by
    // both signals, and the slot then just sets the same choice twice.
    connect(TVUsrRole, &QTreeWidget::currentItemChanged, this, &Frm_AShowUsrAndRole::nodeClicked);
}

Frm_AShowUsrAndRole::~Frm_AShowUsrAndRole() = default;

void Frm_AShowUsrAndRole::aboutToShow()
{
    reset();
    // move sets the top-left corner, so half the window's size is taken off the centre of the
    // available area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Frm_AShowUsrAndRole::reset()
{
    // New objects replace the old ones, so a holder that the opener still shares from the last
    // showing is not emptied under it. RightKeySUR and the held lists are left alone, being the
    // opener's input.
    AddUsrSUR = std::make_shared<CUser_cls>();
    AddRoleSUR = std::make_shared<Role_Cls>();
    m_users = std::make_shared<KeyedCollection<CUser_cls>>();
    m_roles = std::make_shared<KeyedCollection<Role_Cls>>();
    {
        const QSignalBlocker quiet(TVUsrRole);
        m_nodes->Clear();
    }
    m_listShown = ListNone;
    IsSaveSUR = false;
    IsHeldSUR = false;
    m_chosenName.clear();
}

void Frm_AShowUsrAndRole::ShowUsers()
{
    if (m_listShown == ListUsers)
        return;
    try {
        m_users = CUser_cls::GetAllUsrs(true);
    } catch (const TrappedError &e) {
        // With no collection the tree below is still cleared and stays empty, and nodeClicked
        // finds nobody to choose.
        m_users.reset();
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_AShowUsrAndRole QvButCheckUsr]"), 1);
    }
    // Filling the list chooses nobody.
    const QSignalBlocker quiet(TVUsrRole);
    m_nodes->Clear();
    // The chosen name goes with the old nodes; otherwise Add could grant to a holder no longer on
    // show.
    m_chosenName.clear();
    if (m_users) {
        for (const std::shared_ptr<CUser_cls> &user : *m_users) {
            if (!user->IsSupMan())
                m_nodes->AddTop(chooserNodeKey(ListUsers, user->uName), user->uName, QString::number(ListUsers),
                                ImgURPic.value(kChooserUserPicture));
        }
    }
    TVUsrRole->setCurrentItem(nullptr);
    m_listShown = ListUsers;
}

void Frm_AShowUsrAndRole::ShowRoles()
{
    if (m_listShown == ListRoles)
        return;
    m_roles = Role_Cls::GetRoleLIst(); // logs its own failure and answers null
    const QSignalBlocker quiet(TVUsrRole);
    m_nodes->Clear();
    m_chosenName.clear();
    if (m_roles) {
        for (const std::shared_ptr<Role_Cls> &role : *m_roles)
            m_nodes->AddTop(chooserNodeKey(ListRoles, role->crKey), role->CRName, QString::number(ListRoles),
                            ImgURPic.value(kChooserRolePicture));
    }
    TVUsrRole->setCurrentItem(nullptr);
    m_listShown = ListRoles;
}

QTreeWidgetItem *Frm_AShowUsrAndRole::UserNode(const QString &name) const
{
    return m_nodes->Find(chooserNodeKey(ListUsers, name));
}

QTreeWidgetItem *Frm_AShowUsrAndRole::RoleNode(const QString &roleKey) const
{
    return m_nodes->Find(chooserNodeKey(ListRoles, roleKey));
}

void Frm_AShowUsrAndRole::nodeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString tag = KeyedTree::Tag(item);
    // Cuts at the first bar, so a name with a bar in it survives: "4|a|b" gives "a|b".
    const QString key = KeyedTree::Key(item).section(QLatin1Char('|'), 1);
    if (tag == QString::number(ListUsers) && m_users) {
        if (m_users->Exists(key)) {
            AddUsrSUR = m_users->Item(key);
            m_chosenName = AddUsrSUR->uName;
        }
    } else if (tag == QString::number(ListRoles) && m_roles) {
        if (m_roles->Exists(key)) {
            AddRoleSUR = m_roles->Item(key);
            m_chosenName = AddRoleSUR->CRName;
        }
    }
}

void Frm_AShowUsrAndRole::Add()
{
    // The super user check is made again at the moment of the grant. When a condition fails
    // nothing is written, both result flags keep their false and the window just closes.
    if (!m_chosenName.isEmpty() && !RightKeySUR.isEmpty() && itemrights::ActorIsSuperUser()) {
        try {
            if (m_listShown == ListUsers) {
                // User names are compared without regard to case, role keys further down exactly.
                if (HeldUsersSUR.contains(AddUsrSUR->uName, Qt::CaseInsensitive)) {
                    IsHeldSUR = true;
                } else {
                    // The right enters the user object and a refusal of the same key leaves it
                    // before both changes go to the database. IsSaveSUR is set last, so an
                    // exception on the way leaves it false.
                    AddUsrSUR->AddSelfRightByControlKey(RightKeySUR, kChooserViewLevel, QString());
                    AddUsrSUR->DelRefuseRightByControlKey(RightKeySUR);
                    AddUsrSUR->sSaveToDBByUCTRightKey(RightKeySUR, RightVar_Cls::SourceOwn, RightKeySUR);
                    AddUsrSUR->DelDBByUCTRightKey(RightKeySUR, RightVar_Cls::SourceRefuse);
                    IsSaveSUR = true;
                }
            } else if (m_listShown == ListRoles) {
                if (HeldRolesSUR.contains(AddRoleSUR->crKey)) {
                    IsHeldSUR = true;
                } else {
                    AddRoleSUR->AddRoleRightByControlKey(RightKeySUR, kChooserViewLevel, QString());
                    // The role's store reports by its result, which therefore becomes the flag
                    // itself.
                    IsSaveSUR = AddRoleSUR->sSaveToDBByCTRightKey(RightKeySUR, RightKeySUR);
                }
            }
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_AShowUsrAndRole QvButAdd]"), 1);
        }
    }
    close();
}
