#pragma once

// The pictures of the main-menu editors' image list, 16 x 16, by number: 1 the system (a house),
// 2 a main menu, 3 add, 4 refresh, 5 save, 6 delete, 7 saved query, 8 ledger view, 9 statistic,
// 10 report. Each is drawn once and kept for the run.

#include <QIcon>
#include <QString>

namespace MenuEditPictures {

constexpr int Count = 10;

// The picture of the number; an empty icon outside 1..Count.
QIcon picture(int number);
// The picture number of a function kind (TSysDBSelect.SType): 11 saved query, 12 report,
// 8 statistic, 9 ledger view; 0 for a kind no menu lists.
int numberOfKind(int kind);

} // namespace MenuEditPictures
