#pragma once

// The input strip beside an edited cell: a small box with a switch label (">" collapsed, "<"
// expanded) that shows or hides three input-setting buttons. The first expansion makes buttons 1
// and 2 as copies of button 0; later ones only show them again.

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QvButton;
class QWidget;

namespace InputSettingStrip {

struct ButtonLook
{
    QIcon picture;
    QString toolTip;
};

// Switches the strip: collapsed, it hides the buttons (when they were made), puts the label at 265
// and the strip's width to 400 twips; expanded, the width becomes 1150, the buttons are made (with
// `looks`, each click calling `click` with the button's index) or shown, and the label goes to 1050.
void Toggle(QWidget &strip, QLabel &label, QList<QvButton *> &buttons, const QList<ButtonLook> &looks,
            const std::function<void(int)> &click);

} // namespace InputSettingStrip
