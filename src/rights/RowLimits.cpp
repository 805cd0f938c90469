#include "rights/RowLimits.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/ReadScope.h"
#include "platform/ado/dialect/SqlCondition.h"
#include "rights/CUser_cls.h"
#include "rights/DbWhereStrs.h"
#include "rights/DbWhere_Cls.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace RowLimits {

namespace {

const QString kNoRow = QStringLiteral("1=2");

// The limits worked out for one state of the signed-in user's rights; any reload of them (a new
// sign-in, rights read again) gives other holders and so new limits.
struct Cache
{
    // Weak references keep the holders' memory from being reused by their successors, so a holder
    // read anew is never taken for the one the views were worked out for.
    const CUser_cls *user = nullptr;
    QString name;
    std::weak_ptr<Rights_Cls> own;
    std::weak_ptr<Rights_Cls> refused;
    std::weak_ptr<KeyedCollection<Role_Cls>> roles;
    std::weak_ptr<DbWhereStrs> filters;
    std::weak_ptr<TTables_cls> ledgers;
    QHash<QString, std::optional<QString>> views; // by lower-case table name

    template <typename T>
    static bool same(const std::weak_ptr<T> &kept, const std::shared_ptr<T> &now)
    {
        return !kept.owner_before(now) && !now.owner_before(kept) && (now || kept.expired());
    }
};

Cache &cache()
{
    static Cache c;
    return c;
}

bool rightsTablesPresent()
{
    return gDBBase && gDBBase->SysTables && gDBBase->SysTables->Item(QStringLiteral("TSysUserRights"));
}

// The row condition of the user's own and role data rights on the key, joined as "(own) or
// (roles)"; empty when neither limits the rows.
QString grantedCondition(CUser_cls &user, const QString &key)
{
    const QString own = user.GetUserDataSQL(key, 3, 2);
    const QString roles = user.GetUserDataSQL(key, 5, 2);
    if (!own.isEmpty() && !roles.isEmpty())
        return QStringLiteral("(") + own + QStringLiteral(") or (") + roles + QStringLiteral(")");
    return own.isEmpty() ? roles : own;
}

bool standsAlone(const QString &condition)
{
    return ado::dialect::conditionFault(condition) == ado::dialect::ConditionFault::None;
}

// The table's columns in their order, read from the database.
QStringList columnsOf(const QString &table)
{
    QStringList names;
    const ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet1(
        QStringLiteral("select * from ") + ado::SqlDialect::programName(table) + QStringLiteral(" where 1=2"), false);
    if (!rs)
        return names;
    for (qint32 i = 0; i < rs->Fields().Count(); ++i)
        names << rs->Fields().Item(i).Name();
    return names;
}

std::optional<QString> buildView(CUser_cls &user, const QString &table)
{
    QStringList conditions;
    QSet<QString> hidden;
    bool readFailed = false;
    try {
        const QString granted = grantedCondition(user, table);
        if (!granted.trimmed().isEmpty())
            conditions << granted;
        // Each role's condition is checked on its own: two faulty ones can pair up into a whole.
        for (const QString &piece : user.GetRoleConditions(table)) {
            if (!standsAlone(piece))
                readFailed = true;
        }
        const std::shared_ptr<DbWhereStrs> filters = user.tDBWheres();
        if (!filters || filters->Failed) {
            readFailed = true;
        } else if (const auto filter = filters->Item(table)) {
            if (!filter->TWhereStr().trimmed().isEmpty())
                conditions << filter->TWhereStr();
        }
        for (const QString &item : user.HiddenFieldItems(table)) {
            const QString tail = PublicFunction_Bas::GetAfterLast(item, QStringLiteral("["));
            const qsizetype close = tail.indexOf(QLatin1Char(']'));
            hidden.insert((close < 0 ? tail : tail.left(close)).toLower());
        }
    } catch (const TrappedError &) {
        readFailed = true;
    }
    for (const QString &condition : std::as_const(conditions)) {
        if (!standsAlone(condition))
            readFailed = true;
    }
    if (readFailed)
        conditions = QStringList{kNoRow};
    if (conditions.isEmpty() && hidden.isEmpty())
        return std::nullopt;

    const QString name = ado::SqlDialect::programName(table);
    QString select = QStringLiteral("*");
    if (!hidden.isEmpty()) {
        QStringList items;
        for (const QString &column : columnsOf(table)) {
            const QString quoted = ado::SqlDialect::programName(column);
            // Kept as a column of the table's type, with no value in it.
            items << (hidden.contains(column.toLower())
                          ? QStringLiteral("CASE WHEN 1=0 THEN ") + name + QLatin1Char('.') + quoted
                                + QStringLiteral(" END AS ") + quoted
                          : name + QLatin1Char('.') + quoted);
        }
        if (items.isEmpty())
            conditions = QStringList{kNoRow};
        else
            select = items.join(QStringLiteral(", "));
    }
    QString view = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + name;
    if (!conditions.isEmpty())
        view += QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(") AND (")) + QLatin1Char(')');
    return view;
}

} // namespace

std::optional<QString> ViewOf(const QString &table)
{
    CUser_cls *user = gCurrUser;
    if (!user || user->IsSupMan() || !gDBBase || !gDBBase->UserTable || !gSQLAction || !rightsTablesPresent())
        return std::nullopt;
    const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item(table.trimmed());
    if (!ledger)
        return std::nullopt;
    // The rights as the record window reads them: loaded once, then kept until they are read again.
    if (!user->CU_UserRights)
        user->GetSelfRight();
    if (!user->CU_UserRoles)
        user->GetAllUserRoles();
    const std::shared_ptr<DbWhereStrs> filters = user->tDBWheres();
    Cache &c = cache();
    if (c.user != user || c.name != user->uName || !Cache::same(c.own, user->CU_UserRights)
        || !Cache::same(c.refused, user->CU_UserRefuseRights) || !Cache::same(c.roles, user->CU_UserRoles)
        || !Cache::same(c.filters, filters) || !Cache::same(c.ledgers, gDBBase->UserTable)) {
        c = Cache{user,           user->uName, user->CU_UserRights, user->CU_UserRefuseRights, user->CU_UserRoles,
                  filters,        gDBBase->UserTable, {}};
    }
    const QString key = ledger->TableName_str.toLower();
    const auto known = c.views.constFind(key);
    if (known != c.views.cend())
        return *known;
    const std::optional<QString> view = buildView(*user, ledger->TableName_str);
    c.views.insert(key, view);
    return view;
}

void Install()
{
    ado::SetTableReadView([](const QString &table) { return ViewOf(table); });
}

void Uninstall()
{
    ado::SetTableReadView({});
    cache() = Cache{};
}

} // namespace RowLimits
