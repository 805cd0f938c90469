/*
 * Saves one user's setting for a data window as a row of TSysUserSetting: a lookup by user and key
 * decides between updating the first match and inserting a row. Both steps run on the catalogue
 * connection inside one transaction, and a trapped error becomes a log entry and a false answer.
 */
#include "rights/UserSetting_Cls.h"

#include "base/Messages.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Connection.h"
#include "rights/RightsRows_p.h"

namespace catalogue = ledger::catalogue;

bool UserSetting_Cls::SaveUSIToDb(const QString &dataKey)
{
    bool saved = false;
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        // The lookup and the write are one unit, so that a save never adds a second row beside the
        // one it looked for.
        catalogue::inTransaction(conn, [&] {
            // The search uses the dataKey argument while the values carry m_dataKey, so when the
            // two differ the row found is moved to the new key.
            const ado::RecordsetPtr first = conn->ExecuteBound(
                QStringLiteral("Select USet_XH from TSysUserSetting where USet_User=?1 and USet_DateKey=?2 "
                               "Order By USet_XH"),
                {m_userName, dataKey});
            // Both statements bind these as ?1 to ?4 in this order; the update appends the row's
            // USet_XH as ?5.
            const QVariantList values{m_dataCount, m_dataKey, m_readBegin, m_userName};
            if (rights::rows::hasRows(first)) {
                conn->ExecuteBound(QStringLiteral("Update TSysUserSetting set USet_DataCount=?1, USet_DateKey=?2, "
                                                  "USet_ReadBegin=?3, USet_User=?4 where USet_XH=?5"),
                                   values + QVariantList{first->Field(0).Value()});
            } else {
                conn->ExecuteBound(QStringLiteral("Insert Into TSysUserSetting (USet_DataCount, USet_DateKey, "
                                                  "USet_ReadBegin, USet_User) Values (?1, ?2, ?3, ?4)"),
                                   values);
            }
        });
        saved = true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [UserSetting_Cls:SaveUSIToDb],DataKey=[") + dataKey
                                            + QLatin1Char(']'),
                                     1);
    }
    catalogue::closeConnection();
    return saved;
}
