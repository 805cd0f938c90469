#include "base/UnsavedChanges.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/CallByName.h"

#include <QMetaObject>
#include <QObject>

namespace UnsavedChanges {

Answer ask()
{
    constexpr qint32 kYesNoCancelQuestion = 3 + 32;
    const int answer = PublicFunction_Bas::ShowMsg(
        QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，"
                       "返回继续修改请点击【取消】"),
        kYesNoCancelQuestion);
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

} // namespace UnsavedChanges
