// Paths, files, text files in the ANSI code page and temporary files.

#include "common/PublicFunction_Bas.h"

#include "common/DesktopOpen.h"
#include "common/Gbk.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace PublicFunction_Bas {

namespace {

// Null until the viewer registers itself; until then TryOpenPathOrUrl sends saved sheets to the
// desktop like other files.
SheetViewerOpener gSheetViewer = nullptr;
DesktopOpener gDesktopOpener = nullptr;

bool openOnDesktop(const QUrl &url)
{
    return gDesktopOpener ? gDesktopOpener(url) : QDesktopServices::openUrl(url);
}

// Items of a comma-separated text file: an item ends at "," or at a line end; an item in double
// quotes loses them and keeps its commas.
QString joinItems(const QString &content)
{
    // The separators themselves are not kept: a, "b,c" followed by a line with d gives ab,cd. In a
    // CR LF pair the LF ends an empty item, which adds nothing.
    QString joined;
    qsizetype i = 0;
    const qsizetype n = content.size();
    auto atItemEnd = [&](qsizetype at) {
        return at >= n || content.at(at) == QLatin1Char(',') || content.at(at) == QLatin1Char('\r') ||
               content.at(at) == QLatin1Char('\n');
    };
    while (i < n) {
        while (i < n && (content.at(i) == QLatin1Char(' ') || content.at(i) == QLatin1Char('\t')))
            ++i;
        if (i < n && content.at(i) == QLatin1Char('"')) {
            const qsizetype close = content.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed takes the rest of the content, commas and line ends
            // included; i then passes n, which atItemEnd and both loops allow for.
            const qsizetype end = close < 0 ? n : close;
            joined += content.mid(i + 1, end - i - 1);
            i = end + 1;
            while (!atItemEnd(i))
                ++i; // anything after the closing quote up to the item's end is dropped
        } else {
            const qsizetype start = i;
            while (!atItemEnd(i))
                ++i;
            joined += content.mid(start, i - start).trimmed();
        }
        ++i; // the "," or line end
    }
    return joined;
}

QString timeStampName(const QString &extension, int attempt)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd_HH-mm-ss"));
    // The first attempt has no number; the second ends in "_2" before the extension.
    return stamp + (attempt > 1 ? QLatin1Char('_') + QString::number(attempt) : QString()) + QLatin1Char('.') +
           extension;
}

} // namespace

TrappedError FileError(const QFileDevice &file)
{
    return TrappedError::runtime(75, QStringLiteral("Path/File access error: ") + file.fileName() +
                                         QStringLiteral(" (") + file.errorString() + QLatin1Char(')'));
}

QByteArray ReadWholeFile(const QString &path)
{
    QFile file(NativePath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file);
    const QByteArray bytes = file.readAll();
    // readAll reports a read error only by returning fewer bytes, so the length is compared with
    // the file's size to catch a partial read.
    if (bytes.size() != file.size())
        throw FileError(file);
    return bytes;
}

QString NativePath(const QString &path)
{
    // fromNativeSeparators changes "\" only on Windows; the explicit replace makes stored paths
    // work on the other systems too.
    return QDir::fromNativeSeparators(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString PrivateTempFolder()
{
    // Created at the first call and shared by all later ones, so the path stays the same while the
    // program runs. If creation fails, each later call raises error 76 as well.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/korvane-XXXXXX"));
    if (!folder.isValid())
        throw TrappedError::runtime(76, QStringLiteral("Path not found: ") + QDir::tempPath());
    folder.setAutoRemove(false);
    return folder.path();
}

QString GetFolderOfPath(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Only an extension of at most four characters marks a file name: "C:\data\list.xlsx" gives
    // "C:\data\", while a path without "." or with a longer tail comes back whole as a folder.
    if (dot < 0 || dot + 1 <= path.size() - 5)
        return path;
    QChar separator = QLatin1Char('\\');
    qsizetype sep = path.lastIndexOf(separator);
    if (sep < 0) {
        separator = QLatin1Char('/');
        sep = path.lastIndexOf(separator);
    }
    if (sep < 0)
        return path;
    return path.left(sep + 1);
}

QString TrimFileFromPath(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.')) + 1;        // positions from 1, 0 absent
    const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\')) + 1;
    // No "." after the last "\" means the path names a folder and is returned as it is, unless it
    // ends in "\", which is then cut off. "C:\data\a.txt" has dot 10 and backslash 8 and gives
    // "C:\data", without the final "\".
    if (backslash >= dot && path.size() != backslash)
        return path;
    if (backslash == 0)
        throw TrappedError::invalidCall();
    return path.left(backslash - 1);
}

QString GetFileName(const QString &path)
{
    // Without a "\" lastIndexOf gives -1, so mid(0) returns the whole text; "/" does not count as
    // a separator here.
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

void CreateFolder(const QString &path)
{
    const QFileInfo info(NativePath(path));
    if (info.exists())
        throw TrappedError::runtime(58, QStringLiteral("File already exists: ") + path);
    // mkdir makes one level only, so a missing parent ends in error 76.
    if (!QDir().mkdir(info.filePath()))
        throw TrappedError::runtime(76, QStringLiteral("Path not found: ") + path);
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(NativePath(path));
    // Folders and hidden files count as not existing.
    return info.isFile() && !info.isHidden();
}

qint32 GetFileSizeKB(const QString &path)
{
    const QFileInfo info(NativePath(path));
    if (!info.isFile())
        throw TrappedError::runtime(53, QStringLiteral("File not found: ") + path);
    // Whole kilobytes, rounded down: 1023 bytes give 0, 2047 give 1.
    return qint32(info.size() / 1024);
}

QString ReadTextFile(const QString &path)
{
    QFile file(NativePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    try {
        // gbkToUnicode throws on invalid GBK; the catch turns that into the same empty text as a
        // file that cannot be opened, so callers cannot tell either from an empty file.
        return joinItems(gbkToUnicode(file.readAll()));
    } catch (const TrappedError &) {
        return QString();
    }
}

QString ReadTextFile2(const QString &path)
{
    return ReadTextFile(path);
}

QString SafeExtension(const QString &extension)
{
    QString safe;
    for (QChar c : extension) {
        // isLetterOrNumber accepts letters of every script, so the 0x80 limit is what restricts it
        // to ASCII. Dots and slashes go: "../x" becomes "x".
        if ((c.isLetterOrNumber() && c.unicode() < 0x80) || c == QLatin1Char('_'))
            safe += c;
    }
    return safe;
}

QString MakeTempFileName(const QString &extension)
{
    const QString safeExtension = SafeExtension(extension);
    const QString folder = PrivateTempFolder();
    for (int attempt = 1;; ++attempt) {
        const QString path = folder + QLatin1Char('/') + timeStampName(safeExtension, attempt);
        QFile file(path);
        // Creating the file reserves the name, so no later call can be handed it again.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // NewOnly fails when the name exists, and only that case is worth another number. If the
        // file is not there, the cause lies elsewhere and retrying would not help; the limit of
        // 10000 ends the loop in any case.
        if (!file.exists() || attempt >= 10000)
            throw FileError(file);
    }
}

QString GetComputerName()
{
    return QSysInfo::machineHostName();
}

void SetSheetViewerOpener(SheetViewerOpener opener)
{
    gSheetViewer = opener;
}

void OpenPathOrUrl(const QString &pathOrUrl, const QString &fileKey)
{
    TryOpenPathOrUrl(pathOrUrl, fileKey);
}

bool TryOpenPathOrUrl(const QString &pathOrUrl, const QString &fileKey)
{
    const QString tested = pathOrUrl.trimmed();
    if (tested.left(4).toUpper() == QLatin1String("HTTP"))
        return openOnDesktop(QUrl(pathOrUrl.trimmed()));
    // Must come before the general case, which would hand the sheet to the desktop. The viewer
    // returns nothing, so true says only that it was called.
    if (tested.right(3).toUpper() == QLatin1String("VYR") && gSheetViewer) {
        gSheetViewer(tested, fileKey);
        return true;
    }
    return openOnDesktop(UrlOfPathOrAddress(tested));
}

void SetDesktopOpener(DesktopOpener opener)
{
    gDesktopOpener = opener;
}

QUrl UrlOfPathOrAddress(const QString &pathOrUrl)
{
    const QString tested = pathOrUrl.trimmed();
    // A one-letter scheme is a drive letter.
    const QUrl url(tested);
    // "mailto:x" keeps its scheme, while "C:/a.txt" (scheme "c") and "a.txt" (no scheme) become
    // local files.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(NativePath(tested));
}

} // namespace PublicFunction_Bas
