#pragma once

#include "support/WidgetEvents.h"

// Answers the shared one-line input box once it is up: types `text` and presses OK, or cancels
// when `text` is null. What the box showed (its prompt, title and preset text) is kept in `shown`.

#include "widgets/Frm_INputC.h"

#include "controls/QvButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

struct InputBoxShown
{
    QString prompt;
    QString title;
    QString preset;
    bool up = false;
};

inline void answerInputBox(const QString &text, InputBoxShown *shown = nullptr)
{
    QTimer::singleShot(0, [text, shown] {
        auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "the input box did not come up";
            return;
        }
        if (shown)
            *shown = {box->Lab_Exp->text(), box->windowTitle(), box->Txt_Input->text(), true};
        if (text.isNull()) {
            clickWidget(box->CancelButton);
        } else {
            typeInto(box->Txt_Input, text);
            clickWidget(box->OKButton);
        }
    });
}
