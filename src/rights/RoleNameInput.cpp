/*
 * Asks for the role name at most twice: a first answer with text is returned at once, an empty one
 * leads to a message, and the box opens again when that message answers 1.
 */
#include "rights/RoleNameInput.h"

#include "base/Messages.h"
#include "widgets/WindowHelpers.h"

QString AskNewRoleName()
{
    const QString prompt = QStringLiteral("请输入角色名称:");
    const QString title = QStringLiteral("增加角色");
    const QString name = PublicFunction_Bas::InputText(prompt, title, QString());
    if (!name.isEmpty())
        return name;
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("系统提示:没有角色名!是否重新输入角色名?"), 1) != 1)
        return QString();
    // The second answer is returned as it comes, empty or not.
    return PublicFunction_Bas::InputText(prompt, title, QString());
}
