#pragma once

// The real main window over the record window's test ledger "USE1": the tables it reads as it
// loads, every window registered by name, and the main window shown as start-up shows it, so that
// its dispatcher opens the real windows.

#include "records/grid/RecordWindowTest.h"

#include "base/UserLog.h"
#include "controls/QvToolTip.h"
#include "shell/MDIMain.h"
#include "shell/Main_bas.h"
#include "shell/WindowRegistration.h"
#include "widgets/WindowRegistry.h"

#include <QPointer>

class RealMainWindowTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // What the main window reads as it loads, beyond the base tables.
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.UpdateTable_SysUserUIConfig(), build.BuildTable_Menu(), build.Updata_TSysViewMenu(),
                           build.Updata_TSysViewMenuTwo(), build.BuildTable_ElseMenu(), build.Updata_ElseMenu(),
                           build.BuildTable_UIMode(), build.BuildTable_Setting()})
            ASSERT_TRUE(built);
        exec("INSERT INTO TSysUserUIConfig (UIC_KeyIndex, UIC_User, UIC_Value1) VALUES "
             "('Davozirizov_win', 'tester', 'Davozirizov_first')");
        m_previousLog = SetCurrLogWriter([](const QString &, qint32) {});
        WindowRegistry::Clear();
        Main_bas::RegisterAllWindows();
        m_before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
        ASSERT_TRUE(Main_bas::ShowMainWindow());
        main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        ASSERT_TRUE(main);
    }

    void TearDown() override
    {
        delete main.data();
        Main_bas::SetMainWindowFactory(m_before);
        SetCurrLogWriter(m_previousLog);
        RecordWindowTest::TearDown();
    }

    QString balloon() const { return main->findChild<QvToolTip *>(QStringLiteral("QvTlip"))->TipText(); }

    QPointer<MDIMain> main;

private:
    CurrLogWriter m_previousLog;
    Main_bas::MainWindowFactory m_before;
};
