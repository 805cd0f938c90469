#include "app/prepare/WorkstationConfig.h"

#include "base/MEncACS_cls.h"
#include "base/SysInfo_cls.h"
#include "base/UpData_Cls.h"
#include "core/TrappedError.h"
#include "db/DBConfig.h"
#include "db/DB_Base_cls.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace prepare {

namespace {

const QString kSettingsFileName = QStringLiteral("DBConfig.ini");

// The connection and type the program takes from the folder's file; false when it gives other ones.
bool readsBack(const QString &connection)
{
    DB_Base_cls database;
    UpData_Cls localFile; // no update address: the program folder's file is read
    QString problem;
    try {
        const QString read = DBConfig::ReadDBConfig(database, localFile, &problem);
        return problem.isEmpty() && read == connection && database.DB_ISType_ == kServerDatabaseType;
    } catch (const TrappedError &) {
        return false;
    }
}

} // namespace

QString settingsText(const QString &connection)
{
    return QStringLiteral("DBType=%1^;DBConnection=").arg(kServerDatabaseType) + connection;
}

bool writeSettingsFile(const QString &connection, QString *error)
{
    const QString plain = settingsText(connection);
    QString cipherText;
    try {
        MEncACS_cls cipher;
        cipherText = cipher.EncodeStr(plain, DBConfig::PassPhrase());
    } catch (const TrappedError &e) {
        *error = QStringLiteral("无法加密连接设置：") + e.Description;
        return false;
    }
    // The file's text is GBK: a character it cannot hold would come back as another one.
    if (cipherText.isEmpty() || DBConfig::DecipherText(cipherText) != plain) {
        *error = QStringLiteral("连接文本或口令中有连接设置文件无法保存的字符（文件以 GBK 编码）。");
        return false;
    }

    const QString path = QDir(SysInfo_cls::AppPath()).filePath(kSettingsFileName);
    QByteArray before;
    bool hadFile = false;
    {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly)) {
            before = old.readAll();
            hadFile = true;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("无法写入 ") + QDir::toNativeSeparators(path) + QStringLiteral("：") + file.errorString();
        return false;
    }
    // Owner-only whatever it holds: the connection text names the server, the database and the
    // account, and the cipher's key is the program's own.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("无法把 ") + QDir::toNativeSeparators(path) + QStringLiteral(" 设为仅本人可读写：")
                 + file.errorString();
        return false;
    }
    file.write(cipherText.toLatin1());
    if (!file.commit()) {
        *error = QStringLiteral("无法写入 ") + QDir::toNativeSeparators(path) + QStringLiteral("：") + file.errorString();
        return false;
    }
    if (readsBack(connection))
        return true;
    // What the program would not read as written is not left in its folder.
    if (hadFile) {
        QSaveFile restore(path);
        if (restore.open(QIODevice::WriteOnly)) {
            restore.write(before);
            restore.commit();
        }
    } else {
        QFile::remove(path);
    }
    *error = QStringLiteral("写入的连接设置读回时与写入的不同：") + QDir::toNativeSeparators(path);
    return false;
}

QString settingsDownloadServer()
{
    UpData_Cls settings;
    settings.ReadSetting();
    return !settings.UpdataURL.isEmpty() && settings.AutoDataPath ? settings.UpdataURL : QString();
}

} // namespace prepare
