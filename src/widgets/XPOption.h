#pragma once

#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QVariantMap>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

// An option mark with a caption beside it, drawn from six state pictures: it highlights under the
// mouse, shows a pressed look and toggles its value on each click.
class XPOption : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled_)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(QFont Font READ Font WRITE setFont_)

public:
    explicit XPOption(QWidget *parent = nullptr);

    QString Caption() const;
    void setCaption(const QString &caption);
    bool Enabled() const { return isEnabled(); }
    void setEnabled_(bool enabled);
    bool Value() const { return m_value; }
    void setValue(bool value);
    QFont Font() const;
    void setFont_(const QFont &font);

    // The design values that differ from their defaults.
    QVariantMap WriteProperties() const;
    void ReadProperties(const QVariantMap &properties);

    // One tick of the hover timer: the mark returns to its normal look once the pointer has moved
    // away (moves inside the control keep renewing the remembered position).
    void Timer1_Timer();

    QLabel *imgCheckBox;
    QPixmap imgNone, imgOver, imgDown, imgChecked, imgCheckedOver, imgCheckedDown;
    QLabel *Label1;
    QFrame *Shape1;
    QTimer *Timer1;

Q_SIGNALS:
    // Raised after each click with the new value; the handler may change it.
    void ValueChanged(bool &Value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showState(const QPixmap &unset, const QPixmap &set);
    QFont hostFont() const;

    bool m_value = false;
    bool m_pressed = false;
    QPoint m_lastCursor;
};
