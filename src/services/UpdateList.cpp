/*
 * Splits an update's file list into lines and turns a line into a file below a folder or into a
 * program name. A line that FileBelow or ProgramName refuses comes back as an empty string, which
 * callers must test for.
 */
#include "services/UpdateList.h"

#include <QDir>
#include <QRegularExpression>

namespace UpdateList {

QStringList Lines(const QString &list)
{
    // "a", CR LF, "b", CR LF gives "a", "b" and an empty last line.
    QStringList lines = list.split(QStringLiteral("\r\n"));
    for (QString &line : lines) {
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
    }
    return lines;
}

bool IsSafePath(const QString &line)
{
    if (line.isEmpty())
        return false;
    for (const QChar c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    }
    if (line.size() >= 2 && line.at(1) == QLatin1Char(':'))
        return false; // a drive: "C:x", "C:\x"
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList segments = line.split(separators);
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false; // also catches a leading separator
    }
    return true;
}

QString FileBelow(const QString &folder, const QString &line)
{
    if (!IsSafePath(line))
        return QString();
    QString relative = line;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Both paths are brought to the same absolute, cleaned form before they are compared. The "/"
    // after the base keeps "/down2/x" from counting as below "/down".
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString file = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!file.startsWith(base + QLatin1Char('/')))
        return QString();
    return file;
}

QString ProgramName(const QString &line)
{
    if (line.size() <= 4)
        return QString();
    // "App.exe1" keeps "App." and becomes "App.exe". The length test above leaves at least four
    // characters here, so the index below is in range.
    const QString name = line.left(line.size() - 4) + QStringLiteral("exe");
    // The last segment must keep something before "exe", or the rename would leave the folder.
    const QChar before = name.at(name.size() - 4);
    if (before == QLatin1Char('/') || before == QLatin1Char('\\'))
        return QString();
    return name;
}

} // namespace UpdateList
