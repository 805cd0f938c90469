// Ledger relations in TSysTableRelation: saving one, reading them all, deleting them, and the
// relation objects' own rules.

#include "ledger/DB_TbaleKey.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "base/ServiceContact.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"
#include "platform/msgbox/MessageBoxService.h"

#include "LedgerTestSupport.h"
#include "platform/ado/Connection.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// Checks table relations at three levels: the plain objects, their rows in TSysTableRelation, and
// the move of the database's own foreign keys into such rows. The first test needs no database.
// RelationsDbTest creates the empty relation table and supplies the tools the others share: rows()
// reads the result past the tested classes, and refuseNewRows() makes later inserts fail.
// ForeignKeysMoveTest builds on it with one real key, so its tests can compare the stored rows
// with the keys still in force.
TEST(Relations, RuleNamesAndTheCollectionsAdd)
{
    DB_TbaleKey relation;
    const struct
    {
        const char *name;
        qint32 rule;
    } cases[] = {{"cascade", 1}, {"SETNULL", 2}, {"SetDefault", 3}, {"None", 0}, {"", 0}, {"Restrict", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Nine is a rule no case expects, so a call that left the field alone would fail, even in
        // the cases that end in 0.
        relation.UPDATE_RULE = relation.DELETE_RULE = 9;
        // The flag picks the field: true sets UPDATE_RULE, false DELETE_RULE. Case does not
        // matter, and a name outside the three known ones, such as "Restrict" or an empty one,
        // gives 0.
        relation.SelReleBystr(c.name, true);
        EXPECT_EQ(relation.UPDATE_RULE, c.rule);
        relation.SelReleBystr(c.name, false);
        EXPECT_EQ(relation.DELETE_RULE, c.rule);
    }
    EXPECT_EQ(relation.DB_TbaleKeys_().Count(), 0);

    DB_TbaleKeys keys;
    QString child;
    const auto made = keys.Add("USE1", "MC", "USE2", child);
    EXPECT_EQ(child, "MC"); // an empty child column becomes the parent's, in the argument too
    EXPECT_EQ(made->Name, "USE1_USE2");
    EXPECT_EQ(made->Fkfield, "MC");
    EXPECT_EQ(made->tType, 2);
    EXPECT_EQ(made->UPDATE_RULE, 1);
    EXPECT_EQ(made->DELETE_RULE, 1);
    EXPECT_EQ(keys.Item("use1_use2"), made);
    QString other = "DH";
    // The name is built from the two tables alone, so another column pair between USE1 and USE2 is
    // again USE1_USE2. The collection refuses it and keeps the first relation.
    EXPECT_EQ(errorNumberOf([&] { keys.Add("USE1", "MC", "USE2", other); }), 457);
    EXPECT_EQ(keys.Count(), 1);
}

class RelationsDbTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before a statement is run on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // RKey carries no unique constraint. Two rows of one name can therefore be stored, which
        // the reading test depends on.
        exec("CREATE TABLE TSysTableRelation (RelID INTEGER PRIMARY KEY AUTOINCREMENT, MainTable VarWChar(255), "
             "MainField VarWChar(255), SubTable VarWChar(255), SubField VarWChar(255), RKey VarWChar(255))");
        messages = std::make_unique<TestMessageHandler>(); // after the program's own is installed
    }

    void TearDown() override
    {
        messages.reset();
        GlobalsTest::TearDown();
    }

    // "RKey:MainTable.MainField>SubTable.SubField" of every row, sorted.
    QStringList rows()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysTableRelation", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            all << rs->Field("RKey").Value().toString() + ":" + rs->Field("MainTable").Value().toString() + "."
                       + rs->Field("MainField").Value().toString() + ">" + rs->Field("SubTable").Value().toString()
                       + "." + rs->Field("SubField").Value().toString();
        // The query gives no order, so sorting is what makes the list comparable with a fixed
        // expectation.
        all.sort();
        return all;
    }

    // From now on every new relation row is refused; the rows already there stay valid.
    void refuseNewRows()
    {
        // SQLite aborts inserts through a trigger. The other engine gets a check that the positive
        // automatic numbers cannot meet; NOT VALID spares the existing rows from being tested when
        // it is added.
        if (GetParam() == Engine::Sqlite)
            exec("CREATE TRIGGER Refuse BEFORE INSERT ON TSysTableRelation BEGIN SELECT RAISE(ABORT, 'refused'); END");
        else
            exec("ALTER TABLE TSysTableRelation ADD CONSTRAINT Refuse CHECK (RelID < 0) NOT VALID");
    }

    std::unique_ptr<TestMessageHandler> messages;
};

TEST_P(RelationsDbTest, SavingReplacesTheRowOfTheSameName)
{
    ASSERT_TRUE(TTables_cls::CreateRelation("USE1", "MC", "USE2", "KH"));
    ASSERT_TRUE(TTables_cls::CreateRelation("USE1", "DH", "USE2", "DH"));
    // Both calls make the name USE1_USE2, so the second replaces the first: MC>KH is gone and only
    // DH>DH is left.
    EXPECT_EQ(rows(), QStringList{"USE1_USE2:USE1.DH>USE2.DH"});

    // Without a name, saving makes one from the parent column and the child table: "ID" and "USE3"
    // give ID_USE3. Such a save adds a row instead of replacing the one already stored under the
    // made name.
    DB_TbaleKey unnamed;
    unnamed.PKfield = "ID";
    unnamed.FkTable = "USE3";
    unnamed.PkTable = "USE1";
    unnamed.Fkfield = "PID";
    ASSERT_TRUE(unnamed.SavetoDB());
    unnamed.Name = "  ";
    ASSERT_TRUE(unnamed.SavetoDB()); // blanks: the made name again, the first row stays
    DB_TbaleKey quoted;
    quoted.Name = "O'Brien";
    quoted.PkTable = "USE1";
    ASSERT_TRUE(quoted.SavetoDB());
    // The second save must find the first row by a name holding a quote. If the quote were not
    // carried through the SQL correctly, there would be two rows or a failed save.
    ASSERT_TRUE(quoted.SavetoDB());
    EXPECT_EQ(rows(), (QStringList{"ID_USE3:USE1.ID>USE3.PID", "ID_USE3:USE1.ID>USE3.PID", "O'Brien:USE1.>.",
                                   "USE1_USE2:USE1.DH>USE2.DH"}));

    const auto read = TTables_cls::ReadRelation(); // a name twice: nothing at all
    EXPECT_EQ(read->Count(), 0);
    EXPECT_EQ(errorLogRows().size(), 1);
    // With both ID_USE3 rows gone the names are unique again, leaving O'Brien and USE1_USE2 to be
    // read.
    exec("DELETE FROM TSysTableRelation WHERE RKey = 'ID_USE3'");
    const auto relations = TTables_cls::ReadRelation();
    ASSERT_EQ(relations->Count(), 2);
    EXPECT_EQ(relations->Item("USE1_USE2")->FkTable, "USE2");
    // A relation read from the table has tType 0, while one made by the collection's Add has 2.
    EXPECT_EQ(relations->Item("USE1_USE2")->tType, 0);

    EXPECT_TRUE(TTables_cls::DeletAllRala());
    EXPECT_TRUE(rows().isEmpty());
}

// Replacing means removing the old row and inserting the new one. When the insert is refused the
// removal must not remain either, or the relation would be lost.
TEST_P(RelationsDbTest, AFailedSaveKeepsTheOldRelation)
{
    ASSERT_TRUE(TTables_cls::CreateRelation("USE1", "MC", "USE2", "KH"));
    refuseNewRows();
    EXPECT_FALSE(TTables_cls::CreateRelation("USE1", "DH", "USE2", "DH"));
    EXPECT_EQ(rows(), QStringList{"USE1_USE2:USE1.MC>USE2.KH"});
    EXPECT_EQ(errorLogRows().size(), 1);
}

// The database's own foreign keys: Dept.DM is the parent of Staff.DM, made by the schema editor.
class ForeignKeysMoveTest : public RelationsDbTest
{
protected:
    void SetUp() override
    {
        RelationsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->OpenConnection(QString()));
        exec("CREATE TABLE Dept (ID INTEGER PRIMARY KEY, DM VarWChar(20))");
        exec("CREATE TABLE Staff (ID INTEGER PRIMARY KEY, DM VarWChar(20), XM VarWChar(20))");
        exec("INSERT INTO Dept (ID, DM) VALUES (1, 'd1')");
        exec("INSERT INTO Staff (ID, DM, XM) VALUES (1, 'd1', 'Li')");
        ASSERT_TRUE(gDBEdit);
        QString childField = "DM";
        ASSERT_TRUE(gDBEdit->CreateRelation("Dept", "DM", "Staff", childField));
        // Proves the key exists beforehand; otherwise a later count of 0 would say nothing about
        // the move.
        ASSERT_EQ(keyCount(), 1);
        // Boxes requested during the setup would otherwise be counted by the tests that look at
        // the requests.
        MessageBoxService::clear();
    }

    void TearDown() override
    {
        MessageBoxService::clear();
        RelationsDbTest::TearDown();
    }

    // Opens the connection first, so the count does not depend on how the tested call left it.
    qint64 keyCount()
    {
        gDBBase->OpenConnection(QString());
        return gDBBase->DB_Connection_ADO->OpenSchema(ado::adSchemaForeignKeys)->RecordCount();
    }

    // The engines may report table and column names in different case; lowering them lets one
    // expected text serve both.
    QStringList lowerRows()
    {
        QStringList all = rows();
        for (QString &row : all)
            row = row.toLower();
        return all;
    }
};

// A schema editor that refuses to drop a key, as one would for a key it cannot remove.
template <typename Editor>
class RefusingDrops : public Editor
{
public:
    bool DeleteRelation(const QString &, const QString &) override { return false; }
};

TEST_P(RelationsDbTest, WithoutForeignKeysNothingMoves)
{
    EXPECT_TRUE(TTables_cls::MoveEachTableRala());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(messages->errors.isEmpty());
}

TEST_P(ForeignKeysMoveTest, KeysBecomeRowsAndAreDropped)
{
    EXPECT_TRUE(TTables_cls::MoveEachTableRala());
    EXPECT_EQ(lowerRows(), QStringList{"dept_staff:dept.dm>staff.dm"});
    EXPECT_EQ(keyCount(), 0);
    EXPECT_EQ(scalar("SELECT XM FROM Staff WHERE DM = 'd1'").toString(), "Li") << "the data stays";
    exec("INSERT INTO Staff (ID, DM, XM) VALUES (2, 'nowhere', 'Wang')"); // no key holds it back now
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(ForeignKeysMoveTest, ARefusedDropKeepsKeyAndRow)
{
    // Exchanged only now, because SetUp needed the real editor to create the key. All but the
    // dropping is inherited from the engine's own editor.
    if (GetParam() == Engine::Sqlite)
        gDBEdit = std::make_shared<RefusingDrops<DB_Edit_Accsee_Cls>>();
    else
        gDBEdit = std::make_shared<RefusingDrops<DB_Edit_MSSQL_Cls>>();
    // The move still answers true: the relation is stored, and the key it came from simply stays
    // beside it.
    EXPECT_TRUE(TTables_cls::MoveEachTableRala());
    EXPECT_EQ(lowerRows(), QStringList{"dept_staff:dept.dm>staff.dm"});
    EXPECT_EQ(keyCount(), 1);
}

// Rows are stored before keys are dropped. If storing fails, the key must survive, as it is then
// the only record of the relation.
TEST_P(ForeignKeysMoveTest, RowsThatCannotBeStoredDropNothing)
{
    refuseNewRows();
    // The answer has to be waiting before the call, since nobody is there to close the box.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(TTables_cls::MoveEachTableRala());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(keyCount(), 1);
    const QList<MessageBoxService::Request> shown = MessageBoxService::requests();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().title, "关键错误");
    EXPECT_EQ(shown.last().style, 48);
    EXPECT_EQ(shown.last().prompt, "关键错误,请联系托尔瓦论坛\u3000服务联系电话：" + ServiceContact::Telephone()
                                       + "\u3000在线服务QQ：" + ServiceContact::ChatAccount() + "  解决该问题");
    EXPECT_EQ(errorLogRows().size(), 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(RelationsDbTest);
// To GoogleTest a derived fixture is a suite of its own: it needs its own instantiation and does
// not repeat the tests of RelationsDbTest.
KORVANE_INSTANTIATE_ON_ENGINES(ForeignKeysMoveTest);

} // namespace
