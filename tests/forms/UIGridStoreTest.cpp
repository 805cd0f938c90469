// A designed form's row on both engines: its setting text read into areas, ranges and rules and
// written back byte for byte, its row and layout saved and loaded, its data-set keys renamed after
// a save, single columns written, the whole form deleted and its main data set chosen.

#include "forms/UIGrid_Cls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "forms/UIGridArea.h"
#include "ledger/TFieldUIProS.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DB_TableData.h"
#include "query/DBRaleNodes.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "db/DefuleValue_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QDir>
#include <QTreeWidget>

namespace {

// Also written out as 'G1' in some of the SQL texts below, which have to change with it.
const QString kStoreGuid = QStringLiteral("G1");

// Lets a real area write its own text, so the cases below keep to the format the areas use,
// whatever fields it holds.
QString storeAreaText(qint32 r1, qint32 c1, qint32 r2, qint32 c2, const QString &bound = QString())
{
    UIGridArea area;
    area.StarRow_ = r1;
    area.StarCol_ = c1;
    area.EndRow_ = r2;
    area.EndCol_ = c2;
    area.BoundSelKey = bound;
    return area.GetSettingStr();
}

// The rule's format is spelled out here, and the byte-for-byte test compares against it. The
// values go in unescaped, so they must not contain characters that XML reserves.
QString storeRuleText(const QString &key, const QString &rule = QString())
{
    return "<SubDataRale><DBSelKey>" + key + "</DBSelKey><ReadDBINStar>False</ReadDBINStar><DBRule>" + rule
           + "</DBRule><DataUpdateStr></DataUpdateStr><tag></tag></SubDataRale>";
}

class UIGridStoreTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList(), build.BuildTable_Setting()})
            ASSERT_TRUE(built);
        messages = std::make_unique<TestMessageHandler>();
        // The message box service is static, so its requests and queued answers outlive a test.
        // They are cleared on both sides to keep one test's answers out of the next.
        MessageBoxService::clear();
    }

    void TearDown() override
    {
        messages.reset();
        MessageBoxService::clear();
        QueryTablesTest::TearDown();
    }

    // A complete form that has never been saved: it has no number yet, and StateNew marks it as
    // still to be inserted. Tests on unsaved forms use it as it is.
    static std::shared_ptr<UIGrid_Cls> newForm(const QString &name = QStringLiteral("入库单"))
    {
        auto form = std::make_shared<UIGrid_Cls>();
        form->setName_(name);
        form->FatherKey_ = kStoreGuid;
        form->Type_ = 1;
        form->State_ = UIGrid_Cls::StateNew;
        form->CreatDate_ = QDateTime(QDate(2024, 1, 2), QTime(9, 30));
        form->User_ = "admin";
        return form;
    }

    // A sheet whose cell (1,1) says the text.
    static std::unique_ptr<spread::SheetView> sheetSaying(const QString &text)
    {
        auto grid = std::make_unique<spread::SheetView>();
        grid->sheet()->setMaxRows(20);
        grid->sheet()->setMaxCols(10);
        grid->sheet()->setText(1, 1, text);
        return grid;
    }

    // The form lets go of its grid after a successful save, so the sheet has to be handed over
    // again before each one. A save without it fails.
    bool saveWithSheet(UIGrid_Cls &form, spread::SheetView &grid)
    {
        form.setGridObje(&grid);
        return form.SaveDBModeConfig();
    }

    // Reads into a new object, so whatever a test finds there must have come from the database and
    // not from the form that was saved.
    std::shared_ptr<UIGrid_Cls> reloaded(const QString &id)
    {
        auto form = std::make_shared<UIGrid_Cls>();
        form->ReLoadByGridID(id);
        return form;
    }

    qint32 count(const QString &sql) { return scalar(sql).toInt(); }

    // The error log's entries at the position.
    QStringList loggedAt(const QString &position)
    {
        // The comparison is made here and not in the SQL, so a position may hold any character.
        // The list has one entry for each match, and most tests only ask whether it is empty.
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT ErrPos FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            if (rs->Field(0).Value().toString() == position)
                rows << position;
        return rows;
    }

    static std::shared_ptr<RemindSub_Cls> newSelection(const QString &name, const QString &temporaryId,
                                                       const QString &table = QStringLiteral("USE1"),
                                                       qint16 position = 0)
    {
        auto sel = RemindSub_Cls::make(0, name, QString(), table + ".MC", "admin",
                                       QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(), table + ".MC", QString(),
                                       position, table, QString(), false, QString());
        sel->RemindID = temporaryId;
        return sel;
    }

    std::unique_ptr<TestMessageHandler> messages;
};

// The reader is lenient about the root but not silent: what can be read is kept, and the log names
// the part that could not be. In the case with R1 twice, the repeated key ends the reading, so R2
// after it is lost as well.
TEST_P(UIGridStoreTest, SettingTextsGiveTheirListsAndReportWhereThePartSays)
{
    const QString twoAreas = storeAreaText(3, 2, 5, 4, "R12") + "\r\n" + storeAreaText(7, 1, 8, 3) + "\r\n";
    const struct
    {
        const char *what;
        QString setting;
        int areas;
        int ranges;
        int rules;
        bool areaReport;
        bool ruleReport;
    } cases[] = {
        {"empty", "", 0, 0, 0, false, false},
        {"not XML", "<UIGridSetting><GridArears>", 0, 0, 0, false, false},
        {"two elements at the top", "<DataRaleList>" + storeRuleText("R1") + "</DataRaleList><GridArears>" + twoAreas
                                        + "</GridArears>",
         0, 0, 0, false, false},
        {"the areas part alone", "<GridArears>" + twoAreas + "</GridArears>", 2, 2, 0, false, true},
        // The area readers take any lone element as their part; an area is read from any element.
        {"the rules part alone", "<DataRaleList>" + storeRuleText("R1") + "</DataRaleList>", 1, 1, 1, false, false},
        {"a root without ranges", "<UIGridSetting><DataRaleList></DataRaleList>\r\n<GridArears>" + twoAreas
                                      + "</GridArears></UIGridSetting>",
         2, 0, 0, false, false},
        {"a root without areas", "<UIGridSetting><DataRaleList>" + storeRuleText("R1") + storeRuleText("R1")
                                     + storeRuleText("R2") + "</DataRaleList>\r\n<GridUnlockArears>"
                                     + storeAreaText(1, 1, 1, 1) + "</GridUnlockArears></UIGridSetting>",
         0, 1, 1, true, true},
        // Rows 1-3 x columns 2-45 and rows 1-34 x columns 2-5 share K12345: both are kept.
        {"a shared area key", "<UIGridSetting><DataRaleList></DataRaleList>\r\n<GridArears>"
                                  + storeAreaText(1, 2, 3, 45) + storeAreaText(1, 2, 34, 5)
                                  + "</GridArears><GridUnlockArears></GridUnlockArears></UIGridSetting>",
         2, 0, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied for each case, because the checks ask whether a report is there at
        // all.
        exec("DELETE FROM TSysErrlog");
        UIGrid_Cls form;
        form.FatherKey_ = kStoreGuid;
        // Setting the text reads it at once, so the GUID has to be in place before: each area
        // takes it over as its GridKEy while it is being read.
        form.setSettingStr(c.setting);
        EXPECT_EQ(form.Areas().Count(), c.areas);
        EXPECT_EQ(form.unlockAreas().Count(), c.ranges);
        EXPECT_EQ(form.DbRale().Count(), c.rules);
        EXPECT_EQ(!loggedAt("RefalshGridArea").isEmpty(), c.areaReport);
        EXPECT_EQ(!loggedAt("RefalshDBRaleByXML").isEmpty(), c.ruleReport);
        for (const auto &area : form.Areas())
            EXPECT_EQ(area->GridKEy, kStoreGuid);
    }
}

TEST_P(UIGridStoreTest, AreaFindersAndRemoval)
{
    UIGrid_Cls form;
    form.setSettingStr("<UIGridSetting><DataRaleList></DataRaleList>\r\n<GridArears>" + storeAreaText(3, 2, 5, 4, "R7")
                       + storeAreaText(7, 1, 8, 3, "R12") + "</GridArears><GridUnlockArears></GridUnlockArears>"
                       "</UIGridSetting>");
    // The key is compared without regard to case, but as a whole: "R1" doesn't find the area bound
    // to "R12". The name below, in contrast, must match in case too.
    EXPECT_EQ(form.FindAreaBySelKEy("r12"), form.Areas().Item(2));
    EXPECT_EQ(form.FindAreaBySelKEy("R1"), nullptr);
    EXPECT_EQ(form.FindAreaByName("R7C1-R8C3"), form.Areas().Item(2));
    EXPECT_EQ(form.FindAreaByName("r7c1-r8c3"), nullptr);
    // The column comes first in spite of the method's name. Column 2, row 4 lies inside R3C2-R5C4,
    // while column 5, row 4 lies to the right of it; read the other way round, both answers would
    // be reversed.
    EXPECT_EQ(form.FindAreaByRowCol(2, 4), form.Areas().Item(1));
    EXPECT_EQ(form.FindAreaByRowCol(5, 4), nullptr);
    // An unknown key raises error 5 while the form holds areas. The key of an area is "K" and its
    // four bounds in a row, so rows 3 to 5 and columns 2 to 4 give K3254.
    EXPECT_EQ(trappedErrorOf([&] { form.DelDBArea("K1"); }).Number, 5);
    EXPECT_TRUE(form.DelDBArea("K3254"));
    EXPECT_EQ(form.Areas().Count(), 1);
    // After the deletion the area from row 7 to row 8 is the first. It is grown to row 20, and
    // BackAreasInit must bring it back to its designed end, row 8.
    form.Areas().Item(1)->setMaxRow(20);
    form.Areas().Item(1)->WorkZor();
    EXPECT_TRUE(form.BackAreasInit());
    EXPECT_EQ(form.Areas().Item(1)->MaxRow(), 8);
    // Nothing held yet: an empty list, nothing removed.
    UIGrid_Cls fresh;
    EXPECT_TRUE(fresh.DelDBUnlockArea("K1"));
}

TEST_P(UIGridStoreTest, TheSettingTextIsWrittenByteForByteAndReadBack)
{
    auto empty = newForm();
    auto grid = sheetSaying("x");
    ASSERT_TRUE(saveWithSheet(*empty, *grid));
    // The empty parts are written too, and so is the line break after the rules, so a form without
    // content still has a text with its full structure.
    EXPECT_EQ(empty->SettingStr(), "<UIGridSetting><DataRaleList></DataRaleList>\r\n<GridArears></GridArears>"
                                   "<GridUnlockArears></GridUnlockArears></UIGridSetting>");

    auto form = newForm("出库单");
    auto r1 = std::make_shared<DBRaleNode>();
    r1->setDBSelKey("R1");
    auto r2 = std::make_shared<DBRaleNode>();
    r2->setDBSelKey("R2");
    r2->setDBRule("R2.BH=R1.BH");
    form->DbRale().AddItem(r1);
    form->DbRale().AddItem(r2);
    auto area1 = std::make_shared<UIGridArea>();
    area1->StarRow_ = 3;
    area1->StarCol_ = 1;
    area1->EndRow_ = 3;
    area1->EndCol_ = 4;
    area1->BoundSelKey = "R2";
    // The characters <, & and > are there on purpose: they must be escaped in the stored text and
    // come back unchanged when it is read.
    area1->AddNewAction_ = "If R2.SL<0 & R2.JE>9";
    // The columns of this area are left unset and count as 0, so its key is K6070, by which it is
    // looked up after the reload.
    auto area2 = std::make_shared<UIGridArea>();
    area2->StarRow_ = 6;
    area2->EndRow_ = 7;
    auto range = std::make_shared<UIGridArea>();
    range->StarRow_ = 1;
    range->StarCol_ = 2;
    range->EndRow_ = 1;
    range->EndCol_ = 2;
    form->AddDBArea(area1);
    form->AddDBArea(area2);
    form->AddUnlock(range);
    ASSERT_TRUE(saveWithSheet(*form, *grid));
    // The rules follow each other without a break, while each area and each range is followed by
    // one, the last included. Stored texts have this exact form, so a change in the spacing counts
    // as a change of format.
    const QString golden = "<UIGridSetting><DataRaleList>" + storeRuleText("R1") + storeRuleText("R2", "R2.BH=R1.BH")
                           + "</DataRaleList>\r\n<GridArears>" + area1->GetSettingStr() + "\r\n"
                           + area2->GetSettingStr() + "\r\n</GridArears><GridUnlockArears>" + range->GetSettingStr()
                           + "\r\n</GridUnlockArears></UIGridSetting>";
    EXPECT_EQ(form->SettingStr(), golden);
    EXPECT_TRUE(golden.contains("If R2.SL&lt;0 &amp; R2.JE&gt;9"));
    // The text in the row must equal the one the form holds, so nothing is altered on the way into
    // the database.
    EXPECT_EQ(scalar("SELECT UIM_Setting FROM TSysUIMode WHERE UIM_XH = " + form->ID_()).toString(), golden);

    const auto back = reloaded(form->ID_());
    ASSERT_EQ(back->Areas().Count(), 2);
    EXPECT_EQ(back->Areas().Item(1)->AddNewAction_, "If R2.SL<0 & R2.JE>9");
    EXPECT_EQ(back->Areas().Item("K6070")->EndRow_, 7);
    EXPECT_EQ(back->unlockAreas().Item(1)->GetKey(), "K1212");
    ASSERT_EQ(back->DbRale().Count(), 2);
    EXPECT_EQ(back->DbRale().Item("R2")->DBRule(), "R2.BH=R1.BH");
    EXPECT_TRUE(loggedAt("RefalshGridArea").isEmpty());
}

TEST_P(UIGridStoreTest, TheRowIsSavedNewAgainWhenGoneAndLoadedBack)
{
    auto form = newForm();
    form->InputConfig = "cfg";
    auto grid = sheetSaying("v1");
    ASSERT_TRUE(saveWithSheet(*form, *grid));
    const QString first = form->ID_();
    EXPECT_FALSE(first.isEmpty());
    // State 0 is what a saved form has. The grid has been let go, so the sheet may now be
    // destroyed without the form pointing to it.
    EXPECT_EQ(form->State_, 0);
    EXPECT_EQ(form->GridObje(), nullptr);
    // The date as its day number: 2024-01-02 is day 45293.
    EXPECT_EQ(scalar("SELECT UIM_Date FROM TSysUIMode WHERE UIM_XH = " + first).toInt(), 45293);
    const auto back = reloaded(first);
    EXPECT_EQ(back->CreatDate_.date(), QDate(2024, 1, 2));
    EXPECT_EQ(back->Name_(), "入库单");
    EXPECT_EQ(back->FatherKey_, kStoreGuid);
    EXPECT_EQ(back->InputConfig, "cfg");
    EXPECT_EQ(back->User_, "admin");
    EXPECT_EQ(back->Type_, 1);

    // Saved again in place, then stored anew under a new number once its row has gone.
    ASSERT_TRUE(saveWithSheet(*form, *grid));
    EXPECT_EQ(form->ID_(), first);
    exec("DELETE FROM TSysUIMode");
    ASSERT_TRUE(saveWithSheet(*form, *grid));
    // The update finds no row to write into, and the form is inserted again instead of failing.
    // Its number changes, so a number read before this save no longer leads to it.
    EXPECT_NE(form->ID_(), first);
    EXPECT_EQ(count("SELECT Count(*) FROM TSysUIMode"), 1);

    // Without a grid the row is not written, nor the cell properties; the report names the save.
    form->CellDBPros()->GetSetFieldProByPosName(2, 2, true, "R1.A");
    // The last save let go of the grid, so this one has none. It has to stop before the cell
    // properties are written, or they would be stored for a layout that wasn't, and the state
    // stays as it was.
    form->State_ = UIGrid_Cls::StateOpened;
    EXPECT_FALSE(form->SaveDBModeConfig());
    EXPECT_EQ(form->State_, UIGrid_Cls::StateOpened);
    EXPECT_FALSE(loggedAt("SaveGridMode").isEmpty());
    EXPECT_EQ(count("SELECT Count(*) FROM TSysFieldProList"), 0);

    // A never-saved form is reloaded to nothing; an id that is no number names no row.
    const auto none = reloaded("1 or 1=1");
    // A form is stored at this point, and the text would match it if it went into the condition as
    // it stands. The id must stay empty.
    EXPECT_EQ(none->ID_(), "");
}

TEST_P(UIGridStoreTest, ADayNumberOrADateReadsAsTheDate)
{
    // The engines keep the date in different ways, as a text or as a day number. Both rows mean
    // the same day: 45052 is 241 days before 45293, the number of 2024-01-02.
    if (GetParam() == Engine::Sqlite) {
        exec("INSERT INTO TSysUIMode (UIM_Name, UIM_Type, UIM_Date, UIM_Tag) VALUES ('t', 1, '2023-05-06 00:00:00', 'g')");
    } else {
        exec("INSERT INTO TSysUIMode (UIM_Name, UIM_Type, UIM_Date, UIM_Tag) VALUES ('t', 1, 45052, 'g')");
    }
    exec("INSERT INTO TSysUIMode (UIM_Name, UIM_Type, UIM_Date, UIM_Tag) VALUES ('n', 1, NULL, 'g')");
    const auto dated = reloaded(scalar("SELECT UIM_XH FROM TSysUIMode WHERE UIM_Name = 't'").toString());
    EXPECT_EQ(dated->CreatDate_.date(), QDate(2023, 5, 6));
    const auto undated = reloaded(scalar("SELECT UIM_XH FROM TSysUIMode WHERE UIM_Name = 'n'").toString());
    // A NULL date must stay invalid and not turn into day 0.
    EXPECT_FALSE(undated->CreatDate_.isValid());
}

TEST_P(UIGridStoreTest, ALayoutLoadShowsTheLayoutLastStored)
{
    auto designer = newForm();
    auto designed = sheetSaying("v1");
    // The sheet counts column first and the cell property row first, so (4, 3) here and (3, 4)
    // below are the same cell. Its colour is expected back in the property after the load.
    designed->sheet()->setBackColor(4, 3, QColor(0, 0, 255));
    auto cell = designer->CellDBPros()->GetSetFieldProByPosName(3, 4, true, "R1.A");
    ASSERT_TRUE(saveWithSheet(*designer, *designed));
    ASSERT_EQ(cell->State_, 1);

    const QDir temporary(PublicFunction_Bas::PrivateTempFolder());
    // A load puts the layout through files in the temporary folder. The count is compared with the
    // one before, not with zero, because other files may lie there already.
    const auto layoutFiles = [&] {
        return temporary.entryList({"*.ss7", "*.Cel"}, QDir::Files).size();
    };
    const qsizetype filesBefore = layoutFiles();
    // This form is read before the second version is stored. If it kept the layout from its first
    // load, it would still show "v1" below.
    const auto entry = reloaded(designer->ID_());
    spread::SheetView shown;
    entry->LoadGridMode(shown);
    EXPECT_EQ(shown.sheet()->text(1, 1), "v1");
    ASSERT_EQ(entry->CellDBPros()->Count(), 1);
    // VB colours hold blue in the highest of the three bytes, so pure blue is 0xFF0000 and not
    // 0x0000FF.
    EXPECT_EQ(entry->CellDBPros()->Item(1)->CellColor, 0xFF0000); // blue as a VB colour
    ASSERT_FALSE(messages->notices.isEmpty());
    EXPECT_EQ(messages->notices.last().text, "正在打开【入库单】表单,请稍后。。。。");
    EXPECT_EQ(messages->notices.last().kind, 2);

    designed->sheet()->setText(1, 1, "v2");
    ASSERT_TRUE(saveWithSheet(*designer, *designed));
    spread::SheetView again;
    entry->LoadGridMode(again);
    EXPECT_EQ(again.sheet()->text(1, 1), "v2");
    EXPECT_EQ(layoutFiles(), filesBefore);

    // A layout that does not read leaves the sheet empty and is logged.
    conn->ExecuteBound("UPDATE TSysUIMode SET UIM_Grid = ?1", {QByteArray("not a sheet")});
    // This text is in neither layout. It must be gone after the failed load, which shows that the
    // sheet is emptied and not left with its old content.
    again.sheet()->setText(2, 2, "old");
    entry->LoadGridMode(again);
    EXPECT_EQ(again.sheet()->text(1, 1), "");
    EXPECT_EQ(again.sheet()->text(2, 2), "");
    EXPECT_FALSE(loggedAt("LoadGridMode").isEmpty());

    // A row without a layout loads nothing and answers no path.
    exec("UPDATE TSysUIMode SET UIM_Grid = NULL");
    EXPECT_EQ(entry->ReFalshTempPath(), "");
}

TEST_P(UIGridStoreTest, NewDataSetKeysReachCellsAndRules)
{
    auto form = newForm();
    auto grid = sheetSaying("x");
    ASSERT_TRUE(saveWithSheet(*form, *grid));
    // A property stored before (bound to RN1), one still new, and one of another data set.
    auto stored = form->CellDBPros()->GetSetFieldProByPosName(1, 1, true, "RN1.Price");
    // The property gets state 1 by being saved, which makes it a stored one. The next is added
    // after the save and is therefore still new.
    ASSERT_TRUE(form->SaveCellDBPros());
    ASSERT_EQ(stored->State_, 1);
    auto fresh = form->CellDBPros()->GetSetFieldProByPosName(2, 1, true, "rn1.Qty");
    auto other = form->CellDBPros()->GetSetFieldProByPosName(3, 1, true, "R9.X");
    // Marked as stored by hand, so that a needless change of state would show: the property
    // belongs to another data set and must come through untouched.
    other->State_ = 1;
    auto rule = std::make_shared<DBRaleNode>();
    rule->setDBSelKey("RN1");
    // The key stands twice in this rule, and both places must be renamed, while the R9 fields on
    // the right-hand sides stay.
    rule->setDBRule("RN1.BH=R9.BH;RN1.MC=R9.MC");
    form->DbRale().AddItem(rule);
    auto kept = std::make_shared<DBRaleNode>();
    kept->setDBSelKey("R9");
    form->DbRale().AddItem(kept);
    form->DBSets()->AddSelect(newSelection("明细", "N1"));
    form->DBSets()->AddSelect(newSelection("无规则", "N2")); // a data set without a rule
    // Sections of the new data sets and of a stored one.
    const auto section = [&form](int row, const QString &set) {
        auto area = std::make_shared<UIGridArea>();
        area->StarRow_ = area->EndRow_ = row;
        area->StarCol_ = 1;
        area->EndCol_ = 3;
        area->BoundSelKey = set;
        form->AddDBArea(area);
        return area;
    };
    const auto first = section(5, "RN1"), second = section(6, "rn2"), stayed = section(7, "R9");

    QString changes;
    // The changes come back as "old=new" pairs joined by semicolons, in the order of the data
    // sets. Only the two new ones are listed, hence two equals signs.
    ASSERT_TRUE(form->SaveDBSetsConfig(changes));
    ASSERT_EQ(changes.count('='), 2);
    EXPECT_EQ(first->BoundSelKey, changes.section(';', 0, 0).section('=', 1));
    // This area was bound to "rn2" in small letters and still gets the new key: for areas the key
    // is matched without regard to case and replaced as a whole.
    EXPECT_EQ(second->BoundSelKey, changes.section(';', 1, 1).section('=', 1));
    EXPECT_EQ(stayed->BoundSelKey, "R9");
    const QString newKey = changes.section(';', 0, 0).section('=', 1);
    EXPECT_TRUE(changes.startsWith("RN1=" + newKey + ";RN2="));
    EXPECT_EQ(stored->FieldName_, newKey + ".Price");
    // A stored property goes from 1 to 6, so that the next save updates its row. A new one keeps
    // 5, since it has to be inserted anyway.
    EXPECT_EQ(stored->State_, 6);
    EXPECT_EQ(fresh->FieldName_, "rn1.Qty"); // a data set's key is matched without case, replaced with it
    EXPECT_EQ(fresh->State_, 5);
    EXPECT_EQ(other->FieldName_, "R9.X");
    EXPECT_EQ(other->State_, 1);
    ASSERT_EQ(form->DbRale().Count(), 2);
    EXPECT_EQ(form->DbRale().Item(1), kept); // the re-keyed rule moves to the end
    EXPECT_EQ(form->DbRale().Item(2), rule);
    EXPECT_EQ(rule->DBSelKey(), newKey);
    EXPECT_EQ(rule->DBRule(), newKey + ".BH=R9.BH;" + newKey + ".MC=R9.MC");
    // The rule has to be found under its new key, so renaming the rule alone is not enough: the
    // list's own key must change with it.
    EXPECT_EQ(form->DbRale().Item(newKey), rule);
}

TEST_P(UIGridStoreTest, SingleColumnsAndDeletingAForm)
{
    auto unsaved = newForm();
    // Without a number there is no row to write to or to delete. All three calls answer false, and
    // none of them shows a message box.
    EXPECT_FALSE(unsaved->SaveInputField());
    EXPECT_FALSE(unsaved->SaveSelectKeyToDB());
    EXPECT_FALSE(unsaved->DelAllGrid(false));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    auto form = newForm();
    auto grid = sheetSaying("x");
    form->DBSets()->AddSelect(newSelection("主", "N1"));
    QString changes;
    // The data set, the cell property and the row are stored in three different tables. All three
    // must hold one record before the deletion, so that its reach can be seen.
    ASSERT_TRUE(form->SaveDBSetsConfig(changes));
    form->CellDBPros()->GetSetFieldProByPosName(1, 1, true, "R1.A");
    ASSERT_TRUE(saveWithSheet(*form, *grid));
    const QString id = form->ID_();
    form->InputConfig = "过滤";
    form->GridFieldKeys = "A*,B";
    // Each of these writes its one column into the stored row. The grid isn't needed for that,
    // which the form has already let go after its save.
    EXPECT_TRUE(form->SaveInputField());
    EXPECT_TRUE(form->SaveSelectKeyToDB());
    EXPECT_EQ(scalar("SELECT UIm_INputConfig FROM TSysUIMode WHERE UIM_XH = " + id).toString(), "过滤");
    EXPECT_EQ(scalar("SELECT UISeceltKey FROM TSysUIMode WHERE UIM_XH = " + id).toString(), "A*,B");

    const auto stored = [&] {
        return QList<qint32>{count("SELECT Count(*) FROM TSysUIMode"), count("SELECT Count(*) FROM TSysFieldProList"),
                             count("SELECT Count(*) FROM TSysVDBSelect WHERE VTC_Tag = 'G1'")};
    };
    ASSERT_EQ(stored(), QList<qint32>({1, 1, 1}));
    // The answer has to be queued before the call, because the question is asked and answered
    // within it. With No, nothing may be deleted in any of the three tables.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    EXPECT_FALSE(form->DelAllGrid(true));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt,
              "是否删除表单【入库单】?删除后将不可恢复。\r\n建议您检查在别的地方是否使用到，如果有被删除后的表单将不再显示。");
    EXPECT_EQ(MessageBoxService::requests().first().style, 68);
    EXPECT_EQ(stored(), QList<qint32>({1, 1, 1}));

    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    EXPECT_TRUE(form->DelAllGrid(true));
    EXPECT_EQ(stored(), QList<qint32>({0, 0, 0}));
    // The properties held in memory go as well, so a later save of this object can't write them
    // back.
    EXPECT_EQ(form->CellDBPros()->Count(), 0);

    // The row has gone: nothing to write into.
    MessageBoxService::clear();
    // A missing row is no error: the call answers false and shows nothing. A missing table is one,
    // and there the user does see a message.
    EXPECT_FALSE(form->SaveInputField());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    // The table has gone: the member's own message.
    exec("DROP TABLE TSysUIMode");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(form->SaveSelectKeyToDB());
    ASSERT_FALSE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(MessageBoxService::requests().last().prompt, "Err on SaveSelectKeyToDB");
}

TEST_P(UIGridStoreTest, TheMainDataSetIsMarkedFirstAndShownInTheTree)
{
    UIGrid_Cls form;
    for (const char *key : {"R1", "R2", "R3"}) {
        auto rule = std::make_shared<DBRaleNode>();
        rule->setDBSelKey(key);
        rule->ReadDBINStar = QString(key) == "R1";
        form.DbRale().AddItem(rule);
    }
    QTreeWidget tree;
    // The two pictures differ so that the icons have different cache keys, by which the checks
    // below tell them apart.
    QPixmap mainPicture(8, 8);
    mainPicture.fill(Qt::red);
    QPixmap otherPicture(8, 8);
    otherPicture.fill(Qt::blue);
    const QIcon mainIcon(mainPicture);
    const QIcon otherIcon(otherPicture);
    // The list of images hangs on the tree as a property, and the picture numbers passed to
    // SetMainRale count from 1: 1 is the first icon, for the main data set, and 2 the second, for
    // the others.
    tree.setProperty("ImageList", QVariantList{QVariant::fromValue(mainIcon), QVariant::fromValue(otherIcon)});
    for (const char *key : {"R1", "R2", "R3"}) {
        auto *node = new QTreeWidgetItem(&tree, {QString(key)});
        // The key of the data set is kept in the node's user data, apart from its visible text.
        node->setData(0, Qt::UserRole, QString(key));
    }
    EXPECT_TRUE(form.SetMainRale("R2", tree, 1, 2));
    EXPECT_EQ(form.DbRale().GetMainSelKey(), "R2");
    // Choosing the main data set both marks its rule and moves it to the front. R1 loses its mark,
    // so a single rule stays marked.
    EXPECT_EQ(form.DbRale().Item(1)->DBSelKey(), "R2");
    EXPECT_FALSE(form.DbRale().Item("R1")->ReadDBINStar);
    EXPECT_EQ(tree.topLevelItem(1)->icon(0).cacheKey(), mainIcon.cacheKey());
    EXPECT_EQ(tree.topLevelItem(0)->icon(0).cacheKey(), otherIcon.cacheKey());

    // A rule without its node: reported, the marks made so far stay.
    delete tree.takeTopLevelItem(2);
    // R3 still has a rule but no longer a node. The call answers false because of it, although R1,
    // the one being chosen, has both.
    EXPECT_FALSE(form.SetMainRale("R1", tree, 1, 2));
    EXPECT_FALSE(loggedAt("IN SetMainRale").isEmpty());
}

TEST_P(UIGridStoreTest, AnAreaReadsItsDefaultsOnce)
{
    // The defaults are looked up under the form's key, a hyphen and the data set's key. Without a
    // form key that is "-R12", which holds one value, while "G1-R12" holds two, so the count tells
    // which row was read.
    exec("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES ('-R12', 'R12.ZT=新')");
    exec("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES ('G1-R12', 'R12.ZT=旧;R12.SL=1')");
    UIGridArea designed; // not read from a stored text: no form key yet
    designed.BoundSelKey = "R12";
    EXPECT_EQ(designed.NewDefValue()->ValuesEt->Count(), 1);
    designed.GridKEy = kStoreGuid;
    // The form key now leads to the row with two values, but the area keeps what it read first.
    // Both keys must therefore be set before the defaults are first asked for, as in the second
    // area.
    EXPECT_EQ(designed.NewDefValue()->ValuesEt->Count(), 1);
    UIGridArea read;
    read.GridKEy = kStoreGuid;
    read.BoundSelKey = "R12";
    EXPECT_EQ(read.NewDefValue()->ValuesEt->Count(), 2);
}

TEST_P(UIGridStoreTest, SavingEveryDataSetTriesThemAll)
{
    for (const char *name : {"USE1", "USE2"})
        ASSERT_TRUE(newKeyAndNameLedger(name, name)->SaveFieldsToDB());
    reloadCatalogues();
    exec("INSERT INTO USE1 (MC) VALUES ('p1')");
    exec("INSERT INTO USE2 (MC) VALUES ('c1')");
    QStringList keys;
    for (const char *table : {"USE1", "USE2"}) {
        // The position is taken from the number of keys so far, 1 and then 2, so USE1 comes first
        // among the form's data sets. The failing one has to be that first one.
        auto sel = newSelection(table, QString(), table, qint16(keys.size() + 1));
        ASSERT_TRUE(sel->SavetoDBVSel(kStoreGuid, false, true));
        keys << sel->RemindKey();
    }
    UIGrid_Cls form;
    form.FatherKey_ = kStoreGuid;
    EXPECT_THROW(form.SaveDataToDb(""), TrappedError); // the data sets as held: none yet
    ASSERT_TRUE(form.DBSets()->OPenALLSelectDB(&form.DbRale(), QString()));
    ASSERT_TRUE(form.SetFieldValueByFieldName(keys.at(1) + ".MC", "changed"));
    // The first data set cannot be saved (its rows were dropped); the second still is.
    ASSERT_EQ(form.DBSets()->DBTablesItem(1)->GetSelIndex2(), keys.at(0));
    form.DBSets()->DBTables_().Item(keys.at(0))->DataSource = nullptr;
    // The answer is false because of the first data set, yet the change in the second is in the
    // table. The data sets are saved one by one, and a failure of one doesn't undo or stop the
    // others.
    EXPECT_FALSE(form.SaveDataToDb(""));
    EXPECT_EQ(scalar("SELECT MC FROM USE2").toString(), "changed");
    ASSERT_TRUE(form.SetFieldValueByFieldName(keys.at(1) + ".MC", "again"));
    // The first data set still can't be saved, so true shows that with a key given only that one
    // is tried. The key is passed in small letters and still found.
    EXPECT_TRUE(form.SaveDataToDb(keys.at(1).toLower()));
    EXPECT_EQ(scalar("SELECT MC FROM USE2").toString(), "again");
}

KORVANE_INSTANTIATE_ON_ENGINES(UIGridStoreTest);

} // namespace
