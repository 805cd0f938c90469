#pragma once

#include "controls/QvButton.h"
#include "core/Twips.h"

#include <QRect>
#include <QString>

// Windows are laid out as designed, in twips: one place to name a child and set its place and size.
namespace twipsplace {

template <typename W>
W *placed(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

template <typename W>
W *placed(W *widget, const char *name, const QRect &twips)
{
    return twipsplace::placed(widget, name, twips.x(), twips.y(), twips.width(), twips.height());
}

inline QvButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *made = twipsplace::placed(new QvButton(parent), name, twips);
    made->setCaption(caption);
    return made;
}

} // namespace twipsplace
