#pragma once

// Points the program's database object at a new database of the benchmark (a file of the folder, or
// the scratch server database), opens it and builds the base tables, as a first start does.

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "shell/Main_bas.h"

#include <QDir>
#include <QString>

namespace bench {

// Empty on success, else why it failed. An empty `serverText` means the file database `fileName`.
inline QString openBaseDatabase(const QString &folder, const QString &fileName, const QString &serverText)
{
    if (serverText.isEmpty()) {
        ado::CreateDatabaseFile(QDir(folder).filePath(fileName));
        gDBBase->setDB_Server_str(folder);
        gDBBase->setDB_Name_str(fileName);
    } else {
        gDBBase->setConfigReader([serverText](DB_Base_cls &db) {
            db.DB_ISType_ = 2;
            return serverText;
        });
    }
    if (!Main_bas::OpenConnection())
        return QStringLiteral("the database could not be opened");
    if (!gDBBase->CreatBaseTable(false))
        return QStringLiteral("the base tables could not be built");
    return QString();
}

} // namespace bench
