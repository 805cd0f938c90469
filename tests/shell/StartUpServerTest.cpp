// The program started on a server database that nobody has prepared: one message that names the
// command preparing it, then the end, with no login window and the database left as it was.

#include "ProgramRunTest.h"

#include "shell/frmLogin.h"

#include <QTimer>

namespace {

class StartUpServerTest : public ProgramRunTest
{
protected:
    StartUpServerTest() { m_prepareServerDatabase = false; }

    QStringList tables()
    {
        QStringList names;
        auto reader = ado::Connection::create();
        reader->Open(connectionText());
        for (ado::RecordsetPtr rs = reader->OpenSchema(ado::adSchemaTables); !rs->Eof(); rs->MoveNext())
            names << rs->Field(QStringLiteral("TABLE_NAME")).Value().toString();
        reader->Close();
        names.sort();
        return names;
    }
};

TEST_P(StartUpServerTest, AnUnpreparedDatabaseEndsStartUpWithOneMessageNamingTheCommand)
{
    const struct
    {
        const char *name;
        QString sql; // what the database holds before the start
    } cases[] = {
        {"an empty database", QString()},
        {"a database of other tables only", QStringLiteral("CREATE TABLE kunden (nr integer, name text)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.sql.isEmpty()) {
            auto writer = ado::Connection::create();
            writer->Open(connectionText());
            writer->Execute(c.sql);
            writer->Close();
        }
        const QStringList before = tables();
        MessageBoxService::clear();
        for (int n = 0; n < 6; ++n) // more answers than boxes, so that extra boxes show in the record
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        bool sawLogin = false;
        QTimer loginWatch; // lives only as long as this start
        loginWatch.setSingleShot(true);
        QObject::connect(&loginWatch, &QTimer::timeout, [&sawLogin] {
            if (auto *login = qobject_cast<frmLogin *>(QApplication::activeModalWidget())) {
                sawLogin = true;
                clickWidget(login->QvButClose);
            }
        });
        loginWatch.start(0);

        EXPECT_FALSE(start());
        EXPECT_FALSE(sawLogin);
        EXPECT_FALSE(Main_bas::MainWindow());
        ASSERT_EQ(prompts().size(), 1) << prompts().join(" / ").toStdString();
        const MessageBoxService::Request shown = MessageBoxService::requests().first();
        EXPECT_TRUE(shown.prompt.contains(QStringLiteral("bash scripts/prepare-workstation.sh"))) << shown.prompt.toStdString();
        EXPECT_TRUE(shown.prompt.contains(QStringLiteral("服务器数据库"))) << shown.prompt.toStdString();
        EXPECT_FALSE(shown.prompt.contains(QStringLiteral("TSys"))) << shown.prompt.toStdString();
        EXPECT_EQ(shown.icon(), 16);
        endRun();
        // The program builds nothing on a server database.
        EXPECT_EQ(tables(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StartUpServerTest, ::testing::Values(Engine::PostgreSQL), engineName);

} // namespace
