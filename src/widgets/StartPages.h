#pragma once

// The start pages live in the shell, above the windows that change what they list. Those windows
// ask for a refresh here; the shell installs the refresher once it has start pages to redraw, and
// until then a refresh does nothing.

#include <QString>

#include <functional>

using StartPageRefresher = std::function<void(const QString &menu)>;

// Installs the refresher and returns the one installed before.
StartPageRefresher SetStartPageRefresher(StartPageRefresher refresher);
// Redraws the loaded start page's menu (by its number as text), when one is loaded.
void RefreshStartPages(const QString &menu);
