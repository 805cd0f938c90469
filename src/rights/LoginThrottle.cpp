/*
 * Counts wrong passwords per account and turns the count into a waiting time. A caller asks
 * secondsLeft before checking a password, then reports the outcome to failed or passed. The count
 * lives in the account's row until a read or a count there raises an error; from then on m_noStore
 * stays set and m_held carries the counts for this object's life. Errors of the database are
 * logged here and not passed on, so they do not stop the login.
 */
#include "rights/LoginThrottle.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "widgets/WindowHelpers.h"

#include <algorithm>

namespace {

constexpr int kLogTypeEnter = 4; // "进入\打开", as the log of a passed login

// The database keeps whole seconds: the waits are counted in whole seconds of the clock.
QDateTime wholeSeconds(const QDateTime &time)
{
    QDateTime result = time;
    result.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return result;
}

} // namespace

LoginThrottle::LoginThrottle(Clock clock)
    : m_clock(std::move(clock))
{
}

void LoginThrottle::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QDateTime LoginThrottle::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Fewer than 5 failures give 0; 5 give 2 seconds, 6 give 4, 7 give 8 and 12 give 256. For 13 the
// doubling reaches 512 and is cut to 300. The loop ends once the limit is reached, so a huge count
// cannot overflow the number.
int LoginThrottle::waitSeconds(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    int wait = 2;
    for (int n = kFreeFailures; n < failures && wait < kLongestWait; ++n)
        wait *= 2;
    return std::min(wait, kLongestWait);
}

// Fills the count for Stored and NoStore; for NoAccount it is left untouched. In the held case an
// account not yet in m_held yields 0 failures and an invalid time, which means no wait.
LoginThrottle::Read LoginThrottle::read(const QString &account, Count *count)
{
    if (!m_noStore) {
        try {
            const ado::ConnectionPtr conn = OpenedProgramConnection();
            // Raised as an error so that a missing connection takes the same way to the held count
            // as a failed query.
            if (!conn)
                throw TrappedError::runtime(3709, QStringLiteral("The connection cannot be used"));
            const ado::RecordsetPtr rs = conn->ExecuteBound(
                QStringLiteral("Select Usr_LoginFails, Usr_LoginFailTime from TSysUser Where UserName=?1"), {account});
            if (!rs || rs->Eof())
                return Read::NoAccount;
            const QVariant failures = rs->Field(0).Value();
            const QVariant last = rs->Field(1).Value();
            // Null stands for an account that has had no wrong password counted yet.
            count->failures = failures.isNull() ? 0 : failures.toInt();
            count->lastFailure = last.isNull() ? QDateTime() : last.toDateTime();
            return Read::Stored;
        } catch (const TrappedError &e) {
            // Told once, quietly: the login goes on with the count kept here.
            m_noStore = true;
            PublicFunction_Bas::LogError(e, QStringLiteral("[LoginThrottle]"), 1, true);
        }
    }
    *count = m_held.value(account);
    return Read::NoStore;
}

int LoginThrottle::secondsLeft(const QString &account)
{
    Count count;
    if (read(account, &count) == Read::NoAccount)
        return 0;
    const int wait = waitSeconds(count.failures);
    if (wait == 0 || !count.lastFailure.isValid())
        return 0;
    // A last failure that lies ahead of this clock (another workstation's clock ahead of this one)
    // still imposes no more than the wait itself.
    const qint64 passedSeconds = count.lastFailure.secsTo(wholeSeconds(now()));
    // With a wait of 8 seconds and a last failure 3 seconds ago, 5 are left; after 20 seconds the
    // negative rest becomes 0. A failure stamped 60 seconds ahead would give 68 and is cut to 8.
    return int(std::clamp<qint64>(wait - passedSeconds, 0, wait));
}

void LoginThrottle::failed(const QString &account, const QString &description)
{
    // Taken once, so that the count and the log entry carry the same time.
    const QDateTime at = wholeSeconds(now());
    int failures = 0;
    if (!m_noStore) {
        try {
            const ado::ConnectionPtr conn = OpenedProgramConnection();
            if (!conn)
                throw TrappedError::runtime(3709, QStringLiteral("The connection cannot be used"));
            // Counted in the row itself, so wrong passwords typed at two workstations at once all count.
            qint64 changed = 0;
            conn->ExecuteBound(QStringLiteral("Update TSysUser set Usr_LoginFails=coalesce(Usr_LoginFails,0)+1, "
                                              "Usr_LoginFailTime=?1 Where UserName=?2"),
                               {at, account}, &changed);
            // Leaving here also skips the log, so a mistyped name writes nothing.
            if (changed == 0)
                return; // no account of the name
            // The update does not hand back the new count, so it is read again for the log text.
            const ado::RecordsetPtr rs = conn->ExecuteBound(
                QStringLiteral("Select Usr_LoginFails from TSysUser Where UserName=?1"), {account});
            failures = rs && !rs->Eof() ? rs->Field(0).Value().toInt() : 0;
        } catch (const TrappedError &e) {
            m_noStore = true;
            PublicFunction_Bas::LogError(e, QStringLiteral("[LoginThrottle]"), 1, true);
        }
    }
    // Tested again rather than joined with an else: when the block above has just failed, this
    // same wrong password is still counted, now in m_held.
    if (m_noStore) {
        Count &held = m_held[account];
        failures = ++held.failures;
        held.lastFailure = at;
    }
    writeLog(account, description, failures, at);
}

void LoginThrottle::passed(const QString &account)
{
    // Comes before the test of m_noStore, because the held count must be cleared whichever store
    // is in use.
    m_held.remove(account);
    if (m_noStore)
        return;
    try {
        // The condition on the two columns spares a write when the account has nothing to clear.
        if (const ado::ConnectionPtr conn = OpenedProgramConnection())
            conn->ExecuteBound(QStringLiteral("Update TSysUser set Usr_LoginFails=0, Usr_LoginFailTime=Null "
                                              "Where UserName=?1 and (Usr_LoginFails<>0 or Usr_LoginFailTime is not Null)"),
                               {account});
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[LoginThrottle]"), 1, true);
    }
}

void LoginThrottle::writeLog(const QString &account, const QString &description, int failures, const QDateTime &at)
{
    // Written straight to the table: at the login the system catalogue, which the program's log
    // writer asks first, is not read yet.
    try {
        // Without the database object or the log table the entry is dropped; the count has already
        // been made by then.
        if (!gDBBase || !gDBBase->DbTableExists(QStringLiteral("TSysUserLog")))
            return;
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            return;
        conn->ExecuteBound(QStringLiteral("Insert into TSysUserLog (LogUser, LogDate, LogExpLain, LogIP, LogRale, LogType) "
                                          "Values (?1, ?2, ?3, ?4, ?5, ?6)"),
                           {account, at, QStringLiteral("密码错误，登陆失败（连续第 %1 次）。").arg(failures),
                            SysInfo ? SysInfo->sComputerName : QString(), description,
                            PublicFunction_Bas::GetLogActionName(kLogTypeEnter)});
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[LoginThrottle]"), 1, true);
    }
}
