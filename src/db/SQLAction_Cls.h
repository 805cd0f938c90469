#pragma once

#include "core/TrappedError.h"
#include "platform/ado/Recordset.h"

#include <QString>
#include <QVariant>

// The shared record-set operations on the one connection. Each operation opens the connection
// first, traps its own errors and logs them (LogError) with its position text, and answers its
// failure value; the record sets it hands out are client-side.
//
// Modes are the record-set layer's affect values (4 every row, 1 the current row).
class SQLAction_Cls
{
public:
    bool SaveResetEachField(const ado::RecordsetPtr &pReset);
    bool ReGetCurrRow1(const ado::RecordsetPtr &pReset, qint32 mode);
    bool ReGetCurrRow(const ado::RecordsetPtr &pReset, qint32 mode);
    ado::RecordsetPtr OpenReset(const ado::RecordsetPtr &pReset);
    bool SaveReset2(const ado::RecordsetPtr &pReset, qint32 mode);
    // keepQuiet: the failure is only kept in gLastError, for a caller that tells the user itself.
    bool SaveReset(const ado::RecordsetPtr &pReset, qint32 pSaveMode, bool keepQuiet = false);
    // As SaveReset for a caller that saves inside a transaction of its own: a failure is neither
    // shown nor logged here but handed back in `failure` (the changes stay pending), for the caller
    // to report once its transaction is over. A message waiting on the user inside the transaction
    // would hold the database meanwhile, and the log row written there would be taken back with it.
    bool SaveResetInTransaction(const ado::RecordsetPtr &pReset, qint32 pSaveMode, TrappedError &failure);
    bool ReFlashReset(const ado::RecordsetPtr &pReset, qint32 pSaveMode);
    QString ReadTableRaleTion(const QString &pMaintable);
    qint32 ReadRowCount(const QString &ExeSQL);
    ado::RecordsetPtr SQLOpenReLoadSet(const QString &pmSQL, bool pmCloseConn);
    ado::RecordsetPtr SQLOpenReSet1(const QString &pmSQL, bool pmCloseConn);
    ado::RecordsetPtr SQLOpenReSet(const QString &pmSQL, bool pmCloseConn);
    bool ActionReset(ado::RecordsetPtr &pReset, const QString &pSQL);
    qint32 SQLBakRowNum(const QString &pmSQL, bool pmCloseConn);
    // Asks the connection for an editing service it does not offer: it never succeeds.
    bool SQLUpdataByReset(ado::RecordsetPtr &pReset, bool pmCloseConn);
    bool SQLNotBak(const QString &pmSQL, bool pmCloseConn);
    // As SQLNotBak for a statement in SQL that both engines read as written, in which "?1".."?N" stand
    // for the values; the values are bound as parameters, never written into the text.
    // `recordsAffected` receives the number of rows the statement changed.
    bool SQLNotBakBound(const QString &pmSQL, const QVariantList &values, bool pmCloseConn,
                        qint64 *recordsAffected = nullptr);
    ado::RecordsetPtr SQLBakReSet(const QString &pmSQL, bool pmCloseConn, bool pNotErr = false);
    QVariant SQLBakValue(const QString &pmSQL, bool pmCloseConn, bool pNotShowErr = false);
};
