// The fifteen looks of QvButton: each paints the whole button into its persistent image.
#include "controls/QvButton.h"

#include "controls/QvButtonCanvas.h"

#include <QPainter>

using QvFormControl::ButtonTypes;
using QvFormControl::ColorTypes;

namespace {

// Fixed colours of the XP looks (0x00BBGGRR).
constexpr quint32 kXpOuter = 0x733C00;
constexpr quint32 kXpCorner = 0x7B4D10;
// The colours of the highlight just inside the XP outline. One set serves hovering and another the
// default button, and both are drawn by the same xpRing.
struct XpRing
{
    quint32 frame, bottom, top, secondTop, sides;
};
constexpr XpRing kXpHover = {0x31B2FF, 0x0096E7, 0xCEF3FF, 0x8CDBFF, 0x6BCBFF};
constexpr XpRing kXpDefault = {0xE7AE8C, 0xEF826B, 0xFFE7CE, 0xF7D7BD, 0xF0D1B5};
constexpr quint32 kJavaFocus = 0xCC9999;
constexpr quint32 kBlack = 0x000000;

// Sets the four pixels lying one step diagonally in from the corners, which makes a square outline
// look rounded.
void innerCorners(QvButtonCanvas &c, quint32 colour)
{
    const int w = c.width();
    const int h = c.height();
    c.pixel(1, 1, colour);
    c.pixel(1, h - 2, colour);
    c.pixel(w - 2, 1, colour);
    c.pixel(w - 2, h - 2, colour);
}

// Callers draw this after the face and the caption, so the outline ends up on top of both.
void xpOutline(QvButtonCanvas &c)
{
    c.rect(0, 0, c.width(), c.height(), kXpOuter, true);
    innerCorners(c, kXpCorner);
}

// The order matters: the frame covers rows 2 to h - 3, and the secondTop line is then drawn over
// its top row. The top and bottom lines lie outside the frame on rows 1 and h - 2. With h = 20 the
// frame takes rows 2 to 17, with the lines on 1 and 18.
void xpRing(QvButtonCanvas &c, const XpRing &ring)
{
    const int w = c.width();
    const int h = c.height();
    c.rect(1, 2, w - 2, h - 4, ring.frame, true);
    c.line(2, h - 2, w - 2, h - 2, ring.bottom);
    c.line(2, 1, w - 2, 1, ring.top);
    c.line(1, 2, w - 1, 2, ring.secondTop);
    c.line(2, 3, 2, h - 3, ring.sides);
    c.line(w - 3, 3, w - 3, h - 3, ring.sides);
}

} // namespace

// Repaints the stored image for one state and then asks for a screen update. The layers go on in a
// fixed order: background fill, face colour, look with caption, picture. Only the caption and the
// state are compared with the last drawing, so a change of hover, focus, colours or size needs
// force to show up.
void QvButton::drawButton(int state, bool force)
{
    // The state is replaced before the comparison below, so the cached state is the one really
    // drawn. A checked button that is asked for Normal twice is therefore recognised as unchanged.
    if (m_checkBoxBehaviour && m_value)
        state = Pressed;
    if (!force && text() == m_lastCaption && state == m_lastState)
        return;
    // Leaves before the cached state and caption are updated. A drawing skipped here does not
    // count as done, so the next call is not filtered out because of it.
    if (height() == 0 || !m_shown)
        return;
    m_lastState = state;
    m_lastCaption = text();
    if (m_canvas.size() != size())
        m_canvas = QImage(size(), QImage::Format_RGB32);

    // A newly made QImage has undefined content and a reused one still holds the previous look, so
    // every pixel is set before drawing starts.
    m_canvas.fill(qvRgb(QvButtonColors::systemColour(QvButtonColors::kButtonFace)));
    // While hovering under the Custom scheme, the hover back colour stands in for m_backColor and
    // the palette is rebuilt from it, so bevels and shades follow the hover face too. The other
    // schemes take no colour from backColor, so the swap is limited to Custom.
    const bool hoverColours = m_hovering && m_colorScheme == ColorTypes::Custom;
    const quint32 savedBack = m_backColor;
    if (hoverColours) {
        m_backColor = m_backOver;
        computeColors();
    }
    QvButtonCanvas canvas(m_canvas);
    canvas.rect(0, 0, width(), height(), m_colors.FaceColor, false);
    // Disabled wins over the requested state and is passed on as -1 with enabled false. An enabled
    // button in a state other than Normal or Pressed gets the face fill alone.
    if (!Enabled()) {
        drawLook(canvas, -1, false);
        drawPicture(2);
    } else if (state == Normal) {
        drawLook(canvas, Normal, true);
        drawPicture(0);
    } else if (state == Pressed) {
        drawLook(canvas, Pressed, true);
        drawPicture(1);
    }
    // Both steps are needed: the property gets its own value back, and the palette is rebuilt, or
    // m_colors would stay derived from the hover colour after this drawing.
    if (hoverColours) {
        m_backColor = savedBack;
        computeColors();
    }
    update();
}

// Paints the edges, fills and caption of the current look over the face that drawButton has
// already laid down. At most one of normal and pressed is true; when neither is, the branches
// treat the button as disabled. Within a look, fills come before the caption because they would
// cover it.
void QvButton::drawLook(QvButtonCanvas &c, int state, bool enabled)
{
    const QvButtonColors &k = m_colors;
    const int w = width();
    const int h = height();
    const bool normal = enabled && state == Normal;
    const bool pressed = enabled && state == Pressed;
    // Focus alone is enough to show the default look here. The Windows32 case has its own stricter
    // test, which ignores focus and asks displayAsDefault() only.
    const bool showsDefault = (displayAsDefault() || m_hasFocus) && m_showFocusRect;

    switch (m_buttonType) {
    // The skin strip holds one cell per look: 0 normal, 1 hovering, 2 pressed, 3 disabled, 4
    // default. Hovering is tested before default, so a default button under the mouse shows cell
    // 1. The skin goes first because its centre piece would paint over the caption.
    case ButtonTypes::QvButton:
        if (normal) {
            if (m_hovering) {
                drawSkin(c, 1);
                drawCaption(1);
            } else if (showsDefault) {
                drawSkin(c, 4);
                drawCaption(1);
            } else {
                drawSkin(c, 0);
                drawCaption(0);
            }
            drawFocus(c);
        } else if (pressed) {
            drawSkin(c, 2);
            drawCaption(2);
        } else {
            drawSkin(c, 3);
            drawCaption(3);
        }
        break;

    case ButtonTypes::Windows32: {
        const bool asDefault = m_showFocusRect && displayAsDefault();
        if (normal) {
            drawCaption(hoverMode());
            if (asDefault) {
                c.frame3D(k.HighlightColor, k.DarkShadowColor, k.LightColor, k.ShadowColor, 1, false);
                drawFocus(c);
                c.rect(0, 0, w, h, k.DarkShadowColor, true);
            } else {
                c.frame3D(k.HighlightColor, k.DarkShadowColor, k.LightColor, k.ShadowColor, 0, false);
            }
        } else if (pressed) {
            drawCaption(2);
            if (asDefault) {
                c.rect(0, 0, w, h, k.DarkShadowColor, true);
                c.rect(1, 1, w - 2, h - 2, k.ShadowColor, true);
                drawFocus(c);
            } else {
                // The sunken edge uses the four colours of the raised one with light and dark
                // exchanged in each pair.
                c.frame3D(k.DarkShadowColor, k.HighlightColor, k.ShadowColor, k.LightColor, 0, false);
            }
        } else {
            drawCaption(3);
            c.frame3D(k.HighlightColor, k.DarkShadowColor, k.LightColor, k.ShadowColor, 0, false);
        }
        break;
    }

    case ButtonTypes::WindowsXP:
    case ButtonTypes::WindowsXPPress: {
        const quint32 x = k.XPFaceColor;
        // Only WindowsXP has a raised normal state. WindowsXPPress fails this test and takes the
        // next branch, so it looks pressed whether or not it is. Hover and default rings are
        // therefore drawn for WindowsXP alone, with hover taking precedence.
        if (normal && m_buttonType == ButtonTypes::WindowsXP) {
            c.gradient(x, 25, false, true, m_softBevel);
            drawCaption(hoverMode());
            xpOutline(c);
            if (m_hovering) {
                xpRing(c, kXpHover);
            } else if (showsDefault) {
                xpRing(c, kXpDefault);
            } else {
                c.line(2, h - 2, w - 2, h - 2, shift(x, -48, true));
                c.line(1, h - 3, w - 2, h - 3, shift(x, -32, true));
                c.line(w - 2, 2, w - 2, h - 2, shift(x, -36, true));
                c.line(w - 3, 3, w - 3, h - 3, shift(x, -24, true));
                c.line(2, 1, w - 2, 1, shift(x, 16, true));
                c.line(1, 2, w - 2, 2, shift(x, 10, true));
                c.line(1, 2, 1, h - 2, shift(x, -5, true));
                c.line(2, 3, 2, h - 3, shift(x, -10, true));
            }
        } else if (normal || pressed) {
            // All but one of the pressed edges are shades of this darker face; the line at w - 3
            // uses the unshifted XP face.
            const quint32 p = shift(x, -32, true);
            c.gradient(p, 25, true, true, m_softBevel);
            drawCaption(2);
            xpOutline(c);
            c.line(2, h - 2, w - 2, h - 2, shift(p, 16, true));
            c.line(1, h - 3, w - 2, h - 3, shift(p, 10, true));
            c.line(w - 2, 2, w - 2, h - 2, shift(p, 5, true));
            c.line(w - 3, 3, w - 3, h - 3, x);
            c.line(2, 1, w - 2, 1, shift(p, -32, true));
            c.line(1, 2, w - 2, 2, shift(p, -24, true));
            c.line(1, 2, 1, h - 2, shift(p, -32, true));
            c.line(2, 2, 2, h - 2, shift(p, -22, true));
        } else {
            c.rect(0, 0, w, h, shift(x, -24, true), false);
            drawCaption(5);
            c.rect(0, 0, w, h, shift(x, -84, true), true);
            innerCorners(c, shift(x, -72, true));
        }
        break;
    }

    case ButtonTypes::Mac:
        if (pressed) {
            const quint32 s = k.ShadowColor;
            c.rect(1, 1, w - 2, h - 2, shift(s, -16), false);
            // XPFaceColor matches the pressed fill only while the caption is drawn. Afterwards it
            // is derived again from FaceColor with the same step of 48 that compute uses, not
            // restored from a saved copy. Since k refers to m_colors, code reading k.XPFaceColor
            // between these lines would see the temporary value.
            m_colors.XPFaceColor = shift(s, -16);
            drawCaption(2);
            m_colors.XPFaceColor = shift(m_colors.FaceColor, 48);
            c.rect(0, 0, w, h, k.DarkShadowColor, true);
            c.rect(1, 1, w - 2, h - 2, shift(s, -64), true);
            c.rect(2, 2, w - 4, h - 4, shift(s, -32), true);
            c.pixel(2, 2, shift(s, -64));
            c.pixel(3, 3, shift(s, -32));
            innerCorners(c, k.DarkShadowColor);
            c.line(w - 3, 1, w - 3, h - 3, s);
            c.line(1, h - 3, w - 2, h - 3, s);
            c.pixel(w - 4, h - 4, s);
            c.line(w - 2, 3, w - 2, h - 2, shift(s, -16));
            c.line(3, h - 2, w - 2, h - 2, shift(s, -16));
            c.line(w - 2, h - 3, w - 4, h - 1, shift(s, -32));
            c.pixel(2, h - 2, shift(s, -32));
            c.pixel(w - 2, 2, shift(s, -32));
        } else {
            // Normal and disabled share this drawing; only the caption mode differs, 3 being the
            // disabled one.
            c.rect(1, 1, w - 2, h - 2, k.LightColor, false);
            drawCaption(enabled ? hoverMode() : 3);
            c.rect(0, 0, w, h, k.DarkShadowColor, true);
            innerCorners(c, k.DarkShadowColor);
            c.line(1, 2, 2, 0, k.FaceColor);
            c.line(3, 2, w - 3, 2, k.HighlightColor);
            c.line(2, 2, 2, h - 3, k.HighlightColor);
            c.pixel(3, 3, k.HighlightColor);
            c.line(w - 3, 1, w - 3, h - 3, k.FaceColor);
            c.line(1, h - 3, w - 3, h - 3, k.FaceColor);
            c.pixel(w - 4, h - 4, k.FaceColor);
            c.line(w - 2, 2, w - 2, h - 2, k.ShadowColor);
            c.line(2, h - 2, w - 2, h - 2, k.ShadowColor);
            c.pixel(w - 3, h - 3, k.ShadowColor);
        }
        break;

    case ButtonTypes::JavaMetal: {
        // The frame keeps an even margin around the text: 2 pixels at each side and 1 above and
        // below. A text 40 by 12 at (20, 5) gets a 44 by 14 frame at (18, 4).
        const auto focusFrame = [&] {
            if (m_hasFocus && m_showFocusRect)
                c.rect(m_textRect.left - 2, m_textRect.top - 1, m_textWidth + 4, m_textHeight + 2, kJavaFocus, true);
        };
        if (normal) {
            c.rect(1, 1, w - 1, h - 1, shift(k.FaceColor, 12), false);
            drawCaption(hoverMode());
            c.rect(1, 1, w - 1, h - 1, k.HighlightColor, true);
            c.rect(0, 0, w - 1, h - 1, shift(k.ShadowColor, -26), true);
            c.pixel(1, h - 2, shift(k.ShadowColor, 26));
            c.pixel(w - 2, 1, shift(k.ShadowColor, 26));
            focusFrame();
        } else if (pressed) {
            c.rect(1, 1, w - 2, h - 2, shift(k.ShadowColor, 16), false);
            c.rect(0, 0, w - 1, h - 1, shift(k.ShadowColor, -26), true);
            c.line(w - 1, 1, w - 1, h, k.HighlightColor);
            c.line(1, h - 1, w - 1, h - 1, k.HighlightColor);
            // The pressed caption bypasses drawCaption and is written straight into the laid-out
            // text rectangle, in the hover text colour.
            drawCaptionText(m_textRect, k.HoverTextColor);
            focusFrame();
        } else {
            drawCaption(4);
            c.rect(0, 0, w, h, k.ShadowColor, true);
        }
        break;
    }

    case ButtonTypes::Netscape6: {
        const quint32 l8 = shift(k.LightColor, 8);
        if (normal) {
            drawCaption(hoverMode());
            c.frame3D(l8, k.ShadowColor, l8, k.ShadowColor, 0, false);
            drawFocus(c);
        } else if (pressed) {
            drawCaption(2);
            c.frame3D(k.ShadowColor, l8, k.ShadowColor, l8, 0, false);
            drawFocus(c);
        } else {
            drawCaption(4);
            c.frame3D(l8, k.ShadowColor, l8, k.ShadowColor, 0, false);
        }
        break;
    }

    // Four looks share this code because their plain state has no bevel. OvalFlat takes the
    // ellipse branch only while enabled; disabled, it falls through to the last branch and shows
    // just its caption. The hover edges belong to FlatHighlight and Hover3D.
    case ButtonTypes::SimpleFlat:
    case ButtonTypes::FlatHighlight:
    case ButtonTypes::Hover3D:
    case ButtonTypes::OvalFlat:
        if (m_buttonType == ButtonTypes::OvalFlat && enabled) {
            if (normal) {
                c.ellipse(0, 0, w, h, m_hovering ? k.ShadowColor : k.FaceColor, k.FaceColor);
                drawCaption(hoverMode());
            } else {
                c.ellipse(0, 0, w, h, k.DarkShadowColor, shift(k.FaceColor, -32));
                drawCaption(2);
            }
        } else if (normal) {
            // "Simple Flat" draws no edge at all here (not even a dark dot at (1, 1)).
            drawCaption(hoverMode());
            if (m_hovering && m_buttonType == ButtonTypes::FlatHighlight)
                c.frame3D(k.HighlightColor, k.ShadowColor, 0, 0, 0, true);
            if (m_hovering && m_buttonType == ButtonTypes::Hover3D)
                c.frame3D(k.HighlightColor, k.DarkShadowColor, k.LightColor, k.ShadowColor, 0, false);
            drawFocus(c);
        } else if (pressed) {
            drawCaption(2);
            if (m_buttonType == ButtonTypes::Hover3D)
                c.frame3D(k.DarkShadowColor, k.HighlightColor, k.ShadowColor, k.LightColor, 0, false);
            else
                c.frame3D(k.ShadowColor, k.HighlightColor, 0, 0, 0, true);
            drawFocus(c);
        } else {
            drawCaption(3);
            if (m_buttonType == ButtonTypes::SimpleFlat)
                c.frame3D(k.HighlightColor, k.ShadowColor, 0, 0, 0, true);
        }
        break;

    case ButtonTypes::OfficeXP:
        if (normal) {
            // The fill comes before the caption and the border after it, so the text stays visible
            // and the border stays unbroken.
            if (m_hovering)
                c.rect(1, 1, w, h, k.SelectionFaceColor, false);
            drawCaption(hoverMode());
            if (m_hovering)
                c.rect(0, 0, w, h, k.SelectionBorderColor, true);
            drawFocus(c);
        } else if (pressed) {
            // A pressed button that is not hovered keeps the plain face and gets only the border.
            // Under Custom, SelectionFaceColor equals the face, so it is darkened to stand out.
            // The other schemes blend again at level 128 instead of 176, which gives a stronger
            // tint: a channel of 0 becomes 128 rather than 176.
            if (m_hovering) {
                c.rect(0, 0, w, h,
                       m_colorScheme == ColorTypes::Custom ? shift(k.SelectionFaceColor, -32)
                                                           : QvButtonColors::blendWithWhite(k.SelectionBorderColor, 128),
                       false);
            }
            drawCaption(2);
            c.rect(0, 0, w, h, k.SelectionBorderColor, true);
            drawFocus(c);
        } else {
            drawCaption(4);
        }
        break;

    case ButtonTypes::MacOSX:
        if (normal) {
            if (m_hovering)
                c.rect(0, 0, w, h, k.LightColor, false);
            else
                c.gradient(k.HighlightColor, 58, false, false, m_softBevel);
            drawWithBoldRule();
            c.rect(0, 0, w, h, kBlack, true);
            c.rect(1, 1, w - 2, h - 2, kBlack, true);
            c.rect(2, 2, w - 4, 2, k.HighlightColor, false);
            c.rect(3, 3, 2, h - 6, k.HighlightColor, false);
            c.rect(2, 4, 5, h - 2, k.HighlightColor, false);
            drawFocus(c);
        }
        break;

    case ButtonTypes::Transparent:
        // The background image replaces the face fill, and without one the face colour remains.
        // The block ends the painter before the canvas draws on the same image again, as an image
        // takes one active painter at a time.
        if (!m_background.isNull()) {
            QPainter p(&m_canvas);
            p.drawImage(QPoint(0, 0), m_background, QRect(0, 0, w, h));
        }
        if (normal) {
            drawCaption(hoverMode());
            drawFocus(c);
        } else if (pressed) {
            drawCaption(2);
            drawFocus(c);
        } else {
            drawCaption(3);
        }
        break;

    case ButtonTypes::KDE2: {
        // Shared by the normal and disabled states. The highlight band covers rows 2 and 3, and
        // the left strip starts right below it on row 4. With h = 24 the strip is 18 rows high and
        // ends on row 21, just above the inner border on row 22.
        const auto edges = [&] {
            c.rect(0, 0, w, h, shift(k.ShadowColor, -50), true);
            c.rect(1, 1, w - 2, h - 2, shift(k.FaceColor, -9), true);
            c.rect(2, 2, w - 4, 2, k.HighlightColor, false);
            c.rect(2, 4, 2, h - 6, k.HighlightColor, false);
        };
        if (normal) {
            if (m_hovering)
                c.rect(0, 0, w, h, k.LightColor, false);
            else
                c.gradient(k.HighlightColor, 58, false, false, m_softBevel);
            drawWithBoldRule();
            edges();
            drawFocus(c);
        } else if (pressed) {
            c.rect(1, 1, w, h, shift(k.FaceColor, -9), false);
            c.rect(0, 0, w, h, shift(k.ShadowColor, -48), true);
            c.line(2, h - 2, w - 2, h - 2, k.HighlightColor);
            c.line(w - 2, 2, w - 2, h - 1, k.HighlightColor);
            drawCaption(7);
            drawFocus(c);
        } else {
            c.gradient(k.HighlightColor, 58, false, false, m_softBevel);
            edges();
            drawCaption(6);
        }
        break;
    }

    default: // a look outside the enumeration: the face fill and the picture only
        break;
    }
}

// A default button shows its caption in bold. Bold text has other measurements, so the caption is
// laid out again under the override, and once more after it is cleared; otherwise the stored
// layout would still be the bold one at the next drawing.
void QvButton::drawWithBoldRule()
{
    if (!displayAsDefault()) {
        drawCaption(hoverMode());
        return;
    }
    m_boldOverride = true;
    layoutCaption();
    drawCaption(hoverMode());
    m_boldOverride = false;
    layoutCaption();
}

void QvButton::drawFocus(QvButtonCanvas &canvas)
{
    if (m_showFocusRect && m_hasFocus)
        canvas.focusRect(m_faceRect.rect());
}

// Scales one skin cell to the button in nine pieces. The 9 by 3 corners keep their size, while
// edges and centre are stretched from a narrow strip of the cell. A missing skin leaves the face
// fill in place.
void QvButton::drawSkin(QvButtonCanvas &canvas, int cell)
{
    if (m_skin.isNull())
        return;
    const int sw = width();
    const int sh = height();
    const int x = cell * 18; // the cell's left column in the skin strip
    struct Piece
    {
        QRect to;
        QRect from;
    };
    // A cell is 18 pixels wide and 21 high: 3 rows of top, 15 of middle and 3 of bottom. For cell
    // 2, x is 36, so its bottom right corner is read from (45, 18).
    const Piece pieces[] = {
        {{0, 0, 9, 3}, {x + 0, 0, 9, 3}},                        // top left
        {{sw - 9, 0, 9, 3}, {x + 9, 0, 9, 3}},                   // top right
        {{sw - 9, sh - 3, 9, 3}, {x + 9, 18, 9, 3}},             // bottom right
        {{0, sh - 3, 9, 3}, {x + 0, 18, 9, 3}},                  // bottom left
        {{9, 0, sw - 15, 3}, {x + 9, 0, 1, 3}},                  // top edge
        {{sw - 9, 3, 9, sh - 6}, {x + 9, 3, 9, 15}},             // right edge
        {{0, 3, 9, sh - 6}, {x + 0, 3, 9, 15}},                  // left edge
        {{9, sh - 3, sw - 15, 3}, {x + 9, 18, 1, 3}},            // bottom edge
        {{9, 3, sw - 15, sh - 6}, {x + 9, 3, 1, 15}},            // centre
    };
    for (const Piece &piece : pieces)
        canvas.stretch(m_skin, piece.from, piece.to);
}
