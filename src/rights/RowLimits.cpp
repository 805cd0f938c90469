#include "rights/RowLimits.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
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

// What the user may read of one ledger.
struct TableLimits
{
    std::optional<QString> view; // the SELECT his reads of it go through; nullopt: every row
    QSet<QString> hidden;        // lower-case names of the columns whose values are kept from him
};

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
    QHash<QString, TableLimits> tables; // by lower-case table name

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

bool standsAlone(const QString &condition)
{
    return ado::dialect::conditionFault(condition) == ado::dialect::ConditionFault::None;
}

TableLimits buildLimits(CUser_cls &user, const QString &table)
{
    TableLimits limits;
    QStringList conditions;
    bool readFailed = false;
    try {
        const QString granted = user.GrantedRowCondition(table);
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
            limits.hidden.insert((close < 0 ? tail : tail.left(close)).toLower());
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
    if (!conditions.isEmpty())
        limits.view = QStringLiteral("SELECT * FROM ") + ado::SqlDialect::programName(table) + QStringLiteral(" WHERE (")
                      + conditions.join(QStringLiteral(") AND (")) + QLatin1Char(')');
    return limits;
}

// The limits of the ledger for the signed-in user; null when he may read all of it.
const TableLimits *limitsOf(const QString &table)
{
    CUser_cls *user = gCurrUser;
    if (!user || user->IsSupMan() || !gDBBase || !gDBBase->UserTable || !rightsTablesPresent())
        return nullptr;
    const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item(table.trimmed());
    if (!ledger)
        return nullptr;
    // Asked while a statement waits to run on the connection: the reads below must not close it.
    const ConnectionKeptOpen keptOpen(gDBBase);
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
    auto known = c.tables.find(key);
    if (known == c.tables.end())
        known = c.tables.insert(key, buildLimits(*user, ledger->TableName_str));
    return &*known;
}

} // namespace

std::optional<QString> ViewOf(const QString &table)
{
    const TableLimits *limits = limitsOf(table);
    return limits ? limits->view : std::nullopt;
}

bool HidesField(const QString &table, const QString &field)
{
    const TableLimits *limits = limitsOf(table);
    return limits && limits->hidden.contains(field.toLower());
}

QString RefusalOf(const QString &table)
{
    const std::shared_ptr<TTable_Cls> ledger =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(table.trimmed()) : nullptr;
    return QStringLiteral("保存的记录不在您对[") + (ledger ? ledger->TableCaption() : table.trimmed())
           + QStringLiteral("]的数据权限范围内，不能保存。");
}

void Install()
{
    ado::SetReadLimits({[](const QString &table) { return ViewOf(table); }, HidesField, RefusalOf});
}

void Uninstall()
{
    ado::SetReadLimits({});
    cache() = Cache{};
}

} // namespace RowLimits
