#pragma once

#include <QString>

#include <memory>

class Menus_Cls;
class OrPartVare_Cls;
class SysButtons;

// The command ids handed out to nodes given 0: the next one to give. Start-up sets it to 8000 and
// nothing resets it, so each such node of a run has an id of its own; 32 bits, so a long run that
// rebuilds its trees many times never wraps round. Defined with the program-wide values
// (base/Globals.cpp).
extern qint32 gCommandIdCounter;

// One node of a command tree (menus, command bars, tree panes, the start pages, the organisation
// chart): caption, picture reference, command id, right number and its own children. Plain data;
// the builders set the fields and the drawing code reads them.
class SysButton
{
public:
    SysButton();
    ~SysButton();
    SysButton(const SysButton &) = delete;
    SysButton &operator=(const SysButton &) = delete;

    // Node kinds (bType).
    enum Type { FunctionItem = 1, MainMenu = 11, SubMenu = 12, SystemMenu = 14, FlowLine = 21 };

    qint32 SelFunID = 0; // the function's TSysDBSelect.Sel_XH, for a function node

    // The node as a flow-line item: tag, colour, width, the four end points, arrow style and
    // arrow-head width, joined by ",".
    QString GetDrawArrConfigStr() const;

    // The children, made empty on first use and released with the node.
    SysButtons &SysButtons_();
    bool hasChildren() const;

    QString Tag;     // free text of the node's builder
    qint32 pPow = 0; // right number or level that the drawing code checks

    // The command id run when the node is chosen. Setting 0 takes the next automatic id.
    qint32 Action_Fun() const { return m_actionFun; }
    void setAction_Fun(qint32 id);

    QString bPic; // picture: an image-list number in text form, or a picture key
    qint32 bType = 0;
    QString bCaption;
    QString bName; // the default key in its collection
    float bTop = 0;
    float bLeft = 0;
    qint32 bElseXH = 0; // eMen_XH of the node's position row; 0 when it has none
    float bLineStartX = 0;
    float bLineStartY = 0;
    float bLineEndX = 0;
    float bLineEndY = 0;
    qint32 bLineColor = 0;
    qint32 bLineWidth = 0;
    qint32 bLineArr = 0;
    qint32 bArrowWid = 0;

    // On a start-page main-menu node: adds the functions its menu of `menus` lists (ledgers, saved
    // queries, statistics, reports) with their flow-desktop positions, then the menu's flow lines.
    // The children are not cleared first. A menu not in `menus` raises the collection's error.
    void GetSubButtons(const Menus_Cls &menus);
    // The same over gMenus, read from the database first when it was not yet.
    void GetSubButtons();

    // The organisation record of a chart node; null on every other node.
    std::shared_ptr<OrPartVare_Cls> bVarObject;

    // --- The organisation chart (the korvane_organisation library) ---------------------------
    // The tree is the company (the root), its departments, their posts and the posts' staff; every
    // node carries its record in bVarObject and is found by its OrKey. Keys and names reach the
    // database as bound values. Each write or delete runs in one transaction: on a failure it is
    // logged and shown, nothing of it stays, and the method answers false.

    // On the root: writes the company and every node below it. True also for a root without a
    // record or key (nothing written).
    bool OrSaveToDBAll();
    // Write this node's row: the company, a department (with its link to the company when new), a
    // post under the department `FatherKey` (with its link when new), a staff node under the post
    // `FatherKey`.
    bool SaveComVar();
    bool SaveDepVar();
    bool SaveStaVar(const QString &FatherKey);
    bool SaveUsrVar(const QString &FatherKey);
    // On the root: the father of the node keyed `tag` (the root for a department); null for a
    // company key, an odd key, or a key whose walk meets a missing node (logged).
    SysButton *GetFKeyByTag(const QString &tag);
    // On the root: deletes the node keyed `tag` with its rows and, once the delete is stored, takes
    // it out of the tree and moves its later siblings' positions up by one. The company key deletes
    // every organisation row and empties the root. False when the walk finds no node (logged) or
    // the delete failed.
    bool DelByTag(const QString &tag);
    // On the node itself, with its own key: deletes its rows by the key's type word; the tree and
    // the positions stay. False for an unknown word or a failed delete.
    bool RemoveFromDB(const QString &tag);
    // Delete this node's rows with what hangs on them: the company every organisation row; a
    // department its link, its posts (rows, links, staff and role links) and its row; a post under
    // the department `FatherKey` its link, staff, role links and row; a staff node its row under
    // the post `FatherKey`.
    bool DelComVar();
    bool DelDepVar();
    bool DelStaVar(const QString &FatherKey);
    bool DelUsrVar(const QString &FatherKey);

    // On a fresh root: reads the stored tree, every node collapsed, the expanded children named in
    // their parent's OrSubExpand. A failure shows "读取数据库失败" and keeps what was read so far.
    void BuildButByData();
    // Level readers; a database error reaches the caller. GetComVar: the company (the last row);
    // false when there is none. The others read the children of the root, of a department or of a
    // post; false when this node's key is empty.
    bool GetComVar();
    bool GetDepButs();
    bool GetStaButs();
    bool GetUsrButs();

    // On a post: loads its roles (with their rights) into StationRoleCol; false when it has none.
    bool GetStationRole();
    // Whether the loaded roles hold the key; every error answers false.
    bool HasStationRole(const QString &roleKey);
    // Stores exactly the loaded roles as the post's links, in one transaction; false when none
    // were loaded or the write failed (the old links then stay).
    bool SaveStationRole();

private:
    qint32 m_actionFun = 0;
    std::unique_ptr<SysButtons> m_children;
    // Running numbers of the organisation loading.
    qint32 DepIdCounter = 0;
    qint32 StaIdCounter = 0;
    qint32 UsrIdCounter = 0;
};
