// Where QvButton puts its caption and picture, and how it draws them with their effects.
#include "controls/QvButton.h"

#include "controls/QvButtonCanvas.h"

#include "core/VbRound.h"

#include <QFontMetrics>
#include <QPainter>

using QvFormControl::ButtonTypes;
using QvFormControl::ColorTypes;
using QvFormControl::PicPositions;

namespace {
// Word wrap and mnemonic handling must match the flags layoutCaption measures with, or the text
// would break differently from its rectangle.
constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
constexpr quint32 kWhite = 0xFFFFFF;
} // namespace

// Measuring and drawing both take their font from here, so the bold override also widens the
// measured text. After m_boldOverride changes, layoutCaption has to run again for the rectangles
// to fit.
QFont QvButton::captionFont() const
{
    QFont f = font();
    if (m_boldOverride)
        f.setBold(true);
    return f;
}

// Only PictureNormal sets the size; PictureOver is later painted into the same area. layoutCaption
// and placePicture read these fields, so this has to run before them.
void QvButton::measurePicture()
{
    m_pictureWidth = m_pictureNormal.isNull() ? 0 : m_pictureNormal.width();
    m_pictureHeight = m_pictureNormal.isNull() ? 0 : m_pictureNormal.height();
}

// Measures the caption beside the space kept for the picture, then centres the two together. With
// a 100 x 30 button, a 16 x 16 picture at cbLeft and text measuring 40 x 13, the text first lies
// at (17, 1) to (57, 14), moves by dx = 21 and dy = 8 to (38, 9) to (78, 22), and the picture
// lands at (18, 7).
void QvButton::layoutCaption()
{
    const int w = width();
    const int h = height();
    const int pw = m_pictureWidth;
    const int ph = m_pictureHeight;
    Box work;
    switch (m_picturePosition) {
    case PicPositions::cbLeft: work = {pw + 1, 1, w - 2, h - 2}; break;
    case PicPositions::cbRight: work = {1, 1, w - pw - 2, h - 2}; break;
    case PicPositions::cbTop: work = {1, ph + 1, w - 2, h - 2}; break;
    case PicPositions::cbBottom: work = {1, 1, w - 2, h - ph - 2}; break;
    case PicPositions::cbBackground: work = {1, 1, w - 2, h - 2}; break;
    default: work = m_pressedTextRect; break;
    }

    // Measured with word wrap in the work rectangle: left and top stay, right and bottom become the
    // extent of the wrapped text.
    const QFontMetrics metrics(captionFont());
    // A picture larger than the button would make the work rectangle negative, so its size is held
    // at 0 or more. Only the size of the result is used, and it can exceed the work rectangle when
    // a word does not fit.
    const QRect bounds = metrics.boundingRect(QRect(work.left, work.top, qMax(0, work.right - work.left),
                                                    qMax(0, work.bottom - work.top)),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic,
                                              text());
    m_textRect = {work.left, work.top, work.left + bounds.width(), work.top + bounds.height()};
    m_textWidth = m_textRect.right - m_textRect.left;
    m_textHeight = m_textRect.bottom - m_textRect.top;

    const int r = m_textRect.right;
    const int b = m_textRect.bottom;
    int dx = 0;
    int dy = 0;
    switch (m_picturePosition) {
    case PicPositions::cbLeft:
    case PicPositions::cbTop:
    case PicPositions::cbBackground:
        // For cbLeft, r already includes the picture's width through work.left, as b includes its
        // height for cbTop, so halving the remainder centres picture and text as a group.
        dx = (w - r) / 2;
        dy = (h - b) / 2;
        break;
    case PicPositions::cbRight:
        // Here the text starts at 1, so the picture and its 4-pixel gap must be subtracted
        // explicitly. With w = 100, pw = 16 and 40 pixels of text, dx is 19: text from 20 to 60,
        // picture from 64 to 80.
        dx = (w - r - pw - 4) / 2;
        dy = (h - b) / 2;
        break;
    case PicPositions::cbBottom:
        dx = (w - r) / 2;
        dy = (h - b - ph - 4) / 2;
        break;
    default:
        break;
    }
    m_textRect = {m_textRect.left + dx, m_textRect.top + dy, r + dx, b + dy};
    m_pressedTextRect = {m_textRect.left + 1, m_textRect.top + 1, m_textRect.right + 1, m_textRect.bottom + 1};
    // Has to come last, since the picture is placed against the final m_textRect.
    placePicture();
}

void QvButton::placePicture()
{
    if (m_pictureNormal.isNull() && m_pictureOver.isNull())
        return;
    const int w = width();
    const int h = height();
    const int pw = m_pictureWidth;
    const int ph = m_pictureHeight;
    // Without visible text there is nothing to stand beside, so the picture is centred whatever
    // its position; a caption of blanks counts as empty.
    if (text().trimmed().isEmpty() || m_picturePosition == PicPositions::cbBackground) {
        m_pictureLeft = (w - pw) / 2;
        m_pictureTop = (h - ph) / 2;
        return;
    }
    switch (m_picturePosition) {
    case PicPositions::cbLeft:
        m_pictureLeft = m_textRect.left - pw - 4;
        m_pictureTop = (h - ph) / 2;
        break;
    case PicPositions::cbRight:
        m_pictureLeft = m_textRect.right + 4;
        m_pictureTop = (h - ph) / 2;
        break;
    case PicPositions::cbTop:
        m_pictureLeft = (w - pw) / 2;
        m_pictureTop = m_textRect.top - ph - 2;
        break;
    case PicPositions::cbBottom:
        m_pictureLeft = (w - pw) / 2;
        m_pictureTop = m_textRect.bottom + 2;
        break;
    default:
        break;
    }
}

void QvButton::drawCaptionText(const Box &box, quint32 colour)
{
    QPainter p(&m_canvas);
    p.setFont(captionFont());
    p.setPen(QColor::fromRgb(qvRgb(colour)));
    p.drawText(box.rect(), kCaptionFlags, text());
}

// Modes 0 to 2 draw the special effect first and the text over it; mode 2 uses the pressed
// rectangle and returns early, while the others end with the text in m_textRect. Modes 3 and above
// have neither the effect nor the white skin captions.
void QvButton::drawCaption(int mode)
{
    // Remembered so that drawPicture can repeat the caption over a background picture.
    m_lastCaptionMode = mode;
    const QvButtonColors &k = m_colors;
    const int style = int(m_style);
    // These skins are dark: their captions are white whatever the look.
    const bool whiteCaption = style == 0 || style == 2 || style == 3 || style == 6 || style == 20;
    quint32 colour = k.TextColor;
    switch (mode) {
    case 0:
    case 1:
        drawCaptionEffect(m_textRect);
        colour = whiteCaption ? kWhite : k.TextColor;
        break;
    case 2:
        drawCaptionEffect(m_pressedTextRect);
        colour = whiteCaption ? kWhite : k.TextColor;
        drawCaptionText(m_pressedTextRect, colour);
        return;
    case 3:
    case 4:
        colour = k.ShadowColor;
        break;
    case 5:
        colour = shift(k.XPFaceColor, -104, true);
        break;
    case 6:
        // The copy one pixel to the lower right goes first, so the main text drawn afterwards
        // covers the overlap and leaves only a relief edge.
        drawCaptionText(m_pressedTextRect, k.HighlightColor);
        colour = k.FaceColor;
        break;
    case 7:
        drawCaptionText(m_pressedTextRect, shift(k.ShadowColor, -50));
        colour = k.HighlightColor;
        break;
    default:
        break;
    }
    drawCaptionText(m_textRect, colour);
}

void QvButton::drawCaptionEffect(const Box &box)
{
    const int effect = int(m_specialEffect);
    if (effect <= 0)
        return;
    // The sign decides which side is shifted by +40: the lower right copy for cbEngraved, the
    // upper left one for effects 1 and 2 otherwise. Effects from 3 up get just the lower right
    // copy, shifted by -40.
    const int e = effect == int(QvFormControl::fx::cbEngraved) ? 40 : -40;
    const int l = look();
    quint32 base = m_colors.FaceColor;
    if (l == 3 || l == 4 || l == 14)
        base = m_colors.XPFaceColor;
    else if (l == 9 && m_lastState == Normal && m_hovering && m_colorScheme != ColorTypes::Custom)
        base = m_colors.SelectionFaceColor;
    const auto moved = [&](int d) { return Box{box.left + d, box.top + d, box.right + d, box.bottom + d}; };
    drawCaptionText(moved(1), shift(base, e));
    if (effect < 3)
        drawCaptionText(moved(-1), shift(base, -e));
}

// Paints at the position placePicture computed, always in the size of PictureNormal. Effects are
// drawn before the picture so that it covers their middle and only the edges show.
void QvButton::drawPicture(int mode)
{
    if (m_pictureNormal.isNull())
        return; // a PictureOver alone never shows
    const int x = m_pictureLeft;
    const int y = m_pictureTop;
    const int pw = m_pictureWidth;
    const int ph = m_pictureHeight;
    const int l = look();
    const QvButtonColors &k = m_colors;
    const auto plain = [&](const QPixmap &picture, int dx, int dy) {
        paintMasked(x + dx, y + dy, pw, ph, picture, -1, false, false, false);
    };

    if (mode == 0) {
        if (!m_hovering) {
            drawPictureEffect(0, m_pictureNormal);
            // The one place where UseGreyscale counts: a picture at rest. If look 9 asks for
            // blending as well, grey wins, because paintMasked tests it first.
            paintMasked(x, y, pw, ph, m_pictureNormal, -1, false, m_useGreyscale, l == 9);
        } else if (l == 9) {
            // The picture lifts off its shadow.
            drawPictureEffect(-1, m_pictureNormal);
            // The silhouette at +1 and the picture at -1 leave two pixels between them; the
            // effect's offset of -1 keeps its copies around the raised picture.
            paintMasked(x + 1, y + 1, pw, ph, m_pictureNormal, k.ShadowColor, false, false, false);
            plain(m_pictureNormal, -1, -1);
        } else {
            const QPixmap &picture = m_pictureOver.isNull() ? m_pictureNormal : m_pictureOver;
            drawPictureEffect(0, picture);
            plain(picture, 0, 0);
        }
    } else if (mode == 1) {
        // Looks 5 and 9 keep the picture in place, the others move it one pixel down and right.
        // Look 9 ignores PictureOver here, and a PictureOver that is used gets no effect.
        if (m_pictureOver.isNull() || l == 9) {
            if (l == 5 || l == 9) {
                drawPictureEffect(0, m_pictureNormal);
                plain(m_pictureNormal, 0, 0);
            } else {
                drawPictureEffect(1, m_pictureNormal);
                plain(m_pictureNormal, 1, 1);
            }
        } else {
            const int d = l == 5 ? 0 : 1;
            plain(m_pictureOver, d, d);
        }
    } else if (mode == 2) {
        if (l == 3) {
            paintMasked(x + 1, y + 1, pw, ph, m_pictureNormal, -1, false, true, false);
        } else if (l == 5 || l == 6 || l == 9) {
            const quint32 tint = l == 9 ? shift(k.ShadowColor, 13) : k.ShadowColor;
            paintMasked(x, y, pw, ph, m_pictureNormal, tint, true, false, false);
        } else {
            // The highlight silhouette must come before the shadow one, which covers all but its
            // lower right edge.
            paintMasked(x + 1, y + 1, pw, ph, m_pictureNormal, k.HighlightColor, true, false, false);
            paintMasked(x, y, pw, ph, m_pictureNormal, k.ShadowColor, true, false, false);
        }
    }
    // The picture has just been painted where the text lies, so the caption is drawn again on top
    // in its last mode.
    if (m_picturePosition == PicPositions::cbBackground)
        drawCaption(m_lastCaptionMode);
}

// Paints one or two silhouettes of the picture around the place where the caller then draws it, so
// `offset` must equal that picture's shift. With offset 1 the copies lie at +2 and 0, and the
// picture at +1 between them.
void QvButton::drawPictureEffect(int offset, const QPixmap &picture)
{
    const int effect = int(m_specialEffect);
    if (effect <= 0)
        return;
    const int e = effect == int(QvFormControl::fx::cbEngraved) ? 40 : -40;
    quint32 base = m_colors.FaceColor;
    if (look() == 3)
        base = m_colors.XPFaceColor;
    else if (offset == -1 && m_colorScheme != ColorTypes::Custom)
        base = m_colors.SelectionFaceColor;
    const int x = m_pictureLeft;
    const int y = m_pictureTop;
    paintMasked(x + offset + 1, y + offset + 1, m_pictureWidth, m_pictureHeight, picture, shift(base, e), false,
                false, false);
    if (effect <= 2)
        paintMasked(x + offset - 1, y + offset - 1, m_pictureWidth, m_pictureHeight, picture, shift(base, -e),
                    false, false, false);
}

// Paints `picture` onto the persistent image at (x, y), width x height, pixel by pixel: pixels of
// the mask colour stay transparent (UseMaskColor); the rest are tinted (a silhouette), greyed,
// blended two thirds over the background, or copied. A tint below 0 means none.
void QvButton::paintMasked(int x, int y, int width, int height, const QPixmap &picture, qint64 tint,
                           bool darkOnly, bool grey, bool blend)
{
    if (width <= 0 || height <= 0 || picture.isNull())
        return;
    const quint32 mask = m_colors.MaskRGB;
    QImage source(width, height, QImage::Format_RGB32);
    // Parts the picture leaves transparent or does not reach keep the mask colour, so they are
    // skipped below when UseMaskColor is on and painted in that colour when it is off.
    source.fill(qvRgb(mask));
    {
        // The enclosing block ends this painter before the pixels of `source` are read.
        QPainter p(&source);
        if (picture.hasAlphaChannel()) {
            p.drawPixmap(0, 0, picture); // an icon: drawn at its own size over the mask colour
        } else {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawPixmap(QPoint(0, 0), picture, QRect(0, 0, width, height));
        }
    }
    // Clipping keeps scanLine within the canvas; row - y and col - x lead back into `source`. With
    // no overlap the loops do not run. The QRgb casts require a canvas of 32 bits per pixel.
    const QRect target = QRect(x, y, width, height).intersected(m_canvas.rect());
    for (int row = target.top(); row <= target.bottom(); ++row) {
        const QRgb *from = reinterpret_cast<const QRgb *>(source.constScanLine(row - y));
        QRgb *to = reinterpret_cast<QRgb *>(m_canvas.scanLine(row));
        for (int col = target.left(); col <= target.right(); ++col) {
            const QRgb p = from[col - x];
            const quint32 pc = qvColour(p);
            // Only an exact match is transparent, so edge pixels that are merely close to the mask
            // colour are painted.
            if (m_useMaskColor && pc == mask)
                continue;
            QRgb &d = to[col];
            if (tint < 0) {
                if (grey) {
                    // The red term is rounded on its own first, which can change the result: for
                    // red 12, green 20, blue 25 it is 4 instead of 3.6, the sum 18.55 instead of
                    // 18.15, and the grey 19 instead of 18.
                    const double g = vb::roundBankers(0.59 * qGreen(p) + vb::roundBankers(0.3 * qRed(p)) + 0.11 * qBlue(p));
                    const int v = qBound(0, int(g), 255);
                    d = qRgb(v, v, v);
                } else if (blend) {
                    // Mixes with what the canvas already holds, so the face must be painted first:
                    // 90 over 30 gives (30 + 180) / 3 = 70.
                    d = qRgb((qRed(d) + 2 * qRed(p)) / 3, (qGreen(d) + 2 * qGreen(p)) / 3, (qBlue(d) + 2 * qBlue(p)) / 3);
                } else {
                    d = qRgb(qRed(p), qGreen(p), qBlue(p));
                }
            } else if (!darkOnly || qRed(p) + qGreen(p) + qBlue(p) <= 384) {
                // With darkOnly, pixels whose channels sum to more than 384 leave the canvas as it
                // is: a grey of 128 is tinted, one of 129 (sum 387) is not.
                d = qvRgb(quint32(tint));
            }
        }
    }
}
