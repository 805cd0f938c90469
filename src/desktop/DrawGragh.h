#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <initializer_list>
#include <utility>

class QvPropertyBag;

// The diagram line control: one figure between two points (an arrow with two barbs, a plain line,
// an outlined block arrow or a rectangle with rounded corners) drawn onto the control's own
// persistent surface. Only the figure's pixels and the visible handles show and take the mouse;
// everywhere else a press reaches whatever lies beneath. Coordinates are twips of the control's
// client space, pen widths pixels, colours VB colour numbers.
//
// A host lays many of these over one canvas, each as large as the canvas, so the surface stores
// only the piece that holds what was drawn: everywhere else it is the clear colour. A
// canvas-sized image per control would cost megabytes of first-touched memory each.
//
// A host batches its assignments between WriteGraghORNot false and true so that the figure is
// drawn once, by the last drawing assignment.
class DrawGragh : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint32 LineWidth READ LineWidth WRITE setLineWidth)
    Q_PROPERTY(qint32 LineStype READ LineStype WRITE setLineStype)
    Q_PROPERTY(qint32 LineColor READ LineColor WRITE setLineColor)
    Q_PROPERTY(float StartX READ StartX WRITE setStartX)
    Q_PROPERTY(float StartY READ StartY WRITE setStartY)
    Q_PROPERTY(float EndX READ EndX WRITE setEndX)
    Q_PROPERTY(float EndY READ EndY WRITE setEndY)
    Q_PROPERTY(qint32 DrawGType READ DrawGType WRITE setDrawGType)
    Q_PROPERTY(bool LostFos READ LostFos WRITE setLostFos)
    Q_PROPERTY(bool WriteGraghORNot READ WriteGraghORNot WRITE setWriteGraghORNot)
    Q_PROPERTY(qint32 ArrowHeadWid READ ArrowHeadWid WRITE setArrowHeadWid)
    Q_PROPERTY(qint32 Run_State READ Run_State WRITE setRun_State)
    Q_PROPERTY(const QImage *BackColorHandle READ BackColorHandle WRITE setBackColorHandle)

public:
    // The name by which the windows that host the control refer to it.
    static constexpr const char *ClassName = "科瓦恩数据平台.DrawGragh";

    // Figure kinds.
    enum Kind : qint32 { SolidArrow = 1, PlainLine = 2, HollowArrow = 4, RoundedRectangle = 5 };
    // Run_State of a figure being edited: every redraw clears first.
    static constexpr qint32 kEditing = 4;

    explicit DrawGragh(QWidget *parent = nullptr);
    ~DrawGragh() override;

    qint32 LineWidth() const { return m_lineWidth; }
    void setLineWidth(qint32 value);
    qint32 LineStype() const { return m_lineStyle; }
    void setLineStype(qint32 value);
    qint32 LineColor() const { return m_lineColor; }
    void setLineColor(qint32 value);
    float StartX() const { return m_startX; }
    void setStartX(float value);
    float StartY() const { return m_startY; }
    void setStartY(float value);
    float EndX() const { return m_endX; }
    void setEndX(float value);
    float EndY() const { return m_endY; }
    void setEndY(float value);
    qint32 DrawGType() const { return m_kind; }
    void setDrawGType(qint32 value);
    bool LostFos() const { return m_lostFocus; }
    void setLostFos(bool value);
    bool WriteGraghORNot() const { return m_drawing; }
    void setWriteGraghORNot(bool value) { m_drawing = value; }
    qint32 ArrowHeadWid() const { return m_arrowHead; }
    void setArrowHeadWid(qint32 value);
    qint32 Run_State() const { return m_runState; }
    void setRun_State(qint32 value) { m_runState = value; }
    // The picture lying under the control on screen, whose pixels the fringes of thick strokes
    // blend with; null for none. The host keeps it alive while it is set.
    const QImage *BackColorHandle() const { return m_background; }
    void setBackColorHandle(const QImage *value) { m_background = value; }

    // Clears the surface: the control becomes see-through except for visible handles.
    Q_INVOKABLE void Cls_DG();
    // The rounded rectangle with corners (ax, ay) and (bx, by). An argument of 0 stands for the
    // stored point or LineColor and is written back.
    void DrawGrRectangle(float &ax, float &ay, float &bx, float &by, qint32 &colour);
    // One rounded corner centred on (cx, cy): a band of dotted quarter rings in `quadrant` 1 to 4.
    void DrawGRCircleFo(float &cx, float &cy, qint32 &radius, qint16 &quadrant, qint32 &colour);
    // A line, or the outline of the box the two points span, with a pen of `penStyle` (0 solid,
    // 1 dashed, 2 dotted, 3 and 4 dash-dot), `penWidth` pixels and `colour`. Neither looks at
    // WriteGraghORNot nor clears. Zero arguments as in DrawGrRectangle.
    void WirteLineByApi(float &ax, float &ay, float &bx, float &by, qint32 &penStyle, qint32 &penWidth,
                        qint32 &colour, bool &box);

    // The saved properties, read without drawing.
    void readProperties(const QvPropertyBag &bag);
    void writeProperties(QvPropertyBag &bag) const;

    // The surface as drawn, at the control's size (built on each call), and the part of the
    // control that shows and takes the mouse.
    QImage surface() const;
    QRegion visibleShape() const { return m_figureShape; }
    // One pixel of the surface as a colour number; PublicDraw::kInvalidColor outside the control.
    qint32 surfaceColor(int x, int y) const;
    // Where the stored piece of the surface lies, in pixels of the control; empty while nothing
    // has been drawn.
    QRect storedSurfaceRect() const { return {m_surfaceOrigin, m_surface.size()}; }
    // The clear colour (the button face) as a VB colour number.
    qint32 clearColor() const { return m_clearColor; }
    // The editing handles: 0 on the first point, 1 on the second, 2 between them.
    QLabel *LabEdit(int index) const;

Q_SIGNALS:
    void PropertyChanged(const QString &name);
    void DBClick();
    void Click();
    void MouseDown(short &Button, short &Shift, float &X, float &Y);
    void MouseMove(short &Button, short &Shift, float &X, float &Y);
    void MouseUp(short &Button, short &Shift, float &X, float &Y);
    void MouseDrop(short &Button, short &Shift, float &X, float &Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Takes the visible shape once, when the outermost drawing call ends and the surface changed.
    // A host that draws many figures onto one control in a row holds one around them all, so the
    // shape is taken once instead of once a figure.
    class DrawingCall
    {
    public:
        explicit DrawingCall(DrawGragh &control);
        ~DrawingCall();
        DrawingCall(const DrawingCall &) = delete;
        DrawingCall &operator=(const DrawingCall &) = delete;

    private:
        DrawGragh &m_control;
    };

private:

    void RedrawFigure();
    void DrawSegment(float &x1, float &y1, float &x2, float &y2, qint32 &style, qint32 &width,
                     const QImage *background);
    void DrawThickSegment(float &x1, float &y1, float &x2, float &y2, qint32 &width, qint32 &colour,
                          const QImage *background);
    // Each segment with LineStype and LineWidth.
    void drawSegments(std::initializer_list<std::pair<QPointF, QPointF>> segments, const QImage *background);
    void DrawSolidArrow(const QImage *background);
    void DrawHollowArrow(const QImage *background);
    std::array<QPointF, 6> arrowPoints(int kind);
    void PlaceHandles();

    void ensureSurface();
    void coverSurface(const QRect &pixels);
    void coverFigure();
    void clearSurface();
    void setSurfacePixel(const QPointF &twips, qint32 colour);
    void strokeLine(const QPoint &from, const QPoint &to, const QPen &pen);
    void takeShape();
    void applyMask();
    void notify(const char *name);
    void handlePress(int index, QMouseEvent *event);
    void handleMove(int index, QMouseEvent *event);
    void centreHandle(int index, float x, float y);
    void placeMiddleHandle();
    void reportMouse(void (DrawGragh::*signal)(short &, short &, float &, float &), QMouseEvent *event,
                     Qt::MouseButtons buttons);

    qint32 m_lineWidth = 100;
    qint32 m_lineStyle = 0;
    qint32 m_lineColor = 0;
    float m_startX = 0;
    float m_startY = 0;
    float m_endX = 0;
    float m_endY = 0;
    qint32 m_kind = -1;
    qint32 m_arrowHead = 50;
    const QImage *m_background = nullptr;
    qint32 m_runState = 0;
    bool m_drawing = true;
    bool m_lostFocus = true;
    qint32 m_spacing = 1000;
    qint32 m_storedBackColor = 0;
    QString m_accessKeys;

    bool m_pressed = false;
    qint16 m_moveCounter = 0;
    QPointF m_grab;

    // The stored piece of the surface and where its top left pixel lies in the control.
    QImage m_surface;
    QPoint m_surfaceOrigin;
    qint32 m_clearColor = 0;
    QRegion m_figureShape;
    int m_drawingDepth = 0;
    bool m_surfaceChanged = false;
    std::array<QLabel *, 3> m_handles{};
};
