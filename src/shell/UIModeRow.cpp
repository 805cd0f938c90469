/*
 * Limits a statement to the signed-in user's interface-mode row and runs it; with nobody signed
 * in, the user name is bound as an empty string.
 */
#include "shell/UIModeRow_p.h"

#include "base/Globals.h"
#include "ledger/CatalogueRows_p.h"
#include "rights/CUser_cls.h"
#include "shell/MDIMain.h"

namespace uimoderow {

ado::RecordsetPtr run(const QString &statement, QVariantList values, bool closeConn, const QString &position)
{
    // With two values already given, the key becomes ?3 and the user name ?4, so the statement
    // must number its own from ?1 without gaps.
    const qsizetype next = values.size() + 1;
    values << MDIMain::UIModeKey << (gCurrUser ? gCurrUser->uName : QString());
    return ledger::catalogue::queryBound(
        statement + QStringLiteral(" where UIC_KeyIndex=?%1 And UIC_User = ?%2").arg(next).arg(next + 1), values,
        closeConn, position);
}

} // namespace uimoderow
