// Loading a workbook sheet into a sheet grid: each kind of value and the cell it gives.

#include "widgets/SheetImport.h"

#include "platform/excel/WorkbookReader.h"
#include "platform/spread/SheetModel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

namespace {

// Each value is placed in the second column of the second row, below a text heading, and the
// resulting text and cell type are read back. Dates become Date cells with or without a time,
// whereas a bare time stays an Edit cell.
TEST(SheetImport, EveryKindOfValueGivesItsCell)
{
    const struct
    {
        const char *what;
        QVariant value;
        QString text;
        spread::CellType type;
    } cases[] = {
        {"text", QStringLiteral("苹果"), "苹果", spread::CellType::Edit},
        {"whole number", 12.0, "12", spread::CellType::Edit},
        {"fraction", -0.25, "-0.25", spread::CellType::Edit},
        {"date", QDate(2024, 5, 1), "2024-05-01", spread::CellType::Date},
        {"date and time", QDateTime(QDate(2024, 5, 1), QTime(8, 30)), "2024-05-01 08:30:00", spread::CellType::Date},
        {"time", QTime(13, 45), "13:45:00", spread::CellType::Edit},
        {"boolean", true, "True", spread::CellType::Edit},
        {"error", QVariant::fromValue(excel::CellError{"#N/A"}), "#N/A", spread::CellType::Edit},
        {"empty", QVariant(), "", spread::CellType::Edit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        spread::SheetModel sheet;
        // Lies outside the imported 2 by 2 block. The size checks below show that the import
        // shrinks the grid to the data instead of keeping the larger extent.
        sheet.setText(5, 9, QStringLiteral("earlier"));
        excel::SheetData data;
        data.rows = {{QStringLiteral("head"), QVariant()}, {QVariant(), c.value}};
        PublicFunction_Bas::ImportExcelSheet(sheet, data);
        EXPECT_EQ(sheet.maxRows(), 2);
        EXPECT_EQ(sheet.maxCols(), 2);
        EXPECT_EQ(sheet.text(1, 1), "head");
        EXPECT_EQ(sheet.text(2, 2), c.text);
        EXPECT_EQ(sheet.cellType(2, 2), c.type);
    }
}

// A number cell shows the text it always showed, and keeps the double it holds for whoever reads
// its value.
TEST(SheetImport, NumbersKeepTheirExactValue)
{
    spread::SheetModel sheet;
    excel::SheetData data;
    // One row with two cells; the grid takes the column first, so the second value is at (2, 1).
    // The sum is held as 0.30000000000000004, and rounding to 15 significant digits gives "0.3"
    // and "435".
    data.rows = {{0.1 + 0.2, 434.99999999999994}};
    PublicFunction_Bas::ImportExcelSheet(sheet, data);
    EXPECT_EQ(sheet.text(1, 1), "0.3");
    EXPECT_EQ(sheet.text(2, 1), "435");
    EXPECT_EQ(sheet.storedValue(1, 1), QVariant(0.1 + 0.2));
    EXPECT_EQ(sheet.storedValue(2, 1), QVariant(434.99999999999994));
}

// The reader was never opened, so there is no sheet 0 to load. The import must report false before
// touching the grid, or the earlier text would be lost.
TEST(SheetImport, AMissingSheetLeavesTheGridAsItWas)
{
    spread::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("kept"));
    excel::WorkbookReader closed;
    EXPECT_FALSE(PublicFunction_Bas::ImportExcelSheet(sheet, closed, 0));
    EXPECT_EQ(sheet.text(1, 1), "kept");
}

} // namespace
