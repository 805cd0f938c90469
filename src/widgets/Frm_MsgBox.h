#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPlainTextEdit;
class QvButton;

// The error window: a known database error explained in plain words, with the raw details behind
// "详细信息". One shared instance is created on first use and hidden (not destroyed) after each use.
class Frm_MsgBox : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_MsgBox(QWidget *parent = nullptr);
    ~Frm_MsgBox() override;

    // The shared instance, created when missing.
    static Frm_MsgBox *instance();
    // Destroys the shared instance, if any (start-up and the main window's closing do this).
    static void unload();

    // Explanation, details and title; the details box starts hidden again.
    void SetText(const QString &pExp, const QString &pErr, const QString &pTit);

    QWidget *PicB;
    QLabel *Image1;
    QLabel *Lab_Title;
    QLabel *Label1;
    QLabel *Txt_Exp;
    QLabel *Label2;
    QPlainTextEdit *Txt_Err;
    QvButton *QvBut_OK;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layOut();
    void placeOverOwner();
    bool dragEvent(QEvent *event);

    bool m_laidOut = false;
    bool m_placed = false;
    bool m_dragging = false;
    QPoint m_dragStart;
};
