#pragma once

#include "common/KeyedCollection.h"
#include "widgets/SysButton.h"

#include <QString>

#include <memory>

// A level of a command tree: SysButton nodes in insertion order, keyed without regard to case by
// the key given when added, or else by the node's bName.
class SysButtons
{
public:
    using Ptr = std::shared_ptr<SysButton>;

    // Free values the collection keeps for its owner; nothing depends on them.
    QString Tag;
    QString pPowID;
    qint32 pType = 0;

    // Makes a node from the values and files it under `sKey` (empty: `bName`). A key already taken
    // files nothing; the node is returned all the same.
    Ptr Add(const QString &bName, const QString &bCaption, qint32 bType, const QString &bPic, qint16 Action_Fun,
            qint16 pPow, const QString &Tag = QString(), const QString &sKey = QString(), float Xleft = 0,
            float Ytop = 0, qint32 Else_XH = 0, qint32 AddbLineColor = 0, qint32 AddbLineWidth = 0,
            qint32 AddbLineStartX = 0, qint32 AddbLineStartY = 0, qint32 AddbLineEndX = 0, qint32 AddbLineEndY = 0,
            qint32 AddbLineArr = 0, qint32 AddArrowWid = 0);
    // Files an existing node under `pKey` (empty: its bName); null, and nothing filed, when the key
    // is taken.
    Ptr AddItem(const Ptr &pNewButton, const QString &pKey = QString());

    // By 1-based position or by key; a missing one raises the collection's error.
    Ptr Item(qint32 position) const { return m_items.Item(position); }
    Ptr Item(const QString &key) const { return m_items.Item(key); }
    bool Exists(const QString &key) const { return m_items.Exists(key); }
    qint32 Count() const { return m_items.Count(); }
    void Remove(qint32 position) { m_items.Remove(position); }
    void Remove(const QString &key) { m_items.Remove(key); }
    void Clear();
    // Removes the flow-line nodes; the others keep their order.
    void ClearDrawArrSubs();
    // The flow-line nodes' items joined by "-R-"; empty when there is none.
    QString GetDrawAeeConfigStr() const;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedCollection<SysButton> m_items;
};
