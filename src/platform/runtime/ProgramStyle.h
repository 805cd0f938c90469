#pragma once

#include <QProxyStyle>

namespace platform {

// The look every window of the program shares, over the desktop's own style. A closed list box
// opens its list below itself: the box keeps showing what is chosen until an item is taken, and a
// click elsewhere leaves the box as it was (the list drawn over the box made an item look chosen).
class ProgramStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// Makes ProgramStyle the application's style. Call once the application object exists.
void installProgramStyle();

} // namespace platform
