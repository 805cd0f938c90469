// One click on a rights window's level box or field box, as the right record turns it into a new
// level or hidden-field list.

#include "rights/CheckBoxArray.h"
#include "rights/RightVar_Cls.h"

#include "core/TrappedError.h"
#include "support/WidgetEvents.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

// Level boxes: 0 all, 1 view, 2 modify, 3 delete, 4 add, 5 operate (entries 1 to 5 of the bits).
struct LevelBoxes
{
    LevelBoxes()
    {
        for (qint32 i = 1; i <= 5; ++i)
            boxes.Load(i);
    }
    qint32 click(RightVar_Cls &right, qint16 box, bool tick, qint16 bit)
    {
        boxes.setValue(box, tick ? 1 : 0);
        return right.GetControlLevel(&boxes, box, bit);
    }
    CheckBoxArray boxes;
};

TEST(RightRecord, LevelBoxClicks)
{
    const struct
    {
        qint32 before;
        qint16 box;
        bool tick;
        qint32 after;
        qint16 bit = 0; // the box's own entry unless given
    } cases[] = {
        {0, 2, true, 3},  {0, 3, true, 5},   {8, 2, true, 10}, {1, 4, true, 9},   {3, 0, true, 15},
        {15, 0, false, 0}, {15, 1, false, 14}, {15, 5, true, 31}, {31, 5, false, 15},
        {7, 4, true, 7, 11}, // no such entry of the level bits: nothing added
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " box " + std::to_string(c.box));
        LevelBoxes level;
        RightVar_Cls right;
        right.setRRightLevel(c.before);
        EXPECT_EQ(level.click(right, c.box, c.tick, c.bit ? c.bit : c.box), c.after);
        EXPECT_EQ(right.RRightLevel(), c.after);
    }
    RightVar_Cls right;
    right.setRRightLevel(RightVar_Cls::AllLevels);
    EXPECT_EQ(right.RRightLevel(), 15);
    right.setRRightLevel(-1);
    EXPECT_EQ(right.RRightLevel(), -1);
    EXPECT_EQ(right.GetControlLevel(nullptr, 1, 1), -1);
}

// Field boxes 1..n tagged with field names; box 0 is "all fields".
struct FieldBoxes
{
    explicit FieldBoxes(const QStringList &fields)
    {
        for (qint32 i = 1; i <= fields.size(); ++i) {
            boxes.Load(i);
            boxes.setTag(i, fields.at(i - 1));
            boxes.setVisible(i, true);
        }
    }
    QString click(RightVar_Cls &right, qint16 box, bool tick, qint32 source = 3)
    {
        boxes.setValue(box, tick ? 1 : 0);
        return right.GetFieldsDataByObj(&boxes, box, QString(), source);
    }
    CheckBoxArray boxes;
};

TEST(RightRecord, OwnFieldBoxesHideTheirFieldsByWholeName)
{
    FieldBoxes fields({"A", "B", "Name", "UserName", "N"});
    RightVar_Cls right;
    EXPECT_EQ(fields.click(right, 1, false), "A");
    EXPECT_EQ(fields.click(right, 2, false), "A,B");
    EXPECT_EQ(fields.click(right, 1, true), "B");
    EXPECT_EQ(fields.click(right, 2, true), "");
    // A name inside another name is not that name.
    EXPECT_EQ(fields.click(right, 4, false), "UserName");
    EXPECT_EQ(fields.click(right, 3, false), "UserName,Name");
    EXPECT_EQ(fields.click(right, 3, true), "UserName");
    // "TxtNone" names no field, not even N.
    right.RRightSQLTxt = "TxtNone";
    EXPECT_EQ(fields.click(right, 5, false), "TxtNone,N");
    EXPECT_EQ(fields.click(right, 5, true), "TxtNone");

    // The all box: ticked names none and ticks every box; cleared names every visible box.
    EXPECT_EQ(fields.click(right, 0, true), "TxtNone");
    EXPECT_EQ(fields.boxes.Value(3), 1);
    fields.boxes.setVisible(5, false); // a box left from a longer table
    EXPECT_EQ(fields.click(right, 0, false), "A,B,Name,UserName");
    EXPECT_EQ(fields.boxes.Value(1), 0);
}

TEST(RightRecord, RefusedFieldBoxesMirrorTheOwnOnes)
{
    FieldBoxes fields({"A", "B"});
    RightVar_Cls right;
    EXPECT_EQ(fields.click(right, 1, true, 4), "A");
    EXPECT_EQ(fields.click(right, 2, true, 4), "A,B");
    EXPECT_EQ(fields.click(right, 1, false, 4), "B");
    EXPECT_EQ(fields.click(right, 0, true, 4), "A,B");
    EXPECT_EQ(fields.click(right, 0, false, 4), "TxtNone");
    EXPECT_EQ(fields.boxes.Value(2), 0);
    EXPECT_EQ(right.GetFieldsDataByObj(nullptr, 1, QString()), "");
}

TEST(RightRecord, TheCheckBoxArrayLoadsCopiesOfItsFirstBox)
{
    CheckBoxArray boxes;
    boxes.setCaption(0, "全部");
    boxes.move(0, 150, 300, 1500, 255);
    boxes.setEnabled(0, false);
    boxes.Load(1);
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_FALSE(boxes.Visible(1));
    EXPECT_FALSE(boxes.Enabled(1));
    EXPECT_EQ(boxes.box(1)->size(), boxes.box(0)->size());
    EXPECT_EQ(boxes.Left(0), 150);
    EXPECT_EQ(boxes.Top(0), 300);
    EXPECT_THROW(boxes.Load(1), TrappedError);
    EXPECT_THROW(boxes.Value(2), TrappedError);
    qint32 clicked = -1;
    QObject::connect(&boxes, &CheckBoxArray::Click, [&clicked](qint32 index) { clicked = index; });
    boxes.setEnabled(1, true);
    boxes.move(1, 150, 700, 1500, 255);
    boxes.setVisible(1, true);
    boxes.resize(200, 100);
    boxes.show();
    clickWidget(boxes.box(1));
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(boxes.Value(1), 1);
    boxes.close();
}

} // namespace
