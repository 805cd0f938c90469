// The data sets of a designed form: the selection list read, saved and deleted, every data set
// opened with the where of its relation rule, values read and written by full name, rows added and
// the fields offered to scripts; on both engines.

#include "query/DBRESets_Cls.h"

#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "query/DBRaleNodes.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "script/WorkNode_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// Runs DBRESets_Cls against real tables: selections are stored under a group key, read back as a
// list, opened as data sets and then checked by the rows they hold. The fixture creates two small
// ledgers, and its helpers store selections, build relation rules and collect rows or keys. Most
// tests follow one path, from store to ReadDBListByFatherkey to OPenALLSelectDB, whose rules
// decide which selection feeds another. The parent's current row is shared state along that path,
// because a child's where is built from it. Messages raised on errors are caught by a handler and
// counted.
const QString kGroup = QStringLiteral("F1");

// The rows are chosen so that each kind of rule gives a different answer. JE 5 is shared by p1, c1
// and c3, and JE 6 by p2 and c2. BH pairs the ledgers one to one, except that 003 has no parent.
class ComposedDataSetsTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VDBSelect());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_VDBSelect());
        for (const char *name : {"USE1", "USE2"}) {
            auto ledger = newKeyAndNameLedger(name, name);
            // Both ledgers get the same field names and titles, which lets the tests check that a
            // lookup answers the right selection and not just the right field.
            ledger->Fields_().Add("JE", "金额", 0, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ledger->Fields_().Add("BH", "编号", -2, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ASSERT_TRUE(ledger->SaveFieldsToDB());
        }
        // The ledgers' fields were saved just above, so the catalogues are read again before any
        // test uses them.
        reloadCatalogues();
        exec("INSERT INTO USE1 (MC, JE, BH) VALUES ('p1', 5, '001')");
        exec("INSERT INTO USE1 (MC, JE, BH) VALUES ('p2', 6, '002')");
        exec("INSERT INTO USE2 (MC, JE, BH) VALUES ('c1', 5, '001')");
        exec("INSERT INTO USE2 (MC, JE, BH) VALUES ('c2', 6, '002')");
        exec("INSERT INTO USE2 (MC, JE, BH) VALUES ('c3', 5, '003')");
        messages = std::make_unique<TestMessageHandler>();
    }

    void TearDown() override
    {
        // The handler goes before the base tears down what it set up, the reverse of the order in
        // SetUp.
        messages.reset();
        QueryTablesTest::TearDown();
    }

    // A selection over the ledger, stored under the group at the position; answers its key.
    QString store(const QString &name, const QString &table, qint16 position, const QString &group = kGroup)
    {
        const auto sel = selection(name, table);
        sel->rApply = position;
        EXPECT_TRUE(sel->SavetoDBVSel(group, false, true));
        // The key is read only after saving, because a selection from the helper below has an
        // empty id until then.
        return sel->RemindKey();
    }

    // Makes a selection in memory with the columns MC, JE and BH, each qualified by its table. The
    // id is cleared so that saving has to give it one, and tests that need a temporary id set it
    // themselves.
    static std::shared_ptr<RemindSub_Cls> selection(const QString &name, const QString &table)
    {
        auto sel = RemindSub_Cls::make(0, name, QString(), table + ".MC, " + table + ".JE, " + table + ".BH", "admin",
                                       QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(), table + ".MC", QString(), 0, table, QString(), false,
                                       QString());
        sel->RemindID.clear();
        return sel;
    }

    // The flag marks the rule's selection as the main one, which GetMainSelKey and the opening
    // order are tested with.
    static void addRule(DBRaleNodes &rules, const QString &key, const QString &text, bool main = false)
    {
        auto rule = std::make_shared<DBRaleNode>();
        rule->setDBSelKey(key);
        rule->setDBRule(text);
        rule->ReadDBINStar = main;
        rules.AddItem(rule);
    }

    // The MC values of the selection's rows.
    static QStringList rowsOf(DBRESets_Cls &sets, const QString &key)
    {
        QStringList names;
        const ado::RecordsetPtr rows = sets.DBTables_().Item(key)->DataSource;
        // Bof and Eof together mean that the recordset is empty, where MoveFirst would be an
        // error.
        if (!rows || (rows->Bof() && rows->Eof()))
            return names;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            names << rows->Field("MC").Value().toString();
        // The walk ends behind the last row, so the first one is made current again. Children read
        // the parent's current row, and a helper that left it at the end would change later
        // results. It also means that calling this undoes an earlier MoveNext.
        rows->MoveFirst();
        return names;
    }

    QStringList keysOf(reminds_cls &list)
    {
        QStringList keys;
        for (const auto &sel : list)
            keys << sel->RemindKey();
        return keys;
    }

    // Counts the whole table, whatever the group, so leftovers under another key would be noticed
    // too.
    qint32 storedSelections() { return scalar("SELECT Count(*) FROM TSysVDBSelect").toInt(); }

    std::unique_ptr<TestMessageHandler> messages;
};

// The child is stored first but at position 2, so an order taken from insertion or from the id
// would fail. The selection under F2 must not appear at all.
TEST_P(ComposedDataSetsTest, TheListIsReadInTheDesignersOrder)
{
    const QString child = store("子", "USE2", 2);
    const QString parent = store("主", "USE1", 1);
    store("别的", "USE1", 1, "F2");
    DBRESets_Cls sets;
    ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
    EXPECT_EQ(keysOf(sets.DBSelectS_()), QStringList({parent, child}));
    EXPECT_EQ(sets.Father_, kGroup);
    // The main index is the key with its first letter replaced: R12 would give Sel12.
    EXPECT_EQ(sets.GetMainIndex(), "Sel" + parent.mid(1));

    // A group key holding a quote is a value, not SQL.
    DBRESets_Cls quoted;
    EXPECT_TRUE(quoted.ReadDBListByFatherkey("x' OR '1'='1"));
    EXPECT_EQ(quoted.DBSelectS_().Count(), 0);
}

// Runs one parent and one child through every form a rule can take and compares the rows of both.
TEST_P(ComposedDataSetsTest, EachSelectionOpensWithTheWhereOfItsRule)
{
    const QString parent = store("主", "USE1", 1);
    const QString child = store("子", "USE2", 2);
    // The main where filters the parent, the rule only the child. With the pair on JE the parent
    // stands on p1, whose JE is 5, so the child shows c1 and c3. With outside condition values, BH
    // comes from the main where instead: '002' there gives c2, and without a main where nothing is
    // filtered.
    const struct
    {
        const char *name;
        QString rule; // the child's
        QString mainWhere;
        QStringList parentRows;
        QStringList childRows;
    } cases[] = {
        {"no rules: the first takes the main where", "", "USE1.BH='002'", {"p2"}, {"c1", "c2", "c3"}},
        {"an empty main where: the main one's own rule", "", "", {"p1", "p2"}, {"c1", "c2", "c3"}},
        {"pairs read the parent's current row", child + ".JE=" + parent + ".JE", "", {"p1", "p2"}, {"c1", "c3"}},
        {"pairs with an empty parent value", child + ".BH=" + parent + ".BH", "USE1.BH='none'", {}, {}},
        {"outside condition values", "外部条件值:USE2.BH=USE1.BH", "USE1.BH='002' AND USE1.JE=6", {"p2"}, {"c2"}},
        {"outside condition values, no main where", "外部条件值:USE2.BH=USE1.BH", "", {"p1", "p2"}, {"c1", "c2", "c3"}},
        {"a plain condition", "JE=6", "", {"p1", "p2"}, {"c2"}},
        {"a script condition",
         "#KWhere_\\view:条件#KR_Field_" + child + ".JE\\view:金额#KS_=\\view: = (等于)#KV_Field_" + parent
             + ".JE\\view:金额#KVirADD_\\view:.增加.",
         "", {"p1", "p2"}, {"c1", "c3"}},
        {"a script mark without its condition falls back", "#KWhere_ nothing", "", {"p1", "p2"}, {"c1", "c2", "c3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reads the list anew, so no data set opened under an earlier rule is still
        // held.
        DBRESets_Cls sets;
        ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
        DBRaleNodes rules;
        // An empty text adds no rule at all, which is a different case from a rule without text.
        if (!c.rule.isEmpty())
            addRule(rules, child, c.rule);
        ASSERT_TRUE(sets.OPenALLSelectDB(&rules, c.mainWhere));
        EXPECT_EQ(rowsOf(sets, parent), c.parentRows);
        EXPECT_EQ(rowsOf(sets, child), c.childRows);
        EXPECT_EQ(sets.DBTables_().Count(), 2);
        EXPECT_EQ(sets.DBTablesItem(1)->GetSelIndex2(), parent); // in the list's order
    }
}

// Checks the where texts themselves, without opening the child with them, so a wrong bracket or
// joining word is seen directly.
TEST_P(ComposedDataSetsTest, RuleConditionTexts)
{
    const QString parent = store("主", "USE1", 1);
    const QString child = store("子", "USE2", 2);
    DBRESets_Cls sets;
    ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
    DBRaleNodes none;
    ASSERT_TRUE(sets.OPenALLSelectDB(&none, "USE1.BH='none'")); // the parent has no current row

    DBRaleNode rule;
    // With no current parent row the pairs compare against nothing. The number JE then yields only
    // a null test, while the text field BH also accepts an empty string. Pairs separated by a
    // semicolon are joined with And. The spaces are part of the expected text.
    const struct
    {
        QString text;
        const char *where;
    } pairs[] = {
        {"", ""},
        {child + ".BH=" + parent + ".BH", "(BH IS NUll OR BH='') "},
        {child + ".JE=" + parent + ".JE", "(JE IS NUll )"},
        {child + ".JE=" + parent + ".JE;" + child + ".BH=" + parent + ".BH", "(JE IS NUll ) And (BH IS NUll OR BH='') "},
    };
    for (const auto &c : pairs) {
        SCOPED_TRACE(c.text.toStdString());
        rule.setDBRule(c.text);
        EXPECT_EQ(rule.GetDefValeWhere(sets), c.where);
    }

    // The outside condition is cut at AND in capitals only. In the second case the lower-case word
    // does not cut it, so everything after the equals sign becomes DeptNo's value. Names are
    // matched without regard to case, as dept.kind finds Dept.Kind.
    const struct
    {
        const char *text;
        const char *outside;
        const char *where;
    } outside[] = {
        {"外部条件值:DeptNo=Dept.No", "Dept.No = 5 AND Dept.Kind='A'", "(DeptNo = 5)"},
        {"外部条件值:DeptNo=Dept.No", "Dept.No = 5 and Dept.Kind='A'", "(DeptNo = 5 and Dept.Kind='A')"},
        {"外部条件值:DeptNo=Dept.No", "", ""},
        {"外部条件值:A=Dept.No;K=dept.kind", "Dept.No = 5 AND Dept.Kind='A'", "(A = 5) And (K='A')"},
    };
    for (const auto &c : outside) {
        SCOPED_TRACE(c.outside);
        rule.setDBRule(c.text);
        EXPECT_EQ(rule.GetDefValeWhereBySQL(c.outside), c.where);
    }

    DBRaleNodes rules;
    addRule(rules, "R1", "");
    EXPECT_EQ(rules.GetMainSelKey(), "");
    addRule(rules, "R2", "", true);
    addRule(rules, "R3", "", true);
    // Of two flagged rules the first one added wins.
    EXPECT_EQ(rules.GetMainSelKey(), "R2");
}

// The list puts the child first, yet its rule needs the parent's row, so opening in list order
// would leave the pair without a value.
TEST_P(ComposedDataSetsTest, AParentLaterInTheListOpensFirst)
{
    const QString child = store("子", "USE2", 1);
    const QString parent = store("主", "USE1", 2);
    // The parent must be opened first whether it is flagged as main or is only named by the
    // child's rule.
    for (bool mainFlagged : {true, false}) {
        SCOPED_TRACE(mainFlagged);
        DBRESets_Cls sets;
        ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
        DBRaleNodes rules;
        addRule(rules, child, child + ".JE=" + parent + ".JE");
        addRule(rules, parent, QString(), mainFlagged);
        ASSERT_TRUE(sets.OPenALLSelectDB(&rules, QString()));
        EXPECT_EQ(rowsOf(sets, child), QStringList({"c1", "c3"})); // the parent's first row, JE 5

        // Opened again after the parent moved: the child follows the parent's new row.
        sets.DBTables_().Item(parent)->DataSource->MoveNext();
        // Only the child is opened again, so the parent keeps the row it was moved to. That is p2
        // with JE 6, which gives c2.
        ASSERT_TRUE(sets.DBReFalshByKey(child, &rules, QString()));
        EXPECT_EQ(rowsOf(sets, child), QStringList({"c2"}));
        // Opening the parent first must not reorder the data sets, which stay in the order of the
        // list.
        EXPECT_EQ(sets.DBTablesItem(1)->GetSelIndex2(), child);
    }
}

// When the main where finds nothing, the values it names are still shown, as for a record about to
// be entered.
TEST_P(ComposedDataSetsTest, TheFirstSelectionWithoutRowsShowsTheMainWhere)
{
    const QString parent = store("主", "USE1", 1);
    const QString child = store("子", "USE2", 2);
    DBRESets_Cls sets;
    ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
    DBRaleNodes rules;
    ASSERT_TRUE(sets.OPenALLSelectDB(&rules, "[BH]='009'"));
    EXPECT_TRUE(rowsOf(sets, parent).isEmpty());
    // No row has BH 009, so this value can only come from the where. MC is not named there and
    // reads as empty.
    EXPECT_EQ(sets.GetFieldValue(parent + ".BH"), "009");
    EXPECT_EQ(sets.getFieldValueByFillName(parent + ".MC"), "");
    EXPECT_EQ(sets.GetFieldValue(child + ".MC"), "c1");

    // Writing goes to the current row, unsaved; a missing key or a dropped set is an error.
    EXPECT_TRUE(sets.SetFieldValueByFillName(child + ".MC", "changed"));
    EXPECT_EQ(sets.GetFieldValue(child + ".MC"), "changed");
    EXPECT_EQ(scalar("SELECT Count(*) FROM USE2 WHERE MC = 'changed'").toInt(), 0);
    // Emptied so that the sum below counts just two messages: one for the unknown key and one for
    // reading after ClearAllDB. Both lists are added up because the kind of message does not
    // matter here.
    messages->questions.clear();
    messages->errors.clear();
    EXPECT_FALSE(sets.SetFieldValueByFillName("R999.MC", "x"));
    EXPECT_TRUE(sets.ClearAllDB());
    EXPECT_EQ(sets.GetFieldValue(child + ".MC"), "");
    EXPECT_EQ(messages->questions.size() + messages->errors.size(), 2);
    EXPECT_EQ(sets.DBTables_().Count(), 2); // the data sets stay
}

// A selection with a temporary id gets its final number on saving, and everything held under the
// old key has to follow.
TEST_P(ComposedDataSetsTest, SavingGivesNewSelectionsTheirNumbersAtTheEnd)
{
    const QString stored = store("主", "USE1", 1);
    DBRESets_Cls sets;
    auto added = selection("新", "USE2");
    added->RemindID = "N1";
    // Added before the stored list is read, which appends to what is there. The new selection
    // therefore starts in front and has to move behind the stored one on saving.
    sets.AddSelect(added);
    ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
    ASSERT_EQ(keysOf(sets.DBSelectS_()), QStringList({"RN1", stored}));
    sets.GetAllTable(); // data sets under both keys, the temporary one first

    QString change;
    ASSERT_TRUE(sets.SaveDBSelList(change, kGroup, true));
    const QString newKey = "R" + added->RemindID;
    EXPECT_NE(newKey, "RN1");
    // The caller learns of the new key as a pair of old and new, here RN1=R followed by the
    // number, and can use it to correct its own references.
    EXPECT_EQ(change, "RN1=" + newKey);
    EXPECT_EQ(keysOf(sets.DBSelectS_()), QStringList({stored, newKey}));
    EXPECT_EQ(sets.DBTablesItem(2)->GetSelIndex2(), newKey);
    EXPECT_FALSE(sets.DBTables_().Exists("RN1"));
    EXPECT_EQ(storedSelections(), 2);
    EXPECT_EQ(added->FatherKey, kGroup);
}

// Three new selections are saved together and the database refuses the middle one.
TEST_P(ComposedDataSetsTest, AFailedSaveStoresNothingAndTheNextSaveNoDuplicates)
{
    DBRESets_Cls sets;
    for (const char *name : {"ok", "bad", "late"}) {
        auto sel = selection(name, "USE1");
        // The count is taken before adding, so the ids are N1, N2 and N3 and the keys RN1 to RN3.
        sel->RemindID = QStringLiteral("N") + QString::number(sets.DBSelectS_().Count() + 1);
        sets.AddSelect(sel);
    }
    // "ok" comes before "bad" in the list, so its insert has to be taken back for the table to end
    // empty.
    refuseInserts("TSysVDBSelect", "VTC_ViewName", "bad");
    QString change = "kept";
    EXPECT_FALSE(sets.SaveDBSelList(change, kGroup, true));
    // After a failure the caller's text, the temporary keys and the empty FatherKey must all be as
    // before, or the next save would take the selections for stored ones.
    EXPECT_EQ(change, "kept");
    EXPECT_EQ(storedSelections(), 0);
    EXPECT_EQ(keysOf(sets.DBSelectS_()), QStringList({"RN1", "RN2", "RN3"}));
    EXPECT_TRUE(sets.DBSelectS_().Item(1)->FatherKey.isEmpty());

    dropRefusal("TSysVDBSelect");
    change.clear();
    ASSERT_TRUE(sets.SaveDBSelList(change, kGroup, true));
    EXPECT_EQ(storedSelections(), 3);
    // There is one equals sign for each selection renumbered.
    EXPECT_EQ(change.count('='), 3);
    ASSERT_TRUE(sets.SaveDBSelList(change, kGroup, true)); // stored ones are rewritten in place
    EXPECT_EQ(storedSelections(), 3);
}

TEST_P(ComposedDataSetsTest, DeletingSelections)
{
    const QString parent = store("主", "USE1", 1);
    const QString child = store("子", "USE2", 2);
    DBRESets_Cls sets;
    ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
    EXPECT_FALSE(sets.DelSelInXH("R999"));
    // An unknown key is refused with a message, and the list stays as it was.
    EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1);
    EXPECT_TRUE(sets.DelSelInXH(child));
    EXPECT_EQ(keysOf(sets.DBSelectS_()), QStringList({parent}));
    EXPECT_TRUE(sets.DelAllSel());
    EXPECT_EQ(sets.DBSelectS_().Count(), 0);
    EXPECT_EQ(storedSelections(), 0);
    // Deleting from an empty list counts as success.
    EXPECT_TRUE(DBRESets_Cls().DelAllSel());
}

TEST_P(ComposedDataSetsTest, ColumnDescriptionsAndScriptVariables)
{
    const QString parent = store("主", "USE1", 1);
    DBRESets_Cls single;
    ASSERT_TRUE(single.ReadDBListByFatherkey(kGroup));
    // With a single selection there is no other table to answer, so the result is null.
    EXPECT_EQ(single.GetElseTable(parent), nullptr);
    EXPECT_EQ(single.GetFirstTable()->Fields_().Count(), 3); // the selected columns, without rows

    const QString child = store("子", "USE2", 2);
    DBRESets_Cls sets;
    ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
    EXPECT_EQ(sets.DBTables_().Count(), 2); // the first read makes one per selection
    EXPECT_TRUE(sets.HasTableData(child));
    EXPECT_FALSE(sets.HasTableData("R999"));
    EXPECT_TRUE(sets.GetElseTable(parent)->HasFields("MC"));
    QString found;
    const auto field = sets.GetFieldByFeldViewName("金额", found);
    ASSERT_TRUE(field);
    // Both ledgers have a field titled 金额. The parent comes first in the list and must be the one
    // reported.
    EXPECT_EQ(found, parent);
    EXPECT_EQ(sets.GetFieldByStr(child + ".BH")->Type_int(), -2);

    // The variables are built for a script of the child. The parent's fields are offered under the
    // prefix Field_, the child's own under TmpField_.
    const auto root = sets.GetRunValueIndex(child);
    QStringList keys;
    for (const auto &var : *root->RunVars())
        keys << var->Vkey;
    EXPECT_TRUE(keys.contains("Field_" + parent + ".JE"));
    EXPECT_TRUE(keys.contains("TmpField_" + child + ".JE"));
    // The shown name starts with the selection's name in brackets, not with its key.
    EXPECT_EQ(root->RunVars()->Item("Field_" + parent + ".MC")->VName.left(3), "[主.");
}

// No OPenALLSelectDB is called here: reading a value has to open the data set by itself.
TEST_P(ComposedDataSetsTest, ValuesOpenTheirSetOnDemandAndRowsAreAdded)
{
    const QString parent = store("主", "USE1", 1);
    const QString child = store("子", "USE2", 2);
    DBRESets_Cls sets;
    ASSERT_TRUE(sets.ReadDBListByFatherkey(kGroup));
    EXPECT_EQ(sets.SelFieldValueByFullName(child + ".MC", "JE=6"), "c2");
    EXPECT_EQ(sets.SelFieldValueByFullName(child + ".MC", "JE=5"), "c2"); // held: the where is not used
    EXPECT_EQ(vb::CDbl(sets.GetMaxValue(child + ".JE")), 6);

    KeyedCollection<WorkNode_Cls> nodes;
    // Without any node there is nothing to fill in, so no row is added.
    EXPECT_FALSE(sets.AddNewRowToDB(child, nodes));
    auto node = std::make_shared<WorkNode_Cls>();
    // The full name of the target field goes into the father key, and its part before the dot
    // decides which data set the node belongs to.
    node->setFatherKey(child + ".MC");
    node->Value = "new";
    nodes.Add(node, "a");
    // A node for the parent's data set is passed along with the other and must not keep the
    // child's row from being added.
    auto elsewhere = std::make_shared<WorkNode_Cls>();
    elsewhere->setFatherKey(parent + ".MC");
    elsewhere->Value = "not here";
    nodes.Add(elsewhere, "b");
    ASSERT_TRUE(sets.AddNewRowToDB(child, nodes));
    EXPECT_EQ(sets.GetFieldValue(child + ".MC"), "new");
    EXPECT_EQ(scalar("SELECT Count(*) FROM USE2").toInt(), 3); // nothing saved
    EXPECT_FALSE(sets.AddNewRowToDB("R999", nodes));
}

// The tests above are parameterized, so they run only through this instantiation, once for each
// engine it supplies.
KORVANE_INSTANTIATE_ON_ENGINES(ComposedDataSetsTest);

} // namespace
