// The rows of composed selections: saving by number or as a new row, reading a row back with the
// defaults of its Null columns, and deleting one row.

#include "query/RemindSub_Cls.h"

#include "support/db/StatementCounter.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "platform/ado/Field.h"

#include <QDateTime>

#include <optional>

namespace {

const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

class ComposedSelectionTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VDBSelect());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_VDBSelect()); // brings VTC_Apply
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // A stored row with only a name; every other column Null. Answers its number.
    QString addBareRow(const QString &name)
    {
        conn->ExecuteBound("INSERT INTO TSysVDBSelect (VTC_ViewName) VALUES (?1)", {name});
        return scalar("SELECT Max(VTC_XH) FROM TSysVDBSelect").toString();
    }

    QVariant column(const QString &number, const char *name)
    {
        return scalar(QStringLiteral("SELECT %1 FROM TSysVDBSelect WHERE VTC_XH=%2").arg(QLatin1String(name), number));
    }

    qint32 rowCount() { return scalar("SELECT Count(*) FROM TSysVDBSelect").toInt(); }

    static bool programConnectionOpen()
    {
        return gDBBase->DB_Connection_ADO && gDBBase->DB_Connection_ADO->State() == ado::adStateOpen;
    }

    std::optional<TestMessageHandler> messages; // installed after the program's own
};

// A temporary number, an empty one and a number naming no row all insert; a number naming a row
// rewrites that row. The group key lands in VTC_Tag and FatherKey, a selection never read keeps
// its zero date, and the close flag decides whether the connection stays open.
TEST_P(ComposedSelectionTest, SavingInsertsUnlessTheNumberNamesARow)
{
    const QString existing = addBareRow("old");
    const struct
    {
        QString id;
        bool close;
        bool inserts;
    } cases[] = {
        {"N1", false, true}, {"N1", true, true},        {"999", false, true},
        {"", true, true},    {existing, false, false}, {existing, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(("id " + c.id + (c.close ? ", closing" : ", left open")).toStdString());
        ASSERT_TRUE(gDBBase->OpenConnection());
        const qint32 before = rowCount();
        const QString maxBefore = scalar("SELECT Max(VTC_XH) FROM TSysVDBSelect").toString();
        RemindSub_Cls selection;
        selection.RemindID = c.id;
        selection.RemindName = "Sel " + c.id;

        ASSERT_TRUE(selection.SavetoDBVSel("Form7", true, c.close));

        EXPECT_EQ(programConnectionOpen(), !c.close);
        EXPECT_EQ(rowCount(), before + (c.inserts ? 1 : 0));
        if (c.inserts) {
            EXPECT_GT(selection.RemindID.toLongLong(), maxBefore.toLongLong());
        } else {
            EXPECT_EQ(selection.RemindID, existing);
        }
        EXPECT_NE(selection.RemindID, "999");
        EXPECT_EQ(selection.FatherKey, "Form7");
        EXPECT_EQ(column(selection.RemindID, "VTC_Tag").toString(), "Form7");
        EXPECT_EQ(column(selection.RemindID, "VTC_ViewName").toString(), "Sel " + c.id);
        EXPECT_EQ(vb::CDate(column(selection.RemindID, "VTC_CDate")), kZeroDate);
        EXPECT_EQ(column(selection.RemindID, "VTC_TableType").toInt(), 0);
        EXPECT_EQ(column(selection.RemindID, "VTC_Apply").toInt(), 0);
    }
    EXPECT_TRUE(messages->questions.isEmpty());
}

// Every member the row holds comes back, texts with quotes and SQL in them included.
TEST_P(ComposedSelectionTest, ASavedSelectionReadsBackByItsNumber)
{
    const QString q = QStringLiteral("it's '; Delete from TSysVDBSelect; --");
    RemindSub_Cls saved;
    saved.RemindID = "N4";
    saved.rMainTable = "USE1" + q;
    saved.RemindName = "名称" + q;
    saved.InputField = "USE1.MC" + q;
    saved.Type_ = 2;
    saved.RSQLTxt = "USE1.MC" + q;
    saved.RSQlWhere = "USE1.MC='x'" + q;
    saved.GroupStr = "USE1.MC" + q;
    saved.RSQlSort = "USE1.ID_XH" + q;
    saved.RSQlUser = "Wang" + q;
    saved.rApply = 3;
    saved.RInfo = "ext" + q;
    saved.RCreatTime = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15));
    ASSERT_TRUE(saved.SavetoDBVSel("Form'1", true, true));

    RemindSub_Cls read;
    ASSERT_TRUE(read.ReadDBVSelByID(saved.RemindID));
    EXPECT_EQ(read.RemindID, saved.RemindID);
    EXPECT_EQ(read.rMainTable, saved.rMainTable);
    EXPECT_EQ(read.RemindName, saved.RemindName);
    EXPECT_EQ(read.InputField, saved.InputField);
    EXPECT_EQ(read.Type_, 2);
    EXPECT_EQ(read.RSQLTxt, saved.RSQLTxt);
    EXPECT_EQ(read.RSQlWhere, saved.RSQlWhere);
    EXPECT_EQ(read.GroupStr, saved.GroupStr);
    EXPECT_EQ(read.RSQlSort, saved.RSQlSort);
    EXPECT_EQ(read.RSQlUser, saved.RSQlUser);
    EXPECT_EQ(read.FatherKey, "Form'1");
    EXPECT_EQ(read.rApply, 3);
    EXPECT_EQ(read.RInfo, saved.RInfo);
    EXPECT_EQ(read.RCreatTime, saved.RCreatTime);

    // Saved again under its number: the same row, changed in place.
    read.RemindName = "renamed";
    ASSERT_TRUE(read.SavetoDBVSel("Form'1", true, true));
    EXPECT_EQ(read.RemindID, saved.RemindID);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(column(saved.RemindID, "VTC_ViewName").toString(), "renamed");
}

// A number naming no row reads nothing and leaves the object as it was; a text that is no number
// does not reach the database at all.
TEST_P(ComposedSelectionTest, ReadingByANumberThatNamesNoRow)
{
    addBareRow("only");
    const struct
    {
        const char *id;
        bool runsStatement;
    } cases[] = {{"999", true}, {"", false}, {"N1", false}, {"1 or 1=1", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        RemindSub_Cls selection;
        selection.RemindName = "kept";
        StatementCounter counter;
        EXPECT_FALSE(selection.ReadDBVSelByID(QString::fromLatin1(c.id)));
        EXPECT_EQ(counter.on("TSysVDBSelect") > 0, c.runsStatement);
        EXPECT_EQ(selection.RemindName, "kept");
        EXPECT_EQ(selection.RemindID, "");
    }
    EXPECT_TRUE(messages->questions.isEmpty());
}

// Rows from before the order column and rows that never set a value read with the defaults; the
// record set is not moved.
TEST_P(ComposedSelectionTest, NullColumnsReadAsTheirDefaults)
{
    const QString bare = addBareRow("bare");
    addBareRow("second");
    const ado::RecordsetPtr rows = open("SELECT * FROM TSysVDBSelect ORDER BY VTC_XH");
    RemindSub_Cls selection;
    selection.rApply = 5;
    selection.Type_ = 1;
    selection.RSQlWhere = "stale";

    ASSERT_TRUE(selection.ReadDBVSelByReset(rows));

    EXPECT_EQ(rows->AbsolutePosition(), 1);
    EXPECT_EQ(selection.RemindID, bare);
    EXPECT_EQ(selection.RemindName, "bare");
    EXPECT_EQ(selection.rApply, 0);
    EXPECT_EQ(selection.Type_, 0);
    EXPECT_EQ(selection.RCreatTime, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    for (const QString *text : {&selection.rMainTable, &selection.InputField, &selection.RSQLTxt, &selection.RSQlWhere,
                                &selection.GroupStr, &selection.RSQlSort, &selection.RSQlUser, &selection.FatherKey,
                                &selection.RInfo})
        EXPECT_EQ(*text, "");

    rows->MoveLast();
    rows->MoveNext();
    EXPECT_EQ(trappedErrorOf([&] { selection.ReadDBVSelByReset(rows); }).Number, 3021); // no current row
}

// The selections of a form come back in their order within the group, other groups left out.
TEST_P(ComposedSelectionTest, AGroupReadsBackInItsOrder)
{
    const struct
    {
        const char *name;
        qint16 order;
        const char *group;
    } saved[] = {{"third", 3, "Form1"}, {"first", 1, "Form1"}, {"other", 0, "Form2"}, {"second", 2, "Form1"}};
    for (const auto &s : saved) {
        RemindSub_Cls selection;
        selection.RemindID = "N" + QString::number(s.order);
        selection.RemindName = QString::fromLatin1(s.name);
        selection.rApply = s.order;
        ASSERT_TRUE(selection.SavetoDBVSel(QString::fromLatin1(s.group), true, false));
    }
    QStringList names;
    for (const ado::RecordsetPtr rows = conn->ExecuteBound(
             "SELECT * FROM TSysVDBSelect WHERE VTC_Tag=?1 ORDER BY VTC_Apply ASC", {"form1"});
         !rows->Eof(); rows->MoveNext()) {
        RemindSub_Cls selection;
        ASSERT_TRUE(selection.ReadDBVSelByReset(rows));
        EXPECT_EQ(selection.FatherKey, "Form1");
        names << selection.RemindName + ":" + QString::number(selection.rApply);
    }
    EXPECT_EQ(names, (QStringList{"first:1", "second:2", "third:3"}));
}

// Only a stored number deletes, and only its own row; the other texts run nothing. The object
// keeps its number; the close flag decides whether the connection stays open.
TEST_P(ComposedSelectionTest, DeletingTakesOnlyTheOneRow)
{
    const QString kept = addBareRow("kept");
    const QString a = addBareRow("a");
    const QString b = addBareRow("b");
    const struct
    {
        QString id;
        bool close;
        bool result;
        qint32 rowsLeft;
        bool runsStatement;
    } cases[] = {
        {"", true, false, 3, false},      {"N2", true, false, 3, false}, {"1 or 1=1", false, false, 3, false},
        {"999", false, true, 3, true},    {a, false, true, 2, true},
        {b, true, true, 1, true},
    };
    ASSERT_EQ(rowCount(), 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(("id " + c.id).toStdString());
        ASSERT_TRUE(gDBBase->OpenConnection());
        RemindSub_Cls selection;
        selection.RemindID = c.id;
        StatementCounter counter;
        EXPECT_EQ(selection.DelInVSel(c.close), c.result);
        EXPECT_EQ(counter.on("TSysVDBSelect") > 0, c.runsStatement);
        EXPECT_EQ(selection.RemindID, c.id);
        EXPECT_EQ(rowCount(), c.rowsLeft);
        if (c.runsStatement) {
            EXPECT_EQ(programConnectionOpen(), !c.close);
        }
    }
    EXPECT_EQ(scalar("SELECT VTC_ViewName FROM TSysVDBSelect").toString(), "kept");
    EXPECT_EQ(column(kept, "VTC_ViewName").toString(), "kept");
}

// A save that fails answers false without a word or a log entry, and the object keeps its
// number and group key, so the designer can try again.
TEST_P(ComposedSelectionTest, AFailedSaveAnswersFalseQuietly)
{
    exec("DROP TABLE TSysVDBSelect");
    RemindSub_Cls selection;
    selection.RemindID = "N1";
    selection.FatherKey = "Form1";
    EXPECT_FALSE(selection.SavetoDBVSel("Form2", true, true));
    EXPECT_EQ(selection.RemindID, "N1");
    EXPECT_EQ(selection.FatherKey, "Form1");
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(errorLogRows().isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(ComposedSelectionTest);

} // namespace
