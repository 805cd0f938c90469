#pragma once

// Controls of the report tools placed as their designed windows give them: named (the name is also
// how tests find them) and at a rectangle in twips.

#include "controls/QvButton.h"
#include "core/Twips.h"

#include <QString>

namespace reporttools {

template<typename W>
W *placed(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// A captioned push button of the standard size, 1215 x 375 twips.
inline QvButton *button(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    auto *made = placed(new QvButton(parent), name, left, top, 1215, 375);
    made->setCaption(caption);
    return made;
}

} // namespace reporttools
