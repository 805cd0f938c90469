#include "records/Uc_InputList.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QEventLoop>

Uc_InputList::Uc_InputList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Uc_InputList"));
    resize(16, 16);
}

Uc_InputList::~Uc_InputList()
{
    if (ShowFrom) {
        ShowFrom->removeEventFilter(this);
        ShowFrom->close();
    }
}

void Uc_InputList::takeList()
{
    if (ShowFrom)
        return;
    ShowFrom = Frm_UCInputList::shared();
    ShowFrom->installEventFilter(this);
    connect(ShowFrom, &Frm_UCInputList::ActionBack, this, &Uc_InputList::ActionBack);
    connect(ShowFrom, &Frm_UCInputList::OptionalSetting, this, &Uc_InputList::OptionalSetting);
    connect(ShowFrom, &Frm_UCInputList::KeyUp, this, &Uc_InputList::KeyUp);
}

bool Uc_InputList::MouseChick()
{
    return ShowFrom && ShowFrom->MouseChick();
}

void Uc_InputList::HietMe()
{
    if (ShowFrom)
        ShowFrom->hideForm();
}

void Uc_InputList::SetWhile(const QList<double> &Val1)
{
    takeList();
    ShowFrom->SetWhile(Val1);
}

void Uc_InputList::SetMode(qint16 pMode, const ado::RecordsetPtr &pData, QObject *pForm, bool pCanSetting)
{
    takeList();
    // The list belongs to the window it is shown on: a window of its own would stand behind a host
    // that keeps itself on top, out of sight, with the host waiting for it.
    QWidget *host = window();
    if (host != this && ShowFrom->parentWidget() != host)
        ShowFrom->setParent(host, ShowFrom->windowFlags());
    ShowFrom->MV_Option->setSelectedDate(QDate::currentDate());
    ShowFrom->move(mapToGlobal(QPoint(0, 0)));
    ShowFrom->SetMode(pMode, pData, pForm, pCanSetting);
    ShowFrom->show();
    ShowFrom->raise();
    ShowFrom->activateWindow();

    // The host waits here while the list is shown, as in a modal display; other windows stay
    // usable, so that the mouse watch sees clicks outside the list. The host's window going away
    // takes the list with it, so the wait never outlasts the window.
    QEventLoop display;
    m_display = &display;
    if (host != this)
        host->installEventFilter(this);
    if (ShowFrom && ShowFrom->isVisible())
        display.exec();
    if (host != this)
        host->removeEventFilter(this);
}

void Uc_InputList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        raise();
    }
}

bool Uc_InputList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && watched != this && m_display
        && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        HietMe();
    if (watched == ShowFrom && m_display
        && (event->type() == QEvent::Hide || event->type() == QEvent::Close || event->type() == QEvent::Destroy))
        m_display->quit();
    return QWidget::eventFilter(watched, event);
}
