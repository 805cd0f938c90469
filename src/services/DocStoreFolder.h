#pragma once

// The document store on disk and in its two tables: the base folder beside the database, the root
// folder "文档管理", tree paths (folder names joined by "\", as the store window's tree shows them),
// the keys the window names folders and files by, and the SQL texts with which the rows are read.
// Tree paths become native paths only here, where a file is touched, and every disk step first
// makes sure its target lies inside the root folder.

#include <QChar>
#include <QString>

namespace DocStoreFolder {

// The name of the root folder, which is also the text of the root node.
QString RootName();
// The base folder B: the database file's folder on the file database, else the program folder.
QString BaseFolder();
// B/文档管理, native.
QString RootFolder();
// The native path of a tree path ("文档管理\合同\2011") below B.
QString NativePath(const QString &treePath);
// The tree path of a folder or file below the tree path of its parent.
QString ChildTreePath(const QString &parentTreePath, const QString &name);

// Whether the path, made canonical (links resolved as far as the path exists, "." and ".." taken
// out), lies inside the root folder; the root itself only with `rootToo`.
bool LiesInStore(const QString &nativePath, bool rootToo);

// The character (or, for "." and "..", the name) that a folder or file name may not hold: the
// apostrophe, either slash, or a name that steps out of its folder; empty when the name is fine.
// `apostropheToo` false lets the apostrophe pass (renaming a folder, adding a file).
QString ForbiddenInName(const QString &name, bool apostropheToo = true);
// "输入的名字中不能含有<x>符号" for the forbidden character or name.
QString ForbiddenNameMessage(const QString &forbidden);

// Keys of the store window's tree nodes and list rows.
QString FolderKey(qint32 number);
QString FileRowKey(const QString &fileName);
QString SubFolderRowKey(const QString &folderName);
constexpr qint32 RootNumber = 1;

// The SQL texts.
QString FolderQuery();
QString FileQuery();
QString FolderFilter(qint32 folderNumber);
QString NumberCriterion(qint32 number);
// The criterion by file name; the name reaches it as a literal, so an apostrophe in it is matched.
QString FileNameCriterion(const QString &fileName);

// Logs the error being handled (inside a catch block) at the position with the error type.
void LogActiveError(const QString &position, int errType);

// Inserts the root row (序号 1, 父序号 1, "文档管理") when it is missing, keeping the table's
// auto-number past 1; false (after the error was logged) when it could not be written.
bool EnsureRootRow();

} // namespace DocStoreFolder
