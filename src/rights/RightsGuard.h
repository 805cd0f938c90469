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
};
