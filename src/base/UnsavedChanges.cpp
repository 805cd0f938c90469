/*
 * Asks about unsaved work and carries the answer out for single windows, dialogs, wizards and the
 * whole program. ask and decide turn a message-box code into an answer; the settle functions then
 * save, drop or stay, and give true when the caller may go on. settleAll holds back the drops
 * until all windows have answered, whereas its saves run at once.
 */
#include "base/UnsavedChanges.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/CallByName.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace UnsavedChanges {

Answer ask(const QString &question, qint32 icon)
{
    // The icon code is added to this button code, so the default question is shown with 3 + 32 =
    // 35.
    constexpr qint32 kYesNoCancel = 3;
    const int answer = PublicFunction_Bas::ShowMsg(
        question.isEmpty() ? QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，"
                                            "返回继续修改请点击【取消】")
                           : question,
        kYesNoCancel + icon);
    if (answer == MessageHandler::IdYes)
        return Answer::Save;
    if (answer == MessageHandler::IdNo)
        return Answer::Drop;
    // Cancel and any unexpected code end here, so only a clear No drops work.
    return Answer::Stay;
}

namespace {

enum class Decision { Save, Drop, Stay };

Decision decide(UnsavedWork &window)
{
    const Question own = window.unsavedWorkQuestion();
    // A window's own question offers no way to stay: every answer but OK drops the work.
    if (!own.text.isEmpty())
        return PublicFunction_Bas::ShowMsg(own.text, own.buttons) == MessageHandler::IdOk ? Decision::Save
                                                                                           : Decision::Drop;
    switch (ask()) {
    case Answer::Save:
        return Decision::Save;
    case Answer::Drop:
        return Decision::Drop;
    case Answer::Stay:
        break;
    }
    return Decision::Stay;
}

// The person sees which window asks: its tab becomes the current one, its window the active one.
void bringForward(QWidget *window)
{
    // Climbs through all parents, so in nested MDI areas each enclosing tab becomes the current
    // one.
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (auto *tab = qobject_cast<QMdiSubWindow *>(w)) {
            if (QMdiArea *area = tab->mdiArea())
                area->setActiveSubWindow(tab);
        }
    }
    if (QWidget *top = window->window(); top && top->isVisible()) {
        top->raise();
        top->activateWindow();
    }
}

} // namespace

bool settle(UnsavedWork &window)
{
    if (!window.hasUnsavedWork())
        return true;
    switch (decide(window)) {
    case Decision::Save:
        return window.saveUnsavedWork();
    case Decision::Drop:
        window.dropUnsavedWork();
        return true;
    case Decision::Stay:
        break;
    }
    return false;
}

bool mayEndDialog(QDialog &dialog, UnsavedWork &work, int result)
{
    // Only the rejection of a dialog still shown needs the question; an accepted or already hidden
    // one passes straight through.
    if (result != QDialog::Rejected || !dialog.isVisible())
        return true;
    return settle(work) && dialog.isVisible();
}

bool settleAll(const QList<QWidget *> &windows)
{
    std::vector<UnsavedWork *> asked;
    std::vector<UnsavedWork *> dropped;
    const auto settleOne = [&](QWidget *widget) {
        auto *work = dynamic_cast<UnsavedWork *>(widget);
        // A widget can turn up both in the list and as a child of a listed window; this keeps it
        // from being asked twice.
        if (!work || std::find(asked.begin(), asked.end(), work) != asked.end())
            return true;
        asked.push_back(work);
        if (!work->hasUnsavedWork())
            return true;
        bringForward(widget);
        switch (decide(*work)) {
        case Decision::Save:
            return work->saveUnsavedWork();
        case Decision::Drop:
            // Only noted here: if window A is answered No and window B then Cancel, A's drop never
            // runs.
            dropped.push_back(work);
            return true;
        case Decision::Stay:
            break;
        }
        return false;
    };
    for (QWidget *window : windows) {
        if (!window)
            continue;
        if (!settleOne(window))
            return false;
        for (QWidget *inner : window->findChildren<QWidget *>()) {
            if (!settleOne(inner))
                return false;
        }
    }
    for (UnsavedWork *work : dropped)
        work->dropUnsavedWork();
    return true;
}

bool settleWindow(QObject *window)
{
    if (auto *work = dynamic_cast<UnsavedWork *>(window))
        return settle(*work);
    // Other windows take part through an invokable SettleUnsavedChanges() without parameters;
    // null, or a window without it, has nothing to settle.
    if (!window || window->metaObject()->indexOfMethod("SettleUnsavedChanges()") < 0)
        return true;
    return CallByName(window, "SettleUnsavedChanges", {}).toBool();
}

bool settle(bool changed, const std::function<bool()> &save, const std::function<void()> &drop,
            const QString &question, qint32 icon)
{
    if (!changed)
        return true;
    switch (ask(question, icon)) {
    case Answer::Save:
        return save();
    case Answer::Drop:
        // Calling an empty std::function would throw, and drop is optional.
        if (drop)
            drop();
        return true;
    case Answer::Stay:
        break;
    }
    return false;
}

bool finishWizard(QWidget &wizard, const std::function<int()> &step, int stepCount, const std::function<void()> &next,
                  const std::function<void()> &finish)
{
    // Goes on while next() moves the step. With stepCount 3 and step 1, it passes 2 and ends at 3;
    // if the check at 2 refuses, step() still equals before and the loop stops. Steps must count
    // from 1, as a step of 0 would end it at once.
    for (int before = 0; step() < stepCount && step() != before;) {
        before = step();
        next();
    }
    if (step() < stepCount)
        return false;
    finish();
    // finish() may refuse as well, which shows in the wizard still being visible.
    return !wizard.isVisible();
}

} // namespace UnsavedChanges
