#pragma once

// Opening a file stored in a record (its bytes followed by the extension tail) for viewing. A stored
// file comes from another user, so it is never run: it is written readable by this user only, its
// type is judged from its content and its name, and only documents go to the desktop's viewer.

#include <QByteArray>
#include <QString>

namespace PublicFunction_Bas {

enum class StoredFileKind
{
    Document, // text, pictures, PDF, office files, archives, sound, video, the program's saved sheets
    Program,  // anything that can start a program: executables, libraries, scripts, desktop entries, installers
    Other,    // any other type: opened only when the user agrees
};

// The kind of the file by its content and by its name; `typeName` receives the type that decided.
StoredFileKind JudgeStoredFile(const QString &path, QString *typeName = nullptr);

enum class StoredFileOutcome { Opened, NoFile, NotWritten, Refused, Declined, NoOpener };

// Opens the stored file: 21 bytes or fewer hold no file ("没有保存的文件。"); the file is written to the
// private temporary folder under the time stamp and its stored extension; a document opens at once, a
// program never ("该文件可能是程序，系统不会打开它。"), any other type after the user said Yes. The file key
// goes with the file to the program's sheet viewer (a saved sheet names the record it came from).
StoredFileOutcome OpenStoredFile(const QByteArray &data, const QString &fileKey = QString());
// Opens a file on disk by its kind as OpenStoredFile does; `removeUnopened` deletes it when it is not
// opened (a file written only for this viewing). When the desktop has no program for it, the user is
// told where the file is, and it stays there (NoOpener).
StoredFileOutcome OpenJudgedFile(const QString &path, const QString &fileKey = QString(), bool removeUnopened = false);
// Hands the path to the desktop and tells the user when nothing could open it ("无法打开[…]：本机没有可以
// 打开它的程序。"), naming the path so the file can be reached by hand.
bool OpenPathOrSay(const QString &path, const QString &fileKey = QString());

} // namespace PublicFunction_Bas
