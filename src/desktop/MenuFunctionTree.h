#pragma once

// What the two main-menu editors share: the shadowed title band at their top, and the function
// tree, one node with a check box per function a menu may list, keyed "S" and the function's number.

#include <QString>

class KeyedTree;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace MenuFunctionTree {

// The band (colour &H00FF8080, 8535 x 495 twips at (left, 0)) with the caption "设置查询、统计、台帐存放位置"
// drawn twice in "MS Sans Serif" bold of the size: the light label above, the dark one 10 twips
// lower as its shadow. Named "Picture1", "Label8" (light) and "Label7" (dark).
QWidget *AddTitleBand(QWidget *window, int left, double pointSize, QLabel *&light, QLabel *&dark);

// A function node for a row of TSysDBSelect of a listed kind (see MenuEditPictures), unticked; null,
// adding nothing, for a kind no menu lists or a number the tree holds already.
QTreeWidgetItem *AddFunction(KeyedTree &nodes, const QString &number, const QString &name, int kind);

// Ticks exactly the nodes whose numbers are items of the list (numbers joined by ",").
void ApplyList(QTreeWidget *tree, const QString &list);
// The numbers of the ticked nodes in tree order, joined by ","; empty when none is ticked.
QString TickedList(const QTreeWidget *tree);

} // namespace MenuFunctionTree
