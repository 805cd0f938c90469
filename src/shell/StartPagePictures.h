#pragma once

// The classic start page's own art: the numbered pictures of its image list, the button faces, the
// tab background and the window background. Each fixed picture is drawn once and kept for the run,
// so a face can be recognised by QPixmap::cacheKey().

#include <QPixmap>
#include <QSize>

namespace StartPagePictures {

// Numbers run from 1 to Count.
constexpr int Count = 32;

// The image list's picture of the number, 32 x 32; a null picture outside 1..Count. The page uses
// 1 ledger, 2 and 29 saved query, 4 main menu, 12 document group, 13 document store, 27 statistic,
// 30 report.
const QPixmap &picture(int number);
// A function button's face, normal and highlighted (the pointer is over it).
const QPixmap &buttonFace();
const QPixmap &highlightedButtonFace();
// The face of a main-menu tab.
const QPixmap &tabBackground();
// The window's background at the given size.
QPixmap windowBackground(const QSize &size);

} // namespace StartPagePictures
