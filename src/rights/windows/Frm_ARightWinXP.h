#pragma once

// The item rights page: who holds the control right of one function (users and roles) and at which
// level, embedded in the item properties dialog. The super user changes levels, adds holders
// through the chooser, removes them, and opens a holder's advanced settings or a user's account.

#include <QWidget>

#include <memory>

#include "common/KeyedCollection.h"

class CUser_cls;
class CheckBoxArray;
class KeyedTree;
class QFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class QvToolTip;
class RightVar_Cls;
class Role_Cls;

class Frm_ARightWinXP : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_ARightWinXP(QWidget *parent = nullptr);
    ~Frm_ARightWinXP() override;

    // Keeps the function key (the text after its last ","); touches no control.
    Q_INVOKABLE void RightKeyAW(const QString &keyText);
    // The caption of the function named by the text after the last ","; empty for no function kind.
    static QString GetKeyName(const QString &keyText);

    // Fills the page once; showing the page does it too.
    void LoadPage();
    void setVisible(bool visible) override;

    void NodeClicked(QTreeWidgetItem *item);
    void Apply();
    void AddHolder();
    void DeleteHolder();
    void Advanced();
    void ShowConditionTip();

    // The node of the user (by name) or of the role (by key); null without one.
    QTreeWidgetItem *UserNode(const QString &name) const;
    QTreeWidgetItem *RoleNode(const QString &roleKey) const;
    QString FunctionKey() const { return m_funKey; }
    bool Pending() const { return m_pending; }
    // The holder whose level the boxes show; null when none is.
    CUser_cls *UserShown() const;
    Role_Cls *RoleShown() const;

    // Named controls.
    QLabel *Label1 = nullptr;
    QLabel *LabTableName = nullptr;
    QTreeWidget *TVURList = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QFrame *Picture1 = nullptr;
    CheckBoxArray *Check1 = nullptr;
    CheckBoxArray *Check2 = nullptr;
    QLabel *Label4[4] = {};
    QLabel *Label3 = nullptr;
    QvButton *QvButDel = nullptr;
    QvButton *QvButAdd = nullptr;
    QvButton *QvButton6 = nullptr;
    QvButton *QvButSave = nullptr;
    QvToolTip *TipSql = nullptr;

private:
    enum class Shown { None, User, Role };

    void boxClicked(qint32 index);
    void doubleClicked(QTreeWidgetItem *item);
    void addUserNode(const std::shared_ptr<CUser_cls> &user);
    void addRoleNode(const std::shared_ptr<Role_Cls> &role);
    // The user's own entry of the key, added at level 0 when he holds none above 0.
    std::shared_ptr<RightVar_Cls> userEntry(CUser_cls &user) const;
    std::shared_ptr<RightVar_Cls> roleEntry(Role_Cls &role) const;
    void showLevel(qint32 level);
    // Forgets the holder shown: no boxes ticked, nothing pending.
    void clearShown();
    // Takes the holder shown out of the holders and its node out of the tree.
    void dropShown(const QString &nodeKey);
    // Writes the holder shown; true when written.
    bool saveShown();
    static void notice(const QString &text, const QString &title);

    std::unique_ptr<KeyedTree> m_nodes;
    QString m_funKey;
    std::shared_ptr<KeyedCollection<CUser_cls>> m_users;
    std::shared_ptr<KeyedCollection<Role_Cls>> m_roles;
    std::shared_ptr<CUser_cls> m_currUser;
    std::shared_ptr<Role_Cls> m_currRole;
    Shown m_shown = Shown::None;
    QString m_lastShownKey;
    bool m_pending = false;
    bool m_loaded = false;
};
