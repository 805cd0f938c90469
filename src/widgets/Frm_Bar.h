#pragma once

#include <QWidget>

class QvPressBar;

// The small borderless progress window that long loops show while they work. The caller sets the
// maximum, shows the window, moves the running count with SetValue / AddValue and ends with
// Closeme; the bar shows the count as a percentage of the maximum.
class Frm_Bar : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_Bar(QWidget *parent = nullptr);

    // The window that owns the progress windows: the program's main window, or null while there is
    // none.
    static QWidget *mainWindowOwner();

    qint32 MaxValue() const { return m_max; }
    // Stores the maximum only; the bar keeps what it shows.
    void setMaxValue(qint32 value) { m_max = value; }
    // Adds the step to the count and shows its percentage; with a maximum of 0 the count moves and
    // the bar keeps what it shows, as with SetValue. A count beyond 32 bits raises the overflow.
    void AddValue(qint32 pStep);
    // Sets the count and shows its percentage; a percentage that cannot be shown (maximum 0) leaves
    // the bar as it was.
    void SetValue(qint32 pVlue);
    // Hides the window and starts the count and the bar again from 0.
    void Closeme();

    QvPressBar *QvBar;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Puts the count's percentage of the maximum, rounded half to even, on the bar.
    void showCount();

    qint32 m_max = 0;
    qint32 m_count = 0;
};
