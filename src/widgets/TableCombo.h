#pragma once

// The tables of a catalogue offered in a combo box with pictures.

#include <Qt>

class QComboBox;
class TTables_cls;

// The item data roles of the items BoundImageCombox adds: the table's name, and the number of the
// item's picture in the image list of the window that owns the combo.
constexpr int TableKeyRole = Qt::UserRole;
constexpr int TablePictureRole = Qt::UserRole + 1;

// Adds one item per table, in catalogue order: the caption as text, the name as key and, when
// pPicIndex is not 0, the picture number. False, with the items before it kept, at the first table
// whose name is already a key of the combo.
bool BoundImageCombox(const TTables_cls &tables, QComboBox &pCombox, int pPicIndex);
