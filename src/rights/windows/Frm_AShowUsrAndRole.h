#pragma once

// The user and role chooser: the super user picks one user or one role to receive the control right
// of a function at the level 查看; the grant is stored at once and the holder handed back to the
// opener. A holder the opener already lists is handed back without a write.

#include "rights/RightsGuardedDialog.h"
#include <QIcon>
#include <QList>
#include <QStringList>

#include <memory>

#include "common/KeyedCollection.h"

class CUser_cls;
class KeyedTree;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class Role_Cls;

class Frm_AShowUsrAndRole : public RightsGuardedDialog
{
    Q_OBJECT

public:
    static constexpr qint32 ListNone = 0;
    static constexpr qint32 ListUsers = 4;
    static constexpr qint32 ListRoles = 5;

    explicit Frm_AShowUsrAndRole(QWidget *parent = nullptr);
    ~Frm_AShowUsrAndRole() override;

    // In: the function key, and the holders the opener already lists (user names, role keys).
    QString RightKeySUR;
    QStringList HeldUsersSUR;
    QStringList HeldRolesSUR;
    // Out: the holder chosen; IsSaveSUR once the right was granted and stored, IsHeldSUR when the
    // holder chosen already held it (nothing written).
    std::shared_ptr<CUser_cls> AddUsrSUR;
    std::shared_ptr<Role_Cls> AddRoleSUR;
    bool IsSaveSUR = false;
    bool IsHeldSUR = false;

    // The kind of the list shown: 4 users, 5 roles, 0 none.
    qint32 GetType() const { return m_listShown; }

    // Each showing starts afresh. The super user's window alone, however it is opened; anyone else
    // is told why.

    void ShowUsers();
    void ShowRoles();
    void Add();

    // The node of the user (by name) or of the role (by key) in the list shown; null without one.
    QTreeWidgetItem *UserNode(const QString &name) const;
    QTreeWidgetItem *RoleNode(const QString &roleKey) const;

    // Named controls.
    QvButton *QvButCheckUsr = nullptr;
    QvButton *QvButCheckRoles = nullptr;
    QvButton *QvButAdd = nullptr;
    QTreeWidget *TVUsrRole = nullptr;
    QList<QIcon> ImgURPic; // 1 a role, 2 a user (index 0 unused)

protected:
    // Each coming up starts afresh, centred on the screen.
    void aboutToShow() override;

private:
    void reset();
    void nodeClicked(QTreeWidgetItem *item);

    std::unique_ptr<KeyedTree> m_nodes;
    std::shared_ptr<KeyedCollection<CUser_cls>> m_users;
    std::shared_ptr<KeyedCollection<Role_Cls>> m_roles;
    qint32 m_listShown = ListNone;
    QString m_chosenName;
};
