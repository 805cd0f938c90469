// The backup window: the stored plan read and saved as one row, the question when closing with
// an unsaved plan, backup and restore of the file database through the online backup, the
// refusals (no right, the server database), and a restore that takes only a sound database of
// this program, after a question, and leaves the live file as it was otherwise.

#include "db/windows/Frm_DBSetting.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/DatabaseRestore.h"
#include "platform/msgbox/MessageBoxService.h"
#include "base/SysInfo_cls.h"
#include "support/WidgetEvents.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/ProgramDatabaseFile.h"
#include "support/globals/TestMessageHandler.h"
#include "support/globals/TestSignedInUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QQueue>
#include <QTemporaryDir>

namespace {

using State = QvFormControl::State;

// The right that the window asks for. SetUp grants it, and the refusal test takes it away on the
// file database.
const QString kRight = QStringLiteral("CTRDataBupRsume");
// Compared whole, so a message reworded in the window must be changed here too.
const QString kBusy = QStringLiteral("请关闭所有用户的连接，恢复程序只有在所有用户不在使用的情况下，才能进行。");
const QString kQuestion = QStringLiteral("恢复将用所选文件替换当前数据库中的全部数据，是否继续？");
const QString kRestored = QStringLiteral("您的数据已经恢复成功，您必须重新运行系统。");

// One call of the file chooser as the window made it, kept so that a test can check what was
// offered to the user.
struct Choice
{
    bool save;
    QString title;
    QString proposal;
    QString filter;
};

// Runs the window against a live database with every dialog scripted: a test puts paths in answers
// and button ids in MessageBoxService, clicks, then reads what was asked. The code in Items tells
// the databases apart: "live" is the original and "restored" the usual backup.
class BackupWindowTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A path ending in "refused" cannot be stored: a write that the database refuses.
        exec("CREATE TABLE TSysDBBack (DBOpen Integer, DBWeek Integer, DBMonth Integer, "
             "DBPath VarWChar(255) CHECK (DBPath NOT LIKE '%refused'), ApplUser VarWChar(255))");
        exec("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20))");
        exec("INSERT INTO Items (Code) VALUES ('live')");
        signedIn = std::make_unique<TestSignedInUser>(); // after the program's reader is installed
        // The quote shows whether the user's name reaches the plan row unharmed.
        signedIn->name = QStringLiteral("O'Brien");
        signedIn->controlRights.insert(kRight);
        messages = std::make_unique<TestMessageHandler>(); // after the program's own is installed
        // This setter and the next return the hook they replace, which TearDown puts back. Both
        // lambdas capture this, so they must not stay installed after the fixture is gone.
        previousLog = SetCurrLogWriter(
            [this](const QString &text, qint32 type) { log << QString::number(type) + ":" + text; });
        previousChooser = Frm_DBSetting::setFileChooser(
            [this](QWidget *, bool save, const QString &title, const QString &proposal, const QString &filter) {
                choices << Choice{save, title, proposal, filter};
                // With no scripted answer the path is empty, which the window takes as a cancelled
                // choice.
                return answers.isEmpty() ? QString() : answers.dequeue();
            });
    }

    void TearDown() override
    {
        // The hooks set by the tests capture local variables that no longer exist once the test
        // body has returned.
        DatabaseRestore::setAfterCopyHook(nullptr);
        // The window goes while the user, the chooser and the log it works with are still in
        // place.
        window.reset();
        signedIn.reset();
        Frm_DBSetting::setFileChooser(previousChooser);
        SetCurrLogWriter(previousLog);
        messages.reset();
        GlobalsTest::TearDown();
    }

    void openWindow()
    {
        // When a test opens the window again, the new one is built first and the old one is
        // destroyed after that.
        window = std::make_unique<Frm_DBSetting>();
        window->show();
    }

    QvButton *button(const char *tag)
    {
        // Found by Tag and not by position: 74 closes, 84 backs up, 85 restores and 86 saves the
        // plan.
        for (QvButton *b : window->QvBut_Option)
            if (b->property("Tag").toString() == QLatin1String(tag))
                return b;
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and a null returned.
        ADD_FAILURE() << "no button " << tag;
        return nullptr;
    }

    // The stored plan rows as "open,week,month,path,user".
    QStringList plans()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysDBBack", ado::adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            // Read by name, so the column order of the table does not matter. An empty field
            // leaves two commas together, as in "0,1,0,,O'Brien".
            for (const char *column : {"DBOpen", "DBWeek", "DBMonth", "DBPath", "ApplUser"})
                values << rs->Field(column).Value().toString();
            rows << values.join(',');
        }
        return rows;
    }

    static QStringList codes(const QString &file)
    {
        // A connection apart from the program's sees what is committed in the file, and serves for
        // the live database as well as for a backup.
        ado::ConnectionPtr other = ado::Connection::create();
        other->Open(file);
        QStringList all;
        for (ado::RecordsetPtr rs = other->Execute("SELECT Code FROM Items ORDER BY ID"); !rs->Eof(); rs->MoveNext())
            all << rs->Field(0).Value().toString();
        return all;
    }

    // For the file database the server setting is the folder and the database name is the file in
    // it.
    QString liveFile() const { return gDBBase->DB_Server_str() + "/" + gDBBase->DB_Name_str(); }

    // A backup of a database of this program, holding Items with one code.
    QString makeBackup(const char *name, const QString &code, const QVariant &version = 4.04)
    {
        // The default, 4.04, is the program's own version, so the backup is accepted unless a test
        // passes a higher one.
        return makeProgramDatabase(files.filePath(QLatin1String(name)), {.version = version, .code = code});
    }

    // The files beside the live database other than itself.
    QStringList besideLive() const
    {
        // Compared before and after a restore to find working files left behind.
        QStringList names = QDir(gDBBase->DB_Server_str()).entryList(QDir::Files);
        names.removeAll(gDBBase->DB_Name_str());
        return names;
    }

    std::unique_ptr<TestSignedInUser> signedIn;
    std::unique_ptr<TestMessageHandler> messages;
    std::unique_ptr<Frm_DBSetting> window;
    CurrLogWriter previousLog;
    Frm_DBSetting::FileChooser previousChooser;
    QStringList log;
    QList<Choice> choices;
    QQueue<QString> answers;
    // Lies apart from the live folder, so the backups made here do not turn up in besideLive().
    QTemporaryDir files;
};

TEST_P(BackupWindowTest, CommandButtonsFromTheCommandTree)
{
    openWindow();
    // The sizes are written in twips, and tw turns them into pixels.
    EXPECT_EQ(window->size(), QSize(tw(7095), tw(3765)));
    ASSERT_EQ(window->QvBut_Option.size(), 4);
    const struct
    {
        const char *caption;
        const char *tag;
        int width;
    } expected[] = {{"恢复", "85", 1215}, {"备份", "84", 1215}, {"关闭", "74", 1215}, {"保存自动备份计划设置", "86", 2500}};
    // The buttons run from right to left, each moved left by its own width so that they touch. In
    // twips, before rounding to pixels, they start at 7095 - 1500 = 5595, then 4380, 3165 and 665,
    // the last being 2500 wide.
    int left = window->width() - tw(1500);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QvButton *b = window->QvBut_Option.at(i);
        EXPECT_EQ(b->Caption(), QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(b->property("Tag").toString(), QLatin1String(expected[i].tag));
        EXPECT_EQ(b->width(), tw(expected[i].width));
        if (i > 0)
            left -= b->width();
        EXPECT_EQ(b->pos(), QPoint(left, tw(3360)));
    }

    // A picture of the window is left beside the test program under a fixed name, so each run
    // overwrites the one before. Failing to write it fails the test.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_DBSetting.png")));
}

TEST_P(BackupWindowTest, PlanIsReadAndSavedAsOneRow)
{
    // Of two rows the first is taken as the plan, and its NULL week shows as unticked.
    exec("INSERT INTO TSysDBBack (DBOpen, DBWeek, DBMonth, DBPath, ApplUser) VALUES (1, NULL, 1, '/old', 'x')");
    exec("INSERT INTO TSysDBBack (DBOpen, DBWeek, DBMonth, DBPath, ApplUser) VALUES (0, 1, 0, '/second', 'y')");
    openWindow();
    EXPECT_EQ(window->QvChk_Time.at(0)->Value(), State::Checked);
    EXPECT_EQ(window->QvChk_Time.at(1)->Value(), State::Unchecked);
    EXPECT_EQ(window->QvChk_Time.at(2)->Value(), State::Checked);
    EXPECT_EQ(window->Txt_Path->text(), "/old");
    EXPECT_FALSE(window->planChanged());

    // A folder and a user name holding a quote are stored as they are.
    answers << "/data/it's here/Back.db";
    clickWidget(window->Cmd_Select);
    ASSERT_EQ(choices.size(), 1);
    EXPECT_TRUE(choices.at(0).save);
    EXPECT_EQ(choices.at(0).proposal, "Back.db");
    // The chooser asks for a file to save and proposes Back.db, but just the folder of the chosen
    // path is kept.
    EXPECT_EQ(window->Txt_Path->text(), "/data/it's here");
    clickWidget(window->QvChk_Time.at(0));
    EXPECT_TRUE(window->planChanged());

    clickWidget(button("86"));
    EXPECT_FALSE(window->planChanged());
    // The click turned DBOpen from 1 to 0, the NULL week is written as 0, and the month stays 1.
    // Both old rows are gone, and the signed-in user stands in place of "x".
    EXPECT_EQ(plans(), QStringList{"0,0,1,/data/it's here,O'Brien"});
    EXPECT_EQ(log, QStringList{"1:保存用户数据备份计划."});
    // Saving again replaces the row and does not add another.
    clickWidget(button("86"));
    EXPECT_EQ(plans().size(), 1);
}

TEST_P(BackupWindowTest, AFailedSaveKeepsTheStoredPlan)
{
    exec("INSERT INTO TSysDBBack (DBOpen, DBWeek, DBMonth, DBPath, ApplUser) VALUES (1, 0, 0, '/old', 'x')");
    openWindow();
    // The kept folder is "/data/refused", which the CHECK on DBPath rejects.
    answers << "/data/refused/Back.db";
    clickWidget(window->Cmd_Select);
    clickWidget(button("86"));
    // Still unsaved, so the user's choice is not taken for stored.
    EXPECT_TRUE(window->planChanged());
    // A save that succeeds replaces the old rows, so a refused one must not leave the table
    // without them.
    EXPECT_EQ(plans(), QStringList{"1,0,0,/old,x"});
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(errorLogRows().isEmpty());
}

TEST_P(BackupWindowTest, ClosingAfterATickAsksWhetherToSave)
{
    // Both answers close the window; they differ only in whether the plan is written.
    const struct
    {
        const char *name;
        int answer;
        QStringList stored;
    } cases[] = {
        {"cancel keeps the stored plan", MessageBoxService::IdCancel, {}},
        {"OK saves", MessageBoxService::IdOk, {"0,1,0,,O'Brien"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a row saved in an earlier turn would open with its tick set, and the click
        // below would take it away.
        exec("DELETE FROM TSysDBBack");
        MessageBoxService::clear();
        openWindow();
        clickWidget(window->QvChk_Time.at(1));
        MessageBoxService::queueAnswer(c.answer);
        clickWidget(button("74"));
        EXPECT_FALSE(window->isVisible());
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "自动备份设置没有保存,是否保存设置?");
        EXPECT_EQ(MessageBoxService::requests().at(0).buttons(), 1);
        EXPECT_EQ(plans(), c.stored);
    }
    // Closing an unchanged window asks nothing.
    MessageBoxService::clear();
    openWindow();
    clickWidget(button("74"));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

// The server database is its administrator's to back up: the window refuses it even to a user
// holding the right.
class RefusedBackupWindowTest : public BackupWindowTest
{
};

TEST_P(RefusedBackupWindowTest, RefusedWithoutTheRightOrOnTheServerDatabase)
{
    ASSERT_TRUE(gDBBase->OpenConnection(QString()));
    // Each engine has its own ground for the refusal: on the file database the right is taken
    // away, while on the server the user keeps it and is refused because of the engine.
    if (GetParam() == Engine::Sqlite)
        signedIn->controlRights.clear();
    // Queued before the window exists, because the refusal is announced while it opens.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    openWindow();
    EXPECT_TRUE(window->refused());
    EXPECT_FALSE(window->isVisible());
    // A refused window must return at once from exec(); waiting for a user would hang the test.
    EXPECT_EQ(window->exec(), QDialog::Rejected);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, GetParam() == Engine::Sqlite
                                                               ? "您没有数据备份与恢复的权限。"
                                                               : "服务器数据库请由数据库管理员备份和恢复。");
    EXPECT_EQ(MessageBoxService::requests().at(0).icon(), 64);
    // Never shown, it takes no tick; nothing is read or asked at closing.
    EXPECT_FALSE(window->QvChk_Time.at(0)->isVisible());
    window.reset();
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(RefusedBackupWindowTest);

TEST_P(BackupWindowTest, BackupWhileAnotherConnectionWritesIsTheCommittedDatabase)
{
    openWindow();
    ado::ConnectionPtr writer = ado::Connection::create();
    writer->Open(liveFile());
    // Leaves a write open during the backup, which a plain copy of the file could catch halfway.
    // The backup must hold the committed row alone.
    writer->BeginTrans();
    writer->Execute("INSERT INTO Items (Code) VALUES ('uncommitted')");

    const QString target = files.filePath("copy.db");
    answers << target;
    // Answers the offer to open the folder with No, so no desktop window is called for.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickWidget(button("84"));
    // Rolled back only after the click, to keep the transaction open for the whole backup.
    writer->RollbackTrans();

    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices.at(0).title, "保存数据台帐 请选择保存路径 ");
    EXPECT_EQ(choices.at(0).filter, SysInfo->sSysName + "数据库(" + gDBBase->DB_Name_str() + ") (*.db)");
    EXPECT_EQ(codes(target), QStringList{"live"});
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "数据备份成功！是否打开它所在的文件夹？");
    // A finished backup closes the window even when the folder is not opened.
    EXPECT_FALSE(window->isVisible());
}

TEST_P(BackupWindowTest, CancelledChoicesChangeNothing)
{
    openWindow();
    // No answers are scripted, so the backup, the restore and the folder choice each get an empty
    // path. Three requests must be recorded and nothing else may happen.
    clickWidget(button("84"));
    clickWidget(button("85"));
    clickWidget(window->Cmd_Select);
    EXPECT_EQ(choices.size(), 3);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->planChanged());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_EQ(codes(liveFile()), QStringList{"live"});
}

TEST_P(BackupWindowTest, RestoreReplacesTheContentAndEndsTheProgram)
{
    // The stored path is there to come back as the place where the restore chooser starts.
    exec("INSERT INTO TSysDBBack (DBOpen, DBWeek, DBMonth, DBPath, ApplUser) VALUES (1, 0, 0, '/plans', 'x')");
    openWindow();
    const QStringList before = besideLive();
    answers << makeBackup("backup.db", "restored");
    // Two boxes are expected: the question before anything is replaced, then the notice of
    // success.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(button("85"));

    ASSERT_EQ(choices.size(), 1);
    EXPECT_FALSE(choices.at(0).save);
    EXPECT_EQ(choices.at(0).proposal, "/plans");
    EXPECT_EQ(codes(liveFile()), QStringList{"restored"});
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, kQuestion);
    EXPECT_EQ(MessageBoxService::requests().at(0).buttons(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(1).prompt, kRestored);
    // The notice tells the user to start the system again, so the program must ask to quit, and
    // only once.
    EXPECT_EQ(messages->quitRequests, 1);
    EXPECT_FALSE(window->isVisible());
    // Neither the staged copy nor the previous database is left behind.
    EXPECT_EQ(besideLive(), before);
}

// Refused before anything is replaced: the live file stays byte for byte as it was, and the user
// is told why.
TEST_P(BackupWindowTest, ARefusedRestoreLeavesTheDatabase)
{
    QFile text(files.filePath("notes.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // At 4500 bytes the text is far longer than the 100-byte header of a SQLite file, so the
    // refusal cannot rest on the size alone.
    text.write(QByteArray("not a database\n").repeated(300));
    text.close();
    const QString backup = makeBackup("backup.db", "restored");
    const QByteArray whole = bytesOf(backup);
    const QString truncated = files.filePath("truncated.db");
    // The first half keeps the file header, so the copy looks like a database until its content is
    // checked.
    ASSERT_TRUE(writeBytes(truncated, whole.left(whole.size() / 2)));
    const QString foreign = files.filePath("foreign.db");
    ado::CreateDatabaseFile(foreign);
    {
        // The block releases the connection before the window reads the file. The database is
        // sound and even has an Items table; what it lacks are the program's own tables.
        ado::ConnectionPtr other = ado::Connection::create();
        other->Open(foreign);
        other->Execute("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20))");
        other->Execute("INSERT INTO Items (Code) VALUES ('foreign')");
    }
    // Versions are compared as numbers, so 4.1 is higher than 4.04.
    const QString newer = makeBackup("newer.db", "newer", 4.1);
    const QString damaged = QStringLiteral("所选文件不是完整的数据库文件，可能已经损坏，数据没有恢复。");
    const struct
    {
        const char *name;
        QString source;
        QString prompt;
    } cases[] = {
        {"not a database", text.fileName(), damaged},
        {"a truncated copy", truncated, damaged},
        {"another program's database", foreign, "所选文件不是本系统的数据库，数据没有恢复。"},
        {"a database of a later version", newer, "所选数据库的版本（4.1）高于本程序的版本（4.04），请先升级程序，数据没有恢复。"},
    };
    // Taken once before the loop, so a file left by one case also fails those after it.
    const QStringList beside = besideLive();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxService::clear();
        messages->errors.clear();
        openWindow();
        const QByteArray before = bytesOf(liveFile());
        answers << c.source;
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(button("85"));
        // The only box is the refusal: the file is checked before the user is asked for consent.
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().at(0).prompt, c.prompt);
        EXPECT_EQ(MessageBoxService::requests().at(0).icon(), 48);
        EXPECT_TRUE(messages->errors.isEmpty());
        EXPECT_EQ(bytesOf(liveFile()), before);
        EXPECT_EQ(besideLive(), beside);
        EXPECT_EQ(messages->quitRequests, 0);
        // Stays open so that another file can be chosen.
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_P(BackupWindowTest, RestoreWaitsForTheUsersConsent)
{
    openWindow();
    const QByteArray before = bytesOf(liveFile());
    answers << makeBackup("backup.db", "restored");
    // Cancel is the only answer queued, because no second box may follow a refused consent.
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    clickWidget(button("85"));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, kQuestion);
    EXPECT_EQ(bytesOf(liveFile()), before);
    EXPECT_EQ(messages->quitRequests, 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_P(BackupWindowTest, ARestoreThatCannotBeDoneKeepsTheDatabase)
{
    // One backup serves both cases, so a failed restore has to leave its source usable.
    const QString backup = makeBackup("backup.db", "restored");
    const struct
    {
        const char *name;
        bool busy;     // another connection holds the database
        bool spoiled;  // the restored database fails its check where it stands
        QString prompt;
    } cases[] = {
        {"database in use", true, false, kBusy},
        {"restored database unusable", false, true, "恢复后的数据库不能打开，已经放回原来的数据。"},
    };
    ado::ConnectionPtr other = ado::Connection::create();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxService::clear();
        messages->errors.clear();
        messages->questions.clear();
        openWindow();
        if (c.busy) {
            // The uncommitted insert keeps the live file locked while the restore tries to replace
            // it.
            other->Open(liveFile());
            other->BeginTrans();
            other->Execute("INSERT INTO Items (Code) VALUES ('pending')");
        }
        // Runs on the database after the copy has been put in place. Dropping TSysFields leaves a
        // readable database that fails the program's own check, which forces the way back to the
        // previous one.
        DatabaseRestore::setAfterCopyHook([&c](const QString &file) {
            if (!c.spoiled)
                return;
            ado::ConnectionPtr spoiler = ado::Connection::create();
            spoiler->Open(file);
            spoiler->Execute("DROP TABLE TSysFields");
        });
        answers << backup;
        // The first answer gives consent and the second closes the notice of failure.
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(button("85"));
        // The pending row must be undone before codes() reads the file, so both cases can expect
        // "live" alone.
        if (c.busy) {
            other->RollbackTrans();
            other->Close();
        }
        ASSERT_EQ(MessageBoxService::requests().size(), 2);
        EXPECT_EQ(MessageBoxService::requests().at(0).prompt, kQuestion);
        EXPECT_EQ(MessageBoxService::requests().at(1).prompt, c.prompt);
        EXPECT_EQ(codes(liveFile()), QStringList{"live"});
        EXPECT_EQ(messages->quitRequests, 0);
        EXPECT_TRUE(window->isVisible());
    }
}

// Neither the restored nor the previous database can stand: the user is told where the previous
// one is kept, and the program ends.
TEST_P(BackupWindowTest, APreviousDatabaseThatCannotBePutBackIsNamed)
{
    openWindow();
    // The name under which the previous database is set aside while the restored one is checked.
    const QString kept = liveFile() + ".previous";
    DatabaseRestore::setAfterCopyHook([&](const QString &file) {
        ado::ConnectionPtr spoiler = ado::Connection::create();
        spoiler->Open(file);
        spoiler->Execute("DROP TABLE TSysFields");
        spoiler->Close();
        // Ruins the copy set aside as well, so that putting it back also fails. The spoiler is
        // closed before this, which leaves its DROP complete.
        ASSERT_TRUE(writeBytes(kept, QByteArray("spoilt\n").repeated(100)));
    });
    answers << makeBackup("backup.db", "restored");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(button("85"));
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests().at(1).prompt,
              "恢复后的数据库不能打开，原来的数据没有能放回，保存在：" + QDir::toNativeSeparators(kept));
    EXPECT_EQ(MessageBoxService::requests().at(1).icon(), 16);
    // Even unreadable, the kept file must not be deleted: it is all that remains of the previous
    // data, and the message names it.
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(messages->quitRequests, 1);
    EXPECT_FALSE(window->isVisible());
}

// These tests work on database files, so they run on the file database alone. The refusal test has
// a fixture class of its own so that it can run on both engines without repeating the rest.
KORVANE_INSTANTIATE_ON_SQLITE(BackupWindowTest);

} // namespace
