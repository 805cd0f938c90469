#include "forms/UIGrid_Cls.h"

// The members of a designed form that reach its data sets and related-data rules.

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"
#include "query/RemindSub_Cls.h"

#include <QDomDocument>

namespace {

// Appends the rules of the setting text's DataRaleList, under the root UIGridSetting or at the top.
void readRules(const QString &setting, DBRaleNodes &rules)
{
    if (setting.isEmpty())
        return;
    try {
        // The text may hold several elements at the top, so it is read inside a root of our own.
        QDomDocument document;
        if (!document.setContent(QStringLiteral("<r>") + setting + QStringLiteral("</r>")))
            throw TrappedError::runtime(5, QStringLiteral("The setting text is not well formed"));
        const QDomElement top = document.documentElement();
        const QDomElement root = top.firstChildElement(QStringLiteral("UIGridSetting"));
        // The form writes its rules first, before its layout element: found at the top as well.
        QDomElement list = root.firstChildElement(QStringLiteral("DataRaleList"));
        if (list.isNull())
            list = top.firstChildElement(QStringLiteral("DataRaleList"));
        for (QDomElement item = list.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            auto rule = std::make_shared<DBRaleNode>();
            rule->SetSettingByXML(item);
            rules.AddItem(rule);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("RefalshDBRaleByXML"), 2);
    }
}

} // namespace

std::shared_ptr<DBRESets_Cls> UIGrid_Cls::DBSets()
{
    if (!m_dbSets && !FatherKey_.isEmpty()) {
        auto sets = std::make_shared<DBRESets_Cls>();
        sets->ReadDBListByFatherkey(FatherKey_);
        m_dbSets = sets;
    }
    return m_dbSets;
}

DBRaleNodes &UIGrid_Cls::DbRale()
{
    if (!m_dbRale) {
        m_dbRale = std::make_shared<DBRaleNodes>();
        readRules(m_setting, *m_dbRale);
    }
    return *m_dbRale;
}

std::shared_ptr<RemindSub_Cls> UIGrid_Cls::GetMainSel()
{
    const std::shared_ptr<DBRESets_Cls> sets = DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    const QString key = DbRale().GetMainSelKey();
    return key.isEmpty() ? sets->DBSelectS_().Item(1) : sets->DBSelectS_().Item(key);
}
