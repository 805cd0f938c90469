// The formula panel of the input settings: the stored formula shown by captions, the fields offered,
// the palette's insertions and the check state beside the box.

#include "records/inputs/InputFormulaPanel.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Builds a new ledger on each call, so the tests share no field list. The type -4 field sits
// between the two fields of type 6: once the panel leaves it out, SL moves up to index 1, and a
// filter that left a gap would show.
std::shared_ptr<TTable_Cls> formulaPanelLedger()
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = QStringLiteral("GOODS");
    table->Fields_().Add("DJ", "单价", 6, 0, false, QString(), false, true, false, false, QString(), 1, QString(), "GOODS");
    table->Fields_().Add("TP", "图片", -4, 0, false, QString(), false, true, false, false, QString(), 1, QString(), "GOODS");
    table->Fields_().Add("SL", "数量", 6, 0, false, QString(), false, true, false, false, QString(), 1, QString(), "GOODS");
    return table;
}

// Matches by caption among the shown palette buttons. isVisibleTo asks whether a button would show
// with the panel, so the search also works before the panel itself is shown. It gives null when
// nothing matches; assert on the result before clicking.
QvButton *formulaPanelButton(InputFormulaPanel &panel, const QString &caption)
{
    for (QvButton *button : panel.QvBut_Option) {
        if (button->isVisibleTo(&panel) && button->Caption() == caption)
            return button;
    }
    return nullptr;
}

TEST(InputFormulaPanelTest, TheStoredFormulaIsShownByCaptionsAndCheckedOk)
{
    InputFormulaPanel panel;
    EXPECT_TRUE(panel.Img_State->toolTip().isEmpty()); // no state before the first change
    EXPECT_FALSE(panel.QvBut_Option.first()->isVisibleTo(&panel));
    EXPECT_EQ(panel.QvBut_Option.size(), 10);

    panel.Open(formulaPanelLedger(), QStringLiteral("[DJ] ⅹ [SL] + [TP]"));
    EXPECT_EQ(panel.FormulaText(), QStringLiteral("[单价] ⅹ [数量] + [图片]"));
    EXPECT_EQ(panel.Img_State->toolTip(), QStringLiteral("符合计算的基本要求。"));
    EXPECT_EQ(panel.Img_State->property("formulaState").toString(), QStringLiteral("OK"));
    ASSERT_EQ(panel.ImgComb_Fields->count(), 2); // the binary field is not offered
    EXPECT_EQ(panel.ImgComb_Fields->itemText(0), QStringLiteral("单价"));
    // An entry shows the caption and carries the column name as its data.
    EXPECT_EQ(panel.ImgComb_Fields->itemData(1).toString(), QStringLiteral("SL"));
    // The way back gives the text passed to Open, and TP is translated although the list does not
    // offer it.
    EXPECT_EQ(panel.StoredFormula(), QStringLiteral("[DJ] ⅹ [SL] + [TP]"));
}

TEST(InputFormulaPanelTest, InsertionsAndTheirChecks)
{
    InputFormulaPanel panel;
    panel.Open(formulaPanelLedger(), QString());
    panel.show();
    EXPECT_TRUE(panel.FormulaText().isEmpty());

    QvButton *plus = formulaPanelButton(panel, QStringLiteral("+"));
    ASSERT_NE(plus, nullptr);
    clickWidget(plus);
    EXPECT_EQ(panel.FormulaText(), QStringLiteral(" + "));
    // The padded text begins and ends with a space, so the check of the ends finds no operator
    // there.
    EXPECT_EQ(panel.Img_State->property("formulaState").toString(), QStringLiteral("OK"));

    // The caret at the start of a non-empty box: the field goes to the end.
    clickWidget(panel.Txt_account);
    pressKey(panel.Txt_account, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(panel.Txt_account->textCursor().position(), 0);
    chooseComboIndex(panel.ImgComb_Fields, 1);
    // The field is added in brackets with no padding of its own: " + " and "[数量]" make " + [数量]".
    EXPECT_EQ(panel.FormulaText(), QStringLiteral(" + [数量]"));
    EXPECT_EQ(panel.StoredFormula(), QStringLiteral(" + [SL]"));

    typeInto(panel.Txt_account, QStringLiteral("[单价]+"));
    EXPECT_EQ(panel.Img_State->toolTip(), QStringLiteral("计算公式：不能使用运算符号为结尾（+,-,ⅹ,÷,&）"));
    EXPECT_EQ(panel.Img_State->property("formulaState").toString(), QStringLiteral("ERROR"));

    // Reopening keeps what the designer typed.
    panel.Open(formulaPanelLedger(), QStringLiteral("[DJ]"));
    // Had the second Open loaded its argument, the box would read "[单价]" without the plus.
    EXPECT_EQ(panel.FormulaText(), QStringLiteral("[单价]+"));
    panel.close();
}

} // namespace
