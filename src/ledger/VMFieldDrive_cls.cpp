/*
 * Holds the classification fields of one data source as a tree stored flat: each item names its
 * parent by key, and the tree is walked by searching for that key. Saving visits the items by
 * state, while deleting first collects a whole subtree, removes its rows in one transaction and
 * then drops the items from memory. The item collection is created on first use, so the const
 * readers have to allow for its absence.
 */
#include "ledger/VMFieldDrive_cls.h"

#include "ledger/CatalogueRows_p.h"
#include "ledger/SavedQueryLookup.h"

#include <QList>

QString VMFieldDrive_cls::VMDataMTableKey() const
{
    // For a saved query the stored main table text is ignored, even when set.
    if (m_dataType == 3)
        return SavedQueryMainTable(m_dataKey);
    return m_mTableKey.isEmpty() ? m_dataKey : m_mTableKey;
}

std::shared_ptr<VMFieldItem_Cls> VMFieldDrive_cls::AddField(const std::shared_ptr<VMFieldItem_Cls> &fFieldT,
                                                            const QString &sKey)
{
    if (!fFieldT)
        return nullptr;
    return VMDSubFieldCol()->AddItem(fFieldT, sKey);
}

bool VMFieldDrive_cls::SavetoDB(QString &ErrStr)
{
    if (m_items) {
        for (const std::shared_ptr<VMFieldItem_Cls> &item : *m_items) {
            if (item->VMFieldState() != 5 && item->VMFieldState() != 6)
                continue;
            // A failed item keeps state 5 or 6, so the next save tries it again.
            if (item->SavetoDB())
                item->setVMFieldState(1);
            else
                ErrStr = ErrStr.isEmpty() ? item->VMFieldName() : ErrStr + QStringLiteral("\r\n") + item->VMFieldName();
        }
    }
    return ErrStr.isEmpty();
}

bool VMFieldDrive_cls::DelVMFieldItem(const std::shared_ptr<VMFieldItem_Cls> &VMfieldIt)
{
    // Passing this test also proves that m_items exists, which the removal loop below relies on.
    if (!VMfieldIt || !HasFieldItem(VMfieldIt->VMFieldKey()))
        return true;

    // Collected before anything is removed, since the walk needs the parent links of the items
    // still held.
    const QList<std::shared_ptr<VMFieldItem_Cls>> subtree = Subtree(VMfieldIt);

    // Deleting only part of a subtree would leave rows whose parent is gone.
    namespace catalogue = ledger::catalogue;
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        catalogue::inTransaction(conn, [&subtree] {
            // Runs backwards so that children go before their parents: a list of P, C, G is
            // deleted as G, C, P.
            for (auto it = subtree.crbegin(); it != subtree.crend(); ++it) {
                // DelFromDB reports failure by its result; throwing carries it out of the
                // transaction to the catch below, which returns false.
                if (!(*it)->DelFromDB())
                    throw TrappedError::runtime(3021, QStringLiteral("The row could not be deleted."));
            }
        });
        catalogue::closeConnection();
    } catch (const TrappedError &) {
        return false;
    }

    // Memory follows only after the transaction succeeded. Items are matched by identity and
    // removed by position, which also works for those filed without a key.
    for (const std::shared_ptr<VMFieldItem_Cls> &gone : subtree) {
        qint32 position = 1;
        for (const std::shared_ptr<VMFieldItem_Cls> &item : *m_items) {
            if (item == gone) {
                m_items->Remove(position);
                // The removal changes the collection being iterated, so the loop must stop here.
                break;
            }
            ++position;
        }
    }
    return true;
}

QList<std::shared_ptr<VMFieldItem_Cls>> VMFieldDrive_cls::Subtree(const std::shared_ptr<VMFieldItem_Cls> &VMfieldIt) const
{
    QList<std::shared_ptr<VMFieldItem_Cls>> subtree;
    if (!VMfieldIt)
        return subtree;
    subtree.append(VMfieldIt);
    if (!m_items)
        return subtree;
    // The list doubles as the work queue: children appended here are visited in later rounds,
    // level by level.
    for (qsizetype i = 0; i < subtree.size(); ++i) {
        // An empty key would match every item whose parent key is empty, pulling in unrelated
        // ones.
        if (subtree.at(i)->VMFieldKey().isEmpty())
            continue;
        for (const std::shared_ptr<VMFieldItem_Cls> &child : *GetSubVMFieldCol(subtree.at(i)->VMFieldKey())) {
            // Keeps each item single and ends the walk even if parent keys form a circle.
            if (!subtree.contains(child))
                subtree.append(child);
        }
    }
    return subtree;
}

bool VMFieldDrive_cls::HasFieldItem(const QString &iTemKey) const
{
    return m_items && m_items->Count() > 0 && m_items->HasFieldItem(iTemKey);
}

std::shared_ptr<VMFieldCol> VMFieldDrive_cls::GetTopVMFieldCol() const
{
    if (!m_items)
        return nullptr;
    auto top = std::make_shared<VMFieldCol>();
    for (const std::shared_ptr<VMFieldItem_Cls> &item : *m_items) {
        // Kinds 2 and 3 mean the parent is a ledger or a saved query, not another item.
        if (item->VMFieldFType() == 2 || item->VMFieldFType() == 3)
            top->AddItem(item, item->VMFieldKey());
    }
    return top;
}

std::shared_ptr<VMFieldCol> VMFieldDrive_cls::GetSubVMFieldCol(const QString &fKey) const
{
    return m_items ? m_items->GetSubItem(fKey) : nullptr;
}

std::shared_ptr<VMFieldCol> VMFieldDrive_cls::VMDSubFieldCol()
{
    if (!m_items)
        m_items = std::make_shared<VMFieldCol>();
    // Hands out the held collection itself, so what callers add lands in this driver.
    return m_items;
}
