#pragma once

// The control a host window places on itself to show the shared prompt list under a cell: the
// host moves it to the cell's bottom left corner and calls SetMode, which shows the list there and
// returns when the list is hidden or closed. The list's events arrive as this control's signals.

#include "platform/ado/Recordset.h"
#include "records/Frm_UCInputList.h"

#include <QPointer>
#include <QWidget>

class QEventLoop;

class Uc_InputList : public QWidget
{
    Q_OBJECT
public:
    explicit Uc_InputList(QWidget *parent = nullptr);
    // Closes the shared list window when this control holds it.
    ~Uc_InputList() override;

    Q_INVOKABLE bool MouseChick();
    Q_INVOKABLE void HietMe();
    void SetWhile(const QList<double> &Val1);
    // Shows the list at this control's place on the screen, the calendar on today's date, and waits
    // until the list is hidden or closed. The host (pForm) must offer BackFocus by name.
    void SetMode(qint16 pMode, const ado::RecordsetPtr &pData, QObject *pForm, bool pCanSetting);

    QPointer<Frm_UCInputList> ShowFrom;

signals:
    void ActionBack(const QString &value);
    void OptionalSetting(const QString &tag);
    void KeyUp(qint16 keyCode);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeList();

    QPointer<QEventLoop> m_display;
    bool m_placed = false;
};
