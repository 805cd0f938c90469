/*
 * Turns a stored row condition into readable text and shows it in a balloon. ShowConditionTip
 * finds the main table of the right's key, ConditionTipText fetches the holder's condition or a
 * note that none is set, and GetViewText swaps column names for captions. The result is meant for
 * reading: with captions in place of columns it no longer serves as a database condition.
 */
#include "rights/windows/ItemRightsText.h"

#include "controls/QvToolTip.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "rights/CUser_cls.h"
#include "rights/RightVar_Cls.h"
#include "rights/Role_Cls.h"
#include "rights/windows/FunctionKeys.h"

#include "base/Globals.h"

#include <QStringList>


namespace {

// QChar counts Chinese characters as letters, so they join a name just as Latin letters do.
bool itemRightsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Every occurrence of `find` that stands as a whole name (no name character joins it on either
// side), so that a column does not replace the beginning of a longer one.
QString itemRightsReplaceWhole(const QString &text, const QString &find, const QString &with)
{
    if (find.isEmpty())
        return text;
    // A name ending in "]" is closed by its bracket, so the character after it needs no check.
    const bool checkEnd = itemRightsNameChar(find.back());
    QString result;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(find, 0, Qt::CaseSensitive); at >= 0;
         at = text.indexOf(find, at + 1, Qt::CaseSensitive)) {
        // The search moves on by one character, so a match can begin inside the piece just
        // replaced; it is skipped.
        if (at < from)
            continue;
        const qsizetype end = at + find.size();
        // Looking for "T.AB" in "T.ABC=1 AND T.AB=2", the match at 0 is followed by C and stays,
        // while the one at 12 is followed by = and is replaced.
        const bool wholeStart = at == 0 || !itemRightsNameChar(text.at(at - 1));
        const bool wholeEnd = !checkEnd || end >= text.size() || !itemRightsNameChar(text.at(end));
        if (wholeStart && wholeEnd) {
            result += text.mid(from, at - from) + with;
            from = end;
        }
    }
    return result + text.mid(from);
}

} // namespace

namespace itemrights {

bool ActorIsSuperUser()
{
    return gCurrUser && gCurrUser->IsSupMan();
}

QString GetViewText(const QString &mainTable, const QString &condition)
{
    if (condition.isEmpty())
        return QString();
    // The first piece decides the form for the whole condition. split() gives at least one piece,
    // so constFirst() has an item to return.
    const bool bracketForm = condition.split(QLatin1Char(',')).constFirst().contains(QLatin1Char('['));
    const std::shared_ptr<TTable_Cls> table =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(mainTable) : nullptr;
    if (!table)
        return condition;
    QString text = condition;
    for (const std::shared_ptr<TField> &field : table->Fields_()) {
        const QString column = bracketForm ? QStringLiteral(".[") + field->Name_Str() + QLatin1Char(']')
                                           : QStringLiteral(".") + field->Name_Str();
        const QString caption =
            table->TableCaption() + QStringLiteral(".[") + field->cViewName_str() + QLatin1Char(']');
        // The search is case-sensitive for the upper-case name, so a column in lower case stays as
        // it is. Each field works on the text the fields before it have left.
        text = itemRightsReplaceWhole(text, (table->TableName_str + column).toUpper(), caption.toUpper());
    }
    return text;
}

QString ConditionTipText(const QString &mainTable, const QString &rightKey, CUser_cls *user, Role_Cls *role)
{
    QString condition;
    // The user takes precedence when both holders are given.
    if (user) {
        condition = user->GetUserDataSQL(rightKey, RightVar_Cls::SourceOwn, RightVar_Cls::ClassData);
        if (condition.isEmpty())
            condition = QStringLiteral("没有对用户【") + user->uName + QStringLiteral("】设置任何条件。");
    } else if (role) {
        condition = role->GetRoleDataSQL(rightKey, RightVar_Cls::ClassData);
        if (condition.isEmpty())
            condition = QStringLiteral("没有对角色【") + role->CRName + QStringLiteral("】设置任何条件。");
    } else {
        return QString();
    }
    return GetViewText(mainTable, condition);
}

void ShowConditionTip(QvToolTip *tip, const QString &rightKey, CUser_cls *user, Role_Cls *role)
{
    if (!tip || (!user && !role))
        return;
    // GetFunNameOrTable throws for a function that is not loaded; the handler below ends that
    // without a balloon.
    try {
        const QString table = PublicFunction_Bas::GetFunNameOrTable(rightKey, false);
        if (table.isEmpty())
            return;
        tip->setTipText(ConditionTipText(table, rightKey, user, role));
        tip->setTitleText(QStringLiteral("条件语句："));
        tip->setTipColor(quint32(vb::RGB(0, 255, 0)));
        tip->setTitleColor(quint32(vb::RGB(255, 0, 0)));
        tip->ShowTip();
    } catch (...) {
        // A balloon that cannot be shown is no loss.
    }
}

} // namespace itemrights
