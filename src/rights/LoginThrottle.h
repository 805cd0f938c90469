#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

// Wrong passwords limited per account. After kFreeFailures wrong passwords in a row an account's
// next password is only checked once a wait has passed since its last wrong one: 2 seconds, then
// 4, 8 ... doubling with each further wrong password, up to kLongestWait. The count and the time of
// the last wrong password are kept on the account's row (TSysUser.Usr_LoginFails and
// Usr_LoginFailTime), so neither a new start nor another workstation starts it again; the right
// password clears them. Every wrong password of an account is written to the user log.
//
// A database whose user table does not have the two columns yet (the upgrade run adds them after
// the first login of a new program version) cannot keep the count: it is kept in this object for
// as long as it lives. An account name no row has is never counted and writes nothing.
class LoginThrottle
{
public:
    // The time the waits are measured by; the current local time unless another clock is given.
    using Clock = std::function<QDateTime()>;

    static constexpr int kFreeFailures = 5;
    static constexpr int kLongestWait = 300; // seconds

    explicit LoginThrottle(Clock clock = {});
    void setClock(Clock clock);

    // The wait in seconds that this many wrong passwords in a row impose after the last of them.
    static int waitSeconds(int failures);

    // The whole seconds (rounded up) the account must still wait before a password of it may be
    // checked; 0 when it may be checked now, and for a name no account has.
    int secondsLeft(const QString &account);
    // Counts a wrong password of the account and writes it to the user log with the account's name
    // and description.
    void failed(const QString &account, const QString &description);
    // The right password of the account: its count starts again.
    void passed(const QString &account);

private:
    struct Count
    {
        int failures = 0;
        QDateTime lastFailure;
    };
    enum class Read { Stored, NoAccount, NoStore };
    Read read(const QString &account, Count *count);
    QDateTime now() const;
    void writeLog(const QString &account, const QString &description, int failures, const QDateTime &at);

    Clock m_clock;
    bool m_noStore = false;      // the user table cannot keep the count: it is kept here
    QHash<QString, Count> m_held; // by account name, while m_noStore
};
