/*
 * Tests both ways MessageBoxService::show gets its answer: from a queue filled beforehand, without
 * a box, or from a real modal box. A real box blocks show in its own event loop, so a test first
 * arms whenBoxIsUp, whose handler notes the box's state and then presses something to close it.
 * Without that press show would not return. The expectations are checked afterwards, from the
 * values the handler copied out.
 */
#include "platform/msgbox/MessageBoxService.h"

#include "support/QtPrinters.h"
#include "support/WidgetEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

class MessageBoxServiceTest : public ::testing::Test
{
protected:
    // Queued answers and recorded boxes belong to the service, not to the fixture, so they would
    // otherwise carry over from one test to the next.
    void SetUp() override { MessageBoxService::clear(); }
    void TearDown() override { MessageBoxService::clear(); }

    // Runs `handle` on the message box once it is up; the timer only fires inside the box's own
    // event loop, and dies with the test.
    void whenBoxIsUp(std::function<void(QMessageBox *)> handle)
    {
        m_watcher.setInterval(0);
        // The connection stays until m_watcher.disconnect() is called. A test that arms the
        // watcher again has to disconnect first, or the earlier handler runs as well.
        QObject::connect(&m_watcher, &QTimer::timeout, [this, handle] {
            // The cast gives null when no modal widget is up or it is not a message box, and the
            // next tick tries again. With an interval of 0 that is as soon as the event loop is
            // idle.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the handler runs, so events processed inside the handler cannot start
            // it a second time.
            m_watcher.stop();
            handle(box);
        });
        m_watcher.start();
    }

    QTimer m_watcher;
};

TEST_F(MessageBoxServiceTest, QueuedAnswersAreTakenInOrderWithoutShowingABox)
{
    bool shown = false;
    // Normally not called. If a box did come up, rejecting it lets the test fail on the flag
    // instead of hanging in show.
    whenBoxIsUp([&](QMessageBox *box) {
        shown = true;
        box->reject();
    });
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);

    // Yes has the answer code 6 and Cancel the code 2, taken in the order they were queued.
    EXPECT_EQ(MessageBoxService::show(QStringLiteral("first"), 4 + 32, QStringLiteral("T1")), 6);
    EXPECT_EQ(MessageBoxService::show(QStringLiteral("second"), 1 + 256, QStringLiteral("T2")), 2);
    EXPECT_FALSE(shown);

    const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].prompt, QStringLiteral("first"));
    EXPECT_EQ(asked[0].title, QStringLiteral("T1"));
    // The style is a sum that the request takes apart again: 36 gives buttons 4 and icon 32, and
    // 257 below gives the default button 256.
    EXPECT_EQ(asked[0].buttons(), 4);
    EXPECT_EQ(asked[0].icon(), 32);
    EXPECT_EQ(asked[1].style, 1 + 256);
    EXPECT_EQ(asked[1].defaultButton(), 256);
}

TEST_F(MessageBoxServiceTest, ClearForgetsRecordedBoxesAndQueuedAnswers)
{
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    MessageBoxService::show(QStringLiteral("p"), 0, QString());
    // The show call above has used up the first answer, so a second one is queued. That way clear
    // has both a recorded box and a waiting answer to forget.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    MessageBoxService::clear();
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    // Nothing queued any more: the next box is really shown.
    bool shown = false;
    whenBoxIsUp([&](QMessageBox *box) {
        shown = true;
        clickWidget(box->button(QMessageBox::Ok));
    });
    // A leftover IdNo would be returned here without a box, instead of the 1 that pressing OK
    // gives.
    EXPECT_EQ(MessageBoxService::show(QStringLiteral("p"), 0, QString()), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
}

// The style code chooses buttons, icon and default button; the button pressed comes back as its
// classic answer code. NoButton in `press` stands for the Esc key.
TEST_F(MessageBoxServiceTest, ShownBoxFollowsTheStyleCodeAndAnswersTheButtonPressed)
{
    using B = QMessageBox;
    struct Case
    {
        qint32 style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton press;
        int answer;
    };
    // A style adds up the button set (0 to 5), the icon (16, 32, 48 or 64) and the default button
    // (256 for the second, 512 for the third). 3 + 48 + 512 is thus Yes, No and Cancel with the
    // warning icon and Cancel as default. Esc answers 2 where there is a Cancel button, and 1 on a
    // box with only OK.
    const Case cases[] = {
        {0, B::Ok, B::NoIcon, B::Ok, B::Ok, 1},
        {0, B::Ok, B::NoIcon, B::Ok, B::NoButton, 1},
        {1 + 32, B::Ok | B::Cancel, B::Question, B::Ok, B::Cancel, 2},
        {1 + 32 + 256, B::Ok | B::Cancel, B::Question, B::Cancel, B::NoButton, 2},
        {2 + 16 + 256, B::Abort | B::Retry | B::Ignore, B::Critical, B::Retry, B::Abort, 3},
        {2 + 16, B::Abort | B::Retry | B::Ignore, B::Critical, B::Abort, B::Ignore, 5},
        {3 + 48 + 512, B::Yes | B::No | B::Cancel, B::Warning, B::Cancel, B::Yes, 6},
        {3 + 48, B::Yes | B::No | B::Cancel, B::Warning, B::Yes, B::NoButton, 2},
        {4 + 64 + 256, B::Yes | B::No, B::Information, B::No, B::No, 7},
        {5, B::Retry | B::Cancel, B::NoIcon, B::Retry, B::Retry, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = B::NoIcon;
        QMessageBox::StandardButton defaultButton = B::NoButton;
        QString title;
        whenBoxIsUp([&](QMessageBox *box) {
            buttons = box->standardButtons();
            icon = box->icon();
            // The box returns its default button as a widget, which is turned into the enum value
            // so that it can be compared with the table.
            defaultButton = box->standardButton(box->defaultButton());
            title = box->windowTitle();
            if (c.press == B::NoButton) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
            } else {
                clickWidget(box->button(c.press));
            }
        });
        EXPECT_EQ(MessageBoxService::show(QStringLiteral("prompt"), c.style, QStringLiteral("Title")), c.answer);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(defaultButton, c.defaultButton);
        EXPECT_EQ(title, QStringLiteral("Title"));
        // The handler refers to this round's variables, so it must be gone before the next round
        // arms the watcher.
        m_watcher.disconnect();
    }
}

TEST_F(MessageBoxServiceTest, ButtonsCarryChineseCaptions)
{
    const struct
    {
        qint32 style;
        QStringList captions;
    } cases[] = {
        {0, {"确定"}},
        {1, {"确定", "取消"}},
        {2, {"中止", "重试", "忽略"}},
        {3, {"是", "否", "取消"}},
        {4 + 32, {"是", "否"}},
        {5, {"重试", "取消"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        QStringList captions;
        whenBoxIsUp([&](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons())
                captions << button->text();
            // Which button is pressed does not matter here, it only has to end the box, so the
            // first one is taken.
            clickWidget(box->button(box->standardButton(box->buttons().first())));
        });
        MessageBoxService::show(QStringLiteral("prompt"), c.style, QString());
        // The layout may order the buttons by role; the captions are what matters here.
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
        m_watcher.disconnect();
    }
}

TEST_F(MessageBoxServiceTest, PromptIsShownAsPlainTextWithItsLineBreaks)
{
    QString text;
    // Starts as AutoText so that the check for PlainText passes only if the handler read it from
    // the box.
    Qt::TextFormat format = Qt::AutoText;
    whenBoxIsUp([&](QMessageBox *box) {
        text = box->text();
        format = box->textFormat();
        clickWidget(box->button(QMessageBox::Ok));
    });
    MessageBoxService::show(QStringLiteral("<b>a</b>\r\nb"), 0, QString());
    EXPECT_EQ(text, QStringLiteral("<b>a</b>\nb"));
    EXPECT_EQ(format, Qt::PlainText);
    // The recorded prompt keeps its CR LF as passed in. Only the shown text has it reduced to a
    // single line feed.
    EXPECT_EQ(MessageBoxService::requests().value(0).prompt, QStringLiteral("<b>a</b>\r\nb"));
}

} // namespace

// The box stands in the middle of the window that is in front, a frameless tool window such as the
// login window too, and inside the screen when that window sits at its edge.
TEST_F(MessageBoxServiceTest, TheBoxStandsOverTheWindowInFront)
{
    const QRect room = QApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *where;
        QRect window;
        bool centred;
    };
    // 275 and 148 are half of 551 by 296, which centres the first window. The second starts 60
    // pixels left of and 40 above the bottom right corner, so most of it lies off the screen. A
    // box centred on it would too, so only staying inside the screen is checked there.
    const Case cases[] = {
        {"in the middle", QRect(room.center() - QPoint(275, 148), QSize(551, 296)), true},
        {"at the bottom right edge", QRect(room.bottomRight() - QPoint(60, 40), QSize(551, 296)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        QDialog front(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        front.setGeometry(c.window);
        front.show();
        front.activateWindow();
        // activateWindow only asks the window system, while this makes the window the active one
        // for Qt at once, before the box is shown.
        QApplication::setActiveWindow(&front);
        QRect seen;
        whenBoxIsUp([&](QMessageBox *box) {
            seen = box->frameGeometry();
            pressKey(box, Qt::Key_Return);
        });
        MessageBoxService::show(QStringLiteral("请检测您的密码"), 64, QStringLiteral("Password Err"));
        m_watcher.disconnect();
        // The rectangle stays invalid if the handler never saw a box, and the checks below would
        // then say nothing about its place.
        ASSERT_TRUE(seen.isValid());
        EXPECT_TRUE(room.contains(seen)) << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height();
        if (c.centred) {
            // The Manhattan length adds both offsets, so 2 pixels sideways and 2 down still pass.
            EXPECT_LE((seen.center() - front.frameGeometry().center()).manhattanLength(), 4)
                << seen.x() << "," << seen.y();
        }
    }
}

// A short text under a longer title: the box is wide enough for the whole title in bold and the
// title bar's buttons, so the window manager does not cut it.
TEST_F(MessageBoxServiceTest, TheBoxIsWideEnoughForItsTitle)
{
    const QString title = QStringLiteral("托尔瓦论坛 · 科瓦恩管理平台");
    int width = 0;
    QFont bold;
    whenBoxIsUp([&](QMessageBox *box) {
        // Width and font are read while the box is up, since the test has no hold on it once show
        // returns.
        width = box->width();
        bold = box->font();
        bold.setBold(true);
        pressKey(box, Qt::Key_Return);
    });
    MessageBoxService::show(QStringLiteral("好。"), 64, title);
    m_watcher.disconnect();
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 100);
}
