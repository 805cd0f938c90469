/*
 * Renders a QvButton in a chosen look and state and compares single pixels, window masks and
 * picture positions with fixed expected values. Rendered does the common work: it builds a host
 * with a known background, configures the button, lets an optional setup function adjust it, shows
 * the host and then brings the button into the wanted state. The tests run tables of cases through
 * it, with a new host and button for each case so that no hover or press carries over. Probe
 * coordinates are relative to the button, not to the host.
 */
#include "QvButtonHarness.h"

#include "controls/QvButton.h"
#include "controls/QvSkin.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using QvFormControl::ButtonTypes;
using QvFormControl::ColorTypes;
using QvFormControl::PicPositions;

// The state Rendered brings the button into once it is visible; failure traces print it as a
// number, with Normal as 0.
enum class Shown { Normal, Hover, Pressed, Disabled };

// A colour clearly apart from the greys of the button, so that a probe can tell the container
// showing through from a painted face.
constexpr QRgb kContainer = qRgb(10, 200, 30);

// A 60 x 24 button in the "Force Standard" scheme (fixed colours: face 224, light 223, highlight
// 255, shadow 128, dark shadow 0) without caption, on a green container, shown in `state`.
struct Rendered
{
    QWidget host;
    // Owned by host through Qt's parent-child relation, so it must not be deleted separately and
    // is gone once host is destroyed.
    QvButton *button = nullptr;

    Rendered(int look, Shown state, const std::function<void(QvButton &)> &setup = {})
    {
        // Moves the real pointer out of the way, so that it cannot put the button into the hover
        // state by resting where the window opens.
        QCursor::setPos(-1000, -1000);
        host.resize(100, 60);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(kContainer));
        host.setPalette(palette);
        // Without this the host would not fill itself with the palette colour set above, and the
        // transparent look could not be checked against kContainer.
        host.setAutoFillBackground(true);
        button = new QvButton(&host);
        button->setGeometry(10, 10, 60, 24);
        button->setColorScheme(ColorTypes::ForceStandard);
        // With no text, the middle of the button shows the bare face, or a picture centred on it.
        button->setCaption(QString());
        button->setButtonType(ButtonTypes(look));
        // Runs after the defaults, so it can override the scheme, size or caption, and before the
        // host is shown and the state is applied.
        if (setup)
            setup(*button);
        host.show();
        switch (state) {
        case Shown::Normal: break;
        case Shown::Hover: hoverOver(*button); break;
        case Shown::Pressed:
            // A press without a release, so the button is still held down when image() grabs it.
            sendMouseTo(button, QEvent::MouseButtonPress, QPoint(30, 12), Qt::LeftButton, Qt::LeftButton);
            break;
        case Shown::Disabled: button->setEnabled(false); break;
        }
    }
    // Grabs anew on each call, so a test can change the button's state and take a second image
    // from the same object.
    QImage image() const { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

QRgb grey(int v)
{
    return qRgb(v, v, v);
}

// Turns a colour into text such as (224,224,224), so a failed comparison shows readable channels
// and not one large number.
std::string describe(QRgb c)
{
    return "(" + std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c)) + ")";
}

TEST(QvButtonDrawing, KeyPixelsOfEachLookAndState)
{
    using S = Shown;
    // One probe of one look in one state. Look 2 shows the pattern: across the normal button at y
    // 12 the values are 255, 223, 224 in the middle, then 128 and 0 at the right edge. Pressed,
    // the outer pair swaps to 0 on the left and 255 on the right, which makes the button look
    // sunken.
    struct Case
    {
        int look;
        Shown state;
        int x, y;
        QRgb expected;
    };
    // C = (30, 12) the middle, L0/L1 = (0/1, 12) the left edge, R0/R1 = (59/58, 12) the right edge.
    const Case cases[] = {
        // "Windows 32-bit": raised, sunken when pressed.
        {2, S::Normal, 0, 12, grey(255)}, {2, S::Normal, 59, 12, grey(0)}, {2, S::Normal, 1, 12, grey(223)},
        {2, S::Normal, 58, 12, grey(128)}, {2, S::Normal, 30, 12, grey(224)}, {2, S::Hover, 0, 12, grey(255)},
        {2, S::Pressed, 0, 12, grey(0)}, {2, S::Pressed, 59, 12, grey(255)}, {2, S::Pressed, 1, 12, grey(128)},
        {2, S::Disabled, 0, 12, grey(255)}, {2, S::Disabled, 59, 12, grey(0)},
        // "Windows XP": gradients from the XP face, the outline, the hover ring.
        {3, S::Normal, 30, 12, qRgb(243, 243, 240)}, {3, S::Normal, 0, 12, qRgb(0, 60, 115)},
        {3, S::Normal, 1, 1, qRgb(16, 77, 123)}, {3, S::Hover, 1, 5, qRgb(255, 178, 49)},
        {3, S::Hover, 30, 12, qRgb(243, 243, 240)}, {3, S::Pressed, 30, 12, qRgb(211, 211, 200)},
        {3, S::Disabled, 30, 12, qRgb(231, 231, 224)}, {3, S::Disabled, 0, 12, qRgb(171, 171, 144)},
        // "Windows XP Press" always shows the pressed drawing.
        {15, S::Normal, 30, 12, qRgb(211, 211, 200)}, {15, S::Hover, 30, 12, qRgb(211, 211, 200)},
        {15, S::Pressed, 30, 12, qRgb(211, 211, 200)}, {15, S::Disabled, 30, 12, qRgb(231, 231, 224)},
        // Mac.
        {4, S::Normal, 30, 12, grey(223)}, {4, S::Normal, 0, 12, grey(0)}, {4, S::Normal, 58, 12, grey(128)},
        {4, S::Hover, 30, 12, grey(223)}, {4, S::Pressed, 30, 12, grey(112)}, {4, S::Pressed, 1, 12, grey(64)},
        {4, S::Disabled, 30, 12, grey(223)},
        // "Java metal".
        {5, S::Normal, 30, 12, grey(236)}, {5, S::Normal, 0, 12, grey(102)}, {5, S::Normal, 1, 12, grey(255)},
        {5, S::Normal, 59, 12, grey(255)}, {5, S::Pressed, 30, 12, grey(144)}, {5, S::Pressed, 0, 12, grey(102)},
        {5, S::Pressed, 59, 12, grey(255)}, {5, S::Disabled, 30, 12, grey(224)}, {5, S::Disabled, 59, 12, grey(128)},
        // "Netscape 6".
        {6, S::Normal, 0, 12, grey(231)}, {6, S::Normal, 59, 12, grey(128)}, {6, S::Pressed, 0, 12, grey(128)},
        {6, S::Pressed, 59, 12, grey(231)}, {6, S::Disabled, 0, 12, grey(231)},
        // "Simple Flat", "Flat Highlight", "3D Hover".
        {7, S::Normal, 0, 12, grey(224)}, {7, S::Hover, 0, 12, grey(224)}, {7, S::Pressed, 0, 12, grey(128)},
        {7, S::Pressed, 59, 12, grey(255)}, {7, S::Disabled, 0, 12, grey(255)}, {7, S::Disabled, 59, 12, grey(128)},
        {8, S::Normal, 0, 12, grey(224)}, {8, S::Hover, 0, 12, grey(255)}, {8, S::Hover, 59, 12, grey(128)},
        {8, S::Pressed, 0, 12, grey(128)}, {8, S::Disabled, 0, 12, grey(224)},
        {12, S::Normal, 0, 12, grey(224)}, {12, S::Hover, 0, 12, grey(255)}, {12, S::Hover, 59, 12, grey(0)},
        {12, S::Hover, 1, 12, grey(223)}, {12, S::Pressed, 0, 12, grey(0)}, {12, S::Disabled, 0, 12, grey(224)},
        // "office XP": selection colours under the pointer only.
        {9, S::Normal, 30, 12, grey(224)}, {9, S::Normal, 0, 12, grey(224)}, {9, S::Hover, 30, 12, qRgb(173, 173, 209)},
        {9, S::Hover, 0, 12, qRgb(0, 0, 128)}, {9, S::Pressed, 30, 12, grey(224)}, {9, S::Pressed, 0, 12, qRgb(0, 0, 128)},
        {9, S::Disabled, 0, 12, grey(224)},
        // "MacOS-X": pressed and disabled show the plain face.
        {10, S::Normal, 30, 12, grey(226)}, {10, S::Normal, 0, 12, grey(0)}, {10, S::Normal, 1, 12, grey(0)},
        {10, S::Hover, 30, 12, grey(223)}, {10, S::Pressed, 30, 12, grey(224)}, {10, S::Pressed, 0, 12, grey(224)},
        {10, S::Disabled, 0, 12, grey(224)},
        // TRANSPARENT shows the container under it.
        {11, S::Normal, 30, 12, kContainer}, {11, S::Pressed, 30, 12, kContainer}, {11, S::Disabled, 5, 5, kContainer},
        // "Oval Flat".
        {13, S::Normal, 30, 12, grey(224)}, {13, S::Normal, 1, 12, grey(224)}, {13, S::Hover, 1, 12, grey(128)},
        {13, S::Pressed, 30, 12, grey(192)}, {13, S::Pressed, 1, 12, grey(0)}, {13, S::Disabled, 30, 12, grey(224)},
        // "KDE 2".
        {14, S::Normal, 30, 12, grey(226)}, {14, S::Normal, 0, 12, grey(78)}, {14, S::Normal, 58, 12, grey(215)},
        {14, S::Normal, 2, 12, grey(255)}, {14, S::Hover, 30, 12, grey(223)}, {14, S::Pressed, 30, 12, grey(215)},
        {14, S::Pressed, 0, 12, grey(80)}, {14, S::Pressed, 58, 12, grey(255)}, {14, S::Disabled, 30, 12, grey(226)},
        {14, S::Disabled, 0, 12, grey(78)},
        // A look outside the enumeration: the face only.
        {16, S::Normal, 0, 12, grey(224)}, {16, S::Pressed, 0, 12, grey(224)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("look " + std::to_string(c.look) + " state " + std::to_string(int(c.state)) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        // Built inside the loop, since a button that has been hovered or pressed would not start
        // the next case in the normal state.
        const Rendered r(c.look, c.state);
        const QRgb actual = r.image().pixel(c.x, c.y);
        EXPECT_EQ(describe(actual), describe(c.expected));
    }
}

TEST(QvButtonDrawing, TheSkinLookPaintsTheCellOfEachState)
{
    // The skin bitmap holds its state cells side by side, 18 columns each; the expected pixels are
    // read from it and not written out as numbers.
    const QImage skin = QvSkin::bitmap(4001);
    struct Case
    {
        Shown state;
        // Being the default button selects cell 4 although the state is still Normal.
        bool asDefault;
        int cell;
    };
    const Case cases[] = {
        {Shown::Normal, false, 0}, {Shown::Hover, false, 1},   {Shown::Pressed, false, 2},
        {Shown::Disabled, false, 3}, {Shown::Normal, true, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        const Rendered r(1, c.state, [&](QvButton &b) { b.setDefault(c.asDefault); });
        const QImage image = r.image();
        // Left column of the state's cell: the pressed state uses cell 2 and starts at 36.
        const int x = c.cell * 18;
        EXPECT_EQ(image.pixel(4, 1), skin.pixel(x + 4, 1));        // top left, as drawn
        // The last six columns of the button take the cell's last six: on 60 pixels they begin at
        // 54, so x 58 is the fifth of them and reads 12 + 4 = 16.
        EXPECT_EQ(image.pixel(58, 1), skin.pixel(x + 16, 1));      // top right: the cell's columns 12 to 17
        EXPECT_EQ(image.pixel(30, 1), skin.pixel(x + 9, 1));       // the top edge repeats column 9
        // The bottom is aligned in the same manner: row 22 of the 24-pixel button reads cell row
        // 19, three rows less.
        EXPECT_EQ(image.pixel(58, 22), skin.pixel(x + 16, 19));    // bottom right
    }

    // On a 20-pixel-wide button columns 9 to 13 repeat the cell's column 9 and 14 to 19 show 12 to 17.
    const Rendered narrow(1, Shown::Normal, [](QvButton &b) { b.resize(20, 24); });
    const QImage image = narrow.image();
    for (int column = 0; column < 20; ++column) {
        SCOPED_TRACE(column);
        // Nine columns on the left and six on the right are fixed, so a width of 20 leaves 20 - 9
        // - 6 = 5 columns to fill by repeating.
        const int source = column < 9 ? column : column < 14 ? 9 : column - 2;
        EXPECT_EQ(image.pixel(column, 1), skin.pixel(source, 1));
    }
}

TEST(QvButtonDrawing, EachLookCutsItsWindowRegion)
{
    struct Case
    {
        int look;
        QPoint inside;
        QPoint outside; // (-1, -1): nothing is cut
    };
    const Case cases[] = {
        {1, {1, 0}, {0, 0}},   {14, {1, 0}, {59, 23}}, {5, {0, 0}, {59, 0}},  {3, {2, 0}, {1, 0}},
        {4, {2, 23}, {0, 22}}, {13, {30, 0}, {2, 1}},  {15, {0, 0}, {-1, -1}}, {2, {59, 23}, {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.look);
        const Rendered r(c.look, Shown::Normal);
        // QWidget::mask() is an empty region when no mask was set, and an empty region contains no
        // point. The checks therefore require a mask for the uncut looks as well, one that covers
        // the whole button.
        const QRegion mask = r.button->mask();
        EXPECT_TRUE(mask.contains(c.inside));
        // A negative x marks a look without cut corners; for those the top-left corner itself must
        // be part of the region.
        if (c.outside.x() >= 0) {
            EXPECT_FALSE(mask.contains(c.outside));
        } else {
            EXPECT_TRUE(mask.contains(QPoint(0, 0)));
        }
    }
}

TEST(QvButtonDrawing, StatesThatChangeTheDrawing)
{
    // A toggle that is on is drawn pressed even in the normal state.
    {
        // 0 on the left edge is what the pixel table expects for look 2 when pressed; a raised
        // button would show 255 there.
        const Rendered r(2, Shown::Normal, [](QvButton &b) {
            b.setCheckBoxBehaviour(true);
            b.setValue(true);
        });
        EXPECT_EQ(describe(r.image().pixel(0, 12)), describe(grey(0)));
    }
    // Custom colours: under the pointer everything comes from BackOver, and BackColor keeps its value.
    {
        // Colour properties keep red in the low byte, so BackColor 0x0000FF is red and BackOver
        // 0x00FF00 is green. The face must be green under the pointer and red again once the
        // pointer has left, which shows that hovering did not overwrite BackColor.
        const Rendered r(2, Shown::Hover, [](QvButton &b) {
            b.setColorScheme(ColorTypes::Custom);
            b.setBackColor(0x0000FF);
            b.setBackOver(0x00FF00);
        });
        EXPECT_EQ(describe(r.image().pixel(30, 12)), describe(qRgb(0, 255, 0)));
        EXPECT_EQ(r.button->BackColor(), 0x0000FFu);
        leaveAndTick(*r.button);
        EXPECT_EQ(describe(r.image().pixel(30, 12)), describe(qRgb(255, 0, 0)));
    }
    // The schemes other than Custom ignore BackColor.
    {
        const Rendered r(2, Shown::Normal, [](QvButton &b) {
            b.setColorScheme(ColorTypes::UseWindows);
            b.setBackColor(0x0000FF);
        });
        EXPECT_EQ(describe(r.image().pixel(30, 12)), describe(grey(224)));
    }
    // The dotted focus rectangle lies on the face rectangle (inset 4 for "Netscape 6").
    {
        const Rendered r(6, Shown::Normal, [](QvButton &b) {
            // Delivering the focus event directly makes the result independent of whether the
            // window is active or the button could really take the focus.
            QFocusEvent in(QEvent::FocusIn);
            QApplication::sendEvent(&b, &in);
        });
        const QImage image = r.image();
        // The dots invert the face: 255 - 224 = 31 at the corner of the rectangle, while the next
        // pixel along the top is a gap and keeps 224.
        EXPECT_EQ(describe(image.pixel(4, 4)), describe(grey(255 - 224)));
        EXPECT_EQ(describe(image.pixel(5, 4)), describe(grey(224)));
    }
}

TEST(QvButtonDrawing, CaptionColourOfTheDarkSkins)
{
    // Skins 0, 2, 3, 6 and 20 take a white caption in every look; the others the text colour.
    for (int style : {20, 1}) {
        SCOPED_TRACE(style);
        // Look 7 is expected to keep its edge in the face grey, 224, when normal, so pure white or
        // black pixels can be put down to the caption.
        const Rendered r(7, Shown::Normal, [&](QvButton &b) {
            QFont big = b.font();
            // Large bold letters have strokes wide enough to leave pixels in the exact text
            // colour; thin antialiased strokes might give nothing but blends.
            big.setPixelSize(18);
            big.setBold(true);
            b.setFont(big);
            b.setStyle(QvFormControl::MnuStyle(style));
            b.setCaption(QStringLiteral("MWM"));
        });
        const QImage image = r.image();
        int white = 0;
        int black = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                white += image.pixel(x, y) == grey(255) ? 1 : 0;
                black += image.pixel(x, y) == grey(0) ? 1 : 0;
            }
        }
        // The two checks together demand that one of the colours is present and the other absent,
        // so a caption that was not drawn at all fails as well.
        EXPECT_EQ(white > 0, style == 20);
        EXPECT_EQ(black > 0, style != 20);
    }
}

// A 15 x 10 picture: red with a blue first column and one pixel of the mask colour at (5, 5).
QPixmap testPicture()
{
    QImage image(15, 10, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        image.setPixel(0, y, qRgb(0, 0, 255));
    // Equal to the mask colour 0xC0C0C0. With the picture centred at (22, 7), this pixel lands on
    // (27, 12) of the button.
    image.setPixel(5, 5, qRgb(192, 192, 192));
    return QPixmap::fromImage(image);
}

TEST(QvButtonDrawing, PicturePlaceAndPainting)
{
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    struct Case
    {
        const char *name;
        int look;
        Shown state;
        // Applied to the button before it is shown; the entries below either use picture alone or
        // combine it with a further step through with().
        std::function<void(QvButton &)> setup;
        QPoint at;
        QRgb expected;
    };
    // Without a caption the picture is centred: at ((60 - 15) / 2, (24 - 10) / 2) = (22, 7).
    const auto picture = [](QvButton &b) { b.setPictureNormal(testPicture()); };
    const auto with = [&](std::function<void(QvButton &)> more) {
        // Captures by copy, because the returned function outlives the parameter more. The picture
        // is set first, so the extra step works on a button that already has one.
        return [=](QvButton &b) {
            picture(b);
            more(b);
        };
    };
    // The blue first column reveals shifts. Pressed, the picture moves from (22, 7) to (23, 8):
    // the old corner shows the face again and the new one is blue. Disabled in looks 2 and 3 it
    // moves as well, and (24, 8) is then its second column.
    const Case cases[] = {
        {"centred", 2, Shown::Normal, picture, {23, 7}, red},
        {"first column", 2, Shown::Normal, picture, {22, 16}, blue},
        {"left of it", 2, Shown::Normal, picture, {21, 7}, grey(224)},
        {"blank caption", 2, Shown::Normal, with([](QvButton &b) { b.setCaption(QStringLiteral("   ")); }), {23, 7}, red},
        {"mask colour stays transparent", 2, Shown::Normal, picture, {27, 12}, grey(224)},
        {"mask colour painted", 2, Shown::Normal, with([](QvButton &b) { b.setUseMaskColor(false); }), {27, 12},
         grey(192)},
        // grey = round(0.59 * 0 + round(0.3 * 255) + 0.11 * 0) = round(76.5) = 76, halves to even
        {"greyscale", 2, Shown::Normal, with([](QvButton &b) { b.setUseGreyscale(true); }), {23, 7}, grey(76)},
        {"greyscale not under the pointer", 2, Shown::Hover, with([](QvButton &b) { b.setUseGreyscale(true); }),
         {23, 7}, red},
        {"pressed moves by one", 2, Shown::Pressed, picture, {22, 7}, grey(224)},
        {"pressed moved", 2, Shown::Pressed, picture, {23, 8}, blue},
        {"office XP pressed stays", 9, Shown::Pressed, picture, {22, 7}, blue},
        {"disabled XP grey and moved", 3, Shown::Disabled, picture, {24, 8}, grey(76)},
        {"disabled silhouette", 2, Shown::Disabled, picture, {24, 8}, grey(128)},
        {"shadowed", 2, Shown::Normal, with([](QvButton &b) { b.setSpecialEffect(QvFormControl::fx::cbShadowed); }),
         {37, 17}, grey(184)},
        {"embossed", 2, Shown::Normal, with([](QvButton &b) { b.setSpecialEffect(QvFormControl::fx::cbEmbossed); }),
         {21, 6}, grey(255)},
        {"engraved", 2, Shown::Normal, with([](QvButton &b) { b.setSpecialEffect(QvFormControl::fx::cbEngraved); }),
         {21, 6}, grey(184)},
        {"soft bevel halves", 2, Shown::Normal,
         with([](QvButton &b) {
             // The shadow is probed at (22 + 15, 7 + 10) = (37, 17), just past the picture's
             // bottom right corner. It is the face darkened by 40, so 184; soft bevel halves the
             // step to 20 and gives 204.
             b.setSpecialEffect(QvFormControl::fx::cbShadowed);
             b.setSoftBevel(true);
         }),
         {37, 17}, grey(204)},
        {"picture over under the pointer", 2, Shown::Hover,
         with([](QvButton &b) {
             // Same size as the normal picture, so it is centred at the same place and covers the
             // same probe point.
             QPixmap over(15, 10);
             over.fill(Qt::green);
             b.setPictureOver(over);
         }),
         {23, 7}, qRgb(0, 255, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered r(c.look, c.state, c.setup);
        EXPECT_EQ(describe(r.image().pixel(c.at)), describe(c.expected));
    }
}

TEST(QvButtonDrawing, PictureBesideTheCaption)
{
    struct Case
    {
        PicPositions position;
        bool pictureLeftOfText;
    };
    for (const Case &c : {Case{PicPositions::cbLeft, true}, Case{PicPositions::cbRight, false}}) {
        SCOPED_TRACE(int(c.position));
        const Rendered r(7, Shown::Normal, [&](QvButton &b) {
            // Wide enough for the 15-pixel picture and the caption to stand next to each other.
            b.resize(120, 24);
            b.setPicturePosition(c.position);
            b.setPictureNormal(testPicture());
            b.setCaption(QStringLiteral("Text"));
        });
        const QImage image = r.image();
        int pictureX = -1;
        int textX = -1;
        // Going through x in the outer loop makes the first match the leftmost one, and the < 0
        // tests keep it from being replaced by later columns.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) == qRgb(0, 0, 255) && pictureX < 0)
                    pictureX = x;
                // Both red and blue must be dark, which excludes the picture's red body, its blue
                // column and the light face, leaving the caption's strokes.
                if (qRed(image.pixel(x, y)) < 100 && qBlue(image.pixel(x, y)) < 100 && textX < 0)
                    textX = x;
            }
        }
        // If one of the parts were not found, its -1 would still compare as further left and could
        // let the order check pass.
        ASSERT_GE(pictureX, 0);
        ASSERT_GE(textX, 0);
        EXPECT_EQ(pictureX < textX, c.pictureLeftOfText);
    }
}

} // namespace
