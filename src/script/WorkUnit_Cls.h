#pragma once

#include "common/KeyedCollection.h"
#include "common/PublicFunction_Bas.h"
#include "script/WorkNode_Cls.h"
#include "script/WorkUnits_Cls.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <memory>

// A change unit: one edited thing (a row of a form area, or one field of a row). A unit keeps the
// versions of its own value in order and its sub-units keyed by their IndexKey; a row unit holds one
// sub-unit per changed field.
class WorkUnit_Cls
{
public:
    // The states of a row unit (WorkState), which the savers act on.
    enum WorkStateCode { StateNone = 0, StateNew = 5, StateChanged = 6, StateDelete = 7 };
    // The kinds of unit (WorkType).
    enum WorkTypeCode { TypeField = 0, TypeEntryWindow = 14, TypeRow = 15 };

    QString EXPStr;    // description of the unit; empty for row units
    QString FatherKey; // key of the owner
    QString NodeKey;   // the unit's own key; its versions carry it
    QString IndexKey;  // the key under which the owner holds the unit
    qint16 LastVer = 0;
    qint32 WorkState = 0; // WorkStateCode of a row unit; 0 for the others
    qint32 WorkType = 0;  // WorkTypeCode
    QVariant LastValue;

    void InitValue(const QString &pFathKey, const QString &pNOdeKey, const QString &pINdexKey, const QString &pExp);
    bool HasItemKey(const QString &PKEy) const { return m_subUnits->HasWorkBykey(PKEy); }
    // Whether the unit has a sub-unit.
    bool HastChange() const { return m_subUnits->Count() > 0; }
    // Sets the state of the row unit under the mark, making it (a row unit) when there is none.
    // Always true.
    bool AddWorkZorRow(const QString &PRowMark, qint32 pState);
    // Records a field change under the row unit of the mark, making the row unit first: a new row
    // (5) when the mark holds "NEW" in any case, else a changed row (6). Always true.
    bool AddWorkZorValue(const QString &PRowMark, const QString &pFieldKey, const QVariant &pNewValue,
                         qint32 pState, qint16 pValueType, const QVariant &POldValue, const QString &pRunBackstr);
    // A new sub-unit under the key: this unit's NodeKey as its FatherKey.
    std::shared_ptr<WorkUnit_Cls> NewItem(const QString &PKEy, qint32 pWorktype, const QString &pExp, qint32 pState);
    // A new row unit (type 15 whatever pType is); null after logging when it cannot be added.
    std::shared_ptr<WorkUnit_Cls> AddNewItemRow(const QString &pFathKey, const QString &PKEy, qint32 pState,
                                                qint32 pType);

    // Writes the changes into the data sets of a form (DBRESets_Cls): a changed row (6) into the
    // current rows, every field tried, the state becoming 0 when all were written; a new row (5) as
    // one new row per data set that a field names. Other states do nothing. The answer is true
    // unless a write failed; errors of the data sets reach the caller.
    template <typename DataSets>
    bool SetItemChangeTODBSets(DataSets &pDBSets);

    // The XML view of the unit tree: the sub-units and their sub-units (two levels), each with its
    // keys, description and versions, texts escaped.
    QString GetXmlStr() const;
    QString GetItemsXmLStr() const;
    // The whole document: the gb2312 declaration and this unit's keys followed by its sub-units.
    QString XmlDocument() const;
    // Writes the document to "ASVDKRUIHS.xml" in the temporary folder (GBK, CR LF at the end) and
    // opens it with the program the desktop associates with it.
    void ShowItemsXmL() const;

    // The sub-units, created empty with the unit.
    std::shared_ptr<WorkUnits_Cls> SubUnits() const { return m_subUnits; }
    void setSubUnits(std::shared_ptr<WorkUnits_Cls> units)
    {
        m_subUnits = units ? std::move(units) : std::make_shared<WorkUnits_Cls>();
    }

    // Records a change of the unit's value: the first change adds version 0 with the old value and
    // then version 1 with the new one; every later change adds one version with the new value.
    // Answers false (after logging) when no further version number exists.
    bool AddNewChange(const QVariant &newValue, qint32 workState, const QString &runBackStr, qint16 valueType,
                      const QVariant &oldValue);
    // Records a change of the field `key` among the sub-units, creating its unit on first use.
    bool AddNewChangeInItem(const QString &key, const QVariant &newValue, qint32 workState, qint16 valueType,
                            const QVariant &oldValue);

    // The newest version, or null when there is none.
    std::shared_ptr<WorkNode_Cls> GetLastNode() const;
    // The newest version of every sub-unit that has versions, in sub-unit order, keyed by the
    // version's key; empty when there are none.
    KeyedCollection<WorkNode_Cls> GetItemLastNodes() const;

    // Value of the newest version, or of version 0; invalid (Empty) when there are none.
    QVariant GetLastValue() const { return m_versions.isEmpty() ? QVariant() : m_versions.last()->Value; }
    QVariant GetFirstValue() const { return m_versions.isEmpty() ? QVariant() : m_versions.first()->Value; }

    // The versions by position from 1.
    std::shared_ptr<WorkNode_Cls> Item(qint32 position) const;
    void Remove(qint32 position);
    qint32 Count() const { return qint32(m_versions.size()); }
    QList<std::shared_ptr<WorkNode_Cls>>::const_iterator begin() const { return m_versions.begin(); }
    QList<std::shared_ptr<WorkNode_Cls>>::const_iterator end() const { return m_versions.end(); }

private:
    // The five key items of the XML view.
    QString keyItemsXml() const;

    QList<std::shared_ptr<WorkNode_Cls>> m_versions;
    std::shared_ptr<WorkUnits_Cls> m_subUnits = std::make_shared<WorkUnits_Cls>();
};

template <typename DataSets>
bool WorkUnit_Cls::SetItemChangeTODBSets(DataSets &pDBSets)
{
    if (!HastChange())
        return true;
    if (WorkState == StateChanged) {
        bool written = true;
        for (const auto &node : GetItemLastNodes())
            written = node->TODBSets(pDBSets) && written;
        if (written)
            WorkState = StateNone;
        return written;
    }
    if (WorkState != StateNew)
        return true;

    const KeyedCollection<WorkNode_Cls> nodes = GetItemLastNodes();
    // The versions grouped by data-set key, the part of their key before the first ".".
    QList<std::pair<QString, KeyedCollection<WorkNode_Cls>>> groups;
    for (const auto &node : nodes) {
        const QString setKey = PublicFunction_Bas::GetTablePart(node->IndexKey());
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &g) {
            return g.first.compare(setKey, Qt::CaseInsensitive) == 0;
        });
        if (group == groups.end()) {
            groups.append({setKey, KeyedCollection<WorkNode_Cls>()});
            group = groups.end() - 1;
        }
        group->second.Add(node, node->IndexKey());
    }
    bool added = true;
    for (const auto &table : pDBSets.DBTables_()) {
        const QString setKey = table->GetSelIndex2();
        for (const auto &group : groups) {
            if (group.first.compare(setKey, Qt::CaseInsensitive) == 0)
                added = pDBSets.AddNewRowToDB(setKey, group.second) && added;
        }
    }
    return added;
}
