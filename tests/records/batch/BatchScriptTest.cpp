// The batch change entries and script without a window: entry tags both ways, the modify lines
// and the browse script byte for byte, the lines of a sheet, the formula list and its keys, the
// operator palette and the insertion at the caret.

#include "records/FormulaPalette.h"
#include "records/batch/BatchChangeScript.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetModel.h"
#include "script/RunVar_cls.h"
#include "support/QtPrinters.h"
#include "support/WidgetEvents.h"
#include "widgets/SysButtons.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// Checks the text side of batch changes and the palette that helps to write formulas. A sheet
// cell's tag holds a column, a kind and a content; BatchEntryTag splits and rejoins it, and
// BatchChangeScript turns such entries into modify lines, which BrowseScript wraps into a whole
// script. Formulas are shown with names in brackets, and FormulaWithKeys replaces these with the
// keys from FormulaItems. The ledger tables built here supply the fields for the script tests, and
// the palette tests cover the operator buttons and where their text lands in an edit box.
std::shared_ptr<TTable_Cls> ledgerOf(const QString &name, const QList<std::tuple<QString, QString, qint16>> &fields)
{
    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = name;
    for (const auto &[column, caption, type] : fields)
        table->Fields_().Add(column, caption, type, 0, false, QString(), false, true, false, false, QString(), 5,
                             QString(), name);
    return table;
}

TEST(BatchEntryTagTest, ATagIsReadBackIntoColumnKindAndContent)
{
    const struct {
        const char *tag;
        // An entry counts as present once a kind follows the column, even with empty content:
        // "SL=VInput_" has one, a bare "SL" has none.
        bool hasEntry;
        const char *column;
        const char *kind;
        const char *content;
    } cases[] = {
        {"SL", false, "SL", "", ""},
        {"SL=VInput_12", true, "SL", "VInput_", "12"},
        {"SL=VInput_", true, "SL", "VInput_", ""},
        {"SL=VAut_Field_USE1.SL ⅹ 2", true, "SL", "VAut_", "Field_USE1.SL ⅹ 2"},
        {"MC=VInput_a=b_c", true, "MC", "VInput_", "a=b_c"},
        {"", false, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        // The first "=" ends the column and the first "_" after it ends the kind. Later ones
        // belong to the content, so "MC=VInput_a=b_c" gives "a=b_c".
        const BatchEntryTag::Parts parts = BatchEntryTag::Read(QString::fromUtf8(c.tag));
        EXPECT_EQ(parts.hasEntry, c.hasEntry);
        EXPECT_EQ(parts.column, QString::fromUtf8(c.column));
        EXPECT_EQ(parts.kind, QString::fromUtf8(c.kind));
        EXPECT_EQ(parts.content, QString::fromUtf8(c.content));
        EXPECT_EQ(BatchEntryTag::ColumnOf(QString::fromUtf8(c.tag)), QString::fromUtf8(c.column));
        if (parts.hasEntry) {
            // Only a tag with an entry is rebuilt, as a bare column has no kind to join.
            EXPECT_EQ(BatchEntryTag::Make(parts.column, parts.kind, parts.content), QString::fromUtf8(c.tag));
        }
    }
}

TEST(BatchChangeScriptTest, AModifyLineCarriesTheFieldTheKindAndTheContentTwice)
{
    auto ledger = ledgerOf("USE20040101120000", {{"SL", "数量", -1}});
    // Belongs to no table, so its line names "Field_SL" without a table part.
    TField bare;
    bare.setName_Str("SL");
    bare.setcViewName_str("数量");
    const struct {
        const char *name;
        // Becomes the digit that opens the line, 1 in browse mode and 0 in select mode.
        qint16 level;
        const TField *field;
        QString kind;
        // Stands in the line twice, after the kind as the value and after "\view:" as the shown
        // text; when empty, both places stay empty.
        const char *content;
        const char *line;
    } cases[] = {
        {"a formula in browse mode", 1, ledger->Fields_().Item("SL").get(), BatchEntryTag::FormulaKind,
         "Field_USE20040101120000.SL ⅹ 2",
         "1#KUp_\\view:修改#KR_ Field_USE20040101120000.SL\\view:[数量]#KO_\\view:=#KV_VAut_Field_USE20040101120000.SL "
         "ⅹ 2\\view:Field_USE20040101120000.SL ⅹ 2#KVir_\\view:.增加.-R-"},
        {"an empty value in select mode", 0, ledger->Fields_().Item("SL").get(), BatchEntryTag::ValueKind, "",
         "0#KUp_\\view:修改#KR_ Field_USE20040101120000.SL\\view:[数量]#KO_\\view:=#KV_VInput_\\view:#KVir_\\view:."
         "增加.-R-"},
        {"a field of no table", 1, &bare, BatchEntryTag::ValueKind, "7",
         "1#KUp_\\view:修改#KR_ Field_SL\\view:[数量]#KO_\\view:=#KV_VInput_7\\view:7#KVir_\\view:.增加.-R-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BatchChangeScript::ModifyLine(c.level, *c.field, c.kind, QString::fromUtf8(c.content)),
                  QString::fromUtf8(c.line));
    }
}

TEST(BatchChangeScriptTest, TheLinesFollowTheSheetAndTheBrowseScriptWrapsThem)
{
    auto ledger = ledgerOf("USE1", {{"MC", "名称", -2}, {"SL", "数量", -1}, {"RQ", "日期", -5}});
    spread::SheetModel sheet;
    // Columns come first: 13 columns by 3 rows. The entries of a row sit at columns 3, 7 and 11.
    sheet.reset(13, 3);
    sheet.setTag(3, 2, "MC=VInput_螺丝");
    sheet.setTag(7, 2, "SL"); // no entry
    sheet.setTag(11, 2, "RQ=VAut_Field_USE1.RQ + 1年");
    sheet.setTag(3, 3, "GONE=VInput_1");  // a column that left the window's fields
    sheet.setTag(4, 3, "SL=VInput_9");    // a picture column: never read
    const QString first = "#KUp_\\view:修改#KR_ Field_USE1.MC\\view:[名称]#KO_\\view:=#KV_VInput_螺丝\\view:螺丝"
                          "#KVir_\\view:.增加.-R-";
    const QString third = "#KUp_\\view:修改#KR_ Field_USE1.RQ\\view:[日期]#KO_\\view:=#KV_VAut_Field_USE1.RQ + 1年"
                          "\\view:Field_USE1.RQ + 1年#KVir_\\view:.增加.-R-";

    // Row 2 gives its lines from left to right. The SL cell without an entry, the unknown column
    // GONE and the tag in column 4 add nothing.
    EXPECT_EQ(BatchChangeScript::BuildChangeLines(sheet, ledger.get(), 1), "1" + first + "1" + third);
    EXPECT_EQ(BatchChangeScript::BuildChangeLines(sheet, ledger.get(), 0), "0" + first + "0" + third);
    // Without a table no tag can be matched to a field, so the result is empty.
    EXPECT_EQ(BatchChangeScript::BuildChangeLines(sheet, nullptr, 1), "");
    // The opening and closing lines carry level 0 while the change lines between them keep their
    // own.
    EXPECT_EQ(BatchChangeScript::BrowseScript("USE1", "物品", "1" + first),
              "0#KCStart_\\view:浏览#KList_Reset_USE1\\view:物品-R-1" + first + "0#KCEnd_\\view:浏览结束-R-");

    // With the entries of row 2 gone only the tags of row 3 are left, and those yield no line.
    sheet.setTag(3, 2, "MC");
    sheet.setTag(11, 2, "RQ");
    EXPECT_EQ(BatchChangeScript::BuildChangeLines(sheet, ledger.get(), 1), "");
}

TEST(BatchChangeScriptTest, TheFormulaListOffersTheSystemValuesThenEveryFieldButBinaryOnes)
{
    // TP has type -4 and is the one field missing from the list below.
    auto ledger = ledgerOf("USE1", {{"ID_XH", "序号", -6}, {"SL", "数量", -1}, {"TP", "图片", -4}});
    // Listed in the ledger USE1 but belonging to USE2, so its key is "Field_USE2.BM".
    ledger->Fields_().Add("BM", "部门", -2, 0, false, QString(), false, true, false, false, QString(), 5, "USE2.BM",
                          "USE2");
    const auto system = RunVar_cls::NewSystemValues();
    QStringList items;
    for (const auto &item : BatchChangeScript::FormulaItems(system.get(), ledger.get()))
        items << item.key + "|" + item.text;
    EXPECT_EQ(items, QStringList({"Sys_Now|[当天]", "Sys_CurrMonth|[当月]", "Sys_CurrYear|[本年]",
                                  "Sys_CurrYearMonth|[本年当月]", "Sys_CurrUserID|[当前用户ID]",
                                  "Sys_CurrUserName|[当前用户名称]", "Field_USE1.ID_XH|[序号]", "Field_USE1.SL|[数量]",
                                  "Field_USE2.BM|[部门]"}));
    // Either source may be absent; with both null the list is empty.
    EXPECT_TRUE(BatchChangeScript::FormulaItems(nullptr, nullptr).isEmpty());
}

TEST(BatchChangeScriptTest, AFormulaGetsKeysForItsShownNamesInListOrder)
{
    // The order matters because each replacement works on the result of the one before. "[名称]"
    // first becomes "Field_USE1.MC", and the last item, whose shown name is a bare "MC", then
    // changes that to "Field_USE1.Field_X.Y".
    const QList<BatchChangeScript::FormulaItem> items = {
        {"Sys_Now", "[当天]"}, {"Field_USE1.SL", "[数量]"}, {"Field_USE1.MC", "[名称]"}, {"Field_X.Y", "MC"}};
    const struct {
        const char *formula;
        const char *keyed;
    } cases[] = {
        {"[数量] ⅹ 2", "Field_USE1.SL ⅹ 2"},
        {"[当天] + 1年", "Sys_Now + 1年"},
        {"[数量] + [数量]", "Field_USE1.SL + Field_USE1.SL"},
        {"[数量", "[数量"},
        {"mc & [名 称]", "mc & [名 称]"},                      // names compare exactly
        {"[名称] & 号", "Field_USE1.Field_X.Y & 号"},           // a key made earlier is read by later items
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(BatchChangeScript::FormulaWithKeys(QString::fromUtf8(c.formula), items), QString::fromUtf8(c.keyed));
    }
}

TEST(BatchChangeScriptTest, TextsThatWouldBreakTheScriptAreKnown)
{
    const struct {
        const char *text;
        bool holds;
    } cases[] = {
        {"12", false}, {"a-b", false}, {"R-", false}, {"x-R-y", true}, {"c:\\view:", true}, {"\\VIEW:", true},
        {"#KR_", true}, {"#k", true}, {"#", false}, {"", false},
    };
    for (const auto &c : cases) {
        // Marks count wherever they stand and in either case: "x-R-y" and "\VIEW:" hold one. "#k"
        // does too, while a lone "#" or "R-" is only part of a mark.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BatchChangeScript::HoldsScriptMarks(QString::fromUtf8(c.text)), c.holds);
    }
}

TEST(FormulaPaletteTest, NineButtonsFromTheOperatorTreeInsertTheirTexts)
{
    QWidget strip;
    // Narrower than the buttons need, so the width checked at the end can only come from the
    // palette.
    strip.resize(tw(100), tw(300));
    strip.show();
    QvButton model(&strip);
    model.setObjectName("QvBut_Aut");
    model.setGeometry(0, 0, tw(300), tw(300));
    // The model stays hidden and only lends its size and name, so the buttons made from it have to
    // be shown on their own.
    model.hide();
    QStringList inserted;
    const QList<QvButton *> buttons =
        FormulaPalette::BuildOperatorPalette(&strip, &model, [&inserted](const QString &text) { inserted << text; });
    ASSERT_EQ(buttons.size(), 9);
    QStringList captions;
    // Follows the expected left edge: 10 twips before the first button and between neighbours.
    int left = tw(10);
    for (QvButton *button : buttons) {
        captions << button->Caption();
        EXPECT_EQ(button->toolTip(), button->Caption());
        EXPECT_EQ(button->size(), model.size());
        EXPECT_EQ(button->x(), left);
        EXPECT_FALSE(button->isHidden());
        left = button->x() + button->width() + tw(10);
        clickWidget(button);
    }
    EXPECT_EQ(captions, QStringList({"+", "-", "ⅹ", "÷", "和", "   ", "年", "月", "日"}));
    // Operators are inserted with a space on each side and "和" as " & ", while the date units go
    // in bare, so that "1" and "年" join to "1年".
    EXPECT_EQ(inserted, QStringList({" + ", " - ", " ⅹ ", " ÷ ", " & ", "     ", "年", "月", "日"}));
    // The strip grows to 30 twips past the right edge of the last button.
    EXPECT_EQ(strip.width(), buttons.last()->x() + buttons.last()->width() + tw(30));
    // The copies are numbered from 1 after the model's name.
    EXPECT_EQ(buttons.first()->objectName(), "QvBut_Aut_1");

    const auto tree = FormulaPalette::OperatorTree();
    ASSERT_EQ(tree->Count(), 1);
    EXPECT_EQ(tree->Item(1)->bName, "DBOption");
    EXPECT_EQ(tree->Item(1)->bCaption, "记录操作");
    EXPECT_EQ(tree->Item(1)->bType, 11);
}

TEST(FormulaPaletteTest, TextGoesAtTheCaretOrAtTheEndAndTheCaretStaysAtTheStart)
{
    const struct {
        const char *name;
        const char *box;
        int caret; // where the user put it
        // 0 stands for no position given; the caret then decides, and a caret at 0 means the end
        // of the text.
        int pos;   // what the caller passes
        const char *text;
        const char *result;
    } cases[] = {
        {"caret at the start: appended", "[数量]", 0, 0, " ⅹ ", "[数量] ⅹ "},
        {"caret inside", "[数量]2", 4, 0, " ⅹ ", "[数量] ⅹ 2"},
        {"caret at the end", "ab", 2, 0, "年", "ab年"},
        {"a position given wins over the caret", "abcd", 1, 2, "&", "ab&cd"},
        {"an empty box", "", 0, 0, "[当天]", "[当天]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit box;
        box.setPlainText(QString::fromUtf8(c.box));
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(c.caret);
        box.setTextCursor(cursor);
        // In "[数量]2" the caret at 4 stands right behind the bracket, so the operator lands before
        // the 2. In "abcd" the passed 2 beats the caret at 1 and gives "ab&cd".
        FormulaPalette::InsertAtCaret(&box, QString::fromUtf8(c.text), c.pos);
        EXPECT_EQ(box.toPlainText(), QString::fromUtf8(c.result));
        // The caret returns to the start after each insertion, which is what makes the next one go
        // to the end.
        EXPECT_EQ(box.textCursor().position(), 0);
    }
    // The caret left at the start: the next insertions go to the end, one after the other.
    QPlainTextEdit box;
    for (const char *piece : {"[数量]", " ⅹ ", "2"})
        FormulaPalette::InsertAtCaret(&box, QString::fromUtf8(piece), 0);
    EXPECT_EQ(box.toPlainText(), "[数量] ⅹ 2");
    // A position past the end is held to the text's length, so 5 in a text of two characters
    // appends.
    EXPECT_EQ(FormulaPalette::InsertedAt("ab", "x", 5), "abx");
}

} // namespace
