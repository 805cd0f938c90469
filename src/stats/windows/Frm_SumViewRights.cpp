// The statistic window for a user who is not the super user: his data rights on the statistic
// (its key "Sum" and its name) narrow the rows it counts, as a record window's rights narrow its
// rows; and a field of its ledgers that his rights hide is neither a row, a column, a sum nor a
// filter of the statistic, nor a column of the records behind a cell.

#include "stats/windows/Frm_SumView.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "common/PublicFunction_Bas.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "platform/ado/dialect/SqlCondition.h"
#include "rights/CUser_cls.h"
#include "stats/AnalyzeData_Cls.h"

#include <QSet>

namespace {

CUser_cls *restrictedUser()
{
    return gCurrUser && !gCurrUser->IsSupMan() ? gCurrUser : nullptr;
}

// The field reference "table.column" (the main table's when bare) as the rights list it:
// "table.[column]", in lower case.
QString rightsItem(const QString &reference, const QString &mainTable)
{
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    const QString table = (dot < 0 ? mainTable : reference.left(dot)).trimmed();
    QString field = (dot < 0 ? reference : reference.mid(dot + 1)).trimmed();
    if (field.startsWith(QLatin1Char('[')) && field.endsWith(QLatin1Char(']')))
        field = field.mid(1, field.size() - 2);
    return (table + QStringLiteral(".[") + field + QLatin1Char(']')).toLower();
}

// The fields the user's grants hide in the statistic's ledgers, as rights items in lower case.
QSet<QString> hiddenItems(CUser_cls &user, const AnalyzeData_Cls &statistic)
{
    QStringList tables{statistic.MainTable};
    for (const QString &table : statistic.ElseTable.split(QLatin1Char(','))) {
        if (!table.trimmed().isEmpty() && !tables.contains(table.trimmed(), Qt::CaseInsensitive))
            tables << table.trimmed();
    }
    QSet<QString> hidden;
    for (const QString &table : std::as_const(tables)) {
        for (const QString &item : user.HiddenFieldItems(table))
            hidden.insert(item.toLower());
    }
    return hidden;
}

const QString kUnknownRights = QStringLiteral("无法确定字段权限，不显示统计。");

} // namespace

QString Frm_SumView::hiddenCaption(const QString &references)
{
    CUser_cls *user = restrictedUser();
    if (!user || !m_statistic || references.trimmed().isEmpty())
        return QString();
    QSet<QString> hidden;
    try {
        hidden = hiddenItems(*user, *m_statistic);
    } catch (const TrappedError &) {
        return kUnknownRights;
    }
    for (const QString &reference : references.split(QLatin1Char(','))) {
        if (reference.trimmed().isEmpty() || !hidden.contains(rightsItem(reference, m_statistic->MainTable)))
            continue;
        std::shared_ptr<TField> field;
        try {
            field = gSQLAnalyse ? gSQLAnalyse->GetFieldByStr(reference.trimmed()) : nullptr;
        } catch (const TrappedError &) {
        }
        const QString caption = field ? field->cViewName_str() : QString();
        return caption.isEmpty() ? reference.trimmed() : caption;
    }
    return QString();
}

QString Frm_SumView::takeUserRights(bool isSum)
{
    if (!m_statistic)
        return QString();
    m_statistic->RightsWhere.clear();
    CUser_cls *user = restrictedUser();
    if (!user)
        return QString();
    // What a read of the statistic shows him: its rows and columns, and the sum of its measure.
    for (const QString &fields : {m_statistic->GroupColNames, m_statistic->ToColName()}) {
        const QString caption = hiddenCaption(fields);
        if (caption == kUnknownRights)
            return caption;
        if (!caption.isEmpty())
            return QStringLiteral("字段“") + caption + QStringLiteral("”无权查看，不显示统计。");
    }
    if (isSum) {
        const QString caption = hiddenCaption(m_statistic->SumCol);
        if (caption == kUnknownRights)
            return caption;
        if (!caption.isEmpty())
            return QStringLiteral("字段“") + caption + QStringLiteral("”无权查看，不能统计总和。");
    }
    // His row condition, as a record window joins it: his own, or his roles', or either.
    if (!user->CU_UserRights)
        user->GetSelfRight();
    if (!user->CU_UserRoles)
        user->GetAllUserRoles();
    const QString key = m_statistic->GetIndexKey();
    const QString own = user->GetUserDataSQL(key, 3, 2);
    for (const QString &piece : QStringList{own} + user->GetRoleConditions(key)) {
        if (ado::dialect::conditionFault(piece) != ado::dialect::ConditionFault::None)
            return QStringLiteral("数据权限条件有误，不显示统计。");
    }
    const QString roles = user->GetUserDataSQL(key, 5, 2);
    m_statistic->RightsWhere = !own.isEmpty() && !roles.isEmpty()
                                   ? QStringLiteral("(") + own + QStringLiteral(") or (") + roles + QStringLiteral(")")
                               : !own.isEmpty() ? own
                                                : roles;
    return QString();
}

QString Frm_SumView::detailSelectList(QString *refusal)
{
    CUser_cls *user = restrictedUser();
    if (!user || !m_statistic)
        return QString();
    try {
        if (hiddenItems(*user, *m_statistic).isEmpty())
            return QString();
    } catch (const TrappedError &) {
        *refusal = kUnknownRights;
        return QString();
    }
    const QString list = user->SetFieldSqlTex(m_statistic->MainTable, QStringLiteral("*"));
    if (list.isEmpty())
        *refusal = kUnknownRights;
    return list;
}

ado::RecordsetPtr Frm_SumView::readFilterValues(TField &field)
{
    if (!restrictedUser() || !m_statistic)
        return field.ReadDistinctList();
    if (!takeUserRights(false).isEmpty())
        return nullptr;
    // His condition names the fields of the statistic's ledger: the values of a related ledger are
    // no rows of it.
    const QString condition = m_statistic->RightsWhere;
    if (condition.trimmed().isEmpty() || field.FatherTable.compare(m_statistic->MainTable, Qt::CaseInsensitive) != 0)
        return field.ReadDistinctList();
    if (!gSQLAction || !gSQLAnalyse)
        throw TrappedError::objectNotSet();
    const QString values = PublicFunction_Bas::FormatPlaceholdersFlat(
        QStringLiteral("Select Distinct {1} from {2}  Order By {1} DESC"), {field.Name_Str(), field.FatherTable});
    return gSQLAction->SQLBakReSet(gSQLAnalyse->InsertWhere(values, condition), true);
}
