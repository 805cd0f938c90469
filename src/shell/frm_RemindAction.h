#pragma once

// The reminder pane of the main window: once after start-up it walks the reminders the user may
// see, one per timer tick, adds a block of rows per reminder (picture, name, details button, the
// counted message) and at the end hands the collected lines to the main window's notice.

#include <QWidget>

class QTimer;
class QvButton;

namespace spread {
class SheetView;
}

class frm_RemindAction : public QWidget
{
    Q_OBJECT

public:
    explicit frm_RemindAction(QWidget *parent = nullptr);

    spread::SheetView *fpSpd_Info;
    QvButton *QvBut_Edit;
    QTimer *Runtimer;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void Runtimer_Timer();
    void AddReminderRows(const QString &id, const QString &title, const QString &text);
    void fpSpd_Info_ButtonClicked(int col, int row);
    void fpSpd_Info_EditMode(int col, int row);
    void fpSpd_Info_MouseMove(const QPoint &pos);
    void ShowCellTip(int col, int row);
    void QvBut_Edit_Click();

    qint16 RunStep = 0;
    qint32 UsedRows = 0;
};
