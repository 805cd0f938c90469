#pragma once

// Keys on the nodes of a tree widget, as a keyed tree of nodes: every key names one node of the
// whole tree, compared exactly or, chosen per tree, without regard to case. A hash from key to node
// is kept in step with the tree, so every change of nodes goes through this object. A node keeps its
// key in Qt::UserRole and its tag in Qt::UserRole + 1.

#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

class KeyedTree
{
public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;

    // Where a new node goes, seen from its relative node.
    enum class Place { Top, LastChild, Next, Previous };

    explicit KeyedTree(QTreeWidget *tree, Qt::CaseSensitivity keys = Qt::CaseSensitive);

    QTreeWidget *tree() const { return m_tree; }
    Qt::CaseSensitivity keyCase() const { return m_case; }

    // A new node placed by its relative (ignored for Top): null, with nothing added, when the key
    // is already in the tree, or when a relative is needed and none is given. The selected picture
    // shows while the node is selected.
    QTreeWidgetItem *Add(QTreeWidgetItem *relative, Place place, const QString &key, const QString &text,
                         const QString &tag = QString(), const QIcon &picture = QIcon(),
                         const QIcon &selectedPicture = QIcon());
    QTreeWidgetItem *AddTop(const QString &key, const QString &text, const QString &tag = QString(),
                            const QIcon &picture = QIcon(), const QIcon &selectedPicture = QIcon())
    {
        return Add(nullptr, Place::Top, key, text, tag, picture, selectedPicture);
    }

    // The node of the key; null without one.
    QTreeWidgetItem *Find(const QString &key) const;
    bool Exists(const QString &key) const { return Find(key) != nullptr; }
    // Removes the node of the key with all its children; false without one.
    bool Remove(const QString &key);
    void Remove(QTreeWidgetItem *item);
    // Gives the node a new key: false, with nothing changed, when another node holds it. An empty
    // key takes the node out of the hash (a node without a key cannot be found).
    bool ReKey(QTreeWidgetItem *item, const QString &key);
    // Removes every node.
    void Clear();
    qint32 Count() const { return qint32(m_nodes.size()); }

    static QString Key(const QTreeWidgetItem *item);
    static QString Tag(const QTreeWidgetItem *item);
    static void SetTag(QTreeWidgetItem *item, const QString &tag);
    static void SetBold(QTreeWidgetItem *item, bool bold);
    // The node's background in a colour of the system palette.
    void SetBackColor(QTreeWidgetItem *item, QPalette::ColorRole role) const;
    // Expands or collapses the node; the tree's signals for it come before this returns.
    static void SetExpanded(QTreeWidgetItem *item, bool expanded);

private:
    QString hashKey(const QString &key) const;
    void forget(QTreeWidgetItem *item);

    QTreeWidget *m_tree;
    Qt::CaseSensitivity m_case;
    QHash<QString, QTreeWidgetItem *> m_nodes;
};
