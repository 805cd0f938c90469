// A designed form's main data set and the accessors built on it, its fields read by full name and by
// a cell's tag, the run variables it hands to scripts, and the saving of its recorded changes with a
// host window that records its calls; on both engines.

#include "forms/UIGrid_Cls.h"

#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbColor.h"
#include "forms/UIGridArea.h"
#include "platform/spread/SheetView.h"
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
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "core/TrappedError.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// The entry window as the save routines call it by name.
class FormSaveFakeHost : public QObject
{
    Q_OBJECT
public:
    // Answers for GetFieldValue, keyed by full field names such as "<data set key>.BH". A name
    // that isn't in the map answers an empty string, which the relation check lists as a value
    // still to be entered.
    QMap<QString, QString> values;
    QStringList calls;      // "<state>|<area key>|<MC of the record handed over>|<rows>"
    int failOnCall = 0;     // the UpdateRow call (from 1) that raises an error

    // A name that begins with the input marker carries its own answer. The marker is seven
    // characters long, two Chinese ones and five dots, so mid(7) turns "输入.....固定" into "固定"
    // without looking in the map.
    Q_INVOKABLE QString GetFieldValue(const QString &name)
    {
        return name.startsWith("输入.....") ? name.mid(7) : values.value(name);
    }
    // Q_INVOKABLE lets Qt's meta-object system find the method by its name, so the name and the
    // parameter types are a contract with the save routines and can't be changed here alone.
    Q_INVOKABLE void UpdateRow(const QVariant &reset, qint32 state, const QVariant &rowUnit, const QString &areaKey)
    {
        Q_UNUSED(rowUnit);
        // The recordset arrives wrapped in a QVariant, and MC is read from its current record. The
        // caller must therefore leave it standing on the row it is reporting.
        const auto rows = reset.value<ado::RecordsetPtr>();
        calls << QString::number(state) + "|" + areaKey + "|" + rows->Field("MC").Value().toString() + "|"
                     + QString::number(rows->RecordCount());
        // The call is recorded before this check, so the size is already the number of this call:
        // with failOnCall = 2 the first call passes and the second is in the list when it throws.
        // The default 0 never matches, because the size is at least 1 here.
        if (calls.size() == failOnCall)
            throw TrappedError::runtime(5, "host failed");
    }
};

const QString kMainGuid = QStringLiteral("GM1");

class UIGridMainTest : public QueryTablesTest
{
protected:
    // A return from the base SetUp doesn't end this one, so a skipped or failed base set-up has to
    // be noticed here before gDBBase is used. The order below matters: system tables, ledgers,
    // catalogues, rows, then the data sets over them.
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        // The braced list is evaluated in full, from left to right, before the loop looks at its
        // first result. The steps therefore run in the written order, and a false one doesn't stop
        // those after it.
        for (bool built : {build.BuildTable_VDBSelect(), build.UpdateTable_VDBSelect(), build.BuildTable_UIMode(),
                           build.Update_TSysUIMode(), build.Updata_UIMode(), build.BuidTable_SysFieldProList(),
                           build.UpdateTable_TSysFieldProList()})
            ASSERT_TRUE(built);
        for (const char *name : {"USE1", "USE2"}) {
            // Both ledgers get the same two extra fields, JE of type 0 and BH of type -2. The
            // tests read that -2 back through the form and through the run variables.
            auto ledger = newKeyAndNameLedger(name, name);
            ledger->Fields_().Add("JE", "金额", 0, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ledger->Fields_().Add("BH", "编号", -2, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ASSERT_TRUE(ledger->SaveFieldsToDB());
        }
        reloadCatalogues();
        // The rows let a test tell the data sets apart by count alone: two records in USE1, one in
        // USE2. The number '001' occurs in both, so it can link a USE2 record to its USE1 parent.
        exec("INSERT INTO USE1 (MC, JE, BH) VALUES ('p1', 5, '001')");
        exec("INSERT INTO USE1 (MC, JE, BH) VALUES ('p2', 6, '002')");
        exec("INSERT INTO USE2 (MC, JE, BH) VALUES ('c1', 7, '001')");
        for (const char *table : {"USE1", "USE2"}) {
            // The select list names MC and BH but not JE. With ID_XH, which the opened data sets
            // carry as well, each has three fields, and the run variable test counts on that.
            auto sel = RemindSub_Cls::make(0, table + QStringLiteral("查询"), QString(),
                                           QString(table) + ".MC, " + table + ".BH", "admin",
                                           QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(), QString(table) + ".MC",
                                           QString(), qint16(keys.size() + 1), table, QString(), false, QString());
            // The data set is saved without an id of its own, and its key is read only after the
            // save. The tests take keys from this list and never spell them out.
            sel->RemindID.clear();
            ASSERT_TRUE(sel->SavetoDBVSel(kMainGuid, false, true));
            keys << sel->RemindKey();
        }
        messages = std::make_unique<TestMessageHandler>();
        // The globals are shared by the whole test program, and some tests replace them. They are
        // kept here so that TearDown can put them back.
        previousRunVar = gRunVar;
        previousGrids = gUIGrids;
    }

    void TearDown() override
    {
        // The globals go back and the message handler is dropped before the base class takes down
        // what it set up, the reverse of the order in SetUp.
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
        // The form finds its data sets by this GUID, the one they were saved under in SetUp. A
        // form with another GUID has none, as the empty form in the closed data set test shows.
        form->FatherKey_ = kMainGuid;
        auto rules = std::make_shared<DBRaleNodes>();
        // One rule per data set, in the order of keys. That order decides which marked rule counts
        // as the first, and it is the starting order for the test that adds and moves rules.
        for (const QString &key : keys) {
            auto rule = std::make_shared<DBRaleNode>();
            rule->setDBSelKey(key);
            rule->ReadDBINStar = marked.contains(key);
            rules->AddItem(rule);
        }
        form->setDbRale(rules);
        return form;
    }

    // The position is put into the SQL text as it stands, so it must not contain a single quote.
    // The count covers the whole log, so a test that logs repeatedly has to compare with an
    // earlier count.
    qint32 loggedAt(const QString &position)
    {
        return scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = '" + position + "'").toInt();
    }

    QStringList keys; // USE1's data set, then USE2's
    std::unique_ptr<TestMessageHandler> messages;
    std::shared_ptr<RunVar_cls> previousRunVar;
    std::shared_ptr<UIGrids_Cls> previousGrids;
};

// Each accessor for the main data set must agree on the same one: table, selection, name, rule and
// recordset. The choice rests on the rules alone, so all but the record count and position are
// checked before anything is opened.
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
        // A new form for each case, so that a main data set chosen in one case can't carry over
        // into the next.
        const auto form = formMarking(marked);
        ASSERT_NE(form->GetMainDBTable(), nullptr);
        EXPECT_EQ(form->GetMainDBTable()->GetSelIndex2(), keys.at(c.main));
        EXPECT_EQ(form->GetMainSel()->RemindKey(), keys.at(c.main));
        EXPECT_EQ(form->GetMainResetName(), QString::fromUtf8(c.name));
        EXPECT_EQ(form->GetMainRale()->DBSelKey(), marked.isEmpty() ? keys.at(0) : marked.at(0));
        form->PubOpenData(QString(), false);
        // Opening puts the recordset on its first record, and positions count from 1. The
        // recordset is the same object as the table's DataSource, not a copy, so moving one moves
        // the other.
        EXPECT_EQ(form->GetMainResetCount(), c.count);
        EXPECT_EQ(form->GetMainResetPos(), 1);
        EXPECT_EQ(form->GetMainReset(), form->GetMainDBTable()->DataSource);
    }
}

// ClearRunValue sets each table's DataSource to null but keeps the tables themselves. The count
// and the position then answer 0 instead of raising an error, and each leaves one log entry under
// its own position.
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
    // No data set was saved under this key, so there is no main table to ask. GetMainBeShow
    // answers false and logs it, and the open that follows must cope with an empty list.
    empty.FatherKey_ = "nothing here";
    EXPECT_FALSE(empty.GetMainBeShow());
    EXPECT_EQ(loggedAt("IN GetMainBeShow"), 1);
    empty.PubOpenData(QString(), true); // no selections: nothing is opened or checked
    EXPECT_EQ(empty.DBSets()->DBTables_().Count(), 0);
}

TEST_P(UIGridMainTest, FieldsAreReadByFullNameAndThroughCellProperties)
{
    const auto form = formMarking({});
    // The condition leaves one record of USE1, so the value read below must be p2. Without it the
    // first record, p1, would be current.
    form->PubOpenData("USE1.BH='002'", false);
    const QString bh = keys.at(0) + ".BH";
    EXPECT_EQ(form->GetFieldTypeByFullName(bh), -2);
    EXPECT_EQ(form->GetFieldViewName(bh), "编号");
    EXPECT_EQ(form->GetFieldValueByFieldName(keys.at(0) + ".MC"), "p2");
    EXPECT_EQ(form->GetFieldByName(keys.at(1) + ".BH")->Name_Str(), "BH");
    // A field of a data set the form doesn't hold raises an error rather than answering a default
    // type.
    EXPECT_ANY_THROW(form->GetFieldTypeByFullName("R999.JE"));

    // Cell properties reach their field through the form of their GUID; the cell's type follows it.
    gUIGrids = std::make_shared<UIGrids_Cls>();
    gUIGrids->AddItem(form);
    auto cell = std::make_shared<TFieldUIProper>();
    // The cell holds only the GUID of its form, so the form has to be in gUIGrids before
    // GetDBField can find it. The type -8 is wrong on purpose: the checked open below must replace
    // it with -6, the type of ID_XH.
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

    // With a GUID that no form in gUIGrids has, there is no field to reach. The view name then
    // falls back to the raw field name instead of an empty text.
    cell->FatherKey = "another form";
    EXPECT_EQ(cell->GetDBField(), nullptr);
    EXPECT_EQ(cell->GetFieldViewName(), cell->FieldName_);
}

TEST_P(UIGridMainTest, ATaggedCellReadsItsStoredRecordOnlyByAStoredMark)
{
    const auto form = formMarking({});
    form->PubOpenData(QString(), false);
    // The record number is read from the table, because it is given out by the database and the
    // test shouldn't assume its value.
    const qint32 p2 = scalar("SELECT ID_XH FROM USE1 WHERE MC = 'p2'").toInt();
    // Builds the tag a cell carries: the mark of the record, the full field name and the cell,
    // each after its own label. For the first case this gives
    // "#ResetBookMark_:ID_XH=<number>#FieldFullName_:<key>.MC#CellPro_:F1".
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
        // Text and validity are checked separately, because an invalid QVariant also converts to
        // an empty string. A field that is merely empty would otherwise pass for no value at all.
        EXPECT_EQ(form->GetFieldValueByPosMark(c.tag).toString(), c.value.toString());
        EXPECT_EQ(form->GetFieldValueByPosMark(c.tag).isValid(), c.value.isValid());
        EXPECT_EQ(rows->RecordCount(), 2); // the filter is cleared again
    }
}

TEST_P(UIGridMainTest, RunVariablesHoldTheSystemValuesEveryFieldAndTheMainRecords)
{
    gRunVar = RunVar_cls::NewSystemValues();
    // The second data set is marked, so the main records handed to scripts must come from USE2
    // although its fields come last in the list.
    const auto form = formMarking({keys.at(1)});
    form->PubOpenData(QString(), false);
    const std::shared_ptr<RunVar_cls> root = form->GetRunValueIndex();
    const std::shared_ptr<RunVars_Cls> vars = root->RunVars();
    // One entry for the system values and six for the fields: two data sets with ID_XH, MC and BH
    // each. The system values are the first entry and can be found by position or by key.
    ASSERT_EQ(vars->Count(), 1 + 6);
    EXPECT_EQ(vars->Item(1), gRunVar);
    EXPECT_EQ(vars->Item(gRunVar->Vkey), gRunVar);
    const std::shared_ptr<RunVar_cls> bh = vars->Item("Field_" + keys.at(1) + ".BH");
    ASSERT_NE(bh, nullptr);
    EXPECT_EQ(bh->VName, "[编号]");
    EXPECT_EQ(bh->vType, -2);
    // FatherVar is a weak pointer, so a variable doesn't keep its parent alive. The root has to be
    // held, as it is here, for as long as FatherVar is to be followed.
    EXPECT_EQ(bh->FatherVar.lock(), root);
    EXPECT_EQ(vars->Item(2)->Vkey, "Field_" + keys.at(0) + ".ID_XH"); // field order, data sets in order
    // Both data sets give fields, but only the main one gives its records, under "RESET_" and the
    // GUID of the form. It is the form's own recordset, so a script that moves it moves the form.
    ASSERT_EQ(vars->ResetCol()->Count(), 1);
    EXPECT_EQ(vars->ResetCol()->Item("RESET_" + kMainGuid), form->GetMainReset());
    EXPECT_EQ(form->GetMainReset(), form->DBSets()->DBTables_().Item(keys.at(1))->DataSource);

    // Every data set's current record as a bookmark; past the end it is -1.
    form->DBSets()->DBTables_().Item(keys.at(1))->DataSource->MoveNext();
    // USE2 has one record, so a single MoveNext puts it past the end, while USE1 still stands on
    // its first. An item's key is "Sel" followed by the data set's key without its first
    // character.
    const std::shared_ptr<tRow> marks = form->GetCurrDataBookMark();
    ASSERT_EQ(marks->Count(), 2);
    EXPECT_EQ(marks->Item("Sel" + keys.at(1).mid(1))->bookMarkKey.toInt(), -1);
    EXPECT_NE(marks->Item("Sel" + keys.at(0).mid(1))->bookMarkKey.toInt(), -1);
}

// Positions count from 1. A rule made at position 0 or past the end, such as 9, goes last. A rule
// already there is moved to a real position, so "1" at 1 gives the order 1, 0, but position 0
// leaves it where it is.
TEST_P(UIGridMainTest, TheDesignerGetsTheRuleOfADataSetMadeWhereAsked)
{
    const struct
    {
        const char *key;
        qint16 position;
        bool made;
        QStringList order; // "0" and "1" stand for the two data sets' keys
    } cases[] = {
        {"R900", 1, true, {"R900", "0", "1"}},
        {"R900", 0, true, {"0", "1", "R900"}},
        {"R900", 9, true, {"0", "1", "R900"}},
        {"1", 1, false, {"1", "0"}},
        {"0", 0, false, {"0", "1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 at %2").arg(c.key).arg(c.position).toStdString());
        const auto form = formMarking({});
        // A text of one character is an index into keys, and anything longer is already a key. The
        // table above can then be written before the real keys are known.
        const auto keyOf = [&](const QString &text) { return text.size() == 1 ? keys.at(text.toInt()) : text; };
        std::shared_ptr<DBRaleNode> before;
        for (const std::shared_ptr<DBRaleNode> &r : form->DbRale()) {
            if (r->DBSelKey() == keyOf(c.key))
                before = r;
        }
        const std::shared_ptr<DBRaleNode> rule = form->GetRaleWillAdd(keyOf(c.key), c.position);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->DBSelKey(), keyOf(c.key));
        EXPECT_EQ(before == nullptr, c.made);
        if (!c.made) {
            // An existing rule must come back as the same object. A copy would lose whatever the
            // designer changes in it, because the form would keep using the old one.
            EXPECT_EQ(rule, before);
        }
        QStringList order;
        for (const std::shared_ptr<DBRaleNode> &r : form->DbRale())
            order << r->DBSelKey();
        QStringList expected;
        for (const QString &k : c.order)
            expected << keyOf(k);
        EXPECT_EQ(order, expected);
    }
}

// A form whose second data set (USE2) is shown by an area under a host window.
class UIGridSaveTest : public UIGridMainTest
{
protected:
    void SetUp() override
    {
        UIGridMainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The unique index is what makes a row fail in the database itself: the tests below reuse
        // a number to stop a save in the middle. It is created before the second row, whose number
        // differs from the first.
        exec("CREATE UNIQUE INDEX USE2_BH ON USE2 (BH)");
        exec("INSERT INTO USE2 (MC, JE, BH) VALUES ('c2', 8, '002')");
        form = formMarking({});
        // The area is one block high, row 3 over columns 1 to 3, and is bound to USE2. USE1, the
        // first data set, stays the main one because no rule is marked.
        area = std::make_shared<UIGridArea>();
        area->StarRow_ = 3;
        area->StarCol_ = 1;
        area->EndRow_ = 3;
        area->EndCol_ = 3;
        area->BoundSelKey = keys.at(1);
        form->AddDBArea(area);
        form->PubOpenData(QString(), false);
    }

    qint32 idOf(const QString &table, const QString &name)
    {
        return scalar("SELECT ID_XH FROM " + table + " WHERE MC = '" + name + "'").toInt();
    }

    // The mark of a stored record, such as "ID_XH=4". Marks that begin with "New", with or without
    // "ID_XH=" before them, stand for records the table doesn't have yet.
    QString mark(const QString &table, const QString &name)
    {
        return QStringLiteral("ID_XH=%1").arg(idOf(table, name));
    }

    // COALESCE is needed because joining NULL to a text gives NULL, which would hide the number of
    // a row saved without a name. Such a row reads as ":301".
    QStringList use2Rows() { return columnValues("SELECT COALESCE(MC, '') || ':' || BH FROM USE2 ORDER BY BH"); }

    // Gives the first column of every record as text, in the order the query returns them, so a
    // query whose order matters must carry its own ORDER BY.
    QStringList columnValues(const QString &sql)
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }

    // The collector's units as "<mark>:<state>".
    QStringList pendingUnits()
    {
        QStringList units;
        for (const std::shared_ptr<WorkUnit_Cls> &unit : *area->WorkZor()->SubUnits())
            units << unit->IndexKey + ":" + QString::number(unit->WorkState);
        return units;
    }

    // The column is one more than the number of cells so far, which gives each required cell a
    // name of its own. The cell finds its field through gUIGrids, so the form must have been added
    // there by the time a save checks it.
    void mustInput(const QString &field)
    {
        auto cell = std::make_shared<TFieldUIProper>();
        cell->SetProperByName("R3-C" + QString::number(form->CellDBPros()->Count() + 1));
        cell->FieldName_ = keys.at(1) + "." + field;
        cell->cMustInput_ = true;
        cell->FatherKey = kMainGuid;
        form->CellDBPros()->AddItem(cell);
    }

    std::shared_ptr<UIGrid_Cls> form;
    std::shared_ptr<UIGridArea> area;
    FormSaveFakeHost host;
};

// The states seen here are 5 for a new row, 6 for a changed one and 7 for a deleted one. A row
// inserted and deleted before any save falls to 0: it is neither written nor reported, and its
// unit simply stays.
TEST_P(UIGridSaveTest, AnAreaSaveWritesEachKindOfRowAndTellsTheHost)
{
    gUIGrids = std::make_shared<UIGrids_Cls>();
    gUIGrids->AddItem(form);
    mustInput("BH");
    mustInput("MC");
    const QString c1 = mark("USE2", "c1");
    const QString c2 = mark("USE2", "c2");
    area->AddWorkZorValue("New1", "MC", "n1", 6, 1, QVariant(), QString());
    area->AddWorkZorValue("New1", "BH", "101", 6, 1, QVariant(), QString());
    area->AddWorkZorRow("New2", 5); // inserted, then deleted again
    area->AddWorkZorValue("New2", "MC", "gone", 6, 1, QVariant(), QString());
    area->AddWorkZorRow("New2", 7);
    area->AddWorkZorValue(c1, "MC", "edited", 6, 1, QVariant(), QString());
    area->AddWorkZorRow(c1, 7); // an edited stored block deleted
    area->AddWorkZorRow("New3", 5); // an empty new block: two required values empty
    area->AddWorkZorValue("New4", "MC", "n4", 6, 1, QVariant(), QString()); // one required value empty
    area->AddWorkZorValue(c2, "BH", "", 6, 1, QVariant(), QString());   // an update that empties one

    WorkUnit_Cls saved;
    QString errText;
    // The save answers true although three units are held back. Empty required values are not a
    // failure: they are listed in errText, and only the rows concerned are left out.
    ASSERT_TRUE(form->SaveDB(*form->DBSets(), &host, saved, *area, errText, true));

    EXPECT_EQ(use2Rows(), QStringList({"c2:002", "n1:101"}));
    EXPECT_EQ(pendingUnits(), QStringList({"New2:0", "New3:5", "New4:5", c2 + ":6"}));
    // The lines follow the units and, within a unit, the order of the required cells: New3 lacks
    // BH and MC, New4 lacks BH, and c2 has just had its BH emptied. That makes four lines with no
    // line break after the last.
    EXPECT_EQ(errText, "【必填字段】：编号\r\n【必填字段】：名称\r\n【必填字段】：编号\r\n【必填字段】：编号");
    ASSERT_EQ(saved.SubUnits()->Count(), 2);
    // The saved unit keeps its old key "New1" in the collector, while its NodeKey becomes the mark
    // of the stored record. The pair is what later lets the cells of the new row be given their
    // real mark.
    EXPECT_EQ(saved.SubUnits()->Item("New1")->NodeKey, mark("USE2", "n1"));
    EXPECT_EQ(saved.SubUnits()->Item(c1)->WorkState, 7);
    // At the insert the recordset holds c1, c2 and n1, hence 3 rows. For the delete the host gets
    // a recordset with just the deleted record, still readable and still named c1, as the edit
    // made before the deletion is never written.
    EXPECT_EQ(host.calls, QStringList({"5|" + area->GetKey() + "|n1|3", "7|" + area->GetKey() + "|c1|1"}));

    // Once the value is filled in, the next save writes the update.
    area->AddWorkZorValue(c2, "BH", "202", 6, 1, QVariant(), QString());
    errText.clear();
    ASSERT_TRUE(form->SaveDB(*form->DBSets(), &host, saved, *area, errText, false));
    // New3 and New4 still lack a required value, so this second save writes nothing but the update
    // of c2.
    EXPECT_EQ(use2Rows(), QStringList({"n1:101", "c2:202"}));
}

// The failing row stands in the middle on purpose. New1 and the change of c1 come before it and
// have to be undone, while New4 and the deletion of c2 come after it. As c2 is still stored at
// that moment, its number 002 is really taken.
TEST_P(UIGridSaveTest, AFailingRowLeavesTheTableAndEveryUnitAsBefore)
{
    const QStringList before = use2Rows();
    const QString c1 = mark("USE2", "c1");
    area->AddWorkZorValue("New1", "BH", "301", 6, 1, QVariant(), QString());
    area->AddWorkZorValue(c1, "MC", "c1x", 6, 1, QVariant(), QString());
    area->AddWorkZorValue("New3", "BH", "002", 6, 1, QVariant(), QString()); // a duplicate of c2
    area->AddWorkZorValue("New4", "BH", "304", 6, 1, QVariant(), QString());
    area->AddWorkZorRow(mark("USE2", "c2"), 7);
    const QStringList pending = pendingUnits();
    WorkUnit_Cls saved;

    struct
    {
        const char *what;
        std::function<bool()> save;
    } saves[] = {
        {"the form's area save", [&] {
             QString errText;
             return form->SaveDB(*form->DBSets(), &host, saved, *area, errText, true);
         }},
        {"the area's own save", [&] { return area->SaveDB(*form->DBSets(), &host, saved, false); }},
    };
    qint32 logged = 0;
    // Both ways of saving run on the same collector, one after the other. The second can fail in
    // the same way only if the first left each unit as it was.
    for (const auto &s : saves) {
        SCOPED_TRACE(s.what);
        EXPECT_FALSE(s.save());
        EXPECT_EQ(use2Rows(), before);
        EXPECT_EQ(pendingUnits(), pending);
        // A successful insert gives the unit the mark of a stored record. After the rollback it
        // must be "New1" again, or the next save would look for a record that isn't there.
        EXPECT_EQ(area->WorkZor()->SubUnits()->Item("New1")->NodeKey, "New1");
        EXPECT_EQ(saved.SubUnits()->Count(), 0);
        EXPECT_EQ(loggedAt("区域数据保存失败！"), ++logged);
        // Reads c1 through the form's loaded records and not from the table, so the undo must have
        // reached the recordset in memory too: "c1x" there would show a value the database doesn't
        // hold.
        EXPECT_EQ(form->GetFieldValueByPosMark("#ResetBookMark_:" + c1 + "#FieldFullName_:" + keys.at(1)
                                               + ".MC#CellPro_:F1")
                      .toString(),
                  "c1");
    }

    // Mended, one save writes each row once.
    area->AddWorkZorValue("New3", "BH", "303", 6, 1, QVariant(), QString());
    // All five units go through in one save: three inserts, the renaming of c1 and the deletion of
    // c2. The inserted rows were given no name, so their texts start with the colon.
    EXPECT_TRUE(area->SaveDB(*form->DBSets(), &host, saved, false));
    EXPECT_EQ(use2Rows(), QStringList({"c1x:001", ":301", ":303", ":304"}));
    EXPECT_EQ(area->WorkZor()->SubUnits()->Count(), 0);
    EXPECT_EQ(saved.SubUnits()->Count(), 5);
}

TEST_P(UIGridSaveTest, AFailingHostRollsTheAreasRowsBack)
{
    area->AddWorkZorValue("New1", "BH", "401", 6, 1, QVariant(), QString());
    area->AddWorkZorValue("New2", "BH", "402", 6, 1, QVariant(), QString());
    // The first row has been written and reported when the second call throws. The error must not
    // leave SaveDB, which answers false, and the first row has to disappear again with the second.
    host.failOnCall = 2;
    WorkUnit_Cls saved;
    QString errText;
    EXPECT_FALSE(form->SaveDB(*form->DBSets(), &host, saved, *area, errText, true));
    EXPECT_EQ(use2Rows(), QStringList({"c1:001", "c2:002"}));
    EXPECT_EQ(pendingUnits(), QStringList({"New1:5", "New2:5"}));
    EXPECT_EQ(saved.SubUnits()->Count(), 0);
}

TEST_P(UIGridSaveTest, TheMainRecordIsWrittenByItsMark)
{
    // The number stored is q't; the doubled quote is SQL's way to write it. The form is opened
    // again so that this record is among those loaded.
    exec("INSERT INTO USE1 (MC, JE, BH) VALUES ('q', 1, 'q''t')");
    form->PubOpenData(QString(), false);
    gUIGrids = std::make_shared<UIGrids_Cls>();
    gUIGrids->AddItem(form);
    auto cell = std::make_shared<TFieldUIProper>();
    cell->SetProperByName("R1-C1");
    cell->FieldName_ = keys.at(0) + ".BH";
    cell->cMustInput_ = true;
    cell->FatherKey = kMainGuid;
    form->CellDBPros()->AddItem(cell);

    WorkUnit_Cls work;
    work.NodeKey = kMainGuid;
    // The mark is a condition on the records, so a quote inside its value is doubled as in SQL. It
    // finds the record by BH instead of by ID_XH.
    work.AddWorkZorValue("BH='q''t'", keys.at(0) + ".MC", "quoted", 6, 1, QVariant(), QString());
    work.AddWorkZorValue("ID_XH=New9999", keys.at(0) + ".MC", "inserted", 6, 1, QVariant(), QString());
    work.AddWorkZorValue("ID_XH=New9999", keys.at(0) + ".BH", "009", 6, 1, QVariant(), QString());
    // This record never gets the required BH, and the p1 unit below empties its own. Both must be
    // held back while the other two are saved.
    work.AddWorkZorValue("ID_XH=New9998", keys.at(0) + ".MC", "no number", 6, 1, QVariant(), QString());
    const QString p1 = mark("USE1", "p1");
    work.AddWorkZorValue(p1, keys.at(0) + ".BH", "", 6, 1, QVariant(), QString());
    WorkUnit_Cls saved;
    QString errText;
    ASSERT_TRUE(form->SaveToDBByWork(*work.SubUnits(), saved, errText));
    EXPECT_EQ(columnValues("SELECT MC FROM USE1 ORDER BY ID_XH"), QStringList({"p1", "p2", "quoted", "inserted"}));
    // The message for the new record names only the field, since it has no stored mark to show;
    // the one for p1 adds its mark. Here each message ends with a line break, unlike those of the
    // area save.
    EXPECT_EQ(errText, "必须录入【编号】\r\n必须录入【编号】在【" + p1 + "】行上。\r\n");
    ASSERT_EQ(saved.SubUnits()->Count(), 2);
    EXPECT_EQ(saved.SubUnits()->Item("ID_XH=New9999")->NodeKey, mark("USE1", "inserted"));
    EXPECT_EQ(work.SubUnits()->Count(), 2);
}

TEST_P(UIGridSaveTest, AfterASaveChangedCellsLoseTheirHighlightAndNewRecordsTheirNewMark)
{
    area->setMaxRow(5); // grown by two blocks: the design row 6 is on row 8 of the sheet
    spread::SheetView sheet;
    sheet.sheet()->setMaxRows(20);
    sheet.sheet()->setMaxCols(10);
    const struct
    {
        qint32 designRow;
        const char *field;
        const char *mark;
    } placed[] = {
        {1, "MC", "ID_XH=New9999"}, // the inserted record's changed field
        {6, "BH", "ID_XH=New9999"}, // the same record, a field not changed, below the area
        {2, "MC", "ID_XH=1"},       // a stored record's changed field
        {7, "MC", "ID_XH=2"},       // no unit: untouched
    };
    const qint32 highlight = 0x00FFFF;
    for (const auto &p : placed) {
        auto cell = std::make_shared<TFieldUIProper>();
        cell->SetProperByName(QStringLiteral("R%1-C1").arg(p.designRow));
        cell->Row_ = p.designRow;
        cell->Col_ = 1;
        cell->FieldName_ = keys.at(0) + "." + p.field;
        cell->CellColor = 0xFFFFFF;
        form->CellDBPros()->AddItem(cell);
        // The area ends at design row 3 and has grown by two rows, so cells below it lie two rows
        // further down: 6 becomes 8 and 7 becomes 9, while 1 and 2 stay.
        const qint32 row = p.designRow + (p.designRow > 3 ? 2 : 0);
        // The sheet takes the column first and then the row. The tag carries the record's mark,
        // and the highlight is set on all four cells so that each loss of it can be seen.
        sheet.sheet()->setTag(1, row, cell->BuildRowMarkKey(p.mark));
        sheet.sheet()->setBackColor(1, row, vb::colorFromVb(highlight));
    }
    WorkUnit_Cls saved;
    const auto newUnit = saved.AddNewItemRow(kMainGuid, "ID_XH=New9999", 5, 15);
    ASSERT_NE(newUnit, nullptr);
    // This is how a save leaves an inserted record: the unit is still found under its New mark,
    // and NodeKey holds the mark it was stored with.
    newUnit->NodeKey = "ID_XH=77"; // the inserted record's stored mark
    newUnit->AddNewChangeInItem(keys.at(0) + ".MC", "x", 6, 1, QVariant());
    saved.AddNewItemRow(kMainGuid, "ID_XH=1", 6, 15)->AddNewChangeInItem(keys.at(0) + ".MC", "y", 6, 1, QVariant());
    form->BackSaveColor(saved, sheet);

    // Mark and colour are handled apart. Row 8 belongs to the inserted record and gets its new
    // mark, yet keeps its highlight because BH wasn't among the saved changes. Row 9 has no unit
    // and keeps both.
    const struct
    {
        qint32 row;
        const char *mark;
        bool highlighted;
    } expected[] = {{1, "ID_XH=77", false}, {8, "ID_XH=77", true}, {2, "ID_XH=1", false}, {9, "ID_XH=2", true}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(PublicFunction_Bas::GetResetBookMarkPart(sheet.sheet()->tag(1, e.row)), QString::fromUtf8(e.mark));
        EXPECT_EQ(sheet.sheet()->backColor(1, e.row) == vb::colorFromVb(highlight), e.highlighted);
    }
}

TEST_P(UIGridSaveTest, APictureOfANewRecordIsStoredUnderItsNewKey)
{
    auto ledger = newKeyAndNameLedger("USE3", "USE3");
    ledger->Fields_().Add("TP", "图片", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                          "USE3");
    ASSERT_TRUE(ledger->SaveFieldsToDB());
    reloadCatalogues();
    auto sel = RemindSub_Cls::make(0, "图片查询", QString(), "USE3.MC, USE3.TP", "admin",
                                   QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(), "USE3.MC", QString(), 1,
                                   "USE3", QString(), false, QString());
    sel->RemindID.clear();
    // Saved under a GUID of its own, so the form below holds only this data set and the two of the
    // fixture stay out of it.
    ASSERT_TRUE(sel->SavetoDBVSel("GM2", false, true));
    UIGrid_Cls pictures;
    pictures.FatherKey_ = "GM2";
    pictures.PubOpenData(QString(), false);

    QTemporaryDir folder;
    const QString path = folder.filePath("p.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is 300 equal bytes and no real picture, which is enough because the test only
    // follows where the file is stored. The file is closed before the save so that all its bytes
    // are on disk.
    file.write(QByteArray(300, 'p'));
    file.close();
    WorkUnit_Cls work;
    work.AddWorkZorValue("ID_XH=New9999", sel->RemindKey() + ".MC", "pic", 6, 1, QVariant(), QString());
    // The value of a picture field is the path of the chosen file. The save has to read that file,
    // and it can build the file's key only once the record has its number.
    work.AddWorkZorValue("ID_XH=New9999", sel->RemindKey() + ".TP", path, 6, 1, QVariant(), QString());
    WorkUnit_Cls saved;
    QString errText;
    ASSERT_TRUE(pictures.SaveToDBByWork(*work.SubUnits(), saved, errText));
    const QString stored = mark("USE3", "pic");
    ASSERT_EQ(saved.SubUnits()->Count(), 1);
    EXPECT_EQ(saved.SubUnits()->Item(1)->NodeKey, stored);
    // The file's key is the table, the field and the record number. mid(6) drops the six
    // characters of "ID_XH=", so a record marked "ID_XH=1" has its picture under "USE3TP1".
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysFiles WHERE File_Type = 'USE3TP" + stored.mid(6) + "'").toInt(), 1);

    // A file that does not reach the store stops the save whole: no record, the unit pending.
    const struct
    {
        const char *what;
        const char *sql; // run before the save
        QString path;
    } failures[] = {
        {"the chosen file is gone", "", folder.filePath("gone.png")},
        {"the store cannot take it", "DROP TABLE TSysFiles", path},
    };
    // The case that drops the table has to stay last, since no file can be stored after it.
    for (const auto &f : failures) {
        SCOPED_TRACE(f.what);
        if (*f.sql) {
            exec(f.sql);
        }
        WorkUnit_Cls failing;
        failing.AddWorkZorValue("ID_XH=New9998", sel->RemindKey() + ".MC", "lost", 6, 1, QVariant(), QString());
        failing.AddWorkZorValue("ID_XH=New9998", sel->RemindKey() + ".TP", f.path, 6, 1, QVariant(), QString());
        WorkUnit_Cls none;
        errText.clear();
        EXPECT_FALSE(pictures.SaveToDBByWork(*failing.SubUnits(), none, errText));
        // Only the record saved earlier is there. The name of the failing record could have been
        // stored without its picture, but the two are saved together or not at all.
        EXPECT_EQ(scalar("SELECT Count(*) FROM USE3").toInt(), 1);
        EXPECT_EQ(failing.SubUnits()->Count(), 1);
        EXPECT_EQ(none.SubUnits()->Count(), 0);
    }
}

TEST_P(UIGridSaveTest, EmptyRelationValuesAreListedAndNewRowsGetTheParentsValues)
{
    const QString parentBH = keys.at(0) + ".BH";
    // Three kinds of source in one rule: a field of the parent, a typed text, and a field of a
    // data set the form doesn't have. The last never shows up in the list of missing values,
    // though the host has nothing for it.
    form->DbRale().Item(keys.at(1))->setDBRule("BH=" + parentBH + ";MC=输入.....固定;JE=R999.X");
    const struct
    {
        const char *what;
        QString parentValue;
        bool show;
        QString listed;
    } cases[] = {
        {"the parent has no value yet", "", true, "必需录入【编号】\r\n"},
        {"quietly", "", false, "必需录入【编号】\r\n"},
        {"every value there", "007", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages->notices.clear();
        host.values[parentBH] = c.parentValue;
        EXPECT_EQ(form->CheckRaleValue(keys.at(1), &host, c.show), c.listed);
        // The missing values are returned in both cases; the flag only decides whether the user is
        // told as well.
        EXPECT_EQ(messages->noticeLines(),
                  c.show && !c.listed.isEmpty() ? QStringList({"0|" + c.listed}) : QStringList());
    }

    // New rows (only) get the linking values as changes.
    area->AddWorkZorValue("New1", "MC", "n1", 6, 1, QVariant(), QString());
    area->AddWorkZorValue("ID_XH=1", "MC", "x", 6, 1, QVariant(), QString());
    // The host still holds "007" from the last case above, and that is the number the new row
    // receives. MC was entered as "n1", but the rule's value is added after it and becomes the
    // last one.
    EXPECT_TRUE(form->CheckRaleValueInNewWork(*area->WorkZor(), *area, &host, false));
    const auto newRow = area->WorkZor()->SubUnits()->Item("New1");
    EXPECT_EQ(newRow->SubUnits()->Item("BH")->GetLastValue().toString(), "007");
    EXPECT_EQ(newRow->SubUnits()->Item("MC")->GetLastValue().toString(), "固定");
    EXPECT_FALSE(area->WorkZor()->SubUnits()->Item("ID_XH=1")->HasItemKey("BH"));

    // A rule reading outside values gives no pairs.
    form->DbRale().Item(keys.at(1))->setDBRule("外部条件值:BH=" + parentBH);
    area->AddWorkZorValue("New2", "MC", "n2", 6, 1, QVariant(), QString());
    EXPECT_TRUE(form->CheckRaleValueInNewWork(*area->WorkZor(), *area, &host, false));
    EXPECT_FALSE(area->WorkZor()->SubUnits()->Item("New2")->HasItemKey("BH"));
}

// These values go to rows already stored and then changed, the opposite of the relation values,
// which go to new rows.
TEST_P(UIGridSaveTest, SelectionSaveValuesGoToEveryChangedRowOnly)
{
    const QString parentMC = keys.at(0) + ".MC";
    host.values[parentMC] = "父";
    const struct
    {
        const char *what;
        const char *saveAction;
        QStringList changedRow; // the fields of the changed row afterwards, "field=value"
    } cases[] = {
        {"no selection-save values", "", {"JE=9"}},
        {"a form value and a typed one", "MC=[F];BH=输入.....X9", {"JE=9", "MC=父", "BH=X9"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The key of the parent data set is known only at run time, so the table above writes
        // "[F]" in its place.
        area->SaveAction_ = QString::fromUtf8(c.saveAction).replace("[F]", parentMC);
        WorkUnit_Cls work;
        work.AddWorkZorValue("ID_XH=1", "JE", "9", 6, 1, QVariant(), QString());
        work.AddWorkZorValue("New1", "JE", "1", 6, 1, QVariant(), QString());
        EXPECT_TRUE(form->CheckSelSaveValueInNewWork(work, *area, &host, false));
        QStringList changed;
        const auto row = work.SubUnits()->Item("ID_XH=1");
        for (const std::shared_ptr<WorkUnit_Cls> &field : *row->SubUnits())
            changed << field->IndexKey + "=" + field->GetLastValue().toString();
        // The user's own change stays first, and the added values follow in the order the action
        // text names them.
        EXPECT_EQ(changed, c.changedRow);
        EXPECT_EQ(work.SubUnits()->Item("New1")->SubUnits()->Count(), 1);
    }
}

TEST_P(UIGridSaveTest, ChangedLinkingValuesReachEveryLoadedRelatedRecord)
{
    const struct
    {
        const char *what;
        const char *field; // the linking field of both ledgers
        bool written;
        QStringList rows;
    } cases[] = {
        {"a name", "MC", true, {"m:001", "m:002"}},
        {"a unique number: all or nothing", "BH", false, {"c1:001", "c2:002"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the names back before each case, as the first one leaves both as "m": the third
        // character of '001' is '1', which gives "c1".
        exec("UPDATE USE2 SET MC = 'c' || SUBSTR(BH, 3, 1)");
        // The rule is taken away for the opening and set again afterwards, so that it doesn't
        // narrow the records that are loaded. Both USE2 records must be in memory for the change
        // to reach them.
        form->DbRale().Item(keys.at(1))->setDBRule(QString());
        form->PubOpenData(QString(), false); // every related record loaded
        const QString source = keys.at(0) + "." + c.field;
        form->DbRale().Item(keys.at(1))->setDBRule(keys.at(1) + "." + c.field + "=" + source);
        host.values[source] = "m";
        WorkUnit_Cls saved;
        // The saved change of the main record names the linking field. That is what tells the form
        // that the related records have to follow.
        saved.AddNewItemRow(kMainGuid, "ID_XH=1", 6, 15)->AddNewChangeInItem(source, "m", 6, 1, QVariant());
        const qint32 logged = loggedAt("in WriteArearDBByRaleFieldInWork");
        EXPECT_EQ(form->WriteArearDBByRaleFieldInWork(&host, saved), c.written);
        // Names may repeat, so both rows become "m". Numbers may not: the second row would break
        // the unique index, and the first, already changed, has to get its old number back.
        EXPECT_EQ(use2Rows(), c.rows);
        // The log keeps the entries of earlier cases, so the check compares with the count taken
        // just before the call.
        EXPECT_EQ(loggedAt("in WriteArearDBByRaleFieldInWork"), logged + (c.written ? 0 : 1));
    }

    // Nothing saved: nothing to pass on.
    WorkUnit_Cls none;
    EXPECT_TRUE(form->WriteArearDBByRaleFieldInWork(&host, none));
}

KORVANE_INSTANTIATE_ON_ENGINES(UIGridMainTest);
KORVANE_INSTANTIATE_ON_ENGINES(UIGridSaveTest);

} // namespace

#include "UIGridMainTest.moc"
