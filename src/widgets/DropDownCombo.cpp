/*
 * Emits DropDown before the list opens, so directly connected slots can fill it first.
 */
#include "widgets/DropDownCombo.h"

void DropDownCombo::showPopup()
{
    emit DropDown();
    QComboBox::showPopup();
}
