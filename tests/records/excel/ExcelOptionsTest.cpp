// The sheet picker: the blank entry, the sheet an entry loads, a target that lasts one showing.

#include "DataInputFixture.h"

#include "core/Twips.h"
#include "platform/excel/WorkbookReader.h"
#include "support/globals/TestMessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

using ExcelOptionsTest = DataInputTest;

TEST_P(ExcelOptionsTest, TheEntryChosenLoadsItsSheetIntoTheTarget)
{
    ASSERT_TRUE(writeWorkbook(at(QStringLiteral("three.xlsx")),
                              {{"A", {{"first"}}}, {"B", {{"second"}}}, {"C", {{"third"}}}}));
    openWindow();
    openWorkbook(at(QStringLiteral("three.xlsx")), 1);
    ASSERT_EQ(excelSheet().text(1, 1), "first");

    TestMessageHandler handler;
    excel::WorkbookReader reader;
    ASSERT_TRUE(reader.open(at(QStringLiteral("three.xlsx"))));
    spread::SheetView other;
    ExcelOptions picker(window.get());
    picker.Combo1->addItems({"", "A", "B", "C"});
    picker.show();
    EXPECT_EQ(picker.windowTitle(), "Select Sheet Name to Import");
    EXPECT_EQ(picker.Label1->text(), "Select Sheet:");
    EXPECT_TRUE(picker.Text1->isHidden());
    EXPECT_EQ(picker.Combo1->currentIndex(), 0);

    // The blank entry stands for the whole workbook: its first sheet; the third entry is the second sheet.
    const struct
    {
        int entry;
        const char *loaded;
    } choices[] = {{0, "first"}, {2, "second"}};
    for (const auto &c : choices) {
        SCOPED_TRACE(c.entry);
        other.sheet()->reset(1, 1);
        if (!picker.isVisible())
            picker.show();
        picker.SetEditFpspd(&other, &reader);
        if (c.entry != 0)
            chooseComboIndex(picker.Combo1, c.entry);
        clickWidget(picker.Command1);
        QApplication::restoreOverrideCursor();
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(other.sheet()->text(1, 1), c.loaded);
        EXPECT_EQ(excelSheet().text(1, 1), "first");
    }

    // the target lasted one showing: now the import window's sheet takes it
    picker.show();
    chooseComboIndex(picker.Combo1, 3);
    clickWidget(picker.Command1);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(excelSheet().text(1, 1), "third");
    EXPECT_EQ(other.sheet()->text(1, 1), "second");

    // leaving it with Escape loads nothing
    picker.show();
    chooseComboIndex(picker.Combo1, 1);
    pressKey(picker.Combo1, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(excelSheet().text(1, 1), "third");
    for (const auto &tip : handler.tips)
        ADD_FAILURE() << tip.text.toStdString();
    for (const auto &error : handler.errors)
        ADD_FAILURE() << error.explanation.toStdString();
}

TEST_P(ExcelOptionsTest, Screenshot)
{
    openWindow();
    ExcelOptions picker(window.get());
    picker.Combo1->addItems({"", "数据", "Summary"});
    picker.show();
    EXPECT_TRUE(saveScreenshot(&picker, QStringLiteral("ExcelOptions.png")));
    pressKey(&picker, Qt::Key_Escape);
}

KORVANE_INSTANTIATE_ON_SQLITE(ExcelOptionsTest);

} // namespace
