#pragma once

// The script editor's twips placing, shared by the files of the editor: a part keeps its twips
// place in properties (read back by UC_EditOrder::twipsRect), its pixels follow from them.

#include "core/Twips.h"
#include "core/VbRound.h"

#include <QWidget>

namespace editor_layout {

inline const char *const kLeft = "twLeft";
inline const char *const kTop = "twTop";
inline const char *const kWidth = "twWidth";
inline const char *const kHeight = "twHeight";

// Places a part in twips, keeping the twips for later layout.
inline void place(QWidget *part, double left, double top, double width, double height)
{
    part->setProperty(kLeft, left);
    part->setProperty(kTop, top);
    part->setProperty(kWidth, width);
    part->setProperty(kHeight, height);
    part->setGeometry(tw(int(vb::roundBankers(left))), tw(int(vb::roundBankers(top))),
                      tw(int(vb::roundBankers(width))), tw(int(vb::roundBankers(height))));
}

} // namespace editor_layout
