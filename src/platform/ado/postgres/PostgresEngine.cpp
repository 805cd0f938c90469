/*
 * Runs statements on one libpq connection and turns the server's text results into typed rows with
 * column descriptions. Program SQL is translated in run(), while runNative() and runChange() take
 * the server's own SQL; they all send through execute() and hand a failed result to raise(), which
 * throws. Results are described from the catalogue, and what is learnt there is cached along with
 * the prepared statements, both tied to the current session. open() has to come first, and once
 * the server is lost each further execute() throws that same loss until the next open().
 */
#include "platform/ado/postgres/PostgresEngine.h"

#include "core/VbValue.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/DeclaredType_p.h"
#include "platform/ado/FieldValue_p.h"
#include "platform/ado/dialect/PostgresDialect.h"
#include "platform/ado/dialect/SqlTokenizer.h"
#include "platform/ado/postgres/PostgresConnectionPool.h"
#include "platform/ado/postgres/PostgresConnector.h"
#include "platform/ado/sqlfunctions/PostgresFunctions.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <libpq-fe.h>

#include <charconv>
#include <memory>

namespace ado::detail {

namespace {

// Ties a result to its scope, so that it is freed also when raise() leaves by an exception.
struct ResultDeleter
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

constexpr int kMemoSize = 536870910;

// The record-set type of a column the program did not create (no comment), or of an expression.
DeclaredType serverType(const QString &name, qint32 maxLength, bool baseColumn)
{
    auto make = [](DataTypeEnum type, qint32 size, ValueKind kind, bool fixed, bool isLong = false) {
        DeclaredType t;
        t.type = type;
        t.definedSize = size;
        t.kind = kind;
        t.fixed = fixed;
        t.isLong = isLong;
        return t;
    };
    if (name == QLatin1String("int4"))
        return make(adInteger, 4, ValueKind::Integer, true);
    if (name == QLatin1String("int2"))
        return make(adSmallInt, 2, ValueKind::Integer, true);
    if (name == QLatin1String("int8")) // the server counts and sums in 64 bits; the program reads integers
        return baseColumn ? make(adBigInt, 8, ValueKind::Integer, true) : make(adInteger, 4, ValueKind::Integer, true);
    if (name == QLatin1String("float8") || name == QLatin1String("float4"))
        return make(adDouble, 8, ValueKind::Double, true);
    // Exact decimals are announced as adNumeric but read as doubles, so digits beyond a double's
    // precision are not kept.
    if (name == QLatin1String("numeric"))
        return make(adNumeric, 19, ValueKind::Double, true);
    if (name == QLatin1String("timestamp") || name == QLatin1String("timestamptz") || name == QLatin1String("date"))
        return make(adDate, 8, ValueKind::Date, true);
    if (name == QLatin1String("bool"))
        return make(adBoolean, 2, ValueKind::Boolean, true);
    if (name == QLatin1String("bytea"))
        return make(adLongVarBinary, 1073741823, ValueKind::Binary, false, true);
    if (name == QLatin1String("uuid"))
        return make(adGUID, 16, ValueKind::Text, true);
    // Reached by the type names not listed above, so in effect by text; a positive length is the
    // declared limit of a varchar or char column.
    if (maxLength > 0)
        return make(adVarWChar, maxLength, ValueKind::Text, false);
    if (baseColumn) // an unbounded text column is a memo
        return make(adLongVarWChar, kMemoSize, ValueKind::Text, false, true);
    return make(adVarWChar, 255, ValueKind::Text, false);
}

// The server's text of an integer; the general parser for any form the fast one does not take.
qlonglong integerOf(const char *text, int length)
{
    qlonglong v = 0;
    const auto [end, ec] = std::from_chars(text, text + length, v);
    // The fast parser must have taken the whole text: it stops at the first character it cannot
    // use and would otherwise return a part of the number.
    if (ec == std::errc() && end == text + length)
        return v;
    return QByteArray::fromRawData(text, length).toLongLong();
}

double doubleOf(const char *text, int length)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(text, text + length, v);
    if (ec == std::errc() && end == text + length)
        return v;
    return QByteArray::fromRawData(text, length).toDouble(); // "Infinity", "NaN", out of range
}

// A date as the server writes it with datestyle ISO: "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" with
// fractions of a second or a zone after it, which are dropped.
QVariant dateOf(const char *text, int length)
{
    QDateTime dt;
    if (length == 10 && parseStoredDate(text, 10, &dt))
        return dt;
    // For "2024-05-06 07:08:09.123+02" the first 19 characters, "2024-05-06 07:08:09", are read.
    if (length >= 19 && text[10] == ' ' && parseStoredDate(text, 19, &dt))
        return dt;
    const QString s = QString::fromLatin1(text, length);
    dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    // What is no calendar date, such as the server's "infinity", is returned as its text rather
    // than lost.
    return dt.isValid() ? QVariant(dt) : QVariant(s);
}

QVariant readValue(const char *text, int length, ValueKind kind, bool isBoolType)
{
    switch (kind) {
    case ValueKind::Integer: {
        const qlonglong v = integerOf(text, length);
        // A value that fits becomes a 32-bit integer whatever the width of its column, so a
        // count(*) of 5 is a qint32 while 2147483648 stays 64-bit.
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return QVariant(qint32(v));
        return QVariant(v);
    }
    case ValueKind::Double:
        return QVariant(doubleOf(text, length));
    case ValueKind::Boolean:
        // Two storage forms share this kind: the server's bool, written "t" or "f", and a number
        // declared as a boolean, where anything but 0 is true.
        if (isBoolType)
            return QVariant(length > 0 && text[0] == 't');
        return QVariant(integerOf(text, length) != 0);
    case ValueKind::Date:
        return dateOf(text, length);
    case ValueKind::Binary:
        // The server's hex form of bytes: "\x4142" gives the two bytes 0x41 and 0x42.
        if (length >= 2 && text[0] == '\\' && text[1] == 'x')
            return QVariant(QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2)));
        return QVariant(QByteArray(text, length));
    case ValueKind::Text:
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

// Detail fields are optional in a server error; one that is absent comes back as an empty string.
QString field(PGresult *result, int code)
{
    const char *value = PQresultErrorField(result, code);
    return value ? QString::fromUtf8(value) : QString();
}

// A name as the statement writes it, without its quotes.
QString unquotedName(const dialect::SqlToken &token)
{
    if (token.kind != dialect::SqlTokenKind::QuotedText)
        return token.text.toString();
    // A doubled quote inside the name stands for one: "a""b" is the name a"b.
    return token.text.mid(1, token.text.size() - 2).toString().replace(QLatin1String("\"\""), QLatin1String("\""));
}

// The table a statement changes: the name after INSERT INTO, UPDATE or DELETE FROM (the last
// part of a qualified name); empty for any other statement.
QString changedTable(const QString &statement)
{
    const dialect::SqlTokenList tokens(statement);
    qsizetype i = tokens.nextSignificant(-1);
    // Steps onto the word INTO or FROM; for UPDATE the index stays on UPDATE itself. Either way
    // the loop below starts with the token after it.
    if (i < tokens.size() && (tokens[i].isWord(u"INSERT") || tokens[i].isWord(u"DELETE")))
        i = tokens.nextSignificant(i); // INTO, FROM
    else if (i >= tokens.size() || !tokens[i].isWord(u"UPDATE"))
        return QString();
    QString name;
    for (i = tokens.nextSignificant(i); i < tokens.size(); i = tokens.nextSignificant(i)) {
        name = unquotedName(tokens[i]);
        const qsizetype next = tokens.nextSignificant(i);
        // A dot means that the name so far was only a qualifier: for DELETE FROM public.orders the
        // loop reads "public", steps over the dot, reads "orders" and stops there.
        if (next >= tokens.size() || !tokens[next].isPunct(u"."))
            break;
        i = next;
    }
    return name;
}

// A broken reference: the statement either changes the referring rows (their parent is missing)
// or the rows referred to (children still refer to them). The server names the referring table.
DbFault referenceFault(const QString &statement, const QString &referringTable)
{
    // Deleting a row can only break references that point to it, so the table names need not be
    // compared.
    if (statement.trimmed().startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive))
        return DbFault::HasRelatedRecords;
    const QString target = changedTable(statement);
    // With Lines referring to Orders, the server names Lines in both cases: UPDATE Orders differs
    // from it, so related rows exist, while INSERT INTO Lines matches it, so the parent row is
    // missing.
    if (!target.isEmpty() && target.compare(referringTable, Qt::CaseInsensitive) != 0)
        return DbFault::HasRelatedRecords;
    return DbFault::RelatedRecordRequired;
}

// The name at a position the server reported: 1-based, in characters, where a character outside
// the basic plane is one character but two units of the statement text.
QString nameAtPosition(const QString &statement, int position)
{
    if (position <= 0)
        return QString();
    qsizetype offset = 0;
    // Turns the position into an offset in UTF-16 units: position 15 in "SELECT * FROM T" takes 14
    // steps and gives offset 14, the T.
    for (int character = 1; character < position && offset < statement.size(); ++character)
        offset += statement.at(offset).isHighSurrogate() ? 2 : 1;
    for (const dialect::SqlToken &token : dialect::SqlTokenList(statement)) {
        if (token.offset <= offset && offset < token.end())
            return token.isSignificant() ? unquotedName(token) : QString();
    }
    return QString();
}

// The codes are the single letters the catalogue keeps for a foreign key's action; one not listed
// here is reported as NO ACTION.
QString ruleName(const QString &code)
{
    if (code == QLatin1String("c"))
        return QStringLiteral("CASCADE");
    if (code == QLatin1String("n"))
        return QStringLiteral("SET NULL");
    if (code == QLatin1String("d"))
        return QStringLiteral("SET DEFAULT");
    if (code == QLatin1String("r"))
        return QStringLiteral("RESTRICT");
    return QStringLiteral("NO ACTION");
}

} // namespace

// Goes through close(), so a healthy session is offered to the pool instead of being ended with
// the engine.
PostgresEngine::~PostgresEngine()
{
    close();
}

bool PostgresEngine::isServerConnectionText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return true;
    // Tested before the keywords below because a file path may contain one of them: "Data
    // Source=/data/host=1.db" still names a file.
    if (t.contains(QLatin1String("Data Source"), Qt::CaseInsensitive))
        return false;
    for (const char *key : {"host=", "hostaddr=", "dbname=", "service="}) {
        if (t.contains(QLatin1String(key), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void PostgresEngine::open(const QString &connectionText)
{
    // Must run while m_connectionText still holds the old text, because the old connection goes
    // back to the pool under that text.
    close();
    // Otherwise execute() would throw the earlier loss at the first statement of the new session.
    m_lost.reset();
    // A kept session of the same text is set up as a new one would be; one the server has dropped
    // meanwhile is finished, and the next tried.
    while (PGconn *kept = PostgresConnectionPool::instance().take(connectionText)) {
        // Set before the session is, because setUpSession() sends its statements through m_conn.
        m_conn = kept;
        try {
            setUpSession();
            m_connectionText = connectionText;
            return;
        } catch (...) {
            // finish() and not close(): a connection that failed here must not return to the pool,
            // where the next turn of the loop could take it again.
            finish();
            // raise() may have recorded a loss for the kept connection; it says nothing about the
            // next one.
            m_lost.reset();
        }
    }
    m_conn = PostgresConnector(connectionText).connect();
    try {
        setUpSession();
    } catch (...) {
        finish();
        throw;
    }
    // Stored only after success, as the text under which close() later gives the connection to the
    // pool.
    m_connectionText = connectionText;
}

// The statements go without parameters because only the simple protocol takes several in one call;
// PQexec then returns the result of the last one, the SELECT. to_regprocedure gives NULL for a
// missing function instead of an error, so a database without the functions can be asked too.
void PostgresEngine::setUpSession()
{
    // Dates are read in the storage form; names resolve to the tables first, then to the
    // program's functions, which take precedence over built-ins of the same signature. The
    // literal helpers write backslashes as plain characters, which needs standard strings.
    // One round trip with the first question of installFunctions: a session is set up at every
    // opening, and the program opens connections freely.
    const ResultData installed = runNative(
        QStringLiteral("SET client_encoding = 'UTF8'; SET standard_conforming_strings = on; "
                       "SET datestyle = 'ISO, YMD'; SET intervalstyle = 'postgres'; "
                       "SET client_min_messages = warning; SET search_path = public, korvane, pg_catalog; "
                       "SELECT CASE WHEN to_regprocedure('korvane.functions_version()') IS NULL THEN 0 ELSE 1 END"),
        {}, nullptr);
    // No row counts as not installed, which leads to the script being run.
    installFunctions(!installed.rows.isEmpty() && installed.rows.first().at(0).toInt() == 1);
}

void PostgresEngine::installFunctions(bool installed)
{
    // The version function may only be called when it exists; calling a missing one would raise an
    // error and end the opening.
    if (installed) {
        const ResultData version = runNative(QStringLiteral("SELECT korvane.functions_version()"), {}, nullptr);
        if (!version.rows.isEmpty() && version.rows.first().at(0).toInt() == sqlfunctions::postgresFunctionsVersion())
            return;
    }
    // Reached when the functions are missing or their version differs in either direction, newer
    // ones in the database included.
    runNative(sqlfunctions::postgresFunctionsScript(), {}, nullptr);
}

// The prepared names live in the server session, which the pool resets, and the column cache is
// keyed by numbers of this database, so neither may outlive the connection. A recorded loss is
// left standing; open() clears it.
void PostgresEngine::close()
{
    m_prepared.clear();
    if (m_conn) {
        PostgresConnectionPool::instance().give(m_connectionText, m_conn);
        m_conn = nullptr;
    }
    m_columnCache.clear();
}

// The counterpart of close() for a session that must not be used again: the connection is ended at
// once and does not reach the pool.
void PostgresEngine::finish()
{
    m_prepared.clear();
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    m_columnCache.clear();
}

// Never returns: each path ends in a throw. `result` may be null, in which case the message comes
// from the connection and there is no SQLSTATE. The result stays the caller's to free.
void PostgresEngine::raise(PGresult *result, const QString &statement)
{
    const QString state = result ? field(result, PG_DIAG_SQLSTATE) : QString();
    const QString message =
        (result ? QString::fromUtf8(PQresultErrorMessage(result)) : QString::fromUtf8(PQerrorMessage(m_conn))).trimmed();
    // The column is the more precise subject, so the table is taken only when the server names no
    // column.
    QString subject = result ? field(result, PG_DIAG_COLUMN_NAME) : QString();
    if (subject.isEmpty() && result)
        subject = field(result, PG_DIAG_TABLE_NAME);

    // The server went away (stopped, restarted, the network cut): nothing more can run on this
    // session. It is dropped, and every later use reports the same loss, until the next opening.
    const bool lost = m_conn
                      && (PQstatus(m_conn) == CONNECTION_BAD || state.startsWith(QLatin1String("08"))
                          || state.startsWith(QLatin1String("57P")));
    if (lost) {
        // Built before finish(), since serverName() reads the host and port from the connection
        // that finish() ends.
        m_lost = dbError(DbFault::ConnectionFailed, serverName(), message);
        finish();
        throw *m_lost;
    }

    // Single codes and whole classes are mixed in this chain: 22P02, a text that is no number, is
    // caught by its class "22", while 42804 is listed by itself because other codes of class 42
    // mean other faults.
    DbFault fault = DbFault::Other;
    if (state == QLatin1String("23505"))
        fault = DbFault::DuplicateValue;
    else if (state == QLatin1String("23502"))
        fault = DbFault::NotNull;
    else if (state == QLatin1String("23503"))
        fault = referenceFault(statement, field(result, PG_DIAG_TABLE_NAME));
    else if (state == QLatin1String("42P01"))
        fault = DbFault::MissingTable;
    else if (state == QLatin1String("42703"))
        fault = DbFault::MissingColumn;
    else if (state == QLatin1String("42601") || state == QLatin1String("42883") || state == QLatin1String("42803"))
        fault = DbFault::Syntax;
    else if (state.startsWith(QLatin1String("22")) || state == QLatin1String("42804"))
        fault = DbFault::TypeMismatch;
    else if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        fault = DbFault::Locked;
    else if (state == QLatin1String("25006") || state == QLatin1String("42501"))
        fault = DbFault::ReadOnly;
    else if (state.startsWith(QLatin1String("28")))
        fault = DbFault::LoginFailed;
    else if (!result && PQstatus(m_conn) != CONNECTION_OK)
        fault = DbFault::ConnectionFailed;
    // For an unknown table the server sends a position rather than a table name, so the name is
    // read back from the statement. A missing position converts to 0, which gives an empty name.
    if (fault == DbFault::MissingTable && subject.isEmpty())
        subject = nameAtPosition(statement, field(result, PG_DIAG_STATEMENT_POSITION).toInt());
    if (fault == DbFault::Syntax)
        throw syntaxError(statement, message);
    throw dbError(fault, subject, message);
}

QString PostgresEngine::serverName() const
{
    if (!m_conn)
        return QString();
    const QString host = QString::fromUtf8(PQhost(m_conn));
    const QString port = QString::fromUtf8(PQport(m_conn));
    return port.isEmpty() ? host : host + QLatin1Char(':') + port;
}

// Returns the raw result, which the caller owns and whose status the caller must check; only a
// lost or absent connection and text that cannot be stored throw here. Without parameters the SQL
// may hold several statements, with parameters just one, as it is then prepared.
PGresult *PostgresEngine::execute(const QString &sql, const QVariantList &params)
{
    // Asked before m_conn: a loss also leaves m_conn null, and would otherwise be reported as a
    // connection that was never opened.
    if (m_lost)
        throw *m_lost;
    if (!m_conn)
        throw objectError(ObjectFault::ConnectionInvalid, connectionSource());
    // Text goes as zero-terminated UTF-8: it would end at a U+0000 without a word. A prepared
    // statement was checked when it was prepared.
    auto it = params.isEmpty() ? m_prepared.cend() : m_prepared.constFind(sql);
    // Filled only when the statement has yet to be sent as text; one already prepared is called by
    // its name.
    QByteArray text;
    if (it == m_prepared.cend()) {
        dialect().checkStorableText(sql);
        text = sql.toUtf8();
    }
    if (params.isEmpty())
        return PQexec(m_conn, text.constData());

    // Values travel as text, bytes as binary; the server infers each type from its place.
    QList<QByteArray> storage;
    // Owns the bytes that `values` points into, so it has to live until PQexecPrepared returns.
    storage.reserve(params.size());
    std::vector<const char *> values(size_t(params.size()), nullptr);
    std::vector<int> lengths(size_t(params.size()), 0);
    std::vector<int> formats(size_t(params.size()), 0);
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        // Skipped entries keep their null pointer in `values`, which libpq sends as SQL NULL; an
        // empty text has a pointer and stays an empty text.
        if (!v.isValid() || v.isNull())
            continue;
        QByteArray bytes;
        switch (v.typeId()) {
        case QMetaType::Bool:
            bytes = v.toBool() ? "-1" : "0"; // the program's True
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // 17 significant digits are enough for a double to come back as exactly the same
            // value.
            bytes = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QDateTime:
            bytes = vb::dateToStorageText(v.toDateTime()).toUtf8();
            break;
        case QMetaType::QDate:
            bytes = vb::dateToStorageText(v.toDate().startOfDay()).toUtf8();
            break;
        case QMetaType::QByteArray:
            bytes = v.toByteArray();
            // Format 1 marks the value as binary, so its length counts and zero bytes within it
            // are kept; for text values libpq ignores the length.
            formats[size_t(i)] = 1;
            break;
        default: {
            const QString text = v.toString();
            dialect().checkStorableText(text);
            bytes = text.toUtf8();
            break;
        }
        }
        storage.append(bytes);
        values[size_t(i)] = storage.last().constData();
        lengths[size_t(i)] = int(storage.last().size());
    }
    // The record-set layer writes the same few statements row after row: each is prepared once.
    if (it == m_prepared.cend()) {
        // Numbered by the size of the cache, which stays unique because entries are not removed
        // singly: the cache is emptied as a whole, together with the server's statements. A failed
        // prepare adds no entry, and its number is used again.
        const QByteArray name = "korvane_" + QByteArray::number(m_prepared.size() + 1);
        ResultPtr prepared(PQprepare(m_conn, name.constData(), text.constData(), int(params.size()), nullptr));
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            return prepared.release(); // the caller reports the error
        it = m_prepared.insert(sql, PreparedStatement{name, {}, {}, {}});
    }
    // The final 0 asks for results as text, the form that readValue() parses.
    return PQexecPrepared(m_conn, it->name.constData(), int(params.size()), values.data(), lengths.data(), formats.data(), 0);
}

ResultData PostgresEngine::run(const QString &programSql, qint64 *affected)
{
    const dialect::PostgresStatement statement = dialect::toPostgres(programSql);
    ResultPtr result(execute(statement.sql, {}));
    // A null result also reads as a fatal error here, so a call that brought nothing back reaches
    // raise() as well.
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY)
        raise(result.get(), statement.sql);
    const QByteArray command = PQcmdStatus(result.get());
    if (command.startsWith("CREATE") || command.startsWith("ALTER") || command.startsWith("DROP")
        || command.startsWith("COMMENT")) {
        // The shape of tables changed: forget what was learnt of them, and the prepared statements
        // whose results may no longer fit.
        m_columnCache.clear();
        if (!m_prepared.isEmpty()) {
            // Server and cache are emptied together because the names are numbered from the
            // cache's size: with the old statements left on the server, the next "korvane_1" would
            // already be taken.
            PQclear(PQexec(m_conn, "DEALLOCATE ALL"));
            m_prepared.clear();
        }
    }
    return collect(result.get(), statement.nameCase, affected);
}

QString PostgresEngine::nativeSql(const QString &programSql) const
{
    return dialect::toPostgres(programSql).sql;
}

ResultData PostgresEngine::runNative(const QString &sql, const QVariantList &params, qint64 *affected)
{
    ResultPtr result(execute(sql, params));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY)
        raise(result.get(), sql);
    // No name map is passed, so a column that is not a plain table column keeps the name the
    // server gives it.
    return collect(result.get(), {}, affected);
}

// The short way for a change that may return a row: it gives the first returned row alone, without
// column descriptions, and an empty row when nothing comes back. The kinds needed to read the
// values are remembered with the prepared statement, so repeated changes skip the description.
RowValues PostgresEngine::runChange(const QString &sql, const QVariantList &params, qint64 *affected)
{
    ResultPtr result(execute(sql, params));
    PGresult *r = result.get();
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY)
        raise(r, sql);
    readAffected(r, affected);
    if (status != PGRES_TUPLES_OK || PQntuples(r) == 0)
        return RowValues();

    const int columns = PQnfields(r);
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) // without parameters it was not prepared: the general way
        return collect(r, {}, nullptr).rows.first();
    // Nothing is learnt yet at the first run, so the sizes differ. Later the type numbers are
    // compared as well, because a table altered meanwhile may return other types for the same SQL.
    bool known = it->types.size() == columns;
    for (int c = 0; known && c < columns; ++c)
        known = it->types.at(c) == PQftype(r, c);
    if (!known) {
        // Learnt once per statement, as the general fetch learns it for every result.
        PreparedStatement learnt{it->name, {}, {}, {}};
        for (int c = 0; c < columns; ++c) {
            ValueKind kind = ValueKind::Text;
            describe(r, c, {}, &kind);
            learnt.types.append(PQftype(r, c));
            learnt.kinds.append(kind);
            // Kept beside the kind, because a boolean kind may also belong to a column that stores
            // numbers.
            learnt.boolTypes.append(typeName(PQftype(r, c)) == QLatin1String("bool"));
        }
        // Describing may have prepared statements of its own, and moved this one.
        it = m_prepared.insert(sql, learnt);
    }
    RowValues row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        // An SQL NULL and an empty text both have length 0, so only this test tells them apart.
        if (PQgetisnull(r, 0, c))
            row.append(QVariant());
        else
            row.append(readValue(PQgetvalue(r, 0, c), PQgetlength(r, 0, c), it->kinds.at(c), it->boolTypes.at(c)));
    }
    return row;
}

void PostgresEngine::readAffected(PGresult *result, qint64 *affected)
{
    if (!affected)
        return;
    // Changes report their row count; a query leaves the count as the caller set it.
    const QByteArray command = PQcmdStatus(result);
    const char *count = PQcmdTuples(result);
    // A query also carries a count, hence the test for SELECT. "INSERT 0 3" has the count "3" and
    // sets 3, while CREATE TABLE has none and sets 0 in the branch below.
    if (!command.startsWith("SELECT") && count && *count)
        *affected = QByteArray(count).toLongLong();
    else if (PQresultStatus(result) == PGRES_COMMAND_OK && !command.startsWith("SELECT"))
        *affected = 0;
}

ResultData PostgresEngine::collect(PGresult *result, const QHash<QString, QString> &nameCase, qint64 *affected)
{
    ResultData data;
    readAffected(result, affected);
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        return data;

    const int columns = PQnfields(result);
    QList<ValueKind> kinds;
    QList<bool> boolTypes;
    // Has to come before the loop: it fills the cache in one query, so that describe() need not
    // ask the server once per column.
    prefetchColumnMeta(result);
    for (int c = 0; c < columns; ++c) {
        ValueKind kind = ValueKind::Text;
        data.columns.append(describe(result, c, nameCase, &kind));
        kinds.append(kind);
        boolTypes.append(typeName(PQftype(result, c)) == QLatin1String("bool"));
    }
    const int rows = PQntuples(result);
    // The row count and width are known up front, so both are set before the values are appended
    // one after another.
    data.rows.setWidth(columns);
    data.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                data.rows.appendValue(QVariant());
            else
                data.rows.appendValue(
                    readValue(PQgetvalue(result, r, c), PQgetlength(result, r, c), kinds[c], boolTypes[c]));
        }
        data.rows.endRow();
    }
    return data;
}

namespace {

// The names of the server's built-in types, whose numbers are fixed: learnt once for the process
// rather than once a connection. Types a database made (numbered from 16384) are asked each time.
constexpr quint32 kFirstMadeTypeOid = 16384;
// Guards the names below, which are shared by the engines of the process, whatever thread each
// runs on.
QMutex g_builtInTypeNamesMutex;
QHash<quint32, QString> g_builtInTypeNames;

} // namespace

// Looks in this engine's names first, then for built-in types in those of the process, and asks
// the server last. A failed query is not raised: it gives an empty name, which serverType() treats
// as text.
QString PostgresEngine::typeName(quint32 typeOid)
{
    auto it = m_typeNames.constFind(typeOid);
    if (it != m_typeNames.cend())
        return *it;
    const bool builtIn = typeOid < kFirstMadeTypeOid;
    if (builtIn) {
        // Held only for the lookup and not across the query, so a slow server does not block other
        // engines. Two of them may then ask for the same type, and both store the same name.
        const QMutexLocker lock(&g_builtInTypeNamesMutex);
        const auto known = g_builtInTypeNames.constFind(typeOid);
        if (known != g_builtInTypeNames.cend())
            return *m_typeNames.insert(typeOid, *known);
    }
    ResultPtr result(execute(QStringLiteral("SELECT typname FROM pg_type WHERE oid = $1"),
                             {QVariant(QString::number(typeOid))}));
    const bool found = PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1;
    const QString name = found ? QString::fromUtf8(PQgetvalue(result.get(), 0, 0)) : QString();
    // An unknown type is remembered here as an empty name and not asked again by this engine, but
    // it does not get into the shared names.
    m_typeNames.insert(typeOid, name);
    if (builtIn && found) {
        const QMutexLocker lock(&g_builtInTypeNamesMutex);
        g_builtInTypeNames.insert(typeOid, name);
    }
    return name;
}

namespace {

// The catalogue's facts of a table column, as readColumnMeta reads them, then its table and number.
const QString kColumnMetaSelect = QStringLiteral(
    "SELECT a.attname, col_description(a.attrelid, a.attnum), t.typname, a.attnotnull, "
    "a.attidentity <> '' OR coalesce(pg_get_expr(d.adbin, d.adrelid), '') LIKE 'nextval(%', "
    "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = a.attrelid AND i.indisprimary "
    "AND a.attnum = ANY (i.indkey)), "
    "CASE WHEN a.atttypmod > 4 AND t.typname IN ('varchar', 'bpchar') THEN a.atttypmod - 4 "
    "ELSE -1 END, r.relname, a.attrelid, a.attnum "
    "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
    "JOIN pg_class r ON r.oid = a.attrelid "
    "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum ");

// Puts both numbers into one key: column numbers of a table are 16-bit and positive here, so they
// fit below the table's number. Table 16385, column 3 gives 16385 * 65536 + 3 = 1073807363.
quint64 columnMetaKey(quint32 tableOid, int attribute)
{
    return (quint64(tableOid) << 16) | quint64(attribute);
}

} // namespace

// Reads by position, so the indexes must stay in step with the select list of kColumnMetaSelect;
// its last two fields, 8 and 9, are for prefetchColumnMeta().
void PostgresEngine::readColumnMeta(PGresult *r, int row, ColumnMeta *meta)
{
    meta->known = true;
    meta->name = QString::fromUtf8(PQgetvalue(r, row, 0));
    if (!PQgetisnull(r, row, 1)) {
        const QString comment = QString::fromUtf8(PQgetvalue(r, row, 1));
        const qsizetype tab = comment.indexOf(QLatin1Char('\t'));
        // A comment is the program's own only in the form name, tab, declared type, with the
        // column's present name in front; letter case may differ, and the comment's spelling is
        // then used. Other comments, and one left from before a renaming, are ignored.
        if (tab > 0 && comment.left(tab).compare(meta->name, Qt::CaseInsensitive) == 0) {
            meta->name = comment.left(tab);
            meta->declaredType = comment.mid(tab + 1);
        }
    }
    meta->serverType = QString::fromUtf8(PQgetvalue(r, row, 2));
    meta->notNull = PQgetvalue(r, row, 3)[0] == 't';
    meta->autoIncrement = PQgetvalue(r, row, 4)[0] == 't';
    meta->primaryKey = PQgetvalue(r, row, 5)[0] == 't';
    // The limit in characters: varchar(50) carries the modifier 54, from which the query takes 4.
    // Without a limit this is -1.
    meta->maxLength = QByteArray(PQgetvalue(r, row, 6)).toInt();
    meta->table = QString::fromUtf8(PQgetvalue(r, row, 7));
}

// The reference points into the cache, so it holds only until the cache is next added to or
// cleared.
const PostgresEngine::ColumnMeta &PostgresEngine::columnMeta(quint32 tableOid, int attribute, quint32 typeOid,
                                                             int typeModifier)
{
    const quint64 key = columnMetaKey(tableOid, attribute);
    auto it = m_columnCache.constFind(key);
    // The type and modifier of the result at hand must match too: after another session alters the
    // column the entry no longer fits and is read anew.
    if (it != m_columnCache.cend() && it->typeOid == typeOid && it->typeModifier == typeModifier)
        return *it;
    ColumnMeta meta;
    meta.typeOid = typeOid;
    meta.typeModifier = typeModifier;
    ResultPtr result(execute(kColumnMetaSelect + QStringLiteral("WHERE a.attrelid = $1 AND a.attnum = $2"),
                             {QVariant(QString::number(tableOid)), QVariant(QString::number(attribute))}));
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1)
        readColumnMeta(result.get(), 0, &meta);
    // Stored even when the query did not give its one row, so the same column is not asked for
    // again while its type stays the same.
    return *m_columnCache.insert(key, meta);
}

// Reads the uncached columns of a result with a single query. It is only a saving: whatever it
// leaves out is read later by columnMeta().
void PostgresEngine::prefetchColumnMeta(PGresult *result)
{
    struct Wanted
    {
        quint32 typeOid;
        int typeModifier;
    };
    QHash<quint64, Wanted> wanted;
    QStringList tables;
    QStringList attributes;
    for (int column = 0; column < PQnfields(result); ++column) {
        const quint32 table = PQftable(result, column);
        const int attribute = PQftablecol(result, column);
        // Expressions belong to no table and report 0; system columns have negative numbers.
        if (table == 0 || attribute <= 0)
            continue;
        const quint64 key = columnMetaKey(table, attribute);
        const quint32 typeOid = PQftype(result, column);
        const int typeModifier = PQfmod(result, column);
        const auto known = m_columnCache.constFind(key);
        if ((known != m_columnCache.cend() && known->typeOid == typeOid && known->typeModifier == typeModifier)
            || wanted.contains(key))
            continue;
        // The same column selected twice is asked for once. Both lists grow together, because
        // unnest pairs them by position: {16385,16385} and {1,2} mean columns 1 and 2 of table
        // 16385.
        wanted.insert(key, Wanted{typeOid, typeModifier});
        tables << QString::number(table);
        attributes << QString::number(attribute);
    }
    if (wanted.size() < 2)
        return; // one column is read as it is described
    ResultPtr rows(execute(kColumnMetaSelect +
                               QStringLiteral("WHERE (a.attrelid, a.attnum) IN "
                                              "(SELECT * FROM unnest($1::oid[], $2::int2[]))"),
                           {QVariant(QLatin1Char('{') + tables.join(QLatin1Char(',')) + QLatin1Char('}')),
                            QVariant(QLatin1Char('{') + attributes.join(QLatin1Char(',')) + QLatin1Char('}'))}));
    if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK)
        return; // each column is then read on its own
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
        // Rows come in no set order, so each is matched to its request by the table and column
        // number it carries.
        const quint64 key = columnMetaKey(quint32(QByteArray(PQgetvalue(rows.get(), row, 8)).toUInt()),
                                          QByteArray(PQgetvalue(rows.get(), row, 9)).toInt());
        const auto asked = wanted.constFind(key);
        if (asked == wanted.cend())
            continue;
        ColumnMeta meta;
        // Taken from the result being described and not from the catalogue, because columnMeta()
        // compares an entry with exactly these values.
        meta.typeOid = asked->typeOid;
        meta.typeModifier = asked->typeModifier;
        readColumnMeta(rows.get(), row, &meta);
        m_columnCache.insert(key, meta);
    }
}

ColumnInfo PostgresEngine::describe(PGresult *result, int column, const QHash<QString, QString> &nameCase,
                                    ValueKind *kind)
{
    ColumnInfo c;
    c.name = QString::fromUtf8(PQfname(result, column));
    const quint32 table = PQftable(result, column);
    const int attribute = PQftablecol(result, column);

    DeclaredType t;
    if (table != 0 && attribute > 0) {
        // The reference stays valid through this block because nothing in it adds to the cache.
        const ColumnMeta &meta = columnMeta(table, attribute, PQftype(result, column), PQfmod(result, column));
        if (meta.known) {
            c.baseTable = meta.table;
            c.baseColumn = meta.name;
            // An alias that differs from the column's name by more than letter case is kept as the
            // result's name.
            if (c.name.compare(meta.name, Qt::CaseInsensitive) == 0)
                c.name = meta.name; // selected by name: the case it was created in
            c.keyColumn = meta.primaryKey;
            c.autoIncrement = meta.autoIncrement;
            c.nullable = !meta.notNull && !meta.primaryKey;
            // The type the program declared for the column wins; the server's own type is used
            // when the comment gave none.
            t = meta.declaredType.isEmpty() ? serverType(meta.serverType, meta.maxLength, true)
                                            : declaredType(meta.declaredType);
        }
    }
    // Covers expressions as well as table columns whose facts could not be read. The false lets a
    // bigint from count() or sum() become a plain integer, and text without a limit a
    // 255-character field.
    if (c.baseTable.isEmpty())
        t = serverType(typeName(PQftype(result, column)), -1, false);
    // The server folds unquoted names to lower case, so AS Total comes back as "total" and is
    // found here under that key. Done last, so the statement's spelling also wins over that of the
    // table column.
    const auto alias = nameCase.constFind(c.name.toLower());
    if (alias != nameCase.cend())
        c.name = *alias;

    *kind = t.kind;
    applyDeclaredType(c, t);
    return c;
}

QList<SchemaTable> PostgresEngine::tables()
{
    // Only the public schema is listed, and whatever is not a view counts as a table.
    const ResultData data = runNative(
        QStringLiteral("SELECT table_name, CASE WHEN table_type = 'VIEW' THEN 'VIEW' ELSE 'TABLE' END "
                       "FROM information_schema.tables WHERE table_schema = 'public' ORDER BY lower(table_name)"),
        {}, nullptr);
    QList<SchemaTable> list;
    for (qsizetype r = 0; r < data.rows.size(); ++r)
        list.append({data.rows[r].at(0).toString(), data.rows[r].at(1).toString()});
    return list;
}

QList<ForeignKey> PostgresEngine::foreignKeys()
{
    // The parent and child column lists of a key are unnested side by side, so a key over two
    // columns gives two rows with ordinals 1 and 2. The order by key and ordinal keeps these rows
    // together.
    const ResultData data = runNative(
        QStringLiteral("SELECT c.conname, p.relname, pa.attname, ch.relname, ca.attname, k.n, c.confupdtype, "
                       "c.confdeltype "
                       "FROM pg_constraint c "
                       "JOIN pg_class p ON p.oid = c.confrelid JOIN pg_class ch ON ch.oid = c.conrelid "
                       "JOIN pg_namespace ns ON ns.oid = ch.relnamespace AND ns.nspname = 'public' "
                       "CROSS JOIN LATERAL unnest(c.confkey, c.conkey) WITH ORDINALITY AS k(pk, fk, n) "
                       "JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = k.pk "
                       "JOIN pg_attribute ca ON ca.attrelid = c.conrelid AND ca.attnum = k.fk "
                       "WHERE c.contype = 'f' ORDER BY ch.relname, c.conname, k.n"),
        {}, nullptr);
    QList<ForeignKey> keys;
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        const RowView row = data.rows[r];
        ForeignKey key;
        key.name = row.at(0).toString();
        key.parentTable = row.at(1).toString();
        key.parentColumn = row.at(2).toString();
        key.childTable = row.at(3).toString();
        key.childColumn = row.at(4).toString();
        key.ordinal = row.at(5).toInt();
        key.updateRule = ruleName(row.at(6).toString());
        key.deleteRule = ruleName(row.at(7).toString());
        keys.append(key);
    }
    return keys;
}

bool PostgresEngine::readsLiteralsAsWritten() const
{
    // With the setting off, a backslash in '...' escapes the quote after it.
    const char *value = m_conn ? PQparameterStatus(m_conn, "standard_conforming_strings") : nullptr;
    // libpq keeps the value the server last reported, so no query is sent. Without a connection or
    // a report the answer is false, the cautious one.
    return value && qstrcmp(value, "on") == 0;
}

QString PostgresEngine::nullSafeEquals(const QString &left, const QString &right) const
{
    // Two NULLs count as equal here, where "=" would give NULL and the row would not be found. The
    // operands are not bracketed, so one with a looser operator, such as OR, must come in
    // brackets.
    return left + QLatin1String(" IS NOT DISTINCT FROM ") + right;
}

// Brings a column and a value compared with it to one form, so that differences of storage alone
// do not make them unequal. Types not listed are compared as they are.
QString PostgresEngine::comparable(const ColumnInfo &column, const QString &expression) const
{
    if (column.holdsText()) // citext ignores case: compared as plain text
        return QLatin1String("CAST(") + expression + QLatin1String(" AS text)");
    switch (column.type) {
    case adCurrency:
    case adNumeric:
    case adDecimal: // read as doubles: 0.1 is written back as 0.10000000000000001
        return QLatin1String("CAST(") + expression + QLatin1String(" AS double precision)");
    case adBoolean: // True is stored as -1 by the program, as 1 or true by others
        return QLatin1String("(CAST(") + expression + QLatin1String(" AS integer) <> 0)");
    default:
        return expression;
    }
}

// An empty name stands for the outermost transaction, otherwise a savepoint inside it is meant;
// commit() and rollback() need the same name to close the same level.
void PostgresEngine::begin(const QString &savepoint)
{
    runNative(savepoint.isEmpty() ? QStringLiteral("BEGIN") : QLatin1String("SAVEPOINT ") + savepoint, {}, nullptr);
}

void PostgresEngine::commit(const QString &savepoint)
{
    // Releasing a savepoint keeps its changes only as part of the transaction around it, which can
    // still undo them.
    runNative(savepoint.isEmpty() ? QStringLiteral("COMMIT") : QLatin1String("RELEASE SAVEPOINT ") + savepoint, {},
              nullptr);
}

void PostgresEngine::rollback(const QString &savepoint)
{
    if (savepoint.isEmpty())
        runNative(QStringLiteral("ROLLBACK"), {}, nullptr);
    else
        runNative(QLatin1String("ROLLBACK TO SAVEPOINT ") + savepoint + QLatin1String("; RELEASE SAVEPOINT ")
                      + savepoint,
                  {}, nullptr);
}

} // namespace ado::detail
