/*
 * Asks the update server whether a newer program version exists and acts on the answer.
 * CheckForUpdate takes its facts from the source installed with SetFactsSource, builds the query
 * address, fetches it, turns the bytes into text and reads from that a version and a file list.
 * When there is nothing to install it shows a notice and logs the same text; a newer version is
 * logged and handed with its file list to the window named Frm_Updata. It opens widgets, so it
 * belongs on the GUI thread.
 */
#include "services/UpdateCheck.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/Gbk.h"
#include "core/VbValue.h"
#include "db/DBConfig.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QStringDecoder>

#include <memory>

namespace {

// The function-local static is built at first use, so a source can be installed whatever the order
// in which other static objects are set up.
std::function<UpdateFacts()> &factsSource()
{
    static std::function<UpdateFacts()> source;
    return source;
}

// Needed because the update dialog runs its own event loop, through which a second check could be
// started while the first still waits.
bool g_checkRunning = false;

constexpr qint32 kNoticeKind = 2;
constexpr int kLogType = 1;

// Named in the notices in place of an address when no update address is set.
const QString &noAddressText()
{
    static const QString text = QStringLiteral("未设置升级检测地址");
    return text;
}

// What the check found goes into the program's log, with the address it asked when it asked one.
void logFinding(const QString &finding, const QString &asked)
{
    PublicFunction_Bas::WriteErrLog(asked.isEmpty() ? finding
                                                    : finding + QStringLiteral("\r\n检测地址：") + asked,
                                    QStringLiteral("in [PublicFunction_Bas:CheckForUpdate]"), kLogType);
}

void showUpdateNotice(const QString &text, const QString &asked)
{
    MessageHandler::current().showNotice(text, kNoticeKind, QString(), false, QString());
    logFinding(text, asked);
}

QString addressErrorNotice(const QString &address, const QString &versionText)
{
    return QStringLiteral("地址错误或网络连接错误\r\n【") + address
           + QStringLiteral("】导致没有检测到更新文件，当前版本【") + versionText + QStringLiteral("】。");
}

// Clears the running mark however the check ends.
struct CheckRunningMark
{
    CheckRunningMark() { g_checkRunning = true; }
    ~CheckRunningMark() { g_checkRunning = false; }
    CheckRunningMark(const CheckRunningMark &) = delete;
    CheckRunningMark &operator=(const CheckRunningMark &) = delete;
};

} // namespace

namespace UpdateCheck {

void SetFactsSource(std::function<UpdateFacts()> source)
{
    factsSource() = std::move(source);
}

UpdateFacts Facts()
{
    // With no source installed the facts are zeros and empty texts, so a check with an empty root
    // ends at the notice that no address is set.
    return factsSource() ? factsSource()() : UpdateFacts();
}

QString NumberText(double value)
{
    // The fewest digits that read back as the same double: 2.115 gives "2.115" and 1.0 gives "1",
    // with a point as decimal sign whatever the locale.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray EncodeAddress(const QString &address)
{
    QByteArray encoded;
    const QByteArray utf8 = address.toUtf8();
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the ASCII test
        // without this cast. "中" is the bytes E4 B8 AD and becomes "%E4%B8%AD"; a "%" already in
        // the address stays single.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        }
    }
    return encoded;
}

QString JoinAddress(const QString &root, const QString &path)
{
    qsizetype rootEnd = root.size();
    // "root//" and "/a" give "root/a"; an empty path gives "root/".
    while (rootEnd > 0 && root.at(rootEnd - 1) == QLatin1Char('/'))
        --rootEnd;
    qsizetype pathStart = 0;
    while (pathStart < path.size() && path.at(pathStart) == QLatin1Char('/'))
        ++pathStart;
    return root.left(rootEnd) + QLatin1Char('/') + path.mid(pathStart);
}

QString UpdateQuery(const QString &root, const UpdateFacts &facts)
{
    return JoinAddress(root, QStringLiteral("updata.Asp")) + QStringLiteral("?Version_Asp=") + NumberText(facts.programVersion)
           + QStringLiteral("&DB_Version_Asp=") + NumberText(facts.dbVersion) + QStringLiteral("&Desig_Company_Asp=")
           + facts.company;
}

QString DecodeReply(const QByteArray &bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error instead of keeping it
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in the conversion to QString, so hasError can only be asked after this
    // line.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return gbkToUnicodeReplacing(bytes);
}

UpdateReply ReadReply(const QString &text)
{
    UpdateReply reply;
    // "2.12 x", CR LF, "a.txt" gives version 2.12 and the list "a.txt". Without a CR LF the reply
    // stays unreadable with version 0.
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
    if (end < 0)
        return reply;
    reply.readable = true;
    const QString first = text.left(end);
    const qsizetype blank = first.indexOf(QLatin1Char(' '));
    reply.serverVersion = vb::Val(blank < 0 ? first : first.left(blank));
    reply.fileList = text.mid(end + 2);
    return reply;
}

} // namespace UpdateCheck

namespace PublicFunction_Bas {

void CheckForUpdate(QString &rootAddress)
{
    if (g_checkRunning)
        return;
    // Set only after the test above; its destructor clears the mark on every return and on an
    // exception, and keeps it set while the dialog is open.
    const CheckRunningMark running;
    const UpdateFacts facts = UpdateCheck::Facts();
    if (rootAddress.isEmpty())
        rootAddress = facts.updateAddress;
    // The notices show facts.version, while the comparison below uses facts.programVersion; the
    // two are separate values.
    const QString versionText = QStringLiteral("v") + UpdateCheck::NumberText(facts.version);
    // The notices name the design information's address; when it holds none, the address asked,
    // and when there is none at all, that none is set.
    const QString named = !facts.updateAddress.trimmed().isEmpty() ? facts.updateAddress
                          : !rootAddress.trimmed().isEmpty()     ? rootAddress
                                                                 : noAddressText();
    if (rootAddress.trimmed().isEmpty()) {
        // Nothing to ask: no request goes out.
        showUpdateNotice(addressErrorNotice(named, versionText), QString());
        return;
    }

    const QString address = UpdateCheck::UpdateQuery(rootAddress, facts);
    // The encoded address is pure ASCII, so fromLatin1 loses nothing. The log gets the unencoded
    // text.
    const std::optional<QByteArray> body =
        DBConfig::HttpGet(QString::fromLatin1(UpdateCheck::EncodeAddress(address)));
    const QString text = body ? UpdateCheck::DecodeReply(*body) : QString();
    // An empty answer must be told apart before ReadReply, which would call it unreadable and so
    // report a wrong address. A failed request has no body and goes on to that address notice.
    if (body && text.isEmpty()) {
        showUpdateNotice(QStringLiteral("在【") + named + QStringLiteral("】上，没有检测到更新文件，当前版本【")
                             + versionText + QStringLiteral("】。"),
                         address);
        return;
    }
    const UpdateReply reply = UpdateCheck::ReadReply(text);
    if (!body || !reply.readable) {
        showUpdateNotice(addressErrorNotice(named, versionText), address);
        return;
    }
    // Compared as decimal numbers: 2.115 is below 2.12, so the update is offered; equal versions
    // count as up to date.
    if (facts.programVersion >= reply.serverVersion) {
        showUpdateNotice(QStringLiteral("您使用的已经是最新版本。【") + versionText + QStringLiteral("】"), address);
        return;
    }

    logFinding(QStringLiteral("在【") + named + QStringLiteral("】上检测到新版本【v")
                   + UpdateCheck::NumberText(reply.serverVersion) + QStringLiteral("】，当前版本【") + versionText
                   + QStringLiteral("】。"),
               address);
    // The window may be destroyed while its dialog runs; the QPointer is then null and the delete
    // at the end does nothing.
    QPointer<QWidget> window = WindowRegistry::Create(QStringLiteral("Frm_Updata"), QApplication::activeWindow());
    if (!window)
        return;
    // The list and the root must be handed over before exec, which returns only when the dialog
    // closes. SetText is called by its name, so no header of the window is needed here, but the
    // name must match.
    QMetaObject::invokeMethod(window, "SetText", Q_ARG(QString, reply.fileList));
    window->setProperty("RootURL", rootAddress);
    if (auto *dialog = qobject_cast<QDialog *>(window.data()))
        dialog->exec();
    delete window.data();
}

} // namespace PublicFunction_Bas
