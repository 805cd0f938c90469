#pragma once

// An editable list box filled as a person fills it: an item it lists is chosen from the list, any
// other text is typed into its edit field.

#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QString>

inline bool chooseOrType(QComboBox *box, const QString &text)
{
    if (box->findText(text, Qt::MatchExactly) >= 0)
        return chooseComboText(box, text);
    return typeInto(box, text);
}
