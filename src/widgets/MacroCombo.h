#pragma once

// The placeholders of dates and of the signed-in user offered in a combo box.

#include <Qt>

class QComboBox;

namespace PubLicReadDB_Bas {

// The item data roles of the combo items FillMacroCombo adds: the item's key, and the number of
// its image in the image list of the dialog that owns the combo.
constexpr int MacroKeyRole = Qt::UserRole;
constexpr int MacroImageRole = Qt::UserRole + 1;

// Adds "[当天]", "[当月]", "[本年]", "[本年当月]" and "[当前用户]" to the combo, each with the
// placeholder as key and text and the given image number. The list is not cleared first: a key
// already there raises error 457 (the items before it stay added).
void FillMacroCombo(QComboBox &imageCombo, int imageIndex);

} // namespace PubLicReadDB_Bas
