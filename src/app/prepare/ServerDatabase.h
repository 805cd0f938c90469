#pragma once

// The server side of preparing a workstation: the libpq connection text as given, the password,
// and what the server database holds before anything is made in it.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;

namespace prepare {

// The options written in a libpq connection text (keyword/value or URI form), in libpq's order;
// the defaults libpq would add are not among them.
struct ConnectionOptions
{
    QList<QPair<QByteArray, QString>> items;

    QString value(const char *keyword) const;
    bool has(const char *keyword) const;
};

// The options of a connection text; false, with libpq's reason, when it cannot be read.
bool parseConnectionText(const QString &text, ConnectionOptions *options, QString *error);

// The keyword/value text of the options with the password added when not empty; values that
// need it are quoted as libpq reads them.
QString connectionText(const ConnectionOptions &options, const QString &password);

// Asks for the password on the terminal without echoing it; empty when there is no terminal or
// nothing was typed.
QString promptPassword(const QString &prompt);

enum class DatabaseState {
    Empty,    // no table at all: the system tables may be made
    Prepared, // the system tables are there
    Foreign,  // other tables and no system tables
};

struct DatabaseContents
{
    DatabaseState state = DatabaseState::Empty;
    QStringList otherTables; // schema-qualified, at most a few, for the message
};

// One libpq session for the checks, closed with the object.
class ServerSession
{
public:
    ServerSession() = default;
    ~ServerSession();
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    // Connects; false with libpq's message. needsPassword tells a refusal for want of a password.
    bool connect(const QString &connectionText, QString *error, bool *needsPassword);
    // The server took a password that the text did not give (from the user's password file).
    bool usedPasswordFile(const QString &givenPassword) const;
    // What the database holds; false with the server's message.
    bool contents(DatabaseContents *contents, QString *error);

private:
    PGconn *m_conn = nullptr;
};

} // namespace prepare
