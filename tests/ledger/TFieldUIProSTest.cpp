// The cell properties of a designed form: their keys and cell tags, the list's lookups and moves,
// and their rows in TSysFieldProList written by state and read back, on both engines.

#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "shell/SystemTablesFixture.h"
#include "support/globals/TestMessageHandler.h"

#include <gtest/gtest.h>

namespace {

// Checks the properties of form cells, first in memory and then against TSysFieldProList. A
// property is held in its list under "F" plus its stored key, or under its name while it has none,
// and its state decides what a write does: 5 inserts, 6 updates or inserts, 7 deletes, 0 and 1
// leave the table alone. The plain tests need no database; those on FieldProStoreTest run per
// engine, write through the property or the list, and compare the rows with the objects. A
// successful save changes keys and states together, which is what the later tests follow.
std::shared_ptr<TFieldUIProper> cellPro(qint32 row, qint32 col, const QString &field, const QString &key = QString(),
                                        qint32 state = 0)
{
    auto pro = std::make_shared<TFieldUIProper>();
    pro->Row_ = row;
    pro->Col_ = col;
    // Reads Row_ and Col_, so both must be set first: row 2 and column 9 give R2-C9. With a
    // negative row or column the existing name is kept.
    pro->Name_ = pro->GetNameByPos();
    pro->FieldName_ = field;
    pro->Key_ = key;
    pro->State_ = state;
    return pro;
}

TEST(TFieldUIProS, KeysAndCellTags)
{
    // The stored key goes first: key 12 gives F12 although the place is 3, 5. Without a key the
    // place is used if neither number is negative, otherwise the name, as for 2, -1.
    const struct
    {
        qint32 row;
        qint32 col;
        const char *name;
        const char *key;
        const char *indexKey;
    } cases[] = {
        {3, 5, "", "", "R3-C5"},
        {3, 5, "", "12", "F12"},
        {-1, -1, "USE1.MC", "", "USE1.MC"}, // a ledger field is named by its field
        {2, -1, "x", "", "x"},
    };
    for (const auto &c : cases) {
        TFieldUIProper pro;
        pro.Row_ = c.row;
        pro.Col_ = c.col;
        pro.Name_ = c.name;
        pro.Key_ = c.key;
        pro.FieldName_ = "R12.SL";
        EXPECT_EQ(pro.GetIndexKey(), c.indexKey) << c.row << "," << c.col << "," << c.key;
        // The tag has three marked parts in a fixed order: row mark, full field name, index key.
        // GetRowMarkByGrid later picks the first one out of the sheet.
        EXPECT_EQ(pro.BuildRowMarkKey("New1"),
                  QStringLiteral("#ResetBookMark_:New1#FieldFullName_:R12.SL#CellPro_:") + c.indexKey);
    }
    TFieldUIProper pro;
    pro.FatherKey = "G1";
    pro.Name_ = "R3-C4";
    // The father key is followed by the stored key, so G1 and 7 give G17. An empty key and "0"
    // both count as not stored and fall back to the name; "10" shows that the whole key is
    // compared with zero.
    const struct
    {
        const char *key;
        const char *inputKey;
    } inputKeys[] = {{"7", "G17"}, {"", "G1R3-C4"}, {"0", "G1R3-C4"}, {"10", "G110"}};
    for (const auto &k : inputKeys) {
        pro.Key_ = k.key;
        EXPECT_EQ(pro.InputDBKey(), k.inputKey) << k.key;
    }
    pro.Key_ = "7";
    pro.FieldName_ = " [R3] .Qty";
    // The part before the dot, trimmed and without its brackets.
    EXPECT_EQ(pro.GetTableKey(), "R3");
}

TEST(TFieldUIProS, StateChangeKeepsANewPropertyNew)
{
    // State 5 means there is no row yet, so a mark for change or deletion must not replace it, or
    // the property would no longer be known as new. The other states take the value they are
    // given.
    const struct
    {
        qint32 from;
        qint32 to;
        qint32 expected;
    } cases[] = {{5, 6, 5}, {5, 7, 5}, {1, 6, 6}, {1, 7, 7}, {0, 6, 6}, {6, 7, 7}};
    for (const auto &c : cases) {
        TFieldUIProper pro;
        pro.State_ = c.from;
        pro.StateChange(c.to);
        EXPECT_EQ(pro.State_, c.expected) << c.from << "->" << c.to;
    }
}

TEST(TFieldUIProS, CloneCopiesEveryFieldButNotTheOwner)
{
    auto owner = std::make_shared<TFieldUIProS>();
    TFieldUIProper pro;
    pro.setTFieldUIProS(owner);
    pro.Key_ = "4";
    pro.State_ = 6;
    pro.CellColor = 0x00FF00;
    // Both flags are set against their defaults (SelDBToInput_ starts true), so a clone that
    // merely kept a new property's values would fail.
    pro.cMustInput_ = true;
    pro.SelDBToInput_ = false;
    pro.FieldName_ = "R1.A";
    const auto copy = pro.Clone();
    EXPECT_EQ(copy->Key_, "4");
    EXPECT_EQ(copy->State_, 6);
    EXPECT_EQ(copy->CellColor, 0x00FF00);
    EXPECT_TRUE(copy->cMustInput_);
    EXPECT_FALSE(copy->SelDBToInput_);
    EXPECT_EQ(pro.TFieldUIProS_(), owner);
    EXPECT_NE(copy->TFieldUIProS_(), owner); // a list of its own, made on demand
}

TEST(TFieldUIProS, LookupsAndPlaces)
{
    TFieldUIProS list;
    list.GridKEy = "G1";
    EXPECT_EQ(list.GetMaxRow(), 0);
    EXPECT_EQ(list.GetMaxCoL(), 0);
    // True keeps the state the property brings; false marks it new. That is why R2-C9 has state 5
    // below although cellPro gave it 0.
    list.AddPros(cellPro(-1, -1, "R1.A"), true);
    EXPECT_EQ(list.GetMaxRow(), 0); // only negative places
    list.AddPros(cellPro(4, 2, "R1.B", "8", 1), true);
    list.AddPros(cellPro(2, 9, "r1.C"), false);
    EXPECT_EQ(list.GetMaxRow(), 4);
    EXPECT_EQ(list.GetMaxCoL(), 9);
    EXPECT_EQ(list.Item("R2-C9")->State_, 5);
    EXPECT_EQ(list.Item("F8")->State_, 1);
    EXPECT_TRUE(list.HasIndexInMcol("f8"));
    EXPECT_FALSE(list.HasIndexInMcol("F9"));
    // AddPros raises error 457 for a key already held, here F8, while AddItem drops the duplicate
    // and a null pointer without a word, so the count stays 3.
    EXPECT_EQ(trappedErrorOf([&] { list.AddPros(cellPro(4, 2, "R1.X", "8"), true); }).Number, 457);
    list.AddItem(cellPro(7, 7, "R1.X", "8")); // a key already held: left out quietly
    list.AddItem(nullptr);
    EXPECT_EQ(list.Count(), 3);

    EXPECT_EQ(list.GetFieldProByName(""), nullptr);
    EXPECT_EQ(list.GetFieldProByFieldName(""), nullptr);
    EXPECT_FALSE(list.DelFieldProByName(""));
    EXPECT_EQ(list.GetFieldProByFieldName("R1.B"), list.Item(2));
    // Field names are compared with regard to case, unlike index keys, where f8 finds F8.
    EXPECT_EQ(list.GetFieldProByFieldName("r1.b"), nullptr);
    // The column comes first here, so 2, 4 finds the property at row 4, column 2.
    // GetSetFieldProByPosName below takes the row first.
    EXPECT_EQ(list.GetFieldProByColRow(2, 4), list.Item(2));
    EXPECT_EQ(list.GetFieldProByColRow(4, 2), nullptr);

    // The same objects for one data set (its key without regard to case); copies for the others.
    list.Item(3)->cMustInput_ = true;
    const auto same = list.SelCellsBySelKey("R1");
    ASSERT_EQ(same->Count(), 3);
    EXPECT_EQ(same->Item(3), list.Item(3));
    EXPECT_EQ(same->Item(3)->State_, 5);
    const auto must = list.GetMustCellsVBySelKey("r1");
    ASSERT_EQ(must->Count(), 1);
    EXPECT_NE(must->Item(1), list.Item(3));
    EXPECT_EQ(must->Item(1)->FieldName_, "r1.C");
    EXPECT_EQ(list.GetCellsBySelKey("R2")->Count(), 0);

    // Place lookups: an empty field name changes nothing; a new place is added new under its name.
    const auto atPlace = list.GetSetFieldProByPosName(4, 2, true, "");
    EXPECT_EQ(atPlace->FieldName_, "R1.B");
    EXPECT_EQ(atPlace->State_, 1);
    // A different field name on a stored property moves its state from 1 to 6, so the next save
    // updates the row.
    EXPECT_EQ(list.GetSetFieldProByPosName(4, 2, false, "R1.Z")->State_, 6);
    // With false, a free place yields null and nothing is added.
    EXPECT_EQ(list.GetSetFieldProByPosName(5, 5, false, "R1.Y"), nullptr);
    const auto added = list.GetSetFieldProByPosName(5, 6, true, "R1.Y");
    EXPECT_EQ(added->Name_, "R5-C6");
    EXPECT_EQ(added->FatherKey, "G1");
    EXPECT_EQ(added->State_, 5);
    EXPECT_EQ(list.Item("R5-C6"), added);

    EXPECT_TRUE(list.DelFieldProByName("R5-C6"));
    // The property was at 5, which StateChange would have kept; deleting by name marks it 7 all
    // the same.
    EXPECT_EQ(added->State_, 7);
    // Rows 4 and 2 become 7 and 5. The property still filed under R2-C9 now stands in row 5, so a
    // name key is no proof of the current place.
    list.RowMoveNext(3);
    EXPECT_EQ(list.Item("F8")->Row_, 7);
    EXPECT_EQ(list.Item("R2-C9")->Row_, 5); // keys stay
}

TEST(TFieldUIProS, CellTagsAndColoursOnTheSheet)
{
    spread::SheetView grid;
    grid.sheet()->setMaxRows(10);
    grid.sheet()->setMaxCols(10);
    TFieldUIProS list;
    list.AddPros(cellPro(2, 3, "R1.A", "5", 1), true);
    auto memo = cellPro(4, 1, "R1.Memo");
    // Type -3 turns on multi-line editing for its cell; the other property has type 0 and stays
    // single-line.
    memo->Type_ = -3;
    list.AddPros(memo, true);
    EXPECT_TRUE(list.SetCellTagToGrid(nullptr, grid, "12"));
    // The sheet takes the column first, so the property at row 2, column 3 is read as 3, 2.
    EXPECT_EQ(grid.sheet()->tag(3, 2), "#ResetBookMark_:12#FieldFullName_:R1.A#CellPro_:F5");
    EXPECT_EQ(grid.sheet()->tag(1, 4), "#ResetBookMark_:12#FieldFullName_:R1.Memo#CellPro_:R4-C1");
    EXPECT_TRUE(grid.sheet()->isEditMultiLine(1, 4));
    EXPECT_FALSE(grid.sheet()->isEditMultiLine(3, 2));
    EXPECT_EQ(list.Item(1)->GetRowMarkByGrid(grid), "12");
    EXPECT_EQ(grid.activeCol(), 3);
    EXPECT_EQ(grid.activeRow(), 2);

    list.Item(1)->CellColor = 0x0000FF; // VB colours are BGR: red
    list.Item(1)->SetGridColor(grid);
    EXPECT_EQ(grid.sheet()->backColor(3, 2), QColor(255, 0, 0));
}

// TSysFieldProList as the upgrade builds it.
class FieldProStoreTest : public SystemTablesTest
{
protected:
    void SetUp() override
    {
        SystemTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The update works on the table that the first call creates, so the order matters.
        ASSERT_TRUE(gDBBase->BuildTable->BuidTable_SysFieldProList());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_TSysFieldProList());
    }

    qint32 rows(const QString &condition = QStringLiteral("1=1"))
    {
        return scalar("SELECT Count(*) FROM TSysFieldProList WHERE " + condition).toInt();
    }

    QString storedKey(const QString &name)
    {
        // The name is pasted into the SQL literal, so it must not contain an apostrophe.
        return scalar("SELECT FPro_XH FROM TSysFieldProList WHERE FproName = '" + name + "'").toString();
    }
};

TEST_P(FieldProStoreTest, EachStateWritesItsRow)
{
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher) VALUES ('old', 'G1')");
    const QString oldKey = storedKey("old");
    // Inserted and deleted just to obtain a key that was once given out and now matches no row.
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher) VALUES ('gone', 'G1')");
    const QString goneKey = storedKey("gone");
    exec("DELETE FROM TSysFieldProList WHERE FproName = 'gone'");

    // State 6 updates if its key finds a row and inserts otherwise, so a change is not lost when
    // the row has gone. Key 999 has no row either, yet state 1 writes nothing, and a 7 without a
    // key has nothing to delete.
    const struct
    {
        const char *what;
        qint32 state;
        QString key;
        bool newRow;      // the property ends under a row of its own, not its old key
        qint32 endState;
        qint32 rowsAfter; // rows named after the property
    } cases[] = {
        {"new", 5, QString(), true, 1, 1},
        {"changed without a key", 6, QString(), true, 1, 1},
        {"changed, its row gone", 6, goneKey, true, 1, 1},
        {"changed", 6, oldKey, false, 1, 1},
        {"stored and unchanged", 1, "999", false, 1, 0},
        {"fresh", 0, QString(), false, 0, 0},
        {"deleted, never stored", 7, QString(), false, 7, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto pro = cellPro(3, 4, "R1.SL", c.key, c.state);
        // The name from cellPro would be R3-C4 in every case; the case text replaces it so that
        // the rows can be counted separately.
        pro->Name_ = c.what;
        const qint32 before = rows();
        EXPECT_TRUE(pro->WriteFieldProToDB(false));
        EXPECT_EQ(pro->State_, c.endState);
        EXPECT_EQ(rows("FproName = '" + QString::fromUtf8(c.what) + "'"), c.rowsAfter);
        if (c.newRow) {
            EXPECT_EQ(pro->Key_, storedKey(c.what));
            EXPECT_NE(pro->Key_, c.key);
            EXPECT_EQ(pro->GetIndexKey(), "F" + pro->Key_);
            EXPECT_EQ(rows(), before + 1);
        } else {
            EXPECT_EQ(pro->Key_, c.key);
        }
    }
    // The changed property rewrote the old row under its own key.
    EXPECT_EQ(storedKey("changed"), oldKey);
    EXPECT_EQ(rows("FproName = 'old'"), 0);

    // A stored property marked deleted loses its row.
    auto deleted = cellPro(1, 1, "R1.X", oldKey, 7);
    // The delete goes by key: the row is named "changed" by now, while this property is named
    // R1-C1.
    EXPECT_TRUE(deleted->WriteFieldProToDB(true));
    EXPECT_EQ(rows("FPro_XH = " + oldKey), 0);
}

TEST_P(FieldProStoreTest, ColumnsAndFlagsRoundTrip)
{
    auto pro = cellPro(6, 2, "R12.JE");
    pro->FatherKey = "G1";
    pro->ISRead_ = true;
    pro->OnlySelect_ = true;
    pro->SelDBToInput_ = false;
    pro->cMustInput_ = true;
    // Kept opposite to cMustInput_, so the -1 found in FproEvenSaveYN can come from the must-input
    // flag alone.
    pro->EvenSave_Bol = false;
    pro->AfterEventstr_Bol = true;
    pro->Type_ = -1;
    pro->InputSel_ = "Select MC From T where x='a'";
    pro->DefValue = "今天";
    pro->AfterEventstr_ = "K1";
    pro->Tag = "扩充";
    pro->State_ = 5;
    ASSERT_TRUE(pro->WriteFieldProToDB(true));
    // Booleans as -1 / 0; the must-input flag in the save-event column.
    EXPECT_EQ(scalar("SELECT FproISRead FROM TSysFieldProList").toInt(), -1);
    EXPECT_EQ(scalar("SELECT FproSelDBToInput FROM TSysFieldProList").toInt(), 0);
    EXPECT_EQ(scalar("SELECT FproEvenSaveYN FROM TSysFieldProList").toInt(), -1);
    EXPECT_EQ(scalar("SELECT FproEvenInputYN FROM TSysFieldProList").toInt(), 0);

    // Added only now, because the flag queries above have no WHERE and rely on the saved property
    // being the sole row.
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher) VALUES ('nulls', 'G1')");
    // Belongs to G2, so reading G1 must give two properties and not three.
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher) VALUES ('other', 'G2')");
    TFieldUIProS list;
    list.ReadAllByFieldKey("G1");
    ASSERT_EQ(list.Count(), 2);
    const auto read = list.Item("F" + pro->Key_);
    EXPECT_EQ(read->State_, 1);
    EXPECT_TRUE(read->ISRead_ && read->OnlySelect_ && read->cMustInput_ && read->AfterEventstr_Bol);
    EXPECT_FALSE(read->SelDBToInput_ || read->EvenSave_Bol || read->EvenInput_Bol);
    EXPECT_EQ(read->Type_, -1);
    EXPECT_EQ(read->Row_, 6);
    EXPECT_EQ(read->Col_, 2);
    EXPECT_EQ(read->InputSel_, "Select MC From T where x='a'");
    EXPECT_EQ(read->DefValue, "今天");
    EXPECT_EQ(read->Tag, "扩充");
    EXPECT_EQ(read->FieldName_, "R12.JE");
    // Nulls: type unknown (-8), place 0, flags false, texts empty.
    const auto nulls = list.GetFieldProByName("nulls");
    ASSERT_NE(nulls, nullptr);
    EXPECT_EQ(nulls->Type_, -8);
    EXPECT_EQ(nulls->Row_, 0);
    EXPECT_EQ(nulls->Col_, 0);
    // A new property starts with this flag true, so false here shows that the null column was read
    // over the default.
    EXPECT_FALSE(nulls->SelDBToInput_);
    EXPECT_EQ(nulls->FieldName_, "");
}

TEST_P(FieldProStoreTest, TheListIsWrittenLastToFirstAndKeepsItsOrder)
{
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher) VALUES ('R9-C9', 'G1')");
    const QString storedDeleted = storedKey("R9-C9");
    exec("INSERT INTO TSysFieldProList (FproName, FproFaTher) VALUES ('R8-C8', 'G1')");
    const QString storedChanged = storedKey("R8-C8");

    TFieldUIProS list;
    list.AddPros(cellPro(1, 1, "R1.A"), false);                          // new
    list.AddPros(cellPro(8, 8, "R1.B", storedChanged, 6), true);         // changed
    list.AddPros(cellPro(2, 2, "R1.C"), false);                          // new, then deleted
    // Set after adding, since AddPros with false would put the state back to 5. Without a key
    // there is no row to delete, so the property just leaves the list.
    list.Item(3)->State_ = 7;
    list.AddPros(cellPro(9, 9, "R1.D", storedDeleted, 7), true);         // stored, deleted
    list.AddPros(cellPro(3, 3, "R1.E"), false);                          // new
    EXPECT_TRUE(list.WriteFieldProToDB(true));

    QStringList fields;
    QStringList keys;
    for (const auto &pro : list) {
        fields << pro->FieldName_;
        keys << pro->GetIndexKey();
        EXPECT_EQ(pro->State_, 1);
        // R1.A was filed under R1-C1 and is now found under F plus its row key, so saving must
        // refile it without moving it in the order.
        EXPECT_EQ(list.Item(pro->GetIndexKey()), pro); // held under its new key
    }
    EXPECT_EQ(fields, QStringList({"R1.A", "R1.B", "R1.E"}));
    for (const QString &key : keys)
        EXPECT_TRUE(key.startsWith('F')) << key.toStdString();
    EXPECT_EQ(keys.at(1), "F" + storedChanged);
    // Two rows at the start, plus R1.A and R1.E, less the deleted one, make 3.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(rows("FPro_XH = " + storedDeleted), 0);
}

TEST_P(FieldProStoreTest, NewPropertiesAreStoredTogetherOrNotAtAll)
{
    TestMessageHandler messages;
    TFieldUIProS list;
    // The growing count gives rows 1, 2 and 3, hence distinct names; equal ones would raise the
    // duplicate key error.
    for (const char *field : {"R1.A", "R1.B", "R1.C"})
        list.AddPros(cellPro(list.Count() + 1, 1, field), false);
    // The middle property is refused, so whichever end the list is written from, one insert has
    // gone through before the failure and has to be undone.
    refuseInserts("TSysFieldProList", "FproFieldName", "R1.B");
    EXPECT_FALSE(list.WriteFieldProToDB(true));
    EXPECT_EQ(rows(), 0);
    ASSERT_EQ(list.Count(), 3);
    for (const auto &pro : list) {
        EXPECT_EQ(pro->State_, 5);
        // A key from an undone insert must be dropped again, or the property would point to a row
        // that does not exist.
        EXPECT_EQ(pro->Key_, "");
    }
    EXPECT_FALSE(messages.questions.isEmpty() && messages.errors.isEmpty()) << "the failure is told";

    dropRefusal("TSysFieldProList");
    // The same list is saved again without being rebuilt, which works because the failed attempt
    // left the properties new and without keys.
    EXPECT_TRUE(list.WriteFieldProToDB(true));
    EXPECT_EQ(rows(), 3);
    for (const auto &pro : list) {
        EXPECT_EQ(pro->State_, 1);
        EXPECT_EQ(list.Item(pro->GetIndexKey()), pro);
    }
}

// Covers the TEST_P cases of this fixture; the plain TEST cases above run once, whatever the
// engine.
KORVANE_INSTANTIATE_ON_ENGINES(FieldProStoreTest);

} // namespace
