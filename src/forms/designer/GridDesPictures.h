#pragma once

#include "platform/xtp/ImageList.h"

// The form designer's pictures by number: the design tree's nodes (66 to 72, 80) and the pictures
// shown while a node is dragged onto the sheet (71, 73 to 79).
xtp::ImageList GridDesPictures();
