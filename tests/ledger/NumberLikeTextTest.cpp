// Text that looks like a number stays the text it was in every text and memo column of a ledger,
// however the column came to be: with the ledger, added to it later, or changed into text. The
// values are written through the record sets and through plain SQL, and read back from the
// engine itself, outside the program's reading and converting.

#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Connection.h"
#include "support/globals/CatalogueTables.h"

#include <sqlite3.h>

namespace {

// Texts SQLite would store as numbers in a column without text affinity, and their neighbours.
const QStringList kTexts = {
    "007",  "1e3",  "+5",   "12345678901234567890", " 12",  "0x1F",  "1.50", "-0",  "1e999", "12 ",
    "1.",   ".5",   "-007", "+0",                   "00",   "3.0",   "1E-3", "-1e3", "1e+3", "0e0",
    "0.10", "-.5",  "\t7",  "9223372036854775807",  "9223372036854775808",  "-9223372036854775808",
    "5e-324", "1.0e0", "0001.2300", "0.1000000000000000055511151231257827", "1,5", "Inf", "NaN",
};

class NumberLikeTextTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TSysDBSelect (Sel_XH INTEGER PRIMARY KEY AUTOINCREMENT, SName VarWChar(255), "
             "SMainTable VarWChar(255), SType VarWChar(10))");
        gDBBase->UserTable = std::make_shared<TTables_cls>();
    }

    static void addField(TTable_Cls &ledger, const QString &name, qint16 type, qint32 size, qint32 state)
    {
        ledger.Fields_().Add(name, name, type, size, false, QString(), false, true, false, false, QString(), state,
                             QString(), ledger.TableName_str);
    }

    // What the engine itself holds in `column`, row by row: "type:value".
    QStringList stored(const QString &table, const QString &column)
    {
        QStringList values;
        if (GetParam() == Engine::Sqlite) {
            // Through a connection of SQLite's own, not the program's.
            sqlite3 *db = nullptr;
            if (sqlite3_open_v2(connectionText().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                != SQLITE_OK) {
                ADD_FAILURE() << sqlite3_errmsg(db);
                sqlite3_close(db);
                return values;
            }
            const QByteArray sql =
                QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY ID_XH").arg(column, table).toUtf8();
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
                ADD_FAILURE() << sqlite3_errmsg(db);
            while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                const int type = sqlite3_column_type(stmt, 0);
                // Text as SQLite keeps it; a number as the text SQLite makes of it.
                const QString value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                                        sqlite3_column_bytes(stmt, 0));
                values << (type == SQLITE_NULL   ? QStringLiteral("null")
                           : type == SQLITE_TEXT ? QStringLiteral("text:") + value
                                                 : QStringLiteral("number:") + value);
            }
            sqlite3_finalize(stmt);
            sqlite3_close(db);
            return values;
        }
        // The server's own type of the column and its text, in its own SQL.
        const QString sql = QStringLiteral("SELECT COALESCE(CASE WHEN pg_typeof(%1)::text IN ('citext', 'text', "
                                           "'character varying') THEN 'text:' ELSE 'number:' END || %1::text, 'null') "
                                           "FROM %2 ORDER BY id_xh")
                                .arg(column.toLower(), table.toLower());
        for (ado::RecordsetPtr rs = conn->ExecuteBound(sql, {}); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }
};

// A ledger with a text, a memo and a number column made with it; a memo and a text column are added
// later, and the number column is changed into a memo, all through the ledger's own saving.
TEST_P(NumberLikeTextTest, TextColumnsHoldNumberLikeTextAsWrittenHoweverTheyWereMade)
{
    auto ledger = newKeyAndNameLedger("USE1", "客户");
    addField(*ledger, "NT", -3, 0, 5);
    addField(*ledger, "SL", 0, 0, 5);
    ASSERT_TRUE(ledger->SaveFieldsToDB());
    exec("INSERT INTO USE1 (MC, SL) VALUES ('kept', 42)");

    addField(*ledger, "BZ", -3, 0, 5);
    addField(*ledger, "WB", -2, 20, 5);
    ledger->Fields_().Item("SL")->setType_int(-3);
    ledger->Fields_().Item("SL")->setField_State(6);
    ASSERT_TRUE(ledger->SaveFieldsToDB());

    const QStringList columns = {"MC", "NT", "BZ", "WB", "SL"};
    // Through the record set, then as literals of plain SQL.
    ado::RecordsetPtr rs = open("SELECT * FROM USE1 WHERE 1 = 0");
    for (const QString &text : kTexts) {
        rs->AddNew();
        for (const QString &column : columns)
            rs->Field(column).setValue(text);
        rs->Update();
    }
    rs->UpdateBatch();
    for (const QString &text : kTexts) {
        QString literal = text;
        literal.replace('\'', "''");
        exec(QStringLiteral("INSERT INTO USE1 (MC, NT, BZ, WB, SL) VALUES ('%1', '%1', '%1', '%1', '%1')")
                 .arg(literal));
    }

    QStringList expected;
    for (const QString &text : kTexts + kTexts)
        expected << "text:" + text;
    for (const QString &column : columns) {
        SCOPED_TRACE(column.toStdString());
        const QStringList values = stored("USE1", column);
        ASSERT_FALSE(values.isEmpty());
        // The row there before: the number the changed column held becomes its text.
        EXPECT_EQ(values.first(), column == "SL" ? "text:42" : column == "MC" ? "text:kept" : "null");
        EXPECT_EQ(values.mid(1), expected);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(NumberLikeTextTest);

} // namespace
