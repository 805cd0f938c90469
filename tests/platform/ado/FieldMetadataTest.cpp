/*
 * Checks what the fields of an opened record set report about their columns and values, once for
 * each engine the fixture is instantiated on. SetUp creates one table T with a column per declared
 * type, and the tests query it empty for metadata, fill it for values, or select expressions that
 * have no declared type. Lookups by a wrong name, index or property must end in the same error
 * number.
 */
#include "support/db/EngineTest.h"

#include "core/TrappedError.h"

#include <functional>

using namespace ado;

namespace {

// Gives each test a fresh, empty table T on the engine under test.
class FieldTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before a statement is run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // F is the one data column declared NOT NULL, which is why its expected attributes lack
        // the two nullable flags.
        exec("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, I Integer, D Double, "
             "S VarWChar(40) COLLATE NOCASE, M MEMO COLLATE NOCASE, B OLEOBJECT, DT Date, F Bit NOT NULL DEFAULT 0, "
             "C Currency)");
    }
};

TEST_P(FieldTest, DeclaredTypesGiveRecordSetTypesSizesAndAttributes)
{
    // T has no rows here, so types, sizes and attributes have to come from the declarations and
    // not from values.
    RecordsetPtr rs = open("SELECT * FROM T");
    const struct
    {
        const char *name;
        DataTypeEnum type;
        qint32 size;
        qint32 attributes;
    } cases[] = {
        {"ID", adInteger, 4, adFldFixed | adFldKeyColumn},
        {"I", adInteger, 4, adFldUpdatable | adFldFixed | adFldIsNullable | adFldMayBeNull},
        {"D", adDouble, 8, adFldUpdatable | adFldFixed | adFldIsNullable | adFldMayBeNull},
        {"S", adVarWChar, 40, adFldUpdatable | adFldIsNullable | adFldMayBeNull},
        {"M", adLongVarWChar, 536870910, adFldUpdatable | adFldIsNullable | adFldMayBeNull | adFldLong},
        {"B", adLongVarBinary, 1073741823, adFldUpdatable | adFldIsNullable | adFldMayBeNull | adFldLong},
        {"DT", adDate, 8, adFldUpdatable | adFldFixed | adFldIsNullable | adFldMayBeNull},
        {"F", adBoolean, 2, adFldUpdatable | adFldFixed},
        {"C", adCurrency, 8, adFldUpdatable | adFldFixed | adFldIsNullable | adFldMayBeNull},
    };
    // A fatal check, because the loop would silently pass over a column that has no entry in the
    // table above.
    ASSERT_EQ(rs->Fields().Count(), int(std::size(cases)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup uses the lower-case name while Name() must return the declared spelling: "dt"
        // finds the field that calls itself "DT".
        const Field f = rs->Fields()[QString::fromLatin1(c.name).toLower()];
        EXPECT_EQ(f.Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(f.Type(), c.type);
        EXPECT_EQ(f.DefinedSize(), c.size);
        EXPECT_EQ(f.Attributes(), c.attributes);
    }
    EXPECT_TRUE(rs->Field("ID").KeyColumn());
    EXPECT_TRUE(rs->Field("ID").Property("ISAUTOINCREMENT").toBool());
    EXPECT_FALSE(rs->Field("I").KeyColumn());
    EXPECT_EQ(rs->Field("S").Property("BASETABLENAME").toString().toUpper(), "T"); // the server folds table names
}

TEST_P(FieldTest, ValuesKeepNullApartFromEmptyTextAndComeBackTyped)
{
    // The two rows mirror each other: the first has empty text in S and Null in M, the second has
    // Null in S and text in M. Treating empty text as Null would fail on the first row.
    exec("INSERT INTO T (I, D, S, M, DT, F, C) VALUES "
         "(7, 2.5, '', NULL, #2024-05-01 13:45:00#, True, 12.5)");
    exec("INSERT INTO T (I, D, S, M, DT, F, C) VALUES (NULL, NULL, NULL, 'long text', NULL, False, NULL)");
    RecordsetPtr writer = open("SELECT ID, B FROM T WHERE ID = 1");
    writer->Field("B").setValue(QByteArray::fromHex("00FF10"));
    writer->UpdateBatch(); // binary values travel as bound parameters
    RecordsetPtr rs = open("SELECT * FROM T ORDER BY ID");
    EXPECT_EQ(rs->Field("ID").Value(), QVariant(1));
    EXPECT_EQ(rs->Field("I").Value().typeId(), QMetaType::Int);
    EXPECT_EQ(rs->Field("D").Value(), QVariant(2.5));
    EXPECT_FALSE(rs->Field("S").Value().isNull());
    EXPECT_EQ(rs->Field("S").Value(), QVariant(QString("")));
    EXPECT_TRUE(rs->Field("M").Value().isNull());
    EXPECT_EQ(rs->Field("B").Value().toByteArray(), QByteArray::fromHex("00FF10"));
    EXPECT_EQ(rs->Field("DT").Value(), QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 45))));
    EXPECT_EQ(rs->Field("F").Value(), QVariant(true));
    EXPECT_EQ(rs->Field("B").ActualSize(), 3);
    EXPECT_EQ(rs->Field("S").ActualSize(), 0);
    // Nothing was edited in this set, so the original and underlying values equal the current one.
    EXPECT_EQ(rs->Field("D").OriginalValue(), QVariant(2.5));
    EXPECT_EQ(rs->Field("D").UnderlyingValue(), QVariant(2.5));

    rs->MoveNext();
    EXPECT_TRUE(rs->Field("I").Value().isNull());
    EXPECT_TRUE(rs->Field("S").Value().isNull());
    EXPECT_EQ(rs->Field("F").Value(), QVariant(false));
    // Successive GetChunk calls continue where the last one stopped, even though the field is
    // looked up anew each time. From 'long text' the first call takes 4 characters, the second the
    // 5 that are left although 100 are asked for, and the third gives Null.
    EXPECT_EQ(rs->Field("M").GetChunk(4), QVariant("long"));
    EXPECT_EQ(rs->Field("M").GetChunk(100), QVariant(" text"));
    EXPECT_TRUE(rs->Field("M").GetChunk(4).isNull());
    rs->MovePrevious();
    EXPECT_EQ(rs->Field("B").GetChunk(2).toByteArray(), QByteArray::fromHex("00FF"));
}

TEST_P(FieldTest, ExpressionColumnsAreTypedFromTheirValues)
{
    // The dates are inserted as plain text, so Max(DT) can be recognised as a date only by its
    // value or its source column.
    exec("INSERT INTO T (I, D, DT, F) VALUES (1, 1.0, '2024-01-02 00:00:00', 0), (3, 2.5, '2024-03-04 05:06:07', 0)");
    RecordsetPtr rs = open("SELECT Count(*) AS N, Max(DT) AS Last, Sum(D) AS Total, 'a' || 'b' AS Txt, "
                            "Null AS Empty FROM T");
    EXPECT_EQ(rs->Field("N").Type(), adInteger);
    EXPECT_EQ(rs->Field("N").Value(), QVariant(2));
    EXPECT_EQ(rs->Field("Last").Type(), adDate);
    EXPECT_EQ(rs->Field("Last").Value(), QVariant(QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7))));
    EXPECT_EQ(rs->Field("Total").Type(), adDouble);
    EXPECT_EQ(rs->Field("Txt").Type(), adVarWChar);
    EXPECT_TRUE(rs->Field("Empty").Value().isNull());
    // The alias is found without regard to case and keeps the spelling of the query.
    EXPECT_EQ(rs->Field("n").Name(), "N");
}

TEST_P(FieldTest, UnknownFieldsAndPropertiesRaiseItemNotFound)
{
    RecordsetPtr rs = open("SELECT * FROM T");
    // An unknown name, an index beyond the nine columns and an unknown property must all give the
    // same number.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { rs->Field("Nope"); }, [&] { rs->Field(99); }, [&] { rs->Field("I").Property("NOPE"); }}) {
        try {
            call();
            // ADD_FAILURE records the failure without throwing, so the remaining calls are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const TrappedError &e) {
            EXPECT_EQ(e.Number, 3265);
        }
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(FieldTest);

} // namespace
