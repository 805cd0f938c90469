/*
 * Moves one row filter between memory and its row in TSysDBConfig. ReFlash reads the first row of
 * a table and user through ReadFromRow, and WirtTODB looks for that same first row to decide
 * between an update and an insert. Both set the state to 1 once the row and the object agree. The
 * child list takes no part in either direction.
 */
#include "rights/DbWhere_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Connection.h"
#include "rights/CUser_cls.h"
#include "rights/DbWhereStrs.h"
#include "rights/RightsRows_p.h"

namespace catalogue = ledger::catalogue;

std::shared_ptr<DbWhereStrs> DbWhere_Cls::DbWhereStrs()
{
    // The leading :: is needed because inside this class the plain name means this method, not the
    // list type.
    if (!m_children)
        m_children = std::make_shared<::DbWhereStrs>();
    return m_children;
}

void DbWhere_Cls::ReadFromRow(const ado::RecordsetPtr &rs)
{
    m_table = rights::rows::text(rs, QStringLiteral("DBC_Table"));
    m_where = rights::rows::text(rs, QStringLiteral("DBC_Where"));
    m_user = rights::rows::text(rs, QStringLiteral("DBC_User"));
    FieldName = rights::rows::text(rs, QStringLiteral("DBC_TableT"));
    m_state = 1;
}

bool DbWhere_Cls::ReFlash(const QString &table, const QString &userName)
{
    // With no name given and nobody logged in, the user is empty and the query looks for rows with
    // an empty DBC_User.
    const QString user = !userName.isEmpty() ? userName : gCurrUser ? gCurrUser->uName : QString();
    const ado::RecordsetPtr rs = catalogue::queryBound(
        QStringLiteral("Select * from TSysDBConfig Where DBC_Table=?1 and DBC_User=?2 Order By DBC_XH"), {table, user},
        true, QStringLiteral("in [DbWhere_Cls:ReFlash]"));
    if (!rs) {
        catalogue::closeConnection();
        return false;
    }
    // Without a row the old fields and state stay as they were and the answer is still true, so
    // the result does not tell whether a filter was found.
    if (rights::rows::hasRows(rs))
        ReadFromRow(rs);
    return true;
}

bool DbWhere_Cls::WirtTODB()
{
    if (m_user.isEmpty() || m_table.isEmpty())
        return false;
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        // The lookup and the write are one unit, so that a write never adds a second row of the user
        // and the table beside the one it looked for.
        catalogue::inTransaction(conn, [&] {
            const ado::RecordsetPtr first = conn->ExecuteBound(
                QStringLiteral("Select DBC_XH from TSysDBConfig Where DBC_Table=?1 and DBC_User=?2 Order By DBC_XH"),
                {m_table, m_user});
            // The order matches ?1 to ?4 of both statements below; the update appends the row's
            // DBC_XH as ?5.
            const QVariantList values{m_table, m_where, m_user, FieldName};
            if (rights::rows::hasRows(first)) {
                conn->ExecuteBound(QStringLiteral("Update TSysDBConfig set DBC_Table=?1, DBC_Where=?2, DBC_User=?3, "
                                                  "DBC_TableT=?4 where DBC_XH=?5"),
                                   values + QVariantList{first->Field(0).Value()});
            } else {
                conn->ExecuteBound(QStringLiteral("Insert Into TSysDBConfig (DBC_Table, DBC_Where, DBC_User, "
                                                  "DBC_TableT) Values (?1, ?2, ?3, ?4)"),
                                   values);
            }
        });
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [DbWhere_Cls:WirtTODB],TableN=[") + m_table
                                            + QLatin1Char(']'),
                                     1);
        return false;
    }
    // Reached after the transaction has ended without an error; a failed write leaves the state as
    // it was, so a pending 5 or 6 is kept.
    m_state = 1;
    return true;
}
