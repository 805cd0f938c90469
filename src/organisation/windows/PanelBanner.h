#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPalette;

// The colour of each pixel column 0..columns of the banner: starting from the button-face colour
// it brightens by (15, 15, 20) per column, turns down once red passes the top (255, or face red
// + 50 when that leaves room) and up again 100 below it. A part above 255 shows as 255; a column
// with a negative part has no line (an invalid colour).
QList<QColor> PanelBannerColumns(const QColor &face, int columns);

// The banner's picture: the gradient over the full height and the first six characters of the
// text one under another, in the shadow colour with a window-coloured highlight beside them.
QPixmap PanelBannerPicture(const QSize &pixels, const QPalette &palette, const QString &text);

// The strip beside a window's side panel that slides the panel away or back when clicked. It
// keeps its drawing as a picture, drawn again whenever its size changes.
class PanelBanner : public QWidget
{
    Q_OBJECT

public:
    explicit PanelBanner(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    const QPixmap &picture() const { return m_picture; }
    // Draws the gradient and the text again; a failure leaves the last drawing.
    void Redraw();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_text;
    QPixmap m_picture;
    bool m_pressed = false;
};
