#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class DB_Base_cls;
class UpData_Cls;

// The connection settings file DBConfig.ini: cipher hex text (see MEncACS_cls) whose plain text
// holds items "key=value" separated by "^;" with the keys DBType, DBPath and DBConnection (keys in
// any case, each at most once). It is read from the program folder or, when the update settings
// ask for it, from the update server.
namespace DBConfig {

// The pass phrase of the settings file: a setting whose default is the value the files are made
// with.
QString PassPhrase();
// The plain text of a cipher hex text under the pass phrase, without the cipher's zero padding (so
// that it never reaches a connection string or a password). Empty when the text is no whole number
// of cipher blocks or does not decipher.
QString DecipherText(const QString &cipherHex);

// Reads the settings (from the update server when settings.AutoDataPath is set and its address is
// not empty, else from the program folder) and applies DBType and DBPath to the database object.
// The update server's file is taken only over HTTPS with its certificate checked: an address that
// is not HTTPS, or a refused certificate, is reported in a message box (also in `problem`) and the
// program folder's file is read instead.
// Returns the DBConnection value, or an empty text. A file that is missing, undecipherable, holds
// none of the three keys, or cannot be downloaded changes nothing. A key given twice is a
// TrappedError. A file (or downloaded answer) that is there but gives none of the keys is
// reported in one message box naming it; the same text goes to `problem`, for the caller to log
// once a database is open.
QString ReadDBConfig(DB_Base_cls &db, const UpData_Cls &settings, QString *problem = nullptr);

// The address DBConfig.ini is downloaded from, for an update address: the update address's folder
// (when it names a file) followed by "DBConfig.ini" and a query that makes the request unique.
QString DownloadAddress(const QString &updateUrl);

// How an HTTPS download went.
enum class Download {
    Received,           // status 200 with a body of at most 1 MB
    Failed,             // no answer, another status, or a body far larger than a settings file
    NotHttps,           // the address, or a redirect, is not HTTPS: nothing was taken from it
    CertificateRefused, // the server's certificate or host name did not pass the check
};
// An HTTPS GET with a time-out, every request of it (redirects too) over HTTPS with the server's
// certificate and host name checked; `body` holds the answer when Received.
Download HttpsGet(const QString &url, QByteArray *body);

// The database a connection text of the database object opens, for the user to read: a database
// file's path, or a server's connection text without its password.
QString DescribeConnection(int databaseType, const QString &fileFolder, const QString &fileName,
                           const QString &connectionText);

// An HTTP GET with a time-out. The body only when the transfer completed with status 200 and the
// body is at most 1 MB (a settings file is far smaller).
std::optional<QByteArray> HttpGet(const QString &url);

} // namespace DBConfig

namespace PublicFunction_Bas {

// The deciphered text of a settings file: a local path, or an address holding "http://" (any
// case), which is downloaded. Commas and line ends in the file are dropped before deciphering, and
// the cipher's trailing zero characters are removed. Empty when the file cannot be read, is larger
// than 1 MB, the download fails, or nothing deciphers.
QString ReadCipherConfig(const QString &path);

} // namespace PublicFunction_Bas
