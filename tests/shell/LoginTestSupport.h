#pragma once

// The accounts, the user log and the company information on a fresh database, a program folder of
// the test's own (UserConfig.txt, Logon.jpg), and the modal dialogs the login opens answered from
// the test.

#include "support/globals/AccountTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>

class LoginTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(kUserAccountTable);
        exec("CREATE TABLE TSysUserLog (Log_XH INTEGER PRIMARY KEY AUTOINCREMENT, LogUser VarWChar(255), "
             "LogDate Date, LogExpLain MEMO, LogIP VarWChar(255), LogRale VarWChar(255), LogType VarWChar(255))");
        exec("CREATE TABLE TSysUserInfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, UComply VarWChar(255))");
        auto logTable = std::make_shared<TTable_Cls>();
        logTable->TableName_str = QStringLiteral("TSysUserLog");
        gDBBase->SysTables = std::make_shared<TTables_cls>();
        gDBBase->SysTables->AddItem(logTable);
        ASSERT_TRUE(m_home.isValid());
        qputenv("KORVANE_HOME", m_home.path().toLocal8Bit());
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        qunsetenv("KORVANE_HOME");
        gLoginPassed = false;
        GlobalsTest::TearDown();
    }

    QString homeFile(const QString &name) const { return QDir(m_home.path()).filePath(name); }

    // A new account with the password (stored as its hash).
    void addAccount(const QString &name, const QString &password, const QString &description = QString())
    {
        CUser_cls account;
        account.uName = name;
        account.uPDW = password;
        account.uExp = description;
        account.Stor = 5;
        ASSERT_TRUE(account.Save()) << name.toStdString();
    }

    QVariant column(const QString &name, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM TSysUser WHERE UserName = '%2'")
                          .arg(QLatin1String(column), QString(name).replace("'", "''")));
    }

    // The user log as "LogUser|LogType|LogExpLain", oldest first.
    QStringList logRows()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT LogUser, LogType, LogExpLain FROM TSysUserLog ORDER BY Log_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << QStringList{rs->Field(0).Value().toString(), rs->Field(1).Value().toString(),
                                rs->Field(2).Value().toString()}
                        .join(QLatin1Char('|'));
        return rows;
    }

    // Runs `act` on the modal dialog of type T once it shows; the dialog must be closed by `act`.
    template <typename T>
    static void whenModal(std::function<void(T *)> act)
    {
        QTimer::singleShot(0, [act] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no modal dialog of the expected kind";
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            act(dialog);
        });
    }

    std::optional<TestMessageHandler> messages;

private:
    QTemporaryDir m_home;
};
