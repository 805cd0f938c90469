// What a record window's grid shows of its binding: column captions, types and widths, content
// markers in binary cells, row colours by value, single cell values and folded group rows.

#include "FrmGridTestAccess.h"
#include "RecordWindowTest.h"

#include "controls/QvPressBar.h"
#include "core/VbColor.h"
#include "db/DefuleValue_Cls.h"
#include "widgets/SharedPictures.h"

#include <QDateTime>

namespace {

using spread::CellType;

// VB marks a system colour by its high bit, with the index in the low byte, here 8 for window
// text. The value is above the range of a signed 32-bit int, hence qint64.
constexpr qint64 kVbWindowText = 0x80000008LL;

// Parameterised fixture: its helpers prepare the stored binary values and the colour rule, then
// each test checks the sheet model of the window's grid.
class GridDisplayTest : public RecordWindowTest
{
protected:

    // Binary values of USE1 by row order.
    void setPictures(const QList<QVariant> &values)
    {
        // The ID_XH order pairs the first value with the lowest ID_XH and so on. Rows past the end
        // of the list keep what they had. Too many values fail the assertion, which leaves this
        // helper before UpdateBatch.
        ado::RecordsetPtr rows = open("SELECT ID_XH, TP FROM USE1 ORDER BY ID_XH");
        for (const QVariant &value : values) {
            ASSERT_FALSE(rows->Eof());
            rows->Field("TP").setValue(value);
            rows->Update();
            rows->MoveNext();
        }
        rows->UpdateBatch();
    }

    // An open window whose value-colour rule, as the value-colour dialog stores it, is read by
    // the window's next read.
    Frm_Grid *openWithColourRule(const QString &rule, const QString &switchText)
    {
        // The window must exist first, because the setting's key is built from its FormConfig. The
        // EXPECT macros are used here since ASSERT cannot return from a function with a result.
        Frm_Grid *window = openLedger();
        const QString key = window->FormConfig()->KeyStr + "USE1" + "Colorset";
        EXPECT_TRUE(DefuleValue_Cls().WriteSetting(key, rule, switchText));
        // Opening the window has already done one read, so the flag is cleared to make ShowData
        // read the rule just stored.
        FrmGridTestAccess::display(window).colorRuleRead = false;
        EXPECT_TRUE(window->ShowData());
        return window;
    }

    static bool showsMarker(Frm_Grid *window, int col, int row)
    {
        // Copies of a QPixmap share their cacheKey, so equality means the cell holds the shared
        // marker itself. An equal-looking pixmap built separately would not match.
        return window->fpSpd_Grid->sheet()->picture(col, row).cacheKey()
               == Main_bas::ContentMarkPicture().cacheKey();
    }
};

TEST_P(GridDisplayTest, ColumnsTakeCaptionTagWidthAndTypeFromTheirFields)
{
    insertRows(2);
    exec("UPDATE USE1 SET RQ = #2024-03-05 13:30:00# WHERE ID_XH = 1");
    Frm_Grid *window = openLedger();
    // These settings are changed after the window has opened, so they only reach the sheet through
    // the reloadData below.
    TFields &fields = window->FormConfig()->SelTable->Fields_();
    fields.Item("TP")->NotView = true;
    fields.Item("SL")->setWidth(15);
    // Width 0 stands for no width of its own; the table below expects the column to come out at
    // 10.
    fields.Item("MC")->setWidth(0);
    window->fpSpd_Grid->reloadData();

    const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    struct Case
    {
        const char *field;
        const char *header;
        bool hidden;
        CellType type;
        double width; // 0: not compared
    };
    const Case cases[] = {
        {"MC", "名称", false, CellType::Edit, 10},
        {"SL", "数量", false, CellType::Number, 15}, // with its column's decimal places
        {"RQ", "日期", false, CellType::Date, 0},
        {"TP", "TP", true, CellType::Picture, 0}, // hidden: no caption, but still a picture column
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const int col = colOf(window, c.field);
        EXPECT_EQ(sheet->text(col, 0), c.header);
        EXPECT_EQ(sheet->isColHidden(col), c.hidden);
        EXPECT_EQ(sheet->cellType(col, 1), c.type);
        if (c.width > 0) {
            EXPECT_EQ(sheet->colWidth(col), c.width);
        }
        if (!c.hidden) {
            // Row 0 holds the caption as text and the field name as tag, so a column can be traced
            // to its field whatever its caption says.
            EXPECT_EQ(sheet->tag(col, 0), c.field);
        }
    }
    EXPECT_EQ(sheet->dateFormat(colOf(window, "RQ"), 1), spread::DateFormat::YearMonthDay);
    // A date with a time of day shows its time.
    EXPECT_EQ(sheet->text(colOf(window, "RQ"), 1), "2024-03-05 13:30:00");
    const auto &pictures = FrmGridTestAccess::display(window).PictureColumns;
    // Must stop the test on failure, as at(1) below needs two entries. Only the second, the pair
    // of column and field name for TP, is compared.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures.at(1), qMakePair(colOf(window, "TP"), QString("TP")));
}

TEST_P(GridDisplayTest, ARebindAfterASortKeepsTheUsersWidthsOnce)
{
    insertRows(2);
    Frm_Grid *window = openLedger();
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const int col = colOf(window, "MC");
    // 33 differs from the 10 that a plain reload gives, so the two reloads below can be told
    // apart.
    sheet->setColWidth(col, 33);

    // With the flag set, the reload keeps the width set on the sheet. The load then clears the
    // flag, so the second reload goes back to 10.
    FrmGridTestAccess::sortChanged(window) = true;
    window->fpSpd_Grid->reloadData();
    EXPECT_EQ(sheet->colWidth(col), 33);
    EXPECT_FALSE(FrmGridTestAccess::sortChanged(window)) << "the completed load clears it";

    window->fpSpd_Grid->reloadData();
    EXPECT_EQ(sheet->colWidth(col), 10);
}

TEST_P(GridDisplayTest, BinaryCellsWithContentShowTheMarker)
{
    insertRows(4);
    // The values sit on both sides of the limit: 21 bytes still count as no content, 22 are the
    // first to get the marker.
    setPictures({QByteArray(), QByteArray(21, 'a'), QByteArray(22, 'b'), QVariant()});
    Frm_Grid *window = openLedger();
    const int col = colOf(window, "TP");
    EXPECT_FALSE(showsMarker(window, col, 1)) << "empty";
    EXPECT_FALSE(showsMarker(window, col, 2)) << "21 bytes";
    EXPECT_TRUE(showsMarker(window, col, 3)) << "22 bytes";
    EXPECT_FALSE(showsMarker(window, col, 4)) << "Null";

    // The next read marks its own rows only.
    setPictures({QByteArray(30, 'c'), QByteArray(), QByteArray(5, 'd')});
    // Row 3 goes from 22 bytes to 5 and has to lose its marker, while row 1 goes from empty to 30
    // bytes and gains one.
    ASSERT_TRUE(window->ShowData());
    EXPECT_TRUE(showsMarker(window, col, 1));
    EXPECT_FALSE(showsMarker(window, col, 3));
}

TEST_P(GridDisplayTest, TheColourRuleColoursRowsByTheValueOfItsField)
{
    insertRows(3);
    // IFField names the field to compare, and each further part pairs a value with a VB colour. VB
    // keeps red in the low byte, so 255 is red, and 16777215 is 0xFFFFFF, white.
    Frm_Grid *window = openWithColourRule("IFField=MC;名称1=255;名称2=16777215", "是");
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    ASSERT_TRUE(FrmGridTestAccess::display(window).ColorRuleOn);
    // Checked in SL although the rule compares MC, because the colour applies to the whole row.
    EXPECT_EQ(sheet->foreColor(colOf(window, "SL"), 1), QColor(255, 0, 0));
    EXPECT_EQ(sheet->foreColor(colOf(window, "SL"), 3), vb::colorFromVb(kVbWindowText)) << "no colour for 名称3";

    // White keeps what the row had.
    sheet->setForeColor(spread::SheetRange(-1, 2), Qt::green);
    window->fpSpd_Grid->reloadData();
    EXPECT_EQ(sheet->foreColor(colOf(window, "MC"), 2), QColor(Qt::green));
}

TEST_P(GridDisplayTest, TheColourRuleIsOnlyOnWithItsSwitchAndARule)
{
    insertRows(1);
    struct Case
    {
        const char *rule;
        const char *switchText;
        bool on;
    };
    const Case cases[] = {
        {"IFField=MC;名称1=255", "是", true},
        {"IFField=MC;名称1=255", "1", true},
        {"IFField=MC;名称1=255", "", false},
        {"", "是", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " / " + c.switchText);
        exec("DELETE FROM TSysSetting"); // the first read of each window reads no rule
        Frm_Grid *window = openWithColourRule(c.rule, c.switchText);
        // The rule counts as read even when it turns out to be off.
        EXPECT_TRUE(FrmGridTestAccess::display(window).colorRuleRead);
        EXPECT_EQ(FrmGridTestAccess::display(window).ColorRuleOn, c.on);
        // Row 1 holds 名称1, so it is red exactly when the rule is on.
        EXPECT_EQ(window->fpSpd_Grid->sheet()->foreColor(1, 1) == QColor(255, 0, 0), c.on);
    }
}

TEST_P(GridDisplayTest, ShowCellValueWritesAsTheBindingShows)
{
    insertRows(2);
    Frm_Grid *window = openWithColourRule("IFField=MC;名称1=255;名称9=65280", "是");
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const int mc = colOf(window, "MC");

    // The text it already shows: the row keeps colour and content.
    sheet->setForeColor(spread::SheetRange(-1, 1), Qt::blue);
    window->ShowCellValue(mc, 1, "名称1");
    EXPECT_EQ(sheet->foreColor(mc, 1), QColor(Qt::blue));

    window->ShowCellValue(mc, 1, "名称9");
    EXPECT_EQ(sheet->text(mc, 1), "名称9");
    // 65280 is 0x00FF00, green, and it reaches SL too, as in a bound row.
    EXPECT_EQ(sheet->foreColor(colOf(window, "SL"), 1), QColor(0, 255, 0));
    window->ShowCellValue(mc, 1, "名称7");
    // A value without an entry resets the row to window text, so the green of 名称9 does not linger.
    EXPECT_EQ(sheet->foreColor(mc, 1), vb::colorFromVb(kVbWindowText));
    sheet->setForeColor(spread::SheetRange(-1, 1), Qt::blue);
    window->ShowCellValue(mc, 1, QVariant());
    EXPECT_EQ(sheet->text(mc, 1), "");
    EXPECT_EQ(sheet->foreColor(mc, 1), QColor(Qt::blue)) << "Null colours nothing";

    window->ShowCellValue(colOf(window, "RQ"), 2, QDateTime(QDate(2024, 5, 6), QTime(13, 0)));
    EXPECT_EQ(sheet->text(colOf(window, "RQ"), 2), "2024-05-06 13:00:00");
    // A time of midnight is left out of the text, unlike the 13:00 above.
    window->ShowCellValue(colOf(window, "RQ"), 2, QDateTime(QDate(2024, 5, 7), QTime(0, 0)));
    EXPECT_EQ(sheet->text(colOf(window, "RQ"), 2), "2024-05-07");
    window->ShowCellValue(colOf(window, "SL"), 2, 42.5);
    EXPECT_EQ(sheet->value(colOf(window, "SL"), 2).toDouble(), 42.5);

    // Picture cells are left alone.
    window->ShowCellValue(colOf(window, "TP"), 2, QByteArray(40, 'x'));
    EXPECT_TRUE(sheet->picture(colOf(window, "TP"), 2).isNull());
    EXPECT_TRUE(sheet->value(colOf(window, "TP"), 2).isNull());
}

TEST_P(GridDisplayTest, TheProgressBarFollowsTheFilledRows)
{
    insertRows(10);
    Frm_Grid *window = openLedger();
    window->StarPree();
    // Row 5 must differ from the last filled row, or the first call below would count as a repeat.
    FrmGridTestAccess::display(window).LastFillRow = 0;
    FrmGridTestAccess::dataFill(window, 1, 5, QVariant());
    // 5 * 87 / 10 is 43.5, rounded to 44, plus 12 gives 56.
    EXPECT_EQ(window->QvPBar->Value(), 56); // 5 * 87 / 10, rounded, + 12

    // Zeroing the bar exposes a recalculation: another column of row 5 would bring back 56.
    window->QvPBar->setValue(0);
    FrmGridTestAccess::dataFill(window, 2, 5, QVariant());
    EXPECT_EQ(window->QvPBar->Value(), 0) << "the same row again";
    FrmGridTestAccess::dataFill(window, 1, 10, QVariant());
    // The last row gives 87 + 12 = 99, so filling alone does not reach 100.
    EXPECT_EQ(window->QvPBar->Value(), 99);
}

TEST_P(GridDisplayTest, AGroupRowFoldsAndUnfoldsTheRowsBelowIt)
{
    // Without a binding the test can lay out the sheet by hand.
    Frm_Grid *window = newLedgerWindow(); // loaded, not bound
    const QPixmap &open = FrmGridTestAccess::groupOpenPicture(window);
    const QPixmap &closed = FrmGridTestAccess::groupClosedPicture(window);
    ASSERT_FALSE(open.isNull());
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    sheet->setMaxCols(2);
    sheet->setMaxRows(9);
    // Both groups start with the open picture, so the first call on each is expected to fold it.
    for (int groupRow : {1, 5}) {
        sheet->setCellType(1, groupRow, CellType::Picture);
        sheet->setPicture(spread::SheetRange(1, groupRow), open);
    }
    // Collects the hidden rows of the whole grid, so a fold that touches the other group is
    // noticed as well.
    auto hiddenRows = [&] {
        QList<int> rows;
        for (int r = 1; r <= sheet->maxRows(); ++r)
            if (sheet->isRowHidden(r))
                rows << r;
        return rows;
    };

    window->ShowHideRows(0, 1);
    EXPECT_EQ(hiddenRows(), QList<int>({2, 3, 4}));
    // Folding row 1 stores the number of rows it hid, here 3 for rows 2 to 4, and swaps the
    // picture to the closed one.
    EXPECT_EQ(sheet->rowItemData(1), 3);
    EXPECT_EQ(sheet->picture(1, 1).cacheKey(), closed.cacheKey());

    // The last group ends before the grid's last row.
    window->ShowHideRows(0, 5);
    EXPECT_EQ(hiddenRows(), QList<int>({2, 3, 4, 6, 7, 8}));
    window->ShowHideRows(0, 1);
    EXPECT_EQ(hiddenRows(), QList<int>({6, 7, 8}));
    EXPECT_EQ(sheet->picture(1, 1).cacheKey(), open.cacheKey());

    // A stored count is used as it is.
    window->ShowHideRows(0, 5);
    sheet->setRowItemData(5, 1);
    window->ShowHideRows(0, 5);
    EXPECT_EQ(hiddenRows(), QList<int>({6}));
}

} // namespace

// TEST_P bodies do not run until their suite is instantiated with parameters.
KORVANE_INSTANTIATE_ON_ENGINES(GridDisplayTest);
