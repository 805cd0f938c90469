#pragma once

#include "organisation/windows/ChartTreeMirror.h"

#include "platform/spread/SheetModel.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "base/UnsavedChanges.h"

#include <memory>

class CheckBoxArray;
class RControlRight;
class Role_Cls;
class QTreeWidgetItem;
template <typename T>
class KeyedCollection;
class KeyedTree;
class OrganiseState;
class QComboBox;
class QTreeWidget;
class QvButton;
class SysButton;

namespace spread {
class SheetView;
}
namespace xtp {
class CommandBar;
class CommandBars;
}

// The organisation chart window: the chart on the sheet above, the rights panel below. The chart
// and the pending changes live in the program's OrganiseState; closing destroys this widget and the
// next opening builds a new one on the same state, reading the database only when no chart is held.
class Frm_Organise : public QWidget, public ChartTreeMirror, public UnsavedWork
{
    Q_OBJECT

public:
    explicit Frm_Organise(QWidget *parent = nullptr);
    Frm_Organise(OrganiseState &state, QWidget *parent);
    ~Frm_Organise() override;

    spread::SheetView *fpSpread1 = nullptr;
    QWidget *PicRightSet = nullptr;
    QTreeWidget *TVRightType = nullptr;
    QComboBox *ComRefuse = nullptr;
    QComboBox *ComDataCon = nullptr;
    QComboBox *ComSort = nullptr;
    QComboBox *ComTable = nullptr;
    CheckBoxArray *CheRight = nullptr;
    QvButton *QvButSave = nullptr;
    QvButton *QvButWhere = nullptr;
    QvButton *QvButSetRight = nullptr;
    xtp::CommandBars *CmdBarsOR = nullptr;
    xtp::CommandBar *PopuBar = nullptr; // the chart's popup menu; built by the menu commands

    OrganiseState &state() const { return m_state; }
    spread::SheetModel &sheet() { return m_sheet; }
    KeyedTree &tree() const { return *m_tree; }

    // Opens or closes the node's branch on the chart.
    void SetExpand(SysButton &node);
    // Writes every pending change in its fixed order; each piece that succeeds is announced and
    // its flag cleared, a failed one is logged and keeps its flag.
    void Apply();
    // A chart or rights change not applied: OK applies it, Cancel drops it; the window closes either way.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override;
    UnsavedChanges::Question unsavedWorkQuestion() const override
    {
        return {QStringLiteral("刚才的设置还没有保存,是否保存?"), 1};
    }
    // Places the controls for the present size; a placement that fails is skipped.
    void Relayout();

    // --- the chart's mouse (cells of fpSpread1) ---
    // A click on a marker opens or closes the branch; on a box it selects the node and loads the
    // rights panel's subject. Errors are logged at "fpSpread Chick".
    void ChartClick(int col, int row);
    // Selects the box and, for a company, department or post, shows the node dialog modally.
    void ChartDoubleClick(int col, int row);
    // Offers the rights button beside the pointer (pixels of the sheet's viewport) for the box
    // first pointed at; the selection does not follow the pointer.
    void ChartMouseMove(const QPoint &pos);
    // The right button: sets the menu's node items and opens the popup at the global point.
    void ChartMouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void SetPopupItem(int id, bool available);
    // Places the rights button at (x + 10, y - 10) twips of the window and shows or hides it.
    void ShowRightsButtonAt(int x, int y, bool visible);
    // The node of an anchor key by its type word (1 to 4), through the tree's parent entries; null
    // when a word is unknown. A key naming no node raises TrappedError.
    std::shared_ptr<SysButton> NodeOfKey(const QString &key, const QString &typeWord) const;

    // --- editing the chart (Frm_OrganiseEdit.cpp) ---
    // Each asks for the new node's name ("," refused), draws its box and hangs it into both trees;
    // true when the node was added. Errors are logged at the operation's position.
    bool AddCompany(int col, int row);
    bool AddDepartment();
    bool AddStation(const QString &depKey);
    bool AddUser(const QString &postKey, const QString &depKey);
    // Adds the child the parent's type calls for: the company below the empty root, a department
    // below the company, a post below a department; below a post or staff member nothing.
    void AddChildByType(SysButton &parent);
    // Opens a closed parent that has children, so the children's boxes stand on the sheet.
    void ExpandBeforeAdd(SysButton &node);
    static int LastChildCol(SysButton &node);
    static int MirrorChildCol(SysButton &node);

    // --- the popup menu's commands (Frm_OrganiseMenu.cpp) ---
    // Runs the command of a popup item; other ids do nothing.
    void PopupCommand(int id);
    // Deletes the node keyed `key` from the sheet, both trees and the database.
    void DeleteChartNode(const QString &key);
    // The key of the node's ancestor of the level (1 company .. 4 staff; above 4 as 4); empty for a
    // level below 1 or an empty key.
    static QString AncestorKey(const QString &key, qint16 level);
    // The right button over the rights tree: sets the menu's items and opens it at the global point.
    void TreeMouseUp(Qt::MouseButton button, const QPoint &globalPos);

    // --- the rights panel (Frm_OrganiseRights.cpp) ---
    // Offers to save a pending rights change: OK applies, Cancel drops the rights flags only.
    void AskSaveRights();
    // Resets the boxes and enables the combo boxes the stage allows (3 or less: none; 4 staff;
    // 5 role; 6 source chosen; 7 class chosen; 8 list chosen).
    void SetRightPanelStage(int stage);
    // The role boxes of CurStation: "选择所有角色" and one box per role of the state's RoleList.
    void ShowStationRoles();
    void FillRightKindCombos();
    // Reads every role into the state's RoleList and adds them under the role list entry.
    void FillRoleTree();
    int AddFunListItems(int start);
    int AddCatalogueRightItems(int start);
    QString CatalogueKeyByName(const QString &name) const;
    // The items of function list `kind` (8 ledgers, 9 saved queries, 10 statistics, 11 reports).
    void GetSubMenuNode(int kind, int start);
    // The right key of the item of that text in function list `kind`; empty when none.
    static QString ItemRightKey(int kind, const QString &text);
    // Makes boxes 0 to n exist and leaves them all enabled, hidden and unticked.
    void loadCheRight(int n);
    void PrepareControlBoxes();
    // The condition window hands back the condition the user applied.
    Q_INVOKABLE QVariant BackWhereValue(const QString &value);

    void TVRightType_NodeClick(QTreeWidgetItem *entry);
    void TVRightType_Collapse(QTreeWidgetItem *entry);
    void TVRightType_Expand(QTreeWidgetItem *entry);
    void TVRightType_LostFocus();
    void TVRightType_MouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void ComRefuse_Click();
    void ComDataCon_Click();
    void ComSort_Click();
    void ComTable_Click();
    // A box changed by its user (mouse or keyboard).
    void CheRight_Click(qint32 index);
    void QvButWhere_Click();
    void QvButSetRight_Click();

    std::shared_ptr<KeyedCollection<RControlRight>> CurControlRights;
    qint32 CurRightLevel = 0;
    QString CurRightFields;
    QPointer<QWidget> WhereForm; // the condition window, made on first use
    QString WhereValue;

    // ChartTreeMirror
    bool hasEntry(const QString &key) const override;
    void setExpanded(const QString &key, bool expanded) override;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void load();
    void setUp();
    // A size and place for a window its opener showed without one.
    void placeOverOwner();
    void panelAtRest();
    void fillTreeRoles();
    void buildPopupBar();
    // The five node items from the rights tree's selection; the type of that selection (0 none).
    int setNodeItems();
    void addRole();
    void deleteRole();
    void deleteSelected();
    void pickStaff();
    // The shared part of adding a department, post or staff member below P.
    bool addBelow(SysButton &parent, int type, const QString &name);
    void showChart();
    void addTreeBranch(SysButton &node, const QString &parentKey);
    void highlightBox(int col, int row);
    void selectBox(int col, int row, const QStringList &items, const QString &anchorKey);
    void loadSubject(const QString &typeWord, const QString &anchorKey);
    // The rights panel's wiring and helpers (Frm_OrganiseRights.cpp).
    void connectRightsPanel();
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool mayChangePanelSubject();
    void showRightBoxes(const QString &key, const QString &tableName);

    OrganiseState &m_state;
    spread::SheetModel m_sheet;
    std::unique_ptr<KeyedTree> m_tree;
    bool m_loaded = false;
};
