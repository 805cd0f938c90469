/*
 * Checks where a trapped error ends up: kept in gLastError, explained in the Frm_MsgBox error
 * window, put in a plain message box, or written as a row of the error log. The cases call
 * LogError and its neighbours, then compare what a ModalWatcher callback copied into the windows
 * list, what MessageBoxService recorded and what errorLogRows() returns. Those stores and the
 * global flags are shared, so the fixture clears the message box service and gLastError around
 * each test, and a case queues its answer before the call that asks. The second suite covers how
 * texts are cut to the column sizes of the log table.
 */
#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "platform/msgbox/MessageBoxService.h"
#include "widgets/Frm_MsgBox.h"

#include "base/Messages.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

using namespace PublicFunction_Bas;

// The unsigned literal is 2147500037, too large for a qint32, so the cast takes off 2^32 and gives
// the negative number that prompts and log rows print.
constexpr qint32 kUnspecified = qint32(0x80004005u); // -2147467259
const QString kJet = QStringLiteral("Microsoft JET Database Engine");
const QString kRecordset = QStringLiteral("ADODB.Recordset");
const QString kDuplicateText = QStringLiteral("duplicate value in a unique column");

// The last argument, the help context, makes this a known error: the same source and number with
// 5003999 gets no explanation in the cases below.
TrappedError duplicateKey()
{
    return TrappedError(kUnspecified, kJet, kDuplicateText, 5003022);
}

// What the error window showed, and how many log rows existed while it was up.
struct WindowSeen
{
    QString title, explanation, details;
    // This and the next field start with values the tests do not expect (they want false and 0),
    // so a field the callback failed to fill cannot pass by accident.
    bool detailsVisible = true;
    qsizetype rowsWhileShown = -1;
};

// Collects what the user would have seen. The error window is modal, so its contents have to be
// read from a callback while it is open; after LogError returns it is too late.
class ErrorLogTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // Requests and queued answers belong to the service, not to the fixture, so leftovers of
        // another test would upset the counts checked here.
        MessageBoxService::clear();
        ClearLastError();
        // Runs while the window is still open. It copies texts and flags by value, so nothing in
        // the list depends on the window afterwards, and it counts the log rows at that moment to
        // settle whether the write comes before or after closing.
        m_watcher.onErrorWindow = [this](Frm_MsgBox *window) {
            WindowSeen seen;
            seen.title = window->Lab_Title->text();
            seen.explanation = window->Txt_Exp->text();
            seen.details = window->Txt_Err->toPlainText();
            seen.detailsVisible = window->Txt_Err->isVisible();
            seen.rowsWhileShown = errorLogRows().size();
            windows << seen;
        };
    }

    void TearDown() override
    {
        // Own state is undone first and the base fixture last, the reverse of SetUp.
        MessageBoxService::clear();
        ClearLastError();
        Frm_MsgBox::unload();
        GlobalsTest::TearDown();
    }

    // Reads through the global pointer on each call, so SysInfo has to be set by then.
    static QString sysName() { return SysInfo->sSysName; }

    // One entry per error window, in the order they opened. Looping cases empty it first so that
    // index 0 is the current case's window.
    QList<WindowSeen> windows;

private:
    // Declared after windows and therefore destroyed before it, so the callback, which appends to
    // that list through this, does not outlive the list.
    ModalWatcher m_watcher;
};

TEST_P(ErrorLogTest, WhileExitingNothingIsShownKeptOrWritten)
{
    // A marker: a call that recorded its error would replace the 11.
    gLastError.Number = 11;
    gSysExiting = true;
    // These three calls take the three routes open to an error when the program is not exiting:
    // quiet, explained in the error window, and shown in a warning box.
    LogError(duplicateKey(), QStringLiteral("pos"), 1, true);
    LogError(duplicateKey(), QStringLiteral("pos"), 1, false);
    LogError(TrappedError::overflow(), QStringLiteral("pos"), 1, false);

    EXPECT_EQ(gLastError.Number, 11);
    EXPECT_EQ(gLastError.HelpContext, 0);
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(ErrorLogTest, QuietErrorIsKeptAndLoggedWithoutShowingAnything)
{
    // The final true asks for quiet: the error goes into gLastError and the log. With false, as in
    // the next test, it is shown and logged but gLastError stays as it was.
    LogError(duplicateKey(), QStringLiteral("in [SQLAction_Cls:SQLBakReSet],pmSQL=[x]"), 5, true);

    EXPECT_EQ(gLastError.Number, kUnspecified);
    EXPECT_EQ(gLastError.HelpContext, 5003022);
    EXPECT_EQ(gLastError.Description, kDuplicateText);
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    // A row reads explanation|position|type|user. The explanation is built from number and
    // description with a line break between them, and the 5 is the type passed to LogError.
    EXPECT_EQ(errorLogRows(), QStringList{QStringLiteral("Err Number[-2147467259]\r\n") + kDuplicateText
                                          + QStringLiteral("|in [SQLAction_Cls:SQLBakReSet],pmSQL=[x]|5|tester")});

    ClearLastError();
    EXPECT_EQ(gLastError.Number, 0);
    EXPECT_EQ(gLastError.HelpContext, 0);
    EXPECT_TRUE(gLastError.Description.isEmpty());
}

TEST_P(ErrorLogTest, KnownErrorIsExplainedInTheErrorWindowAndLoggedAfterItCloses)
{
    // The marker must survive, since an error shown to the user does not replace the kept one.
    gLastError.Number = 11;
    LogError(duplicateKey(), QStringLiteral("pos"), 1, false);

    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].title, QStringLiteral("台帐存取失败 "));
    EXPECT_EQ(windows[0].explanation, QStringLiteral(" 台帐中存在重复的记录！\r\n 请您查看唯一栏目中,输入的值是否唯一,如果不唯一请修正."));
    // toPlainText returns line ends as a single \n, so there is no \r here, unlike in the message
    // box prompt of the unknown error further down.
    EXPECT_EQ(windows[0].details, QStringLiteral("  系统给出的原始错误信息如下。\n  错误码：-2147467259\n"
                                                 "  位置：pos\n  错误说明:")
                                      + kDuplicateText);
    // The raw error text is already filled in, but the field is hidden while the watcher looks.
    EXPECT_FALSE(windows[0].detailsVisible);
    // No row while the window is up, yet one row at the end of the test: the log is written only
    // once the window has closed.
    EXPECT_EQ(windows[0].rowsWhileShown, 0);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(gLastError.Number, 11);
    EXPECT_EQ(errorLogRows(),
              QStringList{QStringLiteral("Err Number[-2147467259]\r\n") + kDuplicateText + QStringLiteral("|pos|1|tester")});
}

TEST_P(ErrorLogTest, ExplanationsOfOtherRowsCarryTheirTitlesAndHints)
{
    struct Case
    {
        TrappedError error;
        QString title;
        QString explanation;
    };
    const QString hint = QStringLiteral("查询修改位置 [查询工具-修改查询],台帐修改位置 [台帐数据工具-栏目设定].");
    // The number alone does not choose the text. 0x80004005 from Jet means missing permission with
    // help context 5003073 and a busy database with 5003260, while from the record set with
    // 5003024 it means the database does not exist.
    const Case cases[] = {
        {TrappedError(qint32(0x80040E14u), kJet, QStringLiteral("d"), 5003141), QStringLiteral("台帐存取失败 "),
         QStringLiteral(" 查找语法错误，无法查找相关的台帐数据。\r\n 请您重新设置查询内容.\r\n") + hint},
        {TrappedError(qint32(0x80004005u), kJet, QStringLiteral("d"), 5003073), QStringLiteral("台帐存取失败 "),
         QStringLiteral(" 您没有更新数据的权限！\r\n  请您检查数据库文件是否只读,如果只读请修改或检查您登陆Windows的用户,是否有足够的权限访问数据.")},
        {TrappedError(qint32(0x80004005u), kRecordset, QStringLiteral("d"), 5003024), QStringLiteral("记录集合"),
         QStringLiteral(" 数据库 不存在！\r\n 请您检测数据库的存放位置.")},
        {TrappedError(qint32(0x800A0F0Bu), kRecordset, QStringLiteral("d"), 0), QStringLiteral("记录集合"),
         QStringLiteral(" 数据库不存在！\r\n 请您检测数据库的存放位置.")},
        {TrappedError(qint32(0x80040E21u), QStringLiteral("Microsoft Cursor Engine"), QStringLiteral("d"), 1000440),
         QStringLiteral("数据识别错误 "), QStringLiteral("栏目数据录入格式不规范,不能存储 \r\n 请您检测栏目中值的格式是否有效.")},
        // Another workstation held the database past the busy timeout.
        {TrappedError(qint32(0x80004005u), kJet, QStringLiteral("d"), 5003260), QStringLiteral("台帐存取失败 "),
         QStringLiteral(" 数据库正忙,其他用户正在保存数据,您的修改没有保存！\r\n 请您稍后再保存.")},
        // A row another workstation changed since it was read.
        {TrappedError(qint32(0x80040E38u), QStringLiteral("Microsoft Cursor Engine"), QStringLiteral("d"), 0),
         QStringLiteral("台帐存取失败 "),
         QStringLiteral(" 该记录已被其他用户修改或删除,您的修改没有保存！\r\n 请您刷新数据,查看最新内容后再修改.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.explanation.toStdString());
        windows.clear();
        EXPECT_TRUE(ShowFriendlyDbError(c.error));
        // Asserted, not just expected, because indexing an empty list below would abort the
        // program.
        ASSERT_EQ(windows.size(), 1);
        EXPECT_EQ(windows[0].title, c.title);
        EXPECT_EQ(windows[0].explanation, c.explanation);
    }
}

// Source (exactly, letter case included), number and, where the row names one, help context.
TEST_P(ErrorLogTest, KnownErrorsMatchOnSourceNumberAndHelpContext)
{
    struct Case
    {
        QString source;
        // Unsigned so that the codes can be written in hex: brace initialisation would refuse
        // 0x80004005u for a qint32 as a narrowing conversion. The cast is made when the error is
        // built.
        quint32 number;
        qint32 helpContext;
        bool known;
    };
    // Apart from the last one, the refused cases differ from an accepted combination in the source
    // or the help context alone, so a lookup that ignored that part would be caught. Jet with
    // 0x80004005 passes for 5003022 and fails for 5003999, whereas 0x80040E4D passes for both 0
    // and 123456.
    const Case cases[] = {
        {kJet, 0x80004005u, 5003022, true},
        {kJet, 0x80004005u, 5003999, false},
        {kJet, 0x80004005u, 5003024, true},
        {QStringLiteral("microsoft jet database engine"), 0x80004005u, 5003022, false},
        {kJet, 0x80040E4Du, 0, true},          // row 11: any help context
        {kJet, 0x80040E4Du, 123456, true},
        {kJet, 0x800A0F0Bu, 5003024, true},    // row 12
        {kRecordset, 0x800A0F0Bu, -7, true},   // row 14
        {kRecordset, 0x80004005u, 5003024, true},
        {kRecordset, 0x80004005u, 5003022, false}, // the Jet rows are not the record set's
        {kRecordset, 0x80004005u, 5003073, false},
        {kRecordset, 3709u, 1240658, true},
        {kRecordset, 3709u, 0, false},
        {kJet, 3709u, 1240658, false},
        {kJet, 0x80040E10u, 5000000, true},
        {QStringLiteral("Korvane"), 6u, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString() + " " + std::to_string(c.number) + " " + std::to_string(c.helpContext));
        windows.clear();
        const TrappedError error(qint32(c.number), c.source, QStringLiteral("d"), c.helpContext);
        // False means that neither a window nor a message box appeared; showing such an error is
        // left to other code, as the next test does through LogError.
        EXPECT_EQ(ShowFriendlyDbError(error), c.known);
        EXPECT_EQ(windows.size(), c.known ? 1 : 0);
    }
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(ErrorLogTest, UnknownErrorGetsAWarningBoxLeadingInChineseWithNumberAndDescriptionUnderTheDetails)
{
    // Has to be queued beforehand, because the box wants its answer while LogError is still
    // running.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    LogError(TrappedError(kUnspecified, kJet, QStringLiteral("some fault"), 5003999), QStringLiteral("pos"), 2, false);

    EXPECT_TRUE(windows.isEmpty());
    const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
    ASSERT_EQ(asked.size(), 1);
    // Only the start and the end of the prompt are fixed; the wording between them may change
    // without breaking this test.
    EXPECT_TRUE(asked[0].prompt.startsWith(QStringLiteral("这次操作没有完成：系统遇到了意外的错误。"))) << asked[0].prompt.toStdString();
    EXPECT_TRUE(asked[0].prompt.endsWith(QStringLiteral("详细信息：\r\n  系统给出的原始错误信息如下。\r\n  错误码：-2147467259\r\n"
                                                        "  位置：pos\r\n  错误说明:some fault")))
        << asked[0].prompt.toStdString();
    EXPECT_EQ(asked[0].style, 48);
    EXPECT_EQ(asked[0].title, sysName());
    EXPECT_EQ(errorLogRows(), QStringList{QStringLiteral("Err Number[-2147467259]\r\nsome fault|pos|2|tester")});
}

TEST_P(ErrorLogTest, WhileTheMainWindowClosesKnownErrorsShowNothingButUnknownOnesStillDo)
{
    gMainClosing = true;
    // True although nothing opens: while the main window closes, the result says that the error is
    // known, not that it was shown.
    EXPECT_TRUE(ShowFriendlyDbError(duplicateKey()));
    LogError(duplicateKey(), QStringLiteral("pos"), 1, false);
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    LogError(TrappedError::overflow(), QStringLiteral("pos"), 1, false);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_TRUE(MessageBoxService::requests()[0].prompt.endsWith(QStringLiteral("错误说明:Overflow")));
    // One row for the duplicate key, logged even though its window was held back, and one for the
    // overflow. The direct ShowFriendlyDbError call adds none.
    EXPECT_EQ(errorLogRows().size(), 2);
}

TEST_P(ErrorLogTest, ApostrophesAreStoredAsDashes)
{
    const TrappedError error(5, QStringLiteral("Korvane"), QStringLiteral("can't read 'x'"));
    LogError(error, QStringLiteral("in [Frm:Load],pmName=['a']"), 1, true);

    // The replacement touches the log row only, in both explanation and position; the kept
    // description still has its apostrophes.
    EXPECT_EQ(gLastError.Description, QStringLiteral("can't read 'x'"));
    EXPECT_EQ(errorLogRows(), QStringList{QStringLiteral("Err Number[5]\r\ncan-t read -x-|in [Frm:Load],pmName=[-a-]|1|tester")});
}

TEST_P(ErrorLogTest, NoRowIsWrittenWithoutAUserOrADatabase)
{
    // Each pointer is put back before the next step, so each call lacks just one of the two. The
    // result is true in both: having nowhere to write does not count as a failure.
    gCurrUser = nullptr;
    EXPECT_TRUE(WriteErrLog(QStringLiteral("e"), QStringLiteral("p"), 1));
    gCurrUser = &user;

    DB_Base_cls *database = gDBBase;
    gDBBase = nullptr;
    EXPECT_TRUE(WriteErrLog(QStringLiteral("e"), QStringLiteral("p"), 1));
    gDBBase = database;

    EXPECT_TRUE(errorLogRows().isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(ErrorLogTest, ShowMsgDefaultsToAnInformationBoxTitledWithTheSystemName)
{
    struct Case
    {
        qint32 buttons;
        QString title;
        qint32 shownStyle;
        QString shownTitle;
    };
    // A buttons value of 0 becomes 64 and an empty title becomes the system name. Other values
    // pass through unchanged: 4 + 32 arrives as 36, and 1 + 48 as 49 with its own title.
    const Case cases[] = {
        {0, QString(), 64, sysName()},
        {4 + 32, QString(), 36, sysName()},
        {1 + 48, QStringLiteral("标题"), 49, QStringLiteral("标题")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buttons);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        // The result is the user's answer: 7 is the number of the queued IdNo.
        EXPECT_EQ(ShowMsg(QStringLiteral("prompt"), c.buttons, c.title), 7);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests()[0].style, c.shownStyle);
        EXPECT_EQ(MessageBoxService::requests()[0].title, c.shownTitle);
    }
}

TEST_P(ErrorLogTest, ShowErrorWithTextExplainsKnownErrorsAndBoxesOthersWithoutLogging)
{
    ShowErrorWithText(duplicateKey(), QStringLiteral("备份失败"), 16);
    EXPECT_EQ(windows.size(), 1);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // For an error without an explanation, the given text takes the place of the position in the
    // details and the given 16 becomes the style, where LogError used 48.
    ShowErrorWithText(TrappedError(53, QStringLiteral("Korvane"), QStringLiteral("File not found")),
                      QStringLiteral("备份失败"), 16);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_TRUE(MessageBoxService::requests()[0].prompt.startsWith(QStringLiteral("这次操作没有完成")));
    EXPECT_TRUE(MessageBoxService::requests()[0].prompt.endsWith(
        QStringLiteral("详细信息：\r\n  系统给出的原始错误信息如下。\r\n  错误码：53\r\n  位置：备份失败\r\n  错误说明:File not found")));
    EXPECT_EQ(MessageBoxService::requests()[0].style, 16);
    EXPECT_EQ(MessageBoxService::requests()[0].title, sysName());
    EXPECT_TRUE(errorLogRows().isEmpty());
}

// Tests written with TEST_P run only where the suite is instantiated, so a new suite needs such a
// line too.
KORVANE_INSTANTIATE_ON_SQLITE(ErrorLogTest);

// The rows of the log on every engine.
class ErrorLogRowTest : public GlobalsTest
{
};

// A value longer than its column is cut to the column's defined size, and the row is written all
// the same.
TEST_P(ErrorLogRowTest, AnOverlongUserNameIsCutToItsColumn)
{
    // gCurrUser points at this object, so the long name is what WriteErrLog takes as the current
    // user's.
    user.uName = QString(300, QLatin1Char('u'));
    EXPECT_TRUE(WriteErrLog(QStringLiteral("e"), QStringLiteral("p"), 1));
    EXPECT_EQ(errorLogRows(), QStringList{QStringLiteral("e|p|1|") + QString(255, QLatin1Char('u'))});
}

// The sizes are read from the table's own definition, whatever it declares; memo columns hold
// any length.
TEST_P(ErrorLogRowTest, EveryTextIsCutToTheSizeItsTableDeclares)
{
    // The table is rebuilt with sizes 20 and 8, so a length of 255 fixed in the code would fail
    // here.
    exec("DROP TABLE TSysErrlog");
    exec("CREATE TABLE TSysErrlog (ErrID INTEGER PRIMARY KEY AUTOINCREMENT, ErrExp VarWChar(20), ErrPos MEMO, "
         "ErrType Integer, RunUser VarWChar(8))");
    user.uName = QStringLiteral("a-long-user-name");
    // The cut falls inside a character outside the basic plane, which is left out whole.
    const QString explanation = QString(19, QLatin1Char('e')) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("tail");
    const QString position(300, QLatin1Char('p'));
    EXPECT_TRUE(WriteErrLog(explanation, position, 12));
    // The 19 letters and the emoji, a surrogate pair, take 21 UTF-16 units; a plain cut at 20
    // would leave half a pair, so the text stops at 19. The 16-character name keeps its first 8,
    // and the 300 characters of the memo column stay whole.
    EXPECT_EQ(errorLogRows(), QStringList{QString(19, QLatin1Char('e')) + QLatin1Char('|') + position
                                          + QStringLiteral("|12|a-long-u")});
}

KORVANE_INSTANTIATE_ON_ENGINES(ErrorLogRowTest);

} // namespace
