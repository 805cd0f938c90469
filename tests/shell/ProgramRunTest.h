#pragma once

// One run of the whole program after another on a program folder of the test's own, as a person
// starts it: the first start of a new folder makes its database, the login window is answered
// through its controls, the real main window comes up. The database is read on a connection of
// the test's own between runs.

#include "shell/Main_bas.h"
#include "shell/StartUp.h"
#include "shell/WindowRegistration.h"
#include "BuildPaths.h"
#include "base/Globals.h"
#include "base/MEncACS_cls.h"
#include "db/DBConfig.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/Frm_ChangePDW.h"
#include "shell/MainWindowDouble.h"
#include "shell/frmLogin.h"
#include "support/WidgetEvents.h"
#include "support/db/EngineTest.h"

#include "controls/QvBalloon.h"
#include "controls/QvButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class ProgramRunTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn->Close(); // the program opens its own
        ASSERT_TRUE(m_home.isValid());
        for (const char *name : {"SysDB.xml", "languages.xml"})
            ASSERT_TRUE(QFile::copy(buildResourcesDir() + QStringLiteral("/") + name, homeFile(name))) << name;
        qputenv("KORVANE_HOME", m_home.path().toLocal8Bit());
        Main_bas::SetInstanceLockPath(homeFile("korvane.lock"));
        Main_bas::RegisterAllWindows();
        if (GetParam() == Engine::PostgreSQL) {
            // A server database is prepared by the administrator; the program only connects to it.
            writeServerSettings();
            if (m_prepareServerDatabase) {
                Main_bas::CreateGlobals();
                ASSERT_TRUE(Main_bas::PrepareDatabase());
                Main_bas::ReleaseGlobals();
            }
        }
        MessageBoxService::clear();
        frmLogin::CheckForUpdate = nullptr;
        QvBalloon::closeCurrent(); // one an earlier test asked for would show inside these runs' loops
    }

    void TearDown() override
    {
        endRun();
        Main_bas::ReleaseInstanceLock();
        Main_bas::SetInstanceLockPath(QString());
        MessageBoxService::clear();
        qunsetenv("KORVANE_HOME");
        EngineTest::TearDown();
    }

    QString homeFile(const QString &name) const { return QDir(m_home.path()).filePath(name); }
    QString databaseText() const
    {
        return GetParam() == Engine::Sqlite ? homeFile("RVDDBase.db") : connectionText();
    }

    void writeServerSettings()
    {
        MEncACS_cls cipher;
        QFile file(homeFile("DBConfig.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cipher.EncodeStr(QStringLiteral("DBType=2^;DBConnection=") + connectionText(), DBConfig::PassPhrase())
                       .toLatin1());
    }

    // What one run of the program leaves: its windows and objects go, its lock stays for the next.
    void endRun()
    {
        m_mainWindow.reset();
        Main_bas::ReleaseGlobals();
        gLoginPassed = false;
    }

    // Answers the login window with the password once it shows; with a new password the forced
    // change of the initial password is answered too. An empty password closes the window.
    void answerLogin(const QString &password, const QString &newPassword = QString())
    {
        QTimer::singleShot(0, [=, this] {
            auto *login = qobject_cast<frmLogin *>(QApplication::activeModalWidget());
            if (!login) {
                ADD_FAILURE() << "no login window";
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            m_users = login->findChild<QComboBox *>()->itemText(0);
            if (password.isEmpty()) {
                clickWidget(login->QvButClose);
                return;
            }
            if (!newPassword.isEmpty()) {
                QTimer::singleShot(0, [=] {
                    auto *change = qobject_cast<Frm_ChangePDW *>(QApplication::activeModalWidget());
                    if (!change) {
                        ADD_FAILURE() << "no change-password dialog";
                        return;
                    }
                    typeInto(change->Txt_Old, password);
                    typeInto(change->TxtNew1, newPassword);
                    typeInto(change->TxtNew2, newPassword);
                    clickWidget(change->QvBut_Ok);
                });
            }
            typeInto(login->Txt_Paw, password);
            clickWidget(login->QvButLogin);
        });
    }

    bool start()
    {
        m_mainWindow = std::make_unique<MainWindowDoubleInstaller>();
        return Main_bas::Main();
    }

    // Reads the program's database after a run, on a connection of its own.
    QVariant value(const QString &sql)
    {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const ado::RecordsetPtr rs = reader->Execute(sql);
        const QVariant v = rs->Eof() ? QVariant() : rs->Field(0).Value();
        rs->Close();
        reader->Close();
        return v;
    }

    QStringList logRows()
    {
        QStringList rows;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute("SELECT LogType, LogExpLain FROM TSysUserLog ORDER BY Log_XH");
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        reader->Close();
        return rows;
    }

    QStringList prompts() const
    {
        QStringList texts;
        for (const auto &request : MessageBoxService::requests())
            texts << request.prompt;
        return texts;
    }

    QString m_users;
    // Cleared by a suite that starts the program on a server database nobody has prepared.
    bool m_prepareServerDatabase = true;
    std::unique_ptr<MainWindowDoubleInstaller> m_mainWindow;
    std::unique_ptr<QLockFile> m_otherInstance;

private:
    QTemporaryDir m_home;
};
