/*
 * Checks a SheetView bound to a database record set: loading columns and rows, following the
 * current record, and carrying the user's edits back. Each test opens a query on a small Items
 * table, hands it to setDataSource and then acts through simulated keys. An edit goes from the
 * cell to the record set and reaches the table only with UpdateBatch, which is why the tests query
 * the table afterwards. Cells are addressed as column, row from 1; row 0 holds the headers and -1
 * stands for a whole column or row.
 */
#include "platform/spread/SheetView.h"

#include "SheetUserInput.h"
#include "support/db/EngineTest.h"

#include <QFontMetrics>

using namespace spread;
using namespace sheet_input;

namespace {

// Gives each test a fresh view and a table of three records whose ID, Qty and row number agree as
// long as the query sorts by ID. The tests are parameterised and run once for each engine named by
// the macro at the end.
class SheetBindingTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function. Without this check
        // the statements below would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20), Qty Integer, Made Date)");
        exec("INSERT INTO Items (Code, Qty, Made) VALUES ('a1', 1, #2024-01-01#)");
        exec("INSERT INTO Items (Code, Qty, Made) VALUES ('b2', 2, #2024-02-01#)");
        exec("INSERT INTO Items (Code, Qty, Made) VALUES ('c3', 3, #2024-03-01#)");
        // The view is shown and made active because the tests send it key presses.
        showActive(view);
    }
    SheetView view;
};

TEST_P(SheetBindingTest, ShowsTheRecordSetAndWritesTheUsersEditsBack)
{
    ado::RecordsetPtr rs = open("SELECT ID, Code, Qty, Made FROM Items ORDER BY ID");
    QStringList configured;
    int loaded = 0;
    // Connected before setDataSource, which configures the columns and loads the rows during the
    // call itself.
    QObject::connect(&view, &SheetView::dataColumnConfigured, [&](int col, const QString &field, int) {
        configured << QString("%1:%2").arg(col).arg(field);
        if (field == "Made") // a handler formats the column before the rows arrive
            view.sheet()->setCellType({col, -1}, CellType::Date);
    });
    QObject::connect(&view, &SheetView::dataLoaded, [&] { ++loaded; });
    view.setDataSource(rs);

    SheetModel &m = *view.sheet();
    EXPECT_EQ(configured, QStringList({"1:ID", "2:Code", "3:Qty", "4:Made"}));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(m.maxCols(), 4);
    EXPECT_EQ(m.maxRows(), 3);
    EXPECT_EQ(m.text(2, 0), "Code");
    EXPECT_EQ(m.colDataField(3), "Qty");
    EXPECT_EQ(m.text(2, 3), "c3");
    EXPECT_EQ(m.value(3, 2).toInt(), 2);
    // The cell shows the date in this form because the handler above made the column a Date
    // column.
    EXPECT_EQ(m.text(4, 2), "2024-02-01");

    // The user's row becomes the current record.
    view.setActiveCell(2, 1);
    // Moving down from row 1 to row 2 must also move the record set to the record with ID 2.
    key(view, Qt::Key_Down);
    EXPECT_EQ(rs->Field("ID").Value().toInt(), 2);

    // Edits go into the record set; the batch save stores them.
    type(view, "zz");
    // Return ends the edit and commits the typed text; the record set has it from then on, the
    // table only after UpdateBatch.
    key(view, Qt::Key_Return);
    view.setActiveCell(3, 3);
    type(view, "30");
    key(view, Qt::Key_Return);
    EXPECT_EQ(m.text(2, 2), "zz");
    rs->UpdateBatch();
    EXPECT_EQ(scalar("SELECT Code FROM Items WHERE ID = 2"), QVariant("zz"));
    EXPECT_EQ(scalar("SELECT Qty FROM Items WHERE ID = 3").toInt(), 30);
    EXPECT_EQ(scalar("SELECT Code FROM Items WHERE ID = 1"), QVariant("a1"));
}

// Records added to the set after the rows were read: each bound to the row after the last record's
// (also when an earlier one was left empty), what is typed there is stored with it.
TEST_P(SheetBindingTest, RecordsAddedToTheSetTakeWhatIsTypedIntoTheirRows)
{
    ado::RecordsetPtr rs = open("SELECT ID, Code, Qty FROM Items ORDER BY ID");
    view.setDataSource(rs);
    SheetModel &m = *view.sheet();
    ASSERT_EQ(m.maxRows(), 3);
    int rows[2] = {0, 0};
    for (int &row : rows) {
        rs->AddNew();
        // Binds the record that AddNew has just made current and returns its row; the sheet is
        // then extended to include that row. The second pass must give 5 even though nothing was
        // typed into row 4.
        row = view.bindCurrentRecord();
        m.setMaxRows(row);
    }
    EXPECT_EQ(rows[0], 4);
    EXPECT_EQ(rows[1], 5);
    view.setActiveCell(2, 5);
    type(view, "new");
    key(view, Qt::Key_Return);
    view.setActiveCell(3, 5);
    type(view, "7");
    key(view, Qt::Key_Return);
    rs->UpdateBatch();
    EXPECT_EQ(scalar("SELECT Qty FROM Items WHERE Code = 'new'").toInt(), 7);
    // Three original records and two added ones: the one left empty is stored too.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Items").toInt(), 5);
}

TEST_P(SheetBindingTest, WithWriteBackOffTheUsersEditsStayInTheSheet)
{
    ado::RecordsetPtr rs = open("SELECT ID, Code FROM Items ORDER BY ID");
    view.setDataWriteBack(false);
    view.setDataSource(rs);
    view.setActiveCell(2, 2);
    type(view, "zz");
    key(view, Qt::Key_Return);
    EXPECT_EQ(view.sheet()->text(2, 2), "zz");
    // Moves to the second record, the one behind the edited row, to show that the record set still
    // has the old value.
    rs->MoveFirst();
    rs->MoveNext();
    EXPECT_EQ(rs->Field("Code").Value().toString(), "b2");
    rs->UpdateBatch();
    EXPECT_EQ(scalar("SELECT Code FROM Items WHERE ID = 2"), QVariant("b2"));
}

TEST_P(SheetBindingTest, FittedColumnsAreAsWideAsTheirWidestText)
{
    exec("INSERT INTO Items (Code, Qty) VALUES ('a much longer code than the others', 4)");
    ado::RecordsetPtr rs = open("SELECT Code, Qty FROM Items ORDER BY ID");
    view.setDataSource(rs);
    SheetModel &m = *view.sheet();
    const double unfitted = m.colWidth(1);
    view.setDataAutoFit(true);
    // Turning fitting on takes effect with the next load, so the width is taken before it and
    // compared after the reload.
    view.reloadData();
    const QFontMetrics metrics(m.font(1, 1));
    const int widest = metrics.horizontalAdvance("a much longer code than the others");
    EXPECT_GE(SheetModel::pixelsFromColWidth(m.colWidth(1)), widest);
    EXPECT_GT(m.colWidth(1), unfitted);
    // The column may exceed its widest text by less than 20 pixels, so it must be fitted to the
    // text and not merely made very wide.
    EXPECT_LT(SheetModel::pixelsFromColWidth(m.colWidth(1)), widest + 20);
    // The narrow column fits its header "Qty" rather than its one-digit values.
    EXPECT_GE(SheetModel::pixelsFromColWidth(m.colWidth(2)), metrics.horizontalAdvance("Qty"));
    EXPECT_LT(m.colWidth(2), m.colWidth(1));
}

TEST_P(SheetBindingTest, FillEventRunsPerCellAndReloadFollowsASort)
{
    ado::RecordsetPtr rs = open("SELECT Code, Qty FROM Items ORDER BY ID");
    QStringList filled;
    QObject::connect(&view, &SheetView::dataFill, [&](int col, int row, const QVariant &value) {
        filled << QString("%1,%2=%3").arg(col).arg(row).arg(value.toString());
        // Reacts to the Qty cell but colours the whole row, so the Code cell in the same row must
        // turn red as well.
        if (col == 2 && value.toInt() == 2)
            view.sheet()->setForeColor({-1, row}, Qt::red);
    });
    view.setDataSource(rs);
    EXPECT_TRUE(filled.isEmpty()) << "off by default";

    view.setDataFillEvent(true);
    rs->setSort("Qty DESC");
    view.reloadData();
    // Three rows of two columns give six calls, all from the reload. Sorted by falling Qty, the
    // first cell filled holds c3 and the last row a1.
    EXPECT_EQ(filled.size(), 6);
    EXPECT_EQ(filled.first(), "1,1=c3");
    EXPECT_EQ(view.sheet()->text(1, 3), "a1");
    EXPECT_EQ(view.sheet()->foreColor(1, 2), QColor(Qt::red));
}

TEST_P(SheetBindingTest, AReloadKeepsColumnsThatWereInsertedOrMoved)
{
    ado::RecordsetPtr rs = open("SELECT Code, Qty FROM Items ORDER BY ID");
    view.setDataSource(rs);
    SheetModel &m = *view.sheet();
    // Makes room for a third column first. After the insertion Code is in column 2 and Qty in 3;
    // the move below then swaps them.
    m.setMaxCols(3);
    m.insertColsAt(1, 1); // a column of the program's own in front
    m.setCellType({1, -1}, CellType::CheckBox);
    m.setText(1, 0, "选");
    m.setValue(1, 1, 1);
    m.moveCol(3, 2); // Qty before Code
    QStringList configured;
    QObject::connect(&view, &SheetView::dataColumnConfigured, [&](int col, const QString &field, int) {
        configured << QString("%1:%2").arg(col).arg(field);
    });

    rs->setSort("Qty DESC");
    view.reloadData();
    // Fields are reported in the query's order but with the columns they now occupy.
    EXPECT_EQ(configured, QStringList({"3:Code", "2:Qty"}));
    EXPECT_EQ(m.maxCols(), 3);
    EXPECT_EQ(m.text(1, 0), "选");
    EXPECT_EQ(m.cellType(1, 1), CellType::CheckBox);
    // The added column keeps its header and cell type, while the value set in its row is gone
    // after the reload.
    EXPECT_EQ(m.value(1, 1).toInt(), 0) << "the rows came anew";
    EXPECT_EQ(m.text(2, 1), "3");
    EXPECT_EQ(m.text(3, 1), "c3");

    // The user's edit still reaches its column's field.
    view.setActiveCell(2, 3);
    type(view, "7");
    key(view, Qt::Key_Return);
    rs->UpdateBatch();
    EXPECT_EQ(scalar("SELECT Qty FROM Items WHERE Code = 'a1'").toInt(), 7);

    // Another record set is laid out afresh.
    view.setDataSource(open("SELECT ID FROM Items"));
    EXPECT_EQ(m.maxCols(), 1);
    EXPECT_EQ(m.colDataField(1), "ID");
}

TEST_P(SheetBindingTest, ARefusedValueLeavesTheRecordAndShowsItAgain)
{
    ado::RecordsetPtr rs = open("SELECT ID, Qty FROM Items ORDER BY ID");
    view.setDataSource(rs);
    int changes = 0;
    QObject::connect(&view, &SheetView::cellChanged, [&] { ++changes; });
    view.setActiveCell(2, 1);
    type(view, "abc"); // no number for an Integer field
    key(view, Qt::Key_Return);
    // The cell shows the record's 1 again after the refused input, and no cellChanged is emitted
    // for it.
    EXPECT_EQ(view.sheet()->value(2, 1).toInt(), 1);
    EXPECT_EQ(changes, 0);
    rs->MoveFirst();
    EXPECT_EQ(rs->Field("Qty").Value().toInt(), 1);
}

TEST_P(SheetBindingTest, ARowsRecordIsMadeCurrentOnRequest)
{
    ado::RecordsetPtr rs = open("SELECT ID, Code FROM Items ORDER BY ID");
    view.setDataSource(rs);
    rs->MoveLast();
    rs->MoveNext(); // a walk over the rows left the set after its last record
    const struct
    {
        int row;
        bool shown;
        QString code; // the current record's afterwards
    } cases[] = {
        {2, true, "b2"}, {1, true, "a1"}, {0, false, "a1"}, {4, false, "a1"}, {3, true, "c3"},
    };
    // The cases depend on their order. Rows 0 and 4 have no record and must leave the current one
    // alone, so both expect "a1" from the case before them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(view.showRowRecord(c.row), c.shown);
        EXPECT_EQ(rs->Field("Code").Value().toString(), c.code);
    }
    // The record of a row that a filter took away cannot be made current.
    rs->setFilter("Code <> 'b2'");
    // c3 was current before the filter; setting it moved the record set to its first remaining
    // record, a1, and the refused request must leave it there.
    EXPECT_FALSE(view.showRowRecord(2));
    EXPECT_EQ(rs->Field("Code").Value().toString(), "a1");

    // Without a record set no row has a record, so the request is refused.
    view.setDataSource(nullptr);
    EXPECT_FALSE(view.showRowRecord(1));
}

// A parameterised suite runs only once it is instantiated, so the tests above depend on this line.
KORVANE_INSTANTIATE_ON_ENGINES(SheetBindingTest);

} // namespace
