// Input cells bound to fields of a form's data sets: the cell type and value each bound cell gets.

#include "records/DB_InputCls.h"

#include "ledger/TTable_Cls.h"
#include "platform/ado/Field.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "support/db/EngineTest.h"

namespace {

using spread::EditCharSet;

// Checks how DB_InputCls fills sheet cells from a data set. SetUp stores one filled and one null
// row in a Goods table, opens it as a record set, describes two of its fields in a DB_TableData
// and lists that under the key "R3". The tests then give bindings such as "3.Qty", call SetCellDB
// and read text, character set and length limit back from the sheet. The grid, data set and cells
// are shared by the cases of a test, so what a case depends on is set again before the call.
class DBInputClsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the first statement runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Goods (K INTEGER PRIMARY KEY, Qty Integer, Name VarWChar(50))");
        exec("INSERT INTO Goods (K, Qty, Name) VALUES (1, 7, 'Widget')");
        exec("INSERT INTO Goods (K, Qty, Name) VALUES (2, NULL, NULL)");
        goods = std::make_shared<DB_TableData>();
        goods->DataSource = open(QStringLiteral("SELECT K, Qty, Name FROM Goods ORDER BY K"));
        // The data set's column description: an integer and a text field.
        TFields &fields = goods->tTable()->Fields_();
        fields.Add(QStringLiteral("Qty"), QString(), 0, 4, false, QString(), false, true, false, false, QString(), 1,
                   QString(), QString());
        fields.Add(QStringLiteral("Name"), QString(), -2, 50, false, QString(), false, true, false, false, QString(),
                   1, QString(), QString());
        dataSets = std::make_shared<DB_InputCls::DataSets>();
        // The number before the dot in a binding finds this key: "3.Qty" leads to "R3", while
        // "9.Qty" finds no entry and raises.
        dataSets->Add(goods, QStringLiteral("R3"));
        // Four columns by six rows. The sheet takes the column first, a binding the row first: {5,
        // 1} is row 5, column 1.
        grid.sheet()->reset(4, 6);
        cells.setInputSheet(&grid);
        cells.setInputDataSets(dataSets);
    }

    // Declared before cells, which holds a pointer to it, so the grid is destroyed after its user.
    spread::SheetView grid;
    std::shared_ptr<DB_TableData> goods;
    std::shared_ptr<DB_InputCls::DataSets> dataSets;
    DB_InputCls cells;
};

TEST_P(DBInputClsTest, BoundCellsTakeTheFieldsTypeAndCurrentValue)
{
    const struct
    {
        const char *name;
        int record; // 1-based record of the data set
        QList<InputCellBinding> bindings;
        int row, col; // the cell checked
        QString text;
        EditCharSet charSet;
        int maxLength; // 0: no limit (a number is never cut while typed)
    } cases[] = {
        {"number field", 1, {{4, 2, QStringLiteral("3.Qty")}}, 4, 2, QStringLiteral("7"), EditCharSet::Digits, 0},
        {"text field, parts trimmed", 1, {{4, 2, QStringLiteral("3.Qty")}, {5, 1, QStringLiteral(" 3 . Name ")}}, 5, 1,
         QStringLiteral("Widget"), EditCharSet::All, 255},
        {"null value", 2, {{4, 2, QStringLiteral("3.Qty")}}, 4, 2, QString(), EditCharSet::Digits, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        grid.sheet()->reset(4, 6);
        // Text left from before shows that a null value empties the cell instead of leaving it
        // alone.
        grid.sheet()->setText(c.col, c.row, QStringLiteral("old"));
        goods->DataSource->MoveFirst();
        // Move counts from the current record, so record 2 is one step on from the first and
        // record 1 none.
        goods->DataSource->Move(c.record - 1);
        cells.setCellBindings(c.bindings);
        cells.SetCellDB();
        EXPECT_EQ(grid.sheet()->text(c.col, c.row), c.text);
        EXPECT_EQ(grid.sheet()->editCharSet(c.col, c.row), c.charSet);
        EXPECT_EQ(grid.sheet()->editMaxLength(c.col, c.row), c.maxLength);
        // The active cell ends at the last binding, row 5 and column 1 in the case with two.
        EXPECT_EQ(grid.activeRow(), c.bindings.last().row);
        EXPECT_EQ(grid.activeCol(), c.bindings.last().col);
    }
}

TEST_P(DBInputClsTest, BindingsThatNameNothingRaise)
{
    const struct
    {
        const char *name;
        QList<InputCellBinding> bindings;
    } cases[] = {
        {"no binding", {}},
        {"data set not in the list", {{4, 2, QStringLiteral("9.Qty")}}},
        {"bare field name", {{4, 2, QStringLiteral("Qty")}}},
        {"field the table lacks", {{4, 2, QStringLiteral("3.Price")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cells.setCellBindings(c.bindings);
        EXPECT_THROW(cells.SetCellDB(), TrappedError);
    }
    cells.setInputSheet(nullptr);
    // This binding is valid, so the absent sheet is the only cause left for the error.
    cells.setCellBindings({{4, 2, QStringLiteral("3.Qty")}});
    EXPECT_EQ(trappedErrorOf([&] { cells.SetCellDB(); }).Number, 91);
}

KORVANE_INSTANTIATE_ON_ENGINES(DBInputClsTest);

} // namespace
