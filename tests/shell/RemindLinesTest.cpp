// The reminder lines collected while the main window stands, the flow desktop's reminder button,
// and the list of them as a notice.

#include "MainWindowDouble.h"

#include "base/Globals.h"
#include "platform/xtp/PopupControl.h"
#include "shell/Main_bas.h"

#include <gtest/gtest.h>

namespace {

class RemindLinesTest : public ::testing::Test
{
protected:
    void SetUp() override { gRemindText.clear(); }
    void TearDown() override
    {
        gRemindText.clear();
        Main_bas::ReleasePopupNotices();
    }

    static QString noticeItem(const char *name)
    {
        return Main_bas::PopupNotice(0)->findChild<xtp::PopupItem *>(QLatin1String(name))->text();
    }

    MainWindowDoubleInstaller mainWindow;
};

TEST_F(RemindLinesTest, LinesAreKeptOnlyWhileTheMainWindowIsVisible)
{
    Main_bas::AddRemindLine(1, 3, "before the main window");
    MainWindowDouble *main = mainWindow.show();
    ASSERT_NE(main, nullptr);
    main->hide();
    Main_bas::AddRemindLine(2, 3, "while hidden");
    EXPECT_EQ(gRemindText, QString());

    main->show();
    Main_bas::AddRemindLine(3, 2, "合同\r\n到期");
    Main_bas::AddRemindLine(4, 1, "second");
    EXPECT_EQ(gRemindText, "合同\r\n到期\r\nsecond\r\n");
    EXPECT_TRUE(main->deskReminds.isEmpty()); // the start pages have no reminder button

    main->close();
    Main_bas::AddRemindLine(5, 1, "after the main window");
    EXPECT_EQ(gRemindText, "合同\r\n到期\r\nsecond\r\n");
}

TEST_F(RemindLinesTest, TheFlowDesktopsButtonGetsEachLineWithItsCount)
{
    const struct
    {
        qint32 mode;
        QStringList desk;
    } cases[] = {{0, {}}, {1, {}}, {2, {"到期|4"}}, {3, {"到期|4"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        MainWindowDouble *main = mainWindow.show();
        ASSERT_NE(main, nullptr);
        main->mode = c.mode;
        Main_bas::AddRemindLine(1, 4, "到期");
        EXPECT_EQ(main->deskReminds, c.desk);
        main->close();
    }
    EXPECT_EQ(gRemindText, QString("到期\r\n").repeated(4));
}

TEST_F(RemindLinesTest, TheListShowsEveryCollectedLineOrNothing)
{
    Main_bas::ShowRemindList();
    EXPECT_EQ(Main_bas::PopupNotice(0)->State(), xtp::PopupControl::Closed);

    gRemindText = "a\r\nb\r\nc\r\nd\r\ne\r\n";
    Main_bas::ShowRemindList();
    xtp::PopupControl *notice = Main_bas::PopupNotice(0);
    EXPECT_EQ(notice->State(), xtp::PopupControl::Showing);
    EXPECT_EQ(noticeItem("NoticeTitle"), "提醒列表");
    EXPECT_EQ(noticeItem("NoticeText"), gRemindText);
    EXPECT_EQ(notice->AnimateDelay, 256); // not a wait notice
    // Counted by CRLF, and taller still when the lines need more room in the notice's font.
    EXPECT_EQ(notice->width(), 270);
    EXPECT_GE(notice->height(), 13 * 5 + 50);
    Main_bas::ClosePopupNotice();
}

} // namespace
