/*
 * Reads and writes one data-set rule as XML, and turns its text into value pairs or an SQL
 * condition. SetSettingByXML fills the members from a stored element; GetNodexXML and
 * GetInputListXMl write them out again. The rule text is kept unparsed: the methods that need
 * pairs parse m_rule afresh through DefuleValue_Cls, so a changed rule takes effect at the next
 * call. In a pair, Egoal is the child's field and EResource the source its value comes from.
 * Values are fetched from a host form, from a DBRESets_Cls or, for an outside condition, from the
 * parts of an SQL text.
 */
#include "query/DBRaleNode.h"

#include "base/Globals.h"
#include "common/Correspond_Cls.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TField.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"

#include <QDomElement>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

namespace {

// GetDefValeINForm looks for this marker and GetDefValeWhereBySQL cuts it out, so both depend on
// rules being stored with exactly this text.
const QString kOutsideValueMarker = QStringLiteral("外部条件值:");

// For these two types GetDefValeWhere counts '' as empty as well as Null.
bool isTextType(qint16 type)
{
    return type == -2 || type == -3;
}

// An element as the rule's stored form writes it: an empty value as <a></a>; else the text as a
// document object serialises element text (quotes stay).
QString ruleElement(const QString &name, const QString &value, bool escaped = true)
{
    QString text = value;
    // The ampersand has to be replaced first; otherwise the ampersands brought in by the other two
    // replacements would be escaped a second time.
    if (escaped)
        text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"))
            .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return QLatin1Char('<') + name + QLatin1Char('>') + text + QStringLiteral("</") + name + QLatin1Char('>');
}

QString childText(const QDomElement &element, const QString &name)
{
    // An element that is present but empty passes as an empty text; only an absent one raises.
    const QDomElement child = element.firstChildElement(name);
    if (child.isNull())
        throw TrappedError::objectNotSet();
    return child.text();
}

} // namespace

DBRaleNode &DBRaleNode::SetSettingByXML(const QDomElement &pXMLNode)
{
    m_selKey = childText(pXMLNode, QStringLiteral("DBSelKey"));
    ReadDBINStar = vb::CBool(childText(pXMLNode, QStringLiteral("ReadDBINStar")));
    m_rule = childText(pXMLNode, QStringLiteral("DBRule"));
    m_updateText = childText(pXMLNode, QStringLiteral("DataUpdateStr"));
    m_tag = childText(pXMLNode, QStringLiteral("tag"));
    const QDomElement inputs = pXMLNode.firstChildElement(QStringLiteral("InputSQLList"));
    // This child may be absent, unlike the five above. GetNodexXML does not write it;
    // GetInputListXMl makes it as a text of its own.
    if (!inputs.isNull()) {
        if (!m_inputs)
            m_inputs = std::make_shared<InputList>();
        for (QDomElement item = inputs.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            auto value = std::make_shared<KeyValueItem_cls>();
            // An absent InptKey or SelMode reads as an empty text here, because childText with its
            // error is not used.
            value->Key_ = item.firstChildElement(QStringLiteral("InptKey")).text();
            value->Value_ = item.firstChildElement(QStringLiteral("SelMode")).text();
            m_inputs->Add(value, value->Key_);
        }
    }
    return *this;
}

DBRaleNodes &DBRaleNode::DBRaleNodes_()
{
    if (!m_nodes)
        m_nodes = std::make_shared<DBRaleNodes>();
    return *m_nodes;
}

DefuleValue_Cls DBRaleNode::GetDefValeINForm(QObject *pForm) const
{
    DefuleValue_Cls pairs;
    // The sources of such a rule refer to the outside condition and not to form fields, so the
    // host is not asked for them.
    if (m_rule.contains(kOutsideValueMarker, Qt::CaseInsensitive))
        return pairs;
    pairs.InitByStr(m_rule);
    for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt) {
        QString value;
        // The call has to be direct: its result is needed at once, and a queued call cannot hand
        // one back. A null host ends in the same error as a host without the method.
        if (!pForm
            || !QMetaObject::invokeMethod(pForm, "GetFieldValue", Qt::DirectConnection, Q_RETURN_ARG(QString, value),
                                          Q_ARG(QString, pair->EResource())))
            throw TrappedError::runtime(438, QStringLiteral("Object doesn't support this property or method"));
        pair->Value = value;
    }
    return pairs;
}

DefuleValue_Cls DBRaleNode::GetDefVale(DBRESets_Cls &PDBSet) const
{
    DefuleValue_Cls pairs;
    pairs.InitByStr(m_rule);
    for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt)
        pair->Value = PDBSet.GetFieldValue(pair->EResource());
    return pairs;
}

DefuleValue_Cls DBRaleNode::GetDefValeObje() const
{
    DefuleValue_Cls pairs;
    pairs.InitByStr(m_rule);
    return pairs;
}

// The element names must stay those SetSettingByXML asks for, and True or False the words its
// CBool reads. Input items are left out here.
QString DBRaleNode::GetNodexXML() const
{
    return QStringLiteral("<SubDataRale>") + ruleElement(QStringLiteral("DBSelKey"), m_selKey, false)
           + ruleElement(QStringLiteral("ReadDBINStar"), ReadDBINStar ? QStringLiteral("True") : QStringLiteral("False"))
           + ruleElement(QStringLiteral("DBRule"), m_rule) + ruleElement(QStringLiteral("DataUpdateStr"), m_updateText)
           + ruleElement(QStringLiteral("tag"), m_tag) + QStringLiteral("</SubDataRale>");
}

QString DBRaleNode::GetInputListXMl() const
{
    QString text = QStringLiteral("<InputSQLList>");
    if (m_inputs) {
        for (const std::shared_ptr<KeyValueItem_cls> &item : *m_inputs)
            text += QStringLiteral("<InputSQL>") + ruleElement(QStringLiteral("InptKey"), item->Key_, false)
                    + ruleElement(QStringLiteral("SelMode"), item->Value_) + QStringLiteral("</InputSQL>");
    }
    return text + QStringLiteral("</InputSQLList>");
}

// With the rule R12.BH=R10.BH;R12.JE=R10.JE, BH a text and JE a number, and both parent values
// empty, the result tests BH for Null or '' and JE for Null only. The column is written by its
// bare name, without the selection key.
QString DBRaleNode::GetDefValeWhere(DBRESets_Cls &PDBSet) const
{
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    DefuleValue_Cls pairs;
    pairs.InitByStr(m_rule);
    QStringList items;
    for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt) {
        const QString value = PDBSet.GetFieldValue(pair->EResource());
        const std::shared_ptr<TField> field = PDBSet.GetFieldByStr(pair->Egoal());
        if (!field)
            throw TrappedError::objectNotSet();
        const QString name = field->Name_Str();
        const qint16 type = field->Type_int();
        // A binary column cannot be compared with a value: such a pair does not limit the rows.
        if (type == -4)
            continue;
        // The emptiness test comes first, so an empty value of type -7 is not converted to False
        // but falls through to the Null test below.
        if (!value.isEmpty() && type == -7)
            items << QLatin1Char('(') + name + QLatin1Char('=') + (vb::CBool(value) ? QStringLiteral("-1") : QStringLiteral("0"))
                         + QLatin1Char(')'); // the program stores True as -1
        else if (!value.isEmpty())
            items << QLatin1Char('(') + name + QLatin1Char('=') + gDBEdit->toSQLstrByType(value, type) + QLatin1Char(')');
        else if (isTextType(type))
            items << QLatin1Char('(') + name + QStringLiteral(" IS NUll OR ") + name + QStringLiteral("='') ");
        else
            items << QLatin1Char('(') + name + QStringLiteral(" IS NUll ") + QLatin1Char(')');
    }
    // A rule without pairs, or with binary columns only, gives an empty text.
    return items.join(QStringLiteral(" And "));
}

// With the pair R12.BH=a.BH, the condition "a.BH='1' AND a.JE>5" gives "(R12.BH='1')"; the second
// part names no source and is dropped. The cut needs AND in capitals with a blank on each side;
// parts joined otherwise stay together.
QString DBRaleNode::GetDefValeWhereBySQL(const QString &pWhereSQL) const
{
    const QStringList parts = pWhereSQL.split(QStringLiteral(" AND "));
    QString rule = m_rule;
    // The marker must go before parsing, or it would become part of the first pair's target name.
    rule.remove(kOutsideValueMarker);
    DefuleValue_Cls pairs;
    pairs.InitByStr(rule);
    QStringList items;
    for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt) {
        const QString source = pair->EResource();
        for (const QString &part : parts) {
            if (part.contains(source, Qt::CaseInsensitive))
                items << QLatin1Char('(') + QString(part).replace(source, pair->Egoal(), Qt::CaseInsensitive) + QLatin1Char(')');
        }
    }
    return items.join(QStringLiteral(" And "));
}
