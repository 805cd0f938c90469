#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// The SMTP client the send-mail window sends through. The window sets the settings below, in their
// order, and calls Send once; the outcome arrives only as signals, on the thread that owns the
// object: Progress while the message goes up, Status for every reply line of the server, then
// exactly one of SendSuccesful or SendFailed (with the server's refusal text, or, when no server
// refused, a Chinese text saying what went wrong on the way: no server found, no connection...).
//
// STARTTLS is used when the server offers it, and the server's certificate is always checked. The
// password goes to the server only; no signal or log carries it.
class SendMail : public QObject
{
    Q_OBJECT

public:
    explicit SendMail(QObject *parent = nullptr);
    // Stops a send that is still running and waits for it.
    ~SendMail() override;

    // --- settings, in the order the window sets them ------------------------------------------
    qint32 BodyFormat = 3;         // 3: the body is an HTML document; otherwise plain text
    qint32 Security = 1;           // 0 no TLS, 1 STARTTLS when offered, 2 TLS required
    QString Server;                // host, "host:port", or an smtp:// or smtps:// address
    QString FromAddress;           // the From address
    QString SenderAccount;         // the account; the login name when LoginAccount is empty
    QString Recipients;            // "," separated
    QString FromName;              // the sender's display name
    QString CopyRecipients;        // "," separated
    QString ReplyTo;               // a Reply-To address; none when empty
    QString BlindCopyRecipients;   // "," separated; in the envelope only
    QString EnvelopeFrom;          // the envelope sender; FromAddress when empty
    QString Subject;
    QString Body;
    QString Attachment;            // the path of the attached file; none when empty
    bool Asynchronous = true;      // send on a worker thread; false sends before Send returns
    QString HeloDomain;            // the name given in the greeting; the client's own when empty
    qint32 Port = 0;               // 0: the scheme's port or the one in Server
    bool Authenticate = false;     // log in before sending
    QString LoginAccount;
    QString LoginPassword;

    // Sends one mail with the settings. A send while another is running fails at once, and so does
    // one whose header settings hold a line break (HeaderFault) or whose server is no server
    // (ServerFault); an attachment that cannot be read
    // is a TrappedError. Nothing is sent in these cases: no connection is made.
    void Send();
    // Why the settings cannot go into the message's headers or the server's commands: the setting
    // (recipients, copies, blind copies, reply-to, sender address and name, envelope sender,
    // subject, greeting name) that holds a line break of any form, named in the text; empty when
    // every one is a single line.
    QString HeaderFault() const;
    // Why Server names no server to send through: empty, or no host (with an optional port) that an
    // smtp:// or smtps:// address can hold; empty when it does.
    QString ServerFault() const;
    bool IsSending() const { return m_running.load(); }

Q_SIGNALS:
    void Progress(qint32 percent);
    void Status(const QString &text);
    void SendSuccesful();
    void SendFailed(const QString &explanation);

private:
    struct Job;
    void run(const Job &job);
    // Delivers a signal on the owner's thread (directly when the send runs there).
    void post(bool asynchronous, std::function<void()> call);

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_abort{false};
};
