/*
 * Checks that the program's message handler lives and dies with the program-wide objects, and
 * where each kind of message ends up: a failed database open asks through the message box service,
 * an error fills the error window, and a notice goes to the balloon. The tests speak to whatever
 * handler is current, so they depend on the globals having been created first. Answers and the
 * window callback must be in place before the call that raises the message.
 */
#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "db/DB_Base_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/Main_bas.h"
#include "shell/ShellMessageHandler.h"
#include "widgets/Frm_MsgBox.h"
#include "controls/QvToolTip.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

namespace {

// The program's message handler, as start-up installs it with the program-wide objects.
class ShellMessageHandlerTest : public GlobalsTest
{
protected:
    ModalWatcher watcher;
};

TEST_P(ShellMessageHandlerTest, IsInstalledWithTheGlobalsAndRemovedWithThem)
{
    EXPECT_TRUE(dynamic_cast<ShellMessageHandler *>(&MessageHandler::current()));
    // With the globals gone there is still a current handler, the silent one, so code that reports
    // at this stage has something to call.
    Main_bas::ReleaseGlobals();
    EXPECT_TRUE(dynamic_cast<SilentMessageHandler *>(&MessageHandler::current()));
    Main_bas::CreateGlobals();
    EXPECT_TRUE(dynamic_cast<ShellMessageHandler *>(&MessageHandler::current()));
}

TEST_P(ShellMessageHandlerTest, AFailedOpenAsksInTheMessageBoxAndYesClosesTheWindows)
{
    Main_bas::ReleaseGlobals(); // a database object without the test database's settings
    Main_bas::CreateGlobals();
    gCurrUser = &user;
    gDBBase->setDB_Server_str(QDir::tempPath() + "/korvane-no-such-folder");
    QWidget window;
    window.show();

    // Queued ahead of the open, which asks before it returns. The answer No must leave both the
    // exit flag and the window untouched.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    EXPECT_FALSE(gDBBase->OpenConnection());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    const MessageBoxService::Request asked = MessageBoxService::requests().first();
    EXPECT_TRUE(asked.prompt.startsWith("数据连接错误，是否退出系统\r\n描述:")) << asked.prompt.toStdString();
    EXPECT_EQ(asked.style, 52);
    EXPECT_EQ(asked.title, SysInfo->sSysName);
    EXPECT_FALSE(gSysExiting);
    EXPECT_TRUE(window.isVisible());

    // The same open fails again, so only the answer differs. Yes does not change the result of the
    // open; it sets the exit flag and closes the window.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    EXPECT_FALSE(gDBBase->OpenConnection());
    EXPECT_TRUE(gSysExiting);
    EXPECT_FALSE(window.isVisible());
}

TEST_P(ShellMessageHandlerTest, ErrorsShowInTheErrorWindow)
{
    QStringList seen;
    // The texts are copied while the box is there to be read. They come in window order, not
    // argument order: the third argument is the title, the first the explanation, the second the
    // error text.
    watcher.onErrorWindow = [&seen](Frm_MsgBox *box) {
        seen << box->Lab_Title->text() << box->Txt_Exp->text() << box->Txt_Err->toPlainText();
    };
    MessageHandler::current().reportError(QStringLiteral("what"), QStringLiteral("details"),
                                            QStringLiteral("heading"));
    EXPECT_EQ(seen, QStringList({"heading", "what", "details"}));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

} // namespace

TEST_P(ShellMessageHandlerTest, NoticesGoToTheBalloonTitledWithTheSystemName)
{
    // An empty title falls back to the system name, and kind 2 gives the information icon.
    MessageHandler::current().showTip("保存成功！", 2, QString());
    QvToolTip *balloon = nullptr;
    // The program's balloon is the one holding the text; windows of earlier tests may have their own.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *tip = qobject_cast<QvToolTip *>(widget); tip && tip->TipText() == "保存成功！")
            balloon = tip;
    }
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->TipText(), "保存成功！");
    EXPECT_EQ(balloon->TitleText(), SysInfo->sSysName);
    EXPECT_EQ(balloon->Icon(), QvFormControl::IconMode::Information);
    // The pointer found above is checked again: a second notice reuses that balloon, now with its
    // own title and, for kind 0, the exclamation icon.
    Main_bas::ShowToolTipMessage("x", 0, "标题");
    EXPECT_EQ(balloon->TitleText(), "标题");
    EXPECT_EQ(balloon->Icon(), QvFormControl::IconMode::Exclamation);
    if (QWidget *shown = QvToolTip::balloon())
        shown->close();
}

KORVANE_INSTANTIATE_ON_SQLITE(ShellMessageHandlerTest);
