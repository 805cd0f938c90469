/*
 * Builds a complete mail as one byte array, headers first and then a base64 body part and an
 * optional base64 attachment. build() appends the pieces in their order on the wire and relies on
 * the helpers above it for whatever depends on the text's content. Address items are first taken
 * apart into name and mailbox, then written again, so quoting and encoding are decided here and
 * not by how the user typed them. The test for plain ASCII decides throughout between literal and
 * encoded header text. Nothing is shared between calls except the random generator.
 */
#include "services/MailMessage.h"

#include "core/TrappedError.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

namespace {

// A multiple of 4, so each full line holds whole base64 groups: 57 bytes make one line.
constexpr qsizetype kBase64LineLength = 76;
// Characters per encoded word, so that a word stays within 75 characters.
constexpr qsizetype kEncodedWordChars = 12;

// Control characters count as not plain, so a subject holding a line break gets encoded instead of
// ending its header early. Empty text is plain.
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
    // A quote or backslash would need escaping inside the quoted form, so such names take the
    // percent-encoded form too. "报.xls" as filename becomes filename*=UTF-8''%E6%8A%A5.xls.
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
    // The sign is taken apart first so that division and remainder work on a positive number:
    // -12600 seconds are -210 minutes, size 210, written "-0330".
    const int minutes = time.offsetFromUtc() / 60;
    const int size = qAbs(minutes);
    return (minutes < 0 ? "-" : "+") + QByteArray::number(size / 60).rightJustified(2, '0')
           + QByteArray::number(size % 60).rightJustified(2, '0');
}

// A display name as a header writes it: plain, quoted when it holds characters that mean something
// in an address, or RFC 2047 encoded words when it is not plain ASCII.
QByteArray displayName(const QString &name)
{
    if (!isPlainAscii(name))
        return MailText::encodeHeaderWord(name);
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    bool quote = false;
    for (const QChar c : name)
        quote = quote || specials.contains(c);
    if (!quote)
        return name.toLatin1();
    // Only printable ASCII gets this far, so narrowing each character to one byte loses nothing.
    // Quotes and backslashes are escaped to keep them from ending the quoted name.
    QByteArray quoted = "\"";
    for (const QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += '\\';
        quoted += char(c.unicode());
    }
    return quoted + '"';
}

QByteArray addressList(const QStringList &addresses)
{
    QByteArray list;
    for (const QString &item : addresses) {
        if (!list.isEmpty())
            list += ", ";
        // Parsing removes the quotes and escapes of a typed name and displayName puts back what is
        // needed, so nothing is quoted twice.
        const MailText::Address address = MailText::parseAddress(item);
        if (address.name.isEmpty())
            list += address.address.toUtf8();
        else
            list += displayName(address.name) + " <" + address.address.toUtf8() + ">";
    }
    return list;
}

} // namespace

namespace MailText {

QStringList splitAddresses(const QString &list)
{
    QStringList addresses;
    QString item;
    bool quoted = false;
    const auto finish = [&addresses, &item] {
        const QString address = item.trimmed();
        if (!address.isEmpty())
            addresses << address;
        item.clear();
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        // An escaped character is copied together with its backslash, so \" does not end the
        // quoted name. The backslash stays in the item for parseAddress to remove.
        if (quoted && c == QLatin1Char('\\') && i + 1 < list.size()) {
            item += c;
            item += list.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // A "," inside a quoted name ("Li, Ming" <li@x.cn>) belongs to the name.
        if (c == QLatin1Char(',') && !quoted)
            finish();
        else
            item += c;
    }
    // The last item has no comma after it. If a quote is never closed, the rest of the list ends
    // up in this one item.
    finish();
    return addresses;
}

Address parseAddress(const QString &item)
{
    const QString text = item.trimmed();
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    // Without a closing bracket pair the whole item is the mailbox and the name stays empty.
    if (!text.endsWith(QLatin1Char('>')) || open < 0)
        return Address{QString(), text};
    Address parsed;
    parsed.address = text.mid(open + 1, text.size() - open - 2).trimmed();
    QString name = text.left(open).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        const QString inner = name.mid(1, name.size() - 2);
        name.clear();
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            name += inner.at(i);
        }
    }
    parsed.name = name;
    return parsed;
}

QByteArray encodeHeaderWord(const QString &text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArray words;
    for (qsizetype start = 0; start < text.size();) {
        // Twelve UTF-16 units take at most 36 UTF-8 bytes, thus 48 base64 characters and 60 with
        // the 12 of the frame. A pair kept whole adds one unit and reaches 64 at most.
        qsizetype length = qMin(kEncodedWordChars, text.size() - start);
        // A surrogate pair stays in one word, so every word decodes by itself.
        if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate())
            ++length;
        // The line break with a space folds the header. Readers drop white space between
        // neighbouring encoded words, so the text joins up without gaps.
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
    // Room for the text plus CRLF per line: 58 bytes give 80 characters in two lines, and 80 + 2 +
    // 2 is exactly the 84 needed.
    lines.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
    for (qsizetype start = 0; start < encoded.size(); start += kBase64LineLength)
        lines += encoded.mid(start, kBase64LineLength) + "\r\n";
    return lines;
}

} // namespace MailText

QByteArray MailMessage::build() const
{
    using namespace MailText;
    // Base64 has neither "-" nor "_", so the boundary cannot occur inside an encoded part.
    const QByteArray boundary = "----=_Part_" + randomToken() + randomToken();
    // Empty when the address has no "@"; the Message-ID then uses localhost.
    const QString domain = fromAddress.section(QLatin1Char('@'), 1).trimmed();

    QByteArray mail;
    // The C locale keeps day and month names English on any system, as the mail date format
    // demands.
    mail += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1()
            + utcOffset(date) + "\r\n";
    mail += "From: ";
    if (!fromName.isEmpty())
        mail += displayName(fromName) + " ";
    mail += "<" + fromAddress.toUtf8() + ">\r\n";
    if (!replyTo.isEmpty())
        mail += "Reply-To: " + addressList({replyTo}) + "\r\n";
    if (!to.isEmpty())
        mail += "To: " + addressList(to) + "\r\n";
    if (!cc.isEmpty())
        mail += "Cc: " + addressList(cc) + "\r\n";
    mail += "Subject: " + encodeHeaderWord(subject) + "\r\n";
    mail += "Message-ID: <" + randomToken() + "." + QByteArray::number(date.toMSecsSinceEpoch()) + "@"
            + (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    // The empty line ends the headers, so every header must be added before this point.
    mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";

    mail += "--" + boundary + "\r\n";
    // UTF-8 holds every character typed; the page's own meta line says the same.
    mail += htmlBody ? "Content-Type: text/html; charset=UTF-8\r\n" : "Content-Type: text/plain; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: base64\r\n\r\n";
    // The encoded lines end with CRLF, which puts the next boundary at the start of its own line;
    // an empty body still has the blank line before it.
    mail += base64Lines(body.toUtf8());

    if (!attachmentPath.isEmpty()) {
        QFile file(attachmentPath);
        // Throwing here drops the half-built text, so no mail goes out lacking its attachment.
        if (!file.open(QIODevice::ReadOnly))
            throw TrappedError(53, QStringLiteral("SendMail"), QStringLiteral("附件无法读取: ") + attachmentPath);
        const QString fileName = QFileInfo(attachmentPath).fileName();
        mail += "--" + boundary + "\r\n";
        mail += "Content-Type: " + contentTypeOf(fileName) + "; " + fileNameParameter("name", fileName) + "\r\n";
        mail += "Content-Transfer-Encoding: base64\r\n";
        mail += "Content-Disposition: attachment; " + fileNameParameter("filename", fileName) + "\r\n\r\n";
        mail += base64Lines(file.readAll());
    }
    // The trailing "--" marks the end of the last part and is needed with or without an
    // attachment.
    mail += "--" + boundary + "--\r\n";
    return mail;
}
