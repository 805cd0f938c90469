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

private:
    qint32 m_actionFun = 0;
    std::unique_ptr<SysButtons> m_children;
    // Running numbers of the organisation loading.
    qint32 DepIdCounter = 0;
    qint32 StaIdCounter = 0;
    qint32 UsrIdCounter = 0;
};
