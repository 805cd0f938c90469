#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class QTimer;
class QVariantAnimation;

namespace xtp {

// One item of a popup window: a text placed by its left, top, right and bottom edges, with its
// own font weight, colours and text format.
class PopupItem : public QLabel
{
    Q_OBJECT

public:
    // Text-format flag that wraps the text at word boundaries.
    static constexpr int WordBreak = 16;

    PopupItem(const QRect &place, const QString &caption, QWidget *parent);

    void setBold(bool bold);
    void setTextColor(const QColor &color);
    // Fill and outline; an item with neither is transparent.
    void setBackColor(const QColor &color);
    void setBorderColor(const QColor &color);
    QColor backColor() const { return m_back; }
    void setTextFormat(int flags);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_back;
    QColor m_border;
};

// The popup notice window in the corner of its owner window (of the screen when it has none shown):
// a frameless window of items, faded in over the animation time, shown for the display time, or
// longer while its wrapped text needs more time to be read, and then closed. The user may drag it
// when allowed.
class PopupControl : public QWidget
{
    Q_OBJECT

public:
    enum PopupState { Closed = 0, Showing = 1 };

    explicit PopupControl(QWidget *parent = nullptr);

    PopupItem *AddItem(int left, int top, int right, int bottom, const QString &caption);
    void RemoveAllItems();
    QList<PopupItem *> items() const;

    void SetPopupSize(int width, int height);
    // Where the window stands (screen coordinates); until it is set, the bottom-right corner of the
    // owner window, within the screen, or of the screen when no owner window is shown.
    void SetPopupPos(const QPoint &topLeft);
    QPoint popupPos() const;

    int AnimateDelay = 256;   // milliseconds of fading in; 0 shows it at once
    int ShowDelay = 1300;     // milliseconds it stays at least before it closes
    // Milliseconds of reading given to each character of its wrapped text items; a longer text
    // stays longer than the display time.
    static constexpr int ReadingPerCharacter = 150;
    int Transparency = 255;   // 0 to 255
    bool AllowMove = false;
    int VisualTheme = 0;

    PopupState State() const { return m_state; }
    void Show();
    void Close();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint corner() const;
    int readingTime() const;
    void closeUnlessPointedAt();

    PopupState m_state = Closed;
    bool m_placed = false;
    QPoint m_dragOffset;
    QTimer *m_closeTimer = nullptr;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace xtp
