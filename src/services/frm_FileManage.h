#pragma once

// The document store window "文件管理": the folder tree on the left; on the right the listing of the
// selected folder on disk, the details of the selected file and a strip of eight buttons. It adds,
// renames and deletes folders and files keeping the disk and the tables TSysFileTree and TSysFile in
// step, opens documents with the desktop and starts the file search. One instance, in the workspace.

#include "platform/ado/Recordset.h"
#include "platform/xtp/ImageList.h"
#include "services/FileIconList.h"

#include <QHash>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;

namespace xtp {
class CommandBar;
class CommandBars;
}

class frm_FileManage : public QWidget
{
    Q_OBJECT

public:
    explicit frm_FileManage(QWidget *parent = nullptr);
    ~frm_FileManage() override;

    // The popup bar's commands: 4021 add folder, 4022 delete folder, 4023 add file, 4024 rename the
    // selected folder; any other id does nothing.
    Q_INVOKABLE void ActionFun(int id);
    // Selects the folder and, in its listing, the file; a folder that is gone leaves the folder
    // located before selected.
    Q_INVOKABLE void LocateFile(const QString &fileName, int folderNo);
    // The picture index for the file in the window's own icon list (see FileIcons::AddToImageList).
    Q_INVOKABLE int Icon_AddToImageList(const QString &fileName, const QString &fileType);
    int Icon_AddToImageList(const QString &fileName, QString &fileType, FileIconList &imageList);
    Q_INVOKABLE void Icon_Extract(const QString &fileName, QLabel *pictureBox);
    // The function key under which 帮助 opens help.
    Q_INVOKABLE void LetsfKey(const QString &key);

    enum Button { AddFolderButton, DeleteFolderButton, AddFileButton, DeleteFileButton, OpenButton, SaveButton,
                  SearchButton, HelpButton, ButtonCount };
    enum DetailBox { NumberBox, DocNumberBox, NameBox, AddedBox, FolderBox, DescriptionBox, BoxCount };
    enum Command : int { AddFolderCommand = 4021, DeleteFolderCommand = 4022, AddFileCommand = 4023,
                         RenameFolderCommand = 4024 };

    QWidget *pic_Tree;
    QTreeWidget *trv_File;
    QWidget *pic_Slider;
    QWidget *pic_Content;
    QGroupBox *Frm_FileList;
    QTreeWidget *lw_Right;
    QGroupBox *fra_Content;
    QLabel *lbl_Field[BoxCount];
    QLineEdit *txt_Field[DescriptionBox];
    QTextEdit *txt_Description; // txt_Field(5)
    QWidget *Pic_Button;
    QvButton *cmd_File[ButtonCount];
    QLabel *pic_Icon;
    // Tree pictures: 1 the root, 5 a folder, 7 a selected folder.
    xtp::ImageList ils_Tree;
    FileIconList img_ListView2;

    // The shown text of a detail box (box 5 is several lines).
    QString boxText(int box) const;
    void setBoxText(int box, const QString &text);
    // The tree node of the key ("d1", "d" & 序号); null when there is none.
    QTreeWidgetItem *folderNode(const QString &key) const;
    // The tree path of the node ("文档管理\合同\2011").
    QString treePath(const QTreeWidgetItem *node) const;
    // The node's path as the window shows it, written as this platform writes paths ("文档管理/合同/2011").
    QString shownPath(const QTreeWidgetItem *node) const;
    // The popup bar "MenFileDir", built on first use on the main window's command bars (or on the
    // window's own when there is no main window); null before.
    static xtp::CommandBar *FolderPopup();
    // Builds "MenFileDir" when it is not built yet and answers it.
    xtp::CommandBar *BuildFolderPopup();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class RowState { None, New, Existing };

    // Loading and listing (frm_FileManage.cpp).
    void buildControls();
    void loadStore();
    QTreeWidgetItem *addFolderNode(QTreeWidgetItem *parent, qint32 number, const QString &name);
    void listSelectedFolder();
    QTreeWidgetItem *addListRow(const QString &key, const QString &name, int picture, qint64 bytes,
                                const QDateTime &modified);
    void listRowClicked();
    void showFileDetails(const QString &fileName);
    void fillBoxes(const QString &fileName);
    void writeBoxes();
    void clearBoxes();
    bool SaveFileInfoToDB(bool saveOnly);
    qint32 selectedFolderNumber() const;
    QString selectedListKey() const;
    void enableFileButtons(bool file);
    void layoutRightPanel();
    void layoutButtonStrip();

    // Commands (frm_FileManageCommands.cpp).
    void cmd_File_Click(int index);
    void runButton(const QString &caption);
    void AddFolder();
    void StartRename();
    void FinishRename(QTreeWidgetItem *node);
    void DeleteFolder();
    bool DeleteFolderRows(const QList<qint32> &numbers);
    void AddFile();
    void DeleteFile();
    void SaveDetails();
    void OpenSelected();
    void ShowSearch();
    void ShowHelp();
    void ShowFolderPopup();
    void reopenRecordsets();
    // The file rows, read again when the set is found closed; false when they cannot be read.
    bool filesOpen();

    QString m_sfKey;
    ado::RecordsetPtr m_folders;
    ado::RecordsetPtr m_files;
    RowState m_rowState = RowState::None;
    QHash<QString, QTreeWidgetItem *> m_nodes;
    QString m_lastLocatedKey;
    bool m_renaming = false;
    xtp::CommandBars *m_ownBars = nullptr;
};
