#pragma once

#include "platform/spread/SheetView.h"

// A branch opened, closed or edited on the shown chart: the view lays out its columns and joined
// cells once the chart is drawn, not after every box.
class OrganiseRedrawHold
{
public:
    explicit OrganiseRedrawHold(spread::SheetView &view) : m_view(view) { m_view.setRedraw(false); }
    ~OrganiseRedrawHold() { m_view.setRedraw(true); }
    OrganiseRedrawHold(const OrganiseRedrawHold &) = delete;
    OrganiseRedrawHold &operator=(const OrganiseRedrawHold &) = delete;

private:
    spread::SheetView &m_view;
};
