/*
 * Runs queries on a NOCASE text column and checks that equality, LIKE, ordering, grouping,
 * DISTINCT and IN all disregard ASCII case. The fixture fills a small table before the test, and
 * each query's first column is compared, as text and in row order, with an expected list.
 */
#include "support/db/EngineTest.h"

using namespace ado;

namespace {

class CaseInsensitiveTextTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE W (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(20) COLLATE NOCASE)");
        // 'abc' and 'ABC' tie when case is ignored, and 'B' shows how the rows are sorted: by
        // plain character codes it would come before 'abc', without case it comes last.
        exec("INSERT INTO W (Name) VALUES ('abc'), ('ABC'), ('Abd'), ('abe'), ('B')");
    }

    QStringList column(const QString &sql)
    {
        QStringList values;
        for (RecordsetPtr rs = open(sql); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }
};

TEST_P(CaseInsensitiveTextTest, ComparisonsIgnoreAsciiCase)
{
    const struct
    {
        const char *sql;
        // Counts are compared as text too: grouping puts 'abc' and 'ABC' together, which gives "2"
        // and then "1" for each other name.
        QStringList expected;
    } cases[] = {
        {"SELECT Name FROM W WHERE Name = 'ABC' ORDER BY ID", {"abc", "ABC"}},
        {"SELECT Name FROM W WHERE Name LIKE 'AB%' ORDER BY ID", {"abc", "ABC", "Abd", "abe"}},
        {"SELECT Name FROM W WHERE Name > 'abd' ORDER BY ID", {"abe", "B"}},
        {"SELECT Name FROM W ORDER BY Name, ID", {"abc", "ABC", "Abd", "abe", "B"}},
        {"SELECT Count(*) FROM W GROUP BY Name ORDER BY Name", {"2", "1", "1", "1"}},
        {"SELECT Count(*) FROM (SELECT DISTINCT Name FROM W)", {"4"}},
        {"SELECT Name FROM W WHERE Name IN ('ABE', 'b') ORDER BY ID", {"abe", "B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(column(QString::fromUtf8(c.sql)), c.expected);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(CaseInsensitiveTextTest);

} // namespace
