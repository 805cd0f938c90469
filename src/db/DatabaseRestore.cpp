#include "db/DatabaseRestore.h"

#include "core/TrappedError.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/FileBackup.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cstdio>

namespace {

// The help context of the engine's "not a database" fault (a damaged file included).
constexpr qint32 kNotADatabaseContext = 5003343;

// The system tables without which the program cannot start: the table and field catalogues, the
// user table and the table of the version row.
const char *const kRequiredTables[] = {"TSysTables", "TSysFields", "TSysUser", "TSysAdmin"};

DatabaseRestore::AfterCopyHook &afterCopyHook()
{
    static DatabaseRestore::AfterCopyHook hook;
    return hook;
}

bool isNotADatabase(const TrappedError &error)
{
    return error.HelpContext == kNotADatabaseContext;
}

// The name under which the database holds the table: its own, or the early one without the "T".
QString presentName(const QSet<QString> &tables, const QString &name)
{
    if (tables.contains(name.toLower()))
        return name;
    const QString early = name.mid(1);
    return tables.contains(early.toLower()) ? early : QString();
}

DatabaseRestore::Candidate inspectOpen(ado::Connection &conn, double programVersion)
{
    using Verdict = DatabaseRestore::Verdict;
    // The engine reads every page it is asked to check: a cut or damaged file shows here.
    const ado::RecordsetPtr check = conn.ExecuteBound(QStringLiteral("PRAGMA quick_check"), {});
    if (check->Eof() || check->Field(0).Value().toString() != QLatin1String("ok"))
        return {Verdict::Damaged, 0};

    QSet<QString> tables;
    for (const ado::RecordsetPtr rs = conn.OpenSchema(ado::adSchemaTables); !rs->Eof(); rs->MoveNext())
        tables.insert(rs->Field(QStringLiteral("TABLE_NAME")).Value().toString().toLower());
    QString admin;
    for (const char *required : kRequiredTables) {
        admin = presentName(tables, QLatin1String(required));
        if (admin.isEmpty())
            return {Verdict::Foreign, 0};
    }

    // The version row: start-up reads the first row of the last table above, a missing version
    // counting as the first one.
    ado::RecordsetPtr row;
    try {
        row = conn.ExecuteBound(QStringLiteral("SELECT DBVersion FROM ") + admin, {});
    } catch (const TrappedError &e) {
        if (isNotADatabase(e))
            throw;
        return {Verdict::Foreign, 0}; // the table lacks its version column
    }
    if (row->Eof())
        return {Verdict::Foreign, 0};
    const QVariant stored = row->Field(0).Value();
    bool numeric = true;
    const double version = stored.isNull() ? 1.0 : stored.toDouble(&numeric);
    if (!numeric)
        return {Verdict::Foreign, 0};
    return {version > programVersion ? Verdict::Newer : Verdict::Sound, version};
}

} // namespace

DatabaseRestore::Candidate DatabaseRestore::Inspect(const QString &file, double programVersion)
{
    try {
        ado::ConnectionPtr conn = ado::Connection::create();
        conn->Open(file);
        const Candidate candidate = inspectOpen(*conn, programVersion);
        conn->Close();
        return candidate;
    } catch (const TrappedError &e) {
        if (isNotADatabase(e))
            return {Verdict::Damaged, 0};
        throw;
    }
}

DatabaseRestore::DatabaseRestore(const QString &databaseFile, double programVersion)
    : m_database(databaseFile), m_staged(databaseFile + QStringLiteral(".restoring")),
      m_kept(databaseFile + QStringLiteral(".previous")), m_programVersion(programVersion)
{
}

DatabaseRestore::~DatabaseRestore()
{
    QFile::remove(m_staged);
    if (!m_keepPrevious)
        QFile::remove(m_kept);
}

DatabaseRestore::Candidate DatabaseRestore::stage(const QString &source)
{
    try {
        // The copy proves the source readable and whole before it is opened any further; the
        // user's own file is only ever read.
        ado::BackupFileDatabase(source, m_staged);
    } catch (const TrappedError &e) {
        if (isNotADatabase(e))
            return {Verdict::Damaged, 0};
        throw;
    }
    return Inspect(m_staged, m_programVersion);
}

bool DatabaseRestore::replace()
{
    ado::BackupFileDatabase(m_database, m_kept);
    ado::RestoreFileDatabase(m_staged, m_database);
    if (const AfterCopyHook &hook = afterCopyHook())
        hook(m_database);
    bool sound = false;
    try {
        sound = Inspect(m_database, m_programVersion).verdict == Verdict::Sound;
    } catch (const TrappedError &) {
        // Whatever kept the restored database from opening, it is not kept.
    }
    if (sound)
        return true;
    putBackPrevious();
    return false;
}

void DatabaseRestore::putBackPrevious()
{
    try {
        if (Inspect(m_kept, m_programVersion).verdict == Verdict::Damaged)
            throw ado::dbError(ado::DbFault::NotADatabase, QDir::toNativeSeparators(m_kept), QString());
        try {
            ado::RestoreFileDatabase(m_kept, m_database);
        } catch (const TrappedError &e) {
            // The engine cannot write into a file too damaged to read; nobody can use that file,
            // so it is replaced as a whole.
            if (!isNotADatabase(e)
                || std::rename(QFile::encodeName(m_kept).constData(), QFile::encodeName(m_database).constData()) != 0)
                throw;
        }
    } catch (const TrappedError &) {
        m_keepPrevious = true;
        throw;
    }
}

DatabaseRestore::AfterCopyHook DatabaseRestore::setAfterCopyHook(AfterCopyHook hook)
{
    return std::exchange(afterCopyHook(), std::move(hook));
}
