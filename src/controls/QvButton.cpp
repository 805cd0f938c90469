/*
 * Runs a self-drawn push button with VB-style properties, events and persistence. Setters store a
 * value, refresh what depends on it (colours, picture size, caption layout, cursor), redraw, and
 * announce the change through PropertyChanged; paintEvent only copies the finished m_canvas to the
 * screen. Mouse release, Space, the access key and the window's Enter or Escape all go through
 * click(), whose clicked signal leads to clickProcedure and then Click. Hover begins in
 * mouseMoveEvent and is ended by a polling timer. Derived state has to be rebuilt before drawing,
 * so computeColors, layoutCaption and captureBackground come ahead of the paint calls that follow
 * them.
 */
#include "controls/QvButton.h"

#include "controls/QvButtonCanvas.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvSkin.h"
#include "controls/QvVbInput.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

using QvFormControl::ButtonTypes;
using QvFormControl::ColorTypes;
using QvFormControl::MnuStyle;

namespace {

constexpr int kOverTimerInterval = 3; // ms between hover checks while the pointer is over the button
constexpr short kVbLeft = 1;
constexpr short kVbRight = 2;
constexpr int kVbSpace = 32;

// The pointer shapes of VB's MousePointer codes (0 default, 99 custom).
Qt::CursorShape cursorShape(short pointer)
{
    // Codes without a case, among them 0, 1 and 99, give the arrow. applyPointer deals with 0, the
    // hand and a custom picture beforehand, so 99 gets here only when there is neither a hand nor
    // a picture.
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

// 0 and 1 differ: 0 removes the button's own cursor so that the parent's shows through, while 1
// forces an arrow whatever the parent uses.
constexpr short kPointerDefault = 0;
constexpr short kPointerArrow = 1;
constexpr short kPointerCustom = 99;

} // namespace

QvButton::QvButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // hover starts on a plain mouse move
    // Qt does not clear the background before paintEvent, so the canvas has to cover the whole
    // widget; resizeProcedure keeps it at the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_overTimer = new QTimer(this);
    m_overTimer->setObjectName(QStringLiteral("OverTimer"));
    m_overTimer->setInterval(kOverTimerInterval);
    connect(m_overTimer, &QTimer::timeout, this, &QvButton::overTimerTick);

    // Every click comes through QAbstractButton::click: the mouse, Space, the access key, Enter and
    // Escape on the window's default and cancel buttons, and click() from code. So clicked and then
    // Click come exactly once each, whatever raised them.
    connect(this, &QAbstractButton::clicked, this, &QvButton::clickProcedure);

    // A newly placed button.
    m_foreColor = QvButtonColors::systemColour(QvButtonColors::kButtonText);
    m_foreOver = m_foreColor;
    // The colours must be computed first, because both background properties start out as the
    // computed face colour.
    computeColors();
    m_backColor = m_colors.FaceColor;
    m_backOver = m_colors.FaceColor;
    m_skin = QvSkin::bitmap(QvSkin::identifier(QvSkin::Series::ButtonFace, int(m_style)));
    setText(QStringLiteral("QvButton"));
    applyAccessKey();
    // Comes last because it sizes the canvas, lays out the caption, sets the mask and draws, using
    // the text and colours set above.
    resizeProcedure();
}

QvButton::~QvButton()
{
    m_shown = false;
}

// --- properties ---------------------------------------------------------------------------------

void QvButton::setBackColor(quint32 colour)
{
    m_backColor = colour;
    computeColors();
    repaintButton();
    // The string is the key under which readProperties and writeProperties keep the value, so the
    // two have to be changed together.
    Q_EMIT PropertyChanged(QStringLiteral("BCOL"));
}

void QvButton::setBackOver(quint32 colour)
{
    m_backOver = colour;
    computeColors();
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("BCOLO"));
}

void QvButton::setForeColor(quint32 colour)
{
    m_foreColor = colour;
    computeColors();
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("FCOL"));
}

void QvButton::setForeOver(quint32 colour)
{
    m_foreOver = colour;
    computeColors();
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("FCOLO"));
}

void QvButton::setMaskColor(quint32 colour)
{
    m_maskColor = colour;
    computeColors();
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("MCOL"));
}

void QvButton::setButtonType(ButtonTypes type)
{
    m_buttonType = type;
    // The new background has to be there before resizeProcedure draws. A button that is not shown
    // yet gets its background in showEvent.
    if (type == ButtonTypes::Transparent && m_shown)
        captureBackground();
    resizeProcedure();
    Q_EMIT PropertyChanged(QStringLiteral("BTYPE"));
}

void QvButton::setEnabledProperty(bool enabled)
{
    setEnabled(enabled); // changeEvent paints it normal
    Q_EMIT PropertyChanged(QStringLiteral("ENAB"));
}

void QvButton::setFontProperty(const QFont &font)
{
    setFont(font); // changeEvent lays the caption out and paints
    Q_EMIT PropertyChanged(QStringLiteral("FONT"));
}

void QvButton::setFontBold(bool on)
{
    // Works on a copy of the current font, so the other attributes survive. The repaint comes from
    // changeEvent, and unlike setFontProperty this emits no PropertyChanged.
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

void QvButton::setFontItalic(bool on)
{
    QFont f = font();
    f.setItalic(on);
    setFont(f);
}

void QvButton::setFontUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

short QvButton::FontSize() const
{
    // Rounds to whole points, so 8.25 reads as 8. A font sized in pixels has no point size, and
    // Qt's -1 is returned for it.
    return short(qRound(font().pointSizeF()));
}

void QvButton::setFontSize(short size)
{
    QFont f = font();
    // QFont accepts only sizes above zero; zero or a negative size leaves the font as it was.
    if (size > 0)
        f.setPointSize(size);
    setFont(f);
}

void QvButton::setFontName(const QString &name)
{
    QFont f = font();
    f.setFamilies({name});
    setFont(f);
}

void QvButton::setColorScheme(ColorTypes scheme)
{
    m_colorScheme = scheme;
    computeColors();
    paintNormal();
    Q_EMIT PropertyChanged(QStringLiteral("COLTYPE"));
}

void QvButton::setShowFocusRect(bool on)
{
    m_showFocusRect = on;
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("FOCUSR"));
}

void QvButton::setMousePointer(short pointer)
{
    m_mousePointer = pointer;
    applyPointer();
    Q_EMIT PropertyChanged(QStringLiteral("MPTR"));
}

void QvButton::setMouseIcon(const QPixmap &icon)
{
    m_mouseIcon = icon;
    applyPointer();
    Q_EMIT PropertyChanged(QStringLiteral("MICON"));
}

void QvButton::setHandPointer(bool on)
{
    m_handPointer = on;
    // The hand is the platform's own pointing hand; the custom pointer picture is cleared either way.
    m_mouseIcon = QPixmap();
    m_mousePointer = on ? kPointerCustom : kPointerArrow;
    applyPointer();
    Q_EMIT PropertyChanged(QStringLiteral("HAND"));
}

void QvButton::applyPointer()
{
    // The hand shows only while the pointer code is 99. Setting code 2 after turning the hand on
    // gives the cross although m_handPointer stays true, and setting 99 again brings the hand
    // back.
    if (m_handPointer && m_mousePointer == kPointerCustom)
        setCursor(Qt::PointingHandCursor);
    else if (m_mousePointer == kPointerCustom && !m_mouseIcon.isNull())
        setCursor(QCursor(m_mouseIcon));
    else if (m_mousePointer == kPointerDefault)
        unsetCursor();
    else
        setCursor(cursorShape(m_mousePointer));
}

void QvButton::setSoftBevel(bool on)
{
    m_softBevel = on;
    computeColors();
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("SOFT"));
}

void QvButton::setPictureNormal(const QPixmap &picture)
{
    // The order matters: the picture is measured before the caption is laid out beside it, and
    // drawing comes after both.
    m_pictureNormal = picture;
    measurePicture();
    layoutCaption();
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("PICN"));
}

void QvButton::setPictureOver(const QPixmap &picture)
{
    m_pictureOver = picture;
    if (m_hovering)
        repaintButton();
    // The bag key of this picture is "PICH"; its change has always been reported as "PICO".
    Q_EMIT PropertyChanged(QStringLiteral("PICO"));
}

void QvButton::setPicturePosition(QvFormControl::PicPositions position)
{
    m_picturePosition = position;
    // Here the signal goes out before the new layout is made, so a handler still finds the old
    // caption placement.
    Q_EMIT PropertyChanged(QStringLiteral("PICPOS"));
    layoutCaption();
    repaintButton();
}

void QvButton::setUseMaskColor(bool on)
{
    m_useMaskColor = on;
    if (!m_pictureNormal.isNull())
        repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("UMCOL"));
}

void QvButton::setUseGreyscale(bool on)
{
    m_useGreyscale = on;
    if (!m_pictureNormal.isNull())
        repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("NGREY"));
}

void QvButton::setSpecialEffect(QvFormControl::fx effect)
{
    m_specialEffect = effect;
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("FX"));
}

void QvButton::setCheckBoxBehaviour(bool on)
{
    m_checkBoxBehaviour = on;
    repaintButton();
    Q_EMIT PropertyChanged(QStringLiteral("CHECK"));
}

void QvButton::setValue(bool value)
{
    m_value = value;
    // The value is stored in either mode but changes the look only for a check box, so a plain
    // button is not redrawn.
    if (m_checkBoxBehaviour)
        paintNormal();
    Q_EMIT PropertyChanged(QStringLiteral("VALUE"));
}

void QvButton::setStyle(MnuStyle style)
{
    m_style = style;
    // Fetched into a local first, so m_skin is replaced only once require has returned.
    const QImage skin = QvSkin::require(QvSkin::identifier(QvSkin::Series::ButtonFace, int(style)));
    m_skin = skin;
    paintNormal();
    Q_EMIT PropertyChanged(QStringLiteral("Style"));
}

void QvButton::setCaption(const QString &caption)
{
    // QAbstractButton::setText sets a shortcut of its own from the text, so applyAccessKey has to
    // run afterwards to put this class's key in place.
    setText(caption);
    applyAccessKey();
    layoutCaption();
    paintNormal();
    Q_EMIT PropertyChanged(QStringLiteral("TX"));
    Q_EMIT PropertyChanged(QStringLiteral("Caption"));
}

void QvButton::setDefault(bool on)
{
    setWindowRole(&QvButton::m_default, on);
    // The default button shows it (looks 1, 2, 3, 10, 14): an ambient change for the button.
    if (m_colorScheme != ColorTypes::Custom)
        computeColors();
    repaintButton();
}

void QvButton::setCancel(bool on)
{
    setWindowRole(&QvButton::m_cancel, on);
}

// One default and one cancel button per window: taking the role clears it on the others.
void QvButton::setWindowRole(bool QvButton::*role, bool on)
{
    // The role is a pointer to member, so one loop serves both m_default and m_cancel. Only
    // buttons below the same window are touched, and giving up a role changes no other button.
    if (on) {
        for (QvButton *other : window()->findChildren<QvButton *>()) {
            if (other != this && other->*role) {
                other->*role = false;
                other->repaintButton();
            }
        }
    }
    this->*role = on;
    // Called for switching off too. The filter may stay installed without a role, because
    // eventFilter checks the flags on each key.
    watchWindow();
}

void QvButton::watchWindow()
{
    QWidget *top = window();
    // Nothing to do when this window is already watched. A button that is its own window needs no
    // filter, since its keys reach it directly.
    if (top == m_watchedWindow || top == this)
        return;
    // After a move to another window the old one must be let go, or its Enter and Escape would
    // still click this button.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

void QvButton::DisableRefresh()
{
    // Clears the same flag as hideEvent; Refresh or the next showEvent sets it again.
    m_shown = false;
}

void QvButton::Refresh()
{
    if (m_buttonType == ButtonTypes::Transparent)
        captureBackground();
    computeColors();
    layoutCaption();
    m_shown = true;
    repaintButton();
}

QChar QvButton::accessKeyOf(const QString &caption)
{
    // Finds the character after the first single ampersand, in lower case: "&Open" gives o. One
    // doubled ampersand is stepped over, so "A && &B" finds the pair at 2, the next ampersand at
    // 5, and gives b. An ampersand at the end, or a second doubled one, gives a null QChar.
    if (caption.size() < 2)
        return {};
    const qsizetype first = caption.indexOf(QLatin1Char('&'));
    if (first < 0 || first == caption.size() - 1)
        return {};
    QChar key = caption.at(first + 1);
    if (key == QLatin1Char('&')) {
        const qsizetype next = caption.indexOf(QLatin1Char('&'), first + 2);
        if (next < 0 || next == caption.size() - 1)
            return {};
        key = caption.at(next + 1);
        if (key == QLatin1Char('&'))
            return {};
    }
    return key.toLower();
}

void QvButton::applyAccessKey()
{
    const QChar key = accessKeyOf(text());
    // The sequence is rebuilt from the key alone, so o becomes Alt+O whatever else the caption
    // holds. An empty sequence removes the former shortcut.
    setShortcut(key.isNull() ? QKeySequence() : QKeySequence::mnemonic(QStringLiteral("&") + key));
}

// --- persistence --------------------------------------------------------------------------------

void QvButton::readProperties(const QvPropertyBag &bag)
{
    // writeProperties stores colours as qint32, so one with the top bit set is negative in the
    // bag: 0x80000012 is written as -2147483630. The fallback is passed in the same form.
    const auto colour = [&](const char *key, quint32 fallback) {
        return bag.read(QLatin1String(key), qint32(fallback)).toUInt();
    };
    m_buttonType = ButtonTypes(bag.read(QStringLiteral("BTYPE"), 1).toInt());
    // Read here but applied only after the values below are stored, because setEnabled can cause a
    // repaint through changeEvent.
    const bool enabled = bag.read(QStringLiteral("ENAB"), true).toBool();
    const QVariant storedFont = bag.read(QStringLiteral("FONT"));
    // Without a stored font the variant does not convert, and the button keeps the font it has.
    if (storedFont.canConvert<QFont>())
        setFont(storedFont.value<QFont>());
    m_colorScheme = ColorTypes(bag.read(QStringLiteral("COLTYPE"), 1).toInt());
    m_showFocusRect = bag.read(QStringLiteral("FOCUSR"), true).toBool();
    m_backColor = colour("BCOL", QvButtonColors::systemColour(QvButtonColors::kButtonFace));
    // The fallback is the back colour read just above, so a bag without a hover colour gives the
    // same colour for both states. The order of these reads therefore matters, as it does for the
    // two text colours.
    m_backOver = colour("BCOLO", m_backColor);
    m_foreColor = colour("FCOL", QvButtonColors::systemColour(QvButtonColors::kButtonText));
    m_foreOver = colour("FCOLO", m_foreColor);
    m_maskColor = colour("MCOL", 0xC0C0C0);
    m_mousePointer = short(bag.read(QStringLiteral("MPTR"), 0).toInt());
    m_mouseIcon = bag.read(QStringLiteral("MICON")).value<QPixmap>();
    m_pictureNormal = bag.read(QStringLiteral("PICN")).value<QPixmap>();
    m_pictureOver = bag.read(QStringLiteral("PICH")).value<QPixmap>();
    m_useMaskColor = bag.read(QStringLiteral("UMCOL"), true).toBool();
    m_softBevel = bag.read(QStringLiteral("SOFT"), false).toBool();
    m_picturePosition = QvFormControl::PicPositions(bag.read(QStringLiteral("PICPOS"), 0).toInt());
    m_useGreyscale = bag.read(QStringLiteral("NGREY"), false).toBool();
    m_specialEffect = QvFormControl::fx(bag.read(QStringLiteral("FX"), 0).toInt());
    // Through the setter: without the hand the pointer always ends as the arrow.
    setHandPointer(bag.read(QStringLiteral("HAND"), false).toBool());
    m_checkBoxBehaviour = bag.read(QStringLiteral("CHECK"), false).toBool();
    m_value = bag.read(QStringLiteral("VALUE"), false).toBool();
    setEnabled(enabled);
    measurePicture();
    setText(bag.read(QStringLiteral("Caption"), QStringLiteral("Label1")).toString());
    layoutCaption();
    applyAccessKey();
    m_style = MnuStyle(bag.read(QStringLiteral("Style"), 1).toInt());
    const int skinId = QvSkin::identifier(QvSkin::Series::ButtonFace, int(m_style));
    // bitmap returns a null image for a missing face, so the button keeps its former picture while
    // colours and layout are still brought up to date.
    const QImage skin = QvSkin::bitmap(skinId);
    if (!skin.isNull())
        m_skin = skin;
    computeColors();
    resizeProcedure();
    // A style without a face skin fails the restore only now, with everything else taken.
    if (skin.isNull())
        throw QvResourceNotFound(skinId);
}

void QvButton::writeProperties(QvPropertyBag &bag) const
{
    bag.write(QStringLiteral("BTYPE"), qint32(m_buttonType));
    bag.write(QStringLiteral("ENAB"), Enabled());
    bag.write(QStringLiteral("FONT"), font());
    bag.write(QStringLiteral("COLTYPE"), qint32(m_colorScheme));
    bag.write(QStringLiteral("FOCUSR"), m_showFocusRect);
    bag.write(QStringLiteral("BCOL"), qint32(m_backColor));
    bag.write(QStringLiteral("BCOLO"), qint32(m_backOver));
    bag.write(QStringLiteral("FCOL"), qint32(m_foreColor));
    bag.write(QStringLiteral("FCOLO"), qint32(m_foreOver));
    bag.write(QStringLiteral("MCOL"), qint32(m_maskColor));
    bag.write(QStringLiteral("MPTR"), m_mousePointer);
    bag.write(QStringLiteral("MICON"), m_mouseIcon);
    bag.write(QStringLiteral("PICN"), m_pictureNormal);
    bag.write(QStringLiteral("PICH"), m_pictureOver);
    bag.write(QStringLiteral("UMCOL"), m_useMaskColor);
    bag.write(QStringLiteral("SOFT"), m_softBevel);
    bag.write(QStringLiteral("PICPOS"), qint32(m_picturePosition));
    bag.write(QStringLiteral("NGREY"), m_useGreyscale);
    bag.write(QStringLiteral("FX"), qint32(m_specialEffect));
    bag.write(QStringLiteral("HAND"), m_handPointer);
    bag.write(QStringLiteral("CHECK"), m_checkBoxBehaviour);
    bag.write(QStringLiteral("VALUE"), m_value);
    // The last argument of this write and the next is the fallback readProperties uses for the
    // same key; change both places together.
    bag.write(QStringLiteral("Style"), qint32(m_style), qint32(1));
    bag.write(QStringLiteral("Caption"), text(), QStringLiteral("Label1"));
}

// --- behaviour ----------------------------------------------------------------------------------

void QvButton::computeColors()
{
    // m_colors is derived entirely from these inputs and is not updated by itself: whoever changes
    // one of them has to call this before drawing.
    QvButtonColors::Inputs in;
    in.scheme = m_colorScheme;
    in.backColor = m_backColor;
    in.foreColor = m_foreColor;
    in.foreOver = m_foreOver;
    in.maskColor = m_maskColor;
    in.softBevel = m_softBevel;
    in.buttonType = m_buttonType;
    // The container's text colour comes from the parent; a button without one uses its own
    // palette.
    const QWidget *container = parentWidget() ? parentWidget() : this;
    in.containerTextColor = qvColour(container->palette().color(QPalette::WindowText).rgb());
    m_colors = QvButtonColors::compute(in);
}

void QvButton::clickProcedure()
{
    if (!Enabled())
        return;
    // The value flips before the paint and before Click, so both the picture and a Click handler
    // see the new state.
    if (m_checkBoxBehaviour)
        m_value = !m_value;
    paintNormal();
    // Painted at once rather than queued, so the released button is on the screen before a Click
    // handler that may run for long. Click is the last step, so nothing here touches the button
    // after its handlers.
    repaint();
    Q_EMIT Click();
}

void QvButton::mouseDownProcedure(short button, short shift, float x, float y)
{
    Q_EMIT MouseDown(button, shift, x, y);
    // Kept for later events: mouseReleaseEvent clicks only if this is the left button, and
    // mouseDoubleClickEvent repeats the press only then.
    m_lastButton = button & 0xFF;
    if (button != kVbRight)
        drawButton(Pressed, false);
}

bool QvButton::isPointerOver() const
{
    // Asks for the topmost widget at the pointer, so the answer is false where another widget
    // covers the button, even inside its rectangle.
    return QApplication::widgetAt(QCursor::pos()) == this;
}

void QvButton::overTimerTick()
{
    // mouseMoveEvent starts the timer. It runs on while the pointer stays, and the first tick that
    // finds the pointer elsewhere stops it, so one run ends with one MouseOut.
    if (isPointerOver())
        return;
    m_overTimer->stop();
    m_hovering = false;
    drawButton(Normal, true);
    Q_EMIT MouseOut();
}

void QvButton::resizeProcedure()
{
    const int w = width();
    const int h = height();
    // The canvas is replaced only when its size differs. The minimum of 1 x 1 keeps the image
    // valid for an empty widget: 40 x 0 gets a 40 x 1 canvas.
    if (m_canvas.size() != size())
        m_canvas = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // A 100 x 30 button gets {3, 3, 97, 27} for looks 7 to 13, {6, 6, 96, 26} for look 14 and {4,
    // 4, 96, 26} for the others.
    const int l = look();
    if (l >= 7 && l <= 13)
        m_faceRect = {3, 3, w - 3, h - 3};
    else if (l == 14)
        m_faceRect = {6, 6, w - 4, h - 4};
    else
        m_faceRect = {4, 4, w - 4, h - 4};
    layoutCaption();
    makeRegion();
    // Rendering the parent is needed here only when the stored picture does not fit the new size.
    if (m_buttonType == ButtonTypes::Transparent && m_background.size() != size())
        captureBackground();
    if (h != 0)
        drawButton(Normal, true);
}

void QvButton::makeRegion()
{
    const int w = width();
    const int h = height();
    // Starts from the full rectangle and takes single pixels out of the corners. Types without a
    // case stay rectangular.
    QRegion region(0, 0, w, h);
    const auto cut = [&](std::initializer_list<QPoint> points) {
        for (const QPoint &p : points)
            region -= QRegion(p.x(), p.y(), 1, 1);
    };
    switch (m_buttonType) {
    case ButtonTypes::QvButton:
    case ButtonTypes::KDE2:
        cut({{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}});
        break;
    case ButtonTypes::JavaMetal:
        cut({{w - 1, 0}, {0, h - 1}});
        break;
    case ButtonTypes::WindowsXP:
    case ButtonTypes::Mac:
        // Three pixels go from each corner. On a button 100 wide the top right one loses (98, 0),
        // (99, 0) and (99, 1).
        cut({{0, 0}, {1, 0}, {0, 1}, {w - 2, 0}, {w - 1, 0}, {w - 1, 1}, {0, h - 1}, {1, h - 1}, {0, h - 2},
             {w - 2, h - 1}, {w - 1, h - 1}, {w - 1, h - 2}});
        break;
    case ButtonTypes::OvalFlat:
        region = QRegion(0, 0, w, h, QRegion::Ellipse);
        break;
    default:
        break;
    }
    // The mask limits mouse input as well as painting: a press on a removed corner goes to
    // whatever lies beneath.
    setMask(region);
}

// What lies under the button: the parent's own painting of that area (without its children), so a
// TRANSPARENT button shows the container's background. Nothing is captured without a parent.
void QvButton::captureBackground()
{
    m_background = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // This colour is what remains when there is no parent to render.
    m_background.fill(palette().color(QPalette::Button));
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // The region is in the parent's coordinates and lands at the image's origin. Children must
    // stay out, or the button would paint itself into its own background.
    parent->render(&m_background, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
}

QSize QvButton::sizeHint() const
{
    // An empty caption is measured as one X so that the height stays useful. A label of 40 x 13
    // gives 56 x 23.
    const QSize label = fontMetrics().size(Qt::TextShowMnemonic, text().isEmpty() ? QStringLiteral("X") : text());
    return label + QSize(16, 10);
}

// --- events -------------------------------------------------------------------------------------

bool QvButton::event(QEvent *event)
{
    // Handled ahead of the base class, which would play its press animation and click only
    // afterwards.
    if (event->type() == QEvent::Shortcut) {
        // The access key: a left click.
        m_lastButton = kVbLeft;
        click();
        return true;
    }
    // A new parent can mean a new window, and the key filter has to follow it.
    if (event->type() == QEvent::ParentChange && (m_default || m_cancel))
        watchWindow();
    return QAbstractButton::event(event);
}

bool QvButton::eventFilter(QObject *watched, QEvent *event)
{
    // The window gets a key only when it has the focus itself or the focused widget left the key
    // unhandled, so an editor that takes Enter keeps it.
    if (watched == m_watchedWindow && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool escape = key->key() == Qt::Key_Escape;
        // Enter on the keypad carries KeypadModifier and counts as plain Enter; with Ctrl, Alt or
        // Shift the key passes through.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if ((enter && m_default) || (escape && m_cancel)) {
                if (isEnabled() && isVisible()) {
                    m_lastButton = kVbLeft;
                    click();
                    // Consumes the key, so that the window does not act on Enter or Escape a
                    // second time. A disabled or hidden button lets it pass.
                    return true;
                }
            }
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

void QvButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas);
}

void QvButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    resizeProcedure();
}

void QvButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // An ancestor may have moved to another window, which sends this button no ParentChange;
    // showing it catches up with that.
    if (m_default || m_cancel)
        watchWindow();
    if (m_buttonType == ButtonTypes::Transparent)
        captureBackground();
    m_shown = true;
    computeColors();
    drawButton(Normal, true);
}

void QvButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    m_shown = false;
}

void QvButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    m_hasFocus = true;
    repaintButton();
}

void QvButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    m_hasFocus = false;
    repaintButton();
}

void QvButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        paintNormal();
        break;
    case QEvent::FontChange:
        layoutCaption();
        paintNormal();
        break;
    case QEvent::PaletteChange:
        // System colours reach the other schemes through the palette, so only those are recomputed
        // here.
        if (m_colorScheme != ColorTypes::Custom) {
            computeColors();
            repaintButton();
        }
        break;
    default:
        break;
    }
}

void QvButton::mousePressEvent(QMouseEvent *event)
{
    // The base class handler is not called, so QAbstractButton does not click on release by
    // itself; mouseReleaseEvent does it when this flag is set.
    m_clickArmed = true;
    mouseDownProcedure(QvVbInput::buttons(event->button()), QvVbInput::shiftState(event->modifiers()), float(event->position().x()),
                       float(event->position().y()));
}

void QvButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click: pressed again, but it completes no click.
    event->accept();
    if (m_lastButton == kVbLeft)
        mouseDownProcedure(kVbLeft, 0, 0.0f, 0.0f);
}

void QvButton::mouseMoveEvent(QMouseEvent *event)
{
    short button = QvVbInput::buttons(event->buttons());
    short shift = QvVbInput::shiftState(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    Q_EMIT MouseMove(button, shift, x, y);
    // With the right button or a higher code there is no hover change and no drawing, only the
    // MouseMove signal.
    if (button >= kVbRight)
        return;
    // Qt keeps sending moves to the pressed button after the pointer has left it, so a drag
    // outside shows it released.
    if (!isPointerOver()) {
        drawButton(Normal, false);
        return;
    }
    // Only the first move without a button starts the hover; m_hovering keeps the following ones
    // from emitting MouseOver again.
    if (button == 0 && !m_hovering) {
        m_overTimer->start();
        m_hovering = true;
        drawButton(Normal, true);
        Q_EMIT MouseOver();
    } else if (button == kVbLeft) {
        // Pressed with the hover colours, leaving no hover state behind.
        m_hovering = true;
        drawButton(Pressed, false);
        m_hovering = false;
    }
}

void QvButton::mouseReleaseEvent(QMouseEvent *event)
{
    short button = QvVbInput::buttons(event->button());
    short shift = QvVbInput::shiftState(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    const QPoint at = event->position().toPoint();
    // Decided before MouseUp, since a handler may resize or move the button. The release has to
    // fall inside the mask too; an empty mask means the whole rectangle counts.
    const bool completesClick = m_clickArmed && rect().contains(at) && (mask().isEmpty() || mask().contains(at));
    m_clickArmed = false;
    // A MouseUp handler may delete the button, and then no member may be touched any more.
    QPointer<QvButton> alive(this);
    Q_EMIT MouseUp(button, shift, x, y);
    if (!alive)
        return;
    if (button != kVbRight)
        drawButton(Normal, false);
    // Only the left button clicks (the last press's button, as a MouseDown handler may have left it).
    if (completesClick && m_lastButton == kVbLeft)
        click();
}

void QvButton::keyPressEvent(QKeyEvent *event)
{
    short code = QvVbInput::keyCodeOf(event->key());
    short shift = QvVbInput::shiftState(event->modifiers());
    // Holding Space down counts as one press; other keys go on repeating.
    if (event->isAutoRepeat() && code == kVbSpace) {
        event->accept();
        return;
    }
    Q_EMIT KeyDown(code, shift);
    if (code < 0 || code > 255)
        return; // a key code beyond one byte ends the handling, as it always has
    // Remembered for keyReleaseEvent, which clicks only if Space was the last key pressed.
    m_lastKey = code;
    // Keys that produce no text, such as the arrows, raise KeyDown but no KeyPress.
    if (!event->text().isEmpty()) {
        short ascii = short(event->text().at(0).unicode());
        Q_EMIT KeyPress(ascii);
    }
    switch (code) {
    case kVbSpace:
        // Only the look changes here; the click waits for the release of Space.
        drawButton(Pressed, false);
        break;
    case 37: // Left
    case 38: // Up
        focusNextPrevChild(false);
        break;
    case 39: // Right
    case 40: // Down
        focusNextPrevChild(true);
        break;
    default:
        // Enter, Escape and the rest go on to the window (default and cancel buttons, shortcuts).
        event->ignore();
        return;
    }
    event->accept();
}

void QvButton::keyReleaseEvent(QKeyEvent *event)
{
    // On some platforms a held key also sends repeated releases, and without this check each could
    // end in a click.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    short code = QvVbInput::keyCodeOf(event->key());
    short shift = QvVbInput::shiftState(event->modifiers());
    QPointer<QvButton> alive(this);
    Q_EMIT KeyUp(code, shift);
    if (!alive)
        return;
    // Both have to be Space. Space down, A down, Space up gives no click, because m_lastKey is 65
    // by then; nor does a Space pressed while another widget had the focus.
    if (m_lastKey == kVbSpace && code == kVbSpace) {
        m_lastKey = 0; // one Space, one click
        event->accept();
        click();
        return;
    }
    event->ignore();
}
