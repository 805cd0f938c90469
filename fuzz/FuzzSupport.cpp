/*
 * Turns raw fuzzer input into Qt values and files, and sets up the process that reads them. One
 * temporary folder, made on first use, holds the settings, KORVANE_HOME and the written inputs.
 * prepare() builds the process once but refills the message box answers on each call, so a target
 * that may bring up a box needs it before every input.
 */
#include "FuzzSupport.h"

#include "platform/msgbox/MessageBoxService.h"
#include "platform/runtime/ProcessSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzz {

namespace {

// More boxes than any input should bring up; one beyond them would wait for a click, which the
// fuzzer reports as a hang.
constexpr int kAnsweredBoxes = 1000;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

void prepareProcess()
{
    platform::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Asking for the folder before the application is built means that at exit it is destroyed
    // after the application.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder().filePath(QStringLiteral("config"))));
    qputenv("KORVANE_HOME", QFile::encodeName(folder().path()));
    // QApplication keeps references to these, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QStringList textParts(const uint8_t *data, size_t size, int count)
{
    const QByteArray input = bytes(data, size);
    QStringList parts;
    qsizetype start = 0;
    for (int i = 0; i < count; ++i) {
        // With count 3, the bytes a, NUL, b give "a", "b" and an empty part: once no NUL is found,
        // start moves past the end.
        const qsizetype end = i + 1 < count ? input.indexOf('\0', start) : -1;
        if (start > input.size()) {
            parts.append(QString());
        } else {
            parts.append(QString::fromUtf8(input.mid(start, end < 0 ? -1 : end - start)));
        }
        start = end < 0 ? input.size() + 1 : end + 1;
    }
    return parts;
}

void prepare()
{
    static const bool prepared = (prepareProcess(), true);
    Q_UNUSED(prepared);
    // Answers left over from the previous input are dropped, so the queue does not grow.
    MessageBoxService::clear();
    for (int i = 0; i < kAnsweredBoxes; ++i)
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
}

QString runFolder()
{
    return folder().path();
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

} // namespace fuzz
