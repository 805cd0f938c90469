#pragma once

// The user rights window: one subject at a time (a user or a role) chosen in the users tree; its
// rights tree (own, refused and role rights of a user, or a role's rights), and the setting of the
// right on show as check boxes. Edits are made in memory in the subject's rights objects and stored
// by "应用" or on the save question; adding a role is stored at once. The rights engine answers and
// stores; the window holds no rights logic of its own.

#include "platform/xtp/ImageList.h"

#include <QString>
#include <QWidget>

#include <memory>

class CheckBoxArray;
class CUser_cls;
class KeyedTree;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class RControlRight;
class Role_Cls;
template <typename T>
class KeyedCollection;

class Frm_UserMagNew : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_UserMagNew(QWidget *parent = nullptr);
    ~Frm_UserMagNew() override;

    // Only user administrators get the window; the first showing loads it.
    void setVisible(bool visible) override;

    // The engine's source code of a rights root key: 3 own, 4 refused, 5 role assignment, else 0.
    static qint32 RightSourceOf(const QString &sourceKey);

    // The node of the key in the users tree or the rights tree; null without one.
    QTreeWidgetItem *UserNode(const QString &key) const;
    QTreeWidgetItem *RightsNode(const QString &key) const;

    // The window's events, as its controls raise them.
    void UserTreeClicked(QTreeWidgetItem *node);
    void RightsTreeClicked(QTreeWidgetItem *node);
    // A box released with the mouse button (Qt::LeftButton for a keyboard press).
    void BoxReleased(qint32 index, Qt::MouseButton button);
    void AddRole();
    void Apply();

    // Named controls.
    QWidget *PicTV_User = nullptr;
    QTreeWidget *TV_User = nullptr;
    QWidget *PicTV_Rights = nullptr;
    QTreeWidget *TV_Rights = nullptr;
    QWidget *PicRights = nullptr;
    CheckBoxArray *CheRight = nullptr;
    QWidget *Picture1 = nullptr;
    QvButton *QvButton1 = nullptr;
    QvButton *QvButEnter = nullptr;
    QvButton *QvButton3 = nullptr;
    xtp::ImageList TVImg;

    // Window state.
    qint32 LevelBits[11] = {};
    QString SubjectBranchKey;
    std::unique_ptr<CUser_cls> SubjectUser;
    std::unique_ptr<Role_Cls> SubjectRole;
    std::shared_ptr<KeyedCollection<Role_Cls>> AllRoles;
    std::shared_ptr<KeyedCollection<Role_Cls>> SavedRoles;
    QString RightSourceKey;
    QString RightClassKey;
    QString CurrentRightKey;
    QString ShownRightNodeKey;
    qint32 CurrentLevel = 0;
    qint32 OldLevel = 0;
    QString CurrentHiddenText;
    QString OldHiddenText;
    std::shared_ptr<KeyedCollection<RControlRight>> ControlRightList;
    bool RightsSaved = true;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void load();
    void InitLevelBits();
    void InitWindowState();
    void ArrangeRightPanels();
    void LoadUserNodes();
    void LoadRoleNodes();
    void EnsureCheckBoxes(qint32 n);
    void HideCheckBoxes();
    void ShowSubjectRightTree(QTreeWidgetItem *subject);
    void AddRightClassNodes(const QString &source);
    void ToggleNodeAmongSiblings(KeyedTree &tree, const QString &key);
    void FillItemList(QTreeWidgetItem *list);
    void ShowControlRightBoxes(QTreeWidgetItem *item);
    void ShowLevelBits(qint32 level);
    void ShowDataRightBoxes(QTreeWidgetItem *item);
    void ShowRoleBoxes();
    void ApplyBoxChange(qint32 index);
    void ApplyRoleBoxChange(qint32 index);
    void AskToSave();
    void SaveCurrentRight();
    void DiscardCurrentRight();
    // Whether the actor may change the subject on show; a refusal has been told.
    bool maySubjectChange() const;
    bool subjectIsUser() const { return SubjectBranchKey == QLatin1String("TUsers"); }

    std::unique_ptr<KeyedTree> m_users;
    std::unique_ptr<KeyedTree> m_rights;
    bool m_loaded = false;
};
