#pragma once

// The document store on a fresh database with its tables: the store window made offscreen, the
// desktop's icons and file dialog stood in for, and the rows and disk folders a test needs.

#include "shell/SystemTablesFixture.h"
#include "support/WidgetEvents.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "services/DocStoreFolder.h"
#include "services/FileIconList.h"
#include "services/frm_FileManage.h"
#include "widgets/CommonDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>
#include <optional>

class DocStoreTest : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == Engine::PostgreSQL)
            qputenv("KORVANE_HOME", programFolder.path().toLocal8Bit()); // B: the program folder
        messages.emplace();
        // The root row, as the store writes it before any folder is added.
        ASSERT_TRUE(DocStoreFolder::EnsureRootRow());
        previousIcons = FileIcons::SetIconSource([this](const QString &path) {
            ++iconCalls;
            QPixmap icon(16, 16);
            icon.fill(QFileInfo::exists(path) ? Qt::blue : Qt::transparent);
            return QFileInfo::exists(path) ? icon : QPixmap();
        });
        previousChooser = CommonDialogs::setOpenFileChooser([this](const CommonDialogs::OpenFileRequest &request) {
            chosenTitle = request.title;
            chosenFilters = request.filters;
            return CommonDialogs::FileChoice{chosenFile, chosenFile.isEmpty() ? 0 : 1};
        });
    }

    void TearDown() override
    {
        window.reset();
        FileIcons::SetIconSource(previousIcons);
        CommonDialogs::setOpenFileChooser(previousChooser);
        messages.reset();
        SystemTablesTest::TearDown();
    }

    qint32 addFolderRow(const QString &name, qint32 parent)
    {
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysFileTree (父序号, 目录名称) VALUES (?1, ?2)"), {parent, name});
        return scalar(QStringLiteral("SELECT max(序号) FROM TSysFileTree")).toInt();
    }

    void addFileRow(const QString &name, qint32 folder, const QString &added = QStringLiteral("2011-08-17 14:30:00"),
                    const QString &number = QString(), const QString &description = QString())
    {
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysFile (文件名, 目录序号, 添加时间, 文件编号, 文件说明) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5)"),
                           {name, folder, added, number, description});
    }

    // The native path below B/文档管理 ("合同/2011").
    QString storePath(const QString &relative = QString()) const
    {
        return DocStoreFolder::RootFolder() + (relative.isEmpty() ? QString() : u'/' + relative);
    }

    void writeFile(const QString &path, qsizetype bytes = 10, const QByteArray &start = QByteArray())
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray data = start;
        data.append(QByteArray(std::max<qsizetype>(0, bytes - start.size()), 'x'));
        file.write(data);
    }

    frm_FileManage *openWindow()
    {
        window = std::make_unique<frm_FileManage>();
        window->resize(1000, 700);
        window->show();
        return window.get();
    }

    QTreeWidgetItem *node(qint32 number) const { return window->folderNode(DocStoreFolder::FolderKey(number)); }

    // A click on the folder's node; the branches above it are opened first.
    void clickFolder(qint32 number)
    {
        QTreeWidgetItem *item = node(number);
        ASSERT_NE(item, nullptr);
        for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        clickItem(window->trv_File, window->trv_File->indexFromItem(item));
    }

    // The node's label edited as a person does: the node clicked, F2, the new name typed over the
    // old one and Enter. A node that takes no label edit opens no editor, and the keys change nothing.
    void renameNode(QTreeWidgetItem *item, const QString &text)
    {
        ASSERT_NE(item, nullptr);
        for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        QTreeWidget *tree = window->trv_File;
        ASSERT_TRUE(clickItem(tree, tree->indexFromItem(item)));
        pressKey(tree, Qt::Key_F2);
        QWidget *editor = tree->window()->focusWidget();
        if (!editor || editor == tree || !tree->isAncestorOf(editor))
            return;
        pressKey(tree, Qt::Key_A, Qt::ControlModifier);
        typeKeys(tree, text);
        pressKey(tree, Qt::Key_Return);
    }

    void clickRow(const QString &name)
    {
        for (int i = 0; i < window->lw_Right->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = window->lw_Right->topLevelItem(i);
            if (row->text(0) == name) {
                clickItem(window->lw_Right, window->lw_Right->indexFromItem(row));
                return;
            }
        }
        ADD_FAILURE() << "no list row " << name.toStdString();
    }

    QStringList listed() const
    {
        QStringList rows;
        for (int i = 0; i < window->lw_Right->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = window->lw_Right->topLevelItem(i);
            rows << row->text(0) + u'|' + row->text(1);
        }
        return rows;
    }

    // The folder rows as "name<parent" in number order, the root left out.
    QStringList folderRows()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open(QStringLiteral("SELECT 目录名称, 父序号 FROM TSysFileTree WHERE 序号<>1 ORDER BY 序号"));
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + u'<' + rs->Field(1).Value().toString();
        return rows;
    }

    // The file rows as "name@folder" in number order.
    QStringList fileRows()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open(QStringLiteral("SELECT 文件名, 目录序号 FROM TSysFile ORDER BY 序号")); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString() + u'@' + rs->Field(1).Value().toString();
        return rows;
    }

    // The positions of the logged errors, joined.
    QString loggedPositions()
    {
        QStringList positions;
        for (ado::RecordsetPtr rs = open(QStringLiteral("SELECT ErrPos FROM TSysErrlog")); !rs->Eof(); rs->MoveNext())
            positions << rs->Field(0).Value().toString();
        return positions.join(u'|');
    }

    // Makes the database refuse every delete from the table (a trigger on SQLite, a rule that raises on
    // PostgreSQL), and lifts that again.
    void refuseDeletes(const QString &table)
    {
        if (GetParam() == Engine::Sqlite) {
            exec(QStringLiteral("CREATE TRIGGER NoDelete_%1 BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(table));
        } else {
            exec(QStringLiteral("CREATE FUNCTION nodelete_%1() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'refused'; END $$")
                     .arg(table));
            exec(QStringLiteral("CREATE TRIGGER nodelete_%1 BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION nodelete_%1()")
                     .arg(table));
        }
    }
    void dropDeleteRefusal(const QString &table)
    {
        if (GetParam() == Engine::Sqlite) {
            exec(QStringLiteral("DROP TRIGGER NoDelete_%1").arg(table));
        } else {
            exec(QStringLiteral("DROP TRIGGER nodelete_%1 ON %1").arg(table));
            exec(QStringLiteral("DROP FUNCTION nodelete_%1()").arg(table));
        }
    }

    void press(int button) { clickWidget(window->cmd_File[button]); }


    std::optional<TestMessageHandler> messages;
    std::unique_ptr<frm_FileManage> window;
    QTemporaryDir programFolder;
    int iconCalls = 0;
    FileIcons::IconSource previousIcons;
    CommonDialogs::OpenFileChooser previousChooser;
    QString chosenFile;
    QString chosenTitle;
    QStringList chosenFilters;
};
