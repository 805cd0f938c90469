// The document store window on both engines: loading the folder tree and its disk folders, listing
// a folder, registering files found on disk, and the folder and file commands keeping the disk and
// the tables in step; names that would step out of the store are refused.

#include "services/DocStoreFixture.h"

#include "records/grid/InputBoxAnswer.h"
#include "support/Screenshots.h"

#include "common/DesktopOpen.h"
#include "core/CallByName.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTextEdit>
#include <QUrl>

namespace {

using Button = frm_FileManage::Button;

// Drives frm_FileManage by clicks, typed keys and commands, and compares what it leaves in the
// disk folder, in the tables TSysFileTree and TSysFile, and in the window's tree, list and detail
// boxes. Folder rows are added before openWindow(), because the tree is built while the window
// loads; files may come later, because a folder is read when it is clicked. Answers to message
// boxes and input boxes are queued before the press that raises them. The tests run once for each
// engine.
QList<QUrl> gOpenedUrls;
// Takes the place of the desktop while a test runs: the URL is kept and nothing is launched. The
// list lives outside the fixture, so it carries over from one engine's run to the next unless it
// is cleared.
bool recordOpened(const QUrl &url)
{
    gOpenedUrls << url;
    return true;
}

// Loads twice: first from an empty table, where the window has to write the root row itself, then
// from a tree with the awkward rows in it.
TEST_P(DocStoreTest, LoadingBuildsTheTreeFromTheRowsAndMakesTheirFolders)
{
    // An empty table: the root alone, its row written and its folder made.
    exec(QStringLiteral("DELETE FROM TSysFileTree"));
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    openWindow();
    ASSERT_EQ(window->trv_File->topLevelItemCount(), 1);
    EXPECT_EQ(window->trv_File->topLevelItem(0)->text(0), "文档管理");
    EXPECT_EQ(window->trv_File->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(QFileInfo(storePath()).isDir());
    EXPECT_EQ(scalar("SELECT count(*) FROM TSysFileTree WHERE 序号=1 AND 父序号=1").toInt(), 1);
    // openWindow() builds the new window before the old one is released, so the old one is closed
    // here to keep two from being alive during the second load.
    window.reset();

    // The auto-number goes on past the root; same names under two parents are two folders; a row
    // that is its own parent is never shown.
    const qint32 contract = addFolderRow("合同", 1);
    EXPECT_GT(contract, 1);
    const qint32 year = addFolderRow("2011", contract);
    const qint32 invoice = addFolderRow("发票", 1);
    const qint32 otherYear = addFolderRow("2011", invoice);
    // Number and parent are both given as 90 to make the row its own parent. It must neither
    // appear in the tree nor get a disk folder.
    exec(QStringLiteral("INSERT INTO TSysFileTree (序号, 父序号, 目录名称) VALUES (90, 90, '自身')"));
    openWindow();
    QTreeWidgetItem *root = window->trv_File->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(node(contract)->parent(), root);
    EXPECT_EQ(node(year)->parent(), node(contract));
    EXPECT_EQ(node(otherYear)->parent(), node(invoice));
    EXPECT_EQ(node(90), nullptr);
    // treePath() joins names with a backslash on every platform; storePath() and the folder box
    // use "/".
    EXPECT_EQ(window->treePath(node(year)), "文档管理\\合同\\2011");
    for (const char *folder : {"合同/2011", "发票/2011"})
        EXPECT_TRUE(QFileInfo(storePath(QString::fromUtf8(folder))).isDir()) << folder;
    EXPECT_FALSE(QFileInfo::exists(storePath("自身")));
}

// A row whose parent is missing ends the load: nodes made before it stay, later rows are not
// reached, and the error is logged under Form_Load.
TEST_P(DocStoreTest, AFolderRowWithoutItsParentStopsTheLoadThere)
{
    // In the query's order (by parent): 甲, 乙, the orphan, then 丁, which is not shown.
    const qint32 first = addFolderRow("甲", 1);
    // 丙 is added and deleted just to obtain a parent number that no row has.
    const qint32 gone = addFolderRow("丙", 1);
    exec(QStringLiteral("DELETE FROM TSysFileTree WHERE 目录名称='丙'"));
    addFolderRow("孤儿", gone);
    const qint32 second = addFolderRow("乙", first);
    // 丁 hangs below 乙 to place it after the orphan. If 甲 is 2 and 丙 was 3, then 乙 has parent 2 and
    // the orphan parent 3, while 乙 itself was added later with a higher number, so 丁 sorts last.
    const qint32 after = addFolderRow("丁", second);
    openWindow();
    EXPECT_NE(node(second), nullptr);
    EXPECT_EQ(node(after), nullptr);
    EXPECT_TRUE(loggedPositions().contains("Form_Load"));
}

TEST_P(DocStoreTest, ListingShowsFilesAndSubFoldersAndRegistersFilesAtSelection)
{
    const qint32 folder = addFolderRow("资料", 1);
    const qint32 empty = addFolderRow("空", 1);
    // old.txt is the one file with a row. a.txt has none and should gain one on selection, .hidden
    // should not be listed, and 子 is a folder on disk without a row of its own.
    addFileRow("old.txt", folder);
    writeFile(storePath("资料/a.txt"), 1536);
    writeFile(storePath("资料/old.txt"), 2048);
    writeFile(storePath("资料/.hidden"), 1);
    QDir().mkpath(storePath("资料/子"));
    {
        // ReadWrite keeps the 1536 bytes, where WriteOnly alone would truncate the file. The time
        // is set after the content, since writing would renew it.
        QFile afternoon(storePath("资料/a.txt"));
        ASSERT_TRUE(afternoon.open(QIODevice::ReadWrite));
        afternoon.setFileTime(QDateTime(QDate(2011, 8, 17), QTime(15, 30)), QFileDevice::FileModificationTime);
    }
    openWindow();
    clickFolder(folder);
    // Sizes are bytes divided by 1024: 1536 gives 1.5 and 2048 gives 2. A sub-folder shows 0 KB.
    EXPECT_EQ(listed(), QStringList({"a.txt|1.5 KB", "old.txt|2 KB", "子|0 KB"}));
    EXPECT_EQ(window->lw_Right->topLevelItem(0)->text(2), "2011-08-17");
    EXPECT_EQ(window->lw_Right->property("Tag").toString(), QString::number(folder));
    // The first row was a file put there by other means: it got its row, stamped now.
    EXPECT_EQ(fileRows(), QStringList({"old.txt@" + QString::number(folder), "a.txt@" + QString::number(folder)}));
    // No list row was clicked here; showing a folder selects its first row and fills the details
    // from it.
    EXPECT_EQ(window->txt_Field[frm_FileManage::NameBox]->text(), "a.txt");
    EXPECT_EQ(window->txt_Field[frm_FileManage::FolderBox]->text(), "文档管理/资料");
    EXPECT_FALSE(window->txt_Field[frm_FileManage::NumberBox]->text().isEmpty());
    EXPECT_TRUE(window->txt_Field[frm_FileManage::AddedBox]->text().startsWith(QDate::currentDate().toString("yyyy-MM-dd")));
    EXPECT_TRUE(window->cmd_File[Button::DeleteFileButton]->isEnabled());

    // A registered file shows its row; a sub-folder shows nothing and disables the file buttons.
    clickRow("old.txt");
    EXPECT_EQ(window->txt_Field[frm_FileManage::AddedBox]->text(), "2011-08-17 14:30:00");
    clickRow("子");
    EXPECT_TRUE(window->txt_Field[frm_FileManage::NameBox]->text().isEmpty());
    EXPECT_FALSE(window->cmd_File[Button::DeleteFileButton]->isEnabled());
    EXPECT_FALSE(window->cmd_File[Button::SaveButton]->isEnabled());
    // Selecting the sub-folder must not register it as a file, so the count stays at two.
    EXPECT_EQ(fileRows().size(), 2);

    // An empty folder lists nothing and disables them too.
    window->cmd_File[Button::SaveButton]->setEnabled(true);
    clickFolder(empty);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(window->cmd_File[Button::SaveButton]->isEnabled());

    // A file in a folder that has no rows yet is registered as well.
    writeFile(storePath("空/b.doc"));
    // The folder is already the current one; clicking it again must read the disk afresh and find
    // b.doc.
    clickFolder(empty);
    EXPECT_TRUE(fileRows().contains("b.doc@" + QString::number(empty)));
}

// Differs from the listing test in one point: TSysFile holds no row whatever. The file is still
// listed, but it is not registered and its details stay empty.
TEST_P(DocStoreTest, WithNoFileRowsAtAllSelectingAFileShowsNoDetails)
{
    const qint32 folder = addFolderRow("资料", 1);
    writeFile(storePath("资料/a.txt"));
    openWindow();
    clickFolder(folder);
    EXPECT_EQ(listed().size(), 1);
    EXPECT_TRUE(window->txt_Field[frm_FileManage::NameBox]->text().isEmpty());
    EXPECT_TRUE(fileRows().isEmpty());
}

// The disk folder is made first, then the row, then the node, so a failure at the first step
// leaves the other two undone. The name is trimmed: " 2011 " becomes the folder 2011.
TEST_P(DocStoreTest, AddingAFolderMakesItsDiskFolderRowAndNode)
{
    const qint32 contract = addFolderRow("合同", 1);
    openWindow();
    clickFolder(contract);
    InputBoxShown shown;
    answerInputBox(" 2011 ", &shown);
    press(Button::AddFolderButton);
    EXPECT_EQ(shown.prompt, "输入目录名称：");
    EXPECT_EQ(shown.title, "增加目录");
    EXPECT_TRUE(QFileInfo(storePath("合同/2011")).isDir());
    ASSERT_EQ(folderRows(), QStringList({"合同<1", "2011<" + QString::number(contract)}));
    const qint32 added = scalar("SELECT max(序号) FROM TSysFileTree").toInt();
    ASSERT_NE(node(added), nullptr);
    EXPECT_EQ(node(added)->parent(), node(contract));
    EXPECT_TRUE(node(contract)->isExpanded());

    // The same name again under the same parent fails at the disk step: no row, no node.
    clickFolder(contract);
    answerInputBox("2011");
    press(Button::AddFolderButton);
    EXPECT_EQ(folderRows().size(), 2);
    EXPECT_EQ(node(contract)->childCount(), 1);
    EXPECT_TRUE(loggedPositions().contains("In Dir Button"));
}

// Each refused name must raise one message naming the offending part and leave rows and disk as
// they were. "../外面" is reported for its "/", because ".." is refused just when it is the whole
// name.
TEST_P(DocStoreTest, NamesThatWouldLeaveTheirFolderAreRefused)
{
    const struct
    {
        const char *typed;
        const char *message;
    } cases[] = {
        {"a'b", "输入的名字中不能含有<'>符号"},
        {"a\\b", "输入的名字中不能含有<\\>符号"},
        {"../外面", "输入的名字中不能含有</>符号"},
        {"..", "输入的名字中不能含有<..>符号"},
        {".", "输入的名字中不能含有<.>符号"},
    };
    openWindow();
    clickFolder(1);
    // Taken after the load, which itself makes the root folder, so that a later difference can
    // come from the refused names alone.
    const QStringList before = QDir(storePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(1);
        answerInputBox(QString::fromUtf8(c.typed));
        // Goes in by the command number, the way the popup does, rather than by the button; the
        // name check has to hold on that road too.
        window->ActionFun(frm_FileManage::AddFolderCommand);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().first().prompt, QString::fromUtf8(c.message));
        EXPECT_TRUE(folderRows().isEmpty());
        EXPECT_EQ(QDir(storePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
    // This is where "../外面" would have landed: beside the store's root folder, not in it.
    EXPECT_FALSE(QFileInfo::exists(DocStoreFolder::BaseFolder() + "/外面"));

    // A file name typed into the details is held to the same rule.
    addFileRow("a.txt", 1);
    writeFile(storePath("a.txt"));
    // Closed and reopened after the file and its row are in place. The click on the root then
    // selects a.txt, and its name box can be edited without clicking the row.
    window.reset();
    openWindow();
    clickFolder(1);
    typeInto(window->txt_Field[frm_FileManage::NameBox], "../a.txt");
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(1);
    press(Button::SaveButton);
    ASSERT_EQ(MessageBoxService::requests().size(), 1) << listed().join(",").toStdString();
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "输入的名字中不能含有</>符号");
    EXPECT_EQ(fileRows(), QStringList({"a.txt@1"}));
    EXPECT_TRUE(QFileInfo::exists(storePath("a.txt")));
}

// The folder exists on disk by the time its row is refused, so the add has to take the folder away
// again and make no node.
TEST_P(DocStoreTest, AFolderWhoseRowCannotBeSavedLeavesNoFolderBehind)
{
    openWindow();
    clickFolder(1);
    refuseInserts("TSysFileTree", "目录名称", "拒绝");
    answerInputBox("拒绝");
    press(Button::AddFolderButton);
    EXPECT_FALSE(QFileInfo::exists(storePath("拒绝")));
    EXPECT_EQ(window->trv_File->topLevelItem(0)->childCount(), 0);
    // Lifted before the second add. Had the refused row been kept for saving, it would now go
    // through as well and folderRows() would show 拒绝 next to 好.
    dropRefusal("TSysFileTree");
    // Nothing stays pending for the next save to send.
    answerInputBox("好");
    press(Button::AddFolderButton);
    EXPECT_EQ(folderRows(), QStringList({"好<1"}));
}

// One row changes in a rename. Sub-folders refer to their parent by number, so the path of 2011
// follows from the new node text, and its files move along with the disk folder.
TEST_P(DocStoreTest, RenamingAFolderMovesItsFolderAndRow)
{
    const qint32 contract = addFolderRow("合同", 1);
    const qint32 year = addFolderRow("2011", contract);
    addFolderRow("发票", 1);
    openWindow();
    writeFile(storePath("合同/2011/a.txt"));
    renameNode(node(contract), "合约"); // the label edit ending
    EXPECT_TRUE(QFileInfo::exists(storePath("合约/2011/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(storePath("合同")));
    EXPECT_EQ(folderRows().first(), "合约<1");
    EXPECT_EQ(window->treePath(node(year)), "文档管理\\合约\\2011");

    // Taken: the disk refuses, the node and the row keep their name. The root keeps its name.
    renameNode(node(contract), "发票");
    EXPECT_EQ(node(contract)->text(0), "合约");
    EXPECT_EQ(folderRows().first(), "合约<1");
    EXPECT_TRUE(loggedPositions().contains("In Dir"));
    MessageBoxService::queueAnswer(1);
    renameNode(node(contract), "合/约"); // a separator is refused like the apostrophe when adding
    // Exactly one request also shows that the refused rename to 发票 raised no box: the queue's
    // record was not cleared in between.
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "输入的名字中不能含有</>符号");
    EXPECT_EQ(node(contract)->text(0), "合约");
    EXPECT_TRUE(QFileInfo(storePath("合约")).isDir());
    renameNode(window->trv_File->topLevelItem(0), "别名");
    EXPECT_EQ(window->trv_File->topLevelItem(0)->text(0), "文档管理");
    EXPECT_TRUE(QFileInfo(storePath()).isDir());
}

// Rows go by folder number through the whole branch, whether or not their files exist: a.txt has a
// row but was never written to disk, b.txt has both. 发票 and its file row lie outside the branch
// and must stay.
TEST_P(DocStoreTest, DeletingAFolderTakesItsSubFoldersRowsAndFiles)
{
    const qint32 contract = addFolderRow("合同", 1);
    const qint32 year = addFolderRow("2011", contract);
    const qint32 kept = addFolderRow("发票", 1);
    addFileRow("a.txt", contract);
    addFileRow("b.txt", year);
    addFileRow("c.txt", kept);
    openWindow();
    writeFile(storePath("合同/2011/b.txt"));
    clickFolder(contract);

    MessageBoxService::queueAnswer(7); // No: nothing changes
    press(Button::DeleteFolderButton);
    EXPECT_EQ(folderRows().size(), 3);
    EXPECT_TRUE(QFileInfo::exists(storePath("合同/2011/b.txt")));

    MessageBoxService::clear();
    MessageBoxService::queueAnswer(6);
    MessageBoxService::queueAnswer(1);
    // The button was answered with no above; the same deletion is now reached by its command
    // number, with 6 for yes and 1 to close the closing message.
    window->ActionFun(frm_FileManage::DeleteFolderCommand);
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "删除目录将同时删除目录下的所以子目录和文件 。\r确定删除？");
    EXPECT_EQ(MessageBoxService::requests().at(1).prompt, "目录已删除。");
    EXPECT_EQ(folderRows(), QStringList({"发票<1"}));
    EXPECT_EQ(fileRows(), QStringList({"c.txt@" + QString::number(kept)}));
    EXPECT_FALSE(QFileInfo::exists(storePath("合同")));
    EXPECT_EQ(node(contract), nullptr);
    EXPECT_EQ(node(year), nullptr);

    // The root is never deleted.
    MessageBoxService::clear();
    clickFolder(1);
    press(Button::DeleteFolderButton);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(QFileInfo(storePath()).isDir());
}

// Runs once with each table refusing. Whichever delete comes first, one of the passes has it
// succeed before the other fails, so the test proves that both are undone together. The disk
// folder may go only after the rows are gone.
TEST_P(DocStoreTest, AFailedRowDeleteKeepsEveryRowAndTheFolderOnDisk)
{
    // Either table failing takes back the rows of both, and the disk is not touched.
    for (const char *failing : {"TSysFile", "TSysFileTree"}) {
        SCOPED_TRACE(failing);
        // The second pass finds the rows of the first, as their delete failed. The root row 1 is
        // spared because the tree hangs from it.
        exec("DELETE FROM TSysFile");
        exec("DELETE FROM TSysFileTree WHERE 序号<>1");
        const qint32 contract = addFolderRow("合同", 1);
        addFileRow("a.txt", contract);
        openWindow();
        clickFolder(contract);
        refuseDeletes(failing);
        MessageBoxService::queueAnswer(6);
        press(Button::DeleteFolderButton);
        // Lifted before the next pass, whose own clean-up deletes from the same tables.
        dropDeleteRefusal(failing);
        EXPECT_TRUE(QFileInfo(storePath("合同")).isDir());
        EXPECT_EQ(folderRows(), QStringList({"合同<1"}));
        EXPECT_EQ(fileRows(), QStringList({"a.txt@" + QString::number(contract)}));
        EXPECT_NE(node(contract), nullptr);
        window.reset();
        QDir(storePath("合同")).removeRecursively();
    }
}

TEST_P(DocStoreTest, AddingAFileCopiesItInOnceAndListsIt)
{
    const qint32 folder = addFolderRow("资料", 1);
    QTemporaryDir outside;
    chosenFile = outside.filePath("报告.doc");
    writeFile(chosenFile, 3072);
    openWindow();
    clickFolder(folder);
    press(Button::AddFileButton);
    EXPECT_EQ(chosenTitle, "打开文件...");
    EXPECT_EQ(chosenFilters.size(), 5);
    EXPECT_EQ(QFileInfo(storePath("资料/报告.doc")).size(), 3072);
    EXPECT_EQ(fileRows(), QStringList({"报告.doc@" + QString::number(folder)}));
    EXPECT_EQ(listed(), QStringList({"报告.doc|3 KB"}));
    EXPECT_EQ(window->lw_Right->topLevelItem(0)->text(2), QDate::currentDate().toString("yyyy-MM-dd"));

    // The same name again: asked first; 否 keeps the stored file and its row as they were.
    exec(QStringLiteral("UPDATE TSysFile SET 添加时间='2001-01-01 00:00:00'"));
    window.reset();
    openWindow();
    clickFolder(folder);
    // The source grows from 3072 to 4096 bytes, so the size of the stored copy tells whether it
    // was replaced.
    writeFile(chosenFile, 4096);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(7);
    press(Button::AddFileButton);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "此目录中已有文件【报告.doc】，是否用所选的文件替换它？");
    EXPECT_EQ(QFileInfo(storePath("资料/报告.doc")).size(), 3072);
    EXPECT_TRUE(scalar("SELECT 添加时间 FROM TSysFile").toString().startsWith("2001"));
    // 是: the copy is replaced, one row with its time renewed, one list row, no piece left over.
    MessageBoxService::queueAnswer(6);
    press(Button::AddFileButton);
    EXPECT_EQ(QFileInfo(storePath("资料/报告.doc")).size(), 4096);
    // The exact list matters: a temporary piece left by the replacing copy would show up as a
    // second name.
    EXPECT_EQ(QDir(storePath("资料")).entryList(QDir::Files), QStringList({"报告.doc"}));
    EXPECT_EQ(fileRows().size(), 1);
    EXPECT_EQ(listed(), QStringList({"报告.doc|4 KB"}));
    EXPECT_FALSE(scalar("SELECT 添加时间 FROM TSysFile").toString().startsWith("2001"));

    // A cancelled dialog changes nothing.
    chosenFile.clear();
    press(Button::AddFileButton);
    EXPECT_EQ(fileRows().size(), 1);

    // A row that cannot be saved: the copy stays, the user is told, and nothing stays pending.
    refuseInserts("TSysFile", "文件名", "拒绝.txt");
    chosenFile = outside.filePath("拒绝.txt");
    writeFile(chosenFile);
    press(Button::AddFileButton);
    // Unlike a folder whose row fails, the copied file is not taken back.
    EXPECT_TRUE(QFileInfo::exists(storePath("资料/拒绝.txt")));
    ASSERT_FALSE(messages->tips.isEmpty());
    EXPECT_EQ(messages->tips.last().text, "保存文件信息失败。");
    dropRefusal("TSysFile");
    chosenFile = outside.filePath("报告.doc");
    MessageBoxService::queueAnswer(6);
    press(Button::AddFileButton);
    // A later save that succeeds must not carry the refused row with it, so 拒绝.txt still has none
    // although the refusal is lifted.
    EXPECT_EQ(fileRows(), QStringList({"报告.doc@" + QString::number(folder)}));
}

// The click on the root selects a.txt, the first row, and that is the file the button acts on.
TEST_P(DocStoreTest, DeletingAFileTakesItsRowThenItsFile)
{
    addFileRow("a.txt", 1);
    addFileRow("b.txt", 1);
    writeFile(storePath("a.txt"));
    writeFile(storePath("b.txt"));
    openWindow();
    clickFolder(1);
    MessageBoxService::queueAnswer(7);
    press(Button::DeleteFileButton);
    EXPECT_EQ(fileRows().size(), 2);

    MessageBoxService::clear();
    MessageBoxService::queueAnswer(6);
    MessageBoxService::queueAnswer(1);
    press(Button::DeleteFileButton);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "删除文件后将不可恢复。\r确定删除？");
    EXPECT_EQ(MessageBoxService::requests().at(1).prompt, "文件已删除。");
    EXPECT_EQ(fileRows(), QStringList({"b.txt@1"}));
    EXPECT_FALSE(QFileInfo::exists(storePath("a.txt")));
    // writeFile() writes 10 bytes by default: 10 / 1024 is 0.0098, shown as 0.01.
    EXPECT_EQ(listed(), QStringList({"b.txt|0.01 KB"}));
    // The details are emptied and do not move on to b.txt, so the next press cannot act on a file
    // the user did not choose.
    EXPECT_TRUE(window->txt_Field[frm_FileManage::NameBox]->text().isEmpty());
}

// The disk rename decides: when it is refused the row keeps the old name, so that row and file go
// on naming the same thing, while the other details can still be saved.
TEST_P(DocStoreTest, SavingTheDetailsRenamesTheFileAndKeepsTheRowInStep)
{
    addFileRow("a.txt", 1, "2011-08-17 14:30:00", "N-1");
    addFileRow("taken.txt", 1);
    writeFile(storePath("a.txt"));
    writeFile(storePath("taken.txt"));
    openWindow();
    clickFolder(1);
    typeInto(window->txt_Field[frm_FileManage::NameBox], "c.txt");
    typeInto(window->txt_Description, "说明");
    press(Button::SaveButton);
    EXPECT_TRUE(QFileInfo::exists(storePath("c.txt")));
    EXPECT_FALSE(QFileInfo::exists(storePath("a.txt")));
    // c.txt comes first in number order, which shows that the row of a.txt was updated and not
    // replaced by a new one.
    EXPECT_EQ(fileRows(), QStringList({"c.txt@1", "taken.txt@1"}));
    EXPECT_EQ(scalar("SELECT 文件说明 FROM TSysFile WHERE 文件名='c.txt'").toString(), "说明");
    // The number was not typed over, so saving has to write back what the row already held.
    EXPECT_EQ(scalar("SELECT 文件编号 FROM TSysFile WHERE 文件名='c.txt'").toString(), "N-1");
    EXPECT_EQ(window->lw_Right->currentItem()->text(0), "c.txt");

    // A name the disk refuses (taken) keeps the stored name, now and at the next save.
    typeInto(window->txt_Field[frm_FileManage::NameBox], "taken.txt");
    press(Button::SaveButton);
    EXPECT_EQ(fileRows(), QStringList({"c.txt@1", "taken.txt@1"}));
    // Only the document number is edited now; the name refused just before must not come back with
    // this save.
    typeInto(window->txt_Field[frm_FileManage::DocNumberBox], "N-2");
    press(Button::SaveButton);
    EXPECT_EQ(fileRows(), QStringList({"c.txt@1", "taken.txt@1"}));
    EXPECT_EQ(scalar("SELECT 文件编号 FROM TSysFile WHERE 文件名='c.txt'").toString(), "N-2");

    // An empty name is refused, titled with the computer's name.
    SysInfo->sComputerName = "测试机";
    window->txt_Field[frm_FileManage::NameBox]->clear();
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(1);
    press(Button::SaveButton);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "“文件名”不能为空。");
    EXPECT_EQ(MessageBoxService::requests().first().title, SysInfo->sComputerName);
    EXPECT_EQ(fileRows(), QStringList({"c.txt@1", "taken.txt@1"}));
}

TEST_P(DocStoreTest, OpenNeverStartsAProgram)
{
    // The other engine's run of this test fills the same list.
    gOpenedUrls.clear();
    PublicFunction_Bas::SetDesktopOpener(&recordOpened);
    addFileRow("run.sh", 1);
    addFileRow("note.txt", 1);
    writeFile(storePath("note.txt"), 20, "plain words\n");
    // Both the ending and the "#!" at the start mark this file as a script, so the test does not
    // tell which of them the refusal goes by. writeFile() pads the content with "x" when it is
    // shorter than the 20 bytes asked for.
    writeFile(storePath("run.sh"), 20, "#!/bin/sh\nrm -rf /\n");
    openWindow();
    clickFolder(1);
    clickRow("run.sh");
    press(Button::OpenButton);
    EXPECT_TRUE(gOpenedUrls.isEmpty());
    ASSERT_FALSE(messages->tips.isEmpty());
    EXPECT_EQ(messages->tips.last().text, "该文件可能是程序，系统不会打开它。");
    clickRow("note.txt");
    press(Button::OpenButton);
    ASSERT_EQ(gOpenedUrls.size(), 1);
    EXPECT_EQ(gOpenedUrls.first().toLocalFile(), storePath("note.txt"));
    // The opener is set for the whole process, so it is put back for the tests that follow.
    PublicFunction_Bas::SetDesktopOpener(nullptr);
}

// Stands in for the help window, made by name; keeps the key it was given.
class HelpStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Q_INVOKABLE enters the method in the meta-object, which lets it be called by its name on a
    // window known just as a QWidget.
    Q_INVOKABLE void Let_StrKey(const QString &key) { given = key; }
    // Static, so the test can read the key without a pointer to the window that the button made.
    static inline QString given;
};

TEST_P(DocStoreTest, TheButtonsGoByCaptionAndThePopupByCommand)
{
    openWindow();
    // 查找... shows the search modally over the window.
    bool searched = false;
    // Queued before the press because the search is modal: press() does not return until it
    // closes, and the timer fires inside its event loop.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        searched = modal && modal->objectName() == "frm_FileSearch" && modal->windowTitle() == "查找文件";
        if (modal)
            modal->close();
    });
    press(Button::SearchButton);
    EXPECT_TRUE(searched);

    // 帮助 hands the function key to the help window.
    WindowRegistry::Register("Frm_HelpWord", [](QWidget *parent) { return new HelpStandIn(parent); });
    // The main window hands the key over by name, as it does on command 25.
    CallByName(window.get(), "LetsfKey", {QStringLiteral("DBFile,FileMg")});
    press(Button::HelpButton);
    EXPECT_EQ(HelpStandIn::given, "DBFile,FileMg");
    // The help window was made by the code under test and is not held by the fixture, so it is
    // looked up among the top-level windows and closed.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<HelpStandIn *>(top))
            top->close();
    }
    WindowRegistry::Clear();

    // The same button with another caption no longer finds its action, which proves that the
    // caption is what chooses it.
    window->cmd_File[Button::HelpButton]->setCaption("别的");
    MessageBoxService::queueAnswer(1);
    press(Button::HelpButton);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "该按钮功能没定义。");

    xtp::CommandBar *bar = window->BuildFolderPopup();
    ASSERT_NE(bar, nullptr);
    // A second call returns the same bar, so the four items below are not added twice.
    EXPECT_EQ(window->BuildFolderPopup(), bar);
    QStringList items;
    for (const xtp::CommandControl *control : bar->Controls())
        items << control->Caption() + u'=' + QString::number(control->Id());
    EXPECT_EQ(items, QStringList({"增加文件=4023", "重命名=4024", "增加目录=4021", "删除目录=4022"}));

    // Keys in the detail boxes: 3 and 4 take none, none takes the apostrophe.
    window->show();
    QLineEdit *number = window->txt_Field[frm_FileManage::DocNumberBox];
    QLineEdit *added = window->txt_Field[frm_FileManage::AddedBox];
    for (QLineEdit *box : {number, added}) {
        // Sent straight to the box, so the key filter is tested whatever has the focus. The number
        // box keeps "a" and drops the apostrophe; the added box keeps neither.
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QKeyEvent quote(QEvent::KeyPress, Qt::Key_Apostrophe, Qt::NoModifier, "'");
        QCoreApplication::sendEvent(box, &a);
        QCoreApplication::sendEvent(box, &quote);
    }
    EXPECT_EQ(number->text(), "a");
    EXPECT_TRUE(added->text().isEmpty());
}

TEST_P(DocStoreTest, TheLayoutFollowsTheWindowAndTheSplitter)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "the layout does not depend on the engine";
    openWindow();
    window->setWindowState(Qt::WindowNoState);
    window->show();
    window->resize(1000, 700);
    // Delivers the pending resize and layout events before the geometry is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->pic_Slider->geometry(), QRect(200, 0, 4, 700));
    // The content begins right of the 4 wide splitter, at 200 + 4, and ends 4 short of the window:
    // 1000 - 204 - 4 = 792.
    EXPECT_EQ(window->pic_Content->geometry(), QRect(204, 0, 792, 700));
    EXPECT_EQ(window->Frm_FileList->geometry(), QRect(0, 0, 782, 394));
    EXPECT_EQ(window->lw_Right->size(), QSize(775, 374));
    // The details start 7 below the list frame, 394 + 7 = 401, and the buttons 3 below the
    // details: 401 + 253 + 3 = 657.
    EXPECT_EQ(window->fra_Content->geometry(), QRect(0, 401, 782, 253));
    EXPECT_EQ(window->Pic_Button->geometry().topLeft(), QPoint(0, 657));
    for (int i = 0; i < frm_FileManage::ButtonCount; ++i)
        EXPECT_EQ(window->cmd_File[i]->geometry(), QRect(95 * i, 0, 95, 25)) << i;

    // Dragging the splitter with the left button moves the panels' border.
    const QPoint at = window->mapToGlobal(QPoint(300, 100));
    // A move event carries NoButton as its cause and the held button in the state after it. The
    // position is given relative to the splitter: window x 300 is 100 from its left edge at 200.
    QMouseEvent drag(QEvent::MouseMove, window->pic_Slider->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window->pic_Slider, &drag);
    EXPECT_EQ(window->pic_Tree->width(), 300);
    // Same sums with the border at 300: the content starts at 304 and is 1000 - 304 - 4 = 688
    // wide.
    EXPECT_EQ(window->pic_Content->geometry(), QRect(304, 0, 688, 700));
}

TEST_P(DocStoreTest, Screenshot)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "one picture is enough";
    const qint32 contract = addFolderRow("合同", 1);
    addFolderRow("2011", contract);
    addFolderRow("人事档案", 1);
    addFileRow("采购合同.doc", contract, "2011-08-17 14:30:00", "HT-2011-08", "与供应商签订的年度采购合同。");
    openWindow();
    // Written after the load, in time for the click on the folder that lists them. Just the first
    // of the three has a row beforehand.
    writeFile(storePath("合同/采购合同.doc"), 24576);
    writeFile(storePath("合同/清单.xls"), 8192);
    writeFile(storePath("合同/备份.zip"), 102400);
    FileIcons::SetIconSource(nullptr); // the desktop's own icons
    window->resize(1100, 720);
    window->show();
    window->trv_File->expandAll();
    clickFolder(contract);
    clickRow("采购合同.doc");
    // Makes sure the details of the chosen row are filled before the picture is taken.
    EXPECT_EQ(window->txt_Field[frm_FileManage::DocNumberBox]->text(), "HT-2011-08");
    EXPECT_TRUE(saveScreenshot(window.get(), "frm_FileManage"));
}

KORVANE_INSTANTIATE_ON_ENGINES(DocStoreTest);

} // namespace

#include "DocStoreWindowTest.moc"
