#pragma once

#include "controls/QvFormEnums.h"
#include "controls/QvForm_global.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class QvPropertyBag;

// What QvCheck and QvOption share: a 13 x 13 glyph cut from the skin's strip, a one-line caption
// to its right, the events, and a hover timer that notices when the pointer has left. A click
// raises Click first, then changes the value. Colours are VB colour numbers.
class QVFORM_EXPORT QvGlyphControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QvFormControl::MnuStyle Style READ Style WRITE setStyle)

public:
    enum class Look { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
    static constexpr int HoverPollMs = 10;
    // The caption of a disabled control, RGB(161, 161, 146).
    static constexpr quint32 DisabledCaptionColor = 0x92A1A1;

    // The control's own switch (QWidget::setEnabled); a disabled parent does not change it.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    // While disabled the caption keeps its grey; the colour shows once enabled again.
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    // Any number is kept; only 0..23 have a strip, others leave the glyph as it is.
    QvFormControl::MnuStyle Style() const { return m_skin; }
    void setStyle(QvFormControl::MnuStyle style);

    // The cell on show (-1 before any) and its look; the caption's box in pixels.
    int shownCell() const { return m_cell; }
    QImage glyph() const { return m_glyph; }
    QRectF captionRect() const { return m_captionRect; }

    void readProperties(const QvPropertyBag &bag);
    void writeProperties(QvPropertyBag &bag) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    void KeyDown(short &KeyCode, short &Shift);
    void KeyPress(short &KeyAscii);
    void KeyUp(short &KeyCode, short &Shift);
    void MouseOut();
    void MouseDown(short &Button, short &Shift, float &X, float &Y);
    void MouseMove(short &Button, short &Shift, float &X, float &Y);
    void MouseUp(short &Button, short &Shift, float &X, float &Y);
    void PropertyChanged(const QString &key);

protected:
    // The strip's geometry and the differences between the check box and the option button.
    struct Kind
    {
        int columns;           // of the strip
        int glyphBox;          // side of the glyph's box, pixels
        bool optionBehaviour;  // QvOption's order of events and its move rules
    };
    QvGlyphControl(const Kind &kind, QWidget *parent);

    // The strip of skin `skin` (null when there is none).
    virtual QImage strip(int skin) const = 0;
    // The cell base of the current value, or -1 when the value selects no cell.
    virtual int valueBase() const = 0;
    // Step 2 of a click: the value change.
    virtual void applyClick() = 0;
    virtual void readValue(const QvPropertyBag &bag) = 0;
    virtual void writeValue(QvPropertyBag &bag) const = 0;

    // Shows `look` of the current value (the disabled look replaces normal while disabled; hover
    // and pressed need the control enabled).
    void drawLook(Look look);
    void changed(const char *key);

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void layOut();
    void hoverTick();
    void click();
    bool inside(QPointF pos) const;
    // The position the events report: a point over the caption reports the caption's corner,
    // and over the option button's glyph the glyph's corner.
    QPointF reported(QPointF pos) const;

    Kind m_kind;
    QString m_caption;
    quint32 m_backColor = 0xE0E0E0;
    quint32 m_foreColor = 0;
    QvFormControl::MnuStyle m_skin = QvFormControl::MnuStyle::BlueClassic1;
    QImage m_glyph;
    int m_cell = -1;
    QRectF m_captionRect;
    QTimer m_hover;
    bool m_clickArmed = false;
};
