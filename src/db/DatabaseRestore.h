#pragma once

#include <QString>

#include <functional>

// Putting a backup back over the file database. The chosen file is first copied beside the
// database and the copy is checked as a database of this program; only then may the live database
// be replaced. The live database is kept beside it until the restored one has been opened and
// checked again, and put back when that fails. Copies go through the engine's online backup, so a
// database that another connection holds raises the locked fault and stays as it was.
class DatabaseRestore
{
public:
    enum class Verdict {
        Sound,   // a database of this program at a version the program runs
        Damaged, // no database at all, or a damaged or incomplete one
        Foreign, // a database without the program's system tables or its version row
        Newer,   // a database of a later version of the program
    };

    struct Candidate
    {
        Verdict verdict = Verdict::Damaged;
        double version = 0; // the stored database version, when there is one
    };

    // Tells what the database file is, without changing it: a sound one holds the table and field
    // catalogues, the user table and the version row (also under their early names without the
    // leading "T", which start-up renames), at a version not above `programVersion`.
    static Candidate Inspect(const QString &file, double programVersion);

    DatabaseRestore(const QString &databaseFile, double programVersion);
    // Removes the staged copy, and the kept database unless putting it back failed.
    ~DatabaseRestore();
    DatabaseRestore(const DatabaseRestore &) = delete;
    DatabaseRestore &operator=(const DatabaseRestore &) = delete;

    // Copies `source` beside the database and inspects the copy; the database is not touched. A
    // source that is no database gives Damaged; a missing or unreadable one raises its fault.
    Candidate stage(const QString &source);

    // Replaces the database by the staged copy, which must have been found Sound; close the
    // program's own connections first. True when the restored database opened and passed the
    // check; false when it did not and the previous database is back. A copy that cannot be made
    // raises its fault with the database as it was. When even putting the previous database back
    // fails, that fault is raised and the previous database stays in keptFile().
    bool replace();

    // Where the previous database is kept during replace(), and whether it stays there because
    // putting it back failed.
    QString keptFile() const { return m_kept; }
    bool previousKept() const { return m_keepPrevious; }

    // For tests: runs after the staged copy has been put in place and before it is checked, with
    // the database file's path. Returns the hook it replaces.
    using AfterCopyHook = std::function<void(const QString &databaseFile)>;
    static AfterCopyHook setAfterCopyHook(AfterCopyHook hook);

private:
    void putBackPrevious();

    QString m_database;
    QString m_staged;
    QString m_kept;
    double m_programVersion = 0;
    bool m_keepPrevious = false;
};
