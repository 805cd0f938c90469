// The SMTP client on its own: how it logs in, what it reports, and what it sends in the envelope.

#include "support/loopback/SmtpTestServer.h"

#include "core/TrappedError.h"
#include "services/SendMail.h"


#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the client reported through its signals.
struct MailSignals
{
    // The lambdas capture this and have no context object, so the connections last as long as the
    // SendMail. The recorder must therefore stay at one address and be alive whenever the client
    // may signal.
    explicit MailSignals(SendMail &mail)
    {
        QObject::connect(&mail, &SendMail::SendSuccesful, [this] { ++successes; });
        QObject::connect(&mail, &SendMail::SendFailed, [this](const QString &text) { failures << text; });
        QObject::connect(&mail, &SendMail::Status, [this](const QString &text) { lines << text; });
        QObject::connect(&mail, &SendMail::Progress, [this](qint32 percent) { progress << percent; });
    }
    int successes = 0;
    QStringList failures;
    QStringList lines;
    QList<qint32> progress;
};

TEST(SendMailClient, LogsInWithTheOfferedMechanismOnlyWhenAskedAndReportsTheServersLines)
{
    // The user and password columns hold what the server should have received, so they are empty
    // for the case that does not log in.
    const struct
    {
        const char *mechanisms;
        bool authenticate;
        const char *user;
        const char *password;
    } cases[] = {
        {"PLAIN LOGIN", true, "office", "pa ss:口令"},
        {"LOGIN", true, "office", "pa ss:口令"},
        {"PLAIN LOGIN", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mechanisms) + (c.authenticate ? " with login" : " without login"));
        // A new server for each case starts with no user and no mails, so nothing carries over
        // from the case before.
        SmtpTestServer server;
        server.mechanisms = c.mechanisms;
        SendMail mail;
        mail.Asynchronous = false; // the signals come before Send returns
        mail.Server = server.address();
        mail.FromAddress = "office@example.com";
        // The empty entry and the trailing blank must both vanish: this text stands for two
        // addresses.
        mail.Recipients = "a@x.cn,,b@x.cn ";
        mail.BlindCopyRecipients = "hidden@x.cn";
        mail.Subject = "s";
        mail.Body = "b";
        mail.Authenticate = c.authenticate;
        // Account and password are set even when Authenticate is false, so an empty user at the
        // server shows that the flag alone decides.
        mail.LoginAccount = "office";
        mail.LoginPassword = QStringLiteral("pa ss:口令");
        // The recorder has to be connected before Send, which emits everything before it returns.
        const MailSignals reported(mail);
        mail.Send();
        ASSERT_EQ(reported.successes, 1) << reported.failures.join(' ').toStdString();
        EXPECT_TRUE(reported.failures.isEmpty());
        EXPECT_EQ(server.user(), c.user);
        EXPECT_EQ(QString::fromUtf8(server.password()), QString::fromUtf8(c.password));
        ASSERT_EQ(server.mails().size(), 1);
        // The blind copy comes last in the envelope, and the next check makes sure that it appears
        // nowhere in the message itself.
        EXPECT_EQ(server.mails().first().recipients, (QList<QByteArray>{"<a@x.cn>", "<b@x.cn>", "<hidden@x.cn>"}));
        EXPECT_FALSE(server.mails().first().data.contains("hidden@x.cn"));
        const QStringList &lines = reported.lines;
        EXPECT_EQ(lines.first(), "220 127.0.0.1 ESMTP test server");
        EXPECT_TRUE(lines.contains("250 2.0.0 Ok: queued"));
        // The server's lines only: what the client sent, the login among it, is never reported.
        EXPECT_TRUE(lines.filter(QStringLiteral("口令")).isEmpty());
        EXPECT_TRUE(lines.filter(QString::fromLatin1(QByteArray("\0office\0", 8).toBase64())).isEmpty());
        ASSERT_FALSE(reported.progress.isEmpty());
        EXPECT_EQ(reported.progress.last(), 100);
    }
}

// An attachment's name goes into its headers in the encoded form: Chinese characters, and quotes
// and line breaks that would otherwise end the parameter or add a header.
TEST(SendMailClient, AnAttachmentIsNamedInTheEncodedForm)
{
    // The names are percent-encoded from their UTF-8 bytes: 库 becomes %E5%BA%93, a quote %22, the
    // line break %0D%0A and a colon %3A, while dots and hyphens stay as they are.
    const struct
    {
        QString file;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("库存.xlsx"), "UTF-8''%E5%BA%93%E5%AD%98.xlsx"},
        {QStringLiteral("a\"b\r\nX-Extra: 1.xlsx"), "UTF-8''a%22b%0D%0AX-Extra%3A%201.xlsx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        QTemporaryDir folder;
        // The second name holds a quote and a line break, so this case needs a file system that
        // accepts them; elsewhere the open below fails and ends the test.
        QFile file(folder.filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 not really a workbook");
        file.close();
        SmtpTestServer server;
        SendMail mail;
        mail.Asynchronous = false;
        mail.Server = server.address();
        mail.FromAddress = "office@example.com";
        mail.Recipients = "a@x.cn";
        mail.Attachment = file.fileName();
        const MailSignals reported(mail);
        mail.Send();
        ASSERT_EQ(reported.successes, 1);
        // value(0) gives an empty mail when none arrived, so the checks below fail instead of
        // reading past the list.
        const QByteArray data = server.mails().value(0).data;
        EXPECT_TRUE(data.contains("; name*=" + c.encoded + "\r\n"));
        EXPECT_TRUE(data.contains("Content-Disposition: attachment; filename*=" + c.encoded + "\r\n"));
        // The content is 26 bytes, 36 characters in base64. That is below MIME's limit of 76 a
        // line, so it can be searched for as one unbroken run.
        EXPECT_TRUE(data.contains(QByteArray("PK\x03\x04 not really a workbook").toBase64()));
        // The same letters do occur inside the encoded name; only at the start of a line would
        // they be a header.
        EXPECT_FALSE(data.contains("\nX-Extra"));
    }
}

TEST(SendMailClient, ALineBreakInAnyHeaderSettingIsRefusedBeforeAnythingIsSent)
{
    // The member pointer lets one loop put the same text into each of the nine settings; with
    // three kinds of line break that makes 27 refused mails.
    const struct
    {
        QString SendMail::*field;
        const char *name; // as the refusal names it
    } fields[] = {
        {&SendMail::Recipients, "收件人"},     {&SendMail::CopyRecipients, "抄送"},
        {&SendMail::BlindCopyRecipients, "密送"}, {&SendMail::ReplyTo, "回复地址"},
        {&SendMail::FromAddress, "发件人地址"}, {&SendMail::FromName, "发件人名称"},
        {&SendMail::EnvelopeFrom, "信封发件人"}, {&SendMail::Subject, "主题"},
        {&SendMail::HeloDomain, "问候名称"},
    };
    const char *breaks[] = {"\r\n", "\n", "\r"};
    for (const auto &f : fields) {
        for (const char *lineBreak : breaks) {
            // The break is shown percent-encoded, for example %0D%0A, so the trace stays on one
            // line and tells the three kinds apart.
            SCOPED_TRACE(std::string(f.name) + " " + QByteArray(lineBreak).toPercentEncoding().toStdString());
            SmtpTestServer server;
            SendMail mail;
            mail.Asynchronous = false;
            mail.Server = server.address();
            mail.FromAddress = "office@example.com";
            mail.Recipients = "a@x.cn";
            mail.Subject = "s";
            // This has to follow the valid settings above, since it overwrites one of them when
            // the field is FromAddress, Recipients or Subject. The other settings stay good, so
            // the refusal can only concern the field under test.
            mail.*(f.field) = QStringLiteral("b@x.cn") + QString::fromLatin1(lineBreak) + QStringLiteral("Bcc: evil@x.cn");
            const MailSignals reported(mail);
            mail.Send();
            EXPECT_EQ(reported.successes, 0);
            // Comparing the whole list also proves that the failure is reported once. For Subject
            // the text reads 邮件的主题中含有换行符，邮件未发送。
            EXPECT_EQ(reported.failures,
                      QStringList{QStringLiteral("邮件的%1中含有换行符，邮件未发送。").arg(QString::fromUtf8(f.name))});
            // No connection at all, not merely no mail: the check comes before the client contacts
            // the server.
            EXPECT_EQ(server.connections(), 0);
            EXPECT_TRUE(server.mails().isEmpty());
        }
    }

    // Single lines, however many addresses and whatever the script: sent, each address once.
    SmtpTestServer server;
    SendMail mail;
    mail.Asynchronous = false;
    mail.Server = server.address();
    mail.FromAddress = "office@example.com";
    mail.FromName = QStringLiteral("仓库 \"总部\"");
    mail.Recipients = " a@x.cn ,b@x.cn,, c@x.cn ";
    mail.CopyRecipients = "d@x.cn, e@x.cn";
    mail.BlindCopyRecipients = "f@x.cn";
    mail.ReplyTo = "g@x.cn";
    mail.Subject = QStringLiteral("本月各仓库库存数量与金额汇总报表（含明细）");
    const MailSignals reported(mail);
    mail.Send();
    ASSERT_EQ(reported.successes, 1) << reported.failures.join(' ').toStdString();
    ASSERT_EQ(server.mails().size(), 1);
    EXPECT_EQ(server.mails().first().recipients,
              (QList<QByteArray>{"<a@x.cn>", "<b@x.cn>", "<c@x.cn>", "<d@x.cn>", "<e@x.cn>", "<f@x.cn>"}));
    const QByteArray data = server.mails().first().data;
    // The added 2 keeps the line break that ends the last header, so the searches below can ask
    // for a break on both sides of a line wherever it stands. Body text cannot satisfy them.
    const QByteArray headers = data.left(data.indexOf("\r\n\r\n") + 2);
    EXPECT_TRUE(headers.contains("\r\nTo: a@x.cn, b@x.cn, c@x.cn\r\n"));
    EXPECT_TRUE(headers.contains("\r\nCc: d@x.cn, e@x.cn\r\n"));
    EXPECT_TRUE(headers.contains("\r\nReply-To: g@x.cn\r\n"));
}


TEST(SendMailClient, FailsInChineseWhenNoServerAnswersOrTheFileIsMissing)
{
    quint16 closedPort = 0;
    {
        // The server lives only in this block. Once it is destroyed its port no longer listens,
        // which gives a port number that refuses the connection.
        SmtpTestServer gone;
        closedPort = gone.port();
    }
    SendMail mail;
    mail.Asynchronous = false;
    mail.Server = QStringLiteral("127.0.0.1:%1").arg(closedPort);
    mail.FromAddress = "office@example.com";
    mail.Recipients = "a@x.cn";
    const MailSignals reported(mail);
    mail.Send();
    EXPECT_EQ(reported.successes, 0);
    EXPECT_EQ(reported.failures, QStringList{QStringLiteral("无法连接发送邮件服务器，请检查服务器名称、端口与网络连接。")});

    // The server setting still names the closed port, yet Send throws instead of signalling a
    // failed connection, so the attachment is the fault that comes out first.
    mail.Attachment = QStringLiteral("/nonexistent/folder/file.xlsx");
    EXPECT_THROW(mail.Send(), TrappedError);
}

// Only a host, with an optional port or scheme, is a server; anything else is refused before any
// connection, in Chinese.
TEST(SendMailClient, AServerSettingThatNamesNoServerIsRefusedBeforeAnythingIsSent)
{
    // The usable entries show that surrounding blanks are ignored, that the scheme may be in
    // capitals and that the port may be left out. Ports must lie in 1 to 65535, so 0 and 99999 are
    // refused, as are a path, a user part, a query and a foreign scheme.
    const struct
    {
        const char *server;
        bool usable;
    } cases[] = {
        {"smtp.example.com", true},     {"127.0.0.1:2525", true},   {"smtps://mail.x.cn:465", true},
        {" SMTP://mail.x.cn ", true},   {"", false},                {"   ", false},
        {"smtp://", false},             {"mail server.cn", false},  {"mail.x.cn:99999", false},
        {"mail.x.cn:0", false},         {"mail.x.cn/box", false},   {"office@mail.x.cn", false},
        {"mail.x.cn?a=1", false},       {"http://mail.x.cn", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.server);
        SendMail mail;
        mail.Server = QString::fromUtf8(c.server);
        // An empty text means that the setting is usable; otherwise it is the sentence for the
        // user.
        const QString fault = mail.ServerFault();
        EXPECT_EQ(fault.isEmpty(), c.usable) << fault.toStdString();
        // Usable settings stop here, so the test never tries to reach the hosts they name.
        if (c.usable)
            continue;
        // A blank setting gets the sentence for no server at all; anything else is quoted in the
        // message with its outer blanks removed.
        EXPECT_TRUE(fault.startsWith(QString::fromUtf8(c.server).trimmed().isEmpty()
                                         ? QStringLiteral("没有设置发送邮件服务器")
                                         : QStringLiteral("发送邮件服务器“") + QString::fromUtf8(c.server).trimmed() + "”"))
            << fault.toStdString();
        mail.Asynchronous = false;
        mail.FromAddress = "office@example.com";
        mail.Recipients = "a@x.cn";
        const MailSignals reported(mail);
        mail.Send();
        // Send must fail with the very text ServerFault returned, so a caller that checks first
        // and one that just sends tell the user the same thing.
        EXPECT_EQ(reported.failures, QStringList{fault});
        EXPECT_TRUE(reported.lines.isEmpty());
    }
}

// A display name goes into the headers (encoded when it is not ASCII, quoted when it holds an
// address's special characters); the envelope holds the mailbox alone.
TEST(SendMailClient, DisplayNamesGoIntoTheHeadersAndTheMailboxesIntoTheEnvelope)
{
    // A comma inside quotes belongs to the name, so the second entry yields two mailboxes, not
    // three. The dots in J.R. force quotes onto the name, plain Li Ming stays bare, and a mailbox
    // without a name loses its angle brackets in the header but has them in the envelope.
    const struct
    {
        const char *recipients;
        QList<QByteArray> envelope;
        QByteArray toHeader;
    } cases[] = {
        {"李明 <li@x.cn>", {"<li@x.cn>"}, "=?UTF-8?B?" + QStringLiteral("李明").toUtf8().toBase64() + "?= <li@x.cn>"},
        {"\"Li, Ming\" <lm@x.cn>, b@x.cn", {"<lm@x.cn>", "<b@x.cn>"}, "\"Li, Ming\" <lm@x.cn>, b@x.cn"},
        {"Li Ming <lm@x.cn>", {"<lm@x.cn>"}, "Li Ming <lm@x.cn>"},
        {"\"Li \\\"M\\\"\" <lm@x.cn>", {"<lm@x.cn>"}, "\"Li \\\"M\\\"\" <lm@x.cn>"},
        {"J.R. <j@x.cn>", {"<j@x.cn>"}, "\"J.R.\" <j@x.cn>"},
        {"<only@x.cn>", {"<only@x.cn>"}, "only@x.cn"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recipients);
        SmtpTestServer server;
        SendMail mail;
        mail.Asynchronous = false;
        mail.Server = server.address();
        mail.FromAddress = "office@example.com";
        mail.Recipients = QString::fromUtf8(c.recipients);
        mail.Subject = "s";
        const MailSignals reported(mail);
        mail.Send();
        ASSERT_EQ(reported.successes, 1) << reported.failures.join(' ').toStdString();
        ASSERT_EQ(server.mails().size(), 1);
        EXPECT_EQ(server.mails().first().recipients, c.envelope);
        const QByteArray data = server.mails().first().data;
        // Only the header block is searched, with the break after its last line kept.
        EXPECT_TRUE(data.left(data.indexOf("\r\n\r\n") + 2).contains("\r\nTo: " + c.toHeader + "\r\n"))
            << data.left(data.indexOf("\r\n\r\n")).toStdString();
    }
}

} // namespace
