/*
 * Answers the list box popup hint itself and passes every other hint on to the wrapped style.
 */
#include "platform/runtime/ProgramStyle.h"

#include <QApplication>

namespace platform {

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void installProgramStyle()
{
    // The application takes ownership of the style.
    QApplication::setStyle(new ProgramStyle);
}

} // namespace platform
