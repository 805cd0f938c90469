/*
 * Stores number-like strings in text columns and checks that they come back as strings, character
 * for character. The fixture writes one list by two routes, SQL literals and a record set; a test
 * that uses both in turn expects the list twice over. Tables are also followed past their
 * creation, through an added column, a rebuild, and closing and reopening the file. Tests that
 * depend on the file database skip on other engines.
 */
#include "support/db/EngineTest.h"

#include "platform/ado/schema/SqliteSchema.h"

// Text that looks like a number stays the text it was, in every column type that holds text.

using namespace ado;

namespace {

// Each text would change if it passed through a number: "007" would become 7, "1.50" would become
// 1.5, " 12" would lose its space, and the twenty digits exceed a signed 64-bit integer. None
// contains a single quote, which insertAsLiterals relies on.
const QStringList kNumberLikeTexts = {"007", "1.50", "12345678901234567890", "1e999", " 12", "0x1F", "-0"};

class TextColumnsTest : public EngineTest
{
protected:
    QStringList texts(const QString &sql)
    {
        QStringList values;
        for (RecordsetPtr rs = open(sql, adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->Field(0).Value();
            // The type is checked before the conversion, because toString would turn a number 12
            // into "12" and hide the difference.
            EXPECT_EQ(v.typeId(), QMetaType::QString) << v.toString().toStdString();
            values << v.toString();
        }
        return values;
    }

    void insertAsLiterals(const QString &table, const QString &column)
    {
        for (const QString &text : kNumberLikeTexts)
            exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('%3')").arg(table, column, text));
    }

    void insertThroughRecordSet(const QString &table, const QString &column)
    {
        // The condition is never true, so the set opens with the table's columns but no rows, and
        // holds only what is added below.
        RecordsetPtr rs = open(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        for (const QString &text : kNumberLikeTexts) {
            rs->AddNew();
            rs->Field(column).setValue(text);
            rs->Update();
        }
        // Under a batch lock the added rows reach the table only here, not at Update.
        rs->UpdateBatch();
    }
};

TEST_P(TextColumnsTest, NumberLikeTextsComeBackAsWrittenInEveryTextType)
{
    const char *const types[] = {"MEMO",    "Text(50)", "VarWChar(255)", "VarChar(50)", "NVarChar(50)", "Char(30)",
                                 "WChar",   "LongText", "LongChar",      "NText",       "String(40)",   "BSTR"};
    for (const char *type : types) {
        SCOPED_TRACE(type);
        exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, V %1)").arg(QLatin1String(type)));
        insertAsLiterals("T", "V");
        insertThroughRecordSet("T", "V");
        // Seven rows from the literals, then seven from the record set; ID keeps them in that
        // order.
        EXPECT_EQ(texts("SELECT V FROM T ORDER BY ID"), kNumberLikeTexts + kNumberLikeTexts);
        // A column added later holds text the same way.
        exec(QStringLiteral("ALTER TABLE T ADD COLUMN W %1").arg(QLatin1String(type)));
        exec("UPDATE T SET W = V");
        EXPECT_EQ(texts("SELECT W FROM T ORDER BY ID"), kNumberLikeTexts + kNumberLikeTexts);
        // The next type creates T again, so the name must be free.
        exec("DROP TABLE T");
    }
}

TEST_P(TextColumnsTest, TextTypesStillReportTheirRecordSetTypes)
{
    exec("CREATE TABLE T (M MEMO, S VarWChar(40), G String(20))");
    // The table is empty, so types and sizes must come from the columns, not from stored values.
    RecordsetPtr rs = open("SELECT * FROM T", adLockReadOnly);
    EXPECT_EQ(rs->Field("M").Type(), adLongVarWChar);
    EXPECT_EQ(rs->Field("S").Type(), adVarWChar);
    EXPECT_EQ(rs->Field("S").DefinedSize(), 40);
    EXPECT_EQ(rs->Field("G").Type(), adVarWChar);
    EXPECT_EQ(rs->Field("G").DefinedSize(), 20);
}

// The opposite limit: keeping text as written must not turn currency and date columns into text
// columns.
TEST_P(TextColumnsTest, TheProgramsNamesOfNumbersAndDatesHoldNoText)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "names of the file database's type table";
    // As the program's type-name table spells currency and dates.
    exec("CREATE TABLE N (C Currerncy, D DBDate)");
    exec("INSERT INTO N (C, D) VALUES (12.5, #2024-05-01#)");
    RecordsetPtr rs = open("SELECT C, D FROM N", adLockReadOnly);
    EXPECT_EQ(rs->Field("C").Type(), adCurrency);
    EXPECT_EQ(rs->Field("C").Value(), QVariant(12.5));
    EXPECT_EQ(rs->Field("D").Type(), adDate);
    EXPECT_EQ(rs->Field("D").Value(), QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0))));
}

TEST_P(TextColumnsTest, TheFileDatabasesCatalogueKeepsTextThroughARebuild)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the file database's own catalogue";
    schema::SqliteSchema catalogue(conn);
    schema::Table shape;
    shape.name = "Made";
    for (const char *type : {"MEMO", "VarWChar(20)"}) {
        schema::Column column;
        column.name = type[0] == 'M' ? "M" : "S";
        column.declaredType = QString::fromLatin1(type);
        shape.columns << column;
    }
    catalogue.create(shape);
    insertAsLiterals("Made", "M");
    // Rebuilds from the shape read back from the database. The literals are already stored and
    // must survive it; the record set's rows then test the rebuilt column.
    catalogue.rebuild(catalogue.table("Made"));
    insertThroughRecordSet("Made", "M");
    EXPECT_EQ(texts("SELECT M FROM Made"), kNumberLikeTexts + kNumberLikeTexts);
    EXPECT_EQ(catalogue.table("Made").columns.first().type(), adLongVarWChar);
}

TEST_P(TextColumnsTest, FilesMadeWithPlainMemoStillReportIt)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "a file of the file database";
    conn->ExecuteBound("CREATE TABLE Old (ID INTEGER PRIMARY KEY, M MEMO)", {});
    conn->ExecuteBound("INSERT INTO Old (M) VALUES (?1)", {QStringLiteral("text")});
    conn->Close();
    conn->Open(connectionText());
    RecordsetPtr rs = open("SELECT M FROM Old", adLockReadOnly);
    EXPECT_EQ(rs->Field("M").Type(), adLongVarWChar);
    EXPECT_EQ(rs->Field("M").Value(), QVariant(QStringLiteral("text")));
}

// A file of an earlier version declared memo columns as plain MEMO, where SQLite keeps number-like
// text as a number: once opened, they keep what is written to them as written, and what they held.
TEST_P(TextColumnsTest, MemoColumnsOfEarlierFilesKeepTextWrittenToThem)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "a file of the file database";
    conn->ExecuteBound("CREATE TABLE Old (ID INTEGER CONSTRAINT PK_ID PRIMARY KEY AUTOINCREMENT, "
                       "M MEMO COLLATE NOCASE, S String(20) COLLATE NOCASE, N Integer, "
                       "Made Date DEFAULT (strftime('%Y-%m-%d 00:00:00','now','localtime')))",
                       {});
    conn->ExecuteBound("CREATE UNIQUE INDEX Old_S ON Old (S)", {});
    // MEMO and String(20) both have numeric affinity in SQLite, so row 2 starts out holding the
    // numbers 42 and 43, although 43 is given as text.
    conn->ExecuteBound("INSERT INTO Old (M, S, N) VALUES ('kept', 'k', 1), (42, '43', 2)", {});
    conn->Close();
    conn->Open(connectionText());

    insertThroughRecordSet("Old", "M");
    EXPECT_EQ(texts("SELECT M FROM Old ORDER BY ID"), QStringList({"kept", "42"}) + kNumberLikeTexts);
    RecordsetPtr rs = open("SELECT * FROM Old WHERE ID = 1");
    rs->Field("S").setValue("007");
    rs->UpdateBatch();
    // Only the first two rows have a value in S; the seven added through M leave it null, which a
    // unique index allows repeatedly.
    EXPECT_EQ(texts("SELECT S FROM Old WHERE ID <= 2 ORDER BY ID"), QStringList({"007", "43"}));
    EXPECT_EQ(scalar("SELECT N FROM Old WHERE ID = 2"), QVariant(2)) << "a number column stays one";
    EXPECT_EQ(open("SELECT M FROM Old", adLockReadOnly)->Field("M").Type(), adLongVarWChar);
    EXPECT_EQ(scalar("SELECT Count(*) FROM Old WHERE M = 'KEPT'").toInt(), 1) << "still ignoring case";
    EXPECT_ANY_THROW(conn->ExecuteBound("INSERT INTO Old (S) VALUES ('43')", {})) << "the unique index stays";
    // AUTOINCREMENT records the highest ID used: 2 + 7 = 9. The refused insert above must not
    // advance it.
    EXPECT_EQ(scalar("SELECT seq FROM sqlite_sequence WHERE name = 'Old'").toInt(), 2 + kNumberLikeTexts.size());
    // The rows added after reopening give no value for Made, so a lost default would leave nulls.
    EXPECT_EQ(scalar("SELECT Count(*) FROM Old WHERE Made IS NULL").toInt(), 0) << "the computed default stays";
}

KORVANE_INSTANTIATE_ON_ENGINES(TextColumnsTest);

} // namespace
