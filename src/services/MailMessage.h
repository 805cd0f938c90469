#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One mail as the SMTP server receives it: headers and a multipart/mixed body with the text part and
// an optional attached file. Header texts that are not plain ASCII are RFC 2047 encoded words
// (UTF-8, base64); an HTML body goes out in GBK labelled gb2312, as the program's pages declare;
// the attachment's name is given in RFC 2231 form when it is not ASCII. Lines end with CRLF.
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
// The addresses of a "," separated list, trimmed, empty items left out.
QStringList splitAddresses(const QString &list);
// The text as RFC 2047 encoded words when it is not plain printable ASCII; unchanged otherwise.
QByteArray encodeHeaderWord(const QString &text);
// Base64 in lines of 76 characters, each ended by CRLF.
QByteArray base64Lines(const QByteArray &bytes);
} // namespace MailText
