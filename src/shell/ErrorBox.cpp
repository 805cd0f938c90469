// The error window of PublicFunction_Bas: the program's message handler reports errors through it.

#include "common/PublicFunction_Bas.h"
#include "widgets/Frm_MsgBox.h"

#include "shell/ErrorBox.h"
#include "shell/Main_bas.h"

#include <QWidget>

namespace PublicFunction_Bas {

namespace {

// Takes away the window's stay-on-top placement without activating it; changing the flag hides a
// window, so a visible one is shown again.
void lowerFromTop(QWidget *window)
{
    if (!(window->windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool noActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
}

} // namespace

void ShowErrorBox(const QString &explanation, const QString &detail, const QString &title)
{
    try {
        Frm_MsgBox *box = Frm_MsgBox::instance();
        box->SetText(explanation, detail, title);
        QWidget *login = Main_bas::loginWindow();
        if (login && login->isVisible())
            lowerFromTop(login);
        box->exec();
    } catch (...) {
    }
}

} // namespace PublicFunction_Bas
