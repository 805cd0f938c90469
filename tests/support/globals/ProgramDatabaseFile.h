#pragma once

// A database file of the program as a backup of it holds one: the table and field catalogues, the
// user table, the version row and a table Items with one code; for the tests of restoring a backup.

#include "support/globals/AccountTables.h"
#include "support/globals/CatalogueTables.h"

#include "platform/ado/Connection.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

// The bytes of a file, to tell that a refused restore left it as it was; empty when unreadable.
inline QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct ProgramDatabaseShape
{
    QVariant version = 4.04;  // DBVersion of the version row; a null value is stored as Null
    bool versionRow = true;   // false: the version table holds no row
    QString without = QString(); // a system table left out
    bool earlyNames = false;  // the system tables under their early names, without the leading "T"
    QString code = QStringLiteral("restored");
};

inline QString makeProgramDatabase(const QString &file, const ProgramDatabaseShape &shape = {})
{
    QStringList statements = catalogueTableStatements();
    statements << QString::fromLatin1(kUserAccountTable)
               << QStringLiteral("CREATE TABLE TSysAdmin (SysAdmin VarWChar(255), DBVersion Double, "
                                 "BBSURL VarWChar(255), WebURL VarWChar(255), UserDes VarWChar(255))");
    ado::CreateDatabaseFile(file);
    ado::ConnectionPtr conn = ado::Connection::create();
    conn->Open(file);
    for (QString statement : std::as_const(statements)) {
        if (!shape.without.isEmpty() && statement.contains(QStringLiteral("TABLE ") + shape.without + QLatin1Char(' ')))
            continue;
        if (shape.earlyNames)
            statement.replace(QStringLiteral("TABLE TSys"), QStringLiteral("TABLE Sys"));
        conn->Execute(statement);
    }
    const QString admin = shape.earlyNames ? QStringLiteral("SysAdmin") : QStringLiteral("TSysAdmin");
    if (shape.versionRow && shape.without != QLatin1String("TSysAdmin"))
        conn->ExecuteBound(QStringLiteral("INSERT INTO ") + admin + QStringLiteral(" (SysAdmin, DBVersion) VALUES ('x', ?1)"),
                           {shape.version});
    conn->Execute(QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20))"));
    conn->ExecuteBound(QStringLiteral("INSERT INTO Items (Code) VALUES (?1)"), {shape.code});
    conn->Close();
    return file;
}
