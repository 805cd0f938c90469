/*
 * Decides from one fixed table whether the signed-in user may use a window. Permits looks the name
 * up and puts the question to gCurrUser; MayUse adds the message on a refusal, and MayShow feeds
 * it a window's class name. Names absent from the table pass. No answer is kept, so each call goes
 * by gCurrUser at that moment.
 */
#include "rights/WindowRights.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "rights/CUser_cls.h"
#include "rights/RControlRight.h"

#include <QObject>

namespace {

struct GuardedWindow
{
    const char *name;
    const char *right;   // the control right it needs; null: the super user alone
    const char *refusal; // the refusal's text; null: named after the right's catalogue caption
};

// A row without a right needs its own refusal, because RefusalText otherwise builds the text from
// the right.
constexpr GuardedWindow kGuardedWindows[] = {
    {"Frm_MenuFunSetting", "CTRSubConEdit", nullptr},
    {"Frm_UserPow", "CTRUserTool", "您没有用户管理的权限。"},
    {"Frm_ARightWinXP", nullptr, "您没有权限设置的权限。"},
    {"Frm_ARightHeightSet", nullptr, "您没有权限设置的权限。"},
    {"Frm_AShowUsrAndRole", nullptr, "您没有权限设置的权限。"},
    {"Frm_OrderEdit", nullptr, "您没有管理按钮的权限。"},
    {"Frm_ReportDseG", "CTRRepTool", nullptr},
};

const GuardedWindow *guardedWindow(const QString &name)
{
    for (const GuardedWindow &window : kGuardedWindows) {
        if (name.compare(QLatin1String(window.name), Qt::CaseInsensitive) == 0)
            return &window;
    }
    return nullptr;
}

} // namespace

namespace WindowRights {

bool Guards(const QString &windowName)
{
    return guardedWindow(windowName) != nullptr;
}

bool Permits(const QString &windowName)
{
    const GuardedWindow *window = guardedWindow(windowName);
    if (!window)
        return true;
    if (!gCurrUser)
        return false;
    // The control-right question lets the super user through itself.
    return window->right ? gCurrUser->HasControlPowByKey(QString::fromLatin1(window->right)) : gCurrUser->IsSupMan();
}

QString RefusalText(const QString &windowName)
{
    const GuardedWindow *window = guardedWindow(windowName);
    if (!window)
        return QString();
    if (window->refusal)
        return QString::fromUtf8(window->refusal);
    // The key itself is the fallback caption, shown when the catalogue has no entry for it.
    QString caption = QString::fromLatin1(window->right);
    for (const RControlRight &right : ControlRightCatalogue()) {
        if (right.RConRKey == caption) {
            caption = right.RConRName;
            break;
        }
    }
    return QStringLiteral("您没有") + caption + QStringLiteral("的权限。");
}

bool MayUse(const QString &windowName)
{
    if (Permits(windowName))
        return true;
    PublicFunction_Bas::ShowMsg(RefusalText(windowName), PublicFunction_Bas::MsgInformation);
    return false;
}

// The class name comes from the meta object, so a window class lacking Q_OBJECT would answer with
// its base's name. A null window passes.
bool MayShow(const QObject *window)
{
    return !window || MayUse(QString::fromLatin1(window->metaObject()->className()));
}

} // namespace WindowRights
