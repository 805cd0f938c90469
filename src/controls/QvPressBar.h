#pragma once

#include "controls/QvFormEnums.h"
#include "controls/QvForm_global.h"

#include <QImage>
#include <QWidget>

class QvPropertyBag;

// The skinned progress bar. The host sets Max, then Value on every step of a long operation; the
// bar stretches its fill picture over Value / Max of its width and shows the percentage. Colours
// are VB colour numbers (&H00BBGGRR&, or a system colour), translated when painting.
class QVFORM_EXPORT QvPressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint32 Value READ Value WRITE setValue)
    Q_PROPERTY(qint32 Max READ Max WRITE setMax)
    Q_PROPERTY(qint32 Min READ Min WRITE setMin)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QvFormControl::MnuStyle Style READ Style WRITE setStyle)
    Q_PROPERTY(QvFormControl::BdStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QvFormControl::BackStyles BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(short BorderWidth READ BorderWidth WRITE setBorderWidth)
    Q_PROPERTY(quint32 FillColor READ FillColor WRITE setFillColor)
    Q_PROPERTY(QvFormControl::FillStyleS FillStyle READ FillStyle WRITE setFillStyle)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)

public:
    explicit QvPressBar(QWidget *parent = nullptr);

    qint32 Value() const { return m_value; }
    // Throws QvRuntimeError 11 (division by zero) while Max is 0; nothing changes then.
    void setValue(qint32 value);
    qint32 Max() const { return m_max; }
    void setMax(qint32 max);
    // Kept and saved only: the bar always fills from 0.
    qint32 Min() const { return m_min; }
    void setMin(qint32 min);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    QvFormControl::MnuStyle Style() const { return m_style; }
    // Loads fill bitmap 3000 + style; throws QvResourceNotFound (and keeps the old style) when the
    // library holds no such bitmap.
    void setStyle(QvFormControl::MnuStyle style);
    QvFormControl::BdStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(QvFormControl::BdStyle style);
    QvFormControl::BackStyles BackStyle() const { return m_backStyle; }
    void setBackStyle(QvFormControl::BackStyles style);
    quint32 BorderColor() const { return m_borderColor; }
    void setBorderColor(quint32 color);
    short BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(short width);
    quint32 FillColor() const { return m_fillColor; }
    void setFillColor(quint32 color);
    QvFormControl::FillStyleS FillStyle() const { return m_fillStyle; }
    void setFillStyle(QvFormControl::FillStyleS style);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 color);

    // The frame's shape; saved and restored under "Shape", no property of its own.
    QvFormControl::Shapes frameShape() const { return m_shape; }

    // The shown text: " 42%" (one blank unless negative), Value / Max rounded to three places with
    // ties to even, then times 100. Throws QvRuntimeError 11 when max is 0.
    static QString percentText(qint32 value, qint32 max);
    // Width in pixels of the fill for `value` on a bar `barWidth` pixels wide: value / max of the
    // bar, worked out in floating point so that large maxima still fill; never negative and never
    // wider than the bar. Throws QvRuntimeError 11 when max is 0.
    static int fillWidth(qint32 value, qint32 max, int barWidth);

    // What is shown now (tests and hosts that mirror the bar).
    QString text() const { return m_text; }
    QRect fillRect() const;

    void readProperties(const QvPropertyBag &bag);
    void writeProperties(QvPropertyBag &bag) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void PropertyChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A click on the bar is the bar's: it raises nothing and does not pass to the window under it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void layOut();
    void layOutIfResized();
    void paintFrame(QPainter &painter) const;
    void changed(const char *key);

    qint32 m_value = 0;
    qint32 m_max = 100;
    qint32 m_min = 0;
    quint32 m_backColor = 0xE0E0E0;
    QvFormControl::MnuStyle m_style = QvFormControl::MnuStyle::BlueClassic1;
    QvFormControl::BdStyle m_borderStyle = QvFormControl::BdStyle::Solid;
    QvFormControl::BackStyles m_backStyle = QvFormControl::BackStyles::Transparent;
    quint32 m_borderColor = 0;
    short m_borderWidth = 1;
    quint32 m_fillColor = 0xE0E0E0;
    QvFormControl::FillStyleS m_fillStyle = QvFormControl::FillStyleS::Solid;
    QvFormControl::Shapes m_shape = QvFormControl::Shapes::RoundedRectangle;
    quint32 m_foreColor = 0;

    QImage m_fillPicture;
    int m_fillWidth = 0;
    QString m_text;
    int m_textLeft = 0;
    QSize m_layoutSize;
};
