/*
 * Checks how a table's field definitions are drawn on a spreadsheet grid, and how the grid's cell
 * settings, font and font list are chosen. The fixture tests fill a table through `addFields`,
 * call `ShowTableFieldsOnSheet` with a layout number, a top row and a left column, and read the
 * cells back by column first, then row. Expected type names and button colours are looked up at
 * run time and not spelled out. The last two suites need no table and build their own grid or
 * combo box.
 */
#include "widgets/FieldSheet.h"

#include "common/PublicFunction_Bas.h"
#include "common/UIFont_Cls.h"
#include "db/Const_Cls.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "widgets/SharedPictures.h"

#include "db/DataHelpers.h"
#include "support/globals/GlobalsTest.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;
using spread::BorderStyle;
using spread::CellType;
using spread::EditCharSet;
using spread::HAlign;

// One field of the test table. It is filled by position from brace lists, so a new member belongs
// at the end, with a default, or the lists below change meaning.
struct FieldDef
{
    const char *name;
    const char *caption;
    // The codes the tests use: 0 and -1 take digits, -2 and -3 take any characters (up to 255 and
    // 10000), -4 shows a picture, and -5, -6 and -7 are date, autonumber and flag.
    qint16 type;
    bool mustInput = false;
    bool isKey = false;
    const char *defaultValue = "";
    // The same name as the fixture's table, so layout 5 places a field unless its test names
    // another table here.
    const char *fatherTable = "USE_Orders";
};

// Appends the fields in list order, which is the order the layouts show them in. `Add` takes its
// arguments in another order than `FieldDef`: the key flag comes before the default value, and the
// must-input flag only after three further flags.
void addFields(TTable_Cls &table, std::initializer_list<FieldDef> defs)
{
    for (const FieldDef &f : defs) {
        table.Fields_().Add(QString::fromUtf8(f.name), QString::fromUtf8(f.caption), f.type, 0, f.isKey,
                            QString::fromUtf8(f.defaultValue), false, true, false, f.mustInput, QString(), 1, QString(),
                            QString::fromUtf8(f.fatherTable));
    }
}

// Asks the same constants object for the name, so the expectations hold whatever wording it
// returns for a code.
QString typeName(qint16 code)
{
    return gConst->GetDBtype_View(code);
}

// Read from the application palette at each call, because the button colour depends on the style
// and platform the tests run under.
QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

// Gives each test an empty table and a grid of 6 columns and 20 rows. Tests that watch the grid
// grow shrink it first, and the one for unknown layouts relies on the 6 columns staying.
class FieldSheetTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        table.TableName_str = QStringLiteral("USE_Orders");
        table.setTableCaption(QStringLiteral("订单"));
        sheet().setMaxCols(6);
        sheet().setMaxRows(20);
    }

    spread::SheetModel &sheet() { return *grid.sheet(); }

    TTable_Cls table;
    spread::SheetView grid;
};

TEST_P(FieldSheetTest, LayoutOneLaysTheFieldsAcross)
{
    // The top row is 2, so the ledger name stands in row 2, the heading in row 3 and the field's
    // own block in rows 4 to 7. The field takes one column: caption, type and must-input mark run
    // downwards.
    addFields(table, {{"Code", "编号", -2, true}});
    // Starts narrower than the result. The ledger's name is written in column 2, beside its label,
    // so a single field in column 1 is not enough to fix the width.
    sheet().setMaxCols(1);
    ShowTableFieldsOnSheet(grid, table, 1, 2, 1);
    EXPECT_EQ(sheet().maxCols(), 2); // one field still gives two columns

    EXPECT_EQ(sheet().text(1, 2), "台帐名称:");
    EXPECT_EQ(sheet().hAlign(1, 2), HAlign::Right);
    EXPECT_TRUE(sheet().isBold(1, 2));
    EXPECT_EQ(sheet().text(2, 2), "订单");
    EXPECT_EQ(sheet().backColor(2, 2), buttonFace());
    EXPECT_EQ(sheet().text(1, 3), "台帐中栏目设置↓");
    EXPECT_EQ(sheet().hAlign(1, 3), HAlign::Left);
    EXPECT_TRUE(sheet().isBold(1, 3));

    EXPECT_EQ(sheet().text(1, 4), "编号");
    EXPECT_EQ(sheet().text(1, 5), typeName(-2));
    EXPECT_EQ(sheet().text(1, 6), "必需填写");
    EXPECT_EQ(sheet().text(1, 7), "");
    EXPECT_EQ(sheet().foreColor(1, 4), QColor(0, 0, 255));
    EXPECT_EQ(sheet().backColor(1, 4), buttonFace());
    // An invalid colour means the cell has none of its own: only the caption row is shaded, not
    // the type row under it.
    EXPECT_FALSE(sheet().backColor(1, 5).isValid());
    for (int row = 4; row <= 7; ++row)
        EXPECT_EQ(sheet().hAlign(1, row), HAlign::Center) << row;
    // the outline of the block, and the lines under the caption row
    EXPECT_EQ(sheet().border(1, 4, spread::BorderTop).style, BorderStyle::Solid);
    EXPECT_EQ(sheet().border(1, 5, spread::BorderLeft).style, BorderStyle::Solid);
    EXPECT_EQ(sheet().border(1, 7, spread::BorderBottom).style, BorderStyle::Solid);
    EXPECT_EQ(sheet().border(1, 4, spread::BorderBottom).style, BorderStyle::Solid);
    EXPECT_EQ(sheet().border(1, 5, spread::BorderBottom).style, BorderStyle::None);
}

// The grid grows to hold every field, from whichever column the fields start.
TEST_P(FieldSheetTest, LayoutOneWidensTheGridForEveryField)
{
    // With three fields the last one lands in column left + 2. Starting from column 3 that is
    // column 5, which is also the width expected.
    addFields(table, {{"A", "甲", -2}, {"B", "乙", -2}, {"C", "丙", -2}});
    const struct
    {
        int left;
        int columns;
    } cases[] = {{1, 3}, {2, 4}, {3, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        // Back to two columns before each start, since the width left by the pass before could
        // hide a grid that failed to grow.
        sheet().reset(2, 20);
        ShowTableFieldsOnSheet(grid, table, 1, 2, c.left);
        EXPECT_EQ(sheet().maxCols(), c.columns);
        EXPECT_EQ(sheet().text(c.left + 2, 4), "丙");
    }
}

TEST_P(FieldSheetTest, LayoutThreeListsTheFieldsAsEditableRows)
{
    // The three fields cover the two kinds of row: the autonumber one is fixed, the other two can
    // be edited. With the top row at 1 the headings stand in row 3 and the fields in rows 4, 5 and
    // 6.
    addFields(table, {{"ID", "序号", -6}, {"Qty", "数量", 0, true}, {"Memo", "备注", -3}});
    sheet().setMaxRows(6); // the last field row is the grid's last: one more row follows
    ShowTableFieldsOnSheet(grid, table, 3, 1, 1);
    EXPECT_EQ(sheet().maxRows(), 7);

    // The tag carries the table's name, while the visible text of a ledger name cell is the
    // caption. The field rows below do the same with their field names.
    EXPECT_EQ(sheet().tag(2, 1), "USE_Orders");
    EXPECT_EQ(sheet().backColor(2, 1), buttonFace());
    EXPECT_EQ((QStringList{sheet().text(1, 3), sheet().text(2, 3), sheet().text(3, 3)}),
              (QStringList{"栏目名称", "栏目类型", "必需填写"}));
    EXPECT_EQ(sheet().foreColor(2, 3), QColor(0, 0, 0xC0));
    EXPECT_TRUE(sheet().isBold(3, 3));
    EXPECT_EQ(sheet().hAlign(1, 3), HAlign::Center);

    // the autonumber row: static type text, locked
    EXPECT_EQ(sheet().text(1, 4), "序号");
    EXPECT_EQ(sheet().tag(1, 4), "ID");
    EXPECT_EQ(sheet().cellType(2, 4), CellType::StaticText);
    EXPECT_EQ(sheet().text(2, 4), typeName(-6));
    for (int col = 1; col <= 3; ++col)
        EXPECT_TRUE(sheet().isLocked(col, 4)) << col;

    // the ordinary field rows, prepared by PrepareFieldRow
    const struct
    {
        int row;
        const char *caption;
        const char *tag;
        qint16 type;
        // A check box cell is read back as text: "1" for ticked, "0" for not. Only the second
        // field was added with its must-input flag set.
        const char *checked;
    } rows[] = {{5, "数量", "Qty", 0, "1"}, {6, "备注", "Memo", -3, "0"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(sheet().text(1, r.row), r.caption);
        EXPECT_EQ(sheet().tag(1, r.row), r.tag);
        EXPECT_EQ(sheet().cellType(1, r.row), CellType::Edit);
        EXPECT_EQ(sheet().hAlign(1, r.row), HAlign::Center);
        EXPECT_TRUE(sheet().isBold(1, r.row));
        EXPECT_EQ(sheet().border(1, r.row, spread::BorderRight).style, BorderStyle::Solid);
        EXPECT_EQ(sheet().cellType(2, r.row), CellType::ComboBox);
        EXPECT_EQ(sheet().comboList(2, r.row), GetTypeNameList().split(','));
        EXPECT_EQ(sheet().text(2, r.row), typeName(r.type));
        EXPECT_EQ(sheet().border(2, r.row, spread::BorderRight).style, BorderStyle::Solid);
        EXPECT_EQ(sheet().cellType(3, r.row), CellType::CheckBox);
        EXPECT_EQ(sheet().hAlign(3, r.row), HAlign::Center);
        EXPECT_EQ(sheet().text(3, r.row), r.checked);
        EXPECT_EQ(sheet().cellType(4, r.row), CellType::Picture);
        // Copies of a Qt image share their cache key until one is modified, so equal keys show
        // that the cell holds the shared picture itself, without comparing pixels.
        EXPECT_EQ(sheet().picture(4, r.row).cacheKey(), gPicDelete().cacheKey());
        for (int col = 1; col <= 4; ++col)
            EXPECT_EQ(sheet().border(col, r.row, spread::BorderBottom).style, BorderStyle::FineSolid) << col;
    }
}

TEST_P(FieldSheetTest, LayoutThreeStartsANewLedgerWithItsKeyRow)
{
    // No field was added, and an empty table is what makes the layout write a key row of its own.
    // The left column is 2 so that the headings, which move with it, can be told from the key row,
    // which does not.
    ShowTableFieldsOnSheet(grid, table, 3, 1, 2);
    EXPECT_EQ(sheet().text(2, 3), "栏目名称"); // the headings start at the left column given
    // the key row in the fixed columns 1 to 3, locked as a whole
    EXPECT_EQ(sheet().text(1, 4), "序号");
    EXPECT_EQ(sheet().cellType(2, 4), CellType::StaticText);
    EXPECT_EQ(sheet().text(2, 4), typeName(-6));
    EXPECT_EQ(sheet().text(3, 4), "1");
    for (int col = 1; col <= 4; ++col)
        EXPECT_TRUE(sheet().isLocked(col, 4)) << col;
    // one empty field row under it, nothing under that
    EXPECT_EQ(sheet().cellType(2, 5), CellType::ComboBox);
    EXPECT_EQ(sheet().text(1, 5), "");
    EXPECT_EQ(sheet().text(3, 5), "0");
    EXPECT_EQ(sheet().cellType(2, 6), CellType::Edit);
    // The empty row 5 has its cell types and an unticked box, yet row 4 still counts as the last
    // row with data.
    EXPECT_EQ(sheet().lastDataRow(), 4);
}

TEST_P(FieldSheetTest, LayoutFiveLaysOutTheRecordEditor)
{
    // Two of the nine fields must be left out. The first is the autonumber; being a key is not the
    // reason, as the second is a key too and is placed. "Other" belongs to a different table.
    // "Doc" spells its table in lower case and still counts, so table names are compared without
    // regard to case.
    addFields(table, {{"ID", "序号", -6, false, true},
                      {"Code", "编号", -2, false, true},
                      {"Name", "名称", -2, true},
                      {"Qty", "数量", 0, false, false, "12"},
                      {"Price", "单价", -1},
                      {"Note", "备注", -3},
                      {"Clerk", "经办", -2, false, false, "[当前用户ID]"},
                      {"Other", "客户名", -2, false, false, "", "USE_Customers"},
                      {"Doc", "附件", -4, false, false, "", "use_orders"}});
    ShowTableFieldsOnSheet(grid, table, 5, 2, 1, QStringLiteral("use_ORDERS"));

    // seven placed fields, two to a line: the fourth line holds one
    const struct
    {
        int col;
        int row;
        const char *label;
        const char *tag;
        // Either flag alone gives the dark red label: "Code" is only a key and "Name" only must be
        // filled in. The rest are dark blue.
        bool keyOrMust;
    } placed[] = {{1, 2, "编号:", "Code", true},  {3, 2, "名称:", "Name", true},  {1, 3, "数量:", "Qty", false},
                  {3, 3, "单价:", "Price", false}, {1, 4, "备注:", "Note", false}, {3, 4, "经办:", "Clerk", false},
                  {1, 5, "附件:", "Doc", false}};
    for (const auto &p : placed) {
        SCOPED_TRACE(p.label);
        EXPECT_EQ(sheet().text(p.col, p.row), p.label);
        EXPECT_EQ(sheet().hAlign(p.col, p.row), HAlign::Right);
        EXPECT_TRUE(sheet().isBold(p.col, p.row));
        EXPECT_EQ(sheet().foreColor(p.col, p.row), p.keyOrMust ? QColor(0x80, 0, 0) : QColor(0, 0, 0x80));
        EXPECT_EQ(sheet().tag(p.col + 1, p.row), p.tag);
        EXPECT_EQ(sheet().backColor(p.col + 1, p.row), QColor(Qt::white));
        EXPECT_FALSE(sheet().isLocked(p.col + 1, p.row));
        EXPECT_EQ(sheet().border(p.col + 1, p.row, spread::BorderBottom).style, BorderStyle::Solid);
    }
    // The seventh field leaves the second half of its line empty, and no further line is started.
    EXPECT_EQ(sheet().text(3, 5), "");
    EXPECT_EQ(sheet().text(1, 6), "");
    EXPECT_DOUBLE_EQ(sheet().colWidth(1), 18);
    EXPECT_DOUBLE_EQ(sheet().colWidth(3), 18);
    EXPECT_DOUBLE_EQ(sheet().colWidth(2), 25);
    EXPECT_DOUBLE_EQ(sheet().colWidth(4), 25);

    EXPECT_EQ(sheet().text(2, 3), "12");       // a default value
    EXPECT_EQ(sheet().text(4, 4), "tester");   // a placeholder default, filled
    EXPECT_EQ(sheet().editMaxLength(2, 3), 0); // the type settings: a number is never cut while typed
    EXPECT_TRUE(sheet().isEditMultiLine(2, 4));
    EXPECT_DOUBLE_EQ(sheet().rowHeight(4), 40); // the memo's line
    EXPECT_NE(sheet().rowHeight(3), 40);
    EXPECT_EQ(sheet().cellType(2, 5), CellType::Picture);
    EXPECT_EQ(sheet().picture(2, 5).cacheKey(), gFileIcon().cacheKey());
    EXPECT_EQ(sheet().text(2, 5), "文件查看");
}

TEST_P(FieldSheetTest, LayoutsTwoAndFourPutTheLedgerNameInEditMode)
{
    for (const qint16 layout : {2, 4}) {
        SCOPED_TRACE(layout);
        // A new view for each layout, so that an active cell or open editor from the first pass
        // cannot satisfy the second.
        spread::SheetView view;
        view.sheet()->setMaxCols(4);
        view.sheet()->setMaxRows(4);
        view.show();
        ShowTableFieldsOnSheet(view, table, layout, 2, 2);
        EXPECT_EQ(view.sheet()->text(2, 2), "台帐名称:");
        EXPECT_EQ(view.sheet()->text(3, 2), "订单");
        // The name is typed in layout 2 and picked from a list in layout 4; the position, border
        // and edit mode are the same for both.
        EXPECT_EQ(view.sheet()->cellType(3, 2), layout == 2 ? CellType::Edit : CellType::ComboBox);
        EXPECT_EQ(view.sheet()->border(3, 2, spread::BorderBottom).style, BorderStyle::Solid);
        EXPECT_EQ(view.activeCol(), 3);
        EXPECT_EQ(view.activeRow(), 2);
        EXPECT_TRUE(view.isEditing());
    }
}

TEST_P(FieldSheetTest, OtherLayoutNumbersChangeNothing)
{
    // There is a field to show, so an empty sheet can only come from the layout number. 0 and 6
    // are the neighbours of the layouts 1 to 5.
    addFields(table, {{"Code", "编号", -2}});
    for (const qint16 layout : {0, 6}) {
        ShowTableFieldsOnSheet(grid, table, layout, 1, 1);
        int stored = 0;
        // Counts the cells the model holds at all, which also catches a cell that got a colour or
        // a type but no text.
        sheet().forEachStoredCell([&](int, int) { ++stored; });
        EXPECT_EQ(stored, 0) << layout;
        EXPECT_EQ(sheet().maxCols(), 6);
    }
}

TEST_P(FieldSheetTest, CellSettingsFollowTheFieldType)
{
    // What each type leaves behind in a cell that starts with letters only, a length of 7 and
    // multi-line on. A value equal to that start means the type does not touch the setting; for
    // type 0 that is multi-line alone.
    const struct
    {
        qint16 type;
        EditCharSet charSet;
        int maxLength;
        bool multiLine;
    } cases[] = {
        {0, EditCharSet::Digits, 0, true}, // multi-line not set: stays as it was; numbers uncut
        {-1, EditCharSet::Digits, 0, false},
        {-2, EditCharSet::All, 255, false},
        {-3, EditCharSet::All, 10000, true},
        {-5, EditCharSet::Alpha, 7, true}, // date, autonumber, flag: nothing set
        {-6, EditCharSet::Alpha, 7, true},
        {-7, EditCharSet::Alpha, 7, true},
    };
    grid.sheet()->setMaxCols(3);
    // `SetCellTypeByField` is given no position and works on the active cell, so this must come
    // before the calls.
    grid.setActiveCell(2, 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const spread::SheetRange cell(2, 3);
        // Preset again on every pass, or a type that sets nothing would show the values of the
        // type before it.
        sheet().setEditCharSet(cell, EditCharSet::Alpha);
        sheet().setEditMaxLength(cell, 7);
        sheet().setEditMultiLine(cell, true);
        TField field;
        field.setType_int(c.type);
        SetCellTypeByField(grid, field);
        EXPECT_EQ(sheet().cellType(2, 3), CellType::Edit);
        EXPECT_EQ(sheet().editCharSet(2, 3), c.charSet);
        EXPECT_EQ(sheet().editMaxLength(2, 3), c.maxLength);
        EXPECT_EQ(sheet().isEditMultiLine(2, 3), c.multiLine);
        // Not even the memo type changes the row height here. The height of 40 seen in layout 5 is
        // therefore the layout's own work.
        EXPECT_DOUBLE_EQ(sheet().rowHeight(3), sheet().settings().defaultRowHeight);
    }
    // Kept after the loop because it turns the cell into a picture, while each case in the loop
    // expects an edit cell.
    TField binary;
    binary.setType_int(-4);
    SetCellTypeByField(grid, binary);
    EXPECT_EQ(sheet().cellType(2, 3), CellType::Picture);
    EXPECT_EQ(sheet().picture(2, 3).cacheKey(), gFileIcon().cacheKey());
    EXPECT_EQ(sheet().pictureFlags(2, 3), spread::PictureCenter | spread::PictureKeepProportion);
    EXPECT_EQ(sheet().text(2, 3), "文件查看");
}

// Layout 1 with Chinese captions, drawn offscreen and kept as a PNG in the build folder. The glyphs
// of every caption must come from a font that has them (glyph 0 would be drawn as a box).
TEST_P(FieldSheetTest, LayoutOneDrawsChineseCaptionsWithAChineseFont)
{
    addFields(table, {{"Code", "客户编号", -2, true}, {"Name", "客户名称", -2}, {"Signed", "签约日期", -5}});
    sheet().setMaxCols(4);
    sheet().setMaxRows(8);
    ShowTableFieldsOnSheet(grid, table, 1, 1, 1);
    grid.resize(560, 260);
    grid.show();
    // Lets the pending show, resize and paint events run before the picture is taken.
    QApplication::processEvents();

    const QImage image = grid.grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(image.save(folder + QStringLiteral("/field-sheet-layout1.png")));

    // the caption cell is drawn: dark pixels inside its rectangle
    const QRect caption = grid.cellRect(1, 3).translated(grid.viewport()->pos());
    ASSERT_FALSE(caption.isEmpty());
    // Counts the pixels darker than middle grey; each comparison adds 0 or 1. An empty cell would
    // stay near zero, whereas drawn strokes give well over 20.
    int dark = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);

    // One cell of each kind: the label, the ledger name, the heading, two field captions and the
    // type name of the date field in column 3.
    for (const auto &[col, row] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}, std::pair{3, 4}}) {
        const QString text = sheet().text(col, row);
        SCOPED_TRACE(text.toStdString());
        // the Chinese characters alone: each must come from a font that has them
        QString han;
        for (const QChar ch : text)
            if (ch.script() == QChar::Script_Han)
                han += ch;
        ASSERT_FALSE(han.isEmpty());
        QTextLayout layout(han, sheet().font(col, row));
        // A text layout has no glyphs until a line has been created between `beginLayout` and
        // `endLayout`.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Text drawn with several fonts gives a run for each, so a character that fell back to
        // another font is checked against that font.
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty());
        for (const QGlyphRun &run : runs) {
            EXPECT_TRUE(run.rawFont().supportedWritingSystems().contains(QFontDatabase::SimplifiedChinese))
                << run.rawFont().familyName().toStdString();
            EXPECT_FALSE(run.glyphIndexes().contains(0)) << run.rawFont().familyName().toStdString();
        }
    }
}

// Parameterised tests do not run until they are instantiated; this one line covers all the tests
// of the fixture.
KORVANE_INSTANTIATE_ON_SQLITE(FieldSheetTest);

// Answers the next font dialog: with the font given, or cancelled when there is none.
void answerFontDialog(std::optional<QFont> font)
{
    // Must be called before `ChooseFont`. The timer waits in the event queue and fires inside the
    // dialog's own event loop, while `ChooseFont` is still blocked there. The font is captured by
    // copy because this function has returned by then.
    QTimer::singleShot(0, [font] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (font) {
            dialog->setCurrentFont(*font);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

TEST(ChooseFont, AppliesTheChoiceToTheWholeGridAndTheFontText)
{
    spread::SheetView grid;
    grid.sheet()->setMaxCols(3);
    grid.sheet()->setMaxRows(3);
    // Column and row -1 address the whole sheet. The font dialog offers no colour, so this one
    // shows whether the grid's colour survives and reaches the font text.
    grid.sheet()->setForeColor(spread::SheetRange(-1, -1), QColor(0, 128, 0));
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    // Without the family installed, Qt would silently substitute another font and the comparisons
    // below would mean nothing.
    ASSERT_TRUE(QFontDatabase::families().contains(family));

    UIFont_Cls uiFont;
    // A marker that must outlive the cancelled dialog: nothing is written unless a font was
    // accepted.
    uiFont.setFName(QStringLiteral("kept"));
    answerFontDialog(std::nullopt);
    EXPECT_FALSE(ChooseFont(grid, &uiFont));
    EXPECT_EQ(uiFont.FName(), "kept");

    QFont chosen(family);
    chosen.setPointSize(16);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    answerFontDialog(chosen);
    ASSERT_TRUE(ChooseFont(grid, &uiFont));
    EXPECT_EQ(uiFont.FName(), family);
    EXPECT_EQ(uiFont.fSize(), 16);
    EXPECT_TRUE(uiFont.FUnderline());
    EXPECT_TRUE(uiFont.FStrikethrough());
    EXPECT_FALSE(uiFont.FItalic());
    EXPECT_EQ(uiFont.ForeColor(), 0x008000);
    // The two opposite corners stand for the whole grid of 3 by 3.
    for (const auto &[col, row] : {std::pair{1, 1}, std::pair{3, 3}}) {
        const QFont font = grid.sheet()->font(col, row);
        EXPECT_EQ(font.family(), family);
        EXPECT_EQ(font.pointSize(), 16);
        EXPECT_TRUE(font.underline());
        EXPECT_TRUE(font.strikeOut());
        EXPECT_EQ(grid.sheet()->foreColor(col, row), QColor(0, 128, 0));
    }

    // The font text is optional: with a null pointer the choice still goes to the grid and counts
    // as made.
    answerFontDialog(chosen);
    EXPECT_TRUE(ChooseFont(grid, nullptr));
}

// Only Chinese as used in China selects the Chinese font. Taiwan shares the language but gets the
// same choice as English, so the territory counts too.
TEST(FillFontList, ListsTheFontsAndChoosesByTheSystemLanguage)
{
    const struct
    {
        QLocale locale;
        const char *text;
    } cases[] = {{QLocale(QLocale::Chinese, QLocale::China), "宋体"},
                 {QLocale(QLocale::Chinese, QLocale::Taiwan), "Arial"},
                 {QLocale(QLocale::English, QLocale::UnitedStates), "Arial"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QComboBox list;
        FillFontList(list, c.locale);
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        // An exact match, order included: choosing a font must not add an entry to the list or
        // move one.
        EXPECT_EQ(items, QFontDatabase::families());
        EXPECT_EQ(list.currentText(), c.text);
    }
}

} // namespace
