#pragma once

#include "common/KeyedCollection.h"
#include "services/TNodes_Cls.h"

#include <QString>

#include <memory>

// The help tree: its nodes keyed by node key (letter case ignored, insertion order kept), made on
// demand from key paths. Besides plain nodes it knows the main menus of the command tree, the four
// base nodes ("HWTab" ledgers, "HWSel" queries, "HWSum" statistics, "HWRep" reports) and a node
// for each object of those catalogues.
class Tree_Cls
{
public:
    using Ptr = std::shared_ptr<TNodes_Cls>;
    using const_iterator = KeyedCollection<TNodes_Cls>::const_iterator;

    // Node types (HW_Type).
    enum NodeType {
        PlainNode = 0,
        MainMenuNode = 2,
        QueriesBase = 3,
        ReportsBase = 4,
        StatisticsBase = 5,
        LedgersBase = 6,
        QueryNode = 8,
        ReportNode = 9,
        StatisticNode = 10,
        LedgerNode = 11
    };

    Tree_Cls();

    // Stores the node under the key, or under its own key when that is empty; a key already taken
    // raises the collection's error.
    Ptr Add(const Ptr &node, const QString &key = QString());
    // The node, or null when there is none; never raises.
    Ptr Item(const QString &key) const;
    Ptr Item(qint32 position) const;
    qint32 Count() const { return m_nodes->Count(); }
    void Remove(const QString &key) { m_nodes->Remove(key); }
    void Remove(qint32 position) { m_nodes->Remove(position); }
    const_iterator begin() const { return m_nodes->begin(); }
    const_iterator end() const { return m_nodes->end(); }

    // Replaces the nodes with every row of TSysHelpWord (rows of type 1 left out), help texts unread.
    // Errors reach the caller; a key loaded twice raises the collection's error.
    void ReadDBByAll_TV();
    // Writes every node to its row (an empty value never overwrites a stored link or name), the help
    // text only for the node of pHtmlKey. An error ends the save and is reported.
    void SaveToDB_TV(const QString &pHtmlKey);
    // Makes sure a node exists for the path's last element: true when it is there or was looked for
    // (a catalogue batch or plain path nodes); false for a single unknown element. An empty path
    // raises an index error.
    bool CheckPathNodesAndAdd(const QString &pKeyPath, const QString &pSeparator);
    bool HasKeyINmCol(const QString &pKey) const;
    // Fills an empty model with the main menus of the command tree and the four base nodes.
    bool Init_BaseNodes();

private:
    static Ptr NewNode();
    static qint32 TypeOfKey(const QString &pKey);
    void AddPathNodes(const QString &pKeyPath, const QString &pSeparator);
    void AddObjectNodes(const QString &pParentKey, qint32 pType);
    // Stores a new node made of the values under its key; a key already there keeps its node.
    void addNewNode(const QString &key, const QString &caption, qint32 type, const QString &parent,
                    const QString &lBrother);

    std::unique_ptr<KeyedCollection<TNodes_Cls>> m_nodes;
};
