// Design-time work on a form: cell properties following inserted and deleted sheet rows and
// columns, the design check and its log file, deleting a data set, and deleting a listed form.

#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"

#include "base/Globals.h"
#include "common/Gbk.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "support/OpenedFiles.h"
#include "support/globals/TestMessageHandler.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests the design-time edits, checks and deletions of a form. The plain tests build forms in
// memory: designFill places the properties, an edit runs through a member pointer, and designState
// turns the list into strings to compare. The database tests start from savedForm, which stores a
// form with its data sets first, because the rules, cell fields and deletions that follow are
// addressed by the keys read back from that form. Message box answers are queued before the call
// that asks, and the request list is shared state, so the fixture clears it around each test.
struct DesignCell
{
    qint32 row;
    qint32 col;
    // Decides both the key and the state designFill gives: true yields a numbered key and state 1,
    // false leaves the key unset and yields state 5.
    bool stored;
};

// A form whose properties stand at the places: a stored one as "F<n>" in state 1, a never-stored
// one under its place name in state 5.
void designFill(UIGrid_Cls &form, std::initializer_list<DesignCell> cells)
{
    // Counts unstored cells too, so a number is the cell's position in the list. In the "deleting
    // row 3" case the fifth cell becomes F5 although the fourth took no key.
    qint32 number = 0;
    for (const DesignCell &c : cells) {
        auto pro = std::make_shared<TFieldUIProper>();
        pro->Row_ = c.row;
        pro->Col_ = c.col;
        // The name is derived from the place, so row and column must be set first.
        pro->Name_ = pro->GetNameByPos();
        pro->FieldName_ = "R1.MC";
        ++number;
        if (c.stored)
            pro->Key_ = QString::number(number);
        pro->State_ = c.stored ? TFieldUIProper::StateStored : TFieldUIProper::StateNew;
        form.CellDBPros()->AddPros(pro, true);
    }
}

// Each property in list order as "key place state", checking that the name follows the place.
QStringList designState(UIGrid_Cls &form)
{
    QStringList list;
    for (const auto &pro : *form.CellDBPros()) {
        EXPECT_EQ(pro->Name_, pro->GetNameByPos());
        // An unstored property is indexed by its place name, so a move changes its key. This
        // lookup fails if an edit moves the property but leaves the list indexed under the old
        // place.
        EXPECT_EQ(form.CellDBPros()->Item(pro->GetIndexKey()), pro);
        // The two strings are filled in by one arg call, so a percent sign in the first could not
        // disturb the second; the state then takes the third place.
        list << QStringLiteral("%1 %2 %3").arg(pro->GetIndexKey(), pro->GetNameByPos()).arg(pro->State_);
    }
    return list;
}

TEST(UIGridDesign, CellPropertiesFollowInsertedAndDeletedRowsAndColumns)
{
    // In the expected lists a stored property that moves goes from state 1 to 6, and one on a
    // deleted row or column stays listed with state 7. An unstored one keeps state 5 when moved,
    // is re-keyed and goes to the end, and vanishes when its row or column is deleted. With row 3
    // deleted, F5 goes from row 5 to 4, R4-C1 becomes R3-C1 at the end, and R3-C2 disappears while
    // F2 remains.
    const struct
    {
        const char *what;
        std::initializer_list<DesignCell> cells;
        void (UIGrid_Cls::*edit)(qint32, qint32);
        // Counted from 1, as a row or a column depending on the edit. Position 9 lies beyond the
        // used columns 1 to 3, so that deletion must leave places and states alone.
        qint32 position;
        QStringList after;
    } cases[] = {
        {"a row above all", {{2, 1, true}, {3, 2, false}, {4, 1, false}}, &UIGrid_Cls::DesAddNewRow, 1,
         {"F1 R3-C1 6", "R5-C1 R5-C1 5", "R4-C2 R4-C2 5"}},
        {"a row between", {{1, 1, false}, {2, 1, true}, {2, 2, false}}, &UIGrid_Cls::DesAddNewRow, 2,
         {"R1-C1 R1-C1 5", "F2 R3-C1 6", "R3-C2 R3-C2 5"}},
        {"deleting row 3",
         {{2, 1, true}, {3, 1, true}, {3, 2, false}, {4, 1, false}, {5, 1, true}, {4, 2, true}},
         &UIGrid_Cls::DesDelRow, 3,
         {"F1 R2-C1 1", "F2 R3-C1 7", "F5 R4-C1 6", "F6 R3-C2 6", "R3-C1 R3-C1 5"}},
        {"a column right of all", {{1, 1, true}, {2, 3, false}}, &UIGrid_Cls::DesDelCol, 9,
         {"F1 R1-C1 1", "R2-C3 R2-C3 5"}},
        {"deleting column 1", {{1, 1, false}, {1, 2, true}, {2, 3, false}}, &UIGrid_Cls::DesDelCol, 1,
         {"F2 R1-C1 6", "R2-C2 R2-C2 5"}},
        {"a column inserted", {{1, 1, true}, {1, 2, false}, {1, 3, true}}, &UIGrid_Cls::DesAddNewCol, 2,
         {"F1 R1-C1 1", "F3 R1-C4 6", "R1-C3 R1-C3 5"}},
        {"an empty list", {}, &UIGrid_Cls::DesAddNewRow, 1, {}},
        {"deleting from an empty list", {}, &UIGrid_Cls::DesDelCol, 1, {}},
    };
    TestMessageHandler messages;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new form per case, so that keys and states from one edit cannot reach the next.
        UIGrid_Cls form;
        designFill(form, c.cells);
        (form.*c.edit)(c.position, 1);
        EXPECT_EQ(designState(form), c.after);
    }
}

// The three parts are passed in as plain text, so headings and order are tested without a form or
// a database.
TEST(UIGridDesign, TheReportHasItsSectionsInOrder)
{
    const QString cells = "不存在【R1-C1】中所描述的表--[] \r\n";
    // Has no line break of its own, unlike the other two parts; the break that opens heading3 is
    // what ends this line in the full report.
    const QString rale = "建议您设置数据集合间的关系，否则将可能产生大量不必要的工作。";
    const QString area = "【[R1C1:R2C2]】区域不存在任何，数据绑定单元格，该区章节可能是无效的，建议您删除该章节。\r\n";
    const QString heading1 = "   比较严重的错误请修正：-------------------\r\n";
    const QString heading2 = "\r\n    可能的错误，请核实：-------------------\r\n";
    const QString heading3 = "\r\n    多余的设置，请核查：-------------------\r\n";
    // With nothing found there must be no headings either, so an empty report can stand for a
    // clean design.
    EXPECT_EQ(UIGrid_Cls::DesignCheckReport("", "", ""), "");
    EXPECT_EQ(UIGrid_Cls::DesignCheckReport(cells, rale, area), heading1 + cells + heading2 + rale + heading3 + area);
    // A heading appears only with its own part. The second and third headings keep their leading
    // line break even when nothing precedes them.
    EXPECT_EQ(UIGrid_Cls::DesignCheckReport("", "", area), heading3 + area);
    EXPECT_TRUE(UIGrid_Cls::DesignCheckReport("", "", area).startsWith("\r\n"));
}

// A form stored with data sets over the table DT (columns ID_XH, MC) and the form list tables.
class UIGridDesignDbTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        // A braced list is evaluated from left to right, so each table is built before it is
        // updated. All the calls have run by the time the first result is asserted.
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList(), build.BuildTable_Setting()})
            ASSERT_TRUE(built);
        // The real table behind the data sets. The design check needs it to tell a known field
        // such as MC from an unknown one such as Nope.
        exec("CREATE TABLE DT (ID_XH Integer, MC VarWChar(50))");
        messages = std::make_unique<TestMessageHandler>();
        // The request list outlives a test, and the tests count its entries from zero.
        MessageBoxService::clear();
    }

    // Also runs after a SetUp that returned early; resetting the empty pointer is then harmless.
    // The handler is released before the base class takes its part down.
    void TearDown() override
    {
        messages.reset();
        MessageBoxService::clear();
        QueryTablesTest::TearDown();
    }

    // A form saved with the data sets (named) and a sheet; answers it.
    std::shared_ptr<UIGrid_Cls> savedForm(const QString &guid, const QStringList &dataSets)
    {
        auto form = std::make_shared<UIGrid_Cls>();
        form->setName_("入库单");
        form->FatherKey_ = guid;
        form->Type_ = 1;
        form->State_ = UIGrid_Cls::StateNew;
        form->CreatDate_ = QDateTime(QDate(2024, 1, 2), QTime(9, 30));
        qint16 position = 0;
        for (const QString &name : dataSets) {
            auto sel = RemindSub_Cls::make(0, name, QString(), "DT.MC", "admin", QDateTime(QDate(2024, 1, 2), QTime()),
                                           QString(), "DT.MC", QString(), ++position, "DT", QString(), false,
                                           QString());
            // Gives the new data sets distinct ids, N1, N2 and so on, before they are added to the
            // form.
            sel->RemindID = "N" + QString::number(position);
            form->DBSets()->AddSelect(sel);
        }
        QString changes;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(form->SaveDBSetsConfig(changes));
        m_sheet = std::make_unique<spread::SheetView>();
        m_sheet->sheet()->setMaxRows(10);
        m_sheet->sheet()->setMaxCols(10);
        // The form gets a raw pointer while the fixture owns the sheet. A further savedForm call
        // replaces the sheet, so a form from an earlier call must not use its sheet after that.
        form->setGridObje(m_sheet.get());
        EXPECT_TRUE(form->SaveDBModeConfig());
        return form;
    }

    // Keys come in the order of the form's data set list. The tests call this after the save and
    // put the key before a dot to name a field, as in key + ".MC".
    QStringList dataSetKeys(UIGrid_Cls &form)
    {
        QStringList keys;
        for (const auto &sel : form.DBSets()->DBSelectS_())
            keys << sel->RemindKey();
        return keys;
    }

    // The rule carries only its data set key, which is enough for tests that look at whether a
    // rule exists or how many there are.
    void addRule(UIGrid_Cls &form, const QString &key)
    {
        auto rule = std::make_shared<DBRaleNode>();
        rule->setDBSelKey(key);
        form.DbRale().AddItem(rule);
    }

    qint32 count(const QString &sql) { return scalar(sql).toInt(); }

    std::unique_ptr<TestMessageHandler> messages;
    std::unique_ptr<spread::SheetView> m_sheet;
};

TEST_P(UIGridDesignDbTest, DeletingADataSetTakesItsRuleWhenItHasOne)
{
    auto form = savedForm("G1", {"甲", "乙"});
    const QStringList keys = dataSetKeys(*form);
    ASSERT_EQ(keys.size(), 2);
    addRule(*form, keys.at(0));

    // Only the first data set has a rule, so a count of zero afterwards shows that the rule went
    // along with it.
    EXPECT_TRUE(form->DelDBSel(keys.at(0)));
    EXPECT_EQ(form->DbRale().Count(), 0);
    // No rule under the key: the data set goes all the same, and nothing is raised.
    EXPECT_TRUE(form->DelDBSel(keys.at(1)));
    EXPECT_EQ(count("SELECT Count(*) FROM TSysVDBSelect WHERE VTC_Tag = 'G1'"), 0);
    EXPECT_TRUE(dataSetKeys(*form).isEmpty());
}

TEST_P(UIGridDesignDbTest, TheCheckFindsMissingTablesFieldsRulesAndUnboundAreas)
{
    auto form = savedForm("G1", {"甲"});
    const QString key = dataSetKeys(*form).value(0);
    // The first cell is valid and must not show up in the report. The second has a known table but
    // an unknown field, the third no field name at all, which is reported as an empty table, and
    // the fourth an unknown table, for which the field is not reported as well.
    const struct
    {
        qint32 row;
        qint32 col;
        QString field;
    } cells[] = {{1, 1, key + ".MC"}, {1, 2, key + ".Nope"}, {2, 1, ""}, {2, 2, "R999.MC"}};
    for (const auto &c : cells)
        form->CellDBPros()->GetSetFieldProByPosName(c.row, c.col, true, c.field);
    EXPECT_EQ(form->CheckCellPro(), "不存在【R1-C2】中所描述的字段--[Nope] \r\n"
                                    "不存在【R2-C1】中所描述的表--[] \r\n"
                                    "不存在【R2-C2】中所描述的表--[R999] \r\n");
    EXPECT_EQ(form->CheckRales(), ""); // one data set

    // Rows 1 to 2 contain the cells bound above and pass. Rows 5 to 6 contain none, so only that
    // area is reported, by its corners R5C1 and R6C3.
    for (const auto &[r1, r2] : {std::pair{1, 2}, std::pair{5, 6}}) {
        auto area = std::make_shared<UIGridArea>();
        area->StarRow_ = r1;
        area->StarCol_ = 1;
        area->EndRow_ = r2;
        area->EndCol_ = 3;
        form->AddDBArea(area);
    }
    EXPECT_EQ(form->CheckArea(),
              "【[R5C1:R6C3]】区域不存在任何，数据绑定单元格，该区章节可能是无效的，建议您删除该章节。\r\n");

    // Show false: the verdict only.
    EXPECT_FALSE(form->CheckGridDesEachOne(false));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    // Three data sets draw the advice with no rule or one and stop drawing it with two. Together
    // with the single data set above, which needs none, this fits one rule fewer than there are
    // data sets.
    const struct
    {
        qint32 rules;
        bool advised;
    } rales[] = {{0, true}, {1, true}, {2, false}};
    for (const auto &c : rales) {
        // The form keys become G5, G6 and G7, so the stored data sets mix neither with each other
        // nor with those of G1.
        auto three = savedForm("G" + QString::number(c.rules + 5), {"甲", "乙", "丙"});
        const QStringList keys = dataSetKeys(*three);
        for (qint32 i = 0; i < c.rules; ++i)
            addRule(*three, keys.at(i));
        EXPECT_EQ(three->CheckRales().isEmpty(), !c.advised) << c.rules;
    }
}

TEST_P(UIGridDesignDbTest, TheLogIsWrittenInGbkWhenTheUserAsks)
{
    QTemporaryDir home;
    // Sends the log to a temporary directory, where the test can look for GridErr.txt.
    qputenv("KORVANE_HOME", home.path().toLocal8Bit());
    const QString path = home.filePath("GridErr.txt");
    auto form = savedForm("G1", {"甲", "乙", "丙"});
    // One finding for each section of the report: an unknown table here, three data sets without
    // rules, and below an area at row 5 without bound cells.
    form->CellDBPros()->GetSetFieldProByPosName(1, 1, true, "R999.MC");
    auto area = std::make_shared<UIGridArea>();
    area->StarRow_ = 5;
    area->StarCol_ = 1;
    area->EndRow_ = 5;
    area->EndCol_ = 2;
    form->AddDBArea(area);
    // Built from the same three checks before the form writes anything, to serve as the expected
    // file content.
    const QString report = UIGrid_Cls::DesignCheckReport(form->CheckCellPro(), form->CheckRales(), form->CheckArea());
    ASSERT_TRUE(report.startsWith("   比较严重的错误请修正"));
    ASSERT_TRUE(report.contains("可能的错误") && report.contains("多余的设置"));

    // Created before the first question, so the single entry expected at the end also shows that
    // answering No opened nothing.
    OpenedFiles opened;
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    // The result tells whether the design is free of findings, not what the user answered: it is
    // false after No and after Yes alike.
    EXPECT_FALSE(form->CheckGridDesEachOne(true));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "出现不配的信息，建议您查看日志？");
    EXPECT_EQ(MessageBoxService::requests().first().style, 36);
    EXPECT_EQ(MessageBoxService::requests().first().title, "错误提示");
    EXPECT_FALSE(QFile::exists(path));

    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    EXPECT_FALSE(form->CheckGridDesEachOne(true));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as bytes. The file is opened without text mode, so line ends are not converted, and
    // the log has one more line break than the report.
    EXPECT_EQ(file.readAll(), unicodeToGbk(report + "\r\n"));
    EXPECT_EQ(opened.files, QStringList{path});
    // The directory is removed when the test ends, so the variable must not go on pointing to it.
    qunsetenv("KORVANE_HOME");
}

TEST_P(UIGridDesignDbTest, AListedFormIsDeletedOnlyWhenConfirmed)
{
    auto form = savedForm("G1", {"甲"});
    form->CellDBPros()->GetSetFieldProByPosName(1, 1, true, dataSetKeys(*form).value(0) + ".MC");
    // Writes the bound cell to its table, so that each of the three counts starts at 1 and a
    // deletion can be seen in it.
    ASSERT_TRUE(form->SaveCellDBPros());
    UIGrids_Cls list;
    list.AddItem(form);
    // Queries the tables anew at each call, so the same lambda serves before and after the
    // deletion.
    const auto stored = [&] {
        return QList<qint32>{count("SELECT Count(*) FROM TSysUIMode"), count("SELECT Count(*) FROM TSysFieldProList"),
                             count("SELECT Count(*) FROM TSysVDBSelect WHERE VTC_Tag = 'G1'")};
    };
    ASSERT_EQ(stored(), QList<qint32>({1, 1, 1}));

    // An unknown key is turned down before the user is asked anything.
    EXPECT_FALSE(list.DelUIGridByKEy("99U"));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    EXPECT_FALSE(list.DelUIGridByKEy(form->ID_str()));
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_TRUE(list.HasItemByID(form->ID_str()));
    EXPECT_EQ(stored(), QList<qint32>({1, 1, 1}));

    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    // The local pointer keeps the form object alive after the list has dropped it; the counts
    // below concern the stored rows.
    EXPECT_TRUE(list.DelUIGridByKEy(form->ID_str()));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(stored(), QList<qint32>({0, 0, 0}));
}

// Parameterized tests run only for the parameters instantiated here.
KORVANE_INSTANTIATE_ON_ENGINES(UIGridDesignDbTest);

TEST(UIGridDesign, TheComboGetsOneItemPerFormWithoutBeingCleared)
{
    UIGrids_Cls list;
    for (const char *id : {"1", "2"}) {
        auto form = std::make_shared<UIGrid_Cls>();
        form->setID_(id);
        form->setName_(QStringLiteral("表%1").arg(id));
        list.AddItem(form);
    }
    QComboBox combo;
    combo.addItem("旧");
    // The second argument is stored with each added item. The item already present stays at index
    // 0, so the second form is at index 2, with its id and a "U" as the key.
    EXPECT_TRUE(list.BoundImageCombox(combo, 3));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), "表2");
    EXPECT_EQ(combo.itemData(2, Qt::UserRole).toString(), "2U");
    EXPECT_EQ(combo.itemData(2, Qt::UserRole + 1).toInt(), 3);

    QComboBox plain;
    EXPECT_TRUE(list.BoundImageCombox(plain, 0));
    // With 0 as the second argument the extra role is left unset rather than holding a zero.
    EXPECT_FALSE(plain.itemData(0, Qt::UserRole + 1).isValid());
    // A second round meets keys the combo holds already.
    EXPECT_FALSE(list.BoundImageCombox(plain, 0));
    EXPECT_EQ(plain.count(), 2);
}

} // namespace
