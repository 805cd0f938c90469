#pragma once

// What the record window's area files share to make and lay out its controls.

#include "base/Globals.h"
#include "core/TolerantStep.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "core/Twips.h"

#include <QLatin1String>
#include <QWidget>

#include <utility>

namespace GridControls {

// A child placed in twips.
template <typename W>
W *placed(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// Runs one step of a sequence whose steps ignore their own errors (see tolerantStep).
template <typename F>
void tolerant(F &&step)
{
    tolerantStep(std::forward<F>(step));
}

// The schema editor that writes literals for the connected database.
inline DB_Edit_Infa_Cls &schemaEditor()
{
    if (gDBEdit)
        return *gDBEdit;
    if (gDBBase && gDBBase->DB_Edit)
        return *gDBBase->DB_Edit;
    throw TrappedError::objectNotSet();
}

} // namespace GridControls
