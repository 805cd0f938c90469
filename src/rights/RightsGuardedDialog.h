#pragma once

// A dialog that only a user with its right may use (see WindowRights): shown or run for a user who
// may not, it tells him why and stays hidden. A window that prepares itself each time it comes up
// does so in aboutToShow, after the check.

#include <QDialog>

class RightsGuardedDialog : public QDialog
{
public:
    using QDialog::QDialog;

    int exec() override;
    void setVisible(bool visible) override;

protected:
    // Called when the window is about to come up for a user who may use it.
    virtual void aboutToShow() {}
};
