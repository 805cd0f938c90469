// 帮助 ▸ 检测更新 as a person chooses it: what the check found is told in a notice over the main
// window that stays long enough to read, its brackets filled (with no update address set, that none
// is set), and is written to the program's log; a newer version opens the update window with the
// server's list instead.

#include "ProgramRoad.h"

#include "support/loopback/HttpTestServer.h"

#include "base/SysInfo_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/xtp/PopupControl.h"
#include "services/Frm_Updata.h"

#include <QScreen>
#include <QTextEdit>

#include <optional>

namespace {

class UpdateCheckRoadTest : public ProgramRoadTest
{
protected:
    void SetUp() override
    {
        ProgramRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program's own wiring of the check, which the common set-up leaves out for the login.
        Main_bas::RegisterAllWindows();
    }

    // The update address as the about box stores it, for the next start of the program.
    void storeUpdateAddress(const QString &address)
    {
        auto own = ado::Connection::create();
        own->Open(databaseText());
        own->Execute(QStringLiteral("UPDATE TSysAdmin SET BBSURL = '%1'").arg(address));
        own->Close();
    }

    // The rows the check wrote to the program's log, oldest first.
    QStringList checkLog()
    {
        QStringList rows;
        auto own = ado::Connection::create();
        own->Open(databaseText());
        for (ado::RecordsetPtr rs = own->Execute(
                 QStringLiteral("SELECT ErrExp FROM TSysErrlog WHERE ErrPos LIKE '%CheckForUpdate%'"));
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString();
        own->Close();
        return rows;
    }

    static xtp::PopupItem *noticeItem(const char *name)
    {
        return Main_bas::PopupNotice(0)->findChild<xtp::PopupItem *>(QLatin1String(name));
    }
};

// The version the notices name: the program's, as the about box shows it.
QString versionShown()
{
    return QStringLiteral("v") + QString::number(SysInfo_cls::VersionText().toDouble());
}

TEST_P(UpdateCheckRoadTest, TheCheckTellsWhatItFoundOverTheMainWindowAndLogsIt)
{
    HttpTestServer server;
    const QString root = server.root() + QStringLiteral("/upd");
    // A port nobody listens on any more.
    QString refused;
    {
        HttpTestServer gone;
        refused = gone.root() + QStringLiteral("/upd");
    }
    const QString version = versionShown();
    const auto addressError = [&](const QString &named) {
        return QStringLiteral("地址错误或网络连接错误\r\n【") + named + QStringLiteral("】导致没有检测到更新文件，当前版本【")
               + version + QStringLiteral("】。");
    };
    HttpTestServer::Reply cut;
    cut.body = "99\r\nP.abcd\r\nlib/x.dll\r\n";
    cut.ending = HttpTestServer::Reply::Cut;

    struct Case
    {
        const char *name;
        QString address;                            // stored as the update address
        std::optional<HttpTestServer::Reply> reply; // none: the test's server is not asked
        QString notice;                             // empty: the update window opens
    };
    const QList<Case> cases = {
        {"no address set", QString(), std::nullopt, addressError(QStringLiteral("未设置升级检测地址"))},
        {"newer version", root, HttpTestServer::Reply{200, "99 新的版本\r\nP.abcd\r\nlib/x.dll\r\n"}, QString()},
        {"same version", root, HttpTestServer::Reply{200, version.mid(1).toLatin1() + " 说明\r\nP.abcd\r\n"},
         QStringLiteral("您使用的已经是最新版本。【") + version + QStringLiteral("】")},
        {"refused connection", refused, std::nullopt, addressError(refused)},
        {"connection closed in the answer", root, cut, addressError(root)},
    };

    auto cleanup = qScopeGuard([this] { stopProgram(); });
    ASSERT_TRUE(startProgram(true));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stopProgram();
        storeUpdateAddress(c.address);
        if (c.reply)
            server.route("/upd/updata.Asp", {*c.reply});
        const int asked = server.requestLines().size();
        const int logged = checkLog().size();

        MDIMain *main = startProgram(false);
        ASSERT_TRUE(main);
        const QRect screen = main->screen()->availableGeometry();
        // Restored from its maximised start and smaller than the screen, so that its corner is not
        // the screen's.
        const QRect restored = screen.adjusted(20, 10, -30, -20);
        QCoreApplication::processEvents();
        main->setWindowState(Qt::WindowNoState);
        main->setGeometry(restored);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::processEvents();
            return main->geometry() == restored && main->windowState() == Qt::WindowNoState;
        }, 2000)) << main->geometry().width() << "x" << main->geometry().height();

        QStringList windowList;
        QRect windowPlace;
        if (c.notice.isEmpty()) {
            answerModalWhenShown<Frm_Updata>([&](Frm_Updata *window) {
                windowList = window->Txt_UpList->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                windowPlace = window->frameGeometry();
                clickWidget(window->QvBut_Close);
            });
        }
        ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("帮助"), QStringLiteral("检测更新")}));
        QCoreApplication::processEvents();
        EXPECT_EQ(server.requestLines().size() - asked, c.reply ? 1 : 0);

        const QStringList log = checkLog().mid(logged);
        EXPECT_EQ(log.size(), 1);
        const QString line = log.value(0);
        xtp::PopupControl *notice = Main_bas::PopupNotice(0);
        if (c.notice.isEmpty()) {
            EXPECT_EQ(windowList, QStringList({QStringLiteral("P.abcd"), QStringLiteral("lib/x.dll")}));
            EXPECT_LE((windowPlace.center() - main->frameGeometry().center()).manhattanLength(), 40);
            EXPECT_FALSE(notice->isVisible());
            EXPECT_TRUE(line.contains(QStringLiteral("新版本【v99】"))) << line.toStdString();
            EXPECT_TRUE(line.contains(version)) << line.toStdString();
        } else {
            // Once it has faded in, it is still there, with time left to read it.
            const qreal opaque = notice->Transparency / 255.0;
            (void)QTest::qWaitFor([notice, opaque] { return notice->windowOpacity() >= opaque - 0.01; }, 5000);
            ASSERT_TRUE(notice->isVisible());
            EXPECT_EQ(noticeItem("NoticeText")->text(), c.notice);
            EXPECT_EQ(noticeItem("NoticeTitle")->text(), QStringLiteral("提示说明"));
            const auto *closing = notice->findChild<QTimer *>();
            ASSERT_TRUE(closing);
            // Time for a quick reader: ten characters a second.
            EXPECT_GE(closing->remainingTime(), c.notice.size() * 100) << c.notice.size() << " characters";
            // In the main window's corner, inside the window and the screen.
            const QRect place = notice->frameGeometry();
            EXPECT_TRUE(main->frameGeometry().contains(place));
            EXPECT_TRUE(screen.contains(place));
            EXPECT_LE((place.bottomRight() - main->frameGeometry().bottomRight()).manhattanLength(), 2);
            EXPECT_TRUE(line.startsWith(c.notice)) << line.toStdString();
            shot(notice, QStringLiteral("UpdateCheckNotice_") + QString::number(&c - cases.data()));
        }
        Main_bas::ClosePopupNotice();
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(UpdateCheckRoadTest);

} // namespace
