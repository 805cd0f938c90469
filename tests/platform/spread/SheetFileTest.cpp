/*
 * Checks that a sheet written to bytes or to disk comes back the same, and that input which is
 * refused leaves the target sheet as it was. Most tests begin with a filled model, write it, read
 * the bytes into a second model and compare the two through their getters. The refusal test
 * compares the written bytes before and after each failed read instead, which relies on equal
 * sheets giving equal bytes. A few small files are spelled out as JSON, for content at the limits,
 * beyond them or in an earlier form.
 */
#include "platform/spread/SheetFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace spread;

namespace {

// The half transparent fill shows a lost alpha channel, and the single red pixel a flipped image:
// mirrored sideways it would lie at 4,2 and upside down at 1,1.
QPixmap testPicture()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    image.setPixelColor(1, 2, Qt::red);
    return QPixmap::fromImage(image);
}

// Something of everything a sheet holds, on every layer.
void fillSheet(SheetModel &m)
{
    // Gives eight columns and twelve rows. Everything below has to stay within them; the second
    // span ends in row 12.
    m.reset(8, 12);
    // The settings are changed on a copy and take effect together through setSettings().
    SheetSettings s = m.settings();
    s.protect = false;
    s.gridShown = false;
    s.gridHorizontal = false;
    s.gridDotted = true;
    s.rowHeadersShown = false;
    s.colHeadersShown = false;
    s.overflow = true;
    s.editModePermanent = true;
    s.arrowsExitEditMode = false;
    s.tabMovesCells = false;
    s.enterAction = EnterAction::Next;
    s.frozenRows = 2;
    s.frozenCols = 1;
    s.autoCalc = false;
    s.sheetNumber = 3;
    s.defaultColWidth = 11.5;
    s.defaultRowHeight = 15.25;
    m.setSettings(s);

    // An index of -1 stands for the whole axis, and both together for the sheet. The layers are
    // given different properties, so one that is stored in the wrong place shows in the cell by
    // cell comparison.
    m.setBackColor(SheetRange(-1, -1), QColor(250, 250, 240));   // sheet layer
    m.setForeColor(SheetRange(2, -1), QColor(0, 0, 128));         // column layer
    m.setHAlign(SheetRange(-1, 3), HAlign::Center);               // row layer
    m.setText(3, 0, QStringLiteral("名称"));                       // column header
    m.setTag(3, 0, QStringLiteral("Name"));
    m.setText(0, 4, QStringLiteral("第四行"));                     // row header
    m.setColWidth(0, 4.0);
    m.setColWidth(3, 20.25);
    m.setRowHeight(0, 30.0);
    m.setRowHeight(5, 7.5);
    m.setColHidden(6, true);
    m.setRowHidden(9, true);
    // Read through a double, this would come back as 9007199254740992, one less.
    m.setRowItemData(2, 9007199254740993LL); // beyond a double's exact integers
    m.setColDataField(3, QStringLiteral("Name"));

    m.setCellType(1, 1, CellType::Number);
    m.setNumberDecimals(SheetRange(1, 1), 3);
    m.setValue(1, 1, 1234.5678);
    m.setCellType(2, 1, CellType::Date);
    m.setValue(2, 1, QDate(2024, 2, 29));
    m.setCellType(3, 1, CellType::ComboBox);
    // The second entry contains a tab, so a list stored as tab-separated text would come back with
    // three entries.
    m.setComboList(SheetRange(3, 1), {QStringLiteral("甲"), QStringLiteral("乙\t丙")});
    m.setText(3, 1, QStringLiteral("乙\t丙"));
    m.setCellType(4, 1, CellType::CheckBox);
    m.setValue(4, 1, 1);
    m.setCellType(5, 1, CellType::Button);
    m.setButtonText(SheetRange(5, 1), QStringLiteral("..."));
    m.setButtonColor(SheetRange(5, 1), QColor(255, 255, 255));
    m.setCheckText(SheetRange(4, 1), QStringLiteral("选择文字"));
    m.setCellType(6, 1, CellType::Picture);
    m.setPicture(SheetRange(6, 1), testPicture());
    m.setPictureFlags(SheetRange(6, 1), PictureCenter | PictureKeepProportion);
    m.setCellType(7, 1, CellType::StaticText);
    m.setText(7, 1, QStringLiteral("fixed"));
    m.setEditCharSet(SheetRange(8, 1), EditCharSet::Digits);
    m.setEditMaxLength(SheetRange(8, 1), 12);
    m.setEditMultiLine(SheetRange(8, 2), true);
    // The carriage return must survive as well; text changed to plain line feeds would differ.
    m.setText(8, 2, QStringLiteral("two\r\nlines"));

    m.setTag(1, 2, QStringLiteral("hidden text"));
    m.setNote(2, 2, QStringLiteral("a note"));
    m.setLocked(SheetRange(1, 3, 2, 4), false);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    font.setItalic(true);
    m.setFont(1, 5, font);
    m.setBold(SheetRange(2, 5), true);
    m.setVAlign(3, 5, VAlign::Bottom);
    // Two sides of each cell in one style, then a frame around a block in another. Cells inside
    // the frame have different sides from those on its edge.
    m.setBorder(SheetRange(1, 6, 2, 7), BorderLeft | BorderTop, BorderStyle::Dot, QColor(255, 0, 0));
    m.setOutline(SheetRange(4, 6, 5, 8), BorderStyle::FineSolid, QColor(0, 128, 0));
    m.setBackColor(SheetRange(1, 8), QColor(1, 2, 3));
    m.addSpan(1, 10, 3, 2);
    m.addSpan(5, 11, 1, 2);
    m.setText(1, 10, QStringLiteral("merged"));
}

// Everything the model reports, cell by cell, on both sheets.
void expectSameSheet(const SheetModel &a, const SheetModel &b)
{
    // The sizes must agree before going on, since the loops below use those of the first sheet to
    // read from both.
    ASSERT_EQ(a.maxCols(), b.maxCols());
    ASSERT_EQ(a.maxRows(), b.maxRows());
    EXPECT_TRUE(a.settings() == b.settings());
    // Equal counts together with each span of the first sheet found in the second make the two
    // sets equal. The order of the spans is left open.
    EXPECT_EQ(a.spans().size(), b.spans().size());
    for (const SheetRange &s : a.spans())
        EXPECT_TRUE(b.spanAt(s.col, s.row) == s) << "span at " << s.col << "," << s.row;
    EXPECT_EQ(a.lastDataRow(), b.lastDataRow());
    EXPECT_EQ(a.lastDataCol(), b.lastDataCol());
    // Begins at 0 to take in the header column, as the loops over the rows do for the header row.
    for (int c = 0; c <= a.maxCols(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(a.colWidth(c), b.colWidth(c));
        EXPECT_EQ(a.isColHidden(c), b.isColHidden(c));
        EXPECT_EQ(a.colDataField(c), b.colDataField(c));
    }
    for (int r = 0; r <= a.maxRows(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(a.rowHeight(r), b.rowHeight(r));
        EXPECT_EQ(a.isRowHidden(r), b.isRowHidden(r));
        EXPECT_EQ(a.rowItemData(r), b.rowItemData(r));
    }
    for (int r = 0; r <= a.maxRows(); ++r)
        for (int c = 0; c <= a.maxCols(); ++c) {
            SCOPED_TRACE(QStringLiteral("cell %1,%2").arg(c).arg(r).toStdString());
            EXPECT_EQ(a.text(c, r), b.text(c, r));
            EXPECT_EQ(a.value(c, r), b.value(c, r));
            EXPECT_EQ(a.tag(c, r), b.tag(c, r));
            EXPECT_EQ(a.note(c, r), b.note(c, r));
            // Goes through the properties by number up to PropCount, so one added before it is
            // compared without a change here.
            for (int p = 0; p < int(SheetProp::PropCount); ++p) {
                const QVariant x = a.cellProperty(c, r, SheetProp(p)), y = b.cellProperty(c, r, SheetProp(p));
                // A loaded picture is a new pixmap with a cache key of its own, so only the pixels
                // can be compared. Cells without a picture give two null images, which are equal.
                if (SheetProp(p) == SheetProp::Picture)
                    EXPECT_EQ(x.value<QPixmap>().toImage(), y.value<QPixmap>().toImage());
                else
                    EXPECT_EQ(x, y) << "property " << p;
            }
        }
}

TEST(SheetFile, RoundTripKeepsEverything)
{
    SheetModel original;
    fillSheet(original);
    const QByteArray bytes = SheetFile::write(original);

    SheetModel loaded;
    // The target begins with another size, a text and a span that the original does not have.
    // Whatever the read fails to clear shows in the comparison.
    loaded.reset(3, 3);
    loaded.setText(2, 2, QStringLiteral("old content"));
    loaded.addSpan(1, 1, 2, 2);
    QString error;
    ASSERT_TRUE(SheetFile::read(bytes, &loaded, &error)) << error.toStdString();
    expectSameSheet(original, loaded);
    // Filling the model while reading must not count as an edit by the user.
    EXPECT_FALSE(loaded.isChanged());
    EXPECT_EQ(SheetFile::write(loaded), bytes); // nothing drifts on a second pass
}

// A file written before the two kinds of grid lines had switches of their own has them as its one
// grid switch says, solid.
TEST(SheetFile, AnEarlierFileReadsItsGridSwitchAsBothKindsOfLines)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        const QByteArray bytes = QByteArrayLiteral("{\"format\": \"korvane-sheet\", \"version\": 1, \"maxCols\": 2, "
                                                   "\"maxRows\": 2, \"settings\": {\"gridShown\": ")
                                 + (shown ? "true" : "false") + "}}";
        SheetModel loaded;
        // Both switches begin opposite to what is expected and the dots begin switched on. The
        // result can therefore come only from the read, not from what the model held before.
        loaded.setGridHorizontal(!shown);
        loaded.setGridVertical(!shown);
        loaded.setGridDotted(true);
        QString error;
        ASSERT_TRUE(SheetFile::read(bytes, &loaded, &error)) << error.toStdString();
        EXPECT_EQ(loaded.settings().gridShown, shown);
        EXPECT_EQ(loaded.settings().gridHorizontal, shown);
        EXPECT_EQ(loaded.settings().gridVertical, shown);
        EXPECT_FALSE(loaded.settings().gridDotted);
    }
}

TEST(SheetFile, EmptyCheckBoxStaysEmpty)
{
    SheetModel original;
    original.reset(4, 6);
    original.setText(1, 2, QStringLiteral("data"));
    // Six check boxes are set up in column 2, and none of them is given a value. The tag below
    // makes row 5 a cell with content of its own.
    original.setCellType(SheetRange(2, 1, 2, 6), CellType::CheckBox);
    original.setTag(2, 5, QStringLiteral("kept")); // a stored cell whose check box was never set
    SheetModel loaded;
    QString error;
    ASSERT_TRUE(SheetFile::read(SheetFile::write(original), &loaded, &error)) << error.toStdString();
    // Neither the cell type nor the tag counts as data. If the empty check box were written out as
    // 0, the last data row would become 5.
    EXPECT_EQ(loaded.lastDataRow(), 2);
    // The stored value stays null while value() answers 0 for the same cell, so the two calls
    // together tell an empty box from one set to 0.
    EXPECT_TRUE(loaded.storedValue(2, 5).isNull());
    EXPECT_EQ(loaded.value(2, 5), QVariant(0));
}

// Keeps saved sheets easy to compare line by line: a cell's text must not affect the lines of
// other cells.
TEST(SheetFile, OneCellChangeIsOneLineChange)
{
    SheetModel sheet;
    fillSheet(sheet);
    const QList<QByteArray> before = SheetFile::write(sheet).split('\n');
    // fillSheet() has already put a note on this cell, so it is in the file before the change. The
    // text alters its entry and adds no new one, which keeps the line counts equal.
    sheet.setText(2, 2, QStringLiteral("changed"));
    const QList<QByteArray> after = SheetFile::write(sheet).split('\n');
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        changed += before[i] != after[i];
    EXPECT_EQ(changed, 1);
}

TEST(SheetFile, ValuesKeepTheirTypes)
{
    // Values that a plain JSON number or string would not bring back as they were. 0.1 + 0.2 needs
    // 17 digits, infinity has no JSON number, and the largest quint64 fits neither a qint64 nor a
    // double exactly. The byte array begins with a zero byte, so its length is given; without it
    // the array would be empty.
    const QVariant values[] = {
        QVariant(0.1 + 0.2),
        QVariant(-1e300),
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant(qint64(-9007199254740993LL)),
        QVariant(quint64(18446744073709551615ULL)),
        QVariant(42),
        QVariant(true),
        QVariant(QStringLiteral("中文 \"quoted\" / slash\nnew line")),
        QVariant(QDate(1999, 12, 31)),
        QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123))),
        QVariant(QTime(23, 59, 58, 7)),
        QVariant(QByteArray("\x00\xff\x10", 3)),
    };
    SheetModel sheet;
    sheet.reset(1, int(std::size(values)));
    for (int i = 0; i < int(std::size(values)); ++i)
        sheet.setValue(1, i + 1, values[i]);

    SheetModel loaded;
    ASSERT_TRUE(SheetFile::read(SheetFile::write(sheet), &loaded));
    for (int i = 0; i < int(std::size(values)); ++i) {
        SCOPED_TRACE(values[i].toString().toStdString());
        const QVariant v = loaded.value(1, i + 1);
        // The type is checked separately because QVariant compares numbers across types: an int 42
        // that came back as a double would still be equal.
        EXPECT_EQ(v.typeId(), values[i].typeId());
        EXPECT_EQ(v, values[i]);
    }
}

TEST(SheetFile, RefusesBadFilesAndKeepsTheSheet)
{
    // Each entry pairs a short name for the failure message with the bytes to read. Several have a
    // valid header and size and go wrong only later, such as the cell in column 3 of a sheet with
    // two columns, so a reader that changes the sheet as it goes would be noticed. 1e10 stands for
    // numbers that do not fit an int, whose largest value is 2147483647.
    const struct
    {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"not JSON", "<sheet/>"},
        {"another format", R"({"format": "other", "version": 1, "maxCols": 1, "maxRows": 1})"},
        {"later version", R"({"format": "korvane-sheet", "version": 3, "maxCols": 1, "maxRows": 1})"},
        {"no size", R"({"format": "korvane-sheet", "version": 1})"},
        {"cell outside", R"({"format": "korvane-sheet", "version": 1, "maxCols": 2, "maxRows": 2,
                             "cells": [{"col": 3, "row": 1, "tag": "x"}]})"},
        {"bad value", R"({"format": "korvane-sheet", "version": 1, "maxCols": 2, "maxRows": 2,
                          "cells": [{"col": 1, "row": 1, "value": {"type": "date", "value": "31.12.1999"}}]})"},
        {"bad style", R"({"format": "korvane-sheet", "version": 1, "maxCols": 2, "maxRows": 2,
                          "cols": [{"col": 1, "style": {"BackColor": {"type": "color", "value": "red-ish"}}}]})"},
        {"bad span", R"({"format": "korvane-sheet", "version": 1, "maxCols": 2, "maxRows": 2,
                         "spans": [[1, 1, 3, 1]]})"},
        // Numbers out of range, above all sizes that the sheet would allocate before reading on.
        {"rows beyond the grid", R"({"format":"korvane-sheet","version":1,"maxCols":1,"maxRows":2147483647})"},
        {"columns beyond the grid", R"({"format":"korvane-sheet","version":1,"maxCols":2147483647,"maxRows":1})"},
        {"one row too many", R"({"format":"korvane-sheet","version":1,"maxCols":1,"maxRows":1048577})"},
        {"size beyond int", R"({"format":"korvane-sheet","version":1,"maxCols":1,"maxRows":1e10})"},
        {"negative size", R"({"format":"korvane-sheet","version":1,"maxCols":-1,"maxRows":1})"},
        {"fractional size", R"({"format":"korvane-sheet","version":1,"maxCols":1.5,"maxRows":1})"},
        {"size as text", R"({"format":"korvane-sheet","version":1,"maxCols":"2","maxRows":1})"},
        {"frozen rows beyond int", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                       "settings":{"frozenRows":1e10}})"},
        {"negative frozen columns", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                        "settings":{"frozenCols":-3}})"},
        {"unknown enter action", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                     "settings":{"enterAction":99}})"},
        {"endless default width", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                      "settings":{"defaultColWidth":1e300}})"},
        {"negative default height", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                        "settings":{"defaultRowHeight":-1}})"},
        {"endless column width", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                     "cols":[{"col":1,"width":1e300}]})"},
        {"row height as text", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                   "rows":[{"row":1,"height":"tall"}]})"},
        {"int value beyond int", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                     "cells":[{"col":1,"row":1,"value":{"type":"int","value":1e10}}]})"},
        {"fractional int value", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                     "cells":[{"col":1,"row":1,"value":{"type":"int","value":1.5}}]})"},
        {"unknown border style", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                     "sheetStyle":{"BorderTop":{"type":"border","value":{"style":99,"color":""}}}})"},
        {"endless decimals", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                 "sheetStyle":{"NumberDecimals":{"type":"int","value":1000000000}}})"},
        {"decimals as text", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                 "sheetStyle":{"NumberDecimals":{"type":"string","value":"1000000000"}}})"},
        {"unknown cell type", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                  "cells":[{"col":1,"row":1,"style":{"CellType":{"type":"int","value":4}}}]})"},
        {"negative max length", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                                    "rows":[{"row":1,"style":{"EditMaxLength":{"type":"int","value":-1}}}]})"},
        {"enormous font", R"({"format":"korvane-sheet","version":1,"maxCols":2,"maxRows":2,
                              "sheetStyle":{"Font":{"type":"font","value":"Sans,100000,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"}}})"},
    };
    // One sheet serves all cases. As each refused read must leave it untouched, the next case
    // begins from the same content.
    SheetModel sheet;
    fillSheet(sheet);
    const QByteArray before = SheetFile::write(sheet);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(SheetFile::read(c.data, &sheet, &error));
        EXPECT_FALSE(error.isEmpty());
        // Compares the whole content at once. A read that had already resized or emptied the sheet
        // before it met the bad entry would fail here even though it returned false.
        EXPECT_EQ(SheetFile::write(sheet), before);
    }
}

TEST(SheetFile, ReadsASheetAtTheGridLimits)
{
    // The limits themselves are still allowed, as the counterpart to the refused files above. %1
    // occurs four times and the first arg() fills all four; each later arg() takes the lowest
    // marker that is left, so the order of the calls matters.
    const QByteArray file = QStringLiteral(R"({"format":"korvane-sheet","version":1,"maxCols":%1,"maxRows":2,
        "settings":{"frozenCols":%1,"defaultColWidth":%2,"defaultRowHeight":%3},
        "cols":[{"col":%1,"width":%2}],
        "cells":[{"col":%1,"row":2,"value":{"type":"int","value":-2147483648},
                  "style":{"NumberDecimals":{"type":"int","value":%4}}}]})")
                                .arg(SheetModel::kColLimit)
                                .arg(SheetModel::kColWidthLimit)
                                .arg(SheetModel::kRowHeightLimit)
                                .arg(SheetModel::kNumberDecimalsLimit)
                                .toUtf8();
    SheetModel sheet;
    QString error;
    ASSERT_TRUE(SheetFile::read(file, &sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.maxCols(), SheetModel::kColLimit);
    EXPECT_EQ(sheet.settings().frozenCols, SheetModel::kColLimit);
    EXPECT_EQ(sheet.colWidth(SheetModel::kColLimit), SheetModel::kColWidthLimit);
    // The smallest int, -2147483648, must be read as an int and not be refused as out of range.
    EXPECT_EQ(sheet.value(SheetModel::kColLimit, 2), QVariant(std::numeric_limits<int>::min()));
    EXPECT_EQ(sheet.numberDecimals(SheetModel::kColLimit, 2), SheetModel::kNumberDecimalsLimit);
}

TEST(SheetFile, SavesAndLoadsThroughAFile)
{
    // The folder and everything saved in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sheet.json"));
    SheetModel original;
    fillSheet(original);
    QString error;
    ASSERT_TRUE(SheetFile::save(original, path, &error)) << error.toStdString();

    SheetModel loaded;
    ASSERT_TRUE(SheetFile::load(path, &loaded, &error)) << error.toStdString();
    expectSameSheet(original, loaded);

    // A missing file is an ordinary failure with a message, not an empty sheet.
    EXPECT_FALSE(SheetFile::load(dir.filePath(QStringLiteral("missing.json")), &loaded, &error));
    EXPECT_FALSE(error.isEmpty());
    // Saving does not create missing folders on the way to the file.
    EXPECT_FALSE(SheetFile::save(original, dir.filePath(QStringLiteral("no/such/folder/sheet.json")), &error));

    // A sheet made wider than a file holds is refused, not written unreadable.
    SheetModel wide;
    // The limit is raised before the count, so that the model itself can take one column more than
    // kColLimit.
    wide.setColLimit(SheetModel::kWideColLimit);
    wide.setMaxCols(SheetModel::kColLimit + 1);
    const QString widePath = dir.filePath(QStringLiteral("wide.json"));
    // The failed save above was given the same string. Emptied here, it can satisfy the check
    // below only with a message from this save.
    error.clear();
    EXPECT_FALSE(SheetFile::save(wide, widePath, &error));
    EXPECT_FALSE(error.isEmpty());
    // The refusal comes before anything is put on disk, so not even an empty file remains.
    EXPECT_FALSE(QFile::exists(widePath));
}

} // namespace
