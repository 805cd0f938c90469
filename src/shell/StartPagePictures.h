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

// --- the flow desktop ---
// Its image list: numbers 1 to DeskCount. 16 (user) and 33 (help) are 24 x 24, 34 (user log),
// 35 (reminders), 36 (service site) and 37 (version) 16 x 16, the others the classic page's
// 32 x 32 pictures of the same number. A null picture outside 1..DeskCount.
constexpr int DeskCount = 37;
const QPixmap &deskIcon(int number);
// A function button's default icon, 32 x 32.
const QPixmap &deskTemplateIcon();
// The banner, 1001 x 78; the desk area's backdrop, 1800 x 1000.
const QPixmap &deskBanner();
const QPixmap &deskBackdrop();
// The title box's face, 150 x 40; an unselected main-menu button's face, 148 x 40.
const QPixmap &deskTitleFace();
const QPixmap &deskButtonFace();
// The selected main menu's arrow, 16 x 16; the canvas title bar, 148 x 32.
const QPixmap &deskArrow();
const QPixmap &deskTitleBar();

} // namespace StartPagePictures
