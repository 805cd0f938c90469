// A program whose global object still holds a server connection when the program ends: closing it
// then must not touch what the ending has already freed. The program runs as a process of its own
// (server_connection_at_exit), with freed memory overwritten so that a use of it shows, and under
// valgrind as well where that is installed.

#include "support/pg/PgTestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

struct ExitRun
{
    int status = -1; // the exit code; -1 for a crash
    QString output;
};

ExitRun runHoldingAtExit(const QString &connectionText, const QString &wrapper, const QStringList &wrapperArguments)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/server_connection_at_exit");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // glibc fills freed memory with this byte: a read of a freed object finds nonsense.
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (wrapper.isEmpty()) {
        child.setProgram(program);
        child.setArguments({connectionText});
    } else {
        child.setProgram(wrapper);
        child.setArguments(wrapperArguments + QStringList{program, connectionText});
    }
    child.start();
    ExitRun run;
    if (!child.waitForStarted() || !child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("did not end: ") + child.errorString();
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() == QProcess::NormalExit)
        run.status = child.exitCode();
    return run;
}

TEST(ServerConnectionAtExitPostgreSQL, AGlobalHoldingAConnectionAtTheEndEndsCleanly)
{
    KORVANE_REQUIRE_PG_SERVER();
    PgTestDatabase database;
    ASSERT_TRUE(database.isValid()) << database.errorMessage().toStdString();

    struct Case
    {
        const char *name;
        QString wrapper;
        QStringList arguments;
    };
    QList<Case> cases = {{"plain", QString(), {}}};
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (!valgrind.isEmpty())
        cases.append({"valgrind", valgrind, {QStringLiteral("-q"), QStringLiteral("--error-exitcode=99")}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExitRun run = runHoldingAtExit(database.connectionString(), c.wrapper, c.arguments);
        EXPECT_EQ(run.status, 0) << run.output.toStdString();
        EXPECT_EQ(run.output.trimmed(), QStringLiteral("held")) << "no report of freed or corrupted memory";
    }
}

} // namespace
