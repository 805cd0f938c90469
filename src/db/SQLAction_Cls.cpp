/*
 * Runs SQL and saves or re-reads record sets over the program's connection, mostly turning a
 * TrappedError into a log entry and a plain failure value. Saving and re-reading get the
 * connection from openA, attach the caller's set to it and then update or resync. Queries and
 * statements get it from openB, and a set that outlives the call is detached before closeIf may
 * close the connection. ReadTableRaleTion and the second attempt in ReFlashReset let errors
 * through to the caller, and SaveResetInTransaction hands its error back unlogged.
 */
#include "db/SQLAction_Cls.h"

#include "core/TextConstants.h"
#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/AdoErrors.h"

using PublicFunction_Bas::LogError;
using PublicFunction_Bas::SqlTextLiteral;

namespace {


QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The class name the position texts give for a record set argument.
QString typeName(const ado::RecordsetPtr &rs)
{
    return rs ? QStringLiteral("Recordset") : QStringLiteral("Nothing");
}

QString resetPosition(const char *operation, const ado::RecordsetPtr &rs)
{
    return QStringLiteral("in [SQLAction_Cls:") + QLatin1String(operation) + QStringLiteral("],pReset=[")
           + typeName(rs) + QLatin1Char(']');
}

QString sqlPosition(const char *operation, const QString &sql, bool closeConnection)
{
    return QStringLiteral("in [SQLAction_Cls:") + QLatin1String(operation) + QStringLiteral("],pmSQL=[") + sql
           + QLatin1Char(']') + kCrLf + QStringLiteral("pmCloseConn=[") + boolText(closeConnection)
           + QLatin1Char(']');
}

// Form A: the database object's own connection.
ado::ConnectionPtr openA()
{
    gDBBase->OpenConnection(QString());
    return gDBBase->DB_Connection_ADO;
}

// Form B: as the start-up module opens it, which also publishes gAdoConn.
ado::ConnectionPtr openB()
{
    OpenProgramConnection();
    return gAdoConn;
}

// A null or closed connection fails the operation as a query on a closed connection does.
ado::Connection &use(const ado::ConnectionPtr &conn)
{
    if (!conn || conn->State() != ado::adStateOpen)
        throw ado::objectError(ado::ObjectFault::ConnectionInvalid, ado::connectionSource());
    return *conn;
}

// A call that asks to close the connection leaves it open while a transaction is running on it:
// closing would take back the transaction's writes, which its owner commits or rolls back.
void closeIf(bool close, const ado::ConnectionPtr &conn)
{
    if (!close || !conn || conn->State() != ado::adStateOpen || conn->inTransaction())
        return;
    // The program's connection closes through its database object, which defers the close under
    // a ConnectionHold.
    if (gDBBase && conn == gDBBase->DB_Connection_ADO)
        gDBBase->CloseConnection();
    else
        conn->Close();
}

// Raises the "object not set" error for a null pointer, so a missing argument or a failed query is
// reported as a TrappedError before anything uses the pointer.
ado::RecordsetPtr requireSet(const ado::RecordsetPtr &rs)
{
    if (!rs)
        throw TrappedError::objectNotSet();
    return rs;
}

// Shared body of the two saves that work on a clone. This code never attaches or closes the
// caller's own set itself; it only clones it. The operation name serves the log text alone.
bool saveBatch(const ado::RecordsetPtr &given, qint32 mode, const char *operation)
{
    try {
        const ado::ConnectionPtr conn = openA();
        ado::RecordsetPtr copy = requireSet(given)->Clone(); // a second set over the same rows
        copy->setActiveConnection(conn);
        // Called only for its check: a null or closed connection raises its error here, before the
        // batch is sent.
        use(conn);
        copy->UpdateBatch(ado::AffectEnum(mode));
        copy->Close();
        return true;
    } catch (const TrappedError &e) {
        LogError(e, resetPosition(operation, given), 1);
        return false;
    }
}

} // namespace

// Takes no mode because it asks for every row; SaveReset2 is the same save with the rows chosen by
// the caller.
bool SQLAction_Cls::SaveResetEachField(const ado::RecordsetPtr &pReset)
{
    return saveBatch(pReset, ado::adAffectAllChapters, "SaveResetEachField");
}

bool SQLAction_Cls::SaveReset2(const ado::RecordsetPtr &pReset, qint32 mode)
{
    return saveBatch(pReset, mode, "SaveReset2");
}

// Re-reads only the underlying values, so in ADO the edits still pending in the set are kept,
// unlike in ReGetCurrRow. A closed set is first opened from the source it already holds. The set
// stays attached afterwards.
bool SQLAction_Cls::ReGetCurrRow1(const ado::RecordsetPtr &pReset, qint32 mode)
{
    try {
        const ado::ConnectionPtr conn = openA();
        requireSet(pReset)->setActiveConnection(conn);
        if (pReset->State() == ado::adStateClosed)
            pReset->Open();
        pReset->Resync(ado::AffectEnum(mode), ado::adResyncUnderlyingValues);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, resetPosition("ReGetCurrRow1", pReset), 1);
        return false;
    }
}

// Re-reads all values, which in ADO overwrites the set's current values and drops its pending
// edits. A set that came in without a connection leaves without one when the re-read succeeds.
bool SQLAction_Cls::ReGetCurrRow(const ado::RecordsetPtr &pReset, qint32 mode)
{
    try {
        const ado::ConnectionPtr conn = openA();
        // Must be read before the next line attaches the set, or it would be false for every set.
        const bool detached = requireSet(pReset)->ActiveConnection() == nullptr;
        pReset->setActiveConnection(conn);
        pReset->Resync(ado::AffectEnum(mode), ado::adResyncAllValues);
        if (detached)
            pReset->setActiveConnection(nullptr);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, resetPosition("ReGetCurrRow", pReset), 1);
        return false;
    }
}

// Answers the same set it was given, attached to the connection, or null on failure. An already
// open set is only attached; its query does not run again.
ado::RecordsetPtr SQLAction_Cls::OpenReset(const ado::RecordsetPtr &pReset)
{
    try {
        const ado::ConnectionPtr conn = openA();
        requireSet(pReset)->setActiveConnection(conn);
        if (pReset->State() == ado::adStateClosed)
            pReset->Open();
        return pReset;
    } catch (const TrappedError &e) {
        LogError(e, resetPosition("OpenReset", pReset), 1);
        return nullptr;
    }
}

bool SQLAction_Cls::SaveReset(const ado::RecordsetPtr &pReset, qint32 pSaveMode, bool keepQuiet)
{
    TrappedError e;
    // The save itself never logs, so the error comes back in e and is reported here once.
    if (SaveResetInTransaction(pReset, pSaveMode, e))
        return true;
    // The set stays attached and its changes stay pending. The error is kept as the last one as well,
    // so that the caller can tell the user why the save failed.
    LogError(e, resetPosition("SaveReset", pReset), 1, keepQuiet);
    gLastError.Number = e.Number;
    gLastError.HelpContext = e.HelpContext;
    gLastError.Description = e.Description;
    gLastError.Source = e.Source;
    return false;
}

// On success the set ends up detached. The order matters: UpdateBatch needs the connection, so the
// set is released only after the rows are written.
bool SQLAction_Cls::SaveResetInTransaction(const ado::RecordsetPtr &pReset, qint32 pSaveMode, TrappedError &failure)
{
    try {
        const ado::ConnectionPtr conn = openA();
        requireSet(pReset)->setActiveConnection(conn);
        use(conn);
        pReset->UpdateBatch(ado::AffectEnum(pSaveMode));
        pReset->setActiveConnection(nullptr);
        return true;
    } catch (const TrappedError &e) {
        failure = e;
        return false;
    }
}

bool SQLAction_Cls::ReFlashReset(const ado::RecordsetPtr &pReset, qint32 pSaveMode)
{
    // The cast turns the unsigned constant into the negative 32-bit number -2147217885, the form
    // in which e.Number can be compared with it.
    constexpr qint32 kRowDeleted = qint32(0x80040E23u);
    // Both flags live outside the try because the second attempt and the final detach run after
    // the catch.
    bool detached = false;
    bool rowDeleted = false;
    try {
        const ado::ConnectionPtr conn = openA();
        detached = requireSet(pReset)->ActiveConnection() == nullptr;
        pReset->setActiveConnection(conn);
        pReset->Resync(ado::AffectEnum(pSaveMode), ado::adResyncAllValues);
    } catch (const TrappedError &e) {
        if (e.Number != kRowDeleted) {
            LogError(e, resetPosition("ReFlashReset", pReset), 1);
            return false;
        }
        rowDeleted = true;
    }
    if (rowDeleted) {
        // A row deleted meanwhile: step past it and re-read again; a failure now is the caller's.
        if (!pReset->Eof())
            pReset->MoveNext();
        pReset->Resync(ado::AffectEnum(pSaveMode), ado::adResyncAllValues);
    }
    if (detached)
        pReset->setActiveConnection(nullptr);
    return true;
}

// Answers the SubTable names stored for a main table, joined by "|": rows A and B give "A|B", no
// rows an empty text. Errors are not trapped here; when the query fails, SQLBakReSet logs it and
// requireSet then raises an error to the caller.
QString SQLAction_Cls::ReadTableRaleTion(const QString &pMaintable)
{
    gDBBase->OpenConnection(QString());
    const ado::RecordsetPtr rs = requireSet(SQLBakReSet(
        QStringLiteral("Select * from TSysTableRelation Where MainTable =") + SqlTextLiteral(pMaintable), true, false));
    QString text;
    for (; !rs->Eof(); rs->MoveNext())
        text += rs->Field(QStringLiteral("SubTable")).Value().toString() + QLatin1Char('|');
    // The loop writes a bar after each name, so the last one comes off.
    if (!text.isEmpty())
        text.chop(1);
    return text;
}

// Counts rows by swapping the field list for Count(*): "Select a FROM T Where b=1" runs as "Select
// Count(*) FROM T Where b=1". The word FROM needs a blank on both sides, in any letter case;
// without it the call is refused. A result of 0 can mean no rows or a failure.
qint32 SQLAction_Cls::ReadRowCount(const QString &ExeSQL)
{
    try {
        const qsizetype from = ExeSQL.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
        if (from < 0)
            throw TrappedError::invalidCall();
        const ado::RecordsetPtr rs = SQLBakReSet(QStringLiteral(" Select Count(*) ") + ExeSQL.mid(from, 5000), true);
        return requireSet(rs)->Field(0).Value().toInt();
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("in [SQLAction_Cls:ReadRowCount],ExeSQL=[") + ExeSQL + QLatin1Char(']'), 1);
        return 0;
    }
}

ado::RecordsetPtr SQLAction_Cls::SQLOpenReLoadSet(const QString &pmSQL, bool pmCloseConn)
{
    // Declared outside the try so that a failure after the open, in detaching or closing, still
    // hands the loaded set to the caller.
    ado::RecordsetPtr rs;
    try {
        const ado::ConnectionPtr conn = openB();
        rs = ado::Recordset::create();
        rs->setCursorLocation(ado::adUseClient);
        rs->Open(pmSQL, conn, ado::adOpenDynamic, ado::adLockBatchOptimistic);
        // Detach first: closing a connection in ADO also closes the record sets still attached to
        // it.
        rs->setActiveConnection(nullptr);
        closeIf(pmCloseConn, conn);
        return rs;
    } catch (const TrappedError &e) {
        LogError(e, sqlPosition("SQLOpenReLoadSet", pmSQL, pmCloseConn), 1);
        return rs && rs->State() == ado::adStateOpen ? rs : nullptr;
    }
}

// The set is detached only when the caller asks for the close; otherwise it stays on the live
// connection. SQLOpenReSet differs in detaching either way.
ado::RecordsetPtr SQLAction_Cls::SQLOpenReSet1(const QString &pmSQL, bool pmCloseConn)
{
    try {
        const ado::ConnectionPtr conn = openB();
        ado::RecordsetPtr rs = ado::Recordset::create();
        rs->Open(pmSQL, conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
        if (pmCloseConn) {
            rs->setActiveConnection(nullptr);
            // closeIf may still keep the connection open for a running transaction; the set is
            // detached regardless.
            closeIf(true, conn);
        }
        return rs;
    } catch (const TrappedError &e) {
        LogError(e, sqlPosition("SQLOpenReSet1", pmSQL, pmCloseConn), 1);
        return nullptr;
    }
}

ado::RecordsetPtr SQLAction_Cls::SQLOpenReSet(const QString &pmSQL, bool pmCloseConn)
{
    try {
        const ado::ConnectionPtr conn = openB();
        ado::RecordsetPtr rs = ado::Recordset::create();
        rs->Open(pmSQL, conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
        rs->setActiveConnection(nullptr);
        closeIf(pmCloseConn, conn);
        return rs;
    } catch (const TrappedError &e) {
        LogError(e, sqlPosition("SQLOpenReSet", pmSQL, pmCloseConn), 1);
        return nullptr;
    }
}

// Creates the set when the caller passes null and hands it back through the reference. It stays
// attached, and its optimistic lock means that in ADO edits are written at each Update instead of
// being kept for a batch. There is no close request, since the set needs the connection.
bool SQLAction_Cls::ActionReset(ado::RecordsetPtr &pReset, const QString &pSQL)
{
    try {
        const ado::ConnectionPtr conn = openB();
        if (!pReset)
            pReset = ado::Recordset::create();
        pReset->Open(pSQL, conn, ado::adOpenDynamic, ado::adLockOptimistic);
        return true;
    } catch (const TrappedError &e) {
        LogError(e,
                 QStringLiteral("in [SQLAction_Cls:ActionReset],pSQL=[") + pSQL + QLatin1Char(']') + kCrLf
                     + QStringLiteral("pReset=[") + QString::number(pReset ? pReset->State() : 0) + QLatin1Char(']'),
                 5);
        return false;
    }
}

// Answers the number of rows a SELECT returns or another statement changes, and -1 on failure, so
// 0 is a real answer. The choice rests on the first seven characters after trimming: "  select *
// from T" is counted as a query, "Update T ..." by its affected rows.
qint32 SQLAction_Cls::SQLBakRowNum(const QString &pmSQL, bool pmCloseConn)
{
    try {
        const ado::ConnectionPtr conn = openB();
        qint32 count = -1;
        if (pmSQL.trimmed().left(7).toUpper() == QLatin1String("SELECT ")) {
            count = use(conn).Execute(pmSQL)->RecordCount();
        } else {
            qint64 affected = 0;
            use(conn).Execute(pmSQL, &affected, ado::adCmdText);
            count = qint32(affected);
        }
        closeIf(pmCloseConn, conn);
        return count;
    } catch (const TrappedError &e) {
        LogError(e, sqlPosition("SQLBakRowNum", pmSQL, pmCloseConn), 5);
        return -1;
    }
}

bool SQLAction_Cls::SQLUpdataByReset(ado::RecordsetPtr &, bool)
{
    return false;
}

bool SQLAction_Cls::SQLNotBak(const QString &pmSQL, bool pmCloseConn)
{
    try {
        const ado::ConnectionPtr conn = openB();
        use(conn).Execute(pmSQL, nullptr, ado::adCmdText);
        closeIf(pmCloseConn, conn);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, sqlPosition("SQLNotBak", pmSQL, pmCloseConn), 1);
        return false;
    }
}

bool SQLAction_Cls::SQLNotBakBound(const QString &pmSQL, const QVariantList &values, bool pmCloseConn,
                                   qint64 *recordsAffected)
{
    try {
        const ado::ConnectionPtr conn = openB();
        use(conn).ExecuteBound(pmSQL, values, recordsAffected);
        closeIf(pmCloseConn, conn);
        return true;
    } catch (const TrappedError &e) {
        // Failures are logged under the name SQLNotBak with the placeholder text only; the bound
        // values do not appear in the entry.
        LogError(e, sqlPosition("SQLNotBak", pmSQL, pmCloseConn), 1);
        return false;
    }
}

ado::RecordsetPtr SQLAction_Cls::SQLBakReSet(const QString &pmSQL, bool pmCloseConn, bool pNotErr)
{
    // Stays null when the connection or the statement fails, which callers must check. A failure
    // after the query ran is logged, but the set is still returned.
    ado::RecordsetPtr result;
    try {
        const ado::ConnectionPtr conn = openB();
        result = use(conn).Execute(pmSQL);
        result->setActiveConnection(nullptr);
        closeIf(pmCloseConn, conn);
    } catch (const TrappedError &e) {
        LogError(e, sqlPosition("SQLBakReSet", pmSQL, pmCloseConn), 1, pNotErr);
    }
    return result;
}

// Answers the first column of the first row. No row gives an empty text and a trapped error an
// invalid QVariant, so a caller can tell the two apart with isValid.
QVariant SQLAction_Cls::SQLBakValue(const QString &pmSQL, bool pmCloseConn, bool pNotShowErr)
{
    try {
        const ado::ConnectionPtr conn = openB();
        const ado::RecordsetPtr rs = use(conn).Execute(pmSQL);
        QVariant value;
        if (rs->State() != ado::adStateOpen || rs->Eof() || rs->Bof())
            value = QString(); // no row: an empty text
        else
            value = rs->Field(0).Value();
        // The set stays attached here, so the value has to be taken before the connection may
        // close.
        closeIf(pmCloseConn, conn);
        return value;
    } catch (const TrappedError &e) {
        LogError(e, sqlPosition("SQLBakValue", pmSQL, pmCloseConn), 5, pNotShowErr);
        return QVariant();
    }
}
