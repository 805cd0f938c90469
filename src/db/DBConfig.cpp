#include "db/DBConfig.h"

#include "base/MEncACS_cls.h"
#include "base/MessageHandler.h"
#include "base/SysInfo_cls.h"
#include "base/UpData_Cls.h"
#include "common/CipherHexText.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/WebRequest.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include <curl/curl.h>

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTransferTimeoutSeconds = 30;
constexpr qsizetype kCipherBlockBytes = 16; // the cipher works on 128-bit blocks
// A settings file is a few hundred characters of cipher text: anything far larger is no settings
// file, and is neither read nor downloaded whole.
constexpr qint64 kMaxSettingsSize = 1024 * 1024;

// The current date and time as a query value; it only makes each request unique.
QString uniqueStamp()
{
    return QString::fromLatin1(
        QUrl::toPercentEncoding(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

// The text of a local settings file; empty for a file far larger than any settings file, which is
// not read.
QString readSettingsFile(const QString &path)
{
    if (QFileInfo(PublicFunction_Bas::NativePath(path)).size() > kMaxSettingsSize)
        return QString();
    return PublicFunction_Bas::ReadTextFile2(path);
}

size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    auto *body = static_cast<QByteArray *>(target);
    if (size * count > size_t(kMaxSettingsSize - body->size()))
        return 0; // fails the transfer
    body->append(data, qsizetype(size * count));
    return size * count;
}

// A GET with the time-outs of a settings download; with `httpsOnly` no request or redirect leaves
// HTTPS (the certificate and host name are checked on every request, see NewWebRequest).
DBConfig::Download getSettings(const QString &url, bool httpsOnly, QByteArray *body)
{
    body->clear();
    CURL *curl = NewWebRequest(url.toUtf8());
    if (!curl)
        return DBConfig::Download::Failed;
    if (httpsOnly) {
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (IsCertificateFailure(result))
        return DBConfig::Download::CertificateRefused;
    // A redirect to plain HTTP is refused by the protocol list.
    if (result == CURLE_UNSUPPORTED_PROTOCOL && httpsOnly)
        return DBConfig::Download::NotHttps;
    if (result != CURLE_OK || status != 200)
        return DBConfig::Download::Failed;
    return DBConfig::Download::Received;
}

// Tells the user that the settings were not taken from the update server, and what is used instead.
QString reportRefusedDownload(DBConfig::Download outcome, const QString &source, const QString &localFile)
{
    QString text = outcome == DBConfig::Download::NotHttps
                       ? QStringLiteral("数据库连接设置只从经过证书检查的 HTTPS 地址下载：%1 不是 HTTPS 地址或转到了非 HTTPS 地址，未从更新服务器读取。")
                       : QStringLiteral("更新服务器的证书未通过检查（证书不可信或与主机名不符）：未从 %1 读取数据库连接设置。");
    text = text.arg(source);
    text += QFileInfo(localFile).size() > 0
                ? QStringLiteral("\r\n系统仍使用本机的连接设置文件: ") + QDir::toNativeSeparators(localFile)
                : QStringLiteral("\r\n本机没有连接设置文件，系统将使用默认数据库。");
    MessageHandler::current().ask(text, 48, QString());
    return text;
}

// Tells the user that the settings file was there but gave no settings. The program goes on with
// the default database, so the message says so.
QString reportUnreadable(const QString &source)
{
    const QString text = QStringLiteral("数据库连接设置文件无法解读(内容已损坏或不是用本系统的密码生成)，系统将使用默认数据库。")
                         + QStringLiteral("\r\n文件: ") + source;
    MessageHandler::current().ask(text, 48, QString());
    return text;
}

// The DBPath setting names a file on this machine: "\" as the stored paths write it, or "/".
qsizetype lastSeparator(const QString &path)
{
    return qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

// The folder of a DBPath that names a file (its last "." after its last separator) or ends with a
// separator; any other path is returned whole.
QString folderOfDatabasePath(const QString &path)
{
    const qsizetype separator = lastSeparator(path);
    if (separator < 0)
        return path;
    if (path.lastIndexOf(QLatin1Char('.')) > separator || separator == path.size() - 1)
        return path.left(separator);
    return path;
}

} // namespace

namespace DBConfig {

QString PassPhrase()
{
    return QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"))
        .value(QStringLiteral("Database/ConfigPassPhrase"), QStringLiteral("4PWT8BHD2"))
        .toString();
}

QString DecipherText(const QString &content)
{
    // Content that is no whole number of cipher blocks is not handed to the cipher, whose own
    // complaint would not say which file it was about: the caller reports it.
    if (content.isEmpty())
        return QString();
    QByteArray bytes;
    if (PublicFunction_Bas::HexTextToBytes(content, bytes) == 0 || bytes.size() % kCipherBlockBytes != 0)
        return QString();
    try {
        MEncACS_cls cipher;
        QString text = cipher.DecodeStr(content, PassPhrase());
        while (text.endsWith(QChar(u'\0')))
            text.chop(1);
        return text;
    } catch (const TrappedError &) {
        return QString();
    }
}

QString DownloadAddress(const QString &updateUrl)
{
    return PublicFunction_Bas::GetFolderOfPath(updateUrl) + QStringLiteral("DBConfig.ini?RT=") + uniqueStamp();
}

QString DescribeConnection(int databaseType, const QString &fileFolder, const QString &fileName,
                           const QString &connectionText)
{
    if (databaseType == 1)
        return QDir::toNativeSeparators(QDir(fileFolder).filePath(fileName));
    // password=value, the value plain or quoted with backslash escapes; and the password of a URI.
    static const QRegularExpression keyword(
        QStringLiteral("(^|\\s)password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S*)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uri(QStringLiteral("^([a-z]+://[^:/@]*):[^@/]*@"), QRegularExpression::CaseInsensitiveOption);
    QString text = connectionText;
    text.replace(keyword, QStringLiteral("\\1"));
    text.replace(uri, QStringLiteral("\\1@"));
    return text.simplified();
}

std::optional<QByteArray> HttpGet(const QString &url)
{
    QByteArray body;
    return getSettings(url, false, &body) == Download::Received ? std::optional<QByteArray>(body) : std::nullopt;
}

Download HttpsGet(const QString &url, QByteArray *body)
{
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return Download::NotHttps;
    return getSettings(url, true, body);
}

QString ReadDBConfig(DB_Base_cls &db, const UpData_Cls &settings, QString *problem)
{
    QString source; // the file or address that gave something to read
    QString content;
    QString refusal; // why the update server's file was not taken
    const QString localFile = QDir(SysInfo_cls::AppPath()).filePath(QStringLiteral("DBConfig.ini"));
    bool readLocal = true;
    if (!settings.UpdataURL.isEmpty() && settings.AutoDataPath) {
        // A forged file could point the workstation at another server: only a checked HTTPS answer
        // is taken. Refused, the program folder's file is kept.
        const QString served = PublicFunction_Bas::GetFolderOfPath(settings.UpdataURL) + QStringLiteral("DBConfig.ini");
        QByteArray body;
        const Download outcome = HttpsGet(DownloadAddress(settings.UpdataURL), &body);
        if (outcome == Download::NotHttps || outcome == Download::CertificateRefused) {
            refusal = reportRefusedDownload(outcome, served, localFile);
        } else {
            readLocal = false;
            if (outcome == Download::Received && !body.isEmpty()) {
                source = served;
                content = QString::fromLatin1(body);
            }
        }
    }
    if (readLocal && QFileInfo(localFile).size() > 0) {
        source = QDir::toNativeSeparators(localFile);
        content = readSettingsFile(localFile); // a far larger file gives nothing and is reported
    }
    if (problem)
        *problem = refusal;
    const QString text = DBConfig::DecipherText(content);

    // A key given twice raises 457 here, before anything is applied.
    const auto items = PublicFunction_Bas::SplitToCollection(text, QStringLiteral("^;"));
    const QString typeKey = QStringLiteral("DBType");
    const QString pathKey = QStringLiteral("DBPath");
    const QString connectionKey = QStringLiteral("DBConnection");
    // Text that holds none of the settings (garbage, a wrong pass phrase, an error page) changes
    // nothing; when a file was there, the user learns that it was not used.
    if (!items->Exists(typeKey) && !items->Exists(pathKey) && !items->Exists(connectionKey)) {
        if (!source.isEmpty()) {
            const QString message = reportUnreadable(source);
            if (problem)
                *problem = refusal.isEmpty() ? message : refusal + QStringLiteral("\r\n") + message;
        }
        return QString();
    }

    if (items->Exists(typeKey) && vb::IsNumeric(*items->Item(typeKey))) {
        try {
            db.DB_ISType_ = vb::CLng(*items->Item(typeKey));
        } catch (const TrappedError &) {
            // out of range: the type stays
        }
    }
    if (items->Exists(pathKey)) {
        const QString path = *items->Item(pathKey);
        if (db.DB_ISType_ == 1)
            db.setDB_Name_str(path.mid(lastSeparator(path) + 1));
        db.setDB_Server_str(folderOfDatabasePath(path));
    }
    return items->Exists(connectionKey) ? *items->Item(connectionKey) : QString();
}

} // namespace DBConfig

namespace PublicFunction_Bas {

QString ReadCipherConfig(const QString &path)
{
    try {
        if (path.contains(QLatin1String("http://"), Qt::CaseInsensitive)) {
            const std::optional<QByteArray> body = DBConfig::HttpGet(path + QStringLiteral("?dt=") + uniqueStamp());
            return body ? DBConfig::DecipherText(QString::fromLatin1(*body)) : QString();
        }
        return DBConfig::DecipherText(readSettingsFile(path));
    } catch (const TrappedError &) {
        return QString();
    }
}

} // namespace PublicFunction_Bas
