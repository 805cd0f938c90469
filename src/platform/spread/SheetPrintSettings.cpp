/*
 * Turns the stored orientation and twip margins into a QPageLayout in points for a given page
 * size, with the printer's orientation as the fallback.
 */
#include "SheetPrintSettings.h"

#include <QMarginsF>

namespace spread {

QPageLayout SheetPrintSettings::pageLayout(const QPageSize &size,
                                           QPageLayout::Orientation printerOrientation) const
{
    QPageLayout::Orientation orient = printerOrientation;
    if (orientation == PrintOrientation::Portrait)
        orient = QPageLayout::Portrait;
    else if (orientation == PrintOrientation::Landscape)
        orient = QPageLayout::Landscape;
    // A negative margin counts as none; the layout keeps margins within the page.
    constexpr double twipsPerPoint = 20.0;
    // The default margin of 720 twips gives 36 points, half an inch; -5 gives 0.
    const auto pt = [](double twips) { return twips > 0 ? twips / twipsPerPoint : 0.0; };
    return QPageLayout(size, orient, QMarginsF(pt(marginLeft), pt(marginTop), pt(marginRight), pt(marginBottom)),
                       QPageLayout::Point);
}

} // namespace spread
