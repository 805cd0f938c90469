#pragma once

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QPolygon>
#include <QTimer>
#include <QWidget>

// What a QvToolTip hands its balloon: the window it anchors to and copies of its properties.
struct QvBalloonState
{
    QPointer<QWidget> anchor; // the widget under the pointer at ShowTip
    bool anchoredToNothing = false; // the pointer was over none of our widgets
    QString titleText;
    QString tipText;
    QString fontName;
    double fontSize = 8.25;
    quint32 backColor = 0x9BFFFF;
    quint32 frameColor = 0;
    quint32 titleColor = 0;
    quint32 tipColor = 0;
    qint16 icon = 2;
};

// The balloon window: at most one per application. It waits 300 ms after it is asked for, then
// shows at the pointer if the pointer still rests on the anchor, and closes (deleting itself) as
// soon as the pointer is over any other widget. The window takes no input and never counts as
// the widget under the pointer.
class QvBalloon : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 300;
    static constexpr int PollMs = 10;

    // Asks for the balloon of `state`. A balloon already waiting or shown with the same anchor and
    // texts stays as it is; any other one is closed and this one takes its place.
    static void request(const QvBalloonState &state);
    static QvBalloon *current();
    static void closeCurrent();

    // The widget under `globalPos` as the balloon sees it: the deepest visible widget there, or its
    // nearest enabled parent when it is disabled; null over no widget of ours.
    static QWidget *widgetAt(QPoint globalPos);
    // The icon pictures, 16 x 16: 0 exclamation, 1 question, 2 information, 3 critical.
    static QImage icon(int index);

    const QvBalloonState &state() const { return m_state; }
    bool isPlaced() const { return m_placed; }
    QSize boxSize() const { return m_box; }
    int boxTop() const { return m_boxTop; }
    QPolygon pointer() const { return m_pointer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit QvBalloon(const QvBalloonState &state);
    void tick();
    void place();
    QPainterPath outline() const;
    bool anchorUnder(QPoint globalPos) const;

    QvBalloonState m_state;
    QTimer m_timer;
    bool m_placed = false;
    QSize m_box;
    int m_boxTop = 0;
    QPolygon m_pointer;
    QFont m_titleFont;
    QFont m_tipFont;
    QRect m_titleRect;
    QRect m_tipRect;
};
