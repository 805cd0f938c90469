// The document store as a person walks it in the whole program: opened from the start page, a file
// whose name holds blanks and Chinese characters added through the file dialog, taken back out byte
// for byte, found, renamed and deleted; a folder renamed through the tree's popup (the main window's
// command bar) with the path shown beside the file following it; the folder deleted. The store
// belongs to the database file; on the server the start page does not offer it.

#include "ProgramRoad.h"

#include "records/grid/InputBoxAnswer.h"

#include "common/DesktopOpen.h"
#include "controls/QvButton.h"
#include "platform/msgbox/MessageBoxService.h"
#include "services/DocStoreFolder.h"
#include "services/frm_FileManage.h"
#include "services/frm_FileSearch.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using Button = frm_FileManage::Button;

QList<QUrl> gStoreRoadOpened;
bool storeRoadOpener(const QUrl &url)
{
    gStoreRoadOpened << url;
    return true;
}

QByteArray storeRoadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentStoreRoadTest : public ProgramRoadTest
{
protected:
    void SetUp() override
    {
        ProgramRoadTest::SetUp();
        gStoreRoadOpened.clear();
        PublicFunction_Bas::SetDesktopOpener(&storeRoadOpener);
    }

    void TearDown() override
    {
        PublicFunction_Bas::SetDesktopOpener(nullptr);
        ProgramRoadTest::TearDown();
    }

    // The flow desktop's main-menu buttons as shown.
    static QStringList menus(Frm_StartTwo *desk)
    {
        QStringList shown;
        for (int i = 0; i < desk->Pic_Button.size(); ++i) {
            if (!desk->Pic_Button[i]->isHidden())
                shown << desk->Lab_Button[i]->text();
        }
        return shown;
    }

    // 文档管理 on the flow desktop: its main-menu button, then its one icon.
    frm_FileManage *openStore(MDIMain *main)
    {
        Frm_StartTwo *desk = flowDesk(main);
        if (!desk)
            return nullptr;
        desk->Form_Activate();
        QCoreApplication::processEvents();
        const qsizetype menu = menus(desk).indexOf(QStringLiteral("文档管理"));
        if (menu < 0) {
            ADD_FAILURE() << "no menu 文档管理";
            return nullptr;
        }
        for (int i = 0, shown = 0; i < desk->Pic_Button.size(); ++i) {
            if (!desk->Pic_Button[i]->isHidden() && shown++ == menu)
                clickWidget(desk->Lab_Button[i]);
        }
        QCoreApplication::processEvents();
        for (int n = 1; n < desk->Pic_Sub.size(); ++n) {
            if (!desk->Pic_Sub[n]->isHidden() && desk->Lab_Exp[n]->text() == QStringLiteral("文档管理")) {
                clickWidget(desk->Pic_Sub[n]);
                QCoreApplication::processEvents();
                // In the workspace or a window of its own, the one store window shown.
                if (auto *inWorkspace = qobject_cast<frm_FileManage *>(main->Workspace->ActiveChild()))
                    return inWorkspace;
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (auto *store = qobject_cast<frm_FileManage *>(window); store && store->isVisible())
                        return store;
                }
                ADD_FAILURE() << "no store window came up";
                return nullptr;
            }
        }
        ADD_FAILURE() << "no icon 文档管理";
        return nullptr;
    }

    static void clickNode(frm_FileManage *store, QTreeWidgetItem *node, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_NE(node, nullptr);
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        ASSERT_TRUE(clickItem(store->trv_File, store->trv_File->indexFromItem(node), button));
    }

    static void clickRow(frm_FileManage *store, const QString &name)
    {
        for (int i = 0; i < store->lw_Right->topLevelItemCount(); ++i) {
            if (store->lw_Right->topLevelItem(i)->text(0) == name) {
                clickItem(store->lw_Right, store->lw_Right->indexFromItem(store->lw_Right->topLevelItem(i)));
                return;
            }
        }
        ADD_FAILURE() << "no list row " << name.toStdString();
    }

    // 增加文件, the file's full name typed into the dialog's name box and Enter.
    static void addFile(frm_FileManage *store, const QString &path)
    {
        bool answered = false;
        answerModalWhenShown<QFileDialog>([&answered, path](QFileDialog *dialog) {
            answered = true;
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the file dialog has no name box";
                pressKey(dialog, Qt::Key_Escape);
                return;
            }
            typeInto(name, path);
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
        clickWidget(store->cmd_File[Button::AddFileButton]);
        EXPECT_TRUE(answered) << "no file dialog came up";
    }

    QStringList rows(const QString &sql)
    {
        QStringList found;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute(sql); !rs->Eof(); rs->MoveNext())
            found << rs->Field(0).Value().toString();
        reader->Close();
        return found;
    }
};

TEST_P(DocumentStoreRoadTest, AFileComesOutWholeAndFoldersKeepTheirShownPath)
{
    MDIMain *main = startProgram(true);
    ASSERT_TRUE(main);
    auto cleanup = qScopeGuard([this] { stopProgram(); });
    if (GetParam() == Engine::PostgreSQL) {
        Frm_StartTwo *desk = flowDesk(main);
        ASSERT_TRUE(desk);
        EXPECT_FALSE(menus(desk).contains(QStringLiteral("文档管理")));
        return;
    }
    frm_FileManage *store = openStore(main);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->windowTitle(), "文件管理");
    const QString root = DocStoreFolder::RootFolder();
    EXPECT_EQ(QFileInfo(root).absolutePath(), QFileInfo(homeFile("RVDDBase.db")).absolutePath());

    // 增加子目录 under the root.
    clickNode(store, store->trv_File->topLevelItem(0));
    answerInputBox(QStringLiteral("季度 资料"));
    clickWidget(store->cmd_File[Button::AddFolderButton]);
    ASSERT_EQ(rows("SELECT 目录名称 FROM TSysFileTree WHERE 序号<>1"), QStringList({"季度 资料"}));
    const qint32 folder = value("SELECT 序号 FROM TSysFileTree WHERE 序号<>1").toInt();
    QTreeWidgetItem *folderNode = store->folderNode(DocStoreFolder::FolderKey(folder));
    ASSERT_NE(folderNode, nullptr);

    // 增加文件 through the file dialog: bytes that are no text among the text.
    QTemporaryDir outside;
    const QString name = QStringLiteral("季度 报告 二〇二六.txt");
    QByteArray content = QByteArray("季度报告\r\n").append('\0').append("\x1b\xff\xfe\xc3(", 5);
    for (int b = 0; b < 256; ++b)
        content.append(char(b));
    {
        QFile file(outside.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    clickNode(store, folderNode);
    addFile(store, outside.filePath(name));
    EXPECT_EQ(rows("SELECT 文件名 FROM TSysFile"), QStringList({name}));
    EXPECT_EQ(storeRoadBytes(root + QStringLiteral("/季度 资料/") + name), content);

    // 打开 hands the desktop the very bytes that went in.
    clickRow(store, name);
    EXPECT_EQ(store->txt_Field[frm_FileManage::FolderBox]->text(), "文档管理/季度 资料");
    clickWidget(store->cmd_File[Button::OpenButton]);
    ASSERT_EQ(gStoreRoadOpened.size(), 1);
    EXPECT_EQ(storeRoadBytes(gStoreRoadOpened.first().toLocalFile()), content);

    // 查找... from the root finds it by words of its name.
    clickNode(store, store->trv_File->topLevelItem(0));
    answerModalWhenShown<frm_FileSearch>([](frm_FileSearch *search) {
        typeInto(search->txt_Exp, QStringLiteral("报告 二〇二六"));
        clickWidget(search->cmd_Search);
        clickWidget(search->cmd_Exit);
    });
    clickWidget(store->cmd_File[Button::SearchButton]);
    EXPECT_EQ(store->trv_File->currentItem(), folderNode);
    ASSERT_TRUE(store->lw_Right->currentItem());
    EXPECT_EQ(store->lw_Right->currentItem()->text(0), name);

    // The folder renamed through the tree's popup while its file is shown: the shown path follows.
    clickNode(store, folderNode, Qt::RightButton);
    QCoreApplication::processEvents(); // the popup comes up
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup) << "no popup came up";
    chooseMenuItem(popup, QStringLiteral("重命名"));
    QCoreApplication::processEvents();
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != store->trv_File && store->trv_File->isAncestorOf(editor)) << "no label editor opened";
    pressKey(editor, Qt::Key_A, Qt::ControlModifier);
    typeKeys(editor, QStringLiteral("年度 资料"));
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(rows("SELECT 目录名称 FROM TSysFileTree WHERE 序号<>1"), QStringList({"年度 资料"}));
    EXPECT_EQ(storeRoadBytes(root + QStringLiteral("/年度 资料/") + name), content);
    EXPECT_EQ(store->txt_Field[frm_FileManage::FolderBox]->text(), "文档管理/年度 资料");

    // Renamed in its details and saved, then deleted.
    const QString renamed = QStringLiteral("年度 总结 二〇二六.txt");
    clickRow(store, name);
    typeInto(store->txt_Field[frm_FileManage::NameBox], renamed);
    clickWidget(store->cmd_File[Button::SaveButton]);
    EXPECT_EQ(rows("SELECT 文件名 FROM TSysFile"), QStringList({renamed}));
    EXPECT_EQ(storeRoadBytes(root + QStringLiteral("/年度 资料/") + renamed), content);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(store->cmd_File[Button::DeleteFileButton]);
    EXPECT_EQ(prompts(), QStringList({"删除文件后将不可恢复。\r确定删除？", "文件已删除。"}));
    EXPECT_TRUE(rows("SELECT 文件名 FROM TSysFile").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/年度 资料/") + renamed));

    // 删除目录: its row and its disk folder go.
    clickNode(store, folderNode);
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(store->cmd_File[Button::DeleteFolderButton]);
    EXPECT_EQ(prompts().last(), "目录已删除。");
    EXPECT_TRUE(rows("SELECT 目录名称 FROM TSysFileTree WHERE 序号<>1").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/年度 资料")));
    EXPECT_TRUE(QFileInfo(root).isDir());
}

KORVANE_INSTANTIATE_ON_ENGINES(DocumentStoreRoadTest);

} // namespace
