#pragma once

#include <QPixmap>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QTimer;

// The popup notice panel: a title strip over a body with a vertical colour gradient, an icon and a
// caption. It fades the window that hosts it in and out through the window's translucency and
// closes the host at the end of a fade-out.
class UC_Msg : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint32 Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint16 TransparencyLevel READ TransparencyLevel WRITE setTransparencyLevel)
    Q_PROPERTY(qint16 TransparencyDirection READ TransparencyDirection WRITE setTransparencyDirection)

public:
    explicit UC_Msg(QWidget *parent = nullptr);

    // Raises MouseOutRaised with the four arguments; nothing in the panel calls it itself.
    void MouseOut(qint16 button, qint16 shift, float x, float y);

    QString Caption() const;
    void setCaption(const QString &caption);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 appearance);
    qint16 TransparencyDirection() const { return m_direction; }
    void setTransparencyDirection(qint16 direction);
    qint16 TransparencyLevel() const { return m_level; }
    void setTransparencyLevel(qint16 level);

    // Fade the host in from fully transparent (it is shown and takes the focus), or out and close it.
    void MakeVisible();
    void MakeInVisible();
    // Sets the body's height (twips); the caption and the panel follow.
    void Povecaj(float height);

    // The panel's design values: every value that differs from its default, and always the caption.
    QVariantMap WriteProperties() const;
    // Restores design values: the stored level goes to the host at once and the fade timer runs.
    void ReadProperties(const QVariantMap &properties);

    // One tick of the fade timer (every 10 ms while a fade runs).
    void Timer1_Timer();

    QLabel *Pic_top;
    QWidget *Pic1;
    QLabel *Pic_Image;
    QLabel *Lbl_Caption;
    QPixmap Top_Blue;
    QPixmap Top_Silver;
    QPixmap Top_Olive;
    QTimer *Timer1;

Q_SIGNALS:
    void Click();
    void MouseDown(qint16 button, qint16 shift, float x, float y);
    void MouseMove(qint16 button, qint16 shift, float x, float y);
    void MouseUp(qint16 button, qint16 shift, float x, float y);
    void MouseOutRaised(qint16 button, qint16 shift, float x, float y);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Scheme
    {
        QColor top, bottom, frame;
        const QPixmap *title;
    };
    static bool schemeOf(qint32 appearance, const UC_Msg *panel, Scheme *scheme);
    void layOut();
    void paintBody();
    void updateTimer();

    qint32 m_appearance = 0;
    Scheme m_scheme;
    QPixmap m_picture;
    qint16 m_level = 0;
    qint16 m_direction = 0;
    bool m_fixedBody = false;
};
