#pragma once

#include "controls/QvFormEnums.h"
#include "controls/QvForm_global.h"
#include "controls/QvSkin.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class QvPropertyBag;

// The skinned slider: a thumb picture dragged along a drawn rail (or a rail picture) over a
// 16-bit integer range. Change is raised whenever Value differs from the value it last reported,
// which starts at 0 for every slider. Enabled is the slider's own switch: a switched-off slider
// ignores presses but still raises Click, so the widget itself stays enabled.
class QVFORM_EXPORT QvSlider : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(qint32 Max READ Max WRITE setMax)
    Q_PROPERTY(qint32 Min READ Min WRITE setMin)
    Q_PROPERTY(qint32 Value READ Value WRITE setValue USER true)
    Q_PROPERTY(QvFormControl::sOrientationConstants Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(QvFormControl::sRailStyleConstants RailStyle READ RailStyle WRITE setRailStyle)
    Q_PROPERTY(bool ShowValueTip READ ShowValueTip WRITE setShowValueTip)
    Q_PROPERTY(QvFormControl::MnuStyle Style READ Style WRITE setStyle)

public:
    // RailStyle that paints the rail picture restored from the saved properties.
    static constexpr int PictureRail = 99;

    explicit QvSlider(QWidget *parent = nullptr);
    ~QvSlider() override;

    bool Enabled() const { return m_enabled; }
    void setEnabledProperty(bool enabled);
    // Min, Max and Value throw QvRuntimeError 380 for a value that breaks Min < Max or
    // Min <= Value <= Max, and Min and Max QvRuntimeError 6 beyond 16 bits (then nothing changed)
    // or for a range Max - Min above 32767 (the new bound is kept then, as before).
    qint32 Max() const { return m_max; }
    void setMax(qint32 max);
    qint32 Min() const { return m_min; }
    void setMin(qint32 min);
    qint32 Value() const { return m_value; }
    void setValue(qint32 value);
    QvFormControl::sOrientationConstants Orientation() const { return m_orientation; }
    void setOrientation(QvFormControl::sOrientationConstants orientation);
    QvFormControl::sRailStyleConstants RailStyle() const { return m_railStyle; }
    void setRailStyle(QvFormControl::sRailStyleConstants style);
    bool ShowValueTip() const { return m_showValueTip; }
    void setShowValueTip(bool show);
    QvFormControl::MnuStyle Style() const { return m_style; }
    // Loads thumb bitmap 5000 + style (vertical) or 5100 + style; throws QvResourceNotFound and
    // keeps the old style when the library holds no such bitmap.
    void setStyle(QvFormControl::MnuStyle style);

    bool isVertical() const { return m_orientation == QvFormControl::sOrientationConstants::Vertical; }
    // Where the thumb is now, in pixels of the control.
    QRect thumbRect() const;
    QRect railRect() const { return railFor(size(), m_thumb.size(), isVertical()); }

    // The thumb's offset along a track of `track` pixels (the control's length less the thumb's)
    // for `value`: from the start for a horizontal slider, from the top for a vertical one, where
    // Max is at the top. A track or range of 0 puts the thumb at Min's end.
    static double thumbOffset(int value, int min, int range, int track, bool vertical);
    // The value at thumb offset `offset`, rounded half to even.
    static int valueAt(double offset, int min, int range, int track, bool vertical);
    // The 4-pixel rail behind the thumb's centre for a control of `control` and a thumb of `thumb`.
    static QRect railFor(QSize control, QSize thumb, bool vertical);

    void readProperties(const QvPropertyBag &bag);
    void writeProperties(QvPropertyBag &bag) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void Change();
    void Click();
    void ArrivedFirst();
    void ArrivedLast();
    void MouseDown(short &Shift);
    void MouseUp(short &Shift);
    void PropertyChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool pictureRail() const;
    int track() const;
    void placeThumb(int value);
    void layOut();
    void dragTo(QPointF pos);
    void showValueTip();
    void closeValueTip();
    QvSkin::Series thumbSeries() const;
    void changed(const char *key);

    bool m_enabled = true;
    qint32 m_min = 0;
    qint32 m_max = 10;
    qint32 m_value = 0;
    qint32 m_range = 10;
    qint32 m_lastReported = 0;
    QvFormControl::sOrientationConstants m_orientation = QvFormControl::sOrientationConstants::Horizontal;
    QvFormControl::sRailStyleConstants m_railStyle = QvFormControl::sRailStyleConstants::RaisedSoft;
    bool m_showValueTip = true;
    QvFormControl::MnuStyle m_style = QvFormControl::MnuStyle::BlueClassic1;
    quint32 m_backColor = 0xE0E0E0;

    QImage m_thumb;
    QImage m_railPicture;
    QPointF m_thumbPos; // top-left corner of the thumb
    QPointF m_grab;     // the pointer's offset from the thumb's corner while dragging
    bool m_dragging = false;
    bool m_layingOut = false;
};
