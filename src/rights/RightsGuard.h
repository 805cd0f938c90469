#pragma once

// Rights checked where the work is done. Hiding a menu item keeps no one out: a command id can come
// from a stored button script, a context bar or a window made by name. So the dispatcher, and the
// registry for the windows of those commands, ask here before anything opens, and the system menu
// is built from the same table.

#include <QList>
#include <QString>

class CUser_cls;

class RightsGuard
{
public:
    // A command that only some users may run.
    struct Command
    {
        qint32 id;
        QString right;   // the control right it needs; empty: the super user alone may run it
        QString caption; // for a super user's command, the item named in its refusal
    };

    // The guarded commands; every other id may be run by anyone.
    static const QList<Command> &Commands();
    // The entry of the command; null when anyone may run it.
    static const Command *Find(qint32 id);
    // The control right the command needs; empty when it needs none, or the super user alone.
    static QString RightOf(qint32 id);

    // Whether the user may run the command. The super user may run everything; without a user
    // only the unguarded commands run. Tells nothing.
    static bool Permits(CUser_cls *user, qint32 id);
    // What a refused user is told: "您没有" + the right's catalogue caption (for a super user's
    // command, its item's caption) + "的权限。"; empty for an unguarded command.
    static QString RefusalText(qint32 id);
    // Permits for the signed-in user; a refusal is told in an information box.
    static bool MayRun(qint32 id);

    // --- window checks, asked of the signed-in user (gCurrUser) ----------------------------------
    // Each tells a refusal in an information box and answers false.

    // The user and rights windows: the super user or a holder of "CTRUserTool"; otherwise
    // "您没有用户管理的权限。".
    static bool MayOpenUserAdmin();
    // The company information window: the super user or a holder of "CTRComInfoMa".
    static bool MayOpenCompanyInfo();

    // No one grants himself: for anyone but the super user, a change to the actor's own rights,
    // refusals or roles, to a role the actor holds (directly or through a post he is staff of), to
    // the roles of a post he is staff of, or to the super user's account is refused. The super
    // user's account is refused with "不允许修改超级用户.", the rest with "不允许修改自己的权限。".
    // A failed look-up refuses too. Names and keys compare without regard to case.
    static bool MayChangeUser(const QString &userName);
    static bool MayChangeRole(const QString &roleKey);
    static bool MayChangePostRoles(const QString &postKey);
    // Placing the user on a post: refused for the actor himself and for the super user's account.
    static bool MayStaff(const QString &userName);

    // The texts of those refusals.
    static QString SelfChangeRefusal();
    static QString SuperUserRefusal();
};
