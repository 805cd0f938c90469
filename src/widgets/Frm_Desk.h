#pragma once

#include <QDateTime>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class XPOption;

// A small translucent desktop window with a picture title bar: it becomes more opaque while the
// mouse moves over it and fades back after five quiet seconds.
class Frm_Desk : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_Desk(QWidget *parent = nullptr);

    qint16 alpha() const { return m_alpha; }

    // Raises the opacity a step (every 100 ms after a mouse move over the resting window).
    void Timer1_Timer();
    // Returns to rest when the mouse has been quiet for more than five whole seconds.
    void Timer2_Timer(const QDateTime &now = QDateTime::currentDateTime());
    // Keeps the window on the desktop, below other windows, at the desktop place.
    void Command1_Click();

    QLabel *ImgL;
    QLabel *ImgM;
    QLabel *ImgR;
    QFrame *Shape1;
    QWidget *Picture1;
    QPushButton *Command1;
    XPOption *XPOpt;
    QTimer *Timer1;
    QTimer *Timer2;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAlpha(qint16 alpha);

    qint16 m_alpha = 0;
    QDateTime m_lastMove;
};
