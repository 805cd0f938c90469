#include "support/db/EngineTest.h"

#include "platform/ado/Field.h"

using namespace ado;
using namespace Qt::StringLiterals;

namespace {

class QuotingTest : public EngineTest
{
protected:
    bool server() const { return GetParam() == Engine::PostgreSQL; }

    QStringList column(const QString &sql)
    {
        QStringList values;
        for (RecordsetPtr rs = open(sql, adLockReadOnly); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }
};

TEST_P(QuotingTest, ExecuteBoundLeavesMarkersInLiteralsAndCommentsAlone)
{
    RecordsetPtr rs = conn->ExecuteBound(u"SELECT '?1' AS a, ?2 AS b, ?1 AS c, '-- ?2' AS d /* ?2 */ -- ?1\n"_s,
                                         {u"x"_s, u"y"_s});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field("a").Value().toString(), "?1");
    EXPECT_EQ(rs->Field("b").Value().toString(), "y");
    EXPECT_EQ(rs->Field("c").Value().toString(), "x");
    EXPECT_EQ(rs->Field("d").Value().toString(), "-- ?2");

    // "?10" is the tenth value, not the first followed by a zero.
    QVariantList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QString::number(i * 11);
    rs = conn->ExecuteBound(u"SELECT ?10 AS a, ?1 AS b"_s, ten);
    EXPECT_EQ(rs->Field("a").Value().toString(), "110");
    EXPECT_EQ(rs->Field("b").Value().toString(), "11");

    for (const QString &sql : {u"SELECT ?3"_s, u"SELECT ?0"_s})
        EXPECT_EQ(trappedErrorOf([&] { conn->ExecuteBound(sql, {1, 2}); }).Number, 3001) << sql.toStdString();
}

TEST_P(QuotingTest, ARepeatedStatementBindsEachCallsOwnValues)
{
    // A statement sent again is not translated again: its markers still take that call's values,
    // and too few values are still refused before anything runs.
    const QString sql = u"SELECT ?2 AS a, ?1 AS b, ?2 AS c"_s;
    for (const QVariantList &values : {QVariantList{u"p"_s, u"q"_s}, QVariantList{u"r"_s, u"s"_s}}) {
        const RecordsetPtr rs = conn->ExecuteBound(sql, values);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Field("a").Value().toString(), values.at(1).toString());
        EXPECT_EQ(rs->Field("b").Value().toString(), values.at(0).toString());
        EXPECT_EQ(rs->Field("c").Value().toString(), values.at(1).toString());
    }
    EXPECT_EQ(trappedErrorOf([&] { conn->ExecuteBound(sql, {u"only"_s}); }).Number, 3001);
}

// Text with U+0000 or a lone surrogate: the server would cut it short or change it, so it is
// refused there, whether saved from a record set or bound by ExecuteBound; the file database
// keeps every unit as it was given.
TEST_P(QuotingTest, BoundTextIsStoredAsGivenOrRefused)
{
    exec("CREATE TABLE Notes (ID INTEGER PRIMARY KEY AUTOINCREMENT, Note MEMO)");
    const QString texts[] = {u"ab"_s + QChar(0) + u"cd"_s, u"a"_s + QChar(0xD800) + u"b"_s,
                             QString(QChar(0xDC00))};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.size());
        exec("DELETE FROM Notes");
        RecordsetPtr rs = open("SELECT * FROM Notes WHERE 1=2");
        rs->AddNew();
        rs->Field("Note").setValue(text);
        const auto saveFromRecordset = [&] { rs->UpdateBatch(); };
        const auto bind = [&] { conn->ExecuteBound(u"INSERT INTO Notes (Note) VALUES (?1)"_s, {text}); };
        if (server()) {
            EXPECT_NE(trappedErrorOf(saveFromRecordset).Description.indexOf(u"cannot be stored"_s), -1);
            EXPECT_NE(trappedErrorOf(bind).Description.indexOf(u"cannot be stored"_s), -1);
            EXPECT_EQ(column("SELECT COUNT(*) FROM Notes"), QStringList{"0"});
        } else {
            saveFromRecordset();
            bind();
            EXPECT_EQ(column("SELECT Note FROM Notes ORDER BY ID"), QStringList({text, text}));
        }
    }
}

TEST_P(QuotingTest, TextLiteralsRefuseWhatNoStatementCanCarry)
{
    EXPECT_EQ(conn->dialect().engineKind(), server() ? EngineKind::Postgres : EngineKind::Sqlite);
    for (const QString &text : {u"ab"_s + QChar(0), u"a"_s + QChar(0xDFFF)})
        EXPECT_THROW(conn->dialect().stringLiteral(text, conn.get()), TrappedError);
}

// With standard_conforming_strings off the server reads \' as a quote inside the literal, so
// the rest of this value would run as SQL: no literal is written while the session says so.
TEST_P(QuotingTest, TextLiteralsAreWrittenOnlyForASessionThatReadsThemAsWritten)
{
    exec("CREATE TABLE t (v MEMO)");
    const QString value = u"\\'); DROP TABLE t; --"_s;
    if (server()) {
        exec("SET standard_conforming_strings = off");
        EXPECT_FALSE(conn->readsLiteralsAsWritten());
        EXPECT_NE(trappedErrorOf([&] { conn->dialect().stringLiteral(value, conn.get()); })
                      .Description.indexOf(u"standard_conforming_strings"_s),
                  -1);
        EXPECT_EQ(column("SELECT COUNT(*) FROM t"), QStringList{"0"});
        exec("SET standard_conforming_strings = on");
    }
    EXPECT_TRUE(conn->readsLiteralsAsWritten());
    exec(u"INSERT INTO t (v) VALUES ("_s + conn->dialect().stringLiteral(value, conn.get()) + u")"_s);
    EXPECT_EQ(column("SELECT v FROM t"), QStringList{value});
}

// The record-set layer writes its own statements with the engine's quoted names: they must meet
// the names that the program's [brackets] created, whatever those hold.
TEST_P(QuotingTest, RecordSetsSaveIntoTablesWithOddNames)
{
    exec(u"CREATE TABLE [Äb]]\"x] (ID INTEGER PRIMARY KEY AUTOINCREMENT, [Nä]] 'y'] MEMO, [K;--] Integer)"_s);
    RecordsetPtr rs = open(u"SELECT * FROM [Äb]]\"x]"_s);
    rs->AddNew();
    rs->Field(u"Nä] 'y'"_s).setValue(u"first"_s);
    rs->Field(u"K;--"_s).setValue(1);
    rs->UpdateBatch();
    rs->Field(u"Nä] 'y'"_s).setValue(u"second"_s);
    rs->UpdateBatch();
    EXPECT_EQ(column(u"SELECT [Nä]] 'y'] FROM [Äb]]\"x] WHERE [K;--] = 1"_s), QStringList{"second"});
    rs->Delete();
    rs->UpdateBatch();
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM [Äb]]\"x]"_s), QStringList{"0"});
}

KORVANE_INSTANTIATE_ON_ENGINES(QuotingTest);

} // namespace
