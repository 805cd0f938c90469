/*
 * Offers every date placeholder in a combo box, refusing a key the combo already holds.
 */
#include "widgets/MacroCombo.h"

#include "core/TrappedError.h"
#include "widgets/FormConst_Bas.h"

#include <QComboBox>

namespace PubLicReadDB_Bas {

void FillMacroCombo(QComboBox &imageCombo, int imageIndex)
{
    for (const QString &key : FormConst_Bas::DatePlaceholders()) {
        if (imageCombo.findData(key, MacroKeyRole, Qt::MatchExactly) >= 0)
            throw TrappedError::runtime(457, QStringLiteral("This key is already associated with an element of this collection"));
        // addItem files its second argument under Qt::UserRole, the same role as MacroKeyRole, so
        // findData can find it.
        imageCombo.addItem(key, key);
        imageCombo.setItemData(imageCombo.count() - 1, imageIndex, MacroImageRole);
    }
}

} // namespace PubLicReadDB_Bas
