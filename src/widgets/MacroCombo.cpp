#include "widgets/MacroCombo.h"

#include "core/TrappedError.h"

#include <QComboBox>

namespace PubLicReadDB_Bas {

void FillMacroCombo(QComboBox &imageCombo, int imageIndex)
{
    static const char *const kOffered[] = {"[当天]", "[当月]", "[本年]", "[本年当月]", "[当前用户]"};
    for (const char *placeholder : kOffered) {
        const QString key = QString::fromUtf8(placeholder);
        if (imageCombo.findData(key, MacroKeyRole, Qt::MatchExactly) >= 0)
            throw TrappedError::runtime(457, QStringLiteral("This key is already associated with an element of this collection"));
        imageCombo.addItem(key, key);
        imageCombo.setItemData(imageCombo.count() - 1, imageIndex, MacroImageRole);
    }
}

} // namespace PubLicReadDB_Bas
