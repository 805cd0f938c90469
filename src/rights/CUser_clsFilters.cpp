// The user's row filters (TSysDBConfig) and reading settings of the data windows (TSysUserSetting).

#include "rights/CUser_cls.h"

#include "base/Messages.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Connection.h"
#include "rights/DbWhereStrs.h"
#include "rights/RightsRows_p.h"
#include "rights/UserSetting_Cls.h"

#include <QList>

namespace catalogue = ledger::catalogue;

namespace {

// One step of a reading that must go on when the step fails (a value out of range, say).
template <typename F>
void skippingErrors(F &&step)
{
    // Only a TrappedError is swallowed; other exceptions still leave. The target of a failed step
    // keeps the value it had before.
    try {
        step();
    } catch (const TrappedError &) {
    }
}

// Builds an empty list marked as failed, so that users of the list can tell "could not be read"
// from "this user has no filters".
std::shared_ptr<DbWhereStrs> failedList(const QString &user)
{
    auto list = std::make_shared<DbWhereStrs>();
    list->tUserN = user;
    list->Failed = true;
    return list;
}

} // namespace

// Reads the filters at the first use and then hands out the same shared list. The flag is set only
// after a good read, so a failed one is tried again at the next call. WriteDBWheres stores the
// states found in this very list, so edits have to be made on it.
std::shared_ptr<DbWhereStrs> CUser_cls::tDBWheres()
{
    if (!m_dbWheresRead) {
        ReadDBWheres();
        m_dbWheresRead = !m_dbWheres->Failed;
    }
    return m_dbWheres;
}

// Assigning a list has no effect: the held list comes only from ReadDBWheres.
void CUser_cls::setTDBWheres(const std::shared_ptr<DbWhereStrs> &)
{
}

// Replaces m_dbWheres with what the table holds for uName, unsaved edits included. The return
// value is false on each path; whether the read worked is told by the Failed mark of the new list.
bool CUser_cls::ReadDBWheres()
{
    auto list = std::make_shared<DbWhereStrs>();
    list->tUserN = uName;
    const QString position = QStringLiteral("in [CUser_cls:ReadDBWheres]");
    const ado::RecordsetPtr rs = catalogue::queryBound(
        QStringLiteral("Select * from TSysDBConfig where DBC_User=?1 Order By DBC_XH"), {list->tUserN}, false, position);
    try {
        // A query that gave no record set is turned into an error, so it takes the same way out as
        // a row that fails.
        if (!rs)
            throw TrappedError::objectNotSet();
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString table = rights::rows::text(rs, QStringLiteral("DBC_Table"));
            // The rows come ordered by DBC_XH and the first one for a table wins; later rows for
            // it, and rows without a table name, are passed over.
            if (table.isEmpty() || list->Item(table))
                continue;
            auto filter = std::make_shared<DbWhere_Cls>();
            filter->setTableN(table);
            filter->setTWhereStr(rights::rows::text(rs, QStringLiteral("DBC_Where")));
            // State 1 is none of the states WriteDBWheres acts on (5, 6 and 7), so a filter that
            // was only read is not written back.
            filter->settState(1);
            list->AddItem(filter, table);
        }
    } catch (const TrappedError &e) {
        if (rs) // a failed query has been reported already
            PublicFunction_Bas::LogError(e, position, 1);
        // Not "no filter": the next use reads again, and meanwhile nothing may be shown.
        list = failedList(list->tUserN);
        m_dbWheresRead = false;
    }
    m_dbWheres = list;
    return false;
}

// Stores the pending filters by state: 5 inserts, 6 updates, 7 deletes, and others are left alone.
// With a user name given, the rows are written under that name instead of the object's own. False
// means the writing failed and the states in memory are unchanged, so the same call can be
// repeated.
bool CUser_cls::WriteDBWheres(const QString &userName)
{
    const QString user = userName.isEmpty() ? uName : userName;
    if (m_dbWheres) {
        QList<std::shared_ptr<DbWhere_Cls>> written;
        QList<std::shared_ptr<DbWhere_Cls>> deleted;
        try {
            const ado::ConnectionPtr conn = catalogue::connection();
            catalogue::inTransaction(conn, [&] {
                for (const auto &filter : *m_dbWheres) {
                    // The order matters: ?1 is the table, ?2 the user and ?3 the condition in both
                    // statements that use this list.
                    const QVariantList values{filter->TableN(), user, filter->TWhereStr()};
                    switch (filter->tState()) {
                    case 5:
                        conn->ExecuteBound(QStringLiteral("Insert Into TSysDBConfig (DBC_Table, DBC_User, DBC_Where) "
                                                          "Values (?1, ?2, ?3)"),
                                           values);
                        // Only noted here, not marked as stored: if a later statement fails, this
                        // filter must still be in state 5 for the next attempt.
                        written << filter;
                        break;
                    case 6:
                        conn->ExecuteBound(QStringLiteral("Update TSysDBConfig set DBC_Table=?1, DBC_User=?2, "
                                                          "DBC_Where=?3 where DBC_Table=?1 and DBC_User=?2"),
                                           values);
                        written << filter;
                        break;
                    case 7:
                        conn->ExecuteBound(
                            QStringLiteral("Delete from TSysDBConfig where DBC_Table=?1 and DBC_User=?2"),
                            {filter->TableN(), user});
                        deleted << filter;
                        break;
                    default:
                        break;
                    }
                }
            });
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("in [CUser_cls:WriteDBWheres]"), 1);
            return false;
        }
        // Memory follows the rows only once they are stored.
        for (const auto &filter : std::as_const(written))
            filter->settState(0);
        // Positions start at 1 and close up after a removal, so the walk goes backwards. Going
        // forwards, removing 2 of 3 would move the third to position 2 and the walk would miss it.
        for (qint32 position = m_dbWheres->Count(); position >= 1; --position) {
            if (deleted.contains(m_dbWheres->Item(position)))
                m_dbWheres->Remove(position);
        }
    }
    // Reads the rows of uName even when another user's name was written, so the held list shows
    // the object's own filters again. A failure of this read does not change the result; it is
    // marked in the list.
    ReadDBWheres();
    return true;
}

// Takes the first row by USet_XH for this user and key. No row gives a default setting that
// carries user and key; a failed query gives a default one without them.
UserSetting_Cls CUser_cls::GetUserSetting(const QString &dataKey)
{
    UserSetting_Cls setting;
    const ado::RecordsetPtr rs = catalogue::queryBound(
        QStringLiteral("Select * from TSysUserSetting where USet_User=?1 and USet_DateKey=?2 Order By USet_XH"),
        {uName, dataKey}, false, QStringLiteral("in [CUser_cls:GetUserSetting]"));
    if (rs && rights::rows::hasRows(rs)) {
        // Each column has its own guard, so one bad value leaves just that property at its default
        // and the following ones are still read.
        skippingErrors([&] { setting.setDataCountUS(rights::rows::level(rs, QStringLiteral("USet_DataCount"))); });
        skippingErrors([&] { setting.setDataKeyUS(rights::rows::text(rs, QStringLiteral("USet_DateKey"))); });
        skippingErrors([&] { setting.setReadBeginUS(rights::rows::code(rs, QStringLiteral("USet_ReadBegin"))); });
        skippingErrors([&] { setting.setUserNameUS(rights::rows::text(rs, QStringLiteral("USet_User"))); });
    } else if (rs) {
        setting.setUserNameUS(uName);
        setting.setDataKeyUS(dataKey);
    }
    catalogue::closeConnection();
    return setting;
}
