#include "platform/ado/sqlite/SqliteEngine.h"

#include "core/VbValue.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/DeclaredType_p.h"
#include "platform/ado/FieldValue_p.h"
#include "platform/ado/dialect/SqlTokenizer.h"
#include "platform/ado/dialect/SqliteDialect.h"
#include "platform/ado/sqlfunctions/SqliteFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <optional>

namespace ado::detail {

namespace {

constexpr int kDefaultBusyTimeoutMs = 2000;

struct StatementGuard
{
    sqlite3_stmt *stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

// A kept statement is reset after each use, so that it holds no lock nor open read.
struct ResetGuard
{
    sqlite3_stmt *stmt;
    ~ResetGuard() { sqlite3_reset(stmt); }
};

// "key=value;key=value" items of a connection text; a text without "=" is a plain path.
QString connectionItem(const QString &text, const QString &key)
{
    const QStringList items = text.split(QLatin1Char(';'));
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq > 0 && item.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return item.mid(eq + 1).trimmed();
    }
    return QString();
}

// The fault of a database file the system would not open, by the system's error number.
DbFault fileFault(int systemError)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
        return DbFault::PermissionDenied;
    case ENOTDIR:
        return DbFault::InvalidPath;
    default:
        return DbFault::FileMissing;
    }
}

// What the fault is about: the text after the last ": " of SQLite's message.
QString faultSubject(const QString &message)
{
    const qsizetype colon = message.lastIndexOf(QLatin1String(": "));
    return colon >= 0 ? message.mid(colon + 2).trimmed() : QString();
}

// A name token without its brackets or quotes, a doubled quote inside read as one.
QString unquotedName(const dialect::SqlToken &token)
{
    return dialect::quotedTokenText(token).value_or(token.text.toString());
}

bool startsWithWord(const QString &sql, const char *word)
{
    return sql.trimmed().startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

// A stored value as the program reads it, by the kind of its column's declared type.
QVariant integerValue(sqlite3_int64 v, ValueKind kind)
{
    switch (kind) {
    case ValueKind::Boolean:
        return QVariant(v != 0);
    case ValueKind::Double:
        return QVariant(double(v));
    case ValueKind::Text:
        return QVariant(QString::number(v));
    default:
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return QVariant(qint32(v));
        return QVariant(qlonglong(v));
    }
}

QVariant floatValue(double v, ValueKind kind)
{
    if (kind == ValueKind::Boolean)
        return QVariant(v != 0.0);
    if (kind == ValueKind::Text)
        return QVariant(vb::CStr(v));
    return QVariant(v);
}

QVariant textValue(const char16_t *text, int units, ValueKind kind)
{
    if (kind == ValueKind::Date) {
        QDateTime dt;
        if (parseStoredDate(text, units, &dt))
            return QVariant(dt);
        const QString s = QString(reinterpret_cast<const QChar *>(text), units);
        if (vb::parseDate(s, &dt))
            return QVariant(dt);
        return QVariant(s);
    }
    return QVariant(QString(reinterpret_cast<const QChar *>(text), units));
}

QVariant readValue(sqlite3_stmt *stmt, int i, ValueKind kind)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return integerValue(sqlite3_column_int64(stmt, i), kind);
    case SQLITE_FLOAT:
        return floatValue(sqlite3_column_double(stmt, i), kind);
    case SQLITE_TEXT:
        // Read as UTF-16, the database's own encoding: every 16-bit unit comes back as written,
        // U+0000 and lone surrogates included.
        return textValue(static_cast<const char16_t *>(sqlite3_column_text16(stmt, i)),
                         sqlite3_column_bytes16(stmt, i) / 2, kind);
    default: { // SQLITE_BLOB
        const char *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    }
}

// An expression column has no declared type: it takes the type of its values. Text that is all
// stored dates (as DateAdd, Max(date) and the like give) is reported and read as dates.
void typeExpressionColumn(ColumnInfo &column, RowTable &rows, int index)
{
    QMetaType::Type kind = QMetaType::UnknownType;
    bool allDates = true;
    qsizetype longest = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QVariant v = rows.at(r, index);
        if (v.isNull())
            continue;
        const auto id = QMetaType::Type(v.typeId());
        if (kind == QMetaType::UnknownType || (kind == QMetaType::Int && id == QMetaType::Double))
            kind = id;
        if (id == QMetaType::QString) {
            const QString s = v.toString();
            longest = std::max(longest, s.size());
            QDateTime dt;
            if (allDates && !parseStoredDate(s.utf16(), int(s.size()), &dt))
                allDates = false;
        } else {
            allDates = false;
        }
    }
    column.attributes = adFldUnknownUpdatable | adFldIsNullable | adFldMayBeNull;
    switch (kind) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        column.type = adInteger;
        column.definedSize = 4;
        column.precision = 10;
        column.attributes |= adFldFixed;
        return;
    case QMetaType::Double:
        column.type = adDouble;
        column.definedSize = 8;
        column.precision = 15;
        column.attributes |= adFldFixed;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QVariant v = rows.at(r, index);
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                rows.setValue(r, index, v.toDouble());
        }
        return;
    case QMetaType::QByteArray:
        column.type = adLongVarBinary;
        column.definedSize = 1073741823;
        column.attributes |= adFldLong;
        return;
    case QMetaType::QString:
        if (allDates) {
            column.type = adDate;
            column.definedSize = 8;
            column.attributes |= adFldFixed;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const QVariant v = rows.at(r, index);
                if (v.isNull())
                    continue;
                const QString text = v.toString();
                QDateTime dt;
                parseStoredDate(text.utf16(), int(text.size()), &dt);
                rows.setValue(r, index, dt);
            }
            return;
        }
        [[fallthrough]];
    default:
        column.type = longest > 255 ? adLongVarWChar : adVarWChar;
        column.definedSize = longest > 255 ? 536870910 : 255;
        return;
    }
}

} // namespace

SqliteEngine::~SqliteEngine()
{
    close();
}

QString SqliteEngine::pathOfConnectionText(const QString &connectionText)
{
    QString path = connectionText.contains(QLatin1Char('='))
                       ? connectionItem(connectionText, QStringLiteral("Data Source"))
                       : connectionText.trimmed();
    // Stored paths may be written with "\"; they become native only here, where the file opens.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(path);
}

void SqliteEngine::open(const QString &connectionText)
{
    close();
    const QString path = pathOfConnectionText(connectionText);
    const QFileInfo file(path);
    if (path.isEmpty() || !file.dir().exists())
        throw dbError(DbFault::InvalidPath, QDir::toNativeSeparators(file.absolutePath()), QString());
    // A file that is there but may not be read is told apart from one that is missing.
    const QString shownPath = QDir::toNativeSeparators(file.absoluteFilePath());
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw dbError(fileFault(errno), shownPath, QString());

    sqlite3 *db = nullptr;
    // One connection is only ever used from the window thread: no locking per call.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        const int systemError = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        throw dbError(rc == SQLITE_NOTADB ? DbFault::NotADatabase : fileFault(systemError), shownPath, message);
    }
    m_db = db;
    m_path = path;
    sqlite3_extended_result_codes(m_db, 1);

    bool ok = false;
    int busy = connectionItem(connectionText, QStringLiteral("Busy Timeout")).toInt(&ok);
    sqlite3_busy_timeout(m_db, ok && busy >= 0 ? busy : kDefaultBusyTimeoutMs);

    try {
        // Reading the schema proves the file is a database; relations are enforced everywhere.
        run(QStringLiteral("PRAGMA foreign_keys=ON"), nullptr);
        run(QStringLiteral("SELECT count(*) FROM sqlite_master"), nullptr);
        sqlfunctions::registerFunctions(m_db);
    } catch (...) {
        close();
        throw;
    }
}

void SqliteEngine::close()
{
    clearStatements();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_metaCache.clear();
}

void SqliteEngine::raise(int rc, const QString &statement)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const QString subject = faultSubject(message);
    const int primary = rc & 0xff;
    DbFault fault = DbFault::Other;

    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        fault = DbFault::DuplicateValue;
        break;
    case SQLITE_CONSTRAINT_NOTNULL:
        fault = DbFault::NotNull;
        break;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        fault = startsWithWord(statement, "DELETE") ? DbFault::HasRelatedRecords : DbFault::RelatedRecordRequired;
        break;
    default:
        switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            fault = DbFault::Locked;
            break;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            fault = DbFault::ReadOnly;
            break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            fault = DbFault::NotADatabase;
            break;
        case SQLITE_CANTOPEN:
            fault = DbFault::FileMissing;
            break;
        case SQLITE_MISMATCH:
            fault = DbFault::TypeMismatch;
            break;
        case SQLITE_ERROR:
            if (message.startsWith(QLatin1String("no such table")))
                fault = DbFault::MissingTable;
            else if (message.startsWith(QLatin1String("no such column")) || message.contains(QLatin1String("has no column named")))
                fault = DbFault::MissingColumn;
            else if (message.contains(QLatin1String("syntax error")) || message.startsWith(QLatin1String("incomplete input"))
                     || message.startsWith(QLatin1String("unrecognized token")) || message.startsWith(QLatin1String("no such function"))
                     || message.startsWith(QLatin1String("wrong number of arguments")))
                fault = DbFault::Syntax;
            else if (message.contains(QLatin1String("mismatch"), Qt::CaseInsensitive))
                fault = DbFault::TypeMismatch;
            break;
        default:
            break;
        }
    }
    if (fault == DbFault::Syntax)
        throw syntaxError(statement, message);
    throw dbError(fault, fault == DbFault::FileMissing || fault == DbFault::NotADatabase
                             ? QDir::toNativeSeparators(m_path) : subject,
                  message);
}

ResultData SqliteEngine::run(const QString &programSql, qint64 *affected)
{
    if (!m_db)
        throw objectError(ObjectFault::ConnectionInvalid, connectionSource());
    return execute(dialect::toSqlite(programSql, sqliteDeclaredType), QVariantList(), affected);
}

QString SqliteEngine::nativeSql(const QString &programSql) const
{
    return dialect::toSqlite(programSql, sqliteDeclaredType);
}

ResultData SqliteEngine::runNative(const QString &sql, const QVariantList &params, qint64 *affected)
{
    if (!m_db)
        throw objectError(ObjectFault::ConnectionInvalid, connectionSource());
    return execute(sql, params, affected);
}

RowValues SqliteEngine::runChange(const QString &sql, const QVariantList &params, qint64 *affected)
{
    if (!m_db)
        throw objectError(ObjectFault::ConnectionInvalid, connectionSource());
    CachedStatement *cached = boundStatement(sql, params);
    if (!cached) { // not a single statement: the general way
        const ResultData result = execute(sql, params, affected);
        return result.rows.isEmpty() ? RowValues() : result.rows.first().toList();
    }
    sqlite3_stmt *stmt = cached->stmt;
    const ResetGuard reset{stmt};
    const int reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    int rc = sqlite3_step(stmt);
    const int preparedAs = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (preparedAs != reprepared)
        m_metaCache.clear(); // another connection changed the schema
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(rc, sql);

    RowValues row;
    if (rc == SQLITE_ROW) {
        const int count = sqlite3_column_count(stmt);
        if (cached->describedAt != preparedAs || cached->kinds.size() != count) {
            // Read as the general fetch reads: by declared type, or raw and typed from the value.
            cached->kinds.clear();
            cached->untyped.clear();
            for (int i = 0; i < count; ++i) {
                const char *declared = sqlite3_column_decltype(stmt, i);
                if (!declared)
                    cached->untyped.append(i);
                cached->kinds.append(declared ? declaredType(QString::fromUtf8(declared)).kind : ValueKind::Integer);
            }
            cached->describedAt = preparedAs;
        }
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(readValue(stmt, i, cached->kinds.at(i)));
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            raise(rc, sql);
        if (!cached->untyped.isEmpty()) {
            RowTable rows;
            rows.append(row);
            for (int i : std::as_const(cached->untyped)) {
                ColumnInfo column;
                typeExpressionColumn(column, rows, i);
            }
            row = rows.first().toList();
        }
    }
    if (affected)
        *affected = sqlite3_changes64(m_db);
    return row;
}

// A statement with RETURNING gathers its rows in a temporary table it makes for each run: reading
// the new row by its row number costs a fraction of that. A table without row numbers, or whose
// columns hide every name of it, returns the row from the insert.
QStringList SqliteEngine::insertReadingBack(const QString &insert, const QString &table, const QString &columns)
{
    const ResultData definition = runNative(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}, nullptr);
    if (definition.rows.isEmpty()
        || definition.rows.first().at(0).toString().contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive))
        return Engine::insertReadingBack(insert, table, columns);
    const ResultData declared = runNative(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}, nullptr);
    for (const char *rowNumber : {"rowid", "_rowid_", "oid"}) {
        bool hidden = false;
        for (qsizetype r = 0; r < declared.rows.size() && !hidden; ++r)
            hidden = declared.rows[r].at(0).toString().compare(QLatin1String(rowNumber), Qt::CaseInsensitive) == 0;
        if (!hidden)
            return {insert, QLatin1String("SELECT ") + columns + QLatin1String(" FROM ") + quoteName(table)
                                + QLatin1String(" WHERE ") + QLatin1String(rowNumber)
                                + QLatin1String(" = last_insert_rowid()")};
    }
    return Engine::insertReadingBack(insert, table, columns);
}

namespace {

// The type affinity SQLite gives a column by the words of its declared type.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity affinityOf(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (type.contains(QLatin1String("BLOB")) || type.isEmpty())
        return Affinity::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

// Whether a numeric column could take the text for a number: anything made of digits, signs,
// points, exponents and blanks alone is left to the database.
bool mayReadAsNumber(const QString &text)
{
    bool digit = false;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 0x80)
            digit = true;
        else if (!QStringView(u"+-.eE \t\n\r\f\v").contains(c))
            return false;
    }
    return digit;
}

// Tells what an insert into a table with rows numbers stored, from the values bound and the
// columns' affinities, where that is certain: otherwise the row is read back.
class SqliteInsertEcho : public Engine::InsertEcho
{
public:
    struct Column
    {
        ValueKind kind = ValueKind::Text;
        Affinity affinity = Affinity::Blob;
        bool assigned = false;
        bool rowNumber = false; // the table's row number under its own name (INTEGER PRIMARY KEY)
    };

    SqliteInsertEcho(sqlite3 *db, QList<Column> columns) : m_db(db), m_columns(std::move(columns)) {}

    bool storedRow(const QVariantList &params, RowValues *row, std::vector<bool> *asGiven) override
    {
        row->clear();
        row->reserve(m_columns.size());
        asGiven->assign(size_t(m_columns.size()), false);
        qsizetype param = 0;
        for (qsizetype k = 0; k < m_columns.size(); ++k) {
            const Column &column = m_columns.at(k);
            if (!column.assigned) {
                row->append(column.rowNumber ? integerValue(sqlite3_last_insert_rowid(m_db), column.kind) : QVariant());
                continue;
            }
            const QVariant &given = params.at(param++);
            if (keptAsGiven(column, given)) {
                (*asGiven)[size_t(k)] = true;
                row->append(QVariant());
                continue;
            }
            std::optional<QVariant> value = stored(column, given);
            if (!value)
                return false;
            row->append(std::move(*value));
        }
        return true;
    }

private:
    // The value as a column reads it back after SQLite applied its affinity to what `bind` gave it.
    static std::optional<QVariant> stored(const Column &column, const QVariant &value)
    {
        if (variantIsNull(value))
            return QVariant();
        if (keptAsGiven(column, value))
            return value;
        if (vb::IsIntegerVariant(value))
            return storedInteger(column, value.toLongLong());
        if (vb::IsNumberVariant(value))
            return storedFloat(column, value.toDouble());
        switch (variantType(value)) {
        case QMetaType::Bool:
            return storedInteger(column, value.toBool() ? -1 : 0);
        case QMetaType::QByteArray:
            return std::nullopt;
        case QMetaType::QDateTime: {
            // A date column reads back the date to the second, as parseStoredDate makes it from the
            // text bind writes, without that text being written out and read again.
            const QDateTime &date = *static_cast<const QDateTime *>(value.constData());
            if (column.kind == ValueKind::Date && date.isValid() && date.date().year() >= 0
                && date.date().year() <= 9999) {
                const QTime time = date.time();
                // A local time to the second is that date already: the date itself, not a copy made
                // again from its parts (which costs a look at the time zone).
                if (time.msec() == 0 && date.timeSpec() == Qt::LocalTime)
                    return value;
                const QDateTime stored(date.date(), QTime(time.hour(), time.minute(), time.second()));
                if (stored.isValid())
                    return QVariant(stored);
            }
            return storedText(column, vb::dateToStorageText(date));
        }
        case QMetaType::QDate:
            return storedText(column, vb::dateToStorageText(value.toDate().startOfDay()));
        default:
            return storedText(column, value.toString());
        }
    }

    // The commonest values, which their own kind of column keeps and reads back as they are: what
    // the conversions below would give for them, told without making it.
    static bool keptAsGiven(const Column &column, const QVariant &value)
    {
        const bool numeric = column.affinity == Affinity::Integer || column.affinity == Affinity::Numeric
                             || column.affinity == Affinity::Blob;
        switch (variantType(value)) {
        case QMetaType::Int:
            return column.kind == ValueKind::Integer && numeric;
        case QMetaType::Bool:
            return column.kind == ValueKind::Boolean && numeric;
        case QMetaType::Double:
            return column.kind == ValueKind::Double && column.affinity == Affinity::Real
                   && !std::isnan(*static_cast<const double *>(value.constData()));
        case QMetaType::QString:
            return column.kind == ValueKind::Text && column.affinity == Affinity::Text
                   && !static_cast<const QString *>(value.constData())->isNull();
        default:
            return false;
        }
    }

    static std::optional<QVariant> storedInteger(const Column &column, qint64 v)
    {
        switch (column.affinity) {
        case Affinity::Text:
            return storedText(column, QString::number(v));
        case Affinity::Real:
            return floatValue(double(v), column.kind);
        default:
            return integerValue(v, column.kind);
        }
    }

    static std::optional<QVariant> storedFloat(const Column &column, double v)
    {
        // SQLite keeps NaN as Null and writes texts of floats in a form of its own; a whole
        // number is kept as an integer by numeric columns only within the range every version does.
        if (std::isnan(v) || column.affinity == Affinity::Text)
            return std::nullopt;
        constexpr double kExactIntegers = 2251799813685248.0; // 2^51
        if ((column.affinity == Affinity::Integer || column.affinity == Affinity::Numeric) && std::isfinite(v)) {
            if (std::abs(v) >= kExactIntegers)
                return std::nullopt;
            if (v == std::trunc(v))
                return integerValue(qint64(v), column.kind);
        }
        return floatValue(v, column.kind);
    }

    static std::optional<QVariant> storedText(const Column &column, const QString &text)
    {
        if (column.affinity != Affinity::Text && column.affinity != Affinity::Blob && mayReadAsNumber(text))
            return std::nullopt;
        if (column.kind != ValueKind::Date && !text.isNull())
            return QVariant(text); // read back as given: the text itself, not a copy of it
        return textValue(reinterpret_cast<const char16_t *>(text.utf16()), int(text.size()), column.kind);
    }

    sqlite3 *m_db;
    QList<Column> m_columns;
};

} // namespace

std::shared_ptr<Engine::InsertEcho> SqliteEngine::insertEcho(const QString &table, const QStringList &columns,
                                                             const QList<bool> &assigned)
{
    // The row is read back wherever the table may store something else than it was given:
    // triggers, generated columns, defaults, or a table without row numbers.
    const ResultData definition = runNative(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}, nullptr);
    if (definition.rows.isEmpty()
        || definition.rows.first().at(0).toString().contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive)
        || definition.rows.first().at(0).toString().contains(
            QRegularExpression(QStringLiteral("PRIMARY\\s+KEY\\s+DESC"), QRegularExpression::CaseInsensitiveOption)))
        return nullptr; // no row numbers, or an integer key that is not the row number
    const ResultData triggers = runNative(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE"), {table},
        nullptr);
    if (!triggers.rows.isEmpty())
        return nullptr;
    const ResultData info = runNative(
        QStringLiteral("SELECT name, type, dflt_value, pk, hidden FROM pragma_table_xinfo(?)"), {table}, nullptr);
    int keyColumns = 0;
    for (qsizetype r = 0; r < info.rows.size(); ++r)
        keyColumns += info.rows[r].at(3).toInt() > 0 ? 1 : 0;

    QList<SqliteInsertEcho::Column> echoed;
    for (qsizetype k = 0; k < columns.size(); ++k) {
        qsizetype found = -1;
        for (qsizetype r = 0; r < info.rows.size() && found < 0; ++r) {
            if (info.rows[r].at(0).toString().compare(columns[k], Qt::CaseInsensitive) == 0)
                found = r;
        }
        if (found < 0)
            return nullptr;
        const RowView row = info.rows[found];
        const QString declared = row.at(1).toString();
        if (declared.trimmed().isEmpty() || row.at(4).toInt() != 0)
            return nullptr; // no declared type to read it by, or a generated or hidden column
        SqliteInsertEcho::Column column;
        column.kind = declaredType(declared).kind;
        column.affinity = affinityOf(declared);
        column.assigned = k < assigned.size() && assigned[k];
        column.rowNumber = keyColumns == 1 && row.at(3).toInt() == 1
                           && declared.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        if (!column.assigned && !column.rowNumber && !row.at(2).isNull())
            return nullptr; // its default is the database's to work out
        echoed.append(column);
    }
    return std::make_shared<SqliteInsertEcho>(m_db, std::move(echoed));
}

void SqliteEngine::bind(sqlite3_stmt *stmt, int position, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (variantIsNull(value)) {
        rc = sqlite3_bind_null(stmt, position);
    } else {
        // The kinds a record set holds are told by their type alone; other numbers after them.
        switch (variantType(value)) {
        case QMetaType::Int:
            rc = sqlite3_bind_int64(stmt, position, *static_cast<const int *>(value.constData()));
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt, position, *static_cast<const double *>(value.constData()));
            break;
        case QMetaType::Bool: // the program's True is -1
            rc = sqlite3_bind_int64(stmt, position, *static_cast<const bool *>(value.constData()) ? -1 : 0);
            break;
        case QMetaType::QString: {
            // The value's own text, where the caller keeps it for the run: no unit is copied.
            const QString &text = *static_cast<const QString *>(value.constData());
            dialect().checkStorableText(text);
            rc = bindText(stmt, position, text);
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime &date = *static_cast<const QDateTime *>(value.constData());
            if (const char16_t *text = keptDateText(date))
                rc = sqlite3_bind_text64(stmt, position, reinterpret_cast<const char *>(text), sizeof(KeptDate),
                                         SQLITE_STATIC, SQLITE_UTF16);
            else
                rc = bindText(stmt, position, keptText(vb::dateToStorageText(date)));
            break;
        }
        case QMetaType::QDate:
            rc = bindText(stmt, position, keptText(vb::dateToStorageText(value.toDate().startOfDay())));
            break;
        case QMetaType::QByteArray: {
            const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
            rc = sqlite3_bind_blob64(stmt, position, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        default:
            if (vb::IsIntegerVariant(value)) {
                rc = sqlite3_bind_int64(stmt, position, value.toLongLong());
            } else if (vb::IsNumberVariant(value)) {
                rc = sqlite3_bind_double(stmt, position, value.toDouble());
            } else {
                const QString &text = keptText(value.toString());
                dialect().checkStorableText(text);
                rc = bindText(stmt, position, text);
            }
            break;
        }
    }
    if (rc != SQLITE_OK)
        raise(rc, QString::fromUtf8(sqlite3_sql(stmt)));
}

const char16_t *SqliteEngine::keptDateText(const QDateTime &date)
{
    // The stored form "yyyy-mm-dd hh:nn:ss"; other dates take the general form.
    KeptDate text;
    if (!vb::writeStorageText(date, text.data()))
        return nullptr;
    return m_keptDates.emplace_back(text).data();
}

const QString &SqliteEngine::keptText(QString &&text)
{
    m_keptTexts.push_back(std::move(text));
    return m_keptTexts.back();
}

int SqliteEngine::bindText(sqlite3_stmt *stmt, int position, const QString &text)
{
    // Bound as UTF-16 (the encoding new databases are created with), so no unit is converted; and
    // not copied: the text outlives the run of the statement with this binding (see keptText). Its
    // length is given, so it needs no terminating unit (a view of a row's characters has none).
    return sqlite3_bind_text64(stmt, position, reinterpret_cast<const char *>(text.constData()),
                               sqlite3_uint64(text.size()) * 2, SQLITE_STATIC, SQLITE_UTF16);
}

namespace {

// Statements that change the schema make the cached column descriptions stale.
bool changesSchema(const char *sql)
{
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n')
        ++sql;
    for (const char *word : {"CREATE", "ALTER", "DROP"}) {
        if (qstrnicmp(sql, word, qstrlen(word)) == 0)
            return true;
    }
    return false;
}

// Only these statements change rows; after any other SQLite still reports the last change.
bool changesRows(const char *sql)
{
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n')
        ++sql;
    for (const char *word : {"INSERT", "UPDATE", "DELETE", "REPLACE", "WITH"}) {
        if (qstrnicmp(sql, word, qstrlen(word)) == 0)
            return true;
    }
    return false;
}

} // namespace

ResultData SqliteEngine::step(sqlite3_stmt *stmt, const QString &sql, qint64 *affected)
{
    if (changesSchema(sqlite3_sql(stmt)))
        m_metaCache.clear();
    // The first step checks the schema, and prepares the statement again when another connection
    // changed it: the columns are described only after it, and what was learnt of the tables
    // before is forgotten.
    const int reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    int rc = sqlite3_step(stmt);
    if (sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0) != reprepared)
        m_metaCache.clear();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(rc, sql);
    ResultData result;
    if (sqlite3_column_count(stmt) > 0) {
        result = fetch(stmt, rc);
        if (affected && !sqlite3_stmt_readonly(stmt))
            *affected = sqlite3_changes64(m_db); // INSERT ... RETURNING
        return result;
    }
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        raise(rc, sql);
    if (affected)
        *affected = changesRows(sqlite3_sql(stmt)) ? sqlite3_changes64(m_db) : 0;
    return result;
}

SqliteEngine::CachedStatement *SqliteEngine::boundStatement(const QString &sql, const QVariantList &params)
{
    if (m_lastStatement && sql.constData() == m_lastStatementSql.constData()
        && sql.size() == m_lastStatementSql.size()) {
        bindAll(m_lastStatement->stmt, params);
        return m_lastStatement;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        if (m_statements.size() >= kStatementCacheSize)
            clearStatements();
        sqlite3_stmt *stmt = nullptr;
        const void *tail = nullptr;
        const int rc = sqlite3_prepare16_v3(m_db, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT,
                                            &stmt, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            raise(rc, sql);
        }
        if (!tail || *static_cast<const char16_t *>(tail) != u'\0' || !stmt) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        it = m_statements.insert(sql, CachedStatement{stmt, {}, {}, -1});
    }
    m_lastStatement = &*it;
    m_lastStatementSql = sql;
    bindAll(it->stmt, params);
    return &*it;
}

void SqliteEngine::bindAll(sqlite3_stmt *stmt, const QVariantList &params)
{
    sqlite3_reset(stmt);
    m_keptTexts.clear();
    m_keptDates.clear();
    // Every parameter is bound, the missing ones to Null: nothing of the last run stays.
    const int wanted = sqlite3_bind_parameter_count(stmt);
    static const QVariant null;
    for (int i = 1; i <= wanted; ++i)
        bind(stmt, i, i <= params.size() ? params.at(i - 1) : null); // the value itself, not a copy
}

ResultData SqliteEngine::execute(const QString &sql, const QVariantList &params, qint64 *affected)
{
    // The record-set layer writes the same few statements row after row: those (single statements
    // with parameters) are prepared once and kept.
    if (!params.isEmpty()) {
        if (CachedStatement *cached = boundStatement(sql, params)) {
            const ResetGuard reset{cached->stmt};
            return step(cached->stmt, sql, affected);
        }
    }

    const char16_t *tail = reinterpret_cast<const char16_t *>(sql.utf16());
    const char16_t *const end = tail + sql.size();
    int nextParam = 0;

    ResultData result;
    while (tail < end) {
        StatementGuard guard;
        const void *next = nullptr;
        const int rc = sqlite3_prepare16_v2(m_db, tail, int((end - tail) * 2), &guard.stmt, &next);
        if (rc != SQLITE_OK) // the statement that failed, and those after it
            raise(rc, QString(reinterpret_cast<const QChar *>(tail), end - tail));
        tail = static_cast<const char16_t *>(next);
        if (!guard.stmt)
            continue; // only blanks or comments were left
        const int wanted = sqlite3_bind_parameter_count(guard.stmt);
        for (int i = 1; i <= wanted; ++i)
            bind(guard.stmt, i, nextParam < params.size() ? params.at(nextParam++) : QVariant());
        ResultData part = step(guard.stmt, sql, affected);
        if (part.hasColumns())
            result = std::move(part);
    }
    return result;
}

void SqliteEngine::clearStatements()
{
    for (const CachedStatement &cached : std::as_const(m_statements))
        sqlite3_finalize(cached.stmt);
    m_statements.clear();
    m_lastStatement = nullptr;
    m_lastStatementSql.clear();
}

QString SqliteEngine::nullSafeEquals(const QString &left, const QString &right) const
{
    return left + QLatin1String(" IS ") + right;
}

QString SqliteEngine::comparable(const ColumnInfo &column, const QString &expression) const
{
    if (column.holdsText()) // text columns are declared COLLATE NOCASE
        return expression + QLatin1String(" COLLATE BINARY");
    switch (column.type) {
    case adBoolean: // True is stored as -1 by the program, as 1 by others
        return QLatin1Char('(') + expression + QLatin1String(" <> 0)");
    case adDate:
    case adDBDate:
    case adDBTimeStamp:
    case adDBTime: // a date may be stored without its time, or with a "T" before it
        return QLatin1String("datetime(") + expression + QLatin1Char(')');
    default:
        return expression;
    }
}

QString SqliteEngine::stillHolds(const ColumnInfo &column, const QString &name, int position) const
{
    switch (column.type) {
    case adDate:
    case adDBDate:
    case adDBTimeStamp:
    case adDBTime: {
        // A date mostly holds the very text it was read from: that is looked at first, and only
        // another form of it is worked out as a date. The parameter is numbered, as it is named twice;
        // the unnumbered ones after it follow on from its number.
        const QString mark = QLatin1Char('?') + QString::number(position);
        return QLatin1Char('(') + name + QLatin1String(" IS ") + mark + QLatin1String(" OR ")
               + nullSafeEquals(comparable(column, name), comparable(column, mark)) + QLatin1Char(')');
    }
    default:
        return Engine::stillHolds(column, name, position);
    }
}

void SqliteEngine::begin(const QString &savepoint)
{
    // Every transaction is begun to write, so it takes the write lock at once: waiting for it then
    // honours the busy timeout, whereas a transaction that read first and then asks for the lock
    // while another workstation writes is refused at once, as waiting could deadlock.
    runNative(savepoint.isEmpty() ? QStringLiteral("BEGIN IMMEDIATE") : QLatin1String("SAVEPOINT ") + savepoint, {},
              nullptr);
}

void SqliteEngine::commit(const QString &savepoint)
{
    runNative(savepoint.isEmpty() ? QStringLiteral("COMMIT") : QLatin1String("RELEASE ") + savepoint, {}, nullptr);
}

void SqliteEngine::rollback(const QString &savepoint)
{
    if (savepoint.isEmpty()) {
        if (!sqlite3_get_autocommit(m_db)) // a failed statement may already have ended it
            runNative(QStringLiteral("ROLLBACK"), {}, nullptr);
        return;
    }
    runNative(QLatin1String("ROLLBACK TO ") + savepoint + QLatin1String("; RELEASE ") + savepoint, {}, nullptr);
}

QList<ForeignKey> SqliteEngine::foreignKeys()
{
    QList<ForeignKey> keys;
    for (const SchemaTable &table : tables()) {
        if (table.type != QLatin1String("TABLE"))
            continue;
        const QStringList names = constraintNames(table.name);
        const ResultData list =
            runNative(QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                                     "FROM pragma_foreign_key_list(?) ORDER BY id DESC, seq"),
                      {table.name}, nullptr);
        // SQLite numbers a table's constraints from the last one declared.
        int constraintCount = 0;
        for (qsizetype r = 0; r < list.rows.size(); ++r)
            constraintCount = std::max(constraintCount, list.rows[r].at(0).toInt() + 1);
        for (qsizetype r = 0; r < list.rows.size(); ++r) {
            const RowView row = list.rows[r];
            ForeignKey key;
            const int declared = constraintCount - 1 - row.at(0).toInt();
            key.parentTable = row.at(2).toString();
            key.name = declared < names.size() && !names.at(declared).isEmpty()
                           ? names.at(declared)
                           : key.parentTable + QLatin1Char('_') + table.name;
            key.childTable = table.name;
            key.childColumn = row.at(3).toString();
            key.parentColumn = row.at(4).toString();
            key.ordinal = row.at(1).toInt() + 1;
            key.updateRule = row.at(5).toString();
            key.deleteRule = row.at(6).toString();
            if (key.parentColumn.isEmpty())
                key.parentColumn = primaryKeyColumn(key.parentTable);
            keys.append(key);
        }
    }
    return keys;
}

QString SqliteEngine::primaryKeyColumn(const QString &table)
{
    const ResultData info =
        runNative(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = 1"), {table}, nullptr);
    return info.rows.isEmpty() ? QString() : info.rows.first().at(0).toString();
}

// Names of a table's foreign-key constraints in the order they are declared; an empty name for one
// declared without CONSTRAINT.
QStringList SqliteEngine::constraintNames(const QString &table)
{
    const ResultData def =
        runNative(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}, nullptr);
    QStringList names;
    if (def.rows.isEmpty())
        return names;
    const dialect::SqlTokenList tokens(def.rows.first().at(0).toString());
    QString pending;
    for (qsizetype i = tokens.nextSignificant(-1); i < tokens.size(); i = tokens.nextSignificant(i)) {
        const dialect::SqlToken &tok = tokens[i];
        if (tok.isWord(u"CONSTRAINT")) {
            const qsizetype name = tokens.nextSignificant(i);
            if (name < tokens.size())
                pending = unquotedName(tokens[name]);
        } else if (tok.isWord(u"REFERENCES")) {
            names.append(pending);
            pending.clear();
        } else if (tok.isPunct(u",")) {
            pending.clear();
        }
    }
    return names;
}

const SqliteEngine::ColumnMeta &SqliteEngine::columnMeta(const QString &table, const QString &column)
{
    const QString key = table.toLower() + QLatin1Char('\n') + column.toLower();
    auto it = m_metaCache.find(key);
    if (it != m_metaCache.end())
        return *it;
    ColumnMeta meta;
    const char *declared = nullptr;
    const char *collation = nullptr;
    int notNull = 0, primaryKey = 0, autoInc = 0;
    if (sqlite3_table_column_metadata(m_db, nullptr, table.toUtf8().constData(), column.toUtf8().constData(),
                                      &declared, &collation, &notNull, &primaryKey, &autoInc)
        == SQLITE_OK) {
        meta.declaredType = QString::fromUtf8(declared ? declared : "");
        meta.notNull = notNull;
        meta.primaryKey = primaryKey;
        meta.autoIncrement = autoInc;
    }
    return *m_metaCache.insert(key, meta);
}

ColumnInfo SqliteEngine::describe(sqlite3_stmt *stmt, int i)
{
    ColumnInfo c;
    c.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
    const char *table = sqlite3_column_table_name(stmt, i);
    const char *origin = sqlite3_column_origin_name(stmt, i);
    // A column selected by name, in whatever case, is named as the table declares it.
    if (origin && c.name.compare(QString::fromUtf8(origin), Qt::CaseInsensitive) == 0)
        c.name = QString::fromUtf8(origin);
    const char *declared = sqlite3_column_decltype(stmt, i);
    if (!declared)
        return c; // expression: typed from its values after the fetch

    const DeclaredType t = declaredType(QString::fromUtf8(declared));
    if (table && origin) {
        c.baseTable = QString::fromUtf8(table);
        c.baseColumn = QString::fromUtf8(origin);
        const ColumnMeta &meta = columnMeta(c.baseTable, c.baseColumn);
        c.keyColumn = meta.primaryKey;
        c.autoIncrement = meta.autoIncrement;
        c.nullable = !meta.notNull && !meta.primaryKey;
    }
    applyDeclaredType(c, t);
    return c;
}

ResultData SqliteEngine::fetch(sqlite3_stmt *stmt, int firstStep)
{
    ResultData result;
    const int count = sqlite3_column_count(stmt);
    QList<ValueKind> kinds;
    QList<int> untyped;
    for (int i = 0; i < count; ++i) {
        result.columns.append(describe(stmt, i));
        const char *declared = sqlite3_column_decltype(stmt, i);
        if (!declared) {
            untyped.append(i);
            kinds.append(ValueKind::Integer); // raw values; typed afterwards
        } else {
            kinds.append(declaredType(QString::fromUtf8(declared)).kind);
        }
    }

    result.rows.setWidth(count);
    int rc = firstStep;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        for (int i = 0; i < count; ++i) {
            if (kinds[i] != ValueKind::Date && sqlite3_column_type(stmt, i) == SQLITE_TEXT) {
                // As textValue reads it, straight into the table.
                result.rows.appendText(static_cast<const char16_t *>(sqlite3_column_text16(stmt, i)),
                                       sqlite3_column_bytes16(stmt, i) / 2);
            } else {
                result.rows.appendValue(readValue(stmt, i, kinds[i]));
            }
        }
        result.rows.endRow();
    }
    if (rc != SQLITE_DONE)
        raise(rc, QString::fromUtf8(sqlite3_sql(stmt)));
    for (int i : untyped)
        typeExpressionColumn(result.columns[i], result.rows, i);
    return result;
}

QList<SchemaTable> SqliteEngine::tables()
{
    const ResultData data = run(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view')"),
                                nullptr);
    QList<SchemaTable> list;
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        const RowView row = data.rows[r];
        const QString name = row.at(0).toString();
        QString type = row.at(1).toString() == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            type = QStringLiteral("SYSTEM TABLE");
        list.append({name, type});
    }
    std::sort(list.begin(), list.end(), [](const SchemaTable &a, const SchemaTable &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

} // namespace ado::detail
