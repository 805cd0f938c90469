#pragma once

#include "common/KeyedCollection.h"
#include "platform/ado/Recordset.h"
#include "script/RunVar_cls.h"

#include <QString>
#include <QVariant>

#include <memory>

// The children of a run variable, in order, keyed without regard to case, and the run record sets
// of a run (ResetCol): item 1 the host's data set, item 2 the record set that the interpreter's
// running statement works on. A key already present, or a missing key or position, is an error to
// the caller (457, 5, 9).
class RunVars_Cls
{
public:
    using ResetList = KeyedCollection<ado::Recordset>;
    using const_iterator = KeyedCollection<RunVar_cls>::const_iterator;

    // The run record sets, created empty on first use.
    std::shared_ptr<ResetList> ResetCol();
    void setResetCol(std::shared_ptr<ResetList> list) { m_resetCol = std::move(list); }

    // Makes the record set item 2 of ResetCol, or item 1 when there is none: the first call after
    // the host's data set adds it, later calls replace it. A key already in ResetCol has its entry
    // replaced in place. Otherwise, with three or more record sets nothing changes. Always true.
    bool ResetLastTowADORecordset(const ado::RecordsetPtr &reset, const QString &key);
    // Puts the record set into ResetCol: as item 1 when it is empty, else as item 2 (the items from
    // 2 on move down). Always true.
    bool AddReset(const ado::RecordsetPtr &reset, const QString &key);

    // Adds the variable under the key, or under its Vkey when the key is empty.
    void AddItem(const std::shared_ptr<RunVar_cls> &var, const QString &key = QString());
    // A new variable with these values, added under the key, or under Vkey when the key is empty.
    // An omitted ObjV stays invalid, the mark of a value never given.
    std::shared_ptr<RunVar_cls> Add(const QString &Vkey, const QString &VName, qint32 vType,
                                    const QVariant &ObjV = QVariant(), const QString &key = QString());

    // By position from 1, or by key.
    std::shared_ptr<RunVar_cls> Item(qint32 position) const { return m_vars.Item(position); }
    std::shared_ptr<RunVar_cls> Item(const QString &key) const { return m_vars.Item(key); }
    qint32 Count() const { return m_vars.Count(); }
    void Remove(qint32 position) { m_vars.Remove(position); }
    void Remove(const QString &key) { m_vars.Remove(key); }

    const_iterator begin() const { return m_vars.begin(); }
    const_iterator end() const { return m_vars.end(); }

private:
    KeyedCollection<RunVar_cls> m_vars;
    std::shared_ptr<ResetList> m_resetCol;
};
