// Fixed prompt lists: the rows a three-column sheet leaves in TSysInputData, the prompt query the
// owner gets, and the lists read back by the entry windows' prompt readers.

#include "records/inputs/FixedContent.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/FieldInput.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "shell/SystemTablesFixture.h"

namespace {

using Cells = QList<QStringList>; // sheet rows from 1, each the texts of columns 1..n

// The tests share one path: fill writes a sheet, FixedContent saves it under a key taken from the
// owner's settings, and the query left on the owner is what later readers run. stored goes round
// that query and reads the rows by key, so a wrong query and wrong rows fail separately.
class FixedContentTest : public SystemTablesTest
{
protected:
    static void fill(spread::SheetModel &sheet, const Cells &cells)
    {
        // Five columns leave room for the four-column case, which has to reach the save and be
        // refused there.
        sheet.setMaxCols(5);
        sheet.setMaxRows(500);
        for (int r = 0; r < cells.size(); ++r) {
            for (int c = 0; c < cells[r].size(); ++c) {
                // An empty text is not written at all, so {"", "", "z"} touches only column 3.
                // List indexes count from 0 and sheet cells from 1: cells[0][2] goes to column 3,
                // row 1.
                if (!cells[r][c].isEmpty())
                    sheet.setText(c + 1, r + 1, cells[r][c]);
            }
        }
    }

    // Each record of the set as its texts joined by "|", a null as "<null>".
    static QStringList texts(const ado::RecordsetPtr &rows)
    {
        QStringList out;
        // A missing set gets a text of its own, so it cannot pass for a set without records, which
        // gives an empty list.
        if (!rows)
            return {QStringLiteral("<no set>")};
        // Reading moves the set to its end, so a set can be turned into texts only once.
        for (; !rows->Eof(); rows->MoveNext()) {
            QStringList record;
            for (int i = 0; i < rows->Fields().Count(); ++i) {
                const QVariant v = rows->Field(i).Value();
                // Null and empty text must stay apart: a column the list does not use is stored as
                // null, an empty cell in a used column as "".
                record << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << record.join(QLatin1Char('|'));
        }
        return out;
    }

    // The stored rows of a key, in insertion order.
    QStringList stored(const QString &key)
    {
        gDBBase->OpenConnection();
        // The key is bound rather than pasted into the statement, so O'K needs no doubled quote
        // here, unlike in the query text the owner gets.
        return texts(gDBBase->DB_Connection_ADO->ExecuteBound(
            QStringLiteral("SELECT DataOne, DataTow, Datathree, Rela FROM TSysInputData WHERE Rela = ?1 ORDER BY XH5067"),
            {key}));
    }

    bool tableKnown() const { return gDBBase->SysTables->Item(QStringLiteral("TSysInputData")) != nullptr; }
};

TEST_P(FixedContentTest, AFieldsListIsStoredAndItsQuerySet)
{
    // This has to come before the loop, because the first case already creates the table.
    ASSERT_FALSE(tableKnown()) << "the table is made by the first save, not with the database";
    // The last column in use decides how many columns the query selects. "z" in column 3 alone
    // selects all three and stores "" in the first two, while a lone "甲" in column 1 leaves the
    // other two null. An empty row between filled ones keeps its place as a row with an empty
    // first text.
    const struct
    {
        const char *name;
        QString funId;
        // With an earlier list the case shows whether the new rows replace the old ones or, when
        // the save is refused, leave them alone.
        Cells earlier; // a list saved before under the same settings
        Cells cells;
        bool saved;
        // Without a FunID the key is the table name followed by the column name: "Ledger" and
        // "Col" give "LedgerCol".
        QString key;
        QString query;
        QStringList rows;
    } cases[] = {
        {"one column", "K1", {}, {{"甲"}, {"乙"}}, true, "K1",
         " Select DataOne from TSysInputData where Rela='K1'", {"甲|<null>|<null>|K1", "乙|<null>|<null>|K1"}},
        {"two columns", "K2", {}, {{"a", "1"}}, true, "K2",
         " Select DataOne,DataTow from TSysInputData where Rela='K2'", {"a|1|<null>|K2"}},
        {"three columns", "K3", {}, {{"a", "1", "x"}}, true, "K3",
         " Select DataOne,DataTow,Datathree from TSysInputData where Rela='K3'", {"a|1|x|K3"}},
        {"column three only", "K4", {}, {{"", "", "z"}}, true, "K4",
         " Select DataOne,DataTow,Datathree from TSysInputData where Rela='K4'", {"||z|K4"}},
        {"empty rows between", "K5", {}, {{"a"}, {}, {"c"}}, true, "K5",
         " Select DataOne from TSysInputData where Rela='K5'", {"a|<null>|<null>|K5", "|<null>|<null>|K5", "c|<null>|<null>|K5"}},
        {"replacing", "K6", {{"old1"}, {"old2"}}, {{"new"}}, true, "K6",
         " Select DataOne from TSysInputData where Rela='K6'", {"new|<null>|<null>|K6"}},
        {"no FunID: table and column, earlier rows replaced", "", {{"old"}}, {{"n1"}}, true, "LedgerCol",
         " Select DataOne from TSysInputData where Rela='LedgerCol'", {"n1|<null>|<null>|LedgerCol"}},
        {"a quote in the key", "O'K", {}, {{"q"}}, true, "O'K",
         " Select DataOne from TSysInputData where Rela='O''K'", {"q|<null>|<null>|O'K"}},
        {"four columns", "K8", {{"kept"}}, {{"a", "b", "c", "d"}}, false, "K8", "before", {"kept|<null>|<null>|K8"}},
        {"no rows", "K9", {{"kept"}}, {}, false, "K9", "before", {"kept|<null>|<null>|K9"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FieldInput input;
        input.TableName = QStringLiteral("Ledger");
        input.FieldName = QStringLiteral("Col");
        input.FunID = c.funId;
        if (!c.earlier.isEmpty()) {
            spread::SheetModel before;
            fill(before, c.earlier);
            ASSERT_TRUE(FixedContent::SaveFixedContent(before, input));
            input.FunID = c.funId; // the earlier key did not reach the stored settings
        }
        // A marker text: a refused save must leave it in place, a successful one must overwrite
        // it.
        input.setSQlstr(QStringLiteral("before"));
        spread::SheetModel sheet;
        fill(sheet, c.cells);
        EXPECT_EQ(FixedContent::SaveFixedContent(sheet, input), c.saved);
        EXPECT_EQ(input.SQlstr(), c.query);
        EXPECT_EQ(stored(c.key), c.rows);
        EXPECT_TRUE(tableKnown());
    }
}

TEST_P(FixedContentTest, ACellsListIsKeyedByItsPropertyAndReadBackWhole)
{
    // The key is FatherKey followed by Key_, so "FORM1" and "12" give "FORM112". While Key_ is
    // empty or "0" the property has no number of its own yet, and Name_ takes its place, as in
    // "FORM1R3-C4".
    const struct
    {
        const char *name;
        QString key_;
        QString name_;
        QString key; // where the rows go
    } cases[] = {
        {"stored property", "12", "R3-C4", "FORM112"},
        {"new property, empty number", "", "R3-C4", "FORM1R3-C4"},
        {"new property, number 0", "0", "R5-C1", "FORM1R5-C1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFieldUIProper cell;
        cell.FatherKey = QStringLiteral("FORM1");
        cell.Key_ = c.key_;
        cell.Name_ = c.name_;
        spread::SheetModel sheet;
        fill(sheet, {{"北京", "010"}, {"上海", "021"}});
        ASSERT_TRUE(FixedContent::SaveFixedContent(sheet, cell));
        EXPECT_EQ(cell.InputSel_, " Select DataOne,DataTow from TSysInputData where Rela='" + c.key + "'");
        EXPECT_EQ(stored(c.key), QStringList({"北京|010|<null>|" + c.key, "上海|021|<null>|" + c.key}));

        // The readers offer the whole list, whatever was typed.
        FunForm_cls form;
        // "xyz" matches neither city, so a reader that filtered by the typed text would return no
        // rows.
        EXPECT_EQ(texts(form.GetPromptDataByCellPro(cell, QStringLiteral("xyz"))),
                  QStringList({"北京|010", "上海|021"}));
        // The same query is handed to a ledger field, whose reader is a separate one and must give
        // the same two rows.
        TField field;
        auto input = std::make_unique<FieldInput>();
        input->setSQlstr(cell.InputSel_);
        input->setCanSelect(true);
        field.setFieldInputt(std::move(input));
        EXPECT_EQ(texts(field.GetPromptData(QStringLiteral("xyz"))), QStringList({"北京|010", "上海|021"}));
    }
}

TEST_P(FixedContentTest, AStoredListFillsOnlyAnEmptySheet)
{
    TFieldUIProper cell;
    cell.FatherKey = QStringLiteral("F");
    cell.Key_ = QStringLiteral("7");
    spread::SheetModel source;
    fill(source, {{"a", "b"}, {"c", "d"}});
    ASSERT_TRUE(FixedContent::SaveFixedContent(source, cell));

    spread::SheetView empty;
    ASSERT_TRUE(FixedContent::LoadFixedContent(empty, cell.InputSel_));
    // The loaded list has two columns, yet the sheet ends up with three, the most a fixed list can
    // hold.
    EXPECT_EQ(empty.sheet()->maxCols(), 3);
    // text takes the column first: (1, 2) is column 1 of the second row.
    EXPECT_EQ(empty.sheet()->text(1, 2), "c");
    EXPECT_EQ(empty.sheet()->text(2, 2), "d");

    // One typed cell is enough to make the load refuse, so that it does not overwrite what a
    // person has entered.
    spread::SheetView filled;
    filled.sheet()->setText(1, 1, QStringLiteral("typed"));
    EXPECT_FALSE(FixedContent::LoadFixedContent(filled, cell.InputSel_));
    EXPECT_EQ(filled.sheet()->text(1, 1), "typed");

    // An empty sheet alone is not enough: a query that does not read TSysInputData is no fixed
    // list and is refused.
    spread::SheetView other;
    EXPECT_FALSE(FixedContent::LoadFixedContent(other, QStringLiteral("Select MC from USE1")));
}

KORVANE_INSTANTIATE_ON_ENGINES(FixedContentTest);

} // namespace
