#include "services/MailMessage.h"

#include "common/Gbk.h"
#include "core/TrappedError.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

namespace {

constexpr qsizetype kBase64LineLength = 76;
// Characters per encoded word, so that a word stays within 75 characters.
constexpr qsizetype kEncodedWordChars = 12;

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QByteArray randomToken()
{
    return QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// A header value that names the attachment: plain, or RFC 2231 UTF-8 percent-encoded.
QByteArray fileNameParameter(const char *parameter, const QString &fileName)
{
    if (isPlainAscii(fileName) && !fileName.contains(QLatin1Char('"')) && !fileName.contains(QLatin1Char('\\')))
        return QByteArray(parameter) + "=\"" + fileName.toLatin1() + '"';
    return QByteArray(parameter) + "*=UTF-8''" + fileName.toUtf8().toPercentEncoding();
}

QByteArray contentTypeOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (suffix == QLatin1String("xls"))
        return "application/vnd.ms-excel";
    return "application/octet-stream";
}

// "+hhmm" or "-hhmm" of the time's offset from UTC.
QByteArray utcOffset(const QDateTime &time)
{
    const int minutes = time.offsetFromUtc() / 60;
    const int size = qAbs(minutes);
    return (minutes < 0 ? "-" : "+") + QByteArray::number(size / 60).rightJustified(2, '0')
           + QByteArray::number(size % 60).rightJustified(2, '0');
}

QByteArray addressList(const QStringList &addresses)
{
    QByteArray list;
    for (const QString &address : addresses) {
        if (!list.isEmpty())
            list += ", ";
        list += address.toUtf8();
    }
    return list;
}

} // namespace

namespace MailText {

QStringList splitAddresses(const QString &list)
{
    QStringList addresses;
    for (const QString &item : list.split(QLatin1Char(','))) {
        const QString address = item.trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

QByteArray encodeHeaderWord(const QString &text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArray words;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = qMin(kEncodedWordChars, text.size() - start);
        // A surrogate pair stays in one word, so every word decodes by itself.
        if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate())
            ++length;
        if (!words.isEmpty())
            words += "\r\n ";
        words += "=?UTF-8?B?" + text.mid(start, length).toUtf8().toBase64() + "?=";
        start += length;
    }
    return words;
}

QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
    for (qsizetype start = 0; start < encoded.size(); start += kBase64LineLength)
        lines += encoded.mid(start, kBase64LineLength) + "\r\n";
    return lines;
}

} // namespace MailText

QByteArray MailMessage::build() const
{
    using namespace MailText;
    const QByteArray boundary = "----=_Part_" + randomToken() + randomToken();
    const QString domain = fromAddress.section(QLatin1Char('@'), 1).trimmed();

    QByteArray mail;
    mail += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1()
            + utcOffset(date) + "\r\n";
    mail += "From: ";
    if (!fromName.isEmpty())
        mail += encodeHeaderWord(fromName) + " ";
    mail += "<" + fromAddress.toUtf8() + ">\r\n";
    if (!replyTo.isEmpty())
        mail += "Reply-To: " + replyTo.toUtf8() + "\r\n";
    if (!to.isEmpty())
        mail += "To: " + addressList(to) + "\r\n";
    if (!cc.isEmpty())
        mail += "Cc: " + addressList(cc) + "\r\n";
    mail += "Subject: " + encodeHeaderWord(subject) + "\r\n";
    mail += "Message-ID: <" + randomToken() + "." + QByteArray::number(date.toMSecsSinceEpoch()) + "@"
            + (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";

    mail += "--" + boundary + "\r\n";
    if (htmlBody) {
        mail += "Content-Type: text/html; charset=gb2312\r\n";
        mail += "Content-Transfer-Encoding: base64\r\n\r\n";
        mail += base64Lines(unicodeToGbkReplacing(body));
    } else {
        mail += "Content-Type: text/plain; charset=UTF-8\r\n";
        mail += "Content-Transfer-Encoding: base64\r\n\r\n";
        mail += base64Lines(body.toUtf8());
    }

    if (!attachmentPath.isEmpty()) {
        QFile file(attachmentPath);
        if (!file.open(QIODevice::ReadOnly))
            throw TrappedError(53, QStringLiteral("SendMail"), QStringLiteral("附件无法读取: ") + attachmentPath);
        const QString fileName = QFileInfo(attachmentPath).fileName();
        mail += "--" + boundary + "\r\n";
        mail += "Content-Type: " + contentTypeOf(fileName) + "; " + fileNameParameter("name", fileName) + "\r\n";
        mail += "Content-Transfer-Encoding: base64\r\n";
        mail += "Content-Disposition: attachment; " + fileNameParameter("filename", fileName) + "\r\n\r\n";
        mail += base64Lines(file.readAll());
    }
    mail += "--" + boundary + "--\r\n";
    return mail;
}
