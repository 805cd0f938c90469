/*
 * Tests the error message window, both on its own and as ShowErrorBox drives it. The first three
 * tests build a Frm_MsgBox on the stack and check its layout, its painted pixels and how it
 * follows synthetic mouse events. The last two call ShowErrorBox and look at the window from a
 * ModalWatcher callback while it is up. They work on the shared window behind
 * Frm_MsgBox::instance(), which outlives a call, so both end with Frm_MsgBox::unload().
 */
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "shell/Main_bas.h"
#include "widgets/Frm_MsgBox.h"

#include "shell/ErrorBox.h"
#include "support/globals/ModalWatcher.h"
#include "support/QtPrinters.h"
#include "support/WidgetEvents.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using PublicFunction_Bas::ShowErrorBox;

TEST(FrmMsgBoxTest, PictureAreaCoversTheWindowWithTheDetailsAndButtonAboveIt)
{
    Frm_MsgBox window;
    EXPECT_EQ(window.size(), QSize(482, 167));
    EXPECT_EQ(window.PicB->geometry(), window.rect());
    // QRect::right() is x + width - 1, so a title that spans the 482 pixel window must reach 481
    // or beyond.
    EXPECT_LE(window.Lab_Title->x(), 0);
    EXPECT_GE(window.Lab_Title->geometry().right(), window.width() - 1);
    for (const char *name : {"Image1", "Lab_Title", "Label1", "Txt_Exp", "Label2"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(window.PicB->findChild<QWidget *>(QLatin1String(name)), nullptr);
    }
    // Qt keeps child widgets in stacking order, the topmost last, so a higher index than PicB
    // means drawn above it.
    const QObjectList stacked = window.children();
    for (QWidget *above : {static_cast<QWidget *>(window.Txt_Err), static_cast<QWidget *>(window.QvBut_OK)}) {
        SCOPED_TRACE(above->objectName().toStdString());
        EXPECT_EQ(above->parentWidget(), &window);
        EXPECT_GT(stacked.indexOf(above), stacked.indexOf(window.PicB));
    }
    EXPECT_EQ(window.QvBut_OK->Caption(), QStringLiteral(" 关 闭"));
    // The window is never shown here, so isVisible() would be false in any case; isVisibleTo()
    // tells whether the box would appear along with the window.
    EXPECT_FALSE(window.Txt_Err->isVisibleTo(&window));
}

TEST(FrmMsgBoxTest, BackgroundIsAFramedVerticalGradient)
{
    Frm_MsgBox window;
    const QImage image = window.PicB->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // A grab is measured in device pixels. The sample points below hold only while these match the
    // window's own 482 by 167.
    ASSERT_EQ(QSize(w, h), window.size());

    const QColor frame(75, 75, 111);
    for (QPoint at : {QPoint(0, 50), QPoint(w - 1, 50), QPoint(50, h - 1), QPoint(w - 10, 30), QPoint(w - 5, h - 10)}) {
        // Packs the point into one number for the failure message: (472, 30) gives 472030.
        SCOPED_TRACE(at.x() * 1000 + at.y());
        EXPECT_EQ(image.pixelColor(at), frame);
    }
    // Right of the inner vertical line nothing else is drawn: the gradient shows.
    struct Row
    {
        int y;
        QColor colour;
    };
    const Row rows[] = {{1, QColor(232, 234, 242)}, {83, QColor(206, 207, 206)}, {h - 5, QColor(182, 181, 172)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.y);
        const QColor seen = image.pixelColor(w - 5, row.y);
        // One step per channel is allowed for rounding in the gradient.
        EXPECT_LE(std::abs(seen.red() - row.colour.red()), 1);
        EXPECT_LE(std::abs(seen.green() - row.colour.green()), 1);
        EXPECT_LE(std::abs(seen.blue() - row.colour.blue()), 1);
    }
}

TEST(FrmMsgBoxTest, PressingTheBackgroundTitleOrExplanationDragsTheWindow)
{
    struct Case
    {
        const char *handle;
        bool drags;
    };
    const Case cases[] = {{"Frm_MsgBox", true}, {"PicB", true},   {"Lab_Title", true}, {"Txt_Exp", true},
                          {"Label1", false},    {"Image1", false}, {"Label2", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handle);
        // A fresh window for each case keeps one drag from shifting the start of the next.
        Frm_MsgBox window;
        window.move(100, 100);
        // findChild() searches descendants only, so the window itself has to be matched by its own
        // name.
        QWidget *handle = window.objectName() == QLatin1String(c.handle)
                              ? &window
                              : window.findChild<QWidget *>(QLatin1String(c.handle));
        ASSERT_NE(handle, nullptr);
        sendMouse(handle, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
        sendMouse(handle, QEvent::MouseMove, {40, 25}, Qt::NoButton, Qt::RightButton);
        // From (10, 10) to (40, 25) is a shift of (30, 15), which takes a dragged window from
        // (100, 100) to (130, 115).
        EXPECT_EQ(window.pos(), c.drags ? QPoint(130, 115) : QPoint(100, 100));
        sendMouse(handle, QEvent::MouseButtonRelease, {40, 25}, Qt::RightButton, Qt::NoButton);
        // After the release a further move must leave the window where it is.
        sendMouse(handle, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window.pos(), c.drags ? QPoint(130, 115) : QPoint(100, 100));
    }
}

// What the error window showed, and how its details box answered clicks on "详细信息".
struct Seen
{
    Frm_MsgBox *window = nullptr;
    QString title, explanation, details;
    // The three flags start out opposite to what the test expects, so one that is not filled in
    // fails.
    bool detailsAtOpen = true;
    bool detailsAfterOneClick = false;
    bool detailsAfterTwoClicks = true;
};

TEST(FrmMsgBoxTest, ErrorBoxReusesTheHiddenWindowWithItsDetailsHiddenAgain)
{
    ModalWatcher watcher;
    QList<Seen> seen;
    watcher.onErrorWindow = [&](Frm_MsgBox *window) {
        Seen s;
        s.window = window;
        // The texts are copied because the second call puts new ones into the same window.
        s.title = window->Lab_Title->text();
        s.explanation = window->Txt_Exp->text();
        s.details = window->Txt_Err->toPlainText();
        s.detailsAtOpen = window->Txt_Err->isVisible();
        clickWidget(window->Label2);
        s.detailsAfterOneClick = window->Txt_Err->isVisible();
        clickWidget(window->Label2);
        s.detailsAfterTwoClicks = window->Txt_Err->isVisible();
        // The third click makes the box visible again, so detailsAtOpen of the second showing
        // proves the reset.
        clickWidget(window->Label2); // left open when closing
        seen << s;
    };
    ShowErrorBox(QStringLiteral("exp 1"), QStringLiteral("line 1\r\nline 2"), QStringLiteral("title 1"));
    ShowErrorBox(QStringLiteral("exp 2"), QStringLiteral("detail 2"), QStringLiteral("title 2"));

    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].window, seen[1].window);
    EXPECT_EQ(seen[0].window, Frm_MsgBox::instance());
    EXPECT_FALSE(Frm_MsgBox::instance()->isVisible());
    EXPECT_EQ(seen[0].details, QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(seen[1].title, QStringLiteral("title 2"));
    EXPECT_EQ(seen[1].explanation, QStringLiteral("exp 2"));
    EXPECT_EQ(seen[1].details, QStringLiteral("detail 2"));
    for (const Seen &s : seen) {
        EXPECT_FALSE(s.detailsAtOpen);
        EXPECT_TRUE(s.detailsAfterOneClick);
        EXPECT_FALSE(s.detailsAfterTwoClicks);
    }
    Frm_MsgBox::unload();
}

TEST(FrmMsgBoxTest, ErrorBoxTakesAVisibleLoginWindowOffTheTop)
{
    for (bool loginVisible : {true, false}) {
        SCOPED_TRACE(loginVisible);
        QWidget login;
        // Set before the window is shown, because changing a window flag hides a Qt window.
        login.setWindowFlag(Qt::WindowStaysOnTopHint);
        login.setVisible(loginVisible);
        Main_bas::setLoginWindow(&login);
        ModalWatcher watcher;
        bool shown = false;
        watcher.onErrorWindow = [&](Frm_MsgBox *) { shown = true; };
        ShowErrorBox(QStringLiteral("exp"), QStringLiteral("detail"), QStringLiteral("title"));
        // The login window dies at the end of each pass, so its pointer is withdrawn first.
        Main_bas::setLoginWindow(nullptr);

        EXPECT_TRUE(shown);
        EXPECT_EQ(bool(login.windowFlags() & Qt::WindowStaysOnTopHint), !loginVisible);
        // Clearing the flag hides the window as a side effect, so a visible login must have been
        // shown again.
        EXPECT_EQ(login.isVisible(), loginVisible);
    }
    Frm_MsgBox::unload();
}

} // namespace
