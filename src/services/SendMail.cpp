/*
 * Builds one mail from the public settings and sends it over SMTP with libcurl. Send checks the
 * settings, copies what the transfer needs into a Job and passes it to run, either directly or on
 * m_worker. During the transfer libcurl calls smtpRead, smtpProgress and smtpDebug, which share
 * one SmtpTransfer on run's stack and reach the owner's signals through post. m_running bars a
 * second send, and m_abort lets the destructor stop a transfer before it joins the thread.
 */
#include "services/SendMail.h"

#include "services/MailMessage.h"

#include <QMetaObject>
#include <QUrl>

#include <curl/curl.h>

#include <functional>
#include <mutex>
#include <utility>

// A snapshot of the settings as the bytes libcurl takes. The worker reads this and not the public
// settings, so the owner may change those during a send.
struct SendMail::Job
{
    QByteArray url;
    qint32 security = 1;
    QByteArray envelopeFrom;
    QList<QByteArray> recipients;
    bool authenticate = false;
    QByteArray login;
    QByteArray password;
    QByteArray message;
    bool asynchronous = true;
};

namespace {

// Limits the connecting phase only; the transfer itself has no total limit, just the stall rule
// below.
constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves nothing for this long is given up.
constexpr long kStallSeconds = 120;

// The state the libcurl callbacks get through their user pointer. It borrows the message, the
// owner and the abort flag and ends with run, so posted calls capture the owner and plain values,
// not this struct.
struct SmtpTransfer
{
    SendMail *owner = nullptr;
    const QByteArray *message = nullptr;
    qsizetype sent = 0;
    // No percentage is -1, so a first 0 is reported too.
    int lastPercent = -1;
    QString lastRefusal; // the server's last 4xx or 5xx line
    std::function<void(std::function<void()>)> post;
    const std::atomic<bool> *abort = nullptr;
};

// Gives libcurl the next piece of the message. With 40000 bytes and a buffer of 16384 the calls
// return 16384, 16384 and 7232; a further call returns 0, which libcurl takes as the end of the
// data.
size_t smtpRead(char *buffer, size_t size, size_t count, void *data)
{
    auto *transfer = static_cast<SmtpTransfer *>(data);
    const qsizetype room = qsizetype(size * count);
    const qsizetype length = qMin(room, transfer->message->size() - transfer->sent);
    memcpy(buffer, transfer->message->constData() + transfer->sent, size_t(length));
    transfer->sent += length;
    return size_t(length);
}

// libcurl calls this again and again during the transfer, which makes it the place where a stop
// request is noticed: a non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int smtpProgress(void *data, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow)
{
    auto *transfer = static_cast<SmtpTransfer *>(data);
    if (transfer->abort->load())
        return 1;
    // The total is 0 while libcurl does not know it; the test also keeps the division below from
    // dividing by zero.
    if (upTotal > 0) {
        const int percent = int(upNow * 100 / upTotal);
        // Posts whole steps only: of 40000 bytes, 500 give 1 percent, and 700 give 1 again and
        // post nothing.
        if (percent != transfer->lastPercent) {
            transfer->lastPercent = percent;
            SendMail *owner = transfer->owner;
            transfer->post([owner, percent] { Q_EMIT owner->Progress(percent); });
        }
    }
    return 0;
}

// A reply line that refuses: a 4xx or 5xx code.
bool isRefusal(const QString &line)
{
    // The length is tested first because at() needs a valid index. "550 No such user" is a
    // refusal, "250 OK" is not.
    return line.size() >= 3 && (line.at(0) == QLatin1Char('4') || line.at(0) == QLatin1Char('5'))
           && line.at(1).isDigit() && line.at(2).isDigit();
}

// The server's reply lines become Status; what the client sends (the login among it) is never shown.
int smtpDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *transfer = static_cast<SmtpTransfer *>(user);
    // One call can bring several lines. Splitting at the line feed leaves a carriage return, which
    // trimmed removes, and an empty piece after the last line, which is skipped.
    for (const QByteArray &raw : QByteArray(data, qsizetype(size)).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        // A later refusal replaces an earlier one; run prefers this text to the error code.
        if (isRefusal(line))
            transfer->lastRefusal = line;
        SendMail *owner = transfer->owner;
        // The line is captured by value because a queued call runs after this function has
        // returned.
        transfer->post([owner, line] { Q_EMIT owner->Status(line); });
    }
    return 0;
}

// The mailbox of an address-list item in the envelope's form: "李明 <li@x.cn>" goes as "<li@x.cn>".
QByteArray smtpAddress(const QString &item)
{
    return "<" + MailText::parseAddress(item).address.toUtf8() + ">";
}

// The server setting as an address: a host or "host:port" gets the smtp:// scheme.
QUrl serverUrl(const QString &server)
{
    QString text = server.trimmed();
    // Without a scheme, QUrl would take the host in "mail.x.cn:25" for the scheme.
    if (!text.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive))
        text.prepend(QStringLiteral("smtp://"));
    // StrictMode makes a malformed address invalid instead of repairing it, which ServerFault
    // relies on.
    return QUrl(text, QUrl::StrictMode);
}

QByteArray smtpUrl(const QString &server, qint32 port, const QString &heloDomain)
{
    QUrl url = serverUrl(server);
    if (port > 0)
        url.setPort(port);
    url.setPath(heloDomain.isEmpty() ? QString() : QLatin1Char('/') + heloDomain);
    return url.toEncoded();
}

// What went wrong on the way to the server, for the person sending; the transfer's own texts are
// English and name its inner workings.
QString transferFailure(CURLcode result)
{
    // Reached only when no refusal line was kept, since run uses the server's own words first.
    switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("发送邮件服务器的地址无效，请在“系统 ▸ 邮件服务器”中改正。");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("找不到发送邮件服务器，请检查服务器名称与网络连接。");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接发送邮件服务器，请检查服务器名称、端口与网络连接。");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("发送邮件服务器长时间没有应答，邮件未发送。");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("发送邮件服务器不支持加密连接，邮件未发送。");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("发送邮件服务器的安全证书未通过验证，邮件未发送。");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("无法与发送邮件服务器建立加密连接，邮件未发送。");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("发送邮件服务器拒绝了邮箱账号或密码。");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("与发送邮件服务器的连接中断，邮件未发送。");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("邮件发送已中止。");
    default:
        return QStringLiteral("邮件发送失败（错误代码 %1）。").arg(int(result));
    }
}

// Shared by all SendMail objects: libcurl's global start must come before its other calls, and
// call_once keeps it single even when objects are made on several threads.
std::once_flag curlStarted;

// CR, LF and every other character that some reader takes for the end of a line.
bool holdsLineBreak(const QString &text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x0a: // line feed
        case 0x0b: // vertical tab
        case 0x0c: // form feed
        case 0x0d: // carriage return
        case 0x85: // next line
        case 0x2028: // line separator
        case 0x2029: // paragraph separator
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

SendMail::SendMail(QObject *parent) : QObject(parent)
{
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The flag goes up before the join, so a running transfer ends at its next progress call and not
// after the whole upload. The join is required: run uses this object until it returns, and
// destroying a joinable std::thread ends the program.
SendMail::~SendMail()
{
    m_abort = true;
    if (m_worker.joinable())
        m_worker.join();
}

void SendMail::post(bool asynchronous, std::function<void()> call)
{
    // A queued call needs a running event loop on the owner's thread; a synchronous send emits its
    // signals from within run, before Send returns.
    if (!asynchronous)
        call();
    else
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

QString SendMail::HeaderFault() const
{
    // A line break would end the header (or the command) early and start one of the text's own
    // making: more recipients, other headers, a forged message.
    const std::pair<const QString *, const char16_t *> fields[] = {
        {&Recipients, u"收件人"},        {&CopyRecipients, u"抄送"},        {&BlindCopyRecipients, u"密送"},
        {&ReplyTo, u"回复地址"},         {&FromAddress, u"发件人地址"},     {&FromName, u"发件人名称"},
        {&EnvelopeFrom, u"信封发件人"},  {&Subject, u"主题"},               {&HeloDomain, u"问候名称"},
    };
    // The first hit ends the check, in table order: with breaks in both the reply address and the
    // subject, the text names the reply address.
    for (const auto &[text, name] : fields) {
        if (holdsLineBreak(*text))
            return QStringLiteral("邮件的") + QString::fromUtf16(name) + QStringLiteral("中含有换行符，邮件未发送。");
    }
    return QString();
}

QString SendMail::ServerFault() const
{
    const QString server = Server.trimmed();
    const QString where = QStringLiteral("请在“系统 ▸ 邮件服务器”中");
    if (server.isEmpty())
        return QStringLiteral("没有设置发送邮件服务器，邮件未发送。") + where + QStringLiteral("设置。");
    const QUrl url = serverUrl(server);
    // A host alone, perhaps with a port: no account, path, query or fragment written into it.
    const bool usable = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty()
                        && (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery()
                        && !url.hasFragment() && url.port() != 0;
    if (usable)
        return QString();
    return QStringLiteral("发送邮件服务器“") + server + QStringLiteral("”不是有效的服务器地址，邮件未发送。") + where
           + QStringLiteral("改正。");
}

void SendMail::Send()
{
    // Comes first so that the join further down never waits for a whole transfer. It also refuses
    // a Send called from a Progress or Status handler of a synchronous send.
    if (m_running.load()) {
        Q_EMIT SendFailed(QStringLiteral("上一封邮件仍在发送"));
        return;
    }
    // These early failures are emitted directly, before Send returns, even when Asynchronous is
    // set.
    if (const QString fault = HeaderFault(); !fault.isEmpty()) {
        Q_EMIT SendFailed(fault);
        return;
    }
    if (const QString fault = ServerFault(); !fault.isEmpty()) {
        Q_EMIT SendFailed(fault);
        return;
    }
    MailMessage mail;
    mail.fromName = FromName;
    mail.fromAddress = FromAddress.trimmed();
    mail.replyTo = ReplyTo.trimmed();
    mail.to = MailText::splitAddresses(Recipients);
    mail.cc = MailText::splitAddresses(CopyRecipients);
    mail.subject = Subject;
    mail.body = Body;
    mail.htmlBody = BodyFormat == 3;
    mail.attachmentPath = Attachment;

    Job job;
    // Built before m_running is set, so an exception from here leaves the object ready for another
    // Send.
    job.message = mail.build();
    job.url = smtpUrl(Server, Port, HeloDomain);
    job.security = Security;
    job.envelopeFrom = smtpAddress(EnvelopeFrom.trimmed().isEmpty() ? FromAddress : EnvelopeFrom);
    // The envelope takes the blind copies as well; they were not given to the mail object, so its
    // headers cannot show them.
    for (const QString &address : mail.to + mail.cc + MailText::splitAddresses(BlindCopyRecipients))
        job.recipients << smtpAddress(address);
    job.authenticate = Authenticate;
    job.login = (LoginAccount.isEmpty() ? SenderAccount : LoginAccount).toUtf8();
    job.password = LoginPassword.toUtf8();
    job.asynchronous = Asynchronous;

    // A finished worker stays joinable, and assigning a new std::thread over a joinable one ends
    // the program. The wait is short, as m_running falls only at the end of run.
    if (m_worker.joinable())
        m_worker.join();
    m_abort = false;
    // Set before the thread starts, so a second Send right after this one is already refused.
    m_running = true;
    if (!job.asynchronous) {
        run(job);
        return;
    }
    // The lambda owns the job, which keeps the bytes behind the pointers in run alive for the
    // whole transfer.
    m_worker = std::thread([this, job = std::move(job)] { run(job); });
}

// Makes one transfer and reports it. The failure text picks the signal: it stays empty only when
// curl_easy_perform returned CURLE_OK. This may run on the worker thread, so it keeps to the job
// and the atomic flags.
void SendMail::run(const Job &job)
{
    SmtpTransfer transfer;
    transfer.owner = this;
    transfer.message = &job.message;
    transfer.abort = &m_abort;
    transfer.post = [this, &job](std::function<void()> call) { post(job.asynchronous, std::move(call)); };

    QString failure;
    CURL *curl = curl_easy_init();
    curl_slist *recipients = nullptr;
    if (!curl) {
        failure = QStringLiteral("无法建立邮件连接");
    } else if (job.recipients.isEmpty()) {
        failure = QStringLiteral("没有收件人");
    } else {
        // libcurl keeps a pointer to this list and does not copy it, so it is freed only after the
        // transfer.
        for (const QByteArray &recipient : job.recipients)
            recipients = curl_slist_append(recipients, recipient.constData());
        curl_easy_setopt(curl, CURLOPT_URL, job.url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         long(job.security == 0 ? CURLUSESSL_NONE
                                                : job.security == 2 ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, job.envelopeFrom.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        if (job.authenticate) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, job.login.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, job.password.constData());
        }
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, smtpRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
        // This size comes back to smtpProgress as the upload total.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(job.message.size()));
        // Progress calls are off by default; without this line neither Progress nor the stop
        // request would work.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, smtpProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        // libcurl calls the debug function only in verbose mode, and Status and lastRefusal depend
        // on it.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, smtpDebug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &transfer);
        // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        // Together with the next line: less than 1 byte a second for kStallSeconds ends in
        // CURLE_OPERATION_TIMEDOUT.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        const CURLcode result = curl_easy_perform(curl);
        // A refusal line counts only when the transfer failed; one that libcurl got past is
        // ignored.
        if (result != CURLE_OK) {
            if (!transfer.lastRefusal.isEmpty())
                failure = transfer.lastRefusal;
            else
                failure = transferFailure(result);
        }
    }
    // The list is null when no transfer was tried, which curl_slist_free_all accepts.
    curl_slist_free_all(recipients);
    if (curl)
        curl_easy_cleanup(curl);

    // Cleared before the outcome is delivered, so a handler of SendSuccesful or SendFailed can
    // call Send again at once.
    m_running = false;
    if (failure.isEmpty())
        post(job.asynchronous, [this] { Q_EMIT SendSuccesful(); });
    else
        post(job.asynchronous, [this, failure] { Q_EMIT SendFailed(failure); });
}
