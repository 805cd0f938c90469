#pragma once

// The designer's colour palette: a white box showing a 434 x 96 pixel picture of swatches (the
// 216 colours of six steps per part, rows of reds, greens, blues and greys) drawn in code. A mouse
// button released over it reports the colour under the pointer; it hides when it loses the focus.

#include <QImage>
#include <QWidget>

class GridDesPalette : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 434;
    static constexpr int kPictureHeight = 96;

    explicit GridDesPalette(QWidget *parent = nullptr);

    // The colour number (red in the low byte) of the picture's pixel; white beyond the picture.
    static qint64 colourAt(int x, int y);
    static QImage picture();

signals:
    // A button was released over the box with the colour under the pointer.
    void released(qint64 colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
