// The popup notices in the corner of the screen: their items, size by number of lines, marker
// colour by kind, stacking of a second notice, the wait notice that shows at once, and a notice
// kept while the pointer rests on it.

#include "platform/xtp/PopupControl.h"
#include "shell/Main_bas.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class PopupNoticeTest : public ::testing::Test
{
protected:
    void TearDown() override { Main_bas::ReleasePopupNotices(); }

    static xtp::PopupItem *item(int popup, const char *name)
    {
        return Main_bas::PopupNotice(popup)->findChild<xtp::PopupItem *>(QLatin1String(name));
    }
};

// The notice keeps its 270 x 100 until its text has more than three separators, and then grows by
// 13 pixels a line; whatever the count, it grows further until the whole text shows (a long update
// address wraps to further lines without a separator).
TEST_F(PopupNoticeTest, TheNoticeGrowsWithItsLinesAndShowsTheWholeText)
{
    const QString address = QStringLiteral("https://updates.example.com/korvane/releases/stable/channel");
    const struct
    {
        QString text;
        QString separator;
        int leastHeight;
    } cases[] = {
        {"a", QString(), 100},
        {"a\r\nb\r\nc\r\nd", QString(), 100},
        {"a\r\nb\r\nc\r\nd\r\ne", QString(), 102},
        {"a,b,c,d,e,f", ",", 115},
        {"a\r\nb\r\nc\r\nd\r\ne", ",", 100}, // counted by the separator given
        {"a------b--c", "--", 102},          // occurrences that do not overlap
        {QStringLiteral("地址错误或网络连接错误\r\n【") + address + QStringLiteral("】导致没有检测到更新文件，当前版本【v4.04】。"),
         QString(), 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Main_bas::ReleasePopupNotices();
        Main_bas::ShowPopupNotice(c.text, 2, "t", false, c.separator);
        xtp::PopupControl *notice = Main_bas::PopupNotice(0);
        xtp::PopupItem *text = item(0, "NoticeText");
        EXPECT_EQ(notice->width(), 270);
        EXPECT_GE(notice->height(), c.leastHeight);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->geometry().topLeft(), QPoint(40, 45));
        const QRect needed = QFontMetrics(text->font()).boundingRect(QRect(0, 0, text->width(), 100000),
                                                                     Qt::TextWordWrap, c.text);
        EXPECT_GE(text->height(), needed.height()) << "the text item holds every line";
        EXPECT_LE(text->geometry().top() + needed.height(), notice->height()) << "and the notice shows them";
    }
    // A short notice keeps the size it always had.
    Main_bas::ReleasePopupNotices();
    Main_bas::ShowPopupNotice(QStringLiteral("保存成功！"), 2, "t", false, QString());
    EXPECT_EQ(Main_bas::PopupNotice(0)->size(), QSize(270, 100));
    EXPECT_EQ(item(0, "NoticeText")->geometry(), QRect(40, 45, 230, 155));
}

TEST_F(PopupNoticeTest, ItemsTitleAndMarkerColourByKind)
{
    const QColor toolTip = QApplication::palette().color(QPalette::ToolTipBase);
    const struct
    {
        qint32 kind;
        QColor marker;
    } cases[] = {{0, QColor(128, 0, 0)},     {1, QColor(128, 128, 255)}, {2, QColor(90, 90, 88)},
                 {3, toolTip},              {5, QColor(90, 90, 88)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        Main_bas::ReleasePopupNotices();
        Main_bas::ShowPopupNotice("保存成功！", c.kind, QString());
        EXPECT_EQ(item(0, "NoticeMarker")->backColor(), c.marker);
        EXPECT_EQ(item(0, "NoticeTitle")->text(), "提示说明");
        EXPECT_EQ(item(0, "NoticeHeading")->text(), "系统提示：");
        EXPECT_TRUE(item(0, "NoticeHeading")->font().bold());
        EXPECT_TRUE(item(0, "NoticeText")->wordWrap());
        EXPECT_EQ(item(0, "NoticeText")->palette().color(QPalette::WindowText), QColor(0, 61, 178));
        EXPECT_EQ(Main_bas::PopupNotice(0)->items().size(), 4); // rebuilt, not added to
    }
}

TEST_F(PopupNoticeTest, ASecondNoticeStandsAboveTheFirstAndAWaitNoticeShowsAtOnce)
{
    Main_bas::ShowPopupNotice("正在打开【客户】表单,请稍后。。。。", 2, "first", true);
    xtp::PopupControl *first = Main_bas::PopupNotice(0);
    EXPECT_EQ(first->State(), xtp::PopupControl::Showing);
    EXPECT_EQ(first->AnimateDelay, 0);
    EXPECT_DOUBLE_EQ(first->windowOpacity(), first->Transparency / 255.0);

    Main_bas::ShowPopupNotice("second", 1, "second");
    xtp::PopupControl *second = Main_bas::PopupNotice(1);
    EXPECT_EQ(second->State(), xtp::PopupControl::Showing);
    EXPECT_EQ(second->pos(), first->pos() - QPoint(0, first->height()));
    EXPECT_EQ(item(1, "NoticeTitle")->text(), "second");
    EXPECT_EQ(item(0, "NoticeTitle")->text(), "first");

    Main_bas::ClosePopupNotice();
    EXPECT_EQ(first->State(), xtp::PopupControl::Closed);
    EXPECT_FALSE(first->isVisible());
    Main_bas::ShowPopupNotice("again", 2, "third");
    EXPECT_EQ(item(0, "NoticeTitle")->text(), "third"); // the first is free again
}

TEST_F(PopupNoticeTest, ANoticeFadesInStaysItsTimeAndMayBeMoved)
{
    const struct
    {
        bool immediate;
        int animate;
    } cases[] = {{false, 256}, {true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.immediate);
        Main_bas::ShowPopupNotice("保存成功！", 2, QString(), c.immediate);
        xtp::PopupControl *notice = Main_bas::PopupNotice(0);
        EXPECT_EQ(notice->AnimateDelay, c.animate);
        EXPECT_EQ(notice->ShowDelay, 1300);
        EXPECT_EQ(notice->Transparency, 220);
        EXPECT_TRUE(notice->AllowMove);
        EXPECT_EQ(notice->VisualTheme, 2);
        // The display time, fired here rather than waited for, closes it.
        auto *timer = notice->findChild<QTimer *>();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), c.animate + 1300);
        // The pointer resting on it when the time is up keeps it for another display time.
        QCursor::setPos(notice->frameGeometry().center());
        EXPECT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
        EXPECT_EQ(notice->State(), xtp::PopupControl::Showing) << "it went from under the pointer";
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1300);
        QCursor::setPos(notice->frameGeometry().topLeft() - QPoint(40, 40));
        EXPECT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
        EXPECT_EQ(notice->State(), xtp::PopupControl::Closed);
    }
}

TEST_F(PopupNoticeTest, BeforeTheMainWindowTheProgramsOwnControlsServeAndAreDrawn)
{
    Main_bas::ShowPopupNotice("合同[A-001]已保存。\r\n请核对金额。", 0, "保存数据成功！");
    xtp::PopupControl *notice = Main_bas::PopupNotice(0);
    EXPECT_EQ(notice->parentWidget(), nullptr);
    EXPECT_TRUE(notice->isVisible());

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(notice->grab().save(folder + QStringLiteral("/PopupNotice.png")));
    Main_bas::ClosePopupNotice();
}

TEST_F(PopupNoticeTest, TheMainWindowsControlsTakeOver)
{
    xtp::PopupControl own;
    xtp::PopupControl other;
    Main_bas::SetPopupNotices(&own, &other);
    Main_bas::ShowPopupNotice("x", 2, "y");
    EXPECT_EQ(own.State(), xtp::PopupControl::Showing);
    Main_bas::ReleasePopupNotices(); // leaves controls it did not make
    EXPECT_EQ(Main_bas::PopupNotice(0), &own);
    Main_bas::SetPopupNotices(nullptr, nullptr);
}

} // namespace
