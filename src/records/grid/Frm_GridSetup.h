#pragma once

// Setting a record window up for a saved query, and closing the windows of one.

#include <QString>

#include <memory>

class FunForm_cls;
class QWidget;

namespace PublicFunction_Bas {

// Fills the function object (made when null) from the saved query of that key ("R" in front or
// not), read-only when asked or when the query may not be written.
void FunFormFromRemind(const QString &pKey, std::shared_ptr<FunForm_cls> &pConfig, bool pReadOnly);
// Sets the record window (made when null) up for the saved query "R" + number; true when it is
// set up, and the caller shows it. When the set-up fails the window (given or made) is unloaded
// and the pointer cleared; a missing query leaves a given window as it was.
bool OpenRemindGrid(const QString &pNumber, QWidget *&pWindow, bool pReadOnly);
// Closes every open record window of the saved query "R" + number, a workspace tab with its tab;
// false when one of them stays open (its user kept unsaved changes there).
bool CloseRemindGrids(const QString &pNumber);

} // namespace PublicFunction_Bas
