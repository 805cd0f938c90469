// The command that prepares a server database and a workstation's program folder (korvane-prepare),
// run as a process against a new database of the test server, and the program then started on the
// folder it wrote, as a person starts it on a workstation; and the last step of the workstations'
// road (tests/app/workstation-road.sh).

#include "BuildPaths.h"
#include "base/Globals.h"
#include "db/DBConfig.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/msgbox/MessageBoxService.h"
#include "rights/CUser_cls.h"
#include "shell/Frm_ChangePDW.h"
#include "shell/MainWindowDouble.h"
#include "shell/Main_bas.h"
#include "shell/StartUp.h"
#include "shell/WindowRegistration.h"
#include "shell/frmLogin.h"
#include "support/ModalAnswer.h"
#include "support/QtPrinters.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/pg/PgTestDatabase.h"

#include "controls/QvBalloon.h"
#include "controls/QvButton.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

#include <sys/stat.h>

namespace {

const QString kNewPassword = QStringLiteral("Neu-2026");

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// One statement on a server database through libpq; the rows, one text per row (columns joined
// by "|"); a test failure on an error.
QStringList serverRows(const QString &connection, const QString &sql)
{
    QStringList rows;
    PGconn *conn = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << PQerrorMessage(conn);
        PQfinish(conn);
        return rows;
    }
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(result);
    for (int row = 0; status == PGRES_TUPLES_OK && row < PQntuples(result); ++row) {
        QStringList columns;
        for (int column = 0; column < PQnfields(result); ++column)
            columns << QString::fromUtf8(PQgetvalue(result, row, column));
        rows << columns.join(QLatin1Char('|'));
    }
    PQclear(result);
    PQfinish(conn);
    return rows;
}

} // namespace

// The program started in this process on a workstation's program folder, as a person starts it:
// the folder's DBConfig.ini says which database it opens.
class ProgramOnFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Main_bas::RegisterAllWindows();
        MessageBoxService::clear();
        frmLogin::CheckForUpdate = nullptr;
        QvBalloon::closeCurrent();
    }

    void TearDown() override
    {
        endProgram();
        MessageBoxService::clear();
    }

    // The program started on the folder, its login answered with the password (and, with a new
    // password, the forced change of the initial one); true when it reached its main window.
    bool startProgram(const QString &folder, const QString &password, const QString &newPassword = QString())
    {
        qputenv("KORVANE_HOME", folder.toLocal8Bit());
        Main_bas::SetInstanceLockPath(QDir(folder).filePath(QStringLiteral("korvane.lock")));
        answerModalWhenShown<frmLogin>([=, this](frmLogin *login) {
            m_shownUser = login->Imgcom_Users->currentText();
            if (!newPassword.isEmpty()) {
                answerModalWhenShown<Frm_ChangePDW>([=](Frm_ChangePDW *change) {
                    typeInto(change->Txt_Old, password);
                    typeInto(change->TxtNew1, newPassword);
                    typeInto(change->TxtNew2, newPassword);
                    clickWidget(change->QvBut_Ok);
                });
            }
            typeInto(login->Txt_Paw, password);
            clickWidget(login->QvButLogin);
        });
        m_mainWindow = std::make_unique<MainWindowDoubleInstaller>();
        return Main_bas::Main();
    }

    void endProgram()
    {
        m_mainWindow.reset();
        Main_bas::ReleaseGlobals();
        gLoginPassed = false;
        Main_bas::ReleaseInstanceLock();
        Main_bas::SetInstanceLockPath(QString());
        qunsetenv("KORVANE_HOME");
    }

    QString m_shownUser;
    std::unique_ptr<MainWindowDoubleInstaller> m_mainWindow;
};

class PrepareWorkstationPostgreSQL : public ProgramOnFolder
{
protected:
    void SetUp() override
    {
        ProgramOnFolder::SetUp();
        KORVANE_REQUIRE_PG_SERVER();
        // A database as an administrator makes it for the program: plain, from the server's
        // default template, without the extension or the program's functions.
        const QString name = QStringLiteral("korvane_prepare_") + QUuid::createUuid().toString(QUuid::Id128);
        serverRows(pgTestServer(), QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
        ASSERT_FALSE(HasFailure());
        m_database = name;
        // The later dbname of a connection text is the one libpq takes.
        m_connection = pgTestServer() + QStringLiteral(" dbname=") + name;
    }

    void TearDown() override
    {
        ProgramOnFolder::TearDown();
        if (!m_database.isEmpty())
            serverRows(pgTestServer(), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_database));
    }

    // A workstation's program folder: the program's resources, as the build's bin folder has them.
    static void fillProgramFolder(const QTemporaryDir &folder, const QStringList &names = {"SysDB.xml", "languages.xml"})
    {
        ASSERT_TRUE(folder.isValid());
        for (const QString &name : names)
            ASSERT_TRUE(QFile::copy(buildResourcesDir() + QLatin1Char('/') + name, folder.filePath(name)))
                << name.toStdString();
    }

    static ToolRun runTool(const QStringList &arguments, const QString &password = QString())
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("KORVANE_HOME"));
        environment.remove(QStringLiteral("PGPASSWORD"));
        if (!password.isEmpty())
            environment.insert(QStringLiteral("PGPASSWORD"), password);
        tool.setProcessEnvironment(environment);
        tool.setStandardInputFile(QProcess::nullDevice());
        tool.start(buildResourcesDir() + QStringLiteral("/korvane-prepare"), arguments);
        ToolRun run;
        if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "korvane-prepare did not end: " << tool.errorString().toStdString();
            tool.kill();
            tool.waitForFinished();
            return run;
        }
        run.exitCode = tool.exitCode();
        run.out = QString::fromUtf8(tool.readAllStandardOutput());
        run.err = QString::fromUtf8(tool.readAllStandardError());
        return run;
    }

    QStringList rows(const QString &sql) const { return serverRows(m_connection, sql); }

    // Everything a run could have made in the database: schemas, extensions, relations, functions.
    QStringList objects() const
    {
        return rows(QStringLiteral(
            "SELECT 'schema', nspname FROM pg_namespace UNION ALL SELECT 'extension', extname FROM pg_extension "
            "UNION ALL SELECT 'relation', n.nspname || '.' || c.relname FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') "
            "AND n.nspname NOT LIKE 'pg_toast%' "
            "UNION ALL SELECT 'function', n.nspname || '.' || p.proname FROM pg_proc p "
            "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') "
            "ORDER BY 1, 2"));
    }

    // Every row of every table of the program's schema, table by table.
    QStringList tableRows() const
    {
        QStringList all;
        for (const QString &table :
             rows(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY 1"))) {
            all << QStringLiteral("== ") + table;
            all << rows(QStringLiteral("SELECT t::text FROM public.\"%1\" t ORDER BY 1").arg(table));
        }
        return all;
    }

    QString loginRows() const
    {
        return rows(QStringLiteral("SELECT LogUser, LogExpLain FROM TSysUserLog WHERE LogExpLain LIKE '通过用户验证%' "
                                   "ORDER BY Log_XH"))
            .join(QLatin1Char(';'));
    }

    QString m_database;
    QString m_connection;
};

// The first workstation prepares the empty database and logs in as admin with the initial
// password; the command run again, for the same folder and for a second workstation, leaves the
// database as it is, and the second workstation logs in with the password the first one set.
TEST_F(PrepareWorkstationPostgreSQL, PreparesAnEmptyDatabaseOnceAndEveryWorkstationLogsIn)
{
    QTemporaryDir first;
    fillProgramFolder(first);
    // The server here trusts the loopback address; the password still goes into the settings.
    const QString password = QStringLiteral("Ge heim'\\7");
    const ToolRun prepared = runTool({m_connection, first.path()}, password);
    ASSERT_EQ(prepared.exitCode, 0) << prepared.err.toStdString();
    EXPECT_TRUE(prepared.out.contains(QStringLiteral("已在数据库"))) << prepared.out.toStdString();

    EXPECT_EQ(rows(QStringLiteral("SELECT UserName FROM TSysUser")), QStringList{QStringLiteral("admin")});
    EXPECT_EQ(rows(QStringLiteral("SELECT extname FROM pg_extension WHERE extname = 'citext'")).size(), 1);

    QFile settings(first.filePath(QStringLiteral("DBConfig.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    settings.close();
    // Blocks of hexadecimal cipher text only, readable by its owner alone as it holds a password.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}( +[0-9A-F]{32})*$")).match(QString::fromLatin1(stored)).hasMatch())
        << stored.toStdString();
    EXPECT_FALSE(stored.contains("heim"));
    EXPECT_EQ(settings.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const QString plain = DBConfig::DecipherText(QString::fromLatin1(stored));
    EXPECT_TRUE(plain.startsWith(QStringLiteral("DBType=2^;DBConnection=")) && plain.contains(QStringLiteral("dbname=")))
        << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("password='Ge heim\\'\\\\7'"))) << plain.toStdString();

    ASSERT_TRUE(startProgram(first.path(), CUser_cls::InitialPassword(), kNewPassword));
    EXPECT_EQ(m_shownUser, QStringLiteral("admin[管理员]"));
    EXPECT_EQ(gCurrUser ? gCurrUser->uName : QString(), QStringLiteral("admin"));
    endProgram();
    EXPECT_EQ(loginRows(), QStringLiteral("admin|通过用户验证，登陆系统。"));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty()) << MessageBoxService::requests().first().prompt.toStdString();

    const QStringList objectsBefore = objects();
    const QStringList rowsBefore = tableRows();
    QTemporaryDir second;
    fillProgramFolder(second);
    for (const QTemporaryDir *folder : {&first, &second}) {
        SCOPED_TRACE(folder->path().toStdString());
        const ToolRun again = runTool({m_connection, folder->path()}, password);
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_TRUE(again.out.contains(QStringLiteral("未作改动"))) << again.out.toStdString();
        QFile written(folder->filePath(QStringLiteral("DBConfig.ini")));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), stored);
    }
    EXPECT_EQ(objects(), objectsBefore);
    EXPECT_EQ(tableRows(), rowsBefore);

    // The second workstation: admin's changed password holds, so the database was kept.
    ASSERT_TRUE(startProgram(second.path(), kNewPassword));
    EXPECT_EQ(gCurrUser ? gCurrUser->uName : QString(), QStringLiteral("admin"));
    endProgram();
    EXPECT_EQ(loginRows(), QStringLiteral("admin|通过用户验证，登陆系统。;admin|通过用户验证，登陆系统。"));
}

// The settings file names the server, the database and the account: readable and writable by its
// owner only, with or without a password, also where a file readable by everyone was before.
TEST_F(PrepareWorkstationPostgreSQL, WritesTheSettingsFileForItsOwnerOnly)
{
    const struct
    {
        const char *what;
        QString password;
        bool readableFileBefore;
    } cases[] = {
        {"no password", QString(), false},
        {"no password, over a file readable by everyone", QString(), true},
        {"a password", QStringLiteral("pw"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        fillProgramFolder(folder);
        const QString path = folder.filePath(QStringLiteral("DBConfig.ini"));
        if (c.readableFileBefore) {
            QFile before(path);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("0123");
            before.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        const ToolRun run = runTool({m_connection, folder.path()}, c.password);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        struct stat status{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

// What the command refuses ends it with a message before anything is made: the database keeps
// what it held and the folder gets no settings file.
TEST_F(PrepareWorkstationPostgreSQL, RefusesWithAMessageAndMakesNothing)
{
    struct Case
    {
        const char *name;
        QString setUp; // SQL run on the database first
        QString connection;
        QStringList resources;
        int exitCode;
        QString message;
    };
    const QStringList resources{"SysDB.xml", "languages.xml"};
    // The empty database first: even one the command would prepare is left alone when refused.
    const QList<Case> cases{
        {"password in the connection text", QString(), m_connection + QStringLiteral(" password=x"), resources, 2,
         QStringLiteral("连接文本中不能写口令")},
        {"password in a URI", QString(), QStringLiteral("postgresql://user:x@127.0.0.1/") + m_database, resources, 2,
         QStringLiteral("连接文本中不能写口令")},
        {"folder without the definition file", QString(), m_connection, {"languages.xml"}, 2,
         QStringLiteral("缺少 SysDB.xml")},
        {"database of another program", QStringLiteral("CREATE TABLE kunden (nr integer)"), m_connection, resources, 3,
         QStringLiteral("已有其他表（public.kunden）")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setUp.isEmpty())
            rows(c.setUp);
        const QStringList before = objects();
        QTemporaryDir folder;
        fillProgramFolder(folder, c.resources);
        const ToolRun run = runTool({c.connection, folder.path()});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(objects(), before);
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("DBConfig.ini"))));
    }
}

// The last step of the workstations' road (tests/app/workstation-road.sh): the two program folders
// it copied and prepared, named in KORVANE_ROAD_FOLDERS ("first:second"), each logged in to; a
// ledger made on the first workstation is seen by the second. Skipped when the road does not run it.
class WorkstationRoad : public ProgramOnFolder
{
};

TEST_F(WorkstationRoad, TwoPreparedFoldersShareOneLedger)
{
    const QStringList folders = qEnvironmentVariable("KORVANE_ROAD_FOLDERS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (folders.size() != 2)
        GTEST_SKIP() << "run by tests/app/workstation-road.sh";
    const QString caption = QStringLiteral("路上的台账");

    ASSERT_TRUE(startProgram(folders.at(0), CUser_cls::InitialPassword(), kNewPassword));
    EXPECT_EQ(gCurrUser ? gCurrUser->uName : QString(), QStringLiteral("admin"));
    ASSERT_EQ(gDBBase->DB_ISType_, 2);
    ASSERT_TRUE(newKeyAndNameLedger(QStringLiteral("LUTZ"), caption)->SaveFieldsToDB());
    endProgram();

    ASSERT_TRUE(startProgram(folders.at(1), kNewPassword));
    EXPECT_EQ(gCurrUser ? gCurrUser->uName : QString(), QStringLiteral("admin"));
    const ado::RecordsetPtr ledgers = gDBBase->DB_Connection_ADO->Execute(
        QStringLiteral("SELECT TableViewname FROM TSysTables WHERE Tablename = 'LUTZ'"));
    ASSERT_FALSE(ledgers->Eof());
    EXPECT_EQ(ledgers->Field(0).Value().toString(), caption);
    ledgers->Close();
    endProgram();
}
