#pragma once

// Shared by the item rights windows: a holder's row condition in the captions of its ledger, and the
// balloon that shows it.

#include <QString>

class CUser_cls;
class QvToolTip;
class Role_Cls;

namespace itemrights {

// The item rights windows change who holds a function for the super user only.
bool ActorIsSuperUser();

// The condition with every upper-case "<table>.<column>" (or "<table>.[<column>]" when the first
// ","-piece holds a "[") replaced by "<CAPTION>.[<FIELD CAPTION>]", field by field in catalogue
// order; only whole names are replaced. A table the catalogue lacks leaves the condition as it is.
QString GetViewText(const QString &mainTable, const QString &condition);

// The text of the condition balloon for the holder's right of the key over the table: the user's
// own condition or the role's, else the note that none is set; empty without a holder.
QString ConditionTipText(const QString &mainTable, const QString &rightKey, CUser_cls *user, Role_Cls *role);

// Shows the condition balloon of the holder's right of the key (red title, green text); nothing for
// a function without a table or without a holder. Errors on the way show no balloon.
void ShowConditionTip(QvToolTip *tip, const QString &rightKey, CUser_cls *user, Role_Cls *role);

} // namespace itemrights
