// A person's road through mail: the server set in "Mail 服务设置" with 应用, the program ended without
// its exit path, then a mail typed in "发送邮件" with characters of many scripts sent to an SMTP server
// on the loopback address and read back there; and sends without a server that can be used.

#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "support/loopback/SmtpTestServer.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "controls/QvPressBar.h"
#include "rights/CUser_cls.h"
#include "services/Frm_MailServer.h"
#include "services/Frm_SendMail.h"
#include "services/MailServer.h"
#include "services/SendMail.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace mail_journey {

// Every script the issue named: Latin letters outside ASCII, the euro sign, Korean, traditional
// Chinese.
const QString kManyScripts = QStringLiteral("€ ß ñ 한국어 繁體");

// A received message read as a mail reader reads it: the header block unfolded, and the parts of its
// multipart body with their headers and base64 content decoded.
struct Received
{
    QByteArray headers;
    QList<QPair<QByteArray, QByteArray>> parts; // part headers, decoded content

    QByteArray header(const char *name) const
    {
        const QByteArray prefix = QByteArray(name).toLower() + ":";
        for (const QByteArray &line : headers.split('\n')) {
            if (line.toLower().startsWith(prefix))
                return line.mid(prefix.size()).trimmed();
        }
        return QByteArray();
    }
};

Received readMail(const QByteArray &data)
{
    Received mail;
    const qsizetype end = data.indexOf("\r\n\r\n");
    mail.headers = data.left(end).replace("\r\n ", " ").replace("\r\n\t", " ").replace("\r\n", "\n");
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"([^\"]+)\""));
    const QByteArray boundary =
        "--" + boundaryPattern.match(QString::fromLatin1(mail.header("Content-Type"))).captured(1).toLatin1();
    const QList<QByteArray> sections = data.mid(end + 4).split('\n');
    QByteArray part;
    bool inPart = false;
    for (const QByteArray &line : sections) {
        if (line.startsWith(boundary)) {
            if (inPart) {
                const qsizetype split = part.indexOf("\r\n\r\n");
                mail.parts.append({part.left(split), QByteArray::fromBase64(part.mid(split + 4).replace("\r\n", ""))});
            }
            part.clear();
            inPart = !line.trimmed().endsWith("--");
            continue;
        }
        part += line + "\n";
    }
    return mail;
}

// A header value as a reader shows it: RFC 2047 words (UTF-8 or any charset Qt knows, base64 or
// quoted-printable) decoded, the blanks between two adjacent words dropped.
QString readHeader(const QByteArray &value)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
    const QString text = QString::fromLatin1(value);
    QString shown;
    qsizetype at = 0;
    bool afterWord = false;
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const QString between = text.mid(at, found.capturedStart() - at);
        if (!afterWord || !between.trimmed().isEmpty())
            shown += between;
        EXPECT_EQ(found.captured(1).toUpper(), QStringLiteral("UTF-8")) << value.toStdString();
        const QByteArray bytes = found.captured(2).toUpper() == QLatin1String("B")
                                     ? QByteArray::fromBase64(found.captured(3).toLatin1())
                                     : QByteArray::fromPercentEncoding(found.captured(3).toLatin1().replace('_', ' '), '=');
        shown += QString::fromUtf8(bytes);
        at = found.capturedEnd();
        afterWord = true;
    }
    return shown + text.mid(at);
}

class MailJourneyTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
        gMailServer.reset();
        // No administrator's account on this machine.
        QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).remove(QStringLiteral("Mail"));
    }

    void TearDown() override
    {
        sendWindow.reset();
        gMailServer.reset();
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    Frm_SendMail *openSendWindow()
    {
        sendWindow = std::make_unique<Frm_SendMail>();
        sendWindow->show();
        sendWindow->activateWindow();
        QApplication::setActiveWindow(sendWindow.get());
        QCoreApplication::processEvents();
        return sendWindow.get();
    }

    // Types the mail and presses send; the body line by line with Enter between the lines.
    void typeMail(const QString &to, const QString &cc, const QString &subject, const QStringList &lines)
    {
        typeInto(sendWindow->Txt_Accept, to);
        typeInto(sendWindow->Txt_CC, cc);
        typeInto(sendWindow->Txt_Title, subject);
        typeInto(sendWindow->Txt_Content, lines.value(0));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            pressKey(sendWindow->Txt_Content, Qt::Key_Return);
            typeKeys(sendWindow->Txt_Content, lines.at(i));
        }
        clickWidget(sendWindow->QvBut_Send);
    }

    // Waits for the outcome of the send that is running; false when none was running or none came.
    // The send is over when the window shows its outcome and takes a new send again. A refused
    // connection may have ended the transfer before this looks, so the window is watched, not the
    // transfer's signals.
    bool awaitOutcome()
    {
        if (!sendWindow->mailComponent())
            return false;
        // A guard against a hang, not a measure of time.
        return QTest::qWaitFor(
            [this] {
                const SendMail *mail = sendWindow->mailComponent();
                return !mail->IsSending() && sendWindow->QvBut_Send->isEnabled()
                       && !sendWindow->Txt_Status->toPlainText().isEmpty();
            },
            30000);
    }

    // The send is over and nothing of it is left running: the bar gone, the pointer normal, no wait.
    void expectSendEnded()
    {
        EXPECT_TRUE(sendWindow->QvPBar->isHidden());
        EXPECT_FALSE(sendWindow->FailureWait.isActive());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(sendWindow->QvBut_Send->isEnabled());
    }

    std::optional<TestMessageHandler> messages;
    std::unique_ptr<Frm_SendMail> sendWindow;
};

TEST_P(MailJourneyTest, TheAppliedServerOutlivesAnEndWithoutExitAndEveryTypedCharacterArrives)
{
    SmtpTestServer server;
    {
        Frm_MailServer settings;
        settings.show();
        typeInto(settings.Txt_MailSaver, server.address());
        typeInto(settings.Txt_MailAddr, QStringLiteral("office@example.com"));
        tickCheckBox(settings.ChkLogon, true);
        typeInto(settings.Txt_User, QStringLiteral("office"));
        typeInto(settings.Txt_Paw, QStringLiteral("口令 1"));
        clickWidget(settings.QvBut_Apply);
        EXPECT_TRUE(messages->tips.isEmpty());
        EXPECT_TRUE(messages->questions.isEmpty());
        EXPECT_TRUE(errorLogRows().isEmpty());
        EXPECT_TRUE(settings.isVisible());
        clickWidget(settings.QvBut_cancel);
        EXPECT_FALSE(settings.isVisible());
    }

    // The program is ended from outside: nothing of its exit runs, its memory is gone. The next run
    // reads the account from the database.
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM TSysUserUIConfig WHERE UIC_KeyIndex = 'ALLServerSmtp'").toInt(), 1);
    const QString row =
        scalar("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_User = '*' AND UIC_KeyIndex = 'ALLServerSmtp'").toString();
    EXPECT_TRUE(row.startsWith("Server=" + server.address() + ",Logon =True,User=office,PDW=")) << row.toStdString();
    EXPECT_FALSE(row.contains(QStringLiteral("口令")));
    CUser_cls nextRun;
    nextRun.uName = user.uName;
    gCurrUser = &nextRun;
    const auto restore = qScopeGuard([this] { gCurrUser = &user; });
    gMailServer.reset();

    openSendWindow();
    const QString to = kManyScripts + QStringLiteral(" <a@x.cn>");
    const QString cc = QStringLiteral("\"Li, Ming\" <lm@x.cn>, b@x.cn");
    const QStringList lines = {kManyScripts, QStringLiteral("第二行 Ünïcödé ∑ 😀")};
    typeMail(to, cc, QStringLiteral(" ") + kManyScripts + QStringLiteral(" "), lines);
    ASSERT_TRUE(awaitOutcome()) << sendWindow->Txt_Status->toPlainText().toStdString();
    EXPECT_TRUE(sendWindow->Txt_Status->toPlainText().startsWith(QStringLiteral(" [成功 !] 邮件已交给发送邮件服务器")))
        << sendWindow->Txt_Status->toPlainText().toStdString();
    expectSendEnded();
    EXPECT_EQ(gMailServer->MName(), server.address());
    EXPECT_EQ(server.user(), "office");
    EXPECT_EQ(QString::fromUtf8(server.password()), QStringLiteral("口令 1"));

    ASSERT_EQ(server.mails().size(), 1);
    const SmtpTestServer::Mail received = server.mails().first();
    // The envelope holds the mailboxes alone; the names are for the headers.
    EXPECT_EQ(received.recipients, (QList<QByteArray>{"<a@x.cn>", "<lm@x.cn>", "<b@x.cn>"}));
    // Headers are plain ASCII, as the message format requires.
    const QByteArray headerBlock = received.data.left(received.data.indexOf("\r\n\r\n"));
    for (const char byte : headerBlock)
        ASSERT_LT(uchar(byte), 0x80) << headerBlock.toStdString();

    const Received mail = readMail(received.data);
    EXPECT_EQ(readHeader(mail.header("Subject")), kManyScripts);
    EXPECT_EQ(readHeader(mail.header("To")), to);
    EXPECT_EQ(readHeader(mail.header("Cc")), cc);
    EXPECT_EQ(readHeader(mail.header("From")), QStringLiteral("托尔瓦论坛 <office@example.com>"));
    ASSERT_EQ(mail.parts.size(), 1);
    EXPECT_TRUE(mail.parts[0].first.contains("Content-Type: text/html; charset=UTF-8"))
        << mail.parts[0].first.toStdString();
    const QString page = QString::fromUtf8(mail.parts[0].second);
    EXPECT_TRUE(page.contains(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n")))
        << page.toStdString();
    EXPECT_TRUE(page.endsWith(QStringLiteral("<pre>\r\n") + lines.join(u'\n') + QStringLiteral("</pre></body></html>")))
        << page.toStdString();
    clickWidget(sendWindow->QvBut_cancel);
}

TEST_P(MailJourneyTest, ASendWithoutAUsableServerSaysSoInChineseAndEnds)
{
    const QString setUp = QStringLiteral("请在“系统 ▸ 邮件服务器”中设置。");
    const QString correct = QStringLiteral("请在“系统 ▸ 邮件服务器”中改正。");
    quint16 closedPort = 0;
    {
        SmtpTestServer gone;
        closedPort = gone.port();
    }
    const struct
    {
        QString server; // as stored; "" for none
        QString tip;    // the balloon when the send is refused before it starts
        QString status; // else the failure's status line, without its time
    } cases[] = {
        {QString(), QStringLiteral("没有设置发送邮件服务器，邮件未发送。") + setUp, {}},
        {QStringLiteral("smtp://"), QStringLiteral("发送邮件服务器“smtp://”不是有效的服务器地址，邮件未发送。") + correct, {}},
        {QStringLiteral("mail server.cn"),
         QStringLiteral("发送邮件服务器“mail server.cn”不是有效的服务器地址，邮件未发送。") + correct, {}},
        {QStringLiteral("mail.x.cn:99999"),
         QStringLiteral("发送邮件服务器“mail.x.cn:99999”不是有效的服务器地址，邮件未发送。") + correct, {}},
        {QStringLiteral("mail.x.cn/box"),
         QStringLiteral("发送邮件服务器“mail.x.cn/box”不是有效的服务器地址，邮件未发送。") + correct, {}},
        // A server address that can be used, but nobody answers there.
        {QStringLiteral("127.0.0.1:%1").arg(closedPort), {},
         QStringLiteral("   [ 失败 !]无法连接发送邮件服务器，请检查服务器名称、端口与网络连接。--------[")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        messages->tips.clear();
        gMailServer.reset();
        if (!c.server.isEmpty()) {
            ASSERT_TRUE(user.SetAllUserConfig("Smtp", "Server", "Server=" + c.server + ",MailAddr=office@example.com,"));
        }
        openSendWindow();
        typeMail(QStringLiteral("a@x.cn"), QString(), QStringLiteral("主题"), {QStringLiteral("正文")});
        if (!c.tip.isEmpty()) {
            ASSERT_EQ(messages->tips.size(), 1);
            EXPECT_EQ(messages->tips[0].text, c.tip);
            EXPECT_EQ(messages->tips[0].kind, 2);
            EXPECT_EQ(messages->tips[0].title, SysInfo->sSysName);
            EXPECT_FALSE(sendWindow->mailComponent() && sendWindow->mailComponent()->IsSending());
        } else {
            ASSERT_TRUE(awaitOutcome());
            QCoreApplication::processEvents();
            EXPECT_TRUE(messages->tips.isEmpty());
            EXPECT_TRUE(sendWindow->Txt_Status->toPlainText().startsWith(c.status))
                << sendWindow->Txt_Status->toPlainText().toStdString();
        }
        // Nothing of the transfer's own English reaches the person.
        EXPECT_FALSE(sendWindow->Txt_Status->toPlainText().contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}"))))
            << sendWindow->Txt_Status->toPlainText().toStdString();
        expectSendEnded();
        clickWidget(sendWindow->QvBut_cancel);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(MailJourneyTest);

} // namespace mail_journey
