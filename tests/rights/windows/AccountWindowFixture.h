#pragma once

// The account windows on a database of the test's engine: the account table, the tables kept under
// an account's name (rights, role links, row filters, reading settings, staff rows), the log, the
// company information table and the base function-permission list. The signed-in user is the super
// user unless a test signs in otherwise; balloons are read from the test handler.

#include "organisation/OrganisationTables.h"
#include "support/globals/AccountTables.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "rights/PowerS_Cls.h"
#include "rights/UserKey.h"
#include "rights/windows/RightsWindows.h"
#include "shell/Main_bas.h"
#include "widgets/WindowRegistry.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

class AccountWindowTest : public OrganisationTest
{
protected:
    void SetUp() override
    {
        OrganisationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
        exec(kUserAccountTable);
        exec(QStringLiteral("CREATE TABLE TSysUserRights (URs_XH INTEGER PRIMARY KEY AUTOINCREMENT, URs_UserName%1, "
                            "URs_RightsKey%1, URs_RightsName%1, URs_RightsLevel Double, URs_RightsSQLTxt%1, "
                            "URs_RightsSQLWhere%1, URs_RightsTypeData Integer, URs_RightsTypeSelf Integer, "
                            "URs_RightsSQLUser%1, URs_RightsSQLSort%1, URs_RightsSQLRela%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysUserRoles (UR_XH INTEGER PRIMARY KEY AUTOINCREMENT, UR_UserName%1, "
                            "UR_RoleKey%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysDBConfig (DBC_XH INTEGER PRIMARY KEY AUTOINCREMENT, DBC_Table%1, "
                            "DBC_Where MEMO, DBC_User%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysUserSetting (USet_XH INTEGER PRIMARY KEY AUTOINCREMENT, USet_User%1, "
                            "USet_DateKey%1, USet_DataCount Integer, USet_ReadBegin Integer)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysUserLog (Log_XH INTEGER PRIMARY KEY AUTOINCREMENT, LogUser%1, LogDate "
                            "Date, LogExpLain MEMO, LogIP%1, LogRale%1, LogType%1)")
                 .arg(text));
        exec(QStringLiteral("CREATE TABLE TSysUserInfo (UComply%1, uName%1, UTel%1, UMail%1, UPet%1, UExp MEMO)")
                 .arg(text));
        if (!gDBBase->SysTables)
            gDBBase->SysTables = std::make_shared<TTables_cls>();
        auto log = std::make_shared<TTable_Cls>();
        log->TableName_str = QStringLiteral("TSysUserLog");
        gDBBase->SysTables->AddItem(log);
        if (gPowerS)
            *gPowerS = PowerS_Cls();
        Main_bas::BuildBaseRights();
        user.uName = QStringLiteral("admin");
        MessageBoxService::clear();
        rightswindows::RegisterWindows();
        WindowRegistry::SetGate({});
    }

    void TearDown() override
    {
        MessageBoxService::clear();
        OrganisationTest::TearDown();
    }

    // A saved account with the password (hashed by the engine).
    void addAccount(const QString &name, const QString &password = QStringLiteral("pw"))
    {
        CUser_cls account;
        account.uName = name;
        account.uPDW = password;
        account.Stor = 5;
        ASSERT_TRUE(account.Save()) << name.toStdString();
    }
    void addRightRow(const QString &owner, const QString &key, int source)
    {
        exec(QStringLiteral("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsLevel, "
                            "URs_RightsTypeData, URs_RightsTypeSelf) VALUES (%1, %2, 15, 1, %3)")
                 .arg(literal(UserKey(owner)), literal(key))
                 .arg(source));
    }
    // Signs in as the user, who holds the control right of the key (none when empty).
    void signInAs(const QString &name, const QString &right = QString())
    {
        user.uName = name;
        if (!right.isEmpty())
            addRightRow(name, right, 3);
        user.CU_UserRights.reset();
        user.CU_UserRefuseRights.reset();
        user.CU_UserRoles.reset();
    }

    // The balloons as "title|text", oldest first.
    QStringList tips() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            lines << tip.title + QLatin1Char('|') + tip.text;
        return lines;
    }
    QStringList boxPrompts() const
    {
        QStringList prompts;
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            prompts << request.prompt;
        return prompts;
    }
    // The log rows as "user|text|type".
    QStringList logRows() { return rows("SELECT LogUser, LogExpLain, LogType FROM TSysUserLog ORDER BY Log_XH"); }
    QVariant column(const QString &name, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM TSysUser WHERE UserName = %2").arg(QLatin1String(column), literal(name)));
    }
    QStringList userNames() { return rows("SELECT UserName FROM TSysUser ORDER BY UserID"); }

    // Closes the next modal window that comes up, after `inspect` has looked at it.
    static void closeNextModal(std::function<void(QWidget *)> inspect = {})
    {
        QTimer::singleShot(0, [inspect] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                ADD_FAILURE() << "no modal window came up";
                return;
            }
            if (inspect)
                inspect(modal);
            modal->close();
        });
    }

    // Types the text into the box over what it holds, a line break as the Enter key.
    static void typeText(QWidget *box, const QString &text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        typeInto(box, lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            pressKey(box, Qt::Key_Return);
            typeKeys(box, lines.at(i));
        }
    }

    static void screenshot(QWidget *window, const QString &name)
    {
        EXPECT_TRUE(saveScreenshot(window, name));
    }
};
