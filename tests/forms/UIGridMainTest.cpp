// A designed form's main data set and the accessors built on it, its fields read by full name and by
// a cell's tag, and the run variables it hands to scripts; on both engines.

#include "forms/UIGrid_Cls.h"

#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "ledger/tRow.h"
#include "query/DBRESets_Cls.h"
#include "query/DB_TableData.h"
#include "query/DBRaleNodes.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

namespace {

const QString kMainGuid = QStringLiteral("GM1");

class UIGridMainTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList()})
            ASSERT_TRUE(built);
        for (const char *name : {"USE1", "USE2"}) {
            auto ledger = newKeyAndNameLedger(name, name);
            ledger->Fields_().Add("JE", "金额", 0, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ledger->Fields_().Add("BH", "编号", -2, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ASSERT_TRUE(ledger->SaveFieldsToDB());
        }
        reloadCatalogues();
        exec("INSERT INTO USE1 (MC, JE, BH) VALUES ('p1', 5, '001')");
        exec("INSERT INTO USE1 (MC, JE, BH) VALUES ('p2', 6, '002')");
        exec("INSERT INTO USE2 (MC, JE, BH) VALUES ('c1', 7, '001')");
        for (const char *table : {"USE1", "USE2"}) {
            auto sel = RemindSub_Cls::make(0, table + QStringLiteral("查询"), QString(),
                                           QString(table) + ".MC, " + table + ".BH", "admin",
                                           QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(), QString(table) + ".MC",
                                           QString(), qint16(keys.size() + 1), table, QString(), false, QString());
            sel->RemindID.clear();
            ASSERT_TRUE(sel->SavetoDBVSel(kMainGuid, false, true));
            keys << sel->RemindKey();
        }
        messages = std::make_unique<TestMessageHandler>();
        previousRunVar = gRunVar;
        previousGrids = gUIGrids;
    }

    void TearDown() override
    {
        gRunVar = previousRunVar;
        gUIGrids = previousGrids;
        messages.reset();
        QueryTablesTest::TearDown();
    }

    // A form over the two data sets with a rule per data set; marked lists the keys read at start.
    std::shared_ptr<UIGrid_Cls> formMarking(const QStringList &marked)
    {
        auto form = std::make_shared<UIGrid_Cls>();
        form->setID_("1");
        form->FatherKey_ = kMainGuid;
        auto rules = std::make_shared<DBRaleNodes>();
        for (const QString &key : keys) {
            auto rule = std::make_shared<DBRaleNode>();
            rule->setDBSelKey(key);
            rule->ReadDBINStar = marked.contains(key);
            rules->AddItem(rule);
        }
        form->setDbRale(rules);
        return form;
    }

    qint32 loggedAt(const QString &position)
    {
        return scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = '" + position + "'").toInt();
    }

    QStringList keys; // USE1's data set, then USE2's
    std::unique_ptr<TestMessageHandler> messages;
    std::shared_ptr<RunVar_cls> previousRunVar;
    std::shared_ptr<UIGrids_Cls> previousGrids;
};

TEST_P(UIGridMainTest, TheFirstMarkedRuleChoosesTheMainDataSet)
{
    const struct
    {
        const char *what;
        QList<int> marked; // positions in keys
        int main;
        const char *name;
        int count;
    } cases[] = {
        {"none marked: the first data set", {}, 0, "USE1查询", 2},
        {"the second marked", {1}, 1, "USE2查询", 1},
        {"both marked: the first in rule order", {0, 1}, 0, "USE1查询", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList marked;
        for (int position : c.marked)
            marked << keys.at(position);
        const auto form = formMarking(marked);
        ASSERT_NE(form->GetMainDBTable(), nullptr);
        EXPECT_EQ(form->GetMainDBTable()->GetSelIndex2(), keys.at(c.main));
        EXPECT_EQ(form->GetMainSel()->RemindKey(), keys.at(c.main));
        EXPECT_EQ(form->GetMainResetName(), QString::fromUtf8(c.name));
        EXPECT_EQ(form->GetMainRale()->DBSelKey(), marked.isEmpty() ? keys.at(0) : marked.at(0));
        form->PubOpenData(QString(), false);
        EXPECT_EQ(form->GetMainResetCount(), c.count);
        EXPECT_EQ(form->GetMainResetPos(), 1);
        EXPECT_EQ(form->GetMainReset(), form->GetMainDBTable()->DataSource);
    }
}

TEST_P(UIGridMainTest, ClosedDataSetsAnswerNothingAndAreLogged)
{
    const auto form = formMarking({});
    form->PubOpenData(QString(), false);
    form->GetMainDBTable()->ShowAllToUI = true;
    EXPECT_TRUE(form->GetMainBeShow());
    EXPECT_TRUE(form->ClearRunValue());
    for (const QString &key : keys) {
        EXPECT_EQ(form->DBSets()->DBTables_().Item(key)->DataSource, nullptr) << key.toStdString();
    }
    EXPECT_EQ(form->GetMainResetCount(), 0);
    EXPECT_EQ(form->GetMainResetPos(), 0);
    EXPECT_EQ(loggedAt("IN GetMainResetCount"), 1);
    EXPECT_EQ(loggedAt("IN GetMainResetPos"), 1);
    EXPECT_TRUE(form->ClearRunValue()); // a second close is no error

    // A form without data sets has no main one.
    UIGrid_Cls empty;
    empty.FatherKey_ = "nothing here";
    EXPECT_FALSE(empty.GetMainBeShow());
    EXPECT_EQ(loggedAt("IN GetMainBeShow"), 1);
    empty.PubOpenData(QString(), true); // no selections: nothing is opened or checked
    EXPECT_EQ(empty.DBSets()->DBTables_().Count(), 0);
}

TEST_P(UIGridMainTest, FieldsAreReadByFullNameAndThroughCellProperties)
{
    const auto form = formMarking({});
    form->PubOpenData("USE1.BH='002'", false);
    const QString bh = keys.at(0) + ".BH";
    EXPECT_EQ(form->GetFieldTypeByFullName(bh), -2);
    EXPECT_EQ(form->GetFieldViewName(bh), "编号");
    EXPECT_EQ(form->GetFieldValueByFieldName(keys.at(0) + ".MC"), "p2");
    EXPECT_EQ(form->GetFieldByName(keys.at(1) + ".BH")->Name_Str(), "BH");
    EXPECT_ANY_THROW(form->GetFieldTypeByFullName("R999.JE"));

    // Cell properties reach their field through the form of their GUID; the cell's type follows it.
    gUIGrids = std::make_shared<UIGrids_Cls>();
    gUIGrids->AddItem(form);
    auto cell = std::make_shared<TFieldUIProper>();
    cell->SetProperByName("R2-C2");
    cell->FieldName_ = keys.at(1) + ".ID_XH";
    cell->Type_ = -8;
    cell->FatherKey = kMainGuid;
    form->CellDBPros()->AddItem(cell);
    ASSERT_NE(cell->GetDBField(), nullptr);
    EXPECT_EQ(cell->GetDBField()->Name_Str(), "ID_XH");
    EXPECT_EQ(cell->GetFieldViewName(), "序号");
    form->PubOpenData(QString(), true);
    EXPECT_EQ(cell->Type_, -6);

    cell->FatherKey = "another form";
    EXPECT_EQ(cell->GetDBField(), nullptr);
    EXPECT_EQ(cell->GetFieldViewName(), cell->FieldName_);
}

TEST_P(UIGridMainTest, ATaggedCellReadsItsStoredRecordOnlyByAStoredMark)
{
    const auto form = formMarking({});
    form->PubOpenData(QString(), false);
    const qint32 p2 = scalar("SELECT ID_XH FROM USE1 WHERE MC = 'p2'").toInt();
    const auto tag = [](const QString &mark, const QString &field) {
        return "#ResetBookMark_:" + mark + "#FieldFullName_:" + field + "#CellPro_:F1";
    };
    const struct
    {
        const char *what;
        QString tag;
        QVariant value;
    } cases[] = {
        {"a stored record", tag(QStringLiteral("ID_XH=%1").arg(p2), keys.at(0) + ".MC"), QVariant("p2")},
        {"a new block's mark", tag("New1", keys.at(0) + ".MC"), QVariant()},
        {"no data-set key", tag("ID_XH=1", ".MC"), QVariant()},
    };
    const ado::RecordsetPtr rows = form->GetMainReset();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(form->GetFieldValueByPosMark(c.tag).toString(), c.value.toString());
        EXPECT_EQ(form->GetFieldValueByPosMark(c.tag).isValid(), c.value.isValid());
        EXPECT_EQ(rows->RecordCount(), 2); // the filter is cleared again
    }
}

TEST_P(UIGridMainTest, RunVariablesHoldTheSystemValuesEveryFieldAndTheMainRecords)
{
    gRunVar = RunVar_cls::NewSystemValues();
    const auto form = formMarking({keys.at(1)});
    form->PubOpenData(QString(), false);
    const std::shared_ptr<RunVar_cls> root = form->GetRunValueIndex();
    const std::shared_ptr<RunVars_Cls> vars = root->RunVars();
    ASSERT_EQ(vars->Count(), 1 + 6);
    EXPECT_EQ(vars->Item(1), gRunVar);
    EXPECT_EQ(vars->Item(gRunVar->Vkey), gRunVar);
    const std::shared_ptr<RunVar_cls> bh = vars->Item("Field_" + keys.at(1) + ".BH");
    ASSERT_NE(bh, nullptr);
    EXPECT_EQ(bh->VName, "[编号]");
    EXPECT_EQ(bh->vType, -2);
    EXPECT_EQ(bh->FatherVar.lock(), root);
    EXPECT_EQ(vars->Item(2)->Vkey, "Field_" + keys.at(0) + ".ID_XH"); // field order, data sets in order
    ASSERT_EQ(vars->ResetCol()->Count(), 1);
    EXPECT_EQ(vars->ResetCol()->Item("RESET_" + kMainGuid), form->GetMainReset());
    EXPECT_EQ(form->GetMainReset(), form->DBSets()->DBTables_().Item(keys.at(1))->DataSource);

    // Every data set's current record as a bookmark; past the end it is -1.
    form->DBSets()->DBTables_().Item(keys.at(1))->DataSource->MoveNext();
    const std::shared_ptr<tRow> marks = form->GetCurrDataBookMark();
    ASSERT_EQ(marks->Count(), 2);
    EXPECT_EQ(marks->Item("Sel" + keys.at(1).mid(1))->bookMarkKey.toInt(), -1);
    EXPECT_NE(marks->Item("Sel" + keys.at(0).mid(1))->bookMarkKey.toInt(), -1);
}

KORVANE_INSTANTIATE_ON_ENGINES(UIGridMainTest);

} // namespace
