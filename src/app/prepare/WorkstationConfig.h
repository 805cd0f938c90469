#pragma once

// The program folder's connection settings file DBConfig.ini, written as the program reads it
// (db/DBConfig.h): the cipher hex text of "DBType=2^;DBConnection=<connection text>".

#include <QString>

namespace prepare {

// The settings type of a server database, as the program tells the engines apart.
constexpr int kServerDatabaseType = 2;

// The plain text of the settings file for a connection text.
QString settingsText(const QString &connection);

// Both work on the program folder the program itself would use (SysInfo_cls::AppPath, which
// KORVANE_HOME sets).

// Enciphers the settings with the program's pass phrase and writes them to the folder's
// DBConfig.ini, replacing it as a whole; readable and writable by its owner only. The file is read
// back as the program reads it. False, with the reason, on any failure; a file that was there is
// then put back as it was.
bool writeSettingsFile(const QString &connection, QString *error);

// The update server the folder's update settings take DBConfig.ini from instead of the local file;
// empty when the local file is read.
QString settingsDownloadServer();

} // namespace prepare
