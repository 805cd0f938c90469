#include "query/DBRaleNode.h"

#include "base/Globals.h"
#include "common/Correspond_Cls.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TField.h"
#include "query/DBRESets_Cls.h"

#include <QDomElement>
#include <QStringList>

namespace {

const QString kOutsideValueMarker = QStringLiteral("外部条件值:");

bool isTextType(qint16 type)
{
    return type == -2 || type == -3;
}

QString childText(const QDomElement &element, const QString &name)
{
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
    return *this;
}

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
        if (!value.isEmpty())
            items << QLatin1Char('(') + name + QLatin1Char('=') + gDBEdit->toSQLstrByType(value, type) + QLatin1Char(')');
        else if (isTextType(type))
            items << QLatin1Char('(') + name + QStringLiteral(" IS NUll OR ") + name + QStringLiteral("='') ");
        else
            items << QLatin1Char('(') + name + QStringLiteral(" IS NUll ") + QLatin1Char(')');
    }
    return items.join(QStringLiteral(" And "));
}

QString DBRaleNode::GetDefValeWhereBySQL(const QString &pWhereSQL) const
{
    const QStringList parts = pWhereSQL.split(QStringLiteral(" AND "));
    QString rule = m_rule;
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
