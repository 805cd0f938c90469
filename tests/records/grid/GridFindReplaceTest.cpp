// Find and replace in the record window's grid: where a search moves the active cell, what a
// replacement writes to the ledger and the data set, and when a cell may not be written, on both
// engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowMessagesTest.h"

#include "ledger/TFields.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/FunForm_cls.h"

#include <functional>

namespace {

// The tests tell three message channels apart: this text is expected as a tip of kind 2, the
// refusal as a notice of kind 1, and the missing key column as the prompt of a message box.
const QString SameWordsTip = QStringLiteral("不能相同的替换.");
const QString Refused = QStringLiteral("不允许更该内容,该操作被限制。");
const QString NoKeyColumn = QStringLiteral("没有找到标记栏目，请在[栏目设定]将[序号]栏目选入显示.");

// Column first and row second, the order setActiveCell takes them in, so {3, 1} is column 3 of row
// 1.
struct Cell
{
    int col;
    int row;
    bool operator==(const Cell &o) const { return col == o.col && row == o.row; }
};

// Lets a failed comparison print a cell as "(3,1)" instead of a dump of its bytes.
std::ostream &operator<<(std::ostream &os, const Cell &c)
{
    return os << "(" << c.col << "," << c.row << ")";
}

class GridFindReplaceTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it is
        // asked for here before anything else is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Level 2 is the level that lets the replacements below write. The test of refused cells
        // drops this grant and sets its own levels.
        user.AddSelfRightByControlKey("USE1", 2);
    }

    // A ledger window on rows named as given, every column shown, the active cell in column 1 of
    // row 1 (before the name column).
    Frm_Grid *windowOn(const QStringList &names, bool readOnly = false)
    {
        // Names go into the SQL text as they stand, so a name given here must hold no single
        // quote; the quote cases bring theirs in through the new word instead. SL numbers the rows
        // from 1.
        exec("DELETE FROM USE1");
        for (int i = 0; i < names.size(); ++i)
            exec(QStringLiteral("INSERT INTO USE1 (MC, SL) VALUES ('%1', %2)").arg(names.at(i)).arg(i + 1));
        Frm_Grid *window = openLedger("USE1", readOnly);
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        // With no column hidden, the n-th shown column is grid column n. The tests rely on this
        // when they pass colOf(window, "MC") as the column index of a search.
        for (int col = 1; col <= sheet->maxCols(); ++col)
            sheet->setColHidden(col, false);
        // Were the names in column 1, the start cell would itself be a name cell, and a search
        // moving on from it would not meet the name of row 1 first.
        EXPECT_GT(colOf(window, "MC"), 1);
        window->fpSpd_Grid->setActiveCell(1, 1);
        return window;
    }

    static Cell active(Frm_Grid *window) { return {window->fpSpd_Grid->activeCol(), window->fpSpd_Grid->activeRow()}; }

    // One entry per grid row, in grid order, so the list can be compared position by position with
    // the names in the ledger and in the data set.
    static QStringList gridNames(Frm_Grid *window)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const int mc = colOf(window, "MC");
        QStringList values;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            values << sheet->text(mc, row);
        return values;
    }

    // Moves the window's own data set and leaves it past the last record. A record still flagged
    // adRecModified holds a change that has not been sent on, which fails the calling test here.
    static QStringList dataSetNames(Frm_Grid *window)
    {
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        QStringList values;
        for (data->MoveFirst(); !data->Eof(); data->MoveNext()) {
            values << data->Field("MC").Value().toString();
            EXPECT_FALSE(data->Status() & ado::adRecModified) << "nothing left pending";
        }
        return values;
    }

};

// The grid's own search, on texts written into it: a 3-row grid whose first three columns hold
// row 1 "abc", "x", "Abc"; row 2 "", "abc", ""; row 3 "abc", "", "".
TEST_P(GridFindReplaceTest, FindMovesTheActiveCellToTheNextMatch)
{
    Frm_Grid *window = windowOn({"a", "b", "c"});
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    ASSERT_EQ(sheet->maxRows(), 3);
    ASSERT_GE(sheet->maxCols(), 4);
    // Listed row by row: column 2 of row 2 is entry (2 - 1) * 3 + 2 - 1 = 4, "abc". Columns from 4
    // on are emptied, so no ledger value can add a match.
    const QStringList texts = {"abc", "x", "Abc", "", "abc", "", "abc", "", ""};
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            sheet->setCellType(col, row, spread::CellType::Edit);
            sheet->setText(col, row, col <= 3 ? texts.at((row - 1) * 3 + col - 1) : QString());
        }

    struct Case
    {
        const char *name;
        Cell from;
        QString word;
        int index; // the dialog's column index; 0 or less: the whole grid
        bool found;
        Cell to;
        QList<int> hidden = {};
    };
    // Case is ignored and the active cell itself is passed over at first. From (3,1), "ABC" finds
    // the rest of row 1 and column 1 of row 2 without a match and stops at (2,2). From (1,3)
    // nothing follows, so the search starts again at (1,1). A column whose one match is the active
    // cell comes round to that cell and still counts as found. Without a match the active cell
    // stays put.
    const QList<Case> cases = {
        {"a later cell of the same row", {1, 1}, "abc", 0, true, {3, 1}},
        {"the next row from its first column", {3, 1}, "ABC", -1, true, {2, 2}},
        {"column 1 of a later row", {2, 2}, "abc", 0, true, {1, 3}},
        {"round past the last row", {1, 3}, "abc", 0, true, {1, 1}},
        {"no match anywhere", {3, 1}, "zzz", 0, false, {3, 1}},
        {"a column moves on below the active row", {1, 1}, "abc", 1, true, {1, 3}},
        {"a column round past the last row", {1, 3}, "abc", 1, true, {1, 1}},
        {"a column from another column's cell", {3, 2}, "abc", 2, true, {2, 2}},
        {"the only match of a column again", {3, 1}, "abc", 3, true, {3, 1}},
        {"a column counted among the shown ones", {1, 1}, "abc", 2, true, {3, 1}, {2}},
        {"no match in the column", {1, 1}, "abc", 4, false, {1, 1}},
        {"an index past the shown columns", {1, 1}, "abc", sheet->maxCols() + 1, false, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the state of each column anew, so a column hidden for one case is shown again in
        // the next. With column 2 hidden, index 2 means grid column 3, whose match is "Abc" in row
        // 1.
        for (int col = 1; col <= sheet->maxCols(); ++col)
            sheet->setColHidden(col, c.hidden.contains(col));
        window->fpSpd_Grid->setActiveCell(c.from.col, c.from.row);
        EXPECT_EQ(window->FindWord(c.word, c.index), c.found);
        EXPECT_EQ(active(window), c.to);
    }

    // The dialog calls it by name, with or without a column.
    for (int col = 1; col <= sheet->maxCols(); ++col)
        sheet->setColHidden(col, false);
    window->fpSpd_Grid->setActiveCell(1, 1);
    bool found = false;
    // invokeMethod returns false when no invokable signature fits the arguments, so this also
    // proves that the word alone is accepted.
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "FindWord", Q_RETURN_ARG(bool, found), Q_ARG(QString, "abc")));
    EXPECT_TRUE(found);
    EXPECT_EQ(active(window), (Cell{3, 1}));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(GridFindReplaceTest, ColumnIndexCountsTheShownColumns)
{
    Frm_Grid *window = windowOn({"a"});
    spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
    const int cols = sheet->maxCols();
    // Columns 2 and 3 get hidden, so a fourth is needed to be the second one shown.
    ASSERT_GE(cols, 4);
    sheet->setColHidden(2, true);
    sheet->setColHidden(3, true);
    // With 6 columns, for example, 1, 4, 5 and 6 stay shown: index 2 gives column 4, index 4 gives
    // column 6, and index 5 lies past the end and gives 0. Zero and negative indexes give 0 too.
    const QList<std::pair<int, int>> cases = {{1, 1}, {2, 4}, {cols - 2, cols}, {cols - 1, 0}, {0, 0}, {-1, 0}};
    for (const auto &[n, col] : cases)
        EXPECT_EQ(window->FindwCOlIndex(n), col) << n;
}

TEST_P(GridFindReplaceTest, ReplaceWritesLedgerDataSetAndGrid)
{
    struct Case
    {
        const char *name;
        QStringList names;
        QString oldWord;
        QString newWord;
        bool inNameColumn; // else the whole grid
        bool all;
        bool result;
        QStringList after;
        QStringList tips = {};
    };
    // Words differing only in case count as different, though the search ignores case, so "abc"
    // can become "ABC". Replacing one cell trims its text: " x abc " becomes "x y". Replacing all
    // changes each match within a cell once: "abc Abc" becomes "abcd abcd", and the "abc" inside
    // the new word is not replaced again. In the case about blanks the first cell keeps them and
    // the second ends as "de".
    const QList<Case> cases = {
        {"equal words", {"abc"}, "abc", "abc", false, false, false, {"abc"}, {SameWordsTip}},
        {"equal words replacing all", {"abc"}, "abc", "abc", false, true, false, {"abc"}, {SameWordsTip}},
        {"words differing in case", {"abc", "x"}, "abc", "ABC", false, false, true, {"ABC", "x"}},
        {"no match", {"abc"}, "qq", "z", false, true, false, {"abc"}},
        {"no match, one cell", {"abc"}, "qq", "z", true, false, false, {"abc"}},
        {"one cell, trimmed", {" x abc ", "abc"}, "abc", "y", false, false, true, {"x y", "abc"}},
        {"one cell in the column", {"x", " abc"}, "ABC", "d", true, false, true, {"x", "d"}},
        {"all: the blanks around stay", {"  Abc  ", "  abc  "}, "abc", "de", false, true, true, {"  de  ", "de"}},
        {"all: over the grid, new holds old", {"abc", "x", "abc Abc"}, "abc", "abcd", false, true, true,
         {"abcd", "x", "abcd abcd"}},
        {"all: over the grid", {"abc", "x", "abc Abc"}, "abc", "z", false, true, true, {"z", "x", "z z"}},
        {"all: in the column, new holds old", {"abc", "x", "xabc"}, "abc", "abcd", true, true, true,
         {"abcd", "x", "xabcd"}},
        {"all: a quote in the new word", {"abc", "abc"}, "abc", "O'Neil", true, true, true, {"O'Neil", "O'Neil"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_Grid *window = windowOn(c.names);
        // The message lists live as long as the test, so the tips of the case before must go.
        messages->tips.clear();
        const int index = c.inNameColumn ? colOf(window, "MC") : 0;
        EXPECT_EQ(window->ReplaceWord(c.oldWord, c.newWord, index, c.all), c.result);
        // The same names are expected in three places: the ledger table, the grid's texts and the
        // window's data set. A replacement that missed one of them would show here.
        EXPECT_EQ(storedNames(), c.after);
        EXPECT_EQ(gridNames(window), c.after);
        EXPECT_EQ(dataSetNames(window), c.after);
        QStringList tips;
        for (const TestMessageHandler::Tip &tip : messages->tips) {
            tips << tip.text;
            EXPECT_EQ(tip.kind, 2);
            EXPECT_EQ(tip.title, "");
        }
        EXPECT_EQ(tips, c.tips);
        // Checked whatever the result was: a replacement that returned with redrawing off would
        // leave the user a grid that no longer updates.
        EXPECT_TRUE(window->fpSpd_Grid->redraw());
        EXPECT_TRUE(messages->notices.isEmpty());
        EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    }
}

// A Find, then a Replace: the cell the Find selected is replaced, not the next match; a Replace
// with the selected cell holding no match replaces the next one.
TEST_P(GridFindReplaceTest, AReplaceAfterAFindReplacesTheFoundCell)
{
    // Two equal matches in rows 2 and 3 show which cell was taken: had the replacement searched on
    // from the found cell, row 3 would hold "z" and row 2 still "abc".
    const struct
    {
        const char *name;
        bool inNameColumn;
        QStringList after;
    } cases[] = {
        {"in the name column", true, {"x", "z", "abc"}},
        {"over the whole grid", false, {"x", "z", "abc"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_Grid *window = windowOn({"x", "abc", "abc"});
        const int index = c.inNameColumn ? colOf(window, "MC") : 0;
        ASSERT_TRUE(window->FindWord("abc", index));
        EXPECT_EQ(active(window), (Cell{colOf(window, "MC"), 2}));
        // The last argument is left out, which replaces a single cell.
        EXPECT_TRUE(window->ReplaceWord("abc", "z", index));
        EXPECT_EQ(storedNames(), c.after);
        EXPECT_EQ(gridNames(window), c.after);
        // Nothing to replace in the selected cell any more: the next match.
        EXPECT_TRUE(window->ReplaceWord("abc", "z", index));
        EXPECT_EQ(storedNames(), QStringList({"x", "z", "z"}));
    }
}

TEST_P(GridFindReplaceTest, ACellThatMayNotBeWrittenStopsTheReplacement)
{
    struct Case
    {
        const char *name;
        bool readOnly;
        QString userName;
        qint32 level;
        // Run on the window once it is open, so the rows are already loaded when its table
        // definition changes.
        std::function<void(Frm_Grid *)> change;
        bool saved;
        QString notice;
        QString prompt;
    };
    // Puts in a table definition whose one field is MC. The save then finds no key field to pick
    // the record by, and asks for the missing column in a message box instead of giving a notice.
    auto withoutKey = [](Frm_Grid *window) {
        auto keyless = std::make_shared<TTable_Cls>();
        keyless->TableName_str = "USE1";
        keyless->Fields_().Add("MC", "名称", -2, 0, false, QString(), false, true, false, false, QString(), 5,
                               QString(), "USE1");
        window->FormConfig()->SelTable = keyless;
    };
    // The column stays in the grid, but its field now names USE2 as its table, so it no longer
    // belongs to the ledger being edited.
    auto otherTable = [](Frm_Grid *window) {
        window->FormConfig()->SelTable->Fields_().Item("MC")->FatherTable = "USE2";
    };
    // 8 + 4 + 1 = 13 grants the other low bits without 2, so the refusal comes from the lack of
    // that one right. Admin writes with no right granted at all, yet is refused in a read-only
    // window and in another table's column.
    const QList<Case> cases = {
        {"modify right", false, "tester", 2, nullptr, true, "", ""},
        {"supervisor", false, "Admin", 0, nullptr, true, "", ""},
        {"no modify right", false, "tester", 8 + 4 + 1, nullptr, false, Refused, ""},
        {"read-only window", true, "Admin", 0, nullptr, false, Refused, ""},
        {"another table's column", false, "Admin", 0, otherTable, false, Refused, ""},
        {"no key field", false, "Admin", 0, withoutKey, false, "", NoKeyColumn},
    };
    for (const Case &c : cases) {
        for (bool all : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (all ? ", all" : ", one"));
            user.uName = c.userName;
            // Drops the rights granted by SetUp or by the case before; at level 0 nothing is
            // granted afterwards.
            user.CU_UserRights.reset();
            if (c.level)
                user.AddSelfRightByControlKey("USE1", c.level);
            Frm_Grid *window = windowOn({"abc", "abc"}, c.readOnly);
            if (c.change)
                c.change(window);
            // Cleared after the window has opened, so what is counted below comes from the
            // replacement. The answer has to be queued before the call, because the box comes up
            // inside it.
            messages->notices.clear();
            MessageBoxService::clear();
            if (!c.prompt.isEmpty())
                MessageBoxService::queueAnswer(MessageBoxService::IdOk);
            EXPECT_EQ(window->ReplaceWord("abc", "z", 0, all), c.saved);
            const QStringList expected = c.saved ? QStringList{"z", all ? "z" : "abc"} : QStringList{"abc", "abc"};
            EXPECT_EQ(storedNames(), expected);
            EXPECT_EQ(dataSetNames(window), expected);
            EXPECT_EQ(gridNames(window), expected);
            // Refused once, not once per cell.
            ASSERT_EQ(messages->notices.size(), c.notice.isEmpty() ? 0 : 1);
            if (!c.notice.isEmpty()) {
                EXPECT_EQ(messages->notices.first().text, c.notice);
                EXPECT_EQ(messages->notices.first().kind, 1);
            }
            EXPECT_EQ(prompts(), c.prompt.isEmpty() ? QStringList() : QStringList{c.prompt});

            // The dialog's direct save of the active cell keeps to the same rules, and answers "".
            if (!all) {
                // Row 2 still holds "abc" after a single replacement, whether it was refused or
                // not, so a refused save is seen by the value staying. With all, row 2 may already
                // be "z".
                window->fpSpd_Grid->setActiveCell(colOf(window, "MC"), 2);
                messages->notices.clear();
                MessageBoxService::clear();
                if (!c.prompt.isEmpty())
                    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
                // The answer is "" for a save and for a refusal alike, so the ledger tells which
                // it was. The quote has to reach the table unharmed.
                EXPECT_EQ(window->SaveActiveCelltoDB("O'Neil"), "");
                EXPECT_EQ(storedNames().last(), c.saved ? "O'Neil" : "abc");
                EXPECT_EQ(messages->notices.size(), c.notice.isEmpty() ? 0 : 1);
            }
        }
    }
}

TEST_P(GridFindReplaceTest, AnErrorWhileSavingIsLoggedWithTheReplacement)
{
    Frm_Grid *window = windowOn({"a", "abc", "c"});
    const int mc = colOf(window, "MC");
    // Another workstation has deleted the record meanwhile.
    exec("DELETE FROM USE1 WHERE MC = 'abc'");
    // The second pass can run on the same window because the failed first one leaves "abc" in the
    // grid and in the data set, ready to be found again.
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "one");
        messages->questions.clear();
        // Emptied in each pass, so exactly one logged row is expected per failure.
        exec("DELETE FROM TSysErrlog");
        window->fpSpd_Grid->setActiveCell(1, 1);
        EXPECT_FALSE(window->ReplaceWord("abc", "x'y", mc, all));
        EXPECT_TRUE(window->fpSpd_Grid->redraw());
        // The save fails for want of a record to write. The table keeps its two rows, while the
        // grid and the data set keep the old text rather than show a value that was not stored.
        EXPECT_EQ(storedNames(), (QStringList{"a", "c"}));
        EXPECT_EQ(gridNames(window), (QStringList{"a", "abc", "c"}));
        EXPECT_EQ(dataSetNames(window), (QStringList{"a", "abc", "c"}));
        ASSERT_EQ(messages->questions.size(), 1);
        EXPECT_TRUE(messages->questions.first().prompt.contains("错误码："));
        QStringList logged;
        // Joins position and type with "|", so one comparison covers both columns as well as the
        // number of rows. With MC in column 3 and all set, the entry ends in
        // "pInCol=3,isAll=True|2".
        for (ado::RecordsetPtr rs = open("SELECT ErrPos, ErrType FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            logged << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        // The error log writes quotes as dashes.
        EXPECT_EQ(logged, QStringList{QStringLiteral("IN [Frm_Grid:ReplaceWord], pOldWord=abc,pNewWord=x-y,pInCol=%1,isAll=%2|2")
                                          .arg(mc)
                                          .arg(all ? "True" : "False")});
    }
}

// TEST_P only defines the tests; this line gives them their engines, and without it none of them
// would run.
KORVANE_INSTANTIATE_ON_ENGINES(GridFindReplaceTest);

} // namespace
