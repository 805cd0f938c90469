// The store window's commands: its eight buttons, the folder popup and the search's LocateFile.
// Each keeps the disk and the tables in step; a disk step is taken only inside the store folder.

#include "services/frm_FileManage.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/FileInPlace.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "db/StoredFileOpener.h"
#include "common/DesktopOpen.h"
#include "common/PublicFunction_Bas.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "services/DocStoreFolder.h"
#include "services/frm_FileSearch.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_Bar.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Role of the key stored on tree nodes and listing rows. A folder's key is "d" followed by its 序号,
// so code that needs the number drops the first character: "d12" gives 12.
constexpr int kCommandKeyRole = Qt::UserRole;
// Role of the name a node had when it was last in step with the table. FinishRename compares the
// edited text with it and puts it back when a rename fails, so it may change only after a saved
// rename.
constexpr int kCommandNameRole = Qt::UserRole + 1;

// Shared by all instances of the class. The QPointer turns null when the bar is destroyed, so
// BuildFolderPopup then makes a new one instead of answering a dangling pointer.
QPointer<xtp::CommandBar> gFolderPopup; // "MenFileDir": built once per run

// The one error used for a path outside the store and for a disk step that fails. Callers throw it
// and leave the logging to the outer handler.
TrappedError storePathError()
{
    return TrappedError::runtime(75, QStringLiteral("路径或文件访问错误。"));
}

// A disk step outside the store folder is not taken.
void requireInStore(const QString &path, bool rootToo = false)
{
    // Throws instead of answering false, so a caller cannot go on by ignoring the result. The
    // store root itself passes only when rootToo is set, as OpenSelected does.
    if (!DocStoreFolder::LiesInStore(path, rootToo))
        throw storePathError();
}

// Refuses a name holding a forbidden character with the message naming it; true when refused.
bool refuseName(const QString &name, bool apostropheToo)
{
    // An empty answer means that nothing forbidden was found. Callers test for an empty name
    // separately.
    const QString forbidden = DocStoreFolder::ForbiddenInName(name, apostropheToo);
    if (forbidden.isEmpty())
        return false;
    PublicFunction_Bas::ShowMsg(DocStoreFolder::ForbiddenNameMessage(forbidden), 64, QString());
    return true;
}

// The type key the add-file command gives: the text after the first ".", upper case, or the name.
QString addedFileType(const QString &name)
{
    // The cut is at the first dot, not the last: "report.v2.doc" gives "V2.DOC", and ".txt" gives
    // "TXT". A name without a dot comes back unchanged, not in upper case.
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.mid(dot + 1).toUpper();
}

// Drops the unsaved changes of a set after a failed save, so that a later batch save does not send
// them again. A null set is accepted, and a TrappedError from the cancel itself is swallowed so
// that the caller can finish its own undoing.
void cancelPending(const ado::RecordsetPtr &rows)
{
    try {
        if (rows)
            rows->CancelBatch(ado::adAffectAll);
    } catch (const TrappedError &) {
        // nothing pending
    }
}

} // namespace

// The outer handler for the eight buttons: what a command throws ends here, where the wait pointer
// is reset and the error logged, and does not escape into Qt's event handling. The index must be
// below ButtonCount, as it is used unchecked.
void frm_FileManage::cmd_File_Click(int index)
{
    try {
        runButton(cmd_File[index]->Caption());
    } catch (...) {
        ResetMousePointer();
        DocStoreFolder::LogActiveError(QStringLiteral("In Dir Button"), 1);
    }
}

// Chooses the command by the button's caption, not by its index. The match is exact, including the
// three dots of "查找...", so a caption changed elsewhere must be changed here too or the button
// only shows the message at the end.
void frm_FileManage::runButton(const QString &caption)
{
    if (caption == QStringLiteral("增加子目录"))
        AddFolder();
    else if (caption == QStringLiteral("删除目录"))
        DeleteFolder();
    else if (caption == QStringLiteral("增加文件"))
        AddFile();
    else if (caption == QStringLiteral("删除文件"))
        DeleteFile();
    else if (caption == QStringLiteral("打开"))
        OpenSelected();
    else if (caption == QStringLiteral("保存"))
        SaveDetails();
    else if (caption == QStringLiteral("查找..."))
        ShowSearch();
    else if (caption == QStringLiteral("帮助"))
        ShowHelp();
    else
        PublicFunction_Bas::ShowMsg(QStringLiteral("该按钮功能没定义。"));
}

// The popup's way into the same commands as the buttons, with its own catch because it does not
// pass through cmd_File_Click. Renaming can be started only from here.
void frm_FileManage::ActionFun(int id)
{
    try {
        switch (id) {
        case AddFolderCommand:
            AddFolder();
            break;
        case DeleteFolderCommand:
            DeleteFolder();
            break;
        case AddFileCommand:
            AddFile();
            break;
        case RenameFolderCommand:
            StartRename();
            break;
        default:
            break;
        }
    } catch (...) {
        ResetMousePointer();
        DocStoreFolder::LogActiveError(QStringLiteral("In Dir"), 1);
    }
}

// Makes the folder on disk first, then its row, then the tree node, so that each step can be
// undone or left out when the next one fails. Errors are thrown on to cmd_File_Click or ActionFun.
void frm_FileManage::AddFolder()
{
    const QString name =
        PublicFunction_Bas::InputText(QStringLiteral("输入目录名称："), QStringLiteral("增加目录"), QString()).trimmed();
    if (refuseName(name, true) || name.isEmpty())
        return;
    QTreeWidgetItem *parent = trv_File->currentItem();
    if (!parent || !m_folders)
        return;
    const QString folder = DocStoreFolder::NativePath(DocStoreFolder::ChildTreePath(treePath(parent), name));
    requireInStore(folder);
    // True for a file of that name as well as for a folder, so either one blocks the new folder.
    if (QFileInfo::exists(folder))
        throw TrappedError::runtime(58, QStringLiteral("文件已存在。"));
    // mkdir makes one level only; it fails when the parent folder is missing on disk instead of
    // creating the whole path.
    if (!QDir().mkdir(folder))
        throw storePathError();
    // The new row hangs under the selected folder through 父序号. 序号 is not set here, which is why it
    // is read back only after the save has succeeded.
    m_folders->AddNew();
    m_folders->Field(QStringLiteral("目录名称")).setValue(name);
    m_folders->Field(QStringLiteral("父序号")).setValue(selectedFolderNumber());
    if (!gSQLAction->SaveReset(m_folders, qint32(ado::adAffectAll))) {
        // A folder without its row would be listed but never kept: the disk folder goes again.
        cancelPending(m_folders);
        // rmdir removes only an empty folder, so undoing the step cannot take any content with it.
        QDir().rmdir(folder);
        return;
    }
    const qint32 number = vb::CLng(m_folders->Field(QStringLiteral("序号")).Value());
    // The tree's signals are held back while the node is added, so its handlers do not take the
    // new item for a change made by the user.
    const QSignalBlocker quiet(trv_File);
    addFolderNode(parent, number, name);
    parent->setExpanded(true);
}

// Only opens the editor on the node. The disk and the table are changed by FinishRename, which
// works from the text the edit leaves behind.
void frm_FileManage::StartRename()
{
    QTreeWidgetItem *node = trv_File->currentItem();
    if (!node || !node->parent())
        return; // the root keeps its name
    trv_File->editItem(node, 0);
}

// Carries an edited node text through to the disk and the table, or puts the old text back. It
// catches its own errors, so callers get neither an exception nor a result.
void frm_FileManage::FinishRename(QTreeWidgetItem *node)
{
    // Setting the node's text below is itself an item change; the flag stops such a change from
    // starting a second rename inside the first.
    if (!node || m_renaming)
        return;
    const QString oldName = node->data(0, kCommandNameRole).toString();
    const QString newName = node->text(0).trimmed();
    if (newName == oldName)
        return;
    m_renaming = true;
    const QSignalBlocker quiet(trv_File);
    auto restore = [&] { node->setText(0, oldName); };
    try {
        // The root, a blank name and a refused name all end with the old text restored. This
        // return leaves before the reset at the end of the method, so it must clear the flag
        // itself.
        if (!node->parent() || newName.isEmpty() || refuseName(newName, false)) {
            restore();
            m_renaming = false;
            return;
        }
        const QString from = DocStoreFolder::NativePath(treePath(node));
        const QString to = DocStoreFolder::NativePath(DocStoreFolder::ChildTreePath(treePath(node->parent()), newName));
        requireInStore(from);
        requireInStore(to);
        // An occupied target and a rename that the system refuses give the same error. The catch
        // below then restores the node's text.
        if (QFileInfo::exists(to) || !QDir().rename(from, to))
            throw TrappedError::runtime(58, QStringLiteral("文件已存在。"));
        const qint32 number = node->data(0, kCommandKeyRole).toString().mid(1).toInt();
        // Find searches forward from the current row, so without going to the first row a folder
        // placed earlier in the set would be missed.
        m_folders->MoveFirst();
        m_folders->Find(DocStoreFolder::NumberCriterion(number));
        if (m_folders->Eof())
            throw TrappedError::runtime(3021, QStringLiteral("没有当前记录。"));
        m_folders->Field(QStringLiteral("目录名称")).setValue(newName);
        if (!gSQLAction->SaveReset(m_folders, qint32(ado::adAffectAll))) {
            // The row keeps the old name, so the disk folder does too.
            cancelPending(m_folders);
            // The disk was renamed before the save, so the same step is taken backwards with the
            // two paths exchanged.
            QDir().rename(to, from);
            restore();
        } else {
            // Written again because the user's text may carry outer spaces: " 2011 " is saved as
            // "2011" and must be shown that way.
            node->setText(0, newName);
            // The remembered name has to follow, or the next edit would be compared with a name
            // the folder no longer has.
            node->setData(0, kCommandNameRole, newName);
            // The listed folder, shown with its file, may be the renamed one or lie below it.
            const QTreeWidgetItem *listed =
                folderNode(DocStoreFolder::FolderKey(lw_Right->property("Tag").toString().toInt()));
            // The listing's Tag holds the number of the folder it shows. An empty folder box means
            // that no file's details are shown, so there is no path to refresh.
            if (listed && !boxText(FolderBox).isEmpty())
                setBoxText(FolderBox, shownPath(listed));
        }
    } catch (...) {
        restore();
        DocStoreFolder::LogActiveError(QStringLiteral("In Dir"), 1);
    }
    m_renaming = false;
}

// Deletes the selected folder with everything below it: the rows first, then the disk, then the
// nodes. When the rows cannot be deleted, the disk and the tree are left as they were.
void frm_FileManage::DeleteFolder()
{
    QTreeWidgetItem *node = trv_File->currentItem();
    if (!node || !node->parent())
        return; // the root stays
    // Any answer other than 6 leaves everything untouched.
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("删除目录将同时删除目录下的所以子目录和文件 。") + QLatin1Char('\r')
                                        + QStringLiteral("确定删除？"),
                                    36, QString())
        != 6)
        return;
    try {
        // The tree is walked level by level and each number is put in front, so folders come after
        // those below them. If 2 holds 5 and 6, and 5 holds 9, the walk meets 2, 5, 6, 9 and the
        // list is 9, 6, 5, 2.
        QList<qint32> numbers;
        QList<QTreeWidgetItem *> pending{node};
        while (!pending.isEmpty()) {
            QTreeWidgetItem *current = pending.takeFirst();
            const QString key = current->data(0, kCommandKeyRole).toString();
            // A node whose key does not start with "d" is passed over together with its children.
            if (!key.startsWith(u'd'))
                continue;
            numbers.prepend(key.mid(1).toInt());
            for (int i = 0; i < current->childCount(); ++i)
                pending.append(current->child(i));
        }
        const QString folder = DocStoreFolder::NativePath(treePath(node));
        requireInStore(folder);
        if (!DeleteFolderRows(numbers))
            return;
        if (!QDir(folder).removeRecursively())
            throw storePathError();
        const QSignalBlocker quiet(trv_File);
        // Deleting a tree item also deletes its children, so every key of the subtree must leave
        // m_nodes beforehand, or folderNode could answer a pointer to a deleted item.
        QList<QTreeWidgetItem *> gone{node};
        while (!gone.isEmpty()) {
            QTreeWidgetItem *current = gone.takeFirst();
            m_nodes.remove(current->data(0, kCommandKeyRole).toString());
            for (int i = 0; i < current->childCount(); ++i)
                gone.append(current->child(i));
        }
        // LocateFile falls back on this key, so it is dropped once its folder has gone from the
        // tree.
        if (m_lastLocatedKey.isEmpty() || !m_nodes.contains(m_lastLocatedKey))
            m_lastLocatedKey.clear();
        delete node;
        // The tree's signals are still blocked, so the listing and the boxes of the deleted folder
        // are emptied directly here.
        lw_Right->clear();
        clearBoxes();
        PublicFunction_Bas::ShowMsg(QStringLiteral("目录已删除。"), 64, QString());
    } catch (...) {
        DocStoreFolder::LogActiveError(QStringLiteral("mnu_DeleteDirErr"), 1);
    }
}

// Marks the rows of the given folders as deleted in both sets, then saves the sets together. It
// answers true only when both saves went through and were committed.
bool frm_FileManage::DeleteFolderRows(const QList<qint32> &numbers)
{
    if (!m_folders || !filesOpen())
        return false;
    for (const qint32 number : numbers) {
        m_files->setFilter(DocStoreFolder::FolderFilter(number));
        // After each deletion the filter is set again, so the count reflects the rows still left
        // and the loop ends at zero. A folder without files skips the loop.
        while (m_files->RecordCount() > 0) {
            m_files->MoveFirst();
            m_files->Delete();
            m_files->setFilter(DocStoreFolder::FolderFilter(number));
        }
        // A filter left on the folder set could hide the wanted row from Find. A number that is
        // not found is passed over without an error.
        m_folders->setFilter(QString());
        m_folders->MoveFirst();
        m_folders->Find(DocStoreFolder::NumberCriterion(number));
        if (!m_folders->Eof())
            m_folders->Delete();
    }
    // The filter of the last folder would otherwise keep hiding the other file rows from whoever
    // uses the set next.
    m_files->setFilter(QString());
    // Every row goes in one transaction, before anything on disk.
    gDBBase->OpenConnection(QString());
    bool saved = false;
    {
        // Leaving this block without the commit takes both saves back. The folders are saved only
        // after the files succeed, since && stops at the first failure.
        ado::TransactionGuard guard(*gDBBase->DB_Connection_ADO);
        saved = gSQLAction->SaveReset(m_files, qint32(ado::adAffectAll))
                && gSQLAction->SaveReset(m_folders, qint32(ado::adAffectAll));
        if (saved)
            guard.commit();
    }
    if (!saved)
        reopenRecordsets(); // what the sets marked as saved was taken back
    return saved;
}

// Replaces both sets with freshly read ones, so pending or wrongly marked rows go with the old
// sets. The current row is lost too; code that needs one must search again.
void frm_FileManage::reopenRecordsets()
{
    m_folders = gSQLAction->SQLOpenReSet(DocStoreFolder::FolderQuery(), false);
    m_files = gSQLAction->SQLOpenReSet(DocStoreFolder::FileQuery(), true);
}

// Copies a chosen file into the selected folder, registers it and shows it as the selected row.
// The copy comes before the row, so a failed copy adds nothing to the table.
void frm_FileManage::AddFile()
{
    CommonDialogs::OpenFileRequest request;
    request.owner = this;
    request.title = QStringLiteral("打开文件...");
    // The list alternates label and pattern, and the loop below joins each pair in Qt's form.
    // "HTM;HTML 文档(*.htm;*.html)" with "*.htm;*.html" becomes "HTM;HTML 文档 (*.htm *.html)": the
    // label is cut at its bracket and the semicolons become spaces.
    const QStringList pieces = (QStringLiteral("所有文件(*.*)|*.*|Word 文档(*.doc)|*.doc|")
                                + QStringLiteral("Excel 文档(*.xls)|*.xls|文本文件(*.txt)|*.txt|")
                                + QStringLiteral("HTM;HTML 文档(*.htm;*.html)|*.htm;*.html"))
                                   .split(u'|');
    for (int i = 0; i + 1 < pieces.size(); i += 2)
        request.filters << pieces.at(i).section(u'(', 0, 0) + QStringLiteral(" (")
                               + QString(pieces.at(i + 1)).replace(u';', u' ') + u')';
    request.filterIndex = 1;
    const CommonDialogs::FileChoice choice = CommonDialogs::chooseOpenFile(request);
    if (choice.cancelled())
        return;
    QTreeWidgetItem *node = trv_File->currentItem();
    if (!node || !filesOpen())
        return;
    const WaitPointer wait;
    const QString title = QFileInfo(choice.fileName).fileName();
    const QString target = DocStoreFolder::NativePath(DocStoreFolder::ChildTreePath(treePath(node).trimmed(), title));
    requireInStore(target);
    // When the chosen file is already the stored one, there is nothing to copy and only its row is
    // renewed. A target that does not exist has an empty canonical path, so an existing source
    // counts as different and is copied.
    if (QFileInfo(choice.fileName).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        // The stored file of that name is replaced only when the user says so, and only once the new
        // copy is whole: a copy that fails leaves the stored file as it was.
        if (QFileInfo::exists(target)
            && PublicFunction_Bas::ShowMsg(QStringLiteral("此目录中已有文件【") + title
                                               + QStringLiteral("】，是否用所选的文件替换它？"),
                                           36, QString())
                   != 6)
            return;
        const QString partial = target + QStringLiteral(".part");
        // QFile::copy does not overwrite, so a partial copy left from an earlier attempt would
        // make this one fail.
        QFile::remove(partial);
        if (!QFile::copy(choice.fileName, partial)) {
            QFile::remove(partial);
            throw storePathError();
        }
        // A true result means failure here, unlike the QFile calls around it.
        if (putFileInPlace(partial, target))
            throw storePathError();
    }
    // A name already registered in the folder keeps its one row, with the time renewed.
    const qint32 number = selectedFolderNumber();
    // The search by name is limited to this folder, so a file of the same name in another folder
    // keeps its own row.
    m_files->setFilter(DocStoreFolder::FolderFilter(number));
    if (m_files->RecordCount() > 0) {
        m_files->MoveFirst();
        m_files->Find(DocStoreFolder::FileNameCriterion(title));
    }
    // A new row is added when the folder has no rows or the name was not found. Otherwise Find has
    // left the matching row current, and the fields below overwrite it.
    if (m_files->RecordCount() == 0 || m_files->Eof())
        m_files->AddNew();
    m_files->Field(QStringLiteral("文件名")).setValue(title);
    m_files->Field(QStringLiteral("目录序号")).setValue(number);
    m_files->Field(QStringLiteral("添加时间")).setValue(QDateTime::currentDateTime());
    m_rowState = RowState::None;
    SaveFileInfoToDB(true);
    // Runs from the end because taking a row out shifts those after it. The old row of a replaced
    // file goes, so the name is not listed twice.
    for (int i = lw_Right->topLevelItemCount() - 1; i >= 0; --i) {
        if (lw_Right->topLevelItem(i)->data(0, kCommandKeyRole).toString() == DocStoreFolder::FileRowKey(title))
            delete lw_Right->takeTopLevelItem(i);
    }
    QString type = addedFileType(title);
    const QFileInfo stored(target);
    // Size and time are read from the stored copy, not from the file the user picked.
    QTreeWidgetItem *added = addListRow(DocStoreFolder::FileRowKey(title), title,
                                        Icon_AddToImageList(target, type, img_ListView2), stored.size(),
                                        stored.lastModified());
    // The added file is the selected row, as its details are the ones shown: 删除文件 and 保存 act on
    // the row that is selected, and must not meet another file's details.
    lw_Right->setCurrentItem(added);
    enableFileButtons(true);
    node->setExpanded(true);
}

// Deletes the selected file's row and then the file. If the row's deletion cannot be saved it is
// cancelled, and the file stays on disk.
void frm_FileManage::DeleteFile()
{
    QTreeWidgetItem *row = lw_Right->currentItem();
    QTreeWidgetItem *node = trv_File->currentItem();
    if (!row || !node)
        return;
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("删除文件后将不可恢复。") + QLatin1Char('\r') + QStringLiteral("确定删除？"),
                                    36, QString())
        != 6)
        return;
    const QString path = DocStoreFolder::NativePath(DocStoreFolder::ChildTreePath(treePath(node), row->text(0)));
    requireInStore(path);
    // The number box tells whether the file is registered. When it is empty, the table is left
    // alone and only the file on disk is deleted.
    const QString number = boxText(NumberBox).trimmed();
    if (!number.isEmpty() && filesOpen()) {
        m_files->MoveFirst();
        m_files->Find(DocStoreFolder::NumberCriterion(vb::CLng(number)));
        if (!m_files->Eof()) {
            m_files->Delete();
            if (!gSQLAction->SaveReset(m_files, qint32(ado::adAffectAll))) {
                cancelPending(m_files);
                return;
            }
        }
    }
    // A file that is already missing from the disk is not an error; its listing row is still
    // removed.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw storePathError();
    delete lw_Right->takeTopLevelItem(lw_Right->indexOfTopLevelItem(row));
    // No row stands selected with the emptied details: the next 删除文件 or 保存 waits for a click on
    // the row it is meant for.
    lw_Right->setCurrentItem(nullptr);
    lw_Right->clearSelection();
    enableFileButtons(false);
    PublicFunction_Bas::ShowMsg(QStringLiteral("文件已删除。"), 64, QString());
    clearBoxes();
    m_rowState = RowState::None;
}

// Saves the detail boxes into the current row of m_files and renames the file on disk when its
// name was changed. It relies on that current row being the file whose details are shown.
void frm_FileManage::SaveDetails()
{
    if (boxText(NameBox).isEmpty()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("“文件名”不能为空。"), 64, SysInfo ? SysInfo->sComputerName : QString());
        return;
    }
    QTreeWidgetItem *node = trv_File->currentItem();
    if (!node || !filesOpen() || m_files->Eof() || m_files->Bof())
        return;
    const QString newName = boxText(NameBox).trimmed();
    if (refuseName(newName, true))
        return;
    // An empty box is given a single space before it is saved; the description below gets the same
    // treatment.
    if (boxText(DocNumberBox).isEmpty())
        setBoxText(DocNumberBox, QStringLiteral(" "));
    if (boxText(DescriptionBox).isEmpty())
        setBoxText(DescriptionBox, QStringLiteral(" "));
    m_files->Field(QStringLiteral("文件编号")).setValue(boxText(DocNumberBox));
    // The old name comes from the row, because the box already holds what the user typed.
    const QString oldName = PublicFunction_Bas::NzValue(m_files->Field(QStringLiteral("文件名")).Value()).toString();
    const QString from = DocStoreFolder::NativePath(DocStoreFolder::ChildTreePath(treePath(node), oldName));
    const QString to = DocStoreFolder::NativePath(DocStoreFolder::ChildTreePath(treePath(node), newName));
    const bool renaming = oldName != newName;
    if (renaming) {
        m_files->Field(QStringLiteral("文件名")).setValue(newName);
        try {
            requireInStore(from);
            requireInStore(to);
            // The file is renamed before the row is saved, so a name already taken is found while
            // the row can still be cancelled.
            if (QFileInfo::exists(to) || !QFile::rename(from, to))
                throw storePathError();
        } catch (...) {
            // The stored row keeps the name of the file on disk.
            m_files->CancelUpdate();
            fillBoxes(oldName);
            // Thrown on so that cmd_File_Click logs it; the boxes already show the old name again.
            throw;
        }
    }
    if (!SaveFileInfoToDB(false)) {
        // The row kept the old name: so does the file.
        if (renaming)
            QFile::rename(to, from);
        return;
    }
    if (QTreeWidgetItem *row = lw_Right->currentItem()) {
        row->setText(0, boxText(NameBox));
        // The row's key is made from the file name, so it must change with it, or LocateFile and
        // AddFile would no longer find this row.
        row->setData(0, kCommandKeyRole, DocStoreFolder::FileRowKey(boxText(NameBox)));
    }
}

void frm_FileManage::OpenSelected()
{
    QTreeWidgetItem *node = trv_File->currentItem();
    if (!node)
        return;
    const QString folderPath = treePath(node);
    const QTreeWidgetItem *row = lw_Right->currentItem();
    // With no row selected the folder itself is opened. That may be the store root, which is why
    // the check below lets the root pass.
    const QString path = DocStoreFolder::NativePath(row ? DocStoreFolder::ChildTreePath(folderPath, row->text(0)) : folderPath);
    requireInStore(path, true);
    // A folder is shown by the desktop; a file is judged first and a program never started.
    if (QFileInfo(path).isDir())
        PublicFunction_Bas::OpenPathOrSay(path);
    else
        PublicFunction_Bas::OpenJudgedFile(path);
}

void frm_FileManage::ShowSearch()
{
    execModalOnce(std::make_unique<frm_FileSearch>(this));
}

void frm_FileManage::ShowHelp()
{
    // Nothing happens when the registry gives no window. The key is handed over before the window
    // is shown, and the window deletes itself on closing, so no pointer to it is kept.
    if (QWidget *help = WindowRegistry::Create(QStringLiteral("Frm_HelpWord"))) {
        help->setAttribute(Qt::WA_DeleteOnClose);
        CallByName(help, "Let_StrKey", {m_sfKey});
        help->show();
        help->raise();
    }
}

void frm_FileManage::LocateFile(const QString &fileName, int folderNo)
{
    // A folder that is gone leaves the one located before selected, and no file is chosen in it.
    const bool found = folderNode(DocStoreFolder::FolderKey(folderNo)) != nullptr;
    if (found)
        m_lastLocatedKey = DocStoreFolder::FolderKey(folderNo);
    // After folder 12 was located, a call for a missing folder 99 selects and lists "d12" again
    // and then returns without choosing a file.
    if (QTreeWidgetItem *node = folderNode(m_lastLocatedKey)) {
        trv_File->setCurrentItem(node);
        // The listing has to be filled before the loop below can look for the file's row in it.
        listSelectedFolder();
    }
    if (!found)
        return;
    const QString key = DocStoreFolder::FileRowKey(fileName);
    for (int i = 0; i < lw_Right->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lw_Right->topLevelItem(i);
        if (row->data(0, kCommandKeyRole).toString() == key) {
            lw_Right->setCurrentItem(row);
            // Selecting a row from code is not a click, so the click's handler is called directly
            // to bring up the file's details.
            listRowClicked();
            break;
        }
    }
}

// Answers null until BuildFolderPopup has run, and again once the bar has been destroyed; callers
// must check.
xtp::CommandBar *frm_FileManage::FolderPopup()
{
    return gFolderPopup;
}

xtp::CommandBar *frm_FileManage::BuildFolderPopup()
{
    if (gFolderPopup)
        return gFolderPopup;
    xtp::CommandBars *bars = nullptr;
    // The main window's bars are preferred, and no Execute connection is made for them here. Only
    // the window's own bars are connected to ActionFun below.
    if (QWidget *main = Frm_Bar::mainWindowOwner())
        bars = main->findChild<xtp::CommandBars *>();
    if (!bars) {
        // No main window (the window on its own): the window's own bars carry the popup.
        if (!m_ownBars) {
            m_ownBars = new xtp::CommandBars(static_cast<QWidget *>(this));
            connect(m_ownBars, &xtp::CommandBars::Execute, this, [this](int id) { ActionFun(id); });
        }
        bars = m_ownBars;
    }
    gFolderPopup = bars->AddPopupBar(QStringLiteral("MenFileDir"));
    // The ids are the Command values that ActionFun switches on, so a new entry needs a case there
    // or choosing it does nothing.
    gFolderPopup->Add(xtp::ControlButton, AddFileCommand, QStringLiteral("增加文件"));
    gFolderPopup->Add(xtp::ControlButton, RenameFolderCommand, QStringLiteral("重命名"));
    gFolderPopup->Add(xtp::ControlButton, AddFolderCommand, QStringLiteral("增加目录"));
    gFolderPopup->Add(xtp::ControlButton, DeleteFolderCommand, QStringLiteral("删除目录"));
    return gFolderPopup;
}

void frm_FileManage::ShowFolderPopup()
{
    // Builds the bar on first use, so there is no need to call BuildFolderPopup beforehand. The
    // position is the pointer's place on the screen.
    BuildFolderPopup()->ShowPopup(QCursor::pos());
}
