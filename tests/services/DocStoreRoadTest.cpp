// A person's road through the document store on both engines, by mouse and keyboard alone: a file
// whose name holds blanks and Chinese characters is added through the file dialog, comes back out
// byte for byte, is found, renamed and deleted; folders are added, renamed and deleted, and the
// folder shown with a file follows a rename, written with "/".

#include "services/DocStoreFixture.h"

#include "records/grid/InputBoxAnswer.h"
#include "support/ModalAnswer.h"

#include "common/DesktopOpen.h"
#include "services/frm_FileSearch.h"

#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QUrl>

namespace {

using Button = frm_FileManage::Button;

QList<QUrl> gRoadOpened;
bool roadOpener(const QUrl &url)
{
    gRoadOpened << url;
    return true;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocStoreRoadTest : public DocStoreTest
{
protected:
    void SetUp() override
    {
        DocStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program's own file dialog, answered by typing into it.
        CommonDialogs::setOpenFileChooser(nullptr);
        gRoadOpened.clear();
        PublicFunction_Bas::SetDesktopOpener(&roadOpener);
    }

    void TearDown() override
    {
        PublicFunction_Bas::SetDesktopOpener(nullptr);
        DocStoreTest::TearDown();
    }

    // 增加文件, the file's full name typed into the dialog's name box and Enter.
    void addFileThroughDialog(const QString &path)
    {
        bool answered = false;
        answerModalWhenShown<QFileDialog>([&answered, path](QFileDialog *dialog) {
            answered = true;
            EXPECT_EQ(dialog->windowTitle(), "打开文件...");
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the file dialog has no name box";
                pressKey(dialog, Qt::Key_Escape);
                return;
            }
            typeInto(name, path);
            // The names the dialog offers for what was typed may be open in a list under the box.
            if (QWidget *offered = QApplication::activePopupWidget()) {
                QTest::keyClick(offered, Qt::Key_Return);
                QCoreApplication::sendPostedEvents();
            } else {
                pressKey(name, Qt::Key_Return);
            }
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the file dialog stays open";
                pressKey(dialog, Qt::Key_Escape);
            }
        });
        press(Button::AddFileButton);
        EXPECT_TRUE(answered) << "no file dialog came up";
    }

    // 增加子目录 on the selected folder, the name typed into the input box.
    void addFolder(const QString &name)
    {
        answerInputBox(name);
        press(Button::AddFolderButton);
    }

    qint32 folderNumber(const QString &name)
    {
        return scalar(QStringLiteral("SELECT 序号 FROM TSysFileTree WHERE 目录名称='%1'").arg(name)).toInt();
    }

    QString selectedRow() const
    {
        const QTreeWidgetItem *row = window->lw_Right->currentItem();
        return row ? row->text(0) : QString();
    }

    // The right button on the folder's node, then the item of the popup that comes up.
    void choosePopupItem(qint32 folder, const QString &item)
    {
        QTreeWidgetItem *folderItem = node(folder);
        ASSERT_NE(folderItem, nullptr);
        ASSERT_TRUE(clickItem(window->trv_File, window->trv_File->indexFromItem(folderItem), Qt::RightButton));
        QCoreApplication::processEvents(); // the popup comes up
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no popup came up";
        chooseMenuItem(menu, item);
    }

    QTemporaryDir outside;
};

TEST_P(DocStoreRoadTest, AFileWithBlanksAndChineseInItsNameGoesInAndComesOutWhole)
{
    // Text with bytes that are no text among it: NUL, CR LF, an escape, invalid UTF-8 and all 256 values.
    QByteArray content = QByteArray("季度报告\r\n第一行\tend\n").append('\0').append("\x1b\xff\xfe\xc3(", 5);
    for (int b = 0; b < 256; ++b)
        content.append(char(b));
    // Long enough for a size text with every place filled: 195.31 KB.
    content.append(QByteArray(200000 - content.size(), 'x'));
    // Its size as the list shows it: kilobytes to two decimals.
    const QString size = QString::number(qRound(content.size() * 100 / 1024.0) / 100.0) + QStringLiteral(" KB");
    const QString name = QStringLiteral("季度 报告 二〇二六.txt");
    const QString source = outside.filePath(name);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    openWindow();
    clickFolder(1);
    addFolder(QStringLiteral("季度资料"));
    const qint32 folder = folderNumber(QStringLiteral("季度资料"));
    ASSERT_GT(folder, 1);
    clickFolder(folder);

    addFileThroughDialog(source);
    EXPECT_EQ(bytesOf(storePath(QStringLiteral("季度资料/") + name)), content);
    EXPECT_EQ(fileRows(), QStringList({name + u'@' + QString::number(folder)}));
    EXPECT_EQ(listed(), QStringList({name + u'|' + size}));
    // The size is shown whole, with room on both sides of its text.
    EXPECT_GE(window->lw_Right->columnWidth(1), window->lw_Right->fontMetrics().horizontalAdvance(size) + 6)
        << size.toStdString() << " is cut";

    // Chosen in the list: its details, the folder written as this platform writes paths.
    clickRow(name);
    EXPECT_EQ(window->txt_Field[frm_FileManage::NameBox]->text(), name);
    EXPECT_EQ(window->txt_Field[frm_FileManage::FolderBox]->text(), "文档管理/季度资料");
    EXPECT_EQ(window->txt_Field[frm_FileManage::NumberBox]->text(),
              scalar(QStringLiteral("SELECT 序号 FROM TSysFile")).toString());

    // 打开 hands the stored copy to the desktop: the very bytes that went in.
    press(Button::OpenButton);
    ASSERT_EQ(gRoadOpened.size(), 1);
    EXPECT_EQ(bytesOf(gRoadOpened.first().toLocalFile()), content);

    // 查找... finds it by a part of its name with its blank, from another folder.
    clickFolder(1);
    ASSERT_NE(selectedRow(), name);
    bool searched = false;
    answerModalWhenShown<frm_FileSearch>([&](frm_FileSearch *search) {
        typeInto(search->txt_Exp, QStringLiteral("报告 二〇"));
        clickWidget(search->cmd_Search);
        searched = true;
        EXPECT_FALSE(search->cmd_Next->isEnabled());
        clickWidget(search->cmd_Exit);
    });
    press(Button::SearchButton);
    EXPECT_TRUE(searched);
    EXPECT_EQ(window->trv_File->currentItem(), node(folder));
    EXPECT_EQ(selectedRow(), name);
    EXPECT_EQ(window->txt_Field[frm_FileManage::NameBox]->text(), name);

    // Renamed in its details and saved: the disk file, the row and the list follow, the bytes stay.
    const QString renamed = QStringLiteral("季度 总结 二〇二六（终）.txt");
    typeInto(window->txt_Field[frm_FileManage::NameBox], renamed);
    typeInto(window->txt_Field[frm_FileManage::DocNumberBox], QStringLiteral("BG-2026 01"));
    press(Button::SaveButton);
    EXPECT_FALSE(QFileInfo::exists(storePath(QStringLiteral("季度资料/") + name)));
    EXPECT_EQ(bytesOf(storePath(QStringLiteral("季度资料/") + renamed)), content);
    EXPECT_EQ(fileRows(), QStringList({renamed + u'@' + QString::number(folder)}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT 文件编号 FROM TSysFile")).toString(), "BG-2026 01");
    EXPECT_EQ(listed(), QStringList({renamed + u'|' + size}));
    press(Button::OpenButton);
    ASSERT_EQ(gRoadOpened.size(), 2);
    EXPECT_EQ(bytesOf(gRoadOpened.last().toLocalFile()), content);

    // Deleted: asked first, then the row and the file are gone.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    press(Button::DeleteFileButton);
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests().last().prompt, "文件已删除。");
    EXPECT_TRUE(fileRows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storePath(QStringLiteral("季度资料/") + renamed)));
    EXPECT_TRUE(listed().isEmpty());
    // The original outside the store was never touched.
    EXPECT_EQ(bytesOf(source), content);
}

TEST_P(DocStoreRoadTest, AFileAddedWhileAnotherIsSelectedIsTheOneTheButtonsActOn)
{
    QStringList sources;
    for (const QString &name : {QStringLiteral("甲.txt"), QStringLiteral("乙.txt")}) {
        QFile file(outside.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
        sources << file.fileName();
    }
    openWindow();
    clickFolder(1);
    addFileThroughDialog(sources.at(0));
    clickRow(QStringLiteral("甲.txt"));
    addFileThroughDialog(sources.at(1));
    // The added file's details are shown, and it is the row selected.
    EXPECT_EQ(window->txt_Field[frm_FileManage::NameBox]->text(), QStringLiteral("乙.txt"));
    EXPECT_EQ(selectedRow(), QStringLiteral("乙.txt"));

    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    press(Button::DeleteFileButton);
    EXPECT_EQ(fileRows(), QStringList({QStringLiteral("甲.txt@1")}));
    EXPECT_EQ(bytesOf(storePath(QStringLiteral("甲.txt"))), QStringLiteral("甲.txt").toUtf8());
    EXPECT_FALSE(QFileInfo::exists(storePath(QStringLiteral("乙.txt"))));
    // Afterwards no other row stands selected with the emptied details for the next click to act on.
    EXPECT_EQ(selectedRow(), QString());
    EXPECT_FALSE(window->cmd_File[frm_FileManage::DeleteFileButton]->isEnabled());
    EXPECT_FALSE(window->cmd_File[frm_FileManage::SaveButton]->isEnabled());
}

TEST_P(DocStoreRoadTest, FoldersAreAddedRenamedAndDeletedAndTheShownPathFollows)
{
    openWindow();
    clickFolder(1);
    addFolder(QStringLiteral("合同 2026"));
    const qint32 contract = folderNumber(QStringLiteral("合同 2026"));
    ASSERT_GT(contract, 1);
    clickFolder(contract);
    addFolder(QStringLiteral("一 月"));
    const qint32 month = folderNumber(QStringLiteral("一 月"));
    ASSERT_GT(month, contract);
    EXPECT_EQ(folderRows(), QStringList({"合同 2026<1", "一 月<" + QString::number(contract)}));
    EXPECT_TRUE(QFileInfo(storePath(QStringLiteral("合同 2026/一 月"))).isDir());

    const QString source = outside.filePath(QStringLiteral("采购 清单.txt"));
    writeFile(source, 40);
    clickFolder(month);
    addFileThroughDialog(source);
    clickRow(QStringLiteral("采购 清单.txt"));
    EXPECT_EQ(window->txt_Field[frm_FileManage::FolderBox]->text(), "文档管理/合同 2026/一 月");

    // Renamed with F2 while its file is shown: the shown path follows at once.
    renameNode(node(month), QStringLiteral("二 月"));
    EXPECT_TRUE(QFileInfo::exists(storePath(QStringLiteral("合同 2026/二 月/采购 清单.txt"))));
    EXPECT_EQ(folderRows().last(), "二 月<" + QString::number(contract));
    EXPECT_EQ(window->txt_Field[frm_FileManage::FolderBox]->text(), "文档管理/合同 2026/二 月");

    // Its parent renamed through the tree's popup: the path shown with the file follows too.
    choosePopupItem(contract, QStringLiteral("重命名"));
    QWidget *editor = window->focusWidget();
    ASSERT_TRUE(editor && editor != window->trv_File && window->trv_File->isAncestorOf(editor)) << "no label editor opened";
    pressKey(editor, Qt::Key_A, Qt::ControlModifier);
    typeKeys(editor, QStringLiteral("合约 2026"));
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(folderRows().first(), "合约 2026<1");
    EXPECT_TRUE(QFileInfo::exists(storePath(QStringLiteral("合约 2026/二 月/采购 清单.txt"))));
    clickFolder(month);
    clickRow(QStringLiteral("采购 清单.txt"));
    EXPECT_EQ(window->txt_Field[frm_FileManage::FolderBox]->text(), "文档管理/合约 2026/二 月");

    // 删除目录 on the parent: asked first, then its rows, its sub-folder's and their files are gone.
    clickFolder(contract);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    press(Button::DeleteFolderButton);
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests().last().prompt, "目录已删除。");
    EXPECT_TRUE(folderRows().isEmpty());
    EXPECT_TRUE(fileRows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storePath(QStringLiteral("合约 2026"))));
    EXPECT_EQ(node(contract), nullptr);
    EXPECT_EQ(node(month), nullptr);
    EXPECT_TRUE(QFileInfo(storePath()).isDir());
}

KORVANE_INSTANTIATE_ON_ENGINES(DocStoreRoadTest);

} // namespace
