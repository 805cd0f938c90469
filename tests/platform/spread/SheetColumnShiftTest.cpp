// Inserting and deleting columns carries every layer of a cell along: what the organisation chart
// relies on when it opens and closes box slots.

#include "platform/spread/SheetModel.h"

#include <QPixmap>

#include <functional>

#include <gtest/gtest.h>

namespace {

using spread::SheetModel;
using spread::SheetRange;

struct ColumnShiftLayer
{
    const char *name;
    std::function<void(SheetModel &, int col)> set;     // sets the layer on column col, row 2
    std::function<bool(const SheetModel &, int col)> at; // whether column col carries it
};

QPixmap columnShiftPicture()
{
    static const QPixmap picture = [] {
        QPixmap p(4, 4);
        p.fill(Qt::red);
        return p;
    }();
    return picture;
}

const ColumnShiftLayer kColumnShiftLayers[] = {
    {"tag", [](SheetModel &m, int c) { m.setTag(c, 2, "K,0,1"); },
     [](const SheetModel &m, int c) { return m.tag(c, 2) == "K,0,1"; }},
    {"text", [](SheetModel &m, int c) { m.setText(c, 2, "名"); },
     [](const SheetModel &m, int c) { return m.text(c, 2) == "名"; }},
    {"picture",
     [](SheetModel &m, int c) {
         m.setCellType(c, 2, spread::CellType::Picture);
         m.setPicture(SheetRange(c, 2), columnShiftPicture());
     },
     [](const SheetModel &m, int c) { return m.picture(c, 2).cacheKey() == columnShiftPicture().cacheKey(); }},
    {"border",
     [](SheetModel &m, int c) { m.setBorder(SheetRange(c, 2), spread::BorderLeft, spread::BorderStyle::Solid); },
     [](const SheetModel &m, int c) {
         return m.border(c, 2, spread::BorderLeft).style == spread::BorderStyle::Solid;
     }},
    {"back colour", [](SheetModel &m, int c) { m.setBackColor(c, 2, Qt::yellow); },
     [](const SheetModel &m, int c) { return m.backColor(c, 2) == QColor(Qt::yellow); }},
    {"span", [](SheetModel &m, int c) { m.addSpan(c, 2, 2, 2); },
     [](const SheetModel &m, int c) { return m.spanAt(c + 1, 3) == SheetRange(c, 2, c + 1, 3); }},
    {"width", [](SheetModel &m, int c) { m.setColWidth(c, 7); },
     [](const SheetModel &m, int c) { return m.colWidth(c) == 7; }},
};

TEST(SheetColumnShift, InsertAndDeleteCarryEveryLayer)
{
    for (const ColumnShiftLayer &layer : kColumnShiftLayers) {
        SCOPED_TRACE(layer.name);
        SheetModel m;
        m.setMaxRows(19);
        m.setMaxCols(10);
        m.setColWidth(-1, 2);
        layer.set(m, 4);
        m.setMaxCols(16); // the count first, so nothing drops off the end
        m.insertColsAt(3, 6);
        EXPECT_TRUE(layer.at(m, 10));
        EXPECT_FALSE(layer.at(m, 4));
        EXPECT_EQ(m.colWidth(3), 2) << "inserted columns take the default width";
        m.deleteCols(3, 6);
        m.setMaxCols(10);
        EXPECT_TRUE(layer.at(m, 4));
        EXPECT_FALSE(layer.at(m, 10));
    }
}

} // namespace
