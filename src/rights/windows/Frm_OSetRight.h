#pragma once

// The rights setting window: on the left a holder of rights (a user, a role, or a post of the
// organisation chart), the class (function or data rights) and one right of the rights list; on the
// right the holder's setting of that right as a column of check boxes, edited in memory and stored
// by "保存". Under the rights list, the row condition of a chosen data right, as it stands in memory,
// in the ledger's captions. The window holds no rights logic of its own: the rights engine answers, ticks and
// stores.

#include "base/UnsavedChanges.h"
#include "platform/xtp/ImageList.h"

#include <QDialog>
#include <QString>

#include <memory>

class CheckBoxArray;
class CUser_cls;
class KeyedTree;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class RControlRight;
class RightVar_Cls;
class Rights_Cls;
class Role_Cls;
class SysButton;
template <typename T>
class KeyedCollection;

namespace xtp {
class CommandBar;
class CommandBars;
} // namespace xtp

// What the holder tree shows: every user and role, or one organisation node's subtree and the roles.
enum RightsWindowMode : qint32 { RightsWindowUsersAndRoles = 0, RightsWindowOrganisationNode = 3 };

class Frm_OSetRight : public QDialog, public UnsavedWork
{
    Q_OBJECT

public:
    // Right classes and sources as the switch tree and the refuse switch give them.
    static constexpr qint32 RightClassControl = 1;
    static constexpr qint32 RightClassData = 2;
    static constexpr qint32 RightSourceOwn = 3;
    static constexpr qint32 RightSourceRefuse = 4;
    // Kinds of holder (the tag of the holder node chosen).
    static constexpr qint32 HolderPost = 3;
    static constexpr qint32 HolderUser = 4;
    static constexpr qint32 HolderRole = 5;
    // The pop-up commands of the holder tree.
    static constexpr int CommandAddRole = 305;
    static constexpr int CommandDeleteRole = 307;

    explicit Frm_OSetRight(QWidget *parent = nullptr);
    ~Frm_OSetRight() override;

    // The chart node (its bVarObject an OrPartVare_Cls) whose subtree mode 3 shows; only stored.
    Q_INVOKABLE void SetOrgButton(SysButton *node);
    // RightsWindowMode; only stored.
    Q_INVOKABLE void SetShowMode(int mode);
    // The condition builder hands back the condition the user confirmed.
    Q_INVOKABLE void BackWhereValue(const QString &condition);

    // Refused users get the refusal and no window.
    int exec() override;
    void setVisible(bool visible) override;

    // Named controls.
    QWidget *PicChooseSR = nullptr;
    QWidget *PicRightSetSR = nullptr;
    QTreeWidget *TVRoleSR = nullptr;
    QTreeWidget *TVDataControlSR = nullptr;
    QTreeWidget *TVRightsListSR = nullptr;
    QCheckBox *CheRefuseSelfSR = nullptr;
    CheckBoxArray *CheRightSR = nullptr;
    QvButton *QvButSaveSR = nullptr;
    QvButton *QvButSetConditionSR = nullptr;
    QLabel *LabConditionSR = nullptr;
    QvButton *QvButClearConditionSR = nullptr;
    QPlainTextEdit *TxtConditionSR = nullptr;
    xtp::CommandBars *ComBarSR = nullptr;
    xtp::ImageList ImgOragenise;

    // Window state.
    qint32 ShowModeSR = RightsWindowUsersAndRoles;
    SysButton *OrgNodeSR = nullptr;
    SysButton *PostNodeSR = nullptr;
    std::shared_ptr<CUser_cls> EditUserSR;
    std::shared_ptr<Role_Cls> EditRoleSR;
    std::shared_ptr<KeyedCollection<CUser_cls>> AllUsersSR;
    std::shared_ptr<KeyedCollection<Role_Cls>> AllRolesSR;
    std::shared_ptr<KeyedCollection<RControlRight>> ControlRightsSR;
    qint32 HolderKindSR = 0;
    qint32 RightClassSR = 0;
    qint32 RightSourceSR = RightSourceOwn;
    QString EntryKeySR;
    QString RightKeySR;
    bool UserChangedSR = false;
    bool RoleChangedSR = false;
    bool PostChangedSR = false;
    QString ConditionSR;
    xtp::CommandBar *RolePopupSR = nullptr;

    // The holder tree's node of a user, role or organisation node; null when it is not shown.
    QTreeWidgetItem *UserNode(const QString &userName) const;
    QTreeWidgetItem *RoleNode(const QString &roleKey) const;
    QTreeWidgetItem *OrgNode(const QString &orKey) const;
    // The rights list's entry of the key; null when it is not shown.
    QTreeWidgetItem *RightsEntry(const QString &key) const;
    // The key a holder-tree node stands for (a user's name, a role's key, an OrKey, a root's key).
    static QString NodeKey(const QTreeWidgetItem *node);

    // The clicks of the window, as its controls raise them.
    void ChooseHolder(QTreeWidgetItem *node);
    void SwitchClass(QTreeWidgetItem *node);
    void ChooseRight(QTreeWidgetItem *entry);
    void BoxClicked(qint32 index);
    void RefuseSwitchClicked();
    void SetCondition();
    void ClearCondition();
    void AddRole();
    void DeleteRole();
    void Save();
    // The question about unsaved changes, asked while a change flag is set: before another holder
    // is shown and before the window closes, too.
    void AskUnsaved();
    bool hasUnsavedWork() override { return anyChange(); }
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { dropUnsavedEdits(); }
    UnsavedChanges::Question unsavedWorkQuestion() const override;
    void done(int result) override;
    // Opens the holder tree's pop-up menu at the point of the screen.
    void ShowRolePopup(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void opening();
    void layoutControls();
    void buildPopup();
    void fillHolderTree();
    void addOrganisationNode(SysButton *node, QTreeWidgetItem *parent);
    QTreeWidgetItem *addRoleNode(const Role_Cls &role);
    void fillSwitchTree();
    void fillDataRoots();
    void fillControlCatalogue();
    void fillRootItems(QTreeWidgetItem *root);
    QString rightKeyOf(const QTreeWidgetItem *entry) const;
    QString mainTableOf(const QString &entryKey) const;
    void showBoxesOfRight();
    std::shared_ptr<Rights_Cls> heldRights() const;
    std::shared_ptr<RightVar_Cls> heldDataRight() const;
    void showCondition();
    void dropUnsavedEdits();
    // The boxes of the right shown, read again (the holder's rights or their kind changed).
    void showBoxesAgain();
    void showPostRoles();
    void hideBoxes();
    void enableChoosers(bool enabled);
    SysButton *findPost(const QTreeWidgetItem *node) const;
    void chooseUser(const QString &name);
    void chooseRole(const QString &key, const QString &name);
    bool mayChangeHolder();
    void editPostRoles(qint32 index);
    void dropDeletedRole(const QString &key);
    bool anyChange() const { return UserChangedSR || RoleChangedSR || PostChangedSR; }
    QString keysToSave() const;

    std::unique_ptr<KeyedTree> m_holders;
    std::unique_ptr<KeyedTree> m_switch;
    std::unique_ptr<KeyedTree> m_rights;
    bool m_openedForExec = false; // exec has checked and opened already
    bool m_quiet = false; // filling the trees: their selection signals choose nothing
};
