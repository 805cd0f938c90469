// Opening stored files for viewing without ever running one.

#include "db/StoredFileOpener.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/DesktopOpen.h"
#include "common/PublicFunction_Bas.h"
#include "db/BlobStore.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace PublicFunction_Bas {

namespace {

// A stored value whose array ends at index 20 or lower holds no file.
constexpr qsizetype kNoFileSize = 21;

// Types that start a program when the desktop opens them; a type inheriting one of them is one too.
const char *const kProgramTypes[] = {
    "application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
    "application/x-object", "application/x-mach-binary", "application/x-ms-dos-executable",
    "application/x-msdownload", "application/vnd.microsoft.portable-executable", "application/x-msi",
    "application/x-ms-shortcut", "application/x-bat", "application/x-shellscript", "application/x-desktop",
    "application/x-java-archive", "application/x-java-jnlp-file", "application/vnd.debian.binary-package",
    "application/x-rpm", "application/vnd.android.package-archive", "application/vnd.appimage",
    "application/vnd.flatpak", "application/vnd.flatpak.ref", "application/ecmascript", "text/javascript",
    "application/x-perl", "text/x-python", "text/x-python3", "application/x-ruby", "application/x-php",
    "application/x-csh", "text/x-tcl", "application/x-powershell", "text/vbscript",
};

// Matched through inheritance, so a type derived from one of these counts too.
const char *const kDocumentTypes[] = {
    "text/plain", "application/pdf", "application/rtf", "application/msword",
    "application/vnd.ms-excel", "application/vnd.ms-powerpoint", "application/vnd.ms-word",
    "application/vnd.ms-works", "application/zip", "application/x-7z-compressed", "application/vnd.rar",
    "application/x-rar", "application/x-tar", "application/gzip", "application/x-bzip", "application/x-bzip2",
    "application/x-xz", "application/zstd",
};

// Compared with the start of the type's own name, not with its parents: image/png matches by
// "image/".
const char *const kDocumentPrefixes[] = {
    "text/", "image/", "audio/", "video/", "application/vnd.openxmlformats-officedocument.",
    "application/vnd.oasis.opendocument.", "application/vnd.ms-excel.", "application/vnd.ms-powerpoint.",
    "application/vnd.ms-word.",
};

bool inheritsAny(const QMimeType &type, const char *const *names, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (type.inherits(QLatin1String(names[i])))
            return true;
    return false;
}

// Programs are tested before documents, and what matches neither is Other. The order matters:
// text/x-python also begins with "text/", so testing documents first would turn a script into a
// Document.
StoredFileKind kindOf(const QMimeType &type)
{
    const QString name = type.name();
    if (inheritsAny(type, kProgramTypes, std::size(kProgramTypes)) || name.contains(QLatin1String("script")) ||
        name.contains(QLatin1String("executable")))
        return StoredFileKind::Program;
    if (inheritsAny(type, kDocumentTypes, std::size(kDocumentTypes)))
        return StoredFileKind::Document;
    for (const char *prefix : kDocumentPrefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return StoredFileKind::Document;
    return StoredFileKind::Other;
}

} // namespace

// Judges the file twice, by name alone and by content alone, then reconciles the two. typeName may
// be null; otherwise it receives the type the verdict rests on. For example, notes.txt holding a
// shell script is text/plain by name and application/x-shellscript by content, and comes out as
// Program.
StoredFileKind JudgeStoredFile(const QString &path, QString *typeName)
{
    const QMimeDatabase mimes;
    const QMimeType byName = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QMimeType byContent = mimes.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    const auto decide = [typeName](const QMimeType &type, StoredFileKind kind) {
        if (typeName)
            *typeName = type.name();
        return kind;
    };
    // Either view that sees a program decides: a program under a document's name is still one.
    for (const QMimeType &type : {byContent, byName})
        if (kindOf(type) == StoredFileKind::Program)
            return decide(type, StoredFileKind::Program);
    // This extension counts as a document whatever other type the content shows, but only after
    // the program check above.
    if (QFileInfo(path).suffix().compare(QLatin1String("vyr"), Qt::CaseInsensitive) == 0)
        return decide(byName, StoredFileKind::Document);
    // The default type means that the name told nothing, so the content decides alone; when that
    // is the default too, the result is Other.
    if (byName.isDefault())
        return decide(byContent, byContent.isDefault() ? StoredFileKind::Other : kindOf(byContent));
    // The name's type is taken when the content agrees with it (or tells nothing more).
    if (byContent.isDefault() || byName.inherits(byContent.name()) || byContent.inherits(byName.name()))
        return decide(byName, kindOf(byName));
    // Name and content disagree: a document only when both views see one.
    if (kindOf(byName) != StoredFileKind::Document)
        return decide(byName, kindOf(byName));
    // Here the name says document, so the content's kind is the result: a .png name over PDF
    // content is still a Document, while content of an unlisted type gives Other.
    return decide(byContent, kindOf(byContent));
}

// Writes the stored bytes to a temporary file and hands it to OpenJudgedFile. Passing true lets
// that function delete the copy when it is refused or declined, as the file was made just for this
// call.
StoredFileOutcome OpenStoredFile(const QByteArray &data, const QString &fileKey)
{
    if (data.size() <= kNoFileSize) {
        MessageHandler::current().showTip(QStringLiteral("没有保存的文件。"), 2, QString());
        return StoredFileOutcome::NoFile;
    }
    const QString path = SaveBufferWithExtToTempFile(NowStamp(), data);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        MessageHandler::current().showTip(QStringLiteral(" 文件读取不成功。"), 2, QString());
        return StoredFileOutcome::NotWritten;
    }
    return OpenJudgedFile(path, fileKey, true);
}

// False comes back only after the user has been told, so callers need no message of their own.
bool OpenPathOrSay(const QString &path, const QString &fileKey)
{
    if (TryOpenPathOrUrl(path, fileKey))
        return true;
    ShowMsg(QStringLiteral("无法打开[") + NativePath(path.trimmed()) + QStringLiteral("]：本机没有可以打开它的程序。"),
            MsgInformation);
    return false;
}

// Acts on the judged kind: a program is never opened, an Other file needs the user's Yes, and a
// document goes straight on. Pass removeUnopened as true only for a file that can be spared, since
// refusing or declining then deletes it; a failed opening leaves it in place.
StoredFileOutcome OpenJudgedFile(const QString &path, const QString &fileKey, bool removeUnopened)
{
    QString type;
    switch (JudgeStoredFile(path, &type)) {
    case StoredFileKind::Program:
        if (removeUnopened)
            QFile::remove(path);
        MessageHandler::current().showTip(QStringLiteral("该文件可能是程序，系统不会打开它。"), 0, QString());
        return StoredFileOutcome::Refused;
    case StoredFileKind::Other:
        if (ShowMsg(FormatPlaceholdersFlat(QStringLiteral("文件类型[{1}]不是常见文档，是否打开？"), {type}),
                    MsgYesNo + 32) != MessageHandler::IdYes) {
            if (removeUnopened)
                QFile::remove(path);
            return StoredFileOutcome::Declined;
        }
        break;
    case StoredFileKind::Document:
        break;
    }
    return OpenPathOrSay(path, fileKey) ? StoredFileOutcome::Opened : StoredFileOutcome::NoOpener;
}

} // namespace PublicFunction_Bas
