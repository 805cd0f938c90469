// The main window's dispatcher opening the real record window: a ledger (id 87) and a saved query
// (id 82) in a workspace tab with their rows, and a saved query whose ledger is gone; on both
// engines.

#include "RealMainWindowTest.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvToolTip.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "shell/MDIMain.h"
#include "shell/Main_bas.h"
#include "shell/MainWindowPort.h"
#include "shell/WindowRegistration.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/WindowRegistry.h"

#include <QPointer>

namespace {

class RecordWindowOpeningTest : public RealMainWindowTest
{
protected:
    // A saved query of USE1 with that condition, stored and listed; answers its number.
    QString storeQuery(const QString &name, const QString &where, const QString &mainTable = "USE1")
    {
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindName = name;
        query->RSQLTxt = "USE1.MC,USE1.SL";
        query->rMainTable = mainTable;
        query->RSQlWhere = where;
        query->CanWrite = true;
        EXPECT_TRUE(query->SavetoDB());
        gReminds->AddItem(query);
        return query->RemindID;
    }

    // The record window of the active tab, its first page read and counted.
    Frm_Grid *activeRecordWindow()
    {
        auto *window = qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild());
        if (window)
            window->waitForCount();
        return window;
    }
};

TEST_P(RecordWindowOpeningTest, ALedgerAndASavedQueryOpenInTabsWithTheirRows)
{
    insertRows(4);
    const QString number = storeQuery("大数量", "SL > 2");
    const struct
    {
        const char *name;
        qint32 id;
        QString info;
        bool readOnly;
        QString key;
        qint32 typeFrom;
        QString caption;
        int rows;
        bool knowsTheMainWindow; // only the ledger's opener tells the window
    } cases[] = {
        {"the ledger", 87, "USE1", true, "台帐,USE1", FunForm_cls::TypeFromLedger, "物品", 4, true},
        {"the saved query", 82, number, false, "查询,Sel" + number, FunForm_cls::TypeFromQuery, "大数量", 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int tabs = main->workspaceTabCount();
        main->ActionFunRun(c.id, c.info, c.readOnly, c.key);
        ASSERT_EQ(main->workspaceTabCount(), tabs + 1);
        EXPECT_EQ(main->workspaceTabTag(tabs), c.key);
        Frm_Grid *window = activeRecordWindow();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowKey(), c.key);
        EXPECT_EQ(window->FormConfig()->TypeFrom, c.typeFrom);
        EXPECT_EQ(window->windowTitle(), c.caption);
        EXPECT_EQ(window->isReadOnly(), c.readOnly);
        EXPECT_EQ(window->fMain == main.data(), c.knowsTheMainWindow);
        EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), c.rows);
        EXPECT_EQ(window->TotalCount(), c.rows);

        // The same key again brings the open tab forward.
        main->ActionFunRun(c.id, c.info, c.readOnly, c.key);
        EXPECT_EQ(main->workspaceTabCount(), tabs + 1);
    }
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog").toInt(), 0);
}

TEST_P(RecordWindowOpeningTest, ASavedQueryWhoseLedgerIsGoneOpensNoTab)
{
    TestMessageHandler messages;
    const QString number = storeQuery("旧查询", QString(), "USEGONE");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    const int tabs = main->workspaceTabCount();
    main->ActionFunRun(82, number, false, "查询,Sel" + number);
    const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().prompt, "[旧查询]  相关的台账被删除，该查询已不能启用，请删除");
    EXPECT_EQ(balloon(), "查询有误请重新查询。");
    EXPECT_EQ(main->workspaceTabCount(), tabs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->findChildren<Frm_Grid *>().isEmpty());
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(RecordWindowOpeningTest);
