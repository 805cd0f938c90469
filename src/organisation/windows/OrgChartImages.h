#pragma once

#include <QPixmap>

// The chart's image list, shared by the sheet and the organisation tree: 1 the "+" marker (branch
// closed), 2 the "-" marker (branch open), 4 company, 5 department, 6 post, 7 staff. Any other
// index has no picture. The pictures are read once from the program's resources and keep their
// cache keys for the run.
QPixmap OrgChartImage(int index);
