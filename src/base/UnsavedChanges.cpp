#include "base/UnsavedChanges.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/CallByName.h"

#include <QMetaObject>
#include <QObject>

namespace UnsavedChanges {

Answer ask(const QString &question, qint32 icon)
{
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
    return Answer::Stay;
}

bool settleWindow(QObject *window)
{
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
        if (drop)
            drop();
        return true;
    case Answer::Stay:
        break;
    }
    return false;
}

} // namespace UnsavedChanges
