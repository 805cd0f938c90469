/*
 * Checks that FillMacroCombo appends five placeholders after a combo box's existing entries, with
 * key and image number as item data, and that filling twice raises error 457.
 */
#include "widgets/MacroCombo.h"

#include "support/db/EngineTest.h"

#include <QComboBox>

using PubLicReadDB_Bas::FillMacroCombo;

TEST(MacroCombo, AddsTheFiveCommonPlaceholders)
{
    QComboBox combo;
    combo.addItem("other", "other");
    FillMacroCombo(combo, 5);
    const QStringList expected{"other", "[当天]", "[当月]", "[本年]", "[本年当月]", "[当前用户]"};
    ASSERT_EQ(combo.count(), expected.size());
    // Starts at 1 because item 0 was there before the fill.
    for (int i = 1; i < combo.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(combo.itemText(i), expected[i]);
        EXPECT_EQ(combo.itemData(i, PubLicReadDB_Bas::MacroKeyRole).toString(), expected[i]);
        EXPECT_EQ(combo.itemData(i, PubLicReadDB_Bas::MacroImageRole).toInt(), 5);
    }
    EXPECT_EQ(trappedErrorOf([&] { FillMacroCombo(combo, 5); }).Number, 457);
}
