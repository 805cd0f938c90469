/*
 * Resolves function keys to names or tables through the loaded global lists, and loads the role
 * and account lists from the database. The two lookups branch on GetFunType and let the
 * TrappedError raised by require reach the caller. GetAllRoles and GetAllUsers share readAll,
 * which catches that error, shows a message and returns null, so their callers have to test the
 * result. GetControlRightList copies a fixed catalogue instead.
 */
#include "rights/windows/FunctionKeys.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/RControlRight.h"
#include "rights/Role_Cls.h"
#include "stats/AnlySumData.h"

namespace PublicFunction_Bas {

namespace {

// Compared with the result of GetFunType, so the values have to match the numbers it returns. A
// kind not listed here falls to the default branches and gives the empty text.
enum FunKind : qint16 { KindNone = 0, KindLedger = 8, KindQuery = 9, KindStatistic = 10, KindReport = 11 };

// A function that is not loaded: the object variable the lookup gave is not set.
template <typename T>
T &require(T *object)
{
    // Turns a null into a TrappedError that callers can catch; using the null itself would be
    // undefined behaviour.
    if (!object)
        throw TrappedError::objectNotSet();
    return *object;
}
template <typename T>
T &require(const std::shared_ptr<T> &object)
{
    return require(object.get());
}

std::shared_ptr<TTable_Cls> ledgerOf(const QString &key)
{
    return require(require(gDBBase).UserTable).Item(key);
}

// The number of a "Sel" or "Rep" key: the key from its fourth character on.
QString numberPart(const QString &key)
{
    // "Sel12" gives "12"; a key of three characters or fewer gives an empty text.
    return key.mid(3);
}

// Reads the rows of a table into a keyed collection, one object per row made by `load` (which
// answers false for a row to leave out). A failure shows `message` and gives null.
template <typename T, typename Load>
std::shared_ptr<KeyedCollection<T>> readAll(const QString &sql, const QString &message, Load load)
{
    try {
        auto list = std::make_shared<KeyedCollection<T>>();
        const ado::RecordsetPtr rs = require(gSQLAction).SQLBakReSet(sql, true);
        if (require(rs).RecordCount() > 0) {
            // The loader adds to the list itself and its result is not used: a row is left out
            // when the loader does not call Add.
            for (; !rs->Eof(); rs->MoveNext())
                load(*list, rs);
        }
        require(gDBBase).CloseConnection();
        return list;
    } catch (const TrappedError &) {
        ShowMsg(message);
        // Rows read before the failure are dropped with the list, so a caller does not get half a
        // table.
        return nullptr;
    }
}

} // namespace

QString GetFunNameOrTable(const QString &key, bool wantCaption)
{
    switch (GetFunType(key)) {
    case KindLedger: {
        const TTable_Cls &ledger = require(ledgerOf(key));
        return wantCaption ? ledger.TableCaption() : ledger.TableName_str;
    }
    case KindQuery: {
        const auto query = require(gReminds).Item(numberPart(key).trimmed());
        return wantCaption ? query->RemindName : query->rMainTable;
    }
    case KindStatistic: {
        // Statistics are looked up by the whole key, prefix included, as ledgers are; queries and
        // reports go by the number alone.
        const auto statistic = require(gAnlySumData).Item(key);
        return wantCaption ? statistic->Name : statistic->MainTable;
    }
    case KindReport: {
        Report_Cls &report = require(require(gReports).Item(numberPart(key).trimmed()));
        return wantCaption ? report.rName : report.rSql()->rMainTable;
    }
    default:
        return QString();
    }
}

QString GetFunCaptionByKey(const QString &keyList)
{
    // "USEa,Sel12" is looked up as "Sel12"; the items before it play no part.
    const QString key = GetAfterLast(keyList, QStringLiteral(","));
    switch (GetFunType(key)) {
    case KindLedger:
        return require(ledgerOf(key)).TableCaption();
    case KindQuery:
        return require(gReminds).Item(numberPart(key))->RemindName;
    case KindStatistic:
        return require(gAnlySumData).Item(key)->Name;
    case KindReport:
        return require(require(gReports).Item(numberPart(key))).rName;
    default:
        return QString();
    }
}

std::shared_ptr<KeyedCollection<RControlRight>> GetControlRightList()
{
    auto list = std::make_shared<KeyedCollection<RControlRight>>();
    // Each entry is copied, so a caller can change its objects without touching the catalogue.
    for (const RControlRight &entry : ControlRightCatalogue())
        list->Add(std::make_shared<RControlRight>(entry), entry.RConRKey);
    return list;
}

std::shared_ptr<KeyedCollection<Role_Cls>> GetAllRoles()
{
    return readAll<Role_Cls>(QStringLiteral("Select * from TSysRolesBasic"), QStringLiteral("Err On GetAllRoles"),
                             [](KeyedCollection<Role_Cls> &list, const ado::RecordsetPtr &rs) {
                                 auto role = std::make_shared<Role_Cls>();
                                 role->crKey = NzValue(rs->Field(QStringLiteral("RB_RoleKey")).Value()).toString();
                                 role->CRName = NzValue(rs->Field(QStringLiteral("RB_RoleName")).Value()).toString();
                                 list.Add(role, role->crKey);
                             });
}

std::shared_ptr<KeyedCollection<CUser_cls>> GetAllUsers()
{
    return readAll<CUser_cls>(QStringLiteral("Select * from TSysUser"), QStringLiteral("Err On GetAllUsers"),
                              [](KeyedCollection<CUser_cls> &list, const ado::RecordsetPtr &rs) {
                                  auto user = std::make_shared<CUser_cls>();
                                  // A row that LoadByReset refuses is left out, with no message
                                  // from here.
                                  if (user->LoadByReset(rs))
                                      list.Add(user, QStringLiteral("User") + user->uName);
                              });
}

} // namespace PublicFunction_Bas
