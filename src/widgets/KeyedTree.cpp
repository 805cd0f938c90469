/*
 * Adds, finds, moves to new keys and removes tree nodes while a hash maps each key to its node.
 * The key is also stored in the node, which lets removal and re-keying find the hash entry from
 * the node alone. Nodes deleted directly through the tree widget would leave dangling pointers in
 * the hash.
 */
#include "widgets/KeyedTree.h"

#include <QTreeWidget>

KeyedTree::KeyedTree(QTreeWidget *tree, Qt::CaseSensitivity keys) : m_tree(tree), m_case(keys) {}

QString KeyedTree::hashKey(const QString &key) const
{
    // Case folding touches only the hash; the node keeps its key as given. Without regard to case,
    // "Ab" and "AB" are one key.
    return m_case == Qt::CaseSensitive ? key : key.toCaseFolded();
}

QTreeWidgetItem *KeyedTree::Add(QTreeWidgetItem *relative, Place place, const QString &key, const QString &text,
                                const QString &tag, const QIcon &picture, const QIcon &selectedPicture)
{
    // All refusals come before the node is made, so nothing has to be undone. An empty key is
    // never a duplicate: such nodes can be added freely, but not found.
    if (!m_tree || (!key.isEmpty() && Exists(key)) || (place != Place::Top && !relative))
        return nullptr;
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setData(0, TagRole, tag);
    // A copy, so the selected pixmaps added below do not end up in the caller's icon.
    QIcon icon = picture;
    if (!selectedPicture.isNull()) {
        for (const QSize &size : selectedPicture.availableSizes())
            icon.addPixmap(selectedPicture.pixmap(size), QIcon::Selected);
    }
    item->setIcon(0, icon);
    switch (place) {
    case Place::Top:
        m_tree->addTopLevelItem(item);
        break;
    case Place::LastChild:
        relative->addChild(item);
        break;
    case Place::Next:
    case Place::Previous: {
        // Next inserts at the relative's index plus one, Previous at the index itself, which
        // pushes the relative down. A relative without a parent is a top-level item and is indexed
        // by the tree.
        const int offset = place == Place::Next ? 1 : 0;
        if (QTreeWidgetItem *parent = relative->parent())
            parent->insertChild(parent->indexOfChild(relative) + offset, item);
        else
            m_tree->insertTopLevelItem(m_tree->indexOfTopLevelItem(relative) + offset, item);
        break;
    }
    }
    if (!key.isEmpty())
        m_nodes.insert(hashKey(key), item);
    return item;
}

QTreeWidgetItem *KeyedTree::Find(const QString &key) const
{
    return key.isEmpty() ? nullptr : m_nodes.value(hashKey(key), nullptr);
}

void KeyedTree::forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    const QString key = Key(item);
    // The entry is removed only if it points to this very node, so another node's entry is never
    // lost.
    if (!key.isEmpty() && m_nodes.value(hashKey(key)) == item)
        m_nodes.remove(hashKey(key));
}

bool KeyedTree::Remove(const QString &key)
{
    QTreeWidgetItem *item = Find(key);
    if (!item)
        return false;
    Remove(item);
    return true;
}

void KeyedTree::Remove(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Must come before the delete, because it reads the keys from the node and its children.
    forget(item);
    delete item; // takes its children with it and leaves the tree
}

bool KeyedTree::ReKey(QTreeWidgetItem *item, const QString &key)
{
    if (!item)
        return false;
    QTreeWidgetItem *holder = Find(key);
    // The node itself may hold the key, so a change from "ab" to "AB" is accepted when case does
    // not count.
    if (holder && holder != item)
        return false;
    const QString old = Key(item);
    if (!old.isEmpty() && m_nodes.value(hashKey(old)) == item)
        m_nodes.remove(hashKey(old));
    item->setData(0, KeyRole, key);
    if (!key.isEmpty())
        m_nodes.insert(hashKey(key), item);
    return true;
}

void KeyedTree::Clear()
{
    // Emptied along with the tree, whose clear() deletes the nodes these pointers refer to.
    m_nodes.clear();
    if (m_tree)
        m_tree->clear();
}

QString KeyedTree::Key(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString KeyedTree::Tag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TagRole).toString() : QString();
}

void KeyedTree::SetTag(QTreeWidgetItem *item, const QString &tag)
{
    if (item)
        item->setData(0, TagRole, tag);
}

void KeyedTree::SetBold(QTreeWidgetItem *item, bool bold)
{
    if (!item)
        return;
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
}

void KeyedTree::SetBackColor(QTreeWidgetItem *item, QPalette::ColorRole role) const
{
    // Takes the brush of this moment; a later palette change does not recolour the node.
    if (item && m_tree)
        item->setBackground(0, m_tree->palette().brush(role));
}

void KeyedTree::SetExpanded(QTreeWidgetItem *item, bool expanded)
{
    if (item)
        item->setExpanded(expanded);
}
