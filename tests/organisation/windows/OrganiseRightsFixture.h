/*
 * Builds in memory and in the database what the rights panel reads, then drives the panel by
 * clicks as a user would. SetUp runs first and each test opens the window afterwards, so data
 * added before that is there when the window loads. The helpers choose an entry, a source, a
 * class, a list and an item, click boxes, and turn the panel's state into strings that a test can
 * compare. The two dialog classes record their calls in static lists, because the registry makes
 * them and a test holds no pointer to them.
 */
#pragma once

// The organisation window's rights panel on a database of the test's engine: the chart 华东 with
// 研发部 / 经理 (staff alice and bob) and 销售部 / 助理 (staff admin); three roles, the post 经理
// holding 出纳; the ledgers 物品 (USE1) and a second 物品 (USE2), 宽表 (USE9, 20 columns) and
// 名称表 (USE3, columns MC and MC2); the saved query 5, the statistic 物品统计 and the report 7,
// all over USE1. The condition window and the rights window are stand-ins made by name.

#include "OrganiseWindowFixture.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/UserKey.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

class OrganiseWhereStandIn : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *FarthForm MEMBER farthForm)

public:
    using QDialog::QDialog;
    Q_INVOKABLE void SetMode2(const QString &table, const QString &condition)
    {
        calls << "SetMode2|" + table + "|" + condition;
    }
    int exec() override
    {
        // Counts runs, not constructions: the window keeps one dialog, so three clicks on the
        // condition button give 3 with one object.
        ++made;
        // The condition goes back by a call by name on farthForm, before exec returns. An empty
        // answer plays a dialog closed without a condition, though the result is still Accepted.
        if (!answer.isEmpty())
            CallByName(farthForm, "BackWhereValue", {answer});
        return Accepted;
    }
    QObject *farthForm = nullptr;
    static inline QStringList calls;
    static inline QString answer;
    static inline int made = 0;
};

class OrganiseSetRightStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    Q_INVOKABLE void SetOrgButton(SysButton *node)
    {
        // A null node or one without bVarObject is recorded with an empty key, so the call still
        // shows in the list.
        calls << "SetOrgButton|" + (node && node->bVarObject ? node->bVarObject->OrKey : QString());
    }
    Q_INVOKABLE void SetShowMode(int mode) { calls << "SetShowMode|" + QString::number(mode); }
    int exec() override
    {
        // Recorded in the same list as the setters, so a test can check that node and mode were
        // set before the dialog ran.
        calls << QStringLiteral("exec");
        return Accepted;
    }
    static inline QStringList calls;
};

class OrganiseRightsTest : public OrganiseWindowTest
{
protected:
    void SetUp() override
    {
        OrganiseWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        addRole(QStringLiteral("Role审计"), QStringLiteral("审计"));
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        // The order matters: the caption 物品 names two ledgers, and the tests expect its key to be
        // that of the first, USE1.
        addLedger("USE1", "物品", {"MC", "SL", "RQ"});
        addLedger("USE2", "物品", {"BH"});
        QStringList wide;
        for (int i = 1; i <= 20; ++i)
            wide << QStringLiteral("F%1").arg(i);
        // Twenty fields and the select-all box make 21 boxes, more than later subjects need, which
        // leaves hidden ones behind.
        addLedger("USE9", "宽表", wide);
        // MC is the beginning of MC2, so a field list searched by part of a name would show up as
        // a wrong box.
        addLedger("USE3", "名称表", {"MC", "MC2"});
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindID = "5";
        query->RemindName = "物品查询";
        query->rMainTable = "USE1";
        gReminds->AddItem(query);
        auto statistic = std::make_shared<AnalyzeData_Cls>();
        statistic->Name = "物品统计";
        statistic->MainTable = "USE1";
        gAnlySumData->AddItem(statistic);
        auto data = std::make_shared<RemindSub_Cls>();
        data->rMainTable = "USE1";
        auto report = std::make_shared<Report_Cls>();
        report->rName = "物品报表";
        report->rID = 7;
        report->setRSql(data);
        gReports->AddReportItem(report);

        root = makeNode(QStringLiteral("华东"), OrPartVare_Cls::Company);
        root->bVarObject->OrRow = 2;
        research = makeNode(QStringLiteral("研发部"), OrPartVare_Cls::Department, root, 1);
        sales = makeNode(QStringLiteral("销售部"), OrPartVare_Cls::Department, root, 2);
        post = makeNode(QStringLiteral("经理"), OrPartVare_Cls::Post, research);
        assistant = makeNode(QStringLiteral("助理"), OrPartVare_Cls::Post, sales);
        alice = makeNode(QStringLiteral("alice"), OrPartVare_Cls::Staff, post, 1);
        bob = makeNode(QStringLiteral("bob"), OrPartVare_Cls::Staff, post, 2);
        adminStaff = makeNode(QStringLiteral("admin"), OrPartVare_Cls::Staff, assistant, 1);
        // The window reads the chart from the database, so the nodes must be stored before a test
        // opens it.
        ASSERT_TRUE(root->OrSaveToDBAll());
        linkRole(keyOf(post), QStringLiteral("Role出纳"));
        // Accounts are stored under the bare name, while the rights rows carry a prefix, as in
        // Userbob.
        for (const char *name : {"admin", "alice", "bob"})
            exec(QStringLiteral("INSERT INTO TSysUser (UserName) VALUES ('%1')").arg(QLatin1String(name)));

        WindowRegistry::SetGate({});
        WindowRegistry::Register("Frm_SelWhere", [](QWidget *parent) { return new OrganiseWhereStandIn(parent); });
        WindowRegistry::Register("Frm_OSetRight", [](QWidget *parent) { return new OrganiseSetRightStandIn(parent); });
        // Static members outlive a test, so calls or an answer left by the previous one would leak
        // into this one.
        OrganiseWhereStandIn::calls.clear();
        OrganiseWhereStandIn::answer.clear();
        OrganiseWhereStandIn::made = 0;
        OrganiseSetRightStandIn::calls.clear();
    }

    // Each column's caption is its name with 名 added, so MC gives the box "MC名". A test may also
    // call this while the window is open, before it chooses the list.
    void addLedger(const QString &name, const QString &caption, const QStringList &columns)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        for (const QString &column : columns)
            table->Fields_().Add(column, column + "名", -2, 0, false, QString(), false, true, false, false, QString(), 1,
                                 QString(), name);
        gDBBase->UserTable->AddItem(table);
    }

    // The role is given by its full key, such as Role会计. A typeData of 1 makes a function right,
    // whose level adds up 1 view, 2 modify, 4 delete and 8 add.
    void addRoleRight(const QString &role, const QString &key, qint64 level, int typeData, const QString &hidden = QString())
    {
        exec(QStringLiteral("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsLevel, RR_RightsTypeData, "
                            "RR_RightsSQLTxt) VALUES (%1, %2, %3, %4, %5)")
                 .arg(literal(role), literal(key))
                 .arg(level)
                 .arg(typeData)
                 .arg(literal(hidden)));
    }

    // Signs in as a user other than the super user, holding the user-admin right.
    void signInAs(const QString &name)
    {
        user.uName = name;
        // Level 15 is 1+2+4+8, all four level bits.
        addUserRight(name, "CTRUserTool", 15, 1, 3);
        // The collections held so far belong to the user signed in before; dropping them keeps his
        // rights from being taken for the new user's.
        user.CU_UserRights.reset();
        user.CU_UserRefuseRights.reset();
        user.CU_UserRoles.reset();
    }

    static void choose(QComboBox *box, const QString &text) { chooseComboText(box, text); }
    // A staff member, a source, a class, a list and (when given) an item, chosen in turn.
    void chooseRight(const QString &entryKey, const QString &source, const QString &rightClass, const QString &list,
                     const QString &item = QString())
    {
        // The order is fixed, because each choice enables the next box. A role has no source, so
        // it passes an empty one and ComRefuse, disabled for it, is left alone. Catalogue rights
        // such as 用户管理 are complete at ComSort and need no item.
        clickEntry(entryKey);
        if (!source.isEmpty())
            choose(window->ComRefuse, source);
        choose(window->ComDataCon, rightClass);
        choose(window->ComSort, list);
        if (!item.isEmpty())
            choose(window->ComTable, item);
    }
    // The index counts hidden boxes too; 0 is the select-all box.
    void clickBox(int index) { clickWidget(window->CheRight->box(index)); }
    void apply() { clickWidget(window->QvButSave); }
    void clickBox(const QString &caption)
    {
        // Boxes are reused and stay behind hidden, perhaps with an old caption, so a match must
        // also be visible.
        for (int i = 0; i < window->CheRight->Count(); ++i) {
            if (window->CheRight->Visible(i) && window->CheRight->Caption(i) == caption)
                return clickBox(i);
        }
        // Not fatal: the test goes on without the click, and later expectations may fail as well.
        ADD_FAILURE() << "no box " << caption.toStdString();
    }

    // The shown boxes as "caption=value", in order.
    QStringList shownBoxes() const
    {
        QStringList boxes;
        for (int i = 0; i < window->CheRight->Count(); ++i) {
            // Hidden boxes are left out, so a position in the result need not be the box's index.
            if (window->CheRight->Visible(i))
                boxes << window->CheRight->Caption(i) + "=" + QString::number(window->CheRight->Value(i));
        }
        return boxes;
    }
    // Which of ComRefuse, ComDataCon, ComSort, ComTable are enabled, as "1010".
    QString enabledCombos() const
    {
        QString mask;
        // The order here fixes the digits: "1100" means that source and class can be chosen, but
        // not yet a list or an item.
        for (const QComboBox *box : {window->ComRefuse, window->ComDataCon, window->ComSort, window->ComTable})
            mask += box->isEnabled() ? '1' : '0';
        return mask;
    }
    // Keeps duplicates and order, so two ledgers of one caption appear as two texts.
    static QStringList items(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    // A node has the same key in the tree as on the chart.
    QString entryKey(const SysButtons::Ptr &node) const { return keyOf(node); }

    // These are the fixture's own objects, good for their keys. The window loads its own nodes, so
    // a test of chart state must take those from the window first.
    SysButtons::Ptr sales, assistant, alice, bob, adminStaff;
};
