/*
 * Checks how changes are recorded as numbered versions, first within one unit and then in a
 * collection of units. A changed field gets a unit whose first change also stores the old value;
 * later changes add one version each. A row keeps its field changes in units below it, and the
 * newest version of each field is gathered from there. Keys are compared without regard to case
 * throughout, and faults are expected as Visual Basic error numbers. No database is used, so these
 * are plain tests.
 */
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

#include "support/db/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// Gives "key=value@version" for the nodes in collection order, so one comparison covers keys,
// values, version numbers and order.
QStringList describe(const KeyedCollection<WorkNode_Cls> &nodes)
{
    QStringList found;
    for (const auto &node : nodes)
        found << node->FatherKey() + QLatin1Char('=') + node->Value.toString() + QLatin1Char('@') +
                     QString::number(node->Ver);
    return found;
}

TEST(WorkUnit, VersionsOfAFieldAndTheNewestOfEachField)
{
    WorkUnit_Cls field;
    field.NodeKey = QStringLiteral("R1.MC");
    ASSERT_TRUE(field.AddNewChange(QStringLiteral("b"), 6, QString(), 1, QStringLiteral("a")));
    EXPECT_EQ(field.Count(), 2); // the value before the change, then the change
    // The old value is stored only with the first change. Here "dropped" is ignored and the count
    // grows by one, to a, b, c. LastVer is 2 with three versions because the starting value does
    // not raise the number.
    ASSERT_TRUE(field.AddNewChange(QStringLiteral("c"), 6, QString(), 1, QStringLiteral("dropped")));
    EXPECT_EQ(field.Count(), 3);
    EXPECT_EQ(field.LastVer, 2);
    const auto last = field.GetLastNode();
    EXPECT_EQ(last->Value, QVariant(QStringLiteral("c")));
    EXPECT_EQ(last->OptionType, 6);
    EXPECT_EQ(last->IndexKey(), "R1.MC");

    WorkUnit_Cls row;
    EXPECT_EQ(row.GetItemLastNodes().Count(), 0);
    EXPECT_EQ(row.GetLastNode(), nullptr);
    // The third call names r1.mc but continues the versions of R1.MC, under the spelling used
    // first. That gives y as version 2, while R1.SL stays at version 1. The row's own count
    // remains 0, since the versions belong to the units below it.
    row.AddNewChangeInItem(QStringLiteral("R1.MC"), QStringLiteral("x"), 6, 1, QStringLiteral("old"));
    row.AddNewChangeInItem(QStringLiteral("R1.SL"), 3, 6, 1, 1);
    row.AddNewChangeInItem(QStringLiteral("r1.mc"), QStringLiteral("y"), 6, 1, QStringLiteral("ignored"));
    EXPECT_EQ(describe(row.GetItemLastNodes()), QStringList({"R1.MC=y@2", "R1.SL=3@1"}));
    EXPECT_EQ(row.Count(), 0);

    WorkNode_Cls node;
    // Father key and index key of a node are one value under two names; setting either changes
    // both.
    node.setFatherKey(QStringLiteral("A.B"));
    EXPECT_EQ(node.IndexKey(), "A.B");
    node.setIndexKey(QStringLiteral("C.D"));
    EXPECT_EQ(node.FatherKey(), "C.D");
}

} // namespace

namespace {

// "key:versions" of every unit, a version as "value@ver/option".
QStringList unitsOf(const WorkUnits_Cls &units)
{
    QStringList found;
    for (const auto &unit : units) {
        // A unit without versions has no last node, so the text then ends after the count, as in
        // "M1:0".
        const auto last = unit->GetLastNode();
        found << unit->IndexKey + ":" + QString::number(unit->Count()) +
                     (last ? "," + last->Value.toString() + "@" + QString::number(last->Ver) : QString());
    }
    return found;
}

TEST(WorkUnits, ChangesOfSeveralUnits)
{
    WorkUnits_Cls units;
    // The first change gives R1.MC two versions, a and b; the second, under another spelling, adds
    // c as version 2. The unit is therefore listed as "R1.MC:3,c@2".
    EXPECT_TRUE(units.AddNewChange("R1.MC", "b", "a", 1, 6));
    EXPECT_TRUE(units.AddNewChange("r1.mc", "c", "dropped", 1, 6));
    EXPECT_TRUE(units.AddNewChange("R1.SL", 2, 1, 1, 6));
    EXPECT_EQ(unitsOf(units), QStringList({"R1.MC:3,c@2", "R1.SL:2,2@1"}));
    const auto unit = units.Item("R1.MC");
    EXPECT_EQ(unit->NodeKey, "R1.MC");
    EXPECT_EQ(unit->FatherKey, "");
    EXPECT_EQ(describe(units.GetChangeLastNodes()), QStringList({"R1.MC=c@2", "R1.SL=2@1"}));
    // 70000 does not fit and raises error 6, overflow. The failed call leaves no unit behind:
    // R1.XX is not found below and the count is still 2.
    EXPECT_EQ(trappedErrorOf([&] { units.AddNewChange("R1.XX", 1, 0, 70000, 6); }).Number, 6);

    EXPECT_TRUE(units.HasWorkBykey("r1.sl"));
    EXPECT_FALSE(units.HasWorkBykey("R1.XX"));
    EXPECT_FALSE(units.HasWorkBykey(QString()));
    EXPECT_FALSE(units.WriteLog("admin", true));
    EXPECT_FALSE(units.ReadLastValueByKey("R1.MC").isValid());
    EXPECT_EQ(units.Count(), 2);

    units.ClearEach();
    EXPECT_EQ(units.Count(), 0);
    units.ClearEach();
    EXPECT_EQ(units.GetChangeLastNodes().Count(), 0);
}

TEST(WorkUnits, RowUnitsKeysAndDuplicates)
{
    WorkUnits_Cls rows;
    // Row units carry a state and no versions of their own.
    const auto row = rows.Add("ChangeRow", "M1", "M1", 0, 6, QVariant(), nullptr, "M1");
    // A unit added without a key still takes a place in the collection and is reached by position,
    // counted from 1.
    rows.Add("ChangeRow", "M2", "M2", 0, 5, QVariant(), nullptr, QString()); // without a key
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Item("m1"), row);
    EXPECT_EQ(rows.Item(2)->WorkType, 5);
    EXPECT_EQ(rows.GetChangeLastNodes().Count(), 0);
    row->AddNewChangeInItem("R1.MC", "x", 6, 1, "old");
    EXPECT_EQ(describe(row->SubUnits()->GetChangeLastNodes()), QStringList({"R1.MC=x@1"}));

    // The collection passed in is held as it is, not copied, so the caller and the row work on the
    // same sub-units.
    auto shared = std::make_shared<WorkUnits_Cls>();
    const auto withSubUnits = rows.Add("ChangeRow", "M3", "M3", 0, 6, QVariant(), shared, "M3");
    EXPECT_EQ(withSubUnits->SubUnits(), shared);

    // AddItem files a unit under its IndexKey; a key taken twice is the caller's error.
    WorkUnits_Cls fields;
    auto a = std::make_shared<WorkUnit_Cls>();
    a->IndexKey = "A.X";
    a->NodeKey = "A.X";
    EXPECT_EQ(fields.AddItem(a), 0);
    EXPECT_EQ(trappedErrorOf([&] { fields.AddItem(a); }).Number, 457);
    // Two units whose newest versions carry one key cannot be listed together.
    auto b = std::make_shared<WorkUnit_Cls>();
    // The two index keys differ, so both units can be filed. The node keys A.X and a.x differ only
    // in case and collide once the newest versions are listed by key.
    b->IndexKey = "B.X";
    b->NodeKey = "a.x";
    fields.AddItem(b);
    a->AddNewChange(1, 6, QString(), 1, 0);
    b->AddNewChange(2, 6, QString(), 1, 0);
    EXPECT_EQ(trappedErrorOf([&] { fields.GetChangeLastNodes(); }).Number, 457);
    fields.Remove("b.x");
    fields.Remove(1);
    EXPECT_EQ(fields.Count(), 0);
    EXPECT_EQ(trappedErrorOf([&] { fields.Item("A.X"); }).Number, 5);
}

TEST(WorkUnits, AVersionSharesObjectsAndKnowsItsUnit)
{
    WorkNode_Cls node;
    auto object = std::make_shared<QString>("shared");
    node.Value = QVariant::fromValue(object);
    // Copying the variant copies the shared pointer, so both copies see the changed text. A plain
    // number, tested next, is copied by value and the original stays 5.
    const QVariant copy = node.Value;
    *object = "changed";
    EXPECT_EQ(*copy.value<std::shared_ptr<QString>>(), "changed");
    node.Value = 5;
    QVariant plain = node.Value;
    plain = 6;
    EXPECT_EQ(node.Value.toInt(), 5);

    const auto made = node.WorkUnit(); // unset: an empty unit, kept
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Count(), 0);
    EXPECT_EQ(node.WorkUnit(), made);
    auto owner = std::make_shared<WorkUnit_Cls>();
    node.setWorkUnit(owner);
    EXPECT_EQ(node.WorkUnit(), owner);
}

} // namespace
