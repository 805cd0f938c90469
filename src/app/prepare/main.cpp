// korvane-prepare: prepares a PostgreSQL server database for the program and points a workstation's
// program folder at it.
//
//   korvane-prepare "host=... port=... dbname=... user=..." <program folder>
//
// An empty database gets the system tables and the account admin as the first start of a new
// database file makes them (Main_bas::PrepareDatabase, from the folder's SysDB.xml); a database that
// has them is left as it is; one that holds other tables only is refused. Then the folder's
// DBConfig.ini is written, enciphered as the program reads it. The password never comes on the
// command line: it is taken from PGPASSWORD or asked for on the terminal without echo.
//
// Exit codes: 0 done (also when the database was prepared before), 1 a failure (server, database,
// file), 2 wrong arguments, 3 a database that holds other tables.

#include "app/prepare/ServerDatabase.h"
#include "app/prepare/WorkstationConfig.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/SysInfo_cls.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "shell/Main_bas.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

enum ExitCode { kDone = 0, kFailed = 1, kWrongArguments = 2, kForeignDatabase = 3 };

// Keeps two preparations of one database (two workstations set up at once) apart.
constexpr qint64 kPrepareLockKey = 7403162542;

void say(const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void complain(const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

QString usage()
{
    return QStringLiteral(
        "用法: korvane-prepare \"host=... port=... dbname=... user=...\" <程序文件夹>\n"
        "为 PostgreSQL 服务器上的数据库建立系统表和账户 admin（数据库为空时；已有系统表的数据库不作改动），\n"
        "并在程序文件夹中写入加密的连接设置文件 DBConfig.ini。\n"
        "口令不写在连接文本中：取自环境变量 PGPASSWORD，或在服务器要求时提示输入（不回显）。");
}

// The data layer's questions and notices, told on the console: nobody is there to answer, so
// each question takes its default button.
class ConsoleMessages : public MessageHandler
{
public:
    int ask(const QString &prompt, qint32 style, const QString &) override
    {
        complain(prompt);
        return defaultAnswer(style);
    }
    void reportError(const QString &explanation, const QString &detail, const QString &) override
    {
        complain(detail.isEmpty() ? explanation : explanation + QLatin1Char('\n') + detail);
    }
    void connectionFailedQuit() override {}
    void showTip(const QString &text, qint32, const QString &) override { complain(text); }
    void showNotice(const QString &text, qint32, const QString &, bool, const QString &) override { complain(text); }
};

// A window the libraries might open (a message box) would wait for an answer nobody can give
// without a display: its texts are told on the console and it is closed.
void closeWindowsAsTheyOpen(QTimer *timer)
{
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            return;
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                complain(label->text());
        }
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    });
    timer->start(100);
}

// Makes the system tables and admin in the database, in one transaction, as the first start makes
// them in a new database file. `meanwhile` tells that another run prepared it after the check.
bool makeSystemTables(const QString &connection, bool *meanwhile, QString *problem)
{
    Main_bas::CreateGlobals();
    ConsoleMessages messages;
    MessageHandler::install(&messages);
    // The connection a DBConfig.ini of this text gives the program.
    gDBBase->setConfigReader([connection](DB_Base_cls &database) {
        database.DB_ISType_ = prepare::kServerDatabaseType;
        return connection;
    });
    bool done = false;
    if (gDBBase->OpenConnection()) {
        const ado::ConnectionPtr conn = gDBBase->DB_Connection_ADO;
        try {
            // The server database takes its tables in one transaction: a failure leaves it empty,
            // so that the next run starts again from the beginning.
            conn->BeginTrans();
            conn->Execute(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kPrepareLockKey));
            if (gDBBase->DbHastTable(QString())) {
                *meanwhile = true;
                done = true;
            } else if (Main_bas::PrepareDatabase(problem)) {
                // A builder that failed (its message is above) keeps the stored version below the
                // program's: a file database tries it again at its next start, a server database
                // prepared here is made whole or not at all.
                const ado::RecordsetPtr admin = conn->Execute(QStringLiteral("SELECT DBVersion FROM TSysAdmin"));
                const double stored = admin->Eof() ? 0 : admin->Field(0).Value().toDouble();
                admin->Close();
                if (stored >= vb::Val(SysInfo->Appversion)) {
                    conn->CommitTrans();
                    done = true;
                } else {
                    *problem = QStringLiteral("有系统表没有建成（原因见上面的信息）");
                }
            }
        } catch (const TrappedError &e) {
            *problem = e.Description;
        }
        // Nothing of a failed run stays; closing takes back what is left open.
        if (conn->State() == ado::adStateOpen)
            conn->Close();
    } else {
        *problem = QStringLiteral("无法打开数据库连接");
    }
    Main_bas::ReleaseGlobals();
    MessageHandler::install(nullptr);
    return done;
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is shown: the program's libraries are used without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own settings (the pass phrase of the settings file, the initial password).
    QApplication::setOrganizationName(QStringLiteral("TOLVA"));
    QApplication::setApplicationName(QStringLiteral("ZODEZAR"));

    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() == 1
        && (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h"))) {
        say(usage());
        return kDone;
    }
    if (arguments.size() != 2) {
        complain(usage());
        return kWrongArguments;
    }

    prepare::ConnectionOptions options;
    QString error;
    if (!prepare::parseConnectionText(arguments.at(0), &options, &error)) {
        complain(QStringLiteral("无法解读连接文本：") + error);
        return kWrongArguments;
    }
    if (options.has("password")) {
        complain(QStringLiteral("连接文本中不能写口令：命令行会留在进程列表和命令历史里。"
                                "请用环境变量 PGPASSWORD 给出口令，或在提示时输入。"));
        return kWrongArguments;
    }
    if (options.value("dbname").isEmpty()) {
        complain(QStringLiteral("连接文本须写明数据库（dbname=...）。"));
        return kWrongArguments;
    }
    const QString database = options.value("dbname");

    const QFileInfo folderInfo(arguments.at(1));
    if (arguments.at(1).isEmpty() || !folderInfo.isDir()) {
        complain(QStringLiteral("程序文件夹不存在：") + arguments.at(1));
        return kWrongArguments;
    }
    const QString folder = folderInfo.absoluteFilePath();
    for (const char *name : {"SysDB.xml", "languages.xml"}) {
        if (!QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(name)))) {
            complain(QStringLiteral("程序文件夹 %1 中缺少 %2：程序从程序文件夹读取它，本命令也按它建立系统表"
                                    "（程序文件夹是编译目录的 bin 文件夹，或复制了其中文件的文件夹）。")
                         .arg(QDir::toNativeSeparators(folder), QString::fromLatin1(name)));
            return kWrongArguments;
        }
    }
    // The program folder is the program's own from here on: its definition file and its settings.
    qputenv("KORVANE_HOME", QFile::encodeName(folder));

    QString password = qEnvironmentVariable("PGPASSWORD");
    prepare::DatabaseContents contents;
    {
        prepare::ServerSession session;
        bool needsPassword = false;
        bool connected = session.connect(prepare::connectionText(options, password), &error, &needsPassword);
        if (!connected && needsPassword && password.isEmpty()) {
            password = prepare::promptPassword(QStringLiteral("数据库用户 %1 的口令：")
                                                   .arg(options.value("user").isEmpty() ? QStringLiteral("（默认）")
                                                                                        : options.value("user")));
            if (!password.isEmpty())
                connected = session.connect(prepare::connectionText(options, password), &error, &needsPassword);
        }
        if (!connected && needsPassword && password.isEmpty()) {
            complain(QStringLiteral("服务器要求口令：请用环境变量 PGPASSWORD 给出，或在终端上运行本命令，在提示时输入。"));
            return kFailed;
        }
        if (!connected) {
            complain(QStringLiteral("无法连接数据库服务器：") + error);
            return kFailed;
        }
        if (session.usedPasswordFile(password))
            say(QStringLiteral("口令取自本机的口令文件，没有写入连接设置：程序在工作站上连接时同样需要口令文件，"
                               "或在运行本命令时用 PGPASSWORD 给出口令。"));
        if (!session.contents(&contents, &error)) {
            complain(QStringLiteral("无法读取数据库“%1”中的表：").arg(database) + error);
            return kFailed;
        }
    }
    const QString connection = prepare::connectionText(options, password);
    // The settings file separates its items with "^;".
    if (connection.contains(QLatin1String("^;"))) {
        complain(QStringLiteral("连接文本和口令中不能含有“^;”：连接设置文件用它分隔各项。"));
        return kWrongArguments;
    }

    switch (contents.state) {
    case prepare::DatabaseState::Foreign:
        complain(QStringLiteral("数据库“%1”中已有其他表（%2），却没有本系统的系统表：不在其中建立系统表，"
                                "也不写入连接设置。请为本系统另建一个空数据库。")
                     .arg(database, contents.otherTables.join(QStringLiteral("，"))));
        return kForeignDatabase;
    case prepare::DatabaseState::Prepared:
        say(QStringLiteral("数据库“%1”已有系统表，未作改动。").arg(database));
        break;
    case prepare::DatabaseState::Empty: {
        QTimer windowGuard;
        closeWindowsAsTheyOpen(&windowGuard);
        bool meanwhile = false;
        QString problem;
        if (!makeSystemTables(connection, &meanwhile, &problem)) {
            complain(QStringLiteral("无法在数据库“%1”中建立系统表，数据库未作改动：").arg(database) + problem);
            return kFailed;
        }
        if (meanwhile)
            say(QStringLiteral("数据库“%1”已有系统表，未作改动。").arg(database));
        else
            say(QStringLiteral("已在数据库“%1”中建立系统表和账户 admin（初始口令，首次登录时须改口令）。").arg(database));
        break;
    }
    }

    if (!prepare::writeSettingsFile(connection, &error)) {
        complain(error);
        return kFailed;
    }
    const QString settingsFile = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("DBConfig.ini")));
    say(QStringLiteral("已写入连接设置 %1%2。")
            .arg(settingsFile, password.isEmpty() ? QString() : QStringLiteral("（口令按连接设置文件的格式加密保存）")));
    const QString server = prepare::settingsDownloadServer();
    if (server.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        say(QStringLiteral("注意：此程序文件夹的更新设置要求从更新服务器 %1 读取 DBConfig.ini，本地文件不会被使用；"
                           "请把此文件放到更新服务器上。")
                .arg(server));
    else if (!server.isEmpty())
        say(QStringLiteral("注意：此程序文件夹的更新设置要求从更新服务器 %1 读取 DBConfig.ini，但该地址不是 HTTPS："
                           "程序不从它读取，仍使用本地文件，并在启动时提示。")
                .arg(server));
    const QString program = QDir(folder).filePath(QStringLiteral("Korvane"));
    if (QFileInfo(program).isExecutable())
        say(QStringLiteral("直接启动 %1 即连接此数据库。").arg(QDir::toNativeSeparators(program)));
    else
        say(QStringLiteral("以 KORVANE_HOME=%1 启动程序即连接此数据库。").arg(QDir::toNativeSeparators(folder)));
    return kDone;
}
