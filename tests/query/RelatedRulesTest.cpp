// The related-data rules of a designed form: every rule form run as a data set's condition on both
// engines, the values of new child records, the order of the rules and their stored form.

#include "query/DBRaleNodes.h"

#include "base/Messages.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFields.h"
#include "query/DBRESets_Cls.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QDomDocument>
#include <QObject>

namespace {

// The group key that store() saves under and ReadDBListByFatherkey reads back. Both must use the
// same one, or the stored selects are not found when the sets are opened.
const QString kRulesGroup = QStringLiteral("G7");

// A form window as the rules see it: answers GetFieldValue by name.
class RulesHostStandIn : public QObject
{
    Q_OBJECT
public:
    // Parent field name to answer. A name not listed here answers an empty string, so a misspelt
    // name shows up as an empty value and not as a failure.
    QHash<QString, QString> values;
    // The names asked for, in order, so that a test can also prove the host was never asked.
    QStringList asked;
    // Must stay invokable, because the rule gets a bare QObject and can reach this member only by
    // its name through the meta-object. A QObject without it makes GetDefValeINForm throw.
    Q_INVOKABLE QString GetFieldValue(const QString &pFullName)
    {
        asked << pFullName;
        return values.value(pFullName);
    }
};

// A rule not yet in a list. The main flag goes into ReadDBINStar, which is what GetMainSelKey
// looks for.
std::shared_ptr<DBRaleNode> rulesNode(const QString &key, const QString &rule = QString(), bool main = false)
{
    auto node = std::make_shared<DBRaleNode>();
    node->setDBSelKey(key);
    node->setDBRule(rule);
    node->ReadDBINStar = main;
    return node;
}

// Keys in list order, so comparing the result checks the order as well as the members.
QStringList rulesKeys(const DBRaleNodes &nodes)
{
    QStringList keys;
    for (const auto &node : nodes)
        keys << node->DBSelKey();
    return keys;
}

// No separate key is passed to AddItem, so each node is found by its own select key afterwards.
DBRaleNodes rulesOf(const QStringList &keys)
{
    DBRaleNodes nodes;
    for (const QString &key : keys)
        nodes.AddItem(rulesNode(key));
    return nodes;
}

// Writes each pair as child=parent:value, for example "R12.DeptNo=R11.No:7". An empty value leaves
// nothing after the colon.
QStringList rulesPairs(const DefuleValue_Cls &pairs)
{
    QStringList items;
    for (const auto &pair : *pairs.ValuesEt)
        items << pair->Egoal() + "=" + pair->EResource() + ":" + pair->Value;
    return items;
}

// Two ledgers of the same shape, RUP as parent and RUC as child, with rows chosen so that each
// kind of comparison picks a different set of children. A test stores one select on each with
// store(), opens them through DBRESets_Cls and reads the result with rowsOf().
class RelatedRulesTest : public QueryTablesTest
{
protected:
    // A failed assertion or a skip in the base class only leaves the base's own SetUp, so it has
    // to be checked here before the database is used.
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VDBSelect());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_VDBSelect());
        for (const char *name : {"RUP", "RUC"}) {
            // Besides the name MC, each ledger gets a number (JE), a text (BH), a flag (OK) and a
            // binary column (PIC), as a pair is turned into a condition differently for each of
            // them.
            auto ledger = newKeyAndNameLedger(name, name);
            ledger->Fields_().Add("JE", "金额", 0, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ledger->Fields_().Add("BH", "编号", -2, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ledger->Fields_().Add("OK", "审核", -7, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ledger->Fields_().Add("PIC", "图片", -4, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            ASSERT_TRUE(ledger->SaveFieldsToDB());
        }
        reloadCatalogues();
        // p1 shares the text o'k with c1 only, while c4 holds the same text without the quote, so
        // a lost or badly doubled quote would change the rows found. p2 has no number and an empty
        // text; c2 has NULL in both columns and c3 only an empty text, which tells NULL and empty
        // apart. A set flag is -1 and a cleared one 0.
        exec("INSERT INTO RUP (MC, JE, BH, OK) VALUES ('p1', 5, 'o''k', -1)");
        exec("INSERT INTO RUP (MC, JE, BH, OK) VALUES ('p2', NULL, '', 0)");
        exec("INSERT INTO RUC (MC, JE, BH, OK) VALUES ('c1', 5, 'o''k', -1)");
        exec("INSERT INTO RUC (MC, JE, BH, OK) VALUES ('c2', NULL, NULL, 0)");
        exec("INSERT INTO RUC (MC, JE, BH, OK) VALUES ('c3', 6, '', 0)");
        exec("INSERT INTO RUC (MC, JE, BH, OK) VALUES ('c4', 5, 'ok', -1)");
        // Created after the tables are built, so its lists hold only what the test itself raises.
        messages = std::make_unique<TestMessageHandler>();
    }

    void TearDown() override
    {
        // Released before the base class takes the database down. After a skipped SetUp the
        // pointer is still null and this does nothing.
        messages.reset();
        QueryTablesTest::TearDown();
    }

    // Saves a select on one ledger in the rules group and returns its key, read after the save.
    // Rules name their columns by this key and not by the table, as in c + ".BH=" + p + ".BH". A
    // failed save is reported with EXPECT_TRUE, as ASSERT_TRUE cannot be used in a function that
    // returns a value.
    QString store(const QString &name, const QString &table, qint16 position)
    {
        auto sel = RemindSub_Cls::make(0, name, QString(), table + ".MC, " + table + ".JE, " + table + ".BH, " + table
                                           + ".OK, " + table + ".PIC",
                                       "admin", QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(), table + ".MC",
                                       QString(), 0, table, QString(), false, QString());
        sel->RemindID.clear();
        sel->rApply = position;
        EXPECT_TRUE(sel->SavetoDBVSel(kRulesGroup, false, true));
        return sel->RemindKey();
    }

    static QStringList rowsOf(DBRESets_Cls &sets, const QString &key)
    {
        QStringList names;
        const ado::RecordsetPtr rows = sets.DBTables_().Item(key)->DataSource;
        // No recordset and a recordset without rows both give an empty list. The check comes
        // before MoveFirst, which fails on an empty recordset.
        if (!rows || (rows->Bof() && rows->Eof()))
            return names;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            names << rows->Field("MC").Value().toString();
        // Puts the set back on its first row, so that reading the names does not leave it past the
        // end.
        rows->MoveFirst();
        return names;
    }

    std::unique_ptr<TestMessageHandler> messages;
};

// Opens parent and child together for each case: the main condition picks the parent row and the
// rule limits the child's rows. The expected names are in MC order.
TEST_P(RelatedRulesTest, EveryRuleFormFindsExactlyItsRows)
{
    const QString p = store("主", "RUP", 1);
    const QString c = store("子", "RUC", 2);
    const QString all[] = {"c1", "c2", "c3", "c4"};
    // With p1, whose JE is 5, the number rule finds c1 and c4. With p2 the empty text finds both
    // NULL and '' (c2, c3), but the empty number finds only NULL (c2). A binary child column drops
    // out of the condition and leaves any other pair in force. The outside values come from the
    // main condition's text and not from a parent row: no parent is named p9, yet BH='ok' still
    // finds c4.
    const struct
    {
        const char *name;
        QString rule;
        QString mainWhere;
        QStringList childRows;
    } cases[] = {
        {"empty rule", "", "RUP.MC='p1'", {all[0], all[1], all[2], all[3]}},
        {"a text holding a quote", c + ".BH=" + p + ".BH", "RUP.MC='p1'", {"c1"}},
        {"a number", c + ".JE=" + p + ".JE", "RUP.MC='p1'", {"c1", "c4"}},
        {"an empty text parent", c + ".BH=" + p + ".BH", "RUP.MC='p2'", {"c2", "c3"}},
        {"an empty number parent", c + ".JE=" + p + ".JE", "RUP.MC='p2'", {"c2"}},
        {"a flag set", c + ".OK=" + p + ".OK", "RUP.MC='p1'", {"c1", "c4"}},
        {"a flag cleared", c + ".OK=" + p + ".OK", "RUP.MC='p2'", {"c2", "c3"}},
        {"a binary child limits nothing", c + ".PIC=" + p + ".MC", "RUP.MC='p1'", {"c1", "c2", "c3", "c4"}},
        {"a binary child beside a number", c + ".PIC=" + p + ".MC;" + c + ".JE=" + p + ".JE", "RUP.MC='p1'",
         {"c1", "c4"}},
        {"outside values cut at AND", "外部条件值:RUC.BH=RUP.BH", "RUP.BH='ok' AND RUP.MC='p9'", {"c4"}},
        {"outside values not cut at and", "外部条件值:RUC.BH=RUP.BH", "RUP.BH='ok' and RUP.BH='ok'", {"c4"}},
        {"a plain condition", "JE=6", "RUP.MC='p1'", {"c3"}},
        {"a script condition",
         "#KWhere_\\view:条件#KR_Field_" + c + ".JE\\view:金额#KS_=\\view: = (等于)#KV_Field_" + p
             + ".JE\\view:金额#KVirADD_\\view:.增加.",
         "RUP.MC='p1'", {"c1", "c4"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // New sets for each case, so no rows or conditions carry over from the case before.
        DBRESets_Cls sets;
        ASSERT_TRUE(sets.ReadDBListByFatherkey(kRulesGroup));
        DBRaleNodes rules;
        // The parent is marked as main and has no rule of its own; the child's rule takes its
        // values from the parent's row.
        rules.AddItem(rulesNode(p, QString(), true));
        rules.AddItem(rulesNode(c, k.rule));
        ASSERT_TRUE(sets.OPenALLSelectDB(&rules, k.mainWhere));
        EXPECT_EQ(rowsOf(sets, c), k.childRows);
    }
}

// Asks a rule directly for its condition text and its values. The sets are opened first because
// both are built from the parent's current row, here p1 with JE 5 and BH o'k.
TEST_P(RelatedRulesTest, PairConditionTextsAndValues)
{
    const QString p = store("主", "RUP", 1);
    const QString c = store("子", "RUC", 2);
    DBRESets_Cls sets;
    ASSERT_TRUE(sets.ReadDBListByFatherkey(kRulesGroup));
    DBRaleNodes rules;
    ASSERT_TRUE(sets.OPenALLSelectDB(&rules, "RUP.MC='p1'"));
    // One node serves all the texts, so each result must follow the rule set last and nothing may
    // be kept from an earlier one.
    DBRaleNode rule;
    // The condition names the child's column without its select key, puts each pair in brackets
    // and joins them with " And ". A rule with only a binary column gives an empty text, not an
    // empty pair of brackets.
    const struct
    {
        QString text;
        const char *where;
    } cases[] = {
        {c + ".BH=" + p + ".BH", "(BH='o''k')"}, // the quote doubled
        {c + ".OK=" + p + ".OK", "(OK=-1)"},
        {c + ".PIC=" + p + ".BH", ""},
        {c + ".JE=" + p + ".JE;" + c + ".BH=" + p + ".MC", "(JE=5) And (BH='p1')"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        rule.setDBRule(k.text);
        EXPECT_EQ(rule.GetDefValeWhere(sets), k.where);
    }
    // As values for a new record the same pairs keep their full names, and the text stays o'k with
    // a single quote, since the doubling belongs to the SQL text alone.
    rule.setDBRule(c + ".JE=" + p + ".JE;" + c + ".BH=" + p + ".BH");
    EXPECT_EQ(rulesPairs(rule.GetDefVale(sets)),
              QStringList({c + ".JE=" + p + ".JE:5", c + ".BH=" + p + ".BH:o'k"}));
    rule.setDBRule(QString());
    EXPECT_EQ(rule.GetDefVale(sets).ValuesEt->Count(), 0);
}

// The second rule holds "<" and "&", which would break the setting if they were written unescaped.
// Reading must give back the plain characters, and writing again must give exactly the same text.
TEST_P(RelatedRulesTest, ADesignedFormReadsBackTheRulesItWrote)
{
    DBRaleNodes written;
    written.AddItem(rulesNode("R11", QString(), true));
    written.AddItem(rulesNode("R12", "R12.DeptNo=R11.No;R12.Note=R11.A<B & C"));
    const QString rulesText = written.GetRaleNodesXML();
    // The rules element alone, or inside the setting's root.
    for (const QString &setting : {rulesText, "<UIGridSetting>" + rulesText + "\r\n<GridArears/></UIGridSetting>",
                                   "<UIGridSetting>" + rulesText + "<Cells/></UIGridSetting>"}) {
        UIGrid_Cls form;
        form.setSettingStr(setting);
        EXPECT_EQ(rulesKeys(form.DbRale()), QStringList({"R11", "R12"}));
        EXPECT_EQ(form.DbRale().GetMainSelKey(), "R11");
        EXPECT_EQ(form.DbRale().Item("R12")->DBRule(), "R12.DeptNo=R11.No;R12.Note=R11.A<B & C");
        EXPECT_EQ(form.DbRale().GetRaleNodesXML(), rulesText);
    }
    // A text of two elements side by side is no setting: no rule, and nothing to report.
    UIGrid_Cls twoElements;
    twoElements.setSettingStr(rulesText + "\r\n<Other><x>1</x></Other>");
    EXPECT_EQ(twoElements.DbRale().Count(), 0);
    EXPECT_TRUE(messages->notices.isEmpty());
    EXPECT_TRUE(messages->errors.isEmpty());
}

// Only the tests above need a database and run once for each engine. Those below work on the rule
// objects alone and run once.
KORVANE_INSTANTIATE_ON_ENGINES(RelatedRulesTest);

// GetDefValeINForm asks the host for the name on the right of each pair, so R11.No gives 7 to
// R12.DeptNo. GetDefValeObje makes the same pairs with empty values and needs no host.
TEST(RelatedRulesModelTest, ValuesForANewChildRecordFromTheHostWindow)
{
    RulesHostStandIn host;
    host.values = {{"R11.No", "7"}, {"R11.Year", ""}};
    DBRaleNode rule;
    rule.setDBRule("R12.DeptNo=R11.No;R12.Year=R11.Year");
    EXPECT_EQ(rulesPairs(rule.GetDefValeINForm(&host)), QStringList({"R12.DeptNo=R11.No:7", "R12.Year=R11.Year:"}));
    EXPECT_EQ(rulesPairs(rule.GetDefValeObje()), QStringList({"R12.DeptNo=R11.No:", "R12.Year=R11.Year:"}));

    // The call above has already asked for two names. Clearing them lets the check at the end
    // prove that neither outside values nor an empty rule ask the host anything.
    host.asked.clear();
    // The marker turns off the pairs wherever it stands, at the start of the rule or after another
    // part.
    for (const char *outside : {"外部条件值:DeptNo=No", "x;外部条件值:DeptNo=No"}) {
        rule.setDBRule(QString::fromUtf8(outside));
        EXPECT_EQ(rule.GetDefValeINForm(&host).ValuesEt->Count(), 0);
    }
    rule.setDBRule(QString());
    EXPECT_EQ(rule.GetDefValeINForm(&host).ValuesEt->Count(), 0);
    EXPECT_EQ(rule.GetDefValeObje().ValuesEt->Count(), 0);
    EXPECT_TRUE(host.asked.isEmpty());

    // A host without the member, and a rule that does not parse, reach the caller.
    QObject plain;
    rule.setDBRule("R12.DeptNo=R11.No");
    EXPECT_THROW(rule.GetDefValeINForm(&plain), TrappedError);
    // The semicolon at the end is enough to make the rule fail: the empty part after it is not
    // skipped.
    rule.setDBRule("R12.DeptNo=R11.No;");
    EXPECT_THROW(rule.GetDefValeINForm(&host), TrappedError);
}

TEST(RelatedRulesModelTest, MovingRules)
{
    TestMessageHandler messages;
    // Positions count from 1 and mean the place in the finished list: R1 moved to 2 gives R2, R1,
    // R3. A position past the end means last, so R1 moved to 5 gives R2, R3, R1.
    const struct
    {
        const char *key;
        qint16 pos;
        QStringList after;
    } cases[] = {
        {"R3", 1, {"R3", "R1", "R2"}},
        {"R1", 5, {"R2", "R3", "R1"}},
        {"R1", 2, {"R2", "R1", "R3"}},
        {"R3", 3, {"R1", "R2", "R3"}},
        {"r2", 1, {"R2", "R1", "R3"}}, // keys without regard to case
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        DBRaleNodes nodes = rulesOf({"R1", "R2", "R3"});
        nodes.SetPos(c.key, c.pos);
        EXPECT_EQ(rulesKeys(nodes), c.after);
        EXPECT_EQ(nodes.Item(c.after.first())->DBSelKey(), c.after.first()); // still keyed
    }
    EXPECT_TRUE(messages.notices.isEmpty());

    // Static so that the lambda can use it without a capture.
    static QStringList logged;
    PublicFunction_Bas::SetErrLogWriter([](const QString &, const QString &position, int) { logged << position; });
    DBRaleNodes nodes = rulesOf({"R1", "R2"});
    // A key that is not in the list changes nothing and does not throw: the error is shown once
    // and logged once.
    nodes.SetPos("R9", 1);
    // Takes the writer out again, so that later tests do not log into this list.
    PublicFunction_Bas::SetErrLogWriter(nullptr);
    EXPECT_EQ(rulesKeys(nodes), QStringList({"R1", "R2"}));
    EXPECT_EQ(messages.questions.size(), 1); // shown
    EXPECT_EQ(logged, QStringList({"IN SetPOs "}));

    // A rule already in the list is returned and not added twice: position 0 leaves it where it
    // is, while 1 moves R3 to the front. A new rule goes to the position given, so R4 at 2 comes
    // after R1, and to the end for 0 or for a position past the end, such as 9.
    const struct
    {
        const char *key;
        qint16 pos;
        QStringList after;
        bool made;
    } adds[] = {
        {"R2", 0, {"R1", "R2", "R3"}, false},
        {"R3", 1, {"R3", "R1", "R2"}, false},
        {"R3", 4, {"R1", "R2", "R3"}, false},
        {"R4", 0, {"R1", "R2", "R3", "R4"}, true},
        {"R4", 2, {"R1", "R4", "R2", "R3"}, true},
        {"R4", 9, {"R1", "R2", "R3", "R4"}, true},
    };
    for (const auto &c : adds) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.pos));
        DBRaleNodes list = rulesOf({"R1", "R2", "R3"});
        const auto before = list.Count();
        const std::shared_ptr<DBRaleNode> node = list.GetRaleWillAdd(c.key, c.pos);
        EXPECT_EQ(rulesKeys(list), c.after);
        // The node returned is the list's own and not a copy, so changes made through it reach the
        // list.
        EXPECT_EQ(node, list.Item(c.key));
        EXPECT_EQ(list.Count(), before + (c.made ? 1 : 0));
    }
}

TEST(RelatedRulesModelTest, CollectionMembers)
{
    DBRaleNodes nodes;
    EXPECT_EQ(nodes.GetMainSelKey(), "");
    // Each call puts its node in front of those already there, so R2 followed by R1 gives R1, R2,
    // and R3 is then appended.
    nodes.AddItemINFirst(rulesNode("R2", "R2.A=R1.No;R2.B=输入.....x"));
    nodes.AddItemINFirst(rulesNode("R1"), "first");
    nodes.AddItem(rulesNode("R3", QString(), true));
    EXPECT_EQ(rulesKeys(nodes), QStringList({"R1", "R2", "R3"}));
    EXPECT_EQ(nodes.GetMainSelKey(), "R3");
    // With two rules marked, the first in list order is the main one, so R2 now comes before R3.
    nodes.Item("R2")->ReadDBINStar = true;
    EXPECT_EQ(nodes.GetMainSelKey(), "R2");
    EXPECT_EQ(nodes.Item("FIRST")->DBSelKey(), "R1");
    EXPECT_EQ(nodes.Item(2)->DBSelKey(), "R2");

    // Looks for a whole name on the parent side of the pairs, without regard to case. The start of
    // a name (R1.N) and a child's field (R2.A) do not count.
    EXPECT_TRUE(nodes.HasField("r1.no"));
    EXPECT_FALSE(nodes.HasField("R1.N"));
    EXPECT_FALSE(nodes.HasField("R2.A"));
    // Unlike Item, this compares the select key with regard to case and answers null, not an
    // error, when nothing matches.
    EXPECT_EQ(nodes.GetSelKeyINItem("R3"), nodes.Item(3));
    EXPECT_EQ(nodes.GetSelKeyINItem("r3"), nullptr);

    // Keys differing only in case are duplicates. The count of 3 below shows that the refused
    // calls left the list unchanged.
    EXPECT_THROW(nodes.AddItem(rulesNode("r2")), TrappedError);
    EXPECT_THROW(nodes.AddItemINFirst(rulesNode("R3")), TrappedError);
    EXPECT_THROW(nodes.Item("R9"), TrappedError);
    EXPECT_THROW(nodes.Remove("R9"), TrappedError);
    EXPECT_EQ(nodes.Count(), 3);
    nodes.Remove("R2");
    // Numbers count from 1 in the list as it now stands: with R2 gone, 1 is R1 and only R3
    // remains.
    nodes.Remove(1);
    EXPECT_EQ(rulesKeys(nodes), QStringList({"R3"}));

    auto inputs = std::make_shared<DBRaleNode::InputList>();
    // The last argument is the key in the list and is separate from the select key. Left empty,
    // the node is counted but cannot be found by name.
    const std::shared_ptr<DBRaleNode> made = nodes.Add("R5", "x", "u", "t", nullptr, inputs, QString());
    EXPECT_EQ(nodes.Count(), 2);
    EXPECT_EQ(made->InputSQLList(), inputs);
    EXPECT_EQ(made->DBRaleNodes_().Count(), 0); // made empty on first read
    EXPECT_THROW(nodes.Item("R5"), TrappedError); // unkeyed
    nodes.Add("R6", "", "", "", nullptr, nullptr, "k6");
    EXPECT_THROW(nodes.Add("R7", "", "", "", nullptr, nullptr, "K6"), TrappedError);
    EXPECT_EQ(nodes.Item("k6")->DBSelKey(), "R6");
}

// Checks the exact text written, then reads stored forms that differ in order, spelling and extra
// elements.
TEST(RelatedRulesModelTest, StoredFormRoundTrip)
{
    DBRaleNodes none;
    EXPECT_EQ(none.GetRaleNodesXML(), "<DataRaleList></DataRaleList>");

    DBRaleNode node;
    node.setDBSelKey("R1&");
    node.setDBRule("a<b & c \"q\" 'r'");
    node.setTag("t>");
    // Quotes stay as they are in the rule, while "<", ">" and "&" are escaped in the rule and the
    // tag. A node without an input list writes no element for it here.
    EXPECT_EQ(node.GetNodexXML(), "<SubDataRale><DBSelKey>R1&</DBSelKey><ReadDBINStar>False</ReadDBINStar>"
                                  "<DBRule>a&lt;b &amp; c \"q\" 'r'</DBRule><DataUpdateStr></DataUpdateStr>"
                                  "<tag>t&gt;</tag></SubDataRale>");
    EXPECT_EQ(node.GetInputListXMl(), "<InputSQLList></InputSQLList>");

    // Elements are found by name, so their order does not matter and an unknown one such as x is
    // passed over. The main flag may be a word in any case or a number: -1 reads as true.
    const struct
    {
        const char *name;
        QString xml;
        QString rule;
        bool main;
        QStringList inputs; // key:value; "-" when the node has no list
    } cases[] = {
        {"written", "<SubDataRale><DBSelKey>R2</DBSelKey><ReadDBINStar>True</ReadDBINStar><DBRule>a&lt;b &amp; "
                    "c</DBRule><DataUpdateStr></DataUpdateStr><tag></tag></SubDataRale>",
         "a<b & c", true, {"-"}},
        {"another order, other elements, a number", "<SubDataRale><tag/><x>1</x><DBRule/><ReadDBINStar>-1</ReadDBINStar>"
                                          "<DataUpdateStr/><DBSelKey>R2</DBSelKey></SubDataRale>",
         "", true, {"-"}},
        {"false in any case", "<SubDataRale><DBSelKey>R2</DBSelKey><ReadDBINStar>fALSE</ReadDBINStar><DBRule/>"
                              "<DataUpdateStr/><tag/></SubDataRale>",
         "", false, {"-"}},
        {"an input list", "<SubDataRale><DBSelKey>R2</DBSelKey><ReadDBINStar>False</ReadDBINStar><DBRule/>"
                          "<DataUpdateStr/><tag/><InputSQLList><InputSQL><InptKey>k1</InptKey><SelMode>a&amp;b</SelMode>"
                          "</InputSQL><InputSQL><InptKey>k2</InptKey><SelMode/></InputSQL></InputSQLList></SubDataRale>",
         "", false, {"k1:a&b", "k2:"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(c.xml));
        DBRaleNode read;
        // Returns the node itself, so calls can be chained.
        EXPECT_EQ(&read.SetSettingByXML(doc.documentElement()), &read);
        EXPECT_EQ(read.DBSelKey(), "R2");
        EXPECT_EQ(read.DBRule(), c.rule);
        EXPECT_EQ(read.ReadDBINStar, c.main);
        QStringList inputs;
        // Without an InputSQLList element the pointer stays null, which "-" keeps apart from a
        // list with no items.
        if (!read.InputSQLList())
            inputs << "-";
        else
            for (const auto &item : *read.InputSQLList())
                inputs << item->Key_ + ":" + item->Value_;
        EXPECT_EQ(inputs, c.inputs);
        // Only one case has a list, so a single expected text is enough. The empty SelMode comes
        // back as an opening and a closing element.
        if (read.InputSQLList()) {
            EXPECT_EQ(read.GetInputListXMl(), "<InputSQLList><InputSQL><InptKey>k1</InptKey><SelMode>a&amp;b</SelMode>"
                                              "</InputSQL><InputSQL><InptKey>k2</InptKey><SelMode></SelMode></InputSQL>"
                                              "</InputSQLList>");
            EXPECT_EQ(read.InputSQLList()->Item("K1")->Value_, "a&b");
        }
        // Written and read again, the rule is the same.
        QDomDocument again;
        ASSERT_TRUE(again.setContent(read.GetNodexXML()));
        DBRaleNode back;
        back.SetSettingByXML(again.documentElement());
        EXPECT_EQ(back.GetNodexXML(), read.GetNodexXML());
    }

    // DataUpdateStr is left out here. An empty element is accepted above, but a missing one
    // throws, so a writer must put it in even when it has no value.
    QDomDocument missing;
    ASSERT_TRUE(missing.setContent(QStringLiteral("<SubDataRale><DBSelKey>R2</DBSelKey><ReadDBINStar>True</ReadDBINStar>"
                                                  "<DBRule/><tag/></SubDataRale>")));
    DBRaleNode read;
    EXPECT_THROW(read.SetSettingByXML(missing.documentElement()), TrappedError);
}

} // namespace

#include "RelatedRulesTest.moc"
