#pragma once

// The small pictures that grids and lists of several windows use as cell and button pictures. Each is
// drawn on first use and kept for the rest of the run, so cells can be compared by
// QPixmap::cacheKey(); start-up draws them all at once (Main_bas::LoadSharedPictures).

#include <QIcon>
#include <QPixmap>

const QPixmap &gPicDelete(); // red cross, 16 x 16
const QPixmap &gPicInfo();   // blue information sign, 16 x 16
const QPixmap &gPicError();  // red round sign, 16 x 16
const QPixmap &gPicAdd();    // green plus, 16 x 16
const QPixmap &gPicWarning(); // yellow warning triangle, 16 x 16
const QPixmap &gPicFlag();    // red flag, 16 x 16
const QPixmap &gPicRemind(); // bell, 16 x 16
const QPixmap &gPicDetail(); // page with an arrow, 16 x 16
const QPixmap &gPicView();    // magnifier over a list, 16 x 16
const QIcon &gPicFind();      // magnifier over a page, 16 x 16
const QPixmap &gPicPicture(); // picture frame, 17 x 17
const QPixmap &gPicInput();   // keyboard and hand, 32 x 32
const QPixmap &gPicEdit();    // notepad and pencil, 32 x 32
const QPixmap &gPicFormula(); // hand over a table, 32 x 32

// A picture cell of a form that shows no stored picture: a page under a magnifier, 16 x 16. Made
// once, so a cell is compared with it by cacheKey().
const QPixmap &PlaceholderPicture();

// The picture of a binary field's value cell on the record editors' sheets.
const QPixmap &gFileCellPicture();
// The picture of a grid cell whose record holds a stored file.
const QPixmap &gFileStoredPicture();

namespace Main_bas {
// The marker a grid shows in a binary cell that holds content (gPicPicture).
const QPixmap &ContentMarkPicture();
// The picture of a grouped-view cell that opens its group (gPicView).
const QPixmap &GroupMarkPicture();
} // namespace Main_bas
