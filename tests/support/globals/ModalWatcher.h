#pragma once

#include "controls/QvButton.h"
#include "support/WidgetEvents.h"
#include "widgets/Frm_MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// Deals with the modal windows that come up while a test runs. The error window is handed to
// `onErrorWindow` and then closed with a click on its own button. A message box is a failure (tests queue
// the answers of the boxes they expect, so none should show) and is closed. The timer fires only
// inside the modal windows' own event loops and stops when the watcher goes.
class ModalWatcher
{
public:
    ModalWatcher()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
        m_timer.start();
    }

    std::function<void(Frm_MsgBox *)> onErrorWindow;

private:
    void check()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *window = qobject_cast<Frm_MsgBox *>(modal); window && window->isVisible()) {
            if (onErrorWindow)
                onErrorWindow(window);
            else
                ADD_FAILURE() << "unexpected error window: " << window->Txt_Exp->text().toStdString();
            clickWidget(window->QvBut_OK);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            ADD_FAILURE() << "unexpected message box: " << box->text().toStdString();
            box->reject();
        }
    }

    QTimer m_timer;
};
