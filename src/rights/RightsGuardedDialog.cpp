/*
 * Asks WindowRights::MayShow before a dialog runs or comes up.
 */
#include "rights/RightsGuardedDialog.h"

#include "rights/WindowRights.h"

int RightsGuardedDialog::exec()
{
    // Without this check QDialog::exec would wait on a dialog that setVisible keeps hidden.
    if (!WindowRights::MayShow(this))
        return int(Rejected);
    return QDialog::exec();
}

void RightsGuardedDialog::setVisible(bool visible)
{
    // Showing an already visible window neither repeats the check nor prepares it again.
    if (visible && !isVisible()) {
        if (!WindowRights::MayShow(this))
            return;
        aboutToShow();
    }
    QDialog::setVisible(visible);
}
