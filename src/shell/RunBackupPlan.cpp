#include "shell/Main_bas.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SignedInUser.h"
#include "base/UserLog.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/FileBackup.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Main_bas {

void RunBackupPlan(const std::function<QDateTime()> &now)
{
    // The server database is its administrator's to back up.
    if (!gDBBase || gDBBase->DB_ISType_ != 1 || !gSQLAction)
        return;
    SignedInUser *user = CurrentSignedInUser();
    if (!user || !user->HasControlPowByKey(QStringLiteral("CTRDataBupRsume")))
        return;
    try {
        const ado::RecordsetPtr plan = gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysDBBack"), true);
        if (!plan || plan->Eof())
            return;
        const auto isSet = [&plan](const char *column) {
            const QVariant value = plan->Field(QLatin1String(column)).Value();
            return !value.isNull() && value.toInt() != 0;
        };
        const QVariant stored = plan->Field(QStringLiteral("DBPath")).Value();
        // A stored folder may have been written with "\".
        const QString folder = QDir::fromNativeSeparators(stored.toString()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (stored.isNull() || folder.isEmpty() || !QFileInfo(folder).isDir())
            return;

        const QDateTime at = now ? now() : QDateTime::currentDateTime();
        const QString database = QDir(gDBBase->DB_Server_str()).filePath(gDBBase->DB_Name_str());
        const auto backUp = [&](const QString &name) {
            const QString target = QDir(folder).filePath(name);
            ado::BackupFileDatabase(database, target);
            WriteCurrLog(QStringLiteral("备份数据库,备份位置【") + QDir::toNativeSeparators(target) + QStringLiteral("】。"),
                         3);
        };
        if (isSet("DBOpen"))
            backUp(at.toString(QStringLiteral("yy-MM-dd_HH-mm-ss")) + QStringLiteral(".db"));
        // The dated copy is made once a day, by the first exit that day.
        const QString dated = at.toString(QStringLiteral("yy-MM-dd")) + QStringLiteral(".db");
        if (isSet("DBWeek") && at.date().dayOfWeek() == Qt::Monday && !QFile::exists(QDir(folder).filePath(dated)))
            backUp(dated);
        if (isSet("DBMonth") && at.date().day() == 1 && !QFile::exists(QDir(folder).filePath(dated)))
            backUp(dated);
    } catch (const TrappedError &e) {
        // The plan ends at the first failure; what was copied stays. The program is not exiting
        // yet, so the failure is reported.
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Main_bas:RunBackupPlan]"), 1);
    }
}

} // namespace Main_bas
