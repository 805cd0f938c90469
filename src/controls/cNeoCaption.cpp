/*
 * Draws a skinned caption, border and caption buttons around a window from two pictures, and turns
 * clicks on the drawn buttons into window commands. Attach loads the pictures, then sets up the
 * menu bar and the cNCCalcSize layer that takes its margins and painting from here. NCPaint
 * composes the frame off screen and, on the way, records the button rectangles and which buttons
 * exist; HitTest, NCMouseDown and NCMouseUp depend on those records, so they work with the last
 * painted layout. The m_pressed flags link a press to its release. Menu titles, popups and Alt
 * keys are passed on to the menu bar.
 */
#include "controls/cNeoCaption.h"

#include "controls/cMenuBar.h"
#include "controls/cNCCalcSize.h"

#include <QIcon>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

namespace {

// Copies a w x h block of `source` at (sx, sy) to (dx, dy), pixels as they are.
void neoBlit(QPainter &dc, int dx, int dy, const QImage &source, int sx, int sy, int w, int h)
{
    if (w <= 0 || h <= 0 || source.isNull())
        return;
    // Source mode replaces the target pixels, alpha included. The old mode is put back because
    // NCPaint draws text and the icon with the same painter, and those have to blend.
    const QPainter::CompositionMode mode = dc.compositionMode();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(QRect(dx, dy, w, h), source, QRect(sx, sy, w, h));
    dc.setCompositionMode(mode);
}

// The caption buttons a window's flags ask for: system menu (close), maximise, minimise.
struct NeoCaptionBoxes
{
    bool sysMenu;
    bool maxBox;
    bool minBox;
};

NeoCaptionBoxes neoBoxesOf(const QWidget *w)
{
    const Qt::WindowFlags flags = w->windowFlags();
    const Qt::WindowFlags hints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                                  | Qt::CustomizeWindowHint;
    // One hint is enough to make the flags decide alone. Without hints, a plain window or an
    // embedded child gets all three buttons, while a dialog gets only close: {true, false, false}.
    if (flags & hints) {
        return {flags.testAnyFlags(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
                flags.testFlag(Qt::WindowMaximizeButtonHint), flags.testFlag(Qt::WindowMinimizeButtonHint)};
    }
    const bool plainWindow = (flags & Qt::WindowType_Mask) == Qt::Window || !w->isWindow();
    return {true, plainWindow, plainWindow};
}

// Skins whose caption art is light: the active title is dark there.
bool neoDarkTitleSkin(qint16 skin)
{
    switch (skin) {
    case 10: case 11: case 15: case 19: case 22: case 23: return true;
    default: return false;
    }
}

} // namespace

cNeoCaption::cNeoCaption()
    : m_captionFont(QStringLiteral("宋体")), m_menuFont(QStringLiteral("宋体"))
{
}

cNeoCaption::~cNeoCaption()
{
    Detach();
}

std::unique_ptr<cMenuBar> cNeoCaption::createMenuBar()
{
    return std::make_unique<cMenuBar>();
}

void cNeoCaption::Detach()
{
    if (m_subclasser)
        m_subclasser->Detach();
    if (m_menuBar) {
        // Read before the bar's own Detach, so that showing the menu again does not depend on what
        // that call leaves behind.
        QMenuBar *menu = m_menuBar->hMenu();
        m_menuBar->Detach();
        if (menu)
            menu->show();
    }
}

void cNeoCaption::Attach(QWidget *form, const QImage &PicCaption, const QImage &PicBorder, qint32 lButtonWidth,
                         qint32 lButtonHeight, qint32 lActiveLeftEnd, qint32 lActiveRightStart,
                         qint32 lActiveRightEnd, qint32 lInactiveOffset, qint16 menuStyle, qint16 skinIndex)
{
    const bool wasUpdating = form && form->updatesEnabled();
    if (form)
        form->setUpdatesEnabled(false);
    // Runs while the previous layer and menu bar still exist, so their window gets its own frame
    // and menu back before the members are replaced.
    Detach();
    m_form = form;
    m_skinIndex = skinIndex;
    m_caption = std::make_unique<cMemDC>();
    m_caption->CreateFromPicture(PicCaption);
    m_border = std::make_unique<cMemDC>();
    m_border->CreateFromPicture(PicBorder);
    m_work = std::make_unique<cMemDC>();
    m_side = std::make_unique<cMemDC>();
    m_buttonWidth = lButtonWidth;
    m_buttonHeight = lButtonHeight;
    m_activeLeftEnd = lActiveLeftEnd;
    m_activeRightStart = lActiveRightStart;
    m_activeRightEnd = lActiveRightEnd;
    m_inactiveOffset = lInactiveOffset;
    m_window = form;
    for (bool &pressed : m_pressed)
        pressed = false;

    // The bar goes before the layer that uses it.
    m_subclasser.reset();
    m_menuBar = createMenuBar();
    m_menuBar->Attach(form, menuStyle);
    m_menuBar->SetMenuFont(m_menuFont);
    m_menuBar->SetMenuColours(m_activeMenuColor, m_activeMenuColorOver, m_inActiveMenuColor, m_menuBackgroundColor);
    m_menuBar->setCaptionHeight(m_caption->Height());

    // The pictures must be loaded by now: the margins come from their heights and would be 0
    // without them.
    m_subclasser = std::make_unique<cNCCalcSize>();
    m_subclasser->Attach(this);
    m_subclasser->Display(form);
    // The menu the layer hid, so that a detach before the first paint still gives it back.
    m_menuBar->sethMenu(m_subclasser->hMenu());

    if (form && form->isVisible()) {
        form->raise();
        form->activateWindow();
        form->setFocus();
    }
    if (form)
        form->setUpdatesEnabled(wasUpdating);
}

void cNeoCaption::GetTopMarginHeight(qint32 &cy)
{
    cy = m_caption ? m_caption->Height() : 0;
}

void cNeoCaption::GetLeftMarginWidth(qint32 &cx)
{
    // The border picture is a row of cells as wide as the picture is high, so its height b serves
    // as the thickness of the left, right and bottom edges.
    cx = m_border ? m_border->Height() : 0;
}

void cNeoCaption::GetRightMarginWidth(qint32 &cx)
{
    cx = m_border ? m_border->Height() : 0;
}

void cNeoCaption::GetBottomMarginHeight(qint32 &cy)
{
    cy = m_border ? m_border->Height() : 0;
}

bool cNeoCaption::buttonExists(Button button) const
{
    switch (button) {
    case CloseButton: return m_hasSysMenu;
    case MaxButton: return m_hasMaxBox;
    default: return m_hasMinBox;
    }
}

QFont cNeoCaption::FontToLogFont(const QFont &font, bool bold)
{
    // Fractional point sizes are rounded, 9.75 becoming 10. A font set in pixels reports a point
    // size of -1 and keeps its pixel size.
    QFont made(font);
    if (font.pointSizeF() > 0)
        made.setPointSize(qRound(font.pointSizeF()));
    made.setBold(bold);
    return made;
}

void cNeoCaption::NCPaint(QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight, qint32 lBottom)
{
    // Attach creates the border, both work surfaces and the menu bar before the layer, so these
    // tests cover them too.
    if (!m_caption || !m_window || !m_subclasser)
        return;
    const int w = lRight - lLeft + 1;
    const int C = m_caption->Height();
    const int b = m_border->Height();
    m_work->setWidth(w);
    m_work->setHeight(C);
    m_side->setWidth(2 * m_border->Width());
    m_side->setHeight(lBottom - lTop + 1);
    QImage *work = m_work->hDC();
    if (!work)
        return;
    const QImage &caption = m_caption->image();
    const QImage &border = m_border->image();
    const bool active = m_subclasser->WindowActive();

    QPainter wp(work);
    const QFont captionFont = FontToLogFont(m_captionFont, active);
    wp.setFont(captionFont);
    // The inactive caption art lies in the same picture, shifted right by this offset. Button
    // cells are taken without it.
    const int offset = active ? 0 : m_inactiveOffset;

    // Left end, right end (at its least left of the left end), buttons, middle tiles.
    neoBlit(wp, lLeft, lTop, caption, offset, 0, lLeft + m_activeLeftEnd, C);
    const int r = m_activeRightEnd - m_activeRightStart + 1;
    int X = lRight - r + 1;
    // With r = 100 and lLeft = 0, lRight = 399 puts the right end at X = 300. With lRight = 150 it
    // would start at 51, so it is held at 100 and the title and icon are left out.
    const bool narrow = X < r + lLeft;
    if (narrow)
        X = r + lLeft;
    neoBlit(wp, X, lTop, caption, offset + m_activeRightStart, 0, r, C);

    const NeoCaptionBoxes boxes = neoBoxesOf(m_window);
    m_hasSysMenu = boxes.sysMenu;
    m_hasMaxBox = boxes.maxBox;
    m_hasMinBox = boxes.minBox;
    // With X = 300, r = 100, b = 6 and a button width of 20, the anchor is 398 and the step 21, so
    // close starts at 377, maximise at 356 and minimise at 335. The rectangles are one pixel wider
    // than the art, which leaves no gap between neighbours.
    const int anchor = X + r - b + 4;
    const int step = m_buttonWidth + 1;
    m_buttonRect[CloseButton] = QRect(anchor - step, lTop + 5, step, m_buttonHeight);
    if (m_hasSysMenu)
        DrawCaptionButton(wp, CloseButton, false);
    // A missing maximise button takes over the close rectangle, so minimise moves up into its
    // place (356 above). Since the two then coincide, a rectangle may be used only after
    // buttonExists.
    m_buttonRect[MaxButton] = m_hasMaxBox ? m_buttonRect[CloseButton].translated(-step, 0) : m_buttonRect[CloseButton];
    if (m_hasMaxBox)
        DrawCaptionButton(wp, MaxButton, false);
    m_buttonRect[MinButton] = m_buttonRect[MaxButton].translated(-step, 0);
    if (m_hasMinBox)
        DrawCaptionButton(wp, MinButton, false);

    // The last tile is cut to fit: with lLeft = 0 and X = 300, tiles start at 90, 142, 194, 246
    // and 298, the last one 2 pixels wide.
    for (int x = lLeft + 90; x < X; x += 52)
        neoBlit(wp, x, 0, caption, m_activeLeftEnd + offset + 1, 0, qMin(52, X - x), C);

    if (!narrow) {
        const QColor ink = !active ? QColor(170, 180, 167)
                                   : (neoDarkTitleSkin(m_skinIndex) ? QColor(20, 20, 20) : QColor(Qt::white));
        const QString title = m_window->windowTitle();
        if (!title.isEmpty()) {
            // QRect built from two points includes both, hence the -1 on each far edge. The width
            // can turn negative in a small window, so it is clamped before the text is elided.
            const QRect box(QPoint(lLeft + 28, 8), QPoint(lRight - 80 - 1, 8 + (C - b - 2) / 2 - 1));
            wp.setPen(ink);
            const QString shown = wp.fontMetrics().elidedText(title, Qt::ElideRight, qMax(0, box.width()));
            wp.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
            const QIcon icon = m_window->windowIcon();
            if (!icon.isNull())
                wp.drawPixmap(7, 5, icon.pixmap(16, 16));
        }
    }

    // The menu titles in the lower half of the caption band, in the caption font at normal weight.
    m_menuBar->sethMenu(m_subclasser->hMenu());
    m_menuBar->Render(wp, FontToLogFont(m_captionFont, false), 10, 30, X + 80, C / 2, 3 - C / 2);
    // The caption must reach the window here, because the top rows of the work surface are reused
    // for the bottom edge below.
    neoBlit(hDC, 0, 0, *work, 0, 0, work->width(), work->height());

    // Side borders: the two edge cells, then the strip doubled downwards from itself.
    if (QImage *side = m_side->hDC()) {
        QPainter sp(side);
        int y = C;
        int h = b;
        neoBlit(sp, 0, y + lTop, border, 0, 0, b, h);
        neoBlit(sp, b, y + lTop, border, 4 * b, 0, b, h);
        const int sourceRow = y + lTop;
        y += h;
        // Here y equals C + h: the finished strip is h rows high and is copied whole beneath
        // itself. With C = 50 and b = 6, y runs 56, 62, 74, 98 while h runs 6, 12, 24, 48. Rows
        // past the surface's end are clipped.
        while (y < lBottom - b) {
            sp.setCompositionMode(QPainter::CompositionMode_Source);
            sp.drawImage(QRect(0, y + lTop, 2 * b, h), side->copy(0, sourceRow, 2 * b, h));
            y += h;
            h *= 2;
        }
        sp.end();
        const int sideHeight = lBottom - (lTop + C);
        neoBlit(hDC, lLeft, lTop + C, *side, 0, lTop + C, b, sideHeight);
        neoBlit(hDC, lRight - b, lTop + C, *side, b, lTop + C, b, sideHeight);
    }

    // Bottom edge with its corners, built in the work surface's top rows.
    int x = lLeft + b;
    neoBlit(wp, x, 0, border, 3 * b, 0, b, b);
    // Each tile copies the one to its left, so the order matters. The last may run into the right
    // corner, which is why the corners are drawn afterwards.
    for (x += b; x < lRight - b; x += b)
        neoBlit(wp, x, 0, *work, x - b, 0, b, b);
    neoBlit(wp, lLeft, 0, border, 2 * b, 0, b, b);
    neoBlit(wp, lRight - b, 0, border, 6 * b, 0, b, b);
    wp.end();
    // In a very short window the edge stays below the caption: with lBottom = 52, b = 6 and C = 50
    // it goes to row 50, not 46.
    neoBlit(hDC, lLeft, qMax(lBottom - b, C), *work, 0, 0, work->width(), b);
}

void cNeoCaption::DrawCaptionButton(QPainter &hDC, Button button, bool pressed)
{
    if (!m_caption || !buttonExists(button))
        return;
    // With a button width of 20 the cells start at 240 for close, 260 for restore, 280 for
    // maximise and 300 for minimise. The pressed pictures lie one button height lower.
    int cell = 240;
    if (button == MaxButton)
        cell = m_window && m_window->isMaximized() ? 240 + m_buttonWidth : 240 + 2 * m_buttonWidth;
    else if (button == MinButton)
        cell = 240 + 3 * m_buttonWidth;
    const QRect &at = m_buttonRect[button];
    neoBlit(hDC, at.left(), at.top(), m_caption->image(), cell, pressed ? m_buttonHeight : 0, m_buttonWidth,
            m_buttonHeight);
}

void cNeoCaption::HitTest(qint32 x, qint32 y, qint32 &eHitTest)
{
    // Where nothing below matches, eHitTest keeps the value the caller passed in.
    const QPoint at(x, y);
    if (QRect(12, 11, 30, 32).contains(at))
        eHitTest = HTSYSMENU;
    for (Button button : {CloseButton, MaxButton, MinButton}) {
        if (buttonExists(button) && m_buttonRect[button].contains(at))
            eHitTest = HTSYSMENU; // a press there reaches NCMouseDown, not the move
    }
    // A pressed button the pointer has left looks normal again; coming back does not press it.
    if (!m_subclasser || !m_subclasser->surface())
        return;
    QPainter dc(m_subclasser->surface());
    for (Button button : {CloseButton, MaxButton, MinButton}) {
        // True for a pressed button without the pointer and for an unpressed one under it; both
        // are drawn normal. m_pressed stays set, so returning and releasing over the button still
        // runs its command.
        if (buttonExists(button) && m_pressed[button] != m_buttonRect[button].contains(at))
            DrawCaptionButton(dc, button, false);
    }
}

void cNeoCaption::NCMouseDown(qint32 x, qint32 y, bool &bHandled, QPainter &hDC, qint32 lLeft, qint32 lTop,
                              qint32 lRight, qint32 lBottom)
{
    Q_UNUSED(lLeft) Q_UNUSED(lTop) Q_UNUSED(lRight) Q_UNUSED(lBottom)
    for (Button button : {CloseButton, MaxButton, MinButton}) {
        if (buttonExists(button) && m_buttonRect[button].contains(QPoint(x, y))) {
            DrawCaptionButton(hDC, button, true);
            m_pressed[button] = true;
            bHandled = true;
        }
    }
}

void cNeoCaption::NCMouseUp(qint32 x, qint32 y, QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight,
                            qint32 lBottom)
{
    Q_UNUSED(lLeft) Q_UNUSED(lTop) Q_UNUSED(lRight) Q_UNUSED(lBottom)
    const QPoint at(x, y);
    if (m_subclasser && m_window) {
        // A command needs press and release on the same button.
        if (m_pressed[CloseButton] && m_buttonRect[CloseButton].contains(at))
            m_subclasser->SysCommand(SC_CLOSE);
        if (m_pressed[MaxButton] && m_buttonRect[MaxButton].contains(at))
            m_subclasser->SysCommand(m_window->isMaximized() ? SC_RESTORE : SC_MAXIMIZE);
        if (m_pressed[MinButton] && m_buttonRect[MinButton].contains(at))
            m_subclasser->SysCommand(SC_MINIMIZE);
    }
    // Wherever the release happens, all flags are cleared, so a press dragged off its button
    // cannot act on a later release.
    for (Button button : {CloseButton, MaxButton, MinButton}) {
        DrawCaptionButton(hDC, button, false);
        m_pressed[button] = false;
    }
}

void cNeoCaption::InitMenuPopup(QMenu *wParam, qint32 lParam)
{
    Q_UNUSED(lParam)
    if (m_menuBar)
        m_menuBar->PrepareOwnerDrawPopup(wParam);
}

void cNeoCaption::ExitMenuLoop()
{
    if (m_menuBar)
        m_menuBar->RestoreMenuItems();
}

bool cNeoCaption::AltKeyAccelerator(qint32 vKey)
{
    // False, also when there is no menu bar, tells the caller that the key was not used.
    return m_menuBar && m_menuBar->OpenMenuByAccelerator(vKey);
}
