/*
 * Fills the font and size boxes; FillFontList can only fill a QComboBox, so the fonts are gathered
 * in a temporary one and copied item by item into the control.
 */
#include "widgets/FontBarControls.h"

#include "platform/xtp/CommandControl.h"
#include "widgets/FieldSheet.h"

#include <QComboBox>

namespace fontbar {

QString fillFontControl(xtp::CommandControl &control)
{
    control.SetComboStyle(xtp::ComboDropDownList);
    control.SetWidth(140);
    QComboBox fonts;
    PublicFunction_Bas::FillFontList(fonts);
    for (int i = 0; i < fonts.count(); ++i)
        control.AddItem(fonts.itemText(i));
    return fonts.currentText();
}

void fillSizeControl(xtp::CommandControl &control)
{
    control.SetWidth(60);
    for (int points = 8; points <= 16; ++points)
        control.AddItem(QString::number(points));
}

} // namespace fontbar
