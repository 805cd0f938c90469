/*
 * Keeps the pixels of one figure as a cropped image, turns those that differ from the clear colour
 * into the widget's mask, and translates mouse input into signals and drags. Drawing first grows
 * the image with coverSurface, then draws and marks m_surfaceChanged; when the outermost
 * DrawingCall ends, takeShape rebuilds the region and applyMask joins the visible handles to it.
 * Property setters and handle drags lead to RedrawFigure, with m_drawing holding back the
 * coordinate setters until the last one. Points are kept in twips, the image and the mask in
 * pixels.
 */
#include "desktop/DrawGragh.h"

#include "controls/QvPropertyBag.h"
#include "controls/QvVbInput.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "desktop/DrawGraghGeometry.h"
#include "desktop/PublicDraw.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace {

// At 15 twips to the pixel this is 6.67 pixels, so the real size is a whole number near it; later
// sums read the width back from the handle.
constexpr int kHandleTwips = 100;
constexpr qint32 kButtonFace = qint32(0x8000000F);
constexpr qint32 kWindowBackground = qint32(0x80000005);

// Pointer positions are reported in twips.
QPointF twipsAt(const QPointF &pixels)
{
    // 1440 twips to the inch over 96 pixels to the inch gives 15, whatever the screen's real
    // density: pixel 10 becomes 150.
    return pixels * 15.0;
}

} // namespace

DrawGragh::DrawingCall::DrawingCall(DrawGragh &control)
    : m_control(control)
{
    ++m_control.m_drawingDepth;
}

DrawGragh::DrawingCall::~DrawingCall()
{
    // With two calls nested the depth goes 2, 1, 0 and the shape is taken at 0 only, or not at all
    // when nothing marked the surface as changed.
    if (--m_control.m_drawingDepth == 0 && m_control.m_surfaceChanged)
        m_control.takeShape();
}

DrawGragh::DrawGragh(QWidget *parent)
    : QWidget(parent)
{
    m_clearColor = PublicDraw::TranslateColor(kButtonFace);
    setMouseTracking(true);
    const QColor handleColour = vb::colorFromVb(kWindowBackground);
    for (int i = 0; i < int(m_handles.size()); ++i) {
        auto *handle = new QLabel(this);
        handle->setObjectName(QStringLiteral("LabEdit_%1").arg(i));
        handle->resize(tw(kHandleTwips), tw(kHandleTwips));
        handle->setFrameShape(QFrame::Box);
        handle->setLineWidth(1);
        handle->setAutoFillBackground(true);
        QPalette palette = handle->palette();
        palette.setColor(QPalette::Window, handleColour);
        handle->setPalette(palette);
        handle->setCursor(Qt::SizeAllCursor);
        // An explicit hide keeps Qt from showing the handle together with its parent; only
        // setLostFos(false) brings it up.
        handle->hide();
        handle->installEventFilter(this);
        m_handles[std::size_t(i)] = handle;
    }
    applyMask();
}

DrawGragh::~DrawGragh() = default;

// Any index outside 0 to 2 gives null. The label stays owned by the control.
QLabel *DrawGragh::LabEdit(int index) const
{
    return index >= 0 && index < int(m_handles.size()) ? m_handles[std::size_t(index)] : nullptr;
}

void DrawGragh::notify(const char *name)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(name));
}

// Unlike the coordinate setters, the setters of width, style, colour, kind and arrow head call
// RedrawFigure without looking at m_drawing themselves.
void DrawGragh::setLineWidth(qint32 value)
{
    m_lineWidth = value;
    notify("LineWidth");
    RedrawFigure();
}

void DrawGragh::setLineStype(qint32 value)
{
    m_lineStyle = value;
    notify("LineStype");
    RedrawFigure();
}

void DrawGragh::setLineColor(qint32 value)
{
    m_lineColor = value;
    notify("LineColor");
    RedrawFigure();
}

void DrawGragh::setDrawGType(qint32 value)
{
    m_kind = value;
    notify("DrawGType");
    RedrawFigure();
}

void DrawGragh::setArrowHeadWid(qint32 value)
{
    m_arrowHead = value == 0 ? 50 : value;
    notify("ArrowHeadWid");
    RedrawFigure();
}

// The new value is stored and announced even while m_drawing is false; only the redraw is left
// out, so the next drawing assignment picks it up.
void DrawGragh::setStartX(float value)
{
    m_startX = value;
    notify("StartX");
    if (m_drawing)
        RedrawFigure();
}

void DrawGragh::setStartY(float value)
{
    m_startY = value;
    notify("StartY");
    if (m_drawing)
        RedrawFigure();
}

void DrawGragh::setEndX(float value)
{
    m_endX = value;
    notify("EndX");
    if (m_drawing)
        RedrawFigure();
}

void DrawGragh::setEndY(float value)
{
    m_endY = value;
    notify("EndY");
    if (m_drawing)
        RedrawFigure();
}

// True hides the handles and false shows them. The mask must follow at once, since a handle
// outside it would neither show nor take the mouse.
void DrawGragh::setLostFos(bool value)
{
    m_lostFocus = value;
    for (QLabel *handle : m_handles)
        handle->setVisible(!value);
    applyMask();
}

// --- surface and shape ---

void DrawGragh::ensureSurface()
{
    // What lies beyond the control's edge is lost, as a smaller surface would lose it.
    const QRect stored = storedSurfaceRect();
    const QRect kept = stored & rect();
    if (kept == stored)
        return;
    // The kept part is in control coordinates and copy wants piece coordinates: with the origin at
    // x 100, a piece 200 wide and a control 250 wide, columns 100 to 249 are kept, which are 0 to
    // 149 of the piece.
    m_surface = kept.isEmpty() ? QImage() : m_surface.copy(kept.translated(-m_surfaceOrigin));
    m_surfaceOrigin = kept.isEmpty() ? QPoint() : kept.topLeft();
    m_surfaceChanged = true;
}

void DrawGragh::coverSurface(const QRect &pixels)
{
    // Cropping comes first so that the stored piece lies inside the control; otherwise the union
    // below could reach past its edge.
    ensureSurface();
    const QRect wanted = pixels & rect();
    const QRect stored = storedSurfaceRect();
    if (wanted.isEmpty() || stored.contains(wanted))
        return;
    // A control holding many figures takes the whole surface once the piece would cover half of
    // it, rather than copying a growing piece again and again.
    QRect grown = stored.isEmpty() ? wanted : (stored | wanted);
    // In a control of 800 by 600, a union of 500 by 500 gives 500000 against 480000, so the whole
    // surface is taken; 400 by 500 gives 400000 and stays a piece.
    if (!stored.isEmpty() && 2LL * grown.width() * grown.height() > qint64(width()) * height())
        grown = rect();
    QImage piece(grown.size(), QImage::Format_RGB32);
    piece.setDevicePixelRatio(1.0);
    piece.fill(QColor(vb::colorFromVb(m_clearColor)));
    if (!m_surface.isNull()) {
        QPainter painter(&piece);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(stored.topLeft() - grown.topLeft(), m_surface);
    }
    m_surface = piece;
    m_surfaceOrigin = grown.topLeft();
}

void DrawGragh::clearSurface()
{
    // The piece stays, cleared: a figure redrawn while it is dragged, or the figures of a menu
    // drawn anew, mostly land where the last ones were, and new memory costs its first touch.
    m_surface.fill(QColor(vb::colorFromVb(m_clearColor)));
    m_surfaceChanged = true;
    update();
}

QImage DrawGragh::surface() const
{
    // At least one pixel each way, because a QImage of zero width or height is null and could not
    // be filled or painted on.
    QImage whole(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    whole.setDevicePixelRatio(1.0);
    whole.fill(QColor(vb::colorFromVb(m_clearColor)));
    if (!m_surface.isNull()) {
        QPainter painter(&whole);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_surfaceOrigin, m_surface);
    }
    return whole;
}

qint32 DrawGragh::surfaceColor(int x, int y) const
{
    if (!QRect(QPoint(), size().expandedTo(QSize(1, 1))).contains(x, y))
        return PublicDraw::kInvalidColor;
    const QPoint at = QPoint(x, y) - m_surfaceOrigin;
    // Inside the control but outside the stored piece nothing was drawn, so the answer is the
    // clear colour without any image access.
    if (!QRect(QPoint(), m_surface.size()).contains(at))
        return m_clearColor;
    return PublicDraw::PixelColor(m_surface, at.x(), at.y());
}

void DrawGragh::setSurfacePixel(const QPointF &twips, qint32 colour)
{
    const QPoint at(DrawGraghGeometry::toPixels(twips.x()), DrawGraghGeometry::toPixels(twips.y()));
    // This must run before the origin is read below, since growing the piece can move the origin.
    coverSurface(QRect(at, QSize(1, 1)));
    PublicDraw::SetPixelColor(m_surface, at.x() - m_surfaceOrigin.x(), at.y() - m_surfaceOrigin.y(), colour);
    m_surfaceChanged = true;
}

// Rebuilds the region from the pixels. A pixel drawn in exactly the clear colour counts as not
// drawn, so it is see-through and lets the mouse pass.
void DrawGragh::takeShape()
{
    m_surfaceChanged = false;
    if (m_surface.isNull()) {
        m_figureShape = QRegion();
    } else {
        const QColor clear = vb::colorFromVb(m_clearColor);
        // The bitmap's set bits (the region) are the pixels that differ from the clear colour.
        const QImage mask = m_surface.createMaskFromColor(clear.rgb(), Qt::MaskInColor);
        m_figureShape = QRegion(QBitmap::fromImage(mask)).translated(m_surfaceOrigin);
    }
    applyMask();
    update();
}

void DrawGragh::applyMask()
{
    QRegion shape = m_figureShape;
    for (const QLabel *handle : m_handles) {
        // isHidden tells the handle's own state; isVisible would also be false while the control's
        // window is not yet shown, and the handle would be missing from the mask.
        if (!handle->isHidden())
            shape += handle->geometry();
    }
    // An empty region would take the mask away and show the whole control; a pixel outside it
    // keeps everything see-through.
    if (shape.isEmpty())
        shape = QRegion(-1, -1, 1, 1);
    setMask(shape);
}

void DrawGragh::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The stored piece may cover only part of the control, so the rest of the exposed area needs
    // the clear colour first.
    painter.fillRect(event->rect(), QColor(vb::colorFromVb(m_clearColor)));
    if (!m_surface.isNull())
        painter.drawImage(m_surfaceOrigin, m_surface);
}

void DrawGragh::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Held before the crop, so that a crop which marks the surface changed has its shape retaken
    // when this scope ends.
    DrawingCall call(*this);
    ensureSurface();
}

// --- pointer ---

void DrawGragh::reportMouse(void (DrawGragh::*signal)(short &, short &, float &, float &), QMouseEvent *event,
                            Qt::MouseButtons buttons)
{
    // The signals pass their arguments by reference, so they need locals; whatever a receiver
    // writes into them is dropped here.
    short button = QvVbInput::buttons(buttons);
    short shift = QvVbInput::shiftState(event->modifiers());
    const QPointF at = twipsAt(event->position());
    float x = float(at.x());
    float y = float(at.y());
    Q_EMIT(this->*signal)(button, shift, x, y);
}

void DrawGragh::mousePressEvent(QMouseEvent *event)
{
    // A receiver of the signal may delete the control, so members are touched afterwards only if
    // this pointer still holds.
    QPointer<DrawGragh> alive(this);
    reportMouse(&DrawGragh::MouseDown, event, event->button());
    if (alive)
        m_pressed = true;
}

void DrawGragh::mouseDoubleClickEvent(QMouseEvent *)
{
    // Qt sends this in place of the second press and m_pressed stays false, which is how the
    // release that follows knows to raise no click.
    QPointer<DrawGragh> alive(this);
    PlaceHandles();
    Q_EMIT Click();
    if (alive)
        Q_EMIT DBClick();
}

void DrawGragh::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on, moves arrive without a button too; those raise MouseMove, and moves
    // after a press on the figure raise MouseDrop.
    reportMouse(m_pressed ? &DrawGragh::MouseDrop : &DrawGragh::MouseMove, event, event->buttons());
}

void DrawGragh::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of a double click's second press ends no click of its own.
    const bool clicks = m_pressed && rect().contains(event->position().toPoint());
    QPointer<DrawGragh> alive(this);
    // Whether this is a click was settled above, before a receiver can run and change the
    // control's state or size.
    reportMouse(&DrawGragh::MouseUp, event, event->button());
    if (!alive)
        return;
    m_pressed = false;
    if (clicks) {
        PlaceHandles();
        Q_EMIT Click();
    }
}

// --- handles ---

void DrawGragh::centreHandle(int index, float x, float y)
{
    QLabel *handle = m_handles[std::size_t(index)];
    const double halfWidth = twipsOf(handle->width()) / 2.0;
    const double halfHeight = twipsOf(handle->height()) / 2.0;
    handle->move(DrawGraghGeometry::toPixels(x - halfWidth), DrawGraghGeometry::toPixels(y - halfHeight));
}

void DrawGragh::placeMiddleHandle()
{
    // Averaging the top left corners is enough because all handles have the same size. Both end
    // handles must already be in place.
    const QLabel *first = m_handles[0];
    const QLabel *second = m_handles[1];
    const double left = (twipsOf(first->x()) + twipsOf(second->x())) / 2.0;
    const double top = (twipsOf(first->y()) + twipsOf(second->y())) / 2.0;
    m_handles[2]->move(DrawGraghGeometry::toPixels(left), DrawGraghGeometry::toPixels(top));
}

void DrawGragh::PlaceHandles()
{
    centreHandle(0, m_startX, m_startY);
    centreHandle(1, m_endX, m_endY);
    placeMiddleHandle();
    applyMask();
}

void DrawGragh::handlePress(int index, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton)
        return;
    // The counter carries over from earlier drags, so a press can raise it from 3 to 4; the test
    // for 3 or more in handleMove covers that.
    ++m_moveCounter;
    // The grab point is relative to the middle handle's corner, and handleMove measures the shift
    // from it.
    if (index == 2)
        m_grab = twipsAt(event->position());
}

void DrawGragh::handleMove(int index, QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    const QPointF at = twipsAt(event->position());
    const double x = at.x();
    const double y = at.y();
    // Positions are relative to the handle, so this ignores the pointer within 2 pixels of its top
    // left corner, and such moves do not advance the counter either.
    if (x >= -30 && x <= 30 && y >= -30 && y <= 30)
        return;
    // After a press only one move in four redraws.
    if (m_moveCounter != 0) {
        // From 1 the counter runs to 2, 3 and 0 over three skipped moves; the fourth finds 0,
        // draws and sets it back to 1.
        m_moveCounter = m_moveCounter >= 3 ? 0 : qint16(m_moveCounter + 1);
        return;
    }
    m_moveCounter = 1;

    // Spans the clearing and the redraw, so the shape is taken once, from the finished figure.
    DrawingCall call(*this);
    // Keeps the first coordinate setter from drawing a half-moved figure. It is switched on again
    // before the last one, and stays on after the drag whatever the host had set.
    m_drawing = false;
    QLabel *handle = m_handles[std::size_t(index)];
    const double left = twipsOf(handle->x());
    const double top = twipsOf(handle->y());
    const double half = twipsOf(handle->width()) / 2.0;
    if (index == 0 || index == 1) {
        // The new point is the handle's centre plus the pointer's offset: a left edge at 1500,
        // half a width of 52.5 and an x of 60 give 1612.5. The handles are square, so half serves
        // for both axes.
        if (index == 0)
            setStartX(float(left + half + x));
        else
            setEndX(float(left + half + x));
        // Removes the figure at its old place, which would otherwise remain beside the new one.
        clearSurface();
        m_drawing = true;
        if (index == 0) {
            setStartY(float(top + half + y));
            centreHandle(0, m_startX, m_startY);
        } else {
            setEndY(float(top + half + y));
            centreHandle(1, m_endX, m_endY);
        }
        placeMiddleHandle();
        applyMask();
        return;
    }
    clearSurface();
    // Grabbed at 45 with the pointer now at 105, both points shift by 60 twips, so length and
    // direction stay. The handle follows the figure, which keeps m_grab valid for the next move.
    const double moveX = x - m_grab.x();
    const double moveY = y - m_grab.y();
    setEndX(float(m_endX + moveX));
    setEndY(float(m_endY + moveY));
    setStartX(float(m_startX + moveX));
    m_drawing = true;
    // The fourth and last coordinate, the only one set with drawing on, so it alone causes the
    // redraw.
    setStartY(float(m_startY + moveY));
    PlaceHandles();
}

bool DrawGragh::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < int(m_handles.size()); ++i) {
        if (watched != m_handles[std::size_t(i)])
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            handlePress(i, static_cast<QMouseEvent *>(event));
            // Consuming the event matters: a QLabel would let it pass to its parent, and the
            // control would treat it as a press on the figure.
            return true;
        case QEvent::MouseMove:
            handleMove(i, static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true; // the handles raise none of the figure's events
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- saved properties ---

void DrawGragh::readProperties(const QvPropertyBag &bag)
{
    // Fields are set directly, so loading neither raises PropertyChanged nor redraws. The defaults
    // here must match those in writeProperties, or a property left at its default could come back
    // different.
    m_lineWidth = bag.read(QStringLiteral("LineWidth"), 100).toInt();
    m_lineStyle = bag.read(QStringLiteral("LineStype"), 0).toInt();
    m_kind = bag.read(QStringLiteral("DrawGType"), -1).toInt();
    m_lineColor = bag.read(QStringLiteral("LineColor"), 0).toInt();
    m_startX = bag.read(QStringLiteral("StartX"), 0.0f).toFloat();
    m_startY = bag.read(QStringLiteral("StartY"), 0.0f).toFloat();
    m_endX = bag.read(QStringLiteral("EndX"), 0.0f).toFloat();
    m_endY = bag.read(QStringLiteral("EndY"), 0.0f).toFloat();
    m_spacing = bag.read(QStringLiteral("LineJG"), 1000).toInt();
    m_storedBackColor = bag.read(QStringLiteral("BackColor"), 0).toInt();
    m_arrowHead = bag.read(QStringLiteral("ArrowHeadWid"), 50).toInt();
    m_accessKeys = bag.read(QStringLiteral("ArrowHead"), QString()).toString();
}

void DrawGragh::writeProperties(QvPropertyBag &bag) const
{
    // The names are the saved format: renaming one makes reading fall back to the default for
    // properties saved before. LostFos, WriteGraghORNot and Run_State are not saved.
    bag.write(QStringLiteral("LineWidth"), m_lineWidth, 100);
    bag.write(QStringLiteral("LineStype"), m_lineStyle, 0);
    bag.write(QStringLiteral("DrawGType"), m_kind, -1);
    bag.write(QStringLiteral("LineColor"), m_lineColor, 0);
    bag.write(QStringLiteral("StartX"), m_startX, 0.0f);
    bag.write(QStringLiteral("StartY"), m_startY, 0.0f);
    bag.write(QStringLiteral("EndX"), m_endX, 0.0f);
    bag.write(QStringLiteral("EndY"), m_endY, 0.0f);
    bag.write(QStringLiteral("LineJG"), m_spacing, 1000);
    bag.write(QStringLiteral("BackColor"), m_storedBackColor, 0);
    bag.write(QStringLiteral("ArrowHeadWid"), m_arrowHead, 50);
    bag.write(QStringLiteral("ArrowHead"), m_accessKeys, QString());
}
