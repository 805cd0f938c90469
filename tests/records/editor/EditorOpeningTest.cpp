// Opening the sheet record editors: the layout of the fields by edit state, the values and static key
// cells, the related-records area and the window's height, and the query editor's caption.

#include "RecordEditorTest.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "query/DB_TableData.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/RecordsWindows.h"
#include "widgets/WindowRegistry.h"
#include "widgets/SharedPictures.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFrame>

using spread::CellType;

class EditorOpeningTest : public RecordEditorTest
{
protected:
    void insertRecord()
    {
        // YX and the picture field TP are left out. ZS is 3 so that it differs from the 7 a new
        // record shows.
        exec("INSERT INTO JZ (MC, ZS, SL, BZ, RQ, CK, DJ) VALUES ('甲', 3, 2.5, '备注一', '2024-01-02', 1, 4)");
    }
};

TEST_P(EditorOpeningTest, TheLayoutFollowsTheEditState)
{
    insertRecord();
    const struct
    {
        // State 5 starts a new record: it ignores the stored row and shows defaults, such as 7 for
        // ZS. The other three show the stored values, with the key name as static text. DJ, which
        // belongs to the joined ledger, appears only in states 0 and 19.
        qint32 state;
        QStringList bound; // the bound fields in order
        QString nameText, numberText, priceText;
        CellType nameType;
    } cases[] = {
        {5, {"MC", "ZS", "SL", "BZ", "RQ", "YX", "CK"}, "", "7", "", CellType::Edit},
        {6, {"MC", "ZS", "SL", "BZ", "RQ", "YX", "CK"}, "甲", "3", "", CellType::StaticText},
        {0, {"MC", "ZS", "SL", "BZ", "RQ", "YX", "CK", "DJ"}, "甲", "3", "4", CellType::StaticText},
        {19, {"MC", "ZS", "SL", "BZ", "RQ", "YX", "CK", "DJ"}, "甲", "3", "4", CellType::StaticText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        // The configuration is fetched inside the loop because each case changes its field
        // settings before the editor opens.
        std::shared_ptr<FunForm_cls> config = ledgerConfig();
        ASSERT_TRUE(config->SelTable);
        // The name is the ledger's typed key here, and the price comes from the joined 仓库 ledger.
        config->SelTable->Fields_().Item("MC")->setIsKey_bol(true);
        config->SelTable->Fields_().Item("DJ")->FatherTable = "CK";
        Frm_EditGrid *editor = openEditor(c.state, config);
        const spread::SheetModel &sheet = sheetOf(editor);

        QStringList bound;
        for (const BoundCell &cell : editor->boundCells())
            bound << cell.fieldName;
        EXPECT_EQ(bound, c.bound);

        // Two fields to a row from row 2: caption, value, caption, value; row 1 empty.
        EXPECT_EQ(sheet.text(1, 1), QString());
        EXPECT_EQ(sheet.text(1, 2), "名称:");
        EXPECT_EQ(sheet.foreColor(1, 2), QColor(0x80, 0, 0)) << "must be entered";
        EXPECT_EQ(sheet.text(3, 2), "整数:");
        EXPECT_EQ(sheet.foreColor(3, 2), QColor(0, 0, 0x80));
        // Cell pairs and sheet calls take the column first, then the row: ZS, the second field,
        // has its value in column 4 of row 2.
        EXPECT_EQ(cellOf(editor, "ZS"), qMakePair(4, 2));
        EXPECT_EQ(sheet.cellType(2, 2), c.nameType);
        EXPECT_EQ(sheet.text(2, 2), c.nameText);
        EXPECT_EQ(sheet.text(4, 2), c.numberText);
        // BZ is the fourth field and sits in column 4 of row 3. For a new record it holds today's
        // date as its default, while the date field RQ in row 4 starts empty.
        EXPECT_EQ(sheet.text(4, 3), c.state == 5 ? QDate::currentDate().toString("yyyy-MM-dd") : "备注一");
        EXPECT_EQ(sheet.text(4, 4), c.state == 5 ? "" : "2024-01-02");

        // The binary field's cell is a picture cell, not bound.
        const auto picture = cellOf(editor, "TP");
        EXPECT_EQ(sheet.cellType(picture.first, picture.second), CellType::Picture);
        // Copies of a pixmap share their cache key, so equal keys show that the cell holds the
        // shared picture itself, without comparing pixels.
        EXPECT_EQ(sheet.picture(picture.first, picture.second).cacheKey(), gFileCellPicture().cacheKey());

        // An odd count leaves the last row's second pair empty; one row follows the last field.
        const int fieldRows = (c.bound.size() + 1 + 1) / 2; // the picture cell counts as a field
        // With 7 bound fields and the picture, 8 cells fill 4 rows, so the last is row 5 and the
        // sheet has 6. With 8 bound fields, 9 cells need 5 rows, the last is row 6 and the sheet
        // has 7.
        const int lastRow = 1 + fieldRows;
        EXPECT_EQ(sheet.maxRows(), lastRow + 1);
        if ((c.bound.size() + 1) % 2 == 1) {
            EXPECT_EQ(sheet.text(3, lastRow), QString());
            EXPECT_EQ(sheet.tag(4, lastRow), QString());
        }
        // A field without a cell comes back with column 0, which no real cell has, since columns
        // count from 1.
        EXPECT_EQ(cellOf(editor, "DJ").first != 0, c.bound.contains("DJ"));

        // Without relations the window is as high as the sheet.
        EXPECT_TRUE(editor->Fr2->isHidden());
        EXPECT_FALSE(editor->subAreaShown());
        EXPECT_EQ(editor->height(), editor->fpSpd_Edit->height());
        // The sheet height is reported in twips, while the widget heights compared above are in
        // pixels.
        EXPECT_EQ(editor->sheetHeight(), twipsOf(editor->fpSpd_Edit->height()));
    }
}

TEST_P(EditorOpeningTest, RelatedTablesAreOfferedForAShownRecord)
{
    insertRecord();
    relateEntries();
    // States 5 and 19 must hide the area even though the relations exist. State 19 shows a stored
    // record too, so having a record is not enough.
    for (qint32 state : {0, 6, 5, 19}) {
        SCOPED_TRACE(state);
        Frm_EditGrid *editor = openEditor(state);
        const bool offered = state == 0 || state == 6;
        EXPECT_EQ(editor->subAreaShown(), offered);
        EXPECT_EQ(editor->Fr2->isHidden(), !offered);
        if (!offered) {
            EXPECT_EQ(editor->ComSubTable->count(), 0);
            EXPECT_EQ(editor->height(), editor->fpSpd_Edit->height());
            continue;
        }
        QStringList items;
        for (int i = 0; i < editor->ComSubTable->count(); ++i)
            items << editor->ComSubTable->itemText(i) + "|" + editor->ComSubTable->itemData(i).toString();
        items.sort();
        // The entry data is the relation key, with parent, child and link field in that order. JZ
        // is the child in CK_JZ_CK and the parent in JZ_MX_P_ID, and the caption shown is the
        // other table's.
        EXPECT_EQ(items, QStringList({"仓库|CK_JZ_CK", "明细|JZ_MX_P_ID"}));
        // A combo box selects its first item by itself when items are added to an empty one, so
        // the editor has to clear the selection for this to hold.
        EXPECT_EQ(editor->ComSubTable->currentIndex(), -1) << "the user never chose one";
        EXPECT_EQ(editor->Fr2->y(), editor->fpSpd_Edit->height());
        EXPECT_EQ(editor->height(), editor->Fr2->y() + editor->Fr2->height());
    }
}

TEST_P(EditorOpeningTest, TheQueryEditorTakesItsCaptionFromTheCaller)
{
    insertRecord();
    // The query must be in the list before SetViewInput looks it up by its number, passed there as
    // text. Its field list decides which cells are bound.
    gReminds->AddItem(RemindSub_Cls::make(41, "记账查询", QString(), "JZ.MC, JZ.ZS", "admin", QDateTime(),
                                          QString(), QString(), QString(), 0, "JZ", QString(), true, QString()));
    for (const QString &title : {QString(), QStringLiteral("录入记账")}) {
        SCOPED_TRACE(title.toStdString());
        std::unique_ptr<Frm_DBEdit> editor(new Frm_DBEdit);
        editor->SetViewInput("41", QString(), 0, "Sel41", "JZ", title, QVariant());
        // An empty title leaves the window its own caption, but the data table keeps the empty
        // title as it was given.
        EXPECT_EQ(editor->windowTitle(), title.isEmpty() ? QStringLiteral("数据编辑") : title);
        EXPECT_EQ(editor->dataTable()->Coption(), title);
        QStringList bound;
        for (const BoundCell &cell : editor->boundCells())
            bound << cell.fieldName + "=" + editor->readCellText(cell.row, cell.col);
        EXPECT_EQ(bound, QStringList({"MC=甲", "ZS=3"}));
        // Unlike the embedded editor, this one has its list loaded before the window is shown.
        EXPECT_TRUE(editor->fpSprSubEdit->dataSource());
        EXPECT_EQ(editor->fpSprSubEdit->y(), editor->fpSpd_Edit->height() + tw(100));
        EXPECT_EQ(editor->height(),
                  editor->fpSpd_Edit->height() + editor->fpSprSubEdit->height() + tw(1500));
        EXPECT_EQ(editor->callerKey(), "Sel41");
        // Without a current row the list leaves the record's cells empty.
        editor->fillBoundCells(nullptr);
        for (const BoundCell &cell : editor->boundCells())
            EXPECT_EQ(editor->readCellText(cell.row, cell.col), QString()) << cell.fieldName.toStdString();
    }
    Frm_DBEdit unknown;
    EXPECT_THROW(unknown.SetViewInput("99", QString(), 0, QString(), "JZ", QString(), QVariant()), TrappedError)
        << "an unknown query reaches the caller";
}

TEST_P(EditorOpeningTest, TheRecordWindowsReachTheEditorsByName)
{
    // The windows are registered by name first, so that Create can find them.
    records::RegisterWindows();
    std::unique_ptr<QWidget> embedded(WindowRegistry::Create("Frm_EditGrid"));
    EXPECT_TRUE(qobject_cast<Frm_EditGrid *>(embedded.get()));
    EXPECT_EQ(embedded->windowTitle(), "Form1");
    EXPECT_EQ(embedded->size(), QSize(tw(11040), tw(7710)));
    std::unique_ptr<QWidget> query(WindowRegistry::Create("Frm_DBEdit"));
    EXPECT_TRUE(qobject_cast<Frm_DBEdit *>(query.get()));
    EXPECT_EQ(query->windowTitle(), "数据编辑");
    // The second call returns the window that is already open. The result is only compared,
    // because giving it to another unique_ptr would delete the window twice.
    EXPECT_EQ(WindowRegistry::Create("Frm_DBEdit"), query.get()) << "one query editor while it is open";
    // The open editor has to be destroyed before the next Create, which must then make a new one
    // rather than return a dangling pointer. The new window may reuse the old address, so only its
    // existence is checked.
    query.reset();
    std::unique_ptr<QWidget> next(WindowRegistry::Create("Frm_DBEdit"));
    EXPECT_TRUE(next);
}

TEST_P(EditorOpeningTest, QueryEditorScreenshot)
{
    insertRecord();
    gReminds->AddItem(RemindSub_Cls::make(42, "记账查询", QString(), "JZ.MC, JZ.ZS, JZ.SL, JZ.RQ", "admin", QDateTime(),
                                          QString(), QString(), QString(), 0, "JZ", QString(), true, QString()));
    Frm_DBEdit editor;
    editor.SetViewInput("42", QString(), 0, "Sel42", "JZ", QString(), QVariant());
    editor.show();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving a pixmap does not create missing folders; it just returns false, so the folder is
    // made first.
    QDir().mkpath(folder);
    EXPECT_TRUE(editor.grab().save(folder + QStringLiteral("/Frm_DBEdit.png")));
}

// A TEST_P body runs only when its suite is instantiated, so without this line none of the tests
// above would run.
KORVANE_INSTANTIATE_ON_ENGINES(EditorOpeningTest);
