#pragma once

// One related-data rule of a designed form: the rule text that ties a data set (DBSelKey) to the
// form's other data sets. The text has five forms: empty (no condition), a script condition
// (holding "#KWhere_"), pairs of full names (R12.JE=R10.JE;R12.BH=R10.BH, child first), pairs
// over the form's outside condition ("外部条件值:" first), or a condition used as it stands.

#include "common/KeyedCollection.h"
#include "query/KeyValueItem_cls.h"

#include <QString>

#include <memory>

class DBRESets_Cls;
class DBRaleNodes;
class DefuleValue_Cls;
class QDomElement;
class QObject;

class DBRaleNode
{
public:
    bool ReadDBINStar = false; // the form's main data set, read first

    QString DBSelKey() const { return m_selKey; }
    void setDBSelKey(const QString &value) { m_selKey = value; }
    QString DBRule() const { return m_rule; }
    void setDBRule(const QString &value) { m_rule = value; }
    QString DataUpdateStr() const { return m_updateText; }
    void setDataUpdateStr(const QString &value) { m_updateText = value; }
    QString Tag() const { return m_tag; }
    void setTag(const QString &value) { m_tag = value; }

    using InputList = KeyedCollection<KeyValueItem_cls>;

    // Nested rules: made empty on first read; not stored.
    DBRaleNodes &DBRaleNodes_();
    void setDBRaleNodes(const std::shared_ptr<DBRaleNodes> &nodes) { m_nodes = nodes; }
    // Input items keyed by Key_; the node never makes this list itself (null until given one),
    // except when reading a stored element that holds one.
    std::shared_ptr<InputList> InputSQLList() const { return m_inputs; }
    void setInputSQLList(const std::shared_ptr<InputList> &list) { m_inputs = list; }

    // The pairs of the rule, each Value read from the host window's GetFieldValue(source), called
    // by name; no pairs for an outside-condition rule. A host without that member raises an error.
    DefuleValue_Cls GetDefValeINForm(QObject *pForm) const;
    // The pairs of the rule, each Value the data sets' current value of its source.
    DefuleValue_Cls GetDefVale(DBRESets_Cls &PDBSet) const;
    // The pairs of the rule with empty values.
    DefuleValue_Cls GetDefValeObje() const;

    // The stored element: <SubDataRale> with DBSelKey (as it stands), ReadDBINStar, DBRule,
    // DataUpdateStr and tag (escaped), in that order.
    QString GetNodexXML() const;
    // The InputSQLList element of the input items; empty items when the node has none.
    QString GetInputListXMl() const;

    // Reads the rule from its stored element (SubDataRale): the child elements DBSelKey,
    // ReadDBINStar, DBRule, DataUpdateStr and tag, found by name; a missing one raises an error.
    // A first InputSQLList child adds its items to the input list, made when the node has none.
    DBRaleNode &SetSettingByXML(const QDomElement &pXMLNode);

    // The child condition of the pair form: for each pair, the child column equal to the parent's
    // current value, or empty (Null, and '' for texts) when the parent has none; joined by " And ".
    // A pair that does not parse or a field no data set knows raises an error.
    QString GetDefValeWhere(DBRESets_Cls &PDBSet) const;
    // The child condition of the outside-condition form: the parts of pWhereSQL (cut at " AND ")
    // that name a pair's source, with the source replaced by the target; joined by " And ".
    QString GetDefValeWhereBySQL(const QString &pWhereSQL) const;

private:
    std::shared_ptr<DBRaleNodes> m_nodes;
    std::shared_ptr<InputList> m_inputs;
    QString m_selKey;
    QString m_rule;
    QString m_updateText;
    QString m_tag;
};
