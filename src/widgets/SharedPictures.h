#pragma once

// The small pictures that grids and lists of several windows use as cell and button pictures. Each is
// drawn on first use and kept for the rest of the run, so cells can be compared by
// QPixmap::cacheKey(); start-up draws them all at once (Main_bas::LoadSharedPictures).

#include <QPixmap>

const QPixmap &gPicDelete(); // red cross, 16 x 16
const QPixmap &gPicInfo();   // blue information sign, 16 x 16
const QPixmap &gPicError();  // red round sign, 16 x 16
const QPixmap &gPicAdd();    // green plus, 16 x 16
