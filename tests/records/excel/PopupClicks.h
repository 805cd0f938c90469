#pragma once

// A click outside the open popup (a combo's list), on another control, as the window system
// delivers it: to the popup, which closes. The input helpers refuse such a click, since a person's
// click cannot reach the control behind an open popup; this is the click that closes the popup.

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline bool clickOutsidePopup(QWidget *elsewhere)
{
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup) {
        ADD_FAILURE() << "no popup is open";
        return false;
    }
    const QPoint local = popup->mapFromGlobal(elsewhere->mapToGlobal(elsewhere->rect().center()));
    if (popup->rect().contains(local)) {
        ADD_FAILURE() << "the point clicked lies on the popup";
        return false;
    }
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, local);
    QCoreApplication::processEvents();
    return true;
}
