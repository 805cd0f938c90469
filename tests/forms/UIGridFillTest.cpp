// Filling a form's sheet from its data sets on both engines: the main record outside the areas, one
// block per record of an area's data set, refilling an area, the cell types by field type, the
// picture rule, and the moves through the main records.

#include "forms/UIGrid_Cls.h"

#include "db/BlobStore.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "forms/UIGridArea.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DB_TableData.h"
#include "query/DBRaleNodes.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "script/WorkUnit_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/SharedPictures.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

namespace {

// Checks what a form writes to its sheet when its queries are opened, refilled or moved through.
// SetUp creates the ledgers USE1 and USE2 and saves one query on each; their keys, kept in a
// shared list, tie cells, areas and rules to the data. Tests that need USE2 records insert them
// first, then call makeForm, which sets up the bindings and opens the data, and only then fill the
// sheet. Results are read back from the cells, their tags, the area's last row and the collected
// notices.
const QString kFillGuid = QStringLiteral("GF1");
// The 3 in the text is the number of fixed blocks, so it fits only the case below that uses three.
const QString kFillRefusal = QStringLiteral("数据章节超出固定行数【3】,操作被取消！");

class UIGridFillTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // Returning from the base SetUp does not end this one, so a skip or fatal failure has to
        // be caught here.
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList()})
            ASSERT_TRUE(built);
        // The type numbers recur in makeForm's bindings, where they select the cell type: -2 a
        // short edit, -3 a multi-line edit, -4 a picture, -5 a date and 0 a number.
        const struct
        {
            const char *table;
            const char *field;
            const char *caption;
            qint32 type;
        } fields[] = {
            {"USE1", "BH", "编号", -2}, {"USE1", "RQ", "日期", -5}, {"USE1", "BZ", "备注", -3},
            {"USE1", "TP", "图片", -4}, {"USE2", "BH", "编号", -2}, {"USE2", "SL", "数量", 0},
        };
        for (const char *name : {"USE1", "USE2"}) {
            // MC and ID_XH are not in the field table above although the inserts and idOf rely on
            // them; they come with the ledger itself.
            auto ledger = newKeyAndNameLedger(name, name);
            for (const auto &f : fields) {
                if (QLatin1String(f.table) == QLatin1String(name))
                    ledger->Fields_().Add(f.field, f.caption, f.type, 0, false, QString(), false, true, false, false,
                                          QString(), 5, QString(), name);
            }
            ASSERT_TRUE(ledger->SaveFieldsToDB());
        }
        reloadCatalogues();
        // Only p1 gets a date, which lets a test see whether the date cell empties on moving to
        // p2. The numbers 001 and 002 are what USE2 records refer to.
        exec("INSERT INTO USE1 (MC, BH, RQ) VALUES ('p1', '001', " + dateLiteral() + ")");
        exec("INSERT INTO USE1 (MC, BH) VALUES ('p2', '002')");
        const struct
        {
            const char *table;
            const char *fields;
        } sels[] = {{"USE1", "USE1.MC, USE1.BH, USE1.RQ, USE1.BZ, USE1.TP"}, {"USE2", "USE2.MC, USE2.BH, USE2.SL"}};
        for (const auto &s : sels) {
            // The position is taken from the number of keys collected so far, giving 1 for USE1
            // and 2 for USE2.
            auto sel = RemindSub_Cls::make(0, s.table + QStringLiteral("查询"), QString(), s.fields, "admin",
                                           QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(),
                                           QString(s.table) + ".MC", QString(), qint16(keys.size() + 1), s.table,
                                           QString(), false, QString());
            sel->RemindID.clear();
            // The key is read only after a successful save; a failed one leaves SetUp here.
            ASSERT_TRUE(sel->SavetoDBVSel(kFillGuid, false, true));
            keys << sel->RemindKey();
        }
        messages = std::make_unique<TestMessageHandler>();
        grid.sheet()->setMaxRows(40);
        grid.sheet()->setMaxCols(8);
        // Sheet calls take the column first, then the row, the reverse of bind. This text in
        // column 6 of row 8 belongs to no binding and shows where rows below the area have moved.
        grid.sheet()->setText(6, 8, "below");
    }

    void TearDown() override
    {
        messages.reset();
        QueryTablesTest::TearDown();
    }

    // PostgreSQL gets a typed date literal, the other engine a plain quoted string.
    QString dateLiteral() { return isPostgres() ? "DATE '2024-03-05'" : "'2024-03-05'"; }
    bool isPostgres() { return GetParam() == Engine::PostgreSQL; }

    // USE2's records under a parent number, named c1, c2, ...
    void children(const QString &parentBH, qint32 count)
    {
        // The counter fills both the name and SL, so the second record under 001 is ('c2', '001',
        // 2). Names start again for each parent, so c1 can exist more than once.
        for (qint32 i = 1; i <= count; ++i)
            exec(QStringLiteral("INSERT INTO USE2 (MC, BH, SL) VALUES ('c%1', '%2', %1)").arg(i).arg(parentBH));
    }

    void bind(qint32 row, qint32 col, qint32 set, const char *field, qint32 type)
    {
        auto cell = std::make_shared<TFieldUIProper>();
        // Keys are numbered in binding order starting from 1.
        cell->Key_ = QString::number(form->CellDBPros()->Count() + 1);
        cell->Row_ = row;
        cell->Col_ = col;
        // Fields are addressed by the key of the saved query, not by the table name.
        cell->FieldName_ = keys.at(set) + "." + field;
        cell->Type_ = type;
        cell->FatherKey = kFillGuid;
        form->CellDBPros()->AddItem(cell);
    }

    std::shared_ptr<UIGridArea> addArea(qint32 row, qint16 fixedBlocks)
    {
        // The template is one row high and three columns wide, so each further record adds exactly
        // one row. Without fixed blocks the area may grow; a positive number caps it.
        auto area = std::make_shared<UIGridArea>();
        area->StarRow_ = row;
        area->StarCol_ = 1;
        area->EndRow_ = row;
        area->EndCol_ = 3;
        area->StaticModeRow = fixedBlocks;
        area->BoundSelKey = keys.at(1);
        form->AddDBArea(area);
        return area;
    }

    // The form: USE1's record on row 1 and its number on row 8, USE2's records in an area at row 3
    // and, when asked, a second area on the same data set at row 10. USE2 follows USE1's number.
    void makeForm(qint16 fixedBlocks, bool secondArea)
    {
        form = std::make_shared<UIGrid_Cls>();
        form->setID_("1");
        form->FatherKey_ = kFillGuid;
        auto rules = std::make_shared<DBRaleNodes>();
        for (qint32 i = 0; i < 2; ++i) {
            auto rule = std::make_shared<DBRaleNode>();
            rule->setDBSelKey(keys.at(i));
            // Only the main data set has this flag, and only the second has a rule, which limits
            // USE2 to the records whose BH equals that of the current USE1 record.
            rule->ReadDBINStar = i == 0;
            if (i == 1)
                rule->setDBRule(keys.at(1) + ".BH=" + keys.at(0) + ".BH");
            rules->AddItem(rule);
        }
        form->setDbRale(rules);
        bind(1, 1, 0, "MC", -2);
        bind(1, 2, 0, "RQ", -5);
        bind(1, 3, 0, "BZ", -3);
        bind(1, 4, 0, "TP", -4);
        // Stands below the area on purpose: its row shows how far the filling has pushed the rest
        // of the form down.
        bind(8, 1, 0, "BH", -2);
        bind(3, 1, 1, "MC", -2);
        bind(3, 2, 1, "SL", 0);
        // The member holds the first area only; a second one has to be fetched from the form.
        area = addArea(3, fixedBlocks);
        if (secondArea) {
            bind(10, 1, 1, "BH", -2);
            addArea(10, 0);
        }
        // Comes last, after rules, bindings and areas are in place. It opens the data but leaves
        // the sheet for the tests to fill.
        form->PubOpenData(QString(), false);
    }

    // Both ends are included, so rows 3 to 6 give four texts.
    QStringList column(qint32 col, qint32 from, qint32 to)
    {
        QStringList texts;
        for (qint32 row = from; row <= to; ++row)
            texts << grid.sheet()->text(col, row);
        return texts;
    }

    // Cuts out the part of the tag between its first 16 characters and the field name marker, for
    // example "ID_XH=1". A cell without a record still has a tag, but this part is empty.
    QString markOf(qint32 col, qint32 row)
    {
        const QString tag = grid.sheet()->tag(col, row);
        return tag.mid(16, tag.indexOf("#FieldFullName_") - 16);
    }

    // Looks up by name, so the name must be unique in the table; with children under two parents,
    // c1 would not be.
    qint32 idOf(const QString &table, const QString &name)
    {
        return scalar("SELECT ID_XH FROM " + table + " WHERE MC = '" + name + "'").toInt();
    }

    std::shared_ptr<DB_TableData> dataSet(qint32 set) { return form->DBSets()->DBTables_().Item(keys.at(set)); }

    QStringList columnValues(const QString &sql)
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }

    // Index 0 is the query on USE1 and index 1 the one on USE2, the numbers that bind and dataSet
    // take.
    QStringList keys;
    std::shared_ptr<UIGrid_Cls> form;
    std::shared_ptr<UIGridArea> area;
    spread::SheetView grid;
    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(UIGridFillTest, EachRecordOfTheAreasDataSetGetsABlock)
{
    // Four records use rows 3 to 6: three rows are inserted and design row 8 lands on 11. Five
    // records in three fixed blocks end at row 5, insert nothing, and give two notices for the two
    // left over. Without records the template row remains, so the last row is 3 and not 2.
    const struct
    {
        const char *what;
        qint32 records;
        qint16 fixedBlocks;
        bool mainRecords;
        QStringList area;    // column 1 of rows 3 to 6
        qint32 maxRow;
        qint32 refusals;
        qint32 belowRow;     // where the text of design row 8 went
        bool showAll;
    } cases[] = {
        {"no area records", 0, 0, true, {"", "", "", ""}, 3, 0, 8, false},
        {"one", 1, 0, true, {"c1", "", "", ""}, 3, 0, 8, false},
        {"four", 4, 0, true, {"c1", "c2", "c3", "c4"}, 6, 0, 11, true},
        {"five into three fixed blocks", 5, 3, true, {"c1", "c2", "c3", ""}, 5, 2, 8, true},
        {"no records anywhere", 0, 0, false, {"", "", "", ""}, 3, 0, 8, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM USE2");
        // Nothing puts the main records back, so this case has to stay last.
        if (!c.mainRecords) {
            exec("DELETE FROM USE1");
        }
        children("001", c.records);
        // One sheet serves all the cases, so its size, the marker text and the notices are set
        // afresh before each filling.
        grid.sheet()->reset(8, 40);
        grid.sheet()->setText(6, 8, "below");
        messages->notices.clear();
        makeForm(c.fixedBlocks, false);

        // The answer is false in each of these cases, even when the sheet is filled as expected,
        // so success is judged from the cells.
        EXPECT_FALSE(form->FullCellByResets(grid));
        EXPECT_EQ(form->NotDb, !c.mainRecords);
        EXPECT_EQ(column(1, 3, 6), c.area);
        EXPECT_EQ(area->MaxRow(), c.maxRow);
        EXPECT_EQ(messages->notices.size(), c.refusals);
        for (const auto &notice : messages->notices)
            EXPECT_EQ(notice.text, kFillRefusal);
        EXPECT_EQ(grid.sheet()->text(6, c.belowRow), "below");
        EXPECT_EQ(grid.sheet()->text(1, c.belowRow), c.mainRecords ? "001" : "");
        EXPECT_EQ(grid.sheet()->text(1, 1), c.mainRecords ? "p1" : "");
        EXPECT_EQ(dataSet(1)->ShowAllToUI, c.showAll);
        // Every bound cell carries its record's mark; an empty one when no data set has a record.
        EXPECT_EQ(markOf(1, 1), c.mainRecords ? QString("ID_XH=%1").arg(idOf("USE1", "p1")) : QString());
        EXPECT_EQ(grid.sheet()->tag(1, 1).isEmpty(), false);
        if (c.records >= 2) {
            // Each block is marked with its own record, so row 4 carries the id of c2 rather than
            // that of the first record.
            EXPECT_EQ(markOf(1, 4), QString("ID_XH=%1").arg(idOf("USE2", "c2")));
            // The filling walks through the records and must end on the first again, otherwise
            // later reads by field name would give the last one's value.
            EXPECT_EQ(form->GetFieldValueByFieldName(keys.at(1) + ".MC"), "c1"); // back on the first
        }
        EXPECT_FALSE(grid.sheet()->isLocked(1, 1));
    }
}

TEST_P(UIGridFillTest, OnlyTheFirstAreaOfADataSetRepeatsItsRecords)
{
    children("001", 3);
    makeForm(0, true);
    form->FullCellByResets(grid);
    const std::shared_ptr<UIGridArea> second = form->Areas().Item(2);
    EXPECT_EQ(area->MaxRow(), 5);
    // The second area's last row stays in design rows although its cells have moved: two inserted
    // rows take its template from 10 to 12 on the sheet, while MaxRow still says 10.
    EXPECT_EQ(second->MaxRow(), 10);
    EXPECT_EQ(column(1, 3, 5), QStringList({"c1", "c2", "c3"}));
    EXPECT_EQ(column(1, 12, 13), QStringList({"001", ""})); // its template moved down by two rows
}

TEST_P(UIGridFillTest, RefillingAnAreaAddsOrDropsBlocksFromTheBottom)
{
    children("001", 4);
    makeForm(0, false);
    form->FullCellByResets(grid);
    ASSERT_EQ(area->MaxRow(), 6);
    // The cases build on one another, taking the same sheet from four blocks to two, back to four
    // and then to none.
    const struct
    {
        const char *what;
        QString where;
        QStringList area; // column 1 of rows 3 to 6
        qint32 maxRow;
    } cases[] = {
        {"fewer records", "USE2.MC IN ('c1', 'c2')", {"c1", "c2", "", ""}, 4},
        {"more again", QString(), {"c1", "c2", "c3", "c4"}, 6},
        {"no records", "USE2.MC = 'none'", {"", "", "", ""}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The condition narrows the area's records; an empty one brings back all the records under
        // the current parent.
        ASSERT_TRUE(form->DBReFalshInArea(*area, grid, c.where.isEmpty() ? QString() : c.where));
        EXPECT_EQ(column(1, 3, 6), c.area);
        EXPECT_EQ(area->MaxRow(), c.maxRow);
        // The number of design row 8 moves with the area's last row: 4 gives row 9, 6 gives row
        // 11, and 3 puts it back on row 8.
        EXPECT_EQ(grid.sheet()->text(1, c.maxRow - 3 + 8), "001");
    }
    // After the refill without records the template row remains but must no longer carry a
    // record's mark, and the area's work unit must have no sub units left.
    EXPECT_EQ(grid.sheet()->tag(1, 3), "");
    EXPECT_TRUE(area->WorkZor()->SubUnits()->Count() == 0);
}

TEST_P(UIGridFillTest, CellsTakeTheirTypeByFieldTypeAndDatesFollowTheRecord)
{
    children("001", 1);
    makeForm(0, false);
    // Its calls take column, then row: (2, 3) is column 2 of row 3, the SL cell of the area.
    spread::SheetModel &sheet = *grid.sheet();
    // Set before the filling, to show that giving the cell its type leaves the alignment alone.
    sheet.setHAlign(1, 3, spread::HAlign::Right);
    form->FullCellByResets(grid);
    EXPECT_EQ(sheet.cellType(1, 1), spread::CellType::Edit);
    EXPECT_EQ(sheet.editMaxLength(1, 1), 255);
    EXPECT_FALSE(sheet.isEditMultiLine(1, 1));
    EXPECT_EQ(sheet.hAlign(1, 3), spread::HAlign::Right);
    EXPECT_EQ(sheet.cellType(2, 3), spread::CellType::Number);
    EXPECT_EQ(sheet.numberDecimals(2, 3), 0);
    EXPECT_EQ(sheet.editMaxLength(2, 3), 20);
    EXPECT_EQ(sheet.cellType(3, 1), spread::CellType::Edit);
    EXPECT_EQ(sheet.editMaxLength(3, 1), 10000);
    EXPECT_TRUE(sheet.isEditMultiLine(3, 1));
    EXPECT_EQ(sheet.cellType(4, 1), spread::CellType::Picture);
    // The record has no picture, so the cell shows the placeholder. Comparing cache keys tells
    // whether it is the same shared pixmap, without looking at pixels.
    EXPECT_EQ(sheet.picture(4, 1).cacheKey(), PlaceholderPicture().cacheKey());
    EXPECT_EQ(sheet.cellType(2, 1), spread::CellType::Date);
    EXPECT_EQ(sheet.text(2, 1), "2024-03-05");

    // The next record has no date: the cell empties instead of keeping p1's date.
    EXPECT_TRUE(form->DbMoveNext(&grid));
    EXPECT_EQ(sheet.text(1, 1), "p2");
    EXPECT_EQ(sheet.text(2, 1), "");
    EXPECT_EQ(column(1, 3, 3), QStringList({""})); // p2 has no children
}

TEST_P(UIGridFillTest, APictureComesOnlyFromAStoredReferenceIntoAPhotoCell)
{
    makeForm(0, false);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ASSERT_TRUE(PublicFunction_Bas::SaveFileObject("USE1TP1", png, false));
    // What the field stores is this reference, not the picture. Its length of exactly 100 bytes is
    // what the 99 and 101 byte cases below depart from.
    const QByteArray reference = PublicFunction_Bas::KeyToLargeValueRef("USE1TP1");
    ASSERT_EQ(reference.size(), 100);

    QPixmap old(8, 8);
    old.fill(Qt::red);
    // A reference replaces the picture unless the cell shows the placeholder, which stays. For a
    // value of any other length the two ways of filling differ: by cells, 99 bytes clear the old
    // picture; over the whole form, the old picture is kept.
    const struct
    {
        const char *what;
        QPixmap shown; // null: a picture cell without a picture
        QByteArray value;
        bool byCells;
        const char *after; // "old", "placeholder", "none", "new"
    } cases[] = {
        {"the placeholder is kept", PlaceholderPicture(), reference, true, "placeholder"},
        {"a reference", old, reference, true, "new"},
        {"a cell without a picture", QPixmap(), reference, true, "new"},
        {"99 bytes", old, reference.left(99), true, "none"},
        {"101 bytes", old, reference + "x", true, "none"},
        {"no value", old, QByteArray(), true, "none"},
        {"99 bytes, whole form", old, reference.left(99), false, "old"},
    };
    spread::SheetModel &sheet = *grid.sheet();
    const std::shared_ptr<TFieldUIProS> cells = std::make_shared<TFieldUIProS>();
    // The fourth property is the TP cell, bound fourth in makeForm. A copy of it alone makes the
    // list for the filling by cells.
    cells->AddPros(form->CellDBPros()->Item(4)->Clone(), true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Type and picture are set again for each case, because the filling before may have
        // changed them.
        sheet.setCellType(4, 1, spread::CellType::Picture);
        sheet.setPicture(spread::SheetRange(4, 1), c.shown);
        // Changes the value in the opened record only. A null byte array becomes a null variant,
        // which is the "no value" case.
        dataSet(0)->DataSource->Field("TP").setValue(c.value.isNull() ? QVariant() : QVariant(c.value));
        EXPECT_TRUE(c.byCells ? form->FuLLEditAreaByCells(grid, *cells) : form->FuLLEditArea(grid));
        const QPixmap after = sheet.picture(4, 1);
        // A null pixmap is sorted out first. Anything that is neither the placeholder nor the old
        // picture counts as new; the image content itself is not compared.
        const QString what = after.isNull()                                          ? "none"
                             : after.cacheKey() == PlaceholderPicture().cacheKey() ? "placeholder"
                             : after.cacheKey() == old.cacheKey()                  ? "old"
                                                                                   : "new";
        EXPECT_EQ(what, c.after);
        EXPECT_EQ(sheet.text(4, 1), ""); // a binary field never shows text
    }
}

TEST_P(UIGridFillTest, MovesStopAtBothEndsAndRereadTheRelatedRecords)
{
    children("001", 2);
    children("002", 1);
    makeForm(0, false);
    form->FullCellByResets(grid);
    ASSERT_EQ(area->MaxRow(), 4);
    // Kept because the rule is replaced for one move below and has to be back before the later
    // moves.
    const QString pairRule = form->DbRale().Item(keys.at(1))->DBRule();

    // On the first record a step back answers false, leaves the position at 1 and gives a notice.
    EXPECT_FALSE(form->DbMovePre(&grid));
    EXPECT_EQ(form->GetMainResetPos(), 1);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|已经是最前的位置。"}));

    // Without a sheet the record moves and a related data set is read again (its rule names the
    // main data set in lower case), but the answer is False and nothing is refilled.
    form->DbRale().Item(keys.at(1))->setDBRule(QString("USE2.MC <> '%1.x'").arg(keys.at(0).toLower()));
    EXPECT_FALSE(form->DbMoveNext(nullptr));
    EXPECT_EQ(form->GetMainResetPos(), 2);
    ASSERT_NE(dataSet(1)->DataSource, nullptr);
    EXPECT_EQ(dataSet(1)->DataSource->RecordCount(), 3);
    EXPECT_EQ(column(1, 1, 1), QStringList({"p1"}));
    // Without the pair rule the moves below would fill the area with the children of both parents.
    form->DbRale().Item(keys.at(1))->setDBRule(pairRule);

    messages->notices.clear();
    // Already on the last record: the position stays 2 and the sheet is not refilled, so it still
    // shows p1 from before the move without a sheet.
    EXPECT_FALSE(form->DbMoveNext(&grid));
    EXPECT_EQ(form->GetMainResetPos(), 2);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|已经是最后的位置。"}));
    EXPECT_EQ(column(1, 1, 1), QStringList({"p1"}));

    // Moving to the first record refills two blocks for 001. The last record has a single child,
    // so one row is dropped again and its number 002 is back on row 8.
    EXPECT_TRUE(form->DbMoveFirst(&grid));
    EXPECT_EQ(column(1, 3, 5), QStringList({"c1", "c2", ""}));
    EXPECT_EQ(area->MaxRow(), 4);
    EXPECT_TRUE(form->DbMoveLast(&grid));
    EXPECT_EQ(column(1, 1, 1), QStringList({"p2"}));
    EXPECT_EQ(column(1, 3, 4), QStringList({"c1", ""}));
    EXPECT_EQ(area->MaxRow(), 3);
    EXPECT_EQ(grid.sheet()->text(1, 8), "002");
}

// Without this line the parameterized tests above would not run on any engine.
KORVANE_INSTANTIATE_ON_ENGINES(UIGridFillTest);

} // namespace
