#pragma once

// How the dispatcher sets a new record window up for a saved query. The saved queries' subsystem
// installs the opener; until one is installed the function is not offered.

#include <QString>

#include <functional>

class QWidget;

namespace SavedQueryOpener {

// Sets `window` up for the saved query "R" + number with the read-only flag; true when it is set
// up. On false the opener has already unloaded a window it had begun to set up, and logged why.
using Opener = std::function<bool(const QString &number, QWidget *window, bool readOnly)>;

void Install(Opener opener);
const Opener &Installed();

} // namespace SavedQueryOpener
