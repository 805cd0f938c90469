#pragma once

#include "organisation/windows/FpSpreadMets_Cls.h"

#include "common/KeyedCollection.h"

#include <QColor>
#include <QPixmap>
#include <QString>

#include <array>
#include <memory>

class ChartTreeMirror;
class CUser_cls;
class Role_Cls;
class OrPartVare_Cls;
class SysButton;

// The organisation chart as the window holds it: the node tree, the box drawer on the sheet and
// the chart's cursor and highlight. One object lives for the program run and is handed to each
// organisation window; everything here works on the sheet model alone, without a view.
//
// Levels stand in fixed rows (company 2, department 7, post 12, staff 17); a box slot is 6 columns.
// The sheet's tags are the record of where a box stands: a node's OrCol is read back from them
// before it is relied on.
class OrganiseState
{
public:
    OrganiseState();

    std::shared_ptr<SysButton> OrRootBut; // the company; its children are the departments
    FpSpreadMets_Cls OrSpreadMets;
    std::array<QString, 5> OrTypeWords;   // 1 "公司", 2 "部门", 3 "岗位", 4 "职员"
    QColor SpreadBackColor = QColor(Qt::white);
    QColor LightColor = QColor(255, 255, 0);
    int SelCol = 0;
    int SelRow = 0;
    int SelType = 0;
    int LightCol = 0;
    int LightRow = 0;
    QString TreeSelKey;
    bool TreeLinked = false; // the tree's expand and collapse events act on the chart
    ChartTreeMirror *TreeMirror = nullptr; // the window's tree; none: nothing is mirrored

    // --- the rights panel's subject and the pending changes (kept while the window is closed) ---
    std::shared_ptr<CUser_cls> CurUser;
    std::shared_ptr<Role_Cls> CurRole;
    std::shared_ptr<SysButton> CurStation; // a post node
    int CurRightSource = 0;                // 4 refuse, 3 own, 0 none
    int CurRightClass = 0;                 // 1 control, 2 data, 0 none
    int CurFunKind = 0;
    QString CurRightKey;
    QString ShowRightKey;
    std::shared_ptr<SysButton> HoverButton; // the node the rights button offers; follows the pointer
    struct
    {
        QString ComName;
        QString DepName;
        bool HoverShown = false; // the rights button was placed (or withheld) for the box pointed at
    } OrInput;
    // Running numbers of the companies, departments, posts and staff added; they only grow.
    int ComCount = 0;
    int DepCount = 0;
    int StaCount = 0;
    int UsrCount = 0;
    // Every role by its key, as the rights tree lists them.
    std::shared_ptr<KeyedCollection<Role_Cls>> RoleList;
    bool OrChanged = false;
    bool UserRightChanged = false;
    bool RoleRightChanged = false;
    bool StaRoleChanged = false;
    bool anyChanged() const { return OrChanged || UserRightChanged || RoleRightChanged || StaRoleChanged; }
    void clearChanged() { OrChanged = UserRightChanged = RoleRightChanged = StaRoleChanged = false; }
    // Drops the chart and the rights edits the user declined to keep: the next opening reads the
    // chart from the database again.
    void DiscardEdits();

    // The level row of a node type; 0 for another type.
    static int LevelRow(int type);

    // --- layout and drawing ---
    // Column of the box whose top-left tag is the key in the level's row (another type: the
    // current row); 0 when none. The current cell is restored.
    int FindColInLevel(const QString &key, int type);
    // The same in a given row; the current cell is left in that row.
    int FindColInRow(int row, const QString &key);
    // The stem, bar and drops from the node to its children, in black or (draw false) erased.
    void DrawChildLines(SysButton &node, bool draw);
    // The lines of the node's parent; the drops only when the parent is open.
    void DrawParentLines(SysButton &node, bool draw);
    // The node's lines and those of each of its ancestors.
    void RedrawBranchLines(SysButton &node, bool draw);
    // Draw the box at the node's OrCol and erase it at the old column; the ancestor standing at
    // the old column follows.
    void RedrawCompanyPane(int oldCol);
    void RedrawDepartmentPane(const QString &depKey, int oldCol);
    void RedrawStationPane(const QString &staKey, const QString &depKey, int oldCol);
    void SetCellBackColor(int col, int row, const QColor &color);
    // The marker cell: picture (or image 1 "+" / 2 "-" by state) and, for a key, its two tags.
    void SetExpandMark(int col, int row, int state, const QPixmap &picture, const QString &key);

    // --- expanding and collapsing ---
    // Opens the node's branch when it is closed and closes it when it is open; errors are logged
    // at "SetExpand" and end it.
    void SetExpand(SysButton &node);
    void ExpandOpen(SysButton &node);
    void ExShut(SysButton &node);
    void SetSubExpand(SysButton &node, bool expanded);
    static bool HasSubExpandItem(const KeyedCollection<QString> &list, const QString &entryKey);
    bool TreeHasNode(const QString &key, const ChartTreeMirror *nodes = nullptr) const;
    static QPixmap TypePicture(int type);
    bool RedrawMovedPane(SysButton &node, int oldCol);
    // A box slot of 6 columns inserted at the column, or removed there.
    void growCols(int at);
    void shrinkCols(int at);

    // The one chart state of the program run, which each organisation window object is given.
    static OrganiseState &programState();

private:
    spread::SheetModel &sheet();
    void drawLines(SysButton &parent, bool draw, bool drops);
    void drawEdge(int col, int row, int side, const QColor &color);
    void mirrorExpanded(const QString &key, bool expanded);
    // The child named by a list entry; null when the entry names none (the node went meanwhile).
    static std::shared_ptr<SysButton> listedChild(SysButton &parent, const QString &childKey);
    static KeyedCollection<QString> &subExpandList(OrPartVare_Cls &record);
};
