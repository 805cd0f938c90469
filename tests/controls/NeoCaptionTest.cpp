/*
 * Checks a skinned caption and frame by grabbing a real form and comparing single pixels with the
 * skin bitmaps they are expected to come from. SkinnedForm shows a form and attaches a cNeoCaption
 * to it, activateOnly switches between the active and inactive look, and the tests then grab and
 * probe, or send mouse events to the buttons. Expected pixels are offsets into the caption strip:
 * the right end counts from column 140, the button cells from 240, and the inactive drawing lies
 * 400 columns further on.
 */
#include "controls/QvSkin.h"
#include "controls/cNCCalcSize.h"
#include "controls/cNeoCaption.h"

#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Size of one button cell in the caption strip. Cells follow one another from column 240, so cell
// 3 starts at 240 + 3 * 19 = 297, and the pressed drawing of a cell lies kButtonHeight rows lower.
constexpr int kButtonWidth = 19;
constexpr int kButtonHeight = 20;

// A form skinned with caption and frame skin `skin`, shown.
struct SkinnedForm
{
    explicit SkinnedForm(int skin, QSize client = QSize(400, 200), const QString &title = QStringLiteral("客户资料"),
                         Qt::WindowFlags flags = Qt::Window)
        : skinIndex(skin)
    {
        form.setWindowFlags(flags);
        form.setWindowTitle(title);
        form.resize(client);
        form.show();
        // The strip columns 90, 140, 240 and 400 passed here are the ones the tests' expected
        // pixels are built on; changing one means changing the offsets in the tests too.
        caption.Attach(&form, QvSkin::bitmap(QvSkin::Series::Caption, skin), QvSkin::bitmap(QvSkin::Series::Frame, skin),
                       kButtonWidth, kButtonHeight, 90, 140, 240, 400, 0, qint16(skin));
    }
    // RGB32 makes pixel() return fully opaque values, so they can be compared directly with qRgb
    // constants and QColor::rgb().
    QImage shot() { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QPoint centreOf(cNeoCaption::Button button) const { return caption.buttonRect(button).center(); }

    int skinIndex;
    QWidget form;
    // Declared after form, so it is destroyed first, while the widget it is attached to still
    // exists.
    cNeoCaption caption;
};

// Makes `window` the active window and the other one inactive.
void activateOnly(QWidget *window)
{
    window->activateWindow();
    // Activation can arrive as an event, so the queue is run before a caller checks the state or
    // grabs the form.
    QApplication::processEvents();
}

QRgb capPixel(int skin, int x, int y)
{
    return QvSkin::bitmap(QvSkin::Series::Caption, skin).pixel(x, y);
}

int countColour(const QImage &image, const QRect &area, QColor colour)
{
    // Counts exact matches, so blended edge pixels of antialiased text are left out. QRect's
    // bottom() and right() are inclusive, hence the <= in both loops; an empty area gives 0.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour.rgb() ? 1 : 0;
    return n;
}

TEST(NeoCaptionPaint, CaptionPiecesComeFromTheActiveOrInactiveStrip)
{
    SkinnedForm skinned(0);
    QWidget other;
    other.show();
    const int W = skinned.form.width();
    // X is where the right end begins, 100 pixels in from the right edge: at W = 400 it is 300,
    // and strip column 140 lands there, so x 305 shows column 145.
    const int X = W - 101 + 1;
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        activateOnly(active ? static_cast<QWidget *>(&skinned.form) : &other);
        // Without this check a failed activation would show up as misleading pixel differences
        // further down.
        ASSERT_EQ(skinned.caption.subclasser()->WindowActive(), active);
        const int off = active ? 0 : 400;
        const QImage shot = skinned.shot();
        EXPECT_EQ(shot.pixel(20, 20), capPixel(0, off + 20, 20)) << "left end";
        EXPECT_EQ(shot.pixel(100, 20), capPixel(0, off + 101, 20)) << "middle tile from the fixed 90";
        EXPECT_EQ(shot.pixel(X + 5, 2), capPixel(0, off + 145, 2)) << "right end";
    }
    // Proves that the two drawings differ at the sampled place; if they were equal, the left-end
    // check could not tell active from inactive.
    EXPECT_NE(capPixel(0, 20, 20), capPixel(0, 420, 20));
}

TEST(NeoCaptionPaint, FrameSidesAndBottomRowComeFromTheBorderCells)
{
    SkinnedForm skinned(3, QSize(300, 260));
    const QImage border = QvSkin::bitmap(QvSkin::Series::Frame, 3);
    const QImage shot = skinned.shot();
    const int W = shot.width(), H = shot.height();
    struct Case
    {
        QPoint at;
        QPoint cell;
    };
    // Below the 50-row caption the side cells repeat every 10 rows: y = 50 + 10 * 17 + 4 = 224 is
    // 174 rows down and shows cell row 4. The bottom edge repeats every 10 columns in the same
    // way, so at W = 300 the middle, x 150, shows column 30 + 0.
    const Case cases[] = {
        {{2, 53}, {2, 3}},            // left edge, first cell
        {{2, 50 + 10 * 17 + 4}, {2, 4}}, // left edge, far down the doubled strip
        {{W - 3, 63}, {47, 3}},       // right edge
        {{2, H - 2}, {22, 8}},        // bottom-left corner
        {{W / 2, H - 2}, {30 + (W / 2) % 10, 8}}, // bottom edge
        {{W - 3, H - 2}, {67, 8}},    // bottom-right corner
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(shot.pixel(c.at), border.pixel(c.cell));
    }
}

TEST(NeoCaptionPaint, TitleColourFollowsSkinAndState)
{
    struct Case
    {
        int skin;
        bool active;
        QColor ink;
        int clientWidth;
        bool drawn;
    };
    const Case cases[] = {
        {10, true, QColor(20, 20, 20), 400, true},   {23, true, QColor(20, 20, 20), 400, true},
        {0, true, QColor(Qt::white), 400, true},      {0, false, QColor(170, 180, 167), 400, true},
        {10, false, QColor(170, 180, 167), 400, true}, {0, false, QColor(170, 180, 167), 150, false}, // narrow
    };
    QWidget other;
    other.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "skin " << c.skin << (c.active ? " active" : " inactive") << " width "
                                        << c.clientWidth);
        SkinnedForm skinned(c.skin, QSize(c.clientWidth, 150), QStringLiteral("一二三四五六七八九十"));
        activateOnly(c.active ? static_cast<QWidget *>(&skinned.form) : &other);
        const QImage shot = skinned.shot();
        // The area searched for title ink: rows 8 to 8 + 38 / 2 - 1 = 26, and columns from 28 up
        // to 81 short of the image width, which keeps the buttons at the right out of the count.
        const QRect titleBox(QPoint(28, 8), QPoint(shot.width() - 81, 8 + (50 - 10 - 2) / 2 - 1));
        // The same form without a title gives the baseline, because the skin itself may contain
        // pixels of the ink colour.
        skinned.form.setWindowTitle(QString());
        const QImage plain = skinned.shot();
        const int withTitle = countColour(shot, titleBox, c.ink);
        const int without = countColour(plain, titleBox, c.ink);
        if (c.drawn)
            EXPECT_GT(withTitle, without + 5);
        else
            EXPECT_EQ(withTitle, without);
    }
}

TEST(NeoCaptionPaint, NarrowWindowKeepsTheRightEndRightOfTheLeftEnd)
{
    SkinnedForm skinned(0, QSize(150, 100));
    QWidget other;
    other.show();
    activateOnly(&other);
    // At width 150 the right end would start at x 50, on top of the 101-pixel left end. The probe
    // below expects it pushed to x 101 instead, so x 106 shows column 145 of the inactive drawing.
    ASSERT_LT(skinned.form.width() - 101 + 1, 101);
    const QImage shot = skinned.shot();
    EXPECT_EQ(shot.pixel(101 + 5, 2), capPixel(0, 400 + 145, 2));
}

TEST(NeoCaptionPaint, ButtonsFollowTheWindowsBoxes)
{
    const Qt::WindowFlags noMaximise = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                       | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    struct Case
    {
        Qt::WindowFlags flags;
        // Without a maximise box the minimise button moves 20 pixels to the right, from X + 35 to
        // X + 55, and closes the gap.
        int minimiseLeftFromX;
        bool hasMaximise;
    };
    const Case cases[] = {{Qt::Window, 35, true}, {noMaximise, 55, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hasMaximise ? "with maximise" : "without maximise");
        SkinnedForm skinned(0, QSize(400, 200), QStringLiteral("订单"), c.flags);
        const QImage shot = skinned.shot();
        const int X = shot.width() - 100;
        const QRect close = skinned.caption.buttonRect(cNeoCaption::CloseButton);
        const QRect minimise = skinned.caption.buttonRect(cNeoCaption::MinButton);
        EXPECT_EQ(close.topLeft(), QPoint(X + 75, 5));
        EXPECT_EQ(minimise.left(), X + c.minimiseLeftFromX);
        // Probing 3 pixels inside the button avoids its corner. Close uses cell 0, maximise cell 2
        // and minimise cell 3, so minimise is read at column 240 + 57 + 3 = 300.
        EXPECT_EQ(shot.pixel(close.topLeft() + QPoint(3, 3)), capPixel(0, 240 + 3, 3));
        EXPECT_EQ(shot.pixel(minimise.topLeft() + QPoint(3, 3)), capPixel(0, 240 + 3 * kButtonWidth + 3, 3));
        EXPECT_EQ(skinned.caption.buttonExists(cNeoCaption::MaxButton), c.hasMaximise);
        if (c.hasMaximise) {
            const QPoint maxAt = skinned.caption.buttonRect(cNeoCaption::MaxButton).topLeft() + QPoint(3, 3);
            EXPECT_EQ(shot.pixel(maxAt), capPixel(0, 240 + 2 * kButtonWidth + 3, 3));
        }
    }
}

TEST(NeoCaptionButtons, PressAndReleasePostTheButtonsCommand)
{
    struct Case
    {
        cNeoCaption::Button button;
        // The same button maximises a normal window and restores a maximised one, so both starting
        // states are tried.
        bool startMaximised;
        const char *name;
    };
    const Case cases[] = {
        {cNeoCaption::CloseButton, false, "close"},
        {cNeoCaption::MaxButton, false, "maximise"},
        {cNeoCaption::MaxButton, true, "restore"},
        {cNeoCaption::MinButton, false, "minimise"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SkinnedForm skinned(0);
        if (c.startMaximised) {
            skinned.form.showMaximized();
            QApplication::processEvents();
        }
        (void)skinned.shot();
        // Taken after maximising and painting, because the buttons are placed from the right edge
        // and move with the form's width.
        const QPoint at = skinned.centreOf(c.button);
        // A release away from the pressed button does nothing.
        sendMouse(&skinned.form, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&skinned.form, QEvent::MouseButtonRelease, QPoint(150, 10), Qt::LeftButton, Qt::NoButton);
        // The command is posted, not run inside the release, so the queue has to be emptied before
        // the window state means anything. This holds for the negative check here and for the real
        // click below.
        QApplication::processEvents();
        EXPECT_TRUE(skinned.form.isVisible());
        EXPECT_EQ(skinned.form.isMaximized(), c.startMaximised);

        sendMouse(&skinned.form, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&skinned.form, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        switch (c.button) {
        case cNeoCaption::CloseButton: EXPECT_FALSE(skinned.form.isVisible()); break;
        case cNeoCaption::MaxButton: EXPECT_EQ(skinned.form.isMaximized(), !c.startMaximised); break;
        case cNeoCaption::MinButton: EXPECT_TRUE(skinned.form.isMinimized()); break;
        }
    }
}

TEST(NeoCaptionButtons, MovingOffAPressedButtonDrawsItNormal)
{
    SkinnedForm skinned(0);
    (void)skinned.shot();
    const QRect close = skinned.caption.buttonRect(cNeoCaption::CloseButton);
    const QPoint probe = close.topLeft() + QPoint(3, 3);
    // Column 243 is 3 pixels into the close cell at 240; the pressed drawing is read one button
    // height lower, at row 23.
    const QRgb normal = capPixel(0, 243, 3), pressed = capPixel(0, 243, kButtonHeight + 3);
    ASSERT_NE(normal, pressed);

    sendMouse(&skinned.form, QEvent::MouseButtonPress, close.center(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(skinned.shot().pixel(probe), pressed);
    // The left button stays in the held-buttons argument, so this is a drag off the button and not
    // a plain hover.
    sendMouse(&skinned.form, QEvent::MouseMove, QPoint(150, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(skinned.shot().pixel(probe), normal);
    sendMouse(&skinned.form, QEvent::MouseMove, close.center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(skinned.shot().pixel(probe), normal) << "coming back does not press it again";
    sendMouse(&skinned.form, QEvent::MouseButtonRelease, QPoint(150, 10), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_TRUE(skinned.form.isVisible());
}

TEST(NeoCaptionPaint, Screenshot)
{
    QWidget other;
    other.show();
    // Two rows for the skins and two columns for active and inactive, in steps of 420 x 200, which
    // leaves a white margin around the 400 x 130 forms.
    QPixmap sheet(2 * 420, 2 * 200);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int row = 0;
    for (int skin : {0, 10}) {
        int column = 0;
        for (bool active : {true, false}) {
            SkinnedForm skinned(skin, QSize(400, 130), active ? QStringLiteral("客户资料 - 活动") : QStringLiteral("客户资料 - 非活动"));
            activateOnly(active ? static_cast<QWidget *>(&skinned.form) : &other);
            p.drawPixmap(column * 420, row * 200, skinned.form.grab());
            ++column;
        }
        ++row;
    }
    // The painter has to be finished before the pixmap it draws on is handed on for saving.
    p.end();
    EXPECT_TRUE(saveScreenshot(sheet, QStringLiteral("cNeoCaption")));
}

} // namespace
