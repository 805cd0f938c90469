// The database goes away while a record window is open: the server is stopped (a server of the test's
// own, so that the run's shared server stays up) or the database file is moved away. The person is told
// once, in his words, which server or file and what was not done; the window keeps what it shows and the
// edits stay pending; once the database is back, the next save stores them.

#include "SalesLedger.h"

#include "BuildPaths.h"
#include "support/globals/ModalWatcher.h"
#include "support/pg/PgTestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 6;
const QString kCaption = QStringLiteral("销售");

// A PostgreSQL server of this suite's own, made by the project's cluster script.
class OwnServer
{
public:
    bool start()
    {
        // The server runs as its own user when the tests run as root: it must reach the folder.
        if (!m_dir.isValid()
            || !QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther
                                                        | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup))
            return false;
        const QString out = run({QStringLiteral("start"), m_dir.path() + QStringLiteral("/cluster")});
        m_connection = out.trimmed();
        return m_connection.contains(QLatin1String("port="));
    }
    void stop() { run({QStringLiteral("stop"), m_dir.path() + QStringLiteral("/cluster")}); }
    bool halt() { return !run({QStringLiteral("halt"), m_dir.path() + QStringLiteral("/cluster")}).isNull(); }
    bool resume() { return !run({QStringLiteral("resume"), m_dir.path() + QStringLiteral("/cluster")}).isNull(); }
    QString connection() const { return m_connection; }
    // "host:port", as the person knows the server.
    QString name() const
    {
        QString host, port;
        for (const QString &part : m_connection.split(QLatin1Char(' '))) {
            if (part.startsWith(QLatin1String("host=")))
                host = part.mid(5);
            else if (part.startsWith(QLatin1String("port=")))
                port = part.mid(5);
        }
        return host + QLatin1Char(':') + port;
    }

private:
    // The script's output; a null text when it failed.
    QString run(const QStringList &arguments)
    {
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_BUILD_DIR"), QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        script.setProcessEnvironment(env);
        script.start(QStringLiteral("bash"),
                     QStringList{testsSourceDir() + QStringLiteral("/../scripts/pg-cluster.sh")} + arguments);
        if (!script.waitForFinished(180000) || script.exitCode() != 0) {
            ADD_FAILURE() << "pg-cluster.sh " << arguments.join(' ').toStdString() << ": "
                          << script.readAllStandardError().toStdString();
            return QString();
        }
        return QString::fromUtf8(script.readAllStandardOutput()) + QStringLiteral(" ");
    }

    QTemporaryDir m_dir;
    QString m_connection;
};

OwnServer *gServer = nullptr;
QByteArray gRunServer; // the run's server, given back when the suite ends

class DatabaseLossRoadTest : public SalesRoadTest
{
protected:
    static void SetUpTestSuite()
    {
        if (pgTestServer().isEmpty())
            return; // the PostgreSQL cases skip or fail as every server test does
        gServer = new OwnServer;
        if (!gServer->start())
            return;
        gRunServer = qgetenv("KORVANE_PG_TEST");
        qputenv("KORVANE_PG_TEST", gServer->connection().toUtf8());
    }
    static void TearDownTestSuite()
    {
        if (!gServer)
            return;
        if (!gRunServer.isEmpty())
            qputenv("KORVANE_PG_TEST", gRunServer);
        gServer->stop();
        delete gServer;
        gServer = nullptr;
    }

    void SetUp() override
    {
        if (GetParam() == Engine::PostgreSQL)
            ASSERT_TRUE(!pgTestServer().isEmpty() && gServer && !gServer->connection().isEmpty())
                << "the suite's own server did not start";
        SalesRoadTest::SetUp();
    }

    // The database gone: the server stopped, or the file moved away.
    void cut()
    {
        if (GetParam() == Engine::PostgreSQL)
            ASSERT_TRUE(gServer->halt());
        else
            ASSERT_TRUE(QFile::rename(databaseText(), homeFile("moved.db")));
    }
    void restore()
    {
        if (GetParam() == Engine::PostgreSQL)
            ASSERT_TRUE(gServer->resume());
        else
            ASSERT_TRUE(QFile::rename(homeFile("moved.db"), databaseText()));
    }
    // How the message names the database.
    QString databaseName() const
    {
        return GetParam() == Engine::PostgreSQL ? gServer->name() : QDir::toNativeSeparators(databaseText());
    }

    // The grid's rows as the window shows them: 数量 and 产品 of each.
    QStringList shownRows()
    {
        QStringList rows;
        for (int row = 1; row <= m_window->fpSpd_Grid->sheet()->maxRows(); ++row)
            rows << cellText(m_window, row, QStringLiteral("数量")) + QLatin1Char('|')
                        + cellText(m_window, row, QStringLiteral("产品"));
        return rows;
    }

    QMap<int, QString> storedProducts() { return storedSalesProducts(m_table); }

    // A bar button clicked, its questions answered in turn; the error windows that came up.
    QStringList click(const QString &button, const QList<int> &answers = {})
    {
        QStringList shown;
        m_watcher.onErrorWindow = [&shown](Frm_MsgBox *box) { shown << box->Txt_Exp->text(); };
        MessageBoxService::clear();
        for (int answer : answers)
            MessageBoxService::queueAnswer(answer);
        RecordWindowClicks::clickBarButton(m_window, button);
        QCoreApplication::processEvents();
        m_watcher.onErrorWindow = nullptr;
        return shown;
    }

    QString m_table;
    Frm_Grid *m_window = nullptr;
    ModalWatcher m_watcher;
};

TEST_P(DatabaseLossRoadTest, TheLossIsToldOnceTheWindowKeepsItsRowsAndEditsAndTheSaveGoesOnOnceItIsBack)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    m_window = openSalesWithSave(kCaption, kRows, &m_table);
    ASSERT_TRUE(m_window);
    const QStringList rows = shownRows();
    ASSERT_EQ(rows.size(), kRows);
    const QString heading = m_window->QvCopt->text();
    ASSERT_EQ(heading, kCaption + QStringLiteral("[%1]").arg(kRows));

    // 1. Read while the database is gone: one message, the window as it was.
    cut();
    QStringList shown = click(QStringLiteral("刷新(&R)"));
    ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
    EXPECT_TRUE(shown.first().contains(databaseName())) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("数据没有读取"))) << shown.first().toStdString();
    EXPECT_EQ(prompts(), QStringList()) << "no other question";
    EXPECT_EQ(shownRows(), rows);
    EXPECT_EQ(m_window->QvCopt->text(), heading);
    shot(m_window->window(), QStringLiteral("DatabaseLoss-read"));
    restore();
    EXPECT_EQ(click(QStringLiteral("刷新(&R)")), QStringList());
    EXPECT_EQ(shownRows(), rows);

    // 2. Edits made, the database gone, then saved: one message, the edits stay pending.
    clickWidget(m_window->QvBut_Edit); // 状态：编辑
    const QMap<int, QString> typed = {{1, QStringLiteral("断开时改一")}, {4, QStringLiteral("断开时改四")}};
    QMap<int, QString> expected;
    for (int i = 0; i < kRows; ++i)
        expected.insert(sales::row(i).quantity, sales::row(i).product);
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        const int row = int(rows.indexOf(QRegularExpression(QStringLiteral("%1\\|.*").arg(it.key())))) + 1;
        ASSERT_GT(row, 0);
        typeCell(m_window, row, QStringLiteral("产品"), it.value());
        expected[it.key()] = it.value();
    }
    const QStringList edited = shownRows();
    cut();
    shown = click(QStringLiteral("保存"), {MessageBoxService::IdYes}); // 是否确定保存修改?
    ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
    EXPECT_TRUE(shown.first().contains(databaseName())) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("您的修改没有保存"))) << shown.first().toStdString();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("是否确定保存修改?")});
    EXPECT_EQ(shownRows(), edited);
    EXPECT_EQ(m_window->QvCopt->text(), heading);
    shot(m_window->window(), QStringLiteral("DatabaseLoss-save"));

    // 3. The database back: the same save stores the edits.
    restore();
    shown = click(QStringLiteral("保存"), {MessageBoxService::IdYes});
    EXPECT_EQ(shown, QStringList());
    EXPECT_EQ(storedProducts(), expected);
    EXPECT_EQ(shownRows(), edited);
}

KORVANE_INSTANTIATE_ON_ENGINES(DatabaseLossRoadTest);

} // namespace
