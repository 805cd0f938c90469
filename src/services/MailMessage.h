#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One mail as the SMTP server receives it: headers and a multipart/mixed body with the text part and
// an optional attached file. Header texts that are not plain ASCII are RFC 2047 encoded words
// (UTF-8, base64), display names of the addresses among them; the body goes out in UTF-8, so that
// every character typed arrives; the attachment's name is given in RFC 2231 form when it is not
// ASCII. Lines end with CRLF.
struct MailMessage
{
    QString fromName;
    QString fromAddress;
    QString replyTo;
    QStringList to;
    QStringList cc;
    QString subject;
    QString body;
    bool htmlBody = true;
    QString attachmentPath;
    QDateTime date = QDateTime::currentDateTime();

    // The message text. A named attachment that cannot be read is a TrappedError.
    QByteArray build() const;
};

namespace MailText {
// One item of an address list: "li@x.cn", "李明 <li@x.cn>" or "\"Li, Ming\" <li@x.cn>".
struct Address
{
    QString name;    // the display name, unquoted; empty when the item has none
    QString address; // the mailbox alone
};

// The addresses of a "," separated list, trimmed, empty items left out; a "," inside a quoted
// display name does not separate.
QStringList splitAddresses(const QString &list);
// The display name and mailbox of one item of the list.
Address parseAddress(const QString &item);
// The text as RFC 2047 encoded words when it is not plain printable ASCII; unchanged otherwise.
QByteArray encodeHeaderWord(const QString &text);
// Base64 in lines of 76 characters, each ended by CRLF.
QByteArray base64Lines(const QByteArray &bytes);
} // namespace MailText
