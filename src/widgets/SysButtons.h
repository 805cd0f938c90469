#pragma once

#include "common/KeyedCollection.h"
#include "widgets/SysButton.h"

#include <QString>
#include <qnamespace.h>

#include <memory>

class Menus_Cls;
class QTreeWidget;

// A level of a command tree: SysButton nodes in insertion order, keyed without regard to case by
// the key given when added, or else by the node's bName.
class SysButtons
{
public:
    using Ptr = std::shared_ptr<SysButton>;

    // Where BindTree keeps a tree item's key and its image-list indexes (item data, column 0).
    static constexpr int TreeKeyRole = Qt::UserRole;
    static constexpr int TreeImageRole = Qt::UserRole + 1;
    static constexpr int TreeSelectedImageRole = Qt::UserRole + 2;

    // Rebuilds this tree's top level (the start pages call it on gSysButtons) from `menus`: one
    // main-menu node per saved menu, keyed "MEN" and its number, and on the file database the
    // document group "DBFile" with its item "FileMg". An empty list first gets the three default
    // menus, written to the database.
    void InitSysMenu(Menus_Cls &menus);
    // The same over gMenus, read from the database first when it was not yet.
    void InitSysMenu();
    // Adds a tree item for each node that is not a flow line: under the item keyed `pFathKey`
    // (key `pFathKey` "," bName), or at the root (key bName) when it is empty. Only this level is
    // bound. A missing father or a key already in the tree raises the tree's error.
    bool BindTree(QTreeWidget *pTrview, const QString &pFathKey, qint16 pImgIndex, qint16 pSelImgIndex);
    // Removes the flow-line nodes; the others keep their order.
    void ClearDrawArrSubs();
    // The flow-line nodes' items joined by "-R-"; empty when there is none.
    QString GetDrawAeeConfigStr() const;
    void Clear();

    // Free values the collection keeps for its owner; nothing depends on them.
    QString Tag;
    QString pPowID;
    qint32 pType = 0;

    // Files an existing node under `pKey` (empty: its bName). When the key is taken, a node without
    // an organisation record is not filed (null is returned); one with a record is filed under the
    // key followed by "2", its OrKey gaining the "2" too, and when that key is taken as well the
    // collection's error is raised and nothing changes.
    Ptr AddItem(const Ptr &pNewButton, const QString &pKey = QString());
    // Makes a node from the values and files it under `sKey` (empty: `bName`). A key already taken
    // files nothing; the node is returned all the same.
    Ptr Add(const QString &bName, const QString &bCaption, qint32 bType, const QString &bPic, qint32 Action_Fun,
            qint16 pPow, const QString &Tag = QString(), const QString &sKey = QString(), float Xleft = 0,
            float Ytop = 0, qint32 Else_XH = 0, qint32 AddbLineColor = 0, qint32 AddbLineWidth = 0,
            qint32 AddbLineStartX = 0, qint32 AddbLineStartY = 0, qint32 AddbLineEndX = 0, qint32 AddbLineEndY = 0,
            qint32 AddbLineArr = 0, qint32 AddArrowWid = 0);

    // By 1-based position or by key; a missing one raises the collection's error.
    Ptr Item(qint32 position) const { return m_items.Item(position); }
    Ptr Item(const QString &key) const { return m_items.Item(key); }
    bool Exists(const QString &key) const { return m_items.Exists(key); }
    qint32 Count() const { return m_items.Count(); }
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(key); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Rewrites the position rows (TSysViewElseMenu, eMPos 8) of the main menu named `pFather`
    // ("MEN" and its number) from these nodes, flow lines left out, in one transaction: a failure
    // is reported ("保存设置失败") and leaves the rows as they were.
    void SaveToDB_LeftTop(const QString &pFather);
    // OrKey of the first node whose organisation record's OrName is exactly `usrName`; empty when
    // none is.
    QString HasUsrName(const QString &usrName) const;

private:
    KeyedCollection<SysButton> m_items;
};

// The start pages' tree; made by the start pages when first needed.
extern std::shared_ptr<SysButtons> gSysButtons;
