// The organisation chart stored and read back on both engines: the whole tree saved and loaded,
// the single-node writers, the loading's edge cases and a failing write, and the walk from a node
// key to its father.

#include "OrganisationTables.h"

#include <functional>
#include <tuple>
#include <utility>

namespace {

// The tree is built by buildTree on demand and not in SetUp, because the loading tests write their
// rows by hand and need empty tables.
class OrganisationTreeTest : public OrganisationTest
{
protected:
    // The company 总公司, its departments O'Brien部 (position 1), 研发部 (2, open) and 销售部 (3),
    // added in the order 3, 1, 2; the post 经理 under 研发部 with the staff clerk and alice.
    void buildTree()
    {
        root = makeNode(QStringLiteral("总公司"), OrPartVare_Cls::Company);
        OrPartVare_Cls &company = *root->bVarObject;
        company.OrPhone = QStringLiteral("010-1");
        company.OrFax = QStringLiteral("010-2");
        company.OrMail = QStringLiteral("a@b.c");
        company.OrWeb = QStringLiteral("www");
        company.OrImformation = QStringLiteral("简介");
        company.OrPath = QStringLiteral("路径");
        company.OrRow = 2;
        company.OrCol = 3;
        // The order of adding differs from the positions on purpose. Links are stored in the order
        // of adding, while loading sorts by position, and the test can tell the two apart only if
        // they differ.
        sales = makeNode(QStringLiteral("销售部"), OrPartVare_Cls::Department, root, 3);
        quoted = makeNode(QStringLiteral("O'Brien部"), OrPartVare_Cls::Department, root, 1);
        research = makeNode(QStringLiteral("研发部"), OrPartVare_Cls::Department, root, 2);
        research->bVarObject->OrExpand = true;
        // The open nodes are kept by key text under a number. Saving joins the values with ";" in
        // the order added, so 研发部 under "3" comes before 销售部 under "1".
        company.OrSubExpand = std::make_shared<KeyedCollection<QString>>();
        company.OrSubExpand->Add(std::make_shared<QString>(keyOf(research)), QStringLiteral("3"));
        company.OrSubExpand->Add(std::make_shared<QString>(keyOf(sales)), QStringLiteral("1"));
        manager = makeNode(QStringLiteral("经理"), OrPartVare_Cls::Post, research);
        manager->bVarObject->OrPhone = QStringLiteral("8001");
        clerk = makeNode(QStringLiteral("clerk"), OrPartVare_Cls::Staff, manager, 1);
        // A row number unlike the default 0 proves that the staff row stores it.
        clerk->bVarObject->OrRow = 7;
        alice = makeNode(QStringLiteral("alice"), OrPartVare_Cls::Staff, manager, 2);
    }

    // Gives each child as name#OrId, for example "经理#1", in the order of the collection. A node
    // without children gives an empty list.
    static QStringList names(SysButton &node)
    {
        QStringList result;
        if (node.hasChildren()) {
            for (const SysButtons::Ptr &child : node.SysButtons_())
                result << child->bVarObject->OrName + "#" + QString::number(child->bVarObject->OrId);
        }
        return result;
    }

    // Null until buildTree has run; each further call replaces them with the nodes of a new tree.
    SysButtons::Ptr root, sales, quoted, research, manager, clerk, alice;
};

TEST_P(OrganisationTreeTest, TheTreeRoundTripsAndASecondSaveChangesNoRow)
{
    buildTree();
    ASSERT_TRUE(root->OrSaveToDBAll());
    EXPECT_EQ(rows("SELECT COM_OrKey, COM_OrSubExpand, COM_OrExpand FROM TSysOrCompanys"),
              QStringList{"总公司,公司|研发部,部门,总公司,公司;销售部,部门,总公司,公司|0"});
    // CD_XH gives the order of writing: 销售部, O'Brien部, 研发部, as the departments were added and not
    // by their positions 3, 1, 2.
    EXPECT_EQ(rows("SELECT CD_OrComKey, CD_OrDepKey FROM TSysOrComDeps ORDER BY CD_XH"),
              (QStringList{"总公司,公司|销售部,部门,总公司,公司", "总公司,公司|O'Brien部,部门,总公司,公司",
                           "总公司,公司|研发部,部门,总公司,公司"}));
    EXPECT_EQ(rows("SELECT DS_OrDepKey, DS_OrStaKey FROM TSysOrDepStas"),
              QStringList{"研发部,部门,总公司,公司|经理,岗位,研发部,部门,总公司,公司"});

    // Loading into a fresh node makes sure that the values checked below come from the tables and
    // not from the tree just saved.
    SysButton loaded;
    loaded.BuildButByData();
    // A failed load shows a message box, so an empty list of requests means that all queries ran.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    const OrPartVare_Cls &company = *loaded.bVarObject;
    EXPECT_EQ(QStringList({company.OrKey, company.OrName, company.OrPhone, company.OrFax, company.OrMail, company.OrWeb,
                           company.OrImformation, company.OrPath}),
              QStringList({"总公司,公司", "总公司", "010-1", "010-2", "a@b.c", "www", "简介", "路径"}));
    EXPECT_EQ(QList<qint32>({company.OrRow, company.OrCol, company.OrType}), QList<qint32>({2, 3, 1}));
    // By position, numbered in the order read; the open department is noted under its number.
    EXPECT_EQ(names(loaded), QStringList({"O'Brien部#1", "研发部#2", "销售部#3"}));
    ASSERT_TRUE(company.OrSubExpand);
    // The stored text of the company names two departments, yet only 研发部 comes back, under its new
    // number 2. The collection is therefore rebuilt from the expand flags of the department rows.
    ASSERT_EQ(company.OrSubExpand->Count(), 1);
    EXPECT_EQ(*company.OrSubExpand->Item(QStringLiteral("2")), keyOf(research));

    const SysButtons::Ptr department = loaded.SysButtons_().Item(keyOf(research));
    // The department was saved as open, but after loading this is noted only in the company's
    // OrSubExpand, not in the department's own flag.
    EXPECT_FALSE(department->bVarObject->OrExpand);
    EXPECT_EQ(department->bVarObject->OrFatherCol, QStringLiteral("总公司,公司"));
    EXPECT_EQ(department->bVarObject->OrComPos, 2);
    EXPECT_EQ(names(*department), QStringList{"经理#1"});
    const SysButtons::Ptr post = department->SysButtons_().Item(keyOf(manager));
    EXPECT_EQ(post->bVarObject->OrFatherCol, keyOf(research));
    EXPECT_EQ(post->bVarObject->OrPhone, QStringLiteral("8001"));
    EXPECT_EQ(names(*post), QStringList({"clerk#1", "alice#2"}));
    // Staff come back without column, father key or contact data.
    const OrPartVare_Cls &staff = *post->SysButtons_().Item(keyOf(clerk))->bVarObject;
    EXPECT_EQ(QList<qint32>({staff.OrRow, staff.OrCol, staff.OrType, staff.OrComPos}), QList<qint32>({7, 0, 4, 1}));
    // The joined text is empty only if all three parts are.
    EXPECT_EQ(staff.OrFatherCol + staff.OrPhone + staff.OrMail, QString());
    EXPECT_FALSE(post->bVarObject->OrSubExpand);

    // A second save overwrites the same rows and leaves the links alone.
    const QStringList before = everyRow();
    ASSERT_TRUE(root->OrSaveToDBAll());
    // The comparison includes the automatic numbers, so it would also notice rows that were
    // deleted and inserted again.
    EXPECT_EQ(everyRow(), before);

    // A renamed node keeps its key: its row takes the new name, its children keep the old one.
    research->bVarObject->OrName = QStringLiteral("技术部");
    // The row is found by OrKey, which still holds the old name 研发部. Without that match a fourth
    // department row and a fourth link would appear, which the counts below rule out.
    ASSERT_TRUE(research->SaveDepVar());
    EXPECT_EQ(rows("SELECT Dep_OrKey, Dep_OrName FROM TSysOrDepartMents WHERE Dep_OrName = '技术部'"),
              QStringList{"研发部,部门,总公司,公司|技术部"});
    EXPECT_EQ(count("TSysOrDepartMents"), 3);
    EXPECT_EQ(count("TSysOrComDeps"), 3);
}

// A root with no record, or with an empty key, has nothing to save, and that counts as success,
// not as a failure.
TEST_P(OrganisationTreeTest, ARootWithoutRecordOrKeyWritesNothing)
{
    const struct
    {
        const char *name;
        std::shared_ptr<OrPartVare_Cls> record;
    } cases[] = {{"no record", nullptr}, {"empty key", std::make_shared<OrPartVare_Cls>()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SysButton company;
        company.bVarObject = c.record;
        // The child has a record and a key of its own, so the empty tables show that the save
        // stops at the root and does not go on to the children.
        company.SysButtons_().AddItem(makeNode(QStringLiteral("部"), OrPartVare_Cls::Department));
        EXPECT_TRUE(company.OrSaveToDBAll());
        EXPECT_EQ(everyRow(), QStringList());
    }
}

// The company row: the first of two is overwritten and deleted, the last is loaded.
TEST_P(OrganisationTreeTest, TwoCompanyRowsFirstWrittenAndDeletedLastLoaded)
{
    exec("INSERT INTO TSysOrCompanys (COM_OrKey, COM_OrName) VALUES ('甲,公司', '甲')");
    exec("INSERT INTO TSysOrCompanys (COM_OrKey, COM_OrName) VALUES ('乙,公司', '乙')");
    // The key 丙,公司 matches neither stored row, so the write cannot be going by the key: it takes
    // the first row, number 1, and leaves 乙 alone.
    const SysButtons::Ptr company = makeNode(QStringLiteral("丙"), OrPartVare_Cls::Company);
    ASSERT_TRUE(company->SaveComVar());
    EXPECT_EQ(rows("SELECT COM_OrName FROM TSysOrCompanys ORDER BY COM_XH"), QStringList({"丙", "乙"}));

    SysButton loaded;
    // Loading ends with the values of the last row, so 乙 is seen here although 丙 was just written
    // to the first.
    EXPECT_TRUE(loaded.GetComVar());
    EXPECT_EQ(loaded.bVarObject->OrName, QStringLiteral("乙"));

    // Only one row goes, the first one; 乙 stays.
    ASSERT_TRUE(company->DelComVar());
    EXPECT_EQ(rows("SELECT COM_OrName FROM TSysOrCompanys"), QStringList{"乙"});
}

TEST_P(OrganisationTreeTest, LoadingEdgeCases)
{
    const auto company = [this](const QString &key) {
        exec("INSERT INTO TSysOrCompanys (COM_OrKey, COM_OrName) VALUES (" + literal(key) + ", 'C')");
    };
    // A department at `position`; `numbers` gives its row, column, type and expand flag.
    const auto department = [this](const QString &name, int position, bool linked, const QString &numbers = "1") {
        const QString key = name + ",部门,C,公司";
        exec(QStringLiteral("INSERT INTO TSysOrDepartMents (Dep_OrKey, Dep_OrName, Dep_OrDepPos, Dep_OrRow, Dep_OrCol, "
                            "Dep_OrType, Dep_OrExpand) VALUES (%1, %2, %3, %4, %4, %4, %4)")
                 .arg(literal(key), literal(name))
                 .arg(position)
                 .arg(numbers));
        // Loading needs both the department row and this link, so leaving the link out gives a
        // department that must not appear.
        if (linked)
            exec("INSERT INTO TSysOrComDeps (CD_OrComKey, CD_OrDepKey) VALUES ('C,公司', " + literal(key) + ")");
    };
    // companyRead is the expected answer of GetComVar alone; the other fields describe the tree
    // that BuildButByData makes from the same rows.
    const struct
    {
        const char *name;
        std::function<void()> rows;
        bool companyRead;
        QString companyKey;
        QStringList departments;
        bool failureShown;
    } cases[] = {
        {"empty tables", [] {}, false, "", {}, false},
        {"empty company key",
         [&] {
             // A company row with an empty key still counts as read, but the load goes no further:
             // the department is linked to C,公司 and must not appear.
             company("");
             department("部", 1, true);
         },
         true, "", {}, false},
        {"unlinked department and a link without its row",
         [&] {
             company("C,公司");
             department("甲", 1, true);
             department("乙", 2, false);
             // The link names 丙, which has no department row; it is passed over without a message.
             exec("INSERT INTO TSysOrComDeps (CD_OrComKey, CD_OrDepKey) VALUES ('C,公司', '丙,部门,C,公司')");
         },
         true, "C,公司", {"甲#1"}, false},
        {"Null numbers and flag read as 0",
         [&] {
             company("C,公司");
             department("甲", 1, true);
             // The position is still 2, so 乙 follows 甲, while its row, column, type and expand
             // flag are Null.
             department("乙", 2, true, "NULL");
         },
         true, "C,公司", {"甲#1", "乙#2"}, false},
        {"a failing query stops the load and keeps what was read",
         [&] {
             company("C,公司");
             department("甲", 1, true);
             // Without this table the query for posts fails after 甲 has been added, so 甲 stays in
             // the tree and the failure is shown.
             exec("DROP TABLE TSysOrStations");
         },
         true, "C,公司", {"甲#1"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Running the fixture's own steps by hand gives each case fresh tables within one test.
        // The framework's closing TearDown then belongs to the last SetUp.
        TearDown();
        SetUp();
        // A fatal failure inside SetUp returns only from SetUp, so the test has to stop itself.
        ASSERT_FALSE(HasFatalFailure());
        c.rows();
        // The answer must be waiting before the load, because the message box asks for it while
        // BuildButByData is running.
        if (c.failureShown)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);

        SysButton loaded;
        EXPECT_EQ(loaded.GetComVar(), c.companyRead);
        SysButton built;
        built.BuildButByData();
        // A record is expected even with empty tables; its key is then empty.
        ASSERT_TRUE(built.bVarObject);
        EXPECT_EQ(built.bVarObject->OrKey, c.companyKey);
        QStringList departments;
        if (built.hasChildren()) {
            for (const SysButtons::Ptr &child : built.SysButtons_()) {
                departments << child->bVarObject->OrName + "#" + QString::number(child->bVarObject->OrId);
                // 乙 is loaded only in the case with Null numbers; in the case without a link it
                // never reaches this check.
                if (child->bVarObject->OrName == QLatin1String("乙")) {
                    EXPECT_EQ(child->bVarObject->OrRow, 0);
                    EXPECT_EQ(child->bVarObject->OrType, 0);
                }
            }
        }
        EXPECT_EQ(departments, c.departments);
        QStringList shown;
        for (const MessageBoxService::Request &request : MessageBoxService::requests())
            shown << request.prompt;
        EXPECT_EQ(shown, c.failureShown ? QStringList{"读取数据库失败"} : QStringList());
    }
}

// Staff come under the post whose key their row names, as the engine compares keys (without regard
// to case), each post's in the order written, numbered per post; a post row stored twice gives its
// staff once, and the copy (keyed with "2") none.
TEST_P(OrganisationTreeTest, StaffComeUnderTheirPostsInTheOrderWritten)
{
    const QString dep = QStringLiteral("甲,部门,C,公司");
    const QString mgr = QStringLiteral("Mgr,岗位,甲,部门,C,公司");
    const QString boss = QStringLiteral("经理,岗位,甲,部门,C,公司");
    exec("INSERT INTO TSysOrCompanys (COM_OrKey, COM_OrName) VALUES ('C,公司', 'C')");
    exec("INSERT INTO TSysOrDepartMents (Dep_OrKey, Dep_OrName, Dep_OrDepPos) VALUES (" + literal(dep) + ", '甲', 1)");
    exec("INSERT INTO TSysOrComDeps (CD_OrComKey, CD_OrDepKey) VALUES ('C,公司', " + literal(dep) + ")");
    // The row of Mgr is stored twice with the same key and position, while the loop below links
    // each post key just once.
    for (const auto &[key, name, position] : {std::tuple{mgr, "Mgr", 1}, std::tuple{mgr, "Mgr", 1},
                                              std::tuple{boss, "经理", 2}}) {
        exec(QStringLiteral("INSERT INTO TSysOrStations (Sta_OrKey, Sta_OrName, Sta_OrStaPos) VALUES (%1, %2, %3)")
                 .arg(literal(key), literal(QString::fromUtf8(name)))
                 .arg(position));
    }
    for (const QString &key : {mgr, boss})
        exec("INSERT INTO TSysOrDepStas (DS_OrStaKey, DS_OrDepKey) VALUES (" + literal(key) + ", " + literal(dep) + ")");
    // The staff of the two posts are interleaved, and s2 names its post in lower case. This tests
    // the grouping, the order within a post and the comparison of keys together.
    for (const auto &[post, staff] : {std::pair{boss, "s1"}, std::pair{mgr.toLower(), "s2"}, std::pair{boss, "s3"},
                                      std::pair{mgr, "s4"}}) {
        exec(QStringLiteral("INSERT INTO TSysOrStaUsrs (SU_OrStaKey, SU_OrUsrKey, SU_OrUsrName, SU_OrStaType) "
                            "VALUES (%1, %2, %2, 4)")
                 .arg(literal(post), literal(QString::fromUtf8(staff))));
    }

    SysButton loaded;
    loaded.BuildButByData();
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    ASSERT_TRUE(loaded.hasChildren());
    SysButton &department = *loaded.SysButtons_().Item(dep);
    // The single link to Mgr meets two post rows and so gives two nodes. The numbers run on
    // through the department: 1 and 2 for Mgr, 3 for 经理.
    EXPECT_EQ(names(department), QStringList({"Mgr#1", "Mgr#2", "经理#3"}));
    EXPECT_EQ(names(*department.SysButtons_().Item(mgr)), QStringList({"s2#1", "s4#2"}));
    // Keys in the collection must differ, so the second copy is held under the post's key with "2"
    // added.
    EXPECT_EQ(names(*department.SysButtons_().Item(mgr + "2")), QStringList());
    // Numbering starts again for each post: s3 is the third row written but the second under 经理.
    EXPECT_EQ(names(*department.SysButtons_().Item(boss)), QStringList({"s1#1", "s3#2"}));
}

TEST_P(OrganisationTreeTest, StaffTakenOffAPostLoseTheirRowsAtTheNextSave)
{
    buildTree();
    ASSERT_TRUE(root->OrSaveToDBAll());
    // A post the tree does not hold keeps its staff rows.
    exec("INSERT INTO TSysOrStaUsrs (SU_OrStaKey, SU_OrUsrKey, SU_OrUsrName) VALUES ('别处,岗位,乙,部门,C,公司', "
         "'z,职员,别处,岗位,乙,部门,C,公司', 'z')");
    const QString staffRows = QStringLiteral("SELECT SU_OrUsrName FROM TSysOrStaUsrs ORDER BY SU_XH");
    ASSERT_EQ(rows(staffRows), (QStringList{"clerk", "alice", "z"}));
    // Removing a node changes only the collection in memory. The row of clerk is still stored
    // until the save below compares the post's staff with the table.
    manager->SysButtons_().Remove(keyOf(clerk));
    // Set by hand to stand for alice moving up after clerk has gone; the save must update the
    // existing row with it.
    alice->bVarObject->OrComPos = 1;
    ASSERT_TRUE(root->OrSaveToDBAll());
    // The row of z belongs to a post outside this tree, so the clearing has to be limited to the
    // posts being saved.
    EXPECT_EQ(rows(staffRows), (QStringList{"alice", "z"}));
    EXPECT_EQ(rows("SELECT SU_OrStaPos FROM TSysOrStaUsrs WHERE SU_OrUsrName = 'alice'"), QStringList{"1"});
    // The post's last staff member too.
    manager->SysButtons_().Remove(keyOf(alice));
    // A post whose staff collection is now empty must still have its rows cleared, and again z
    // stays.
    ASSERT_TRUE(root->OrSaveToDBAll());
    EXPECT_EQ(rows(staffRows), QStringList{"z"});
}

// A write that fails half way leaves the tables as they were and answers false.
TEST_P(OrganisationTreeTest, AFailingWriteLeavesNothingBehind)
{
    // Each case refuses one insert that comes after others have been written. For the whole tree
    // this is alice, the last staff node, so the company, departments, post, links and clerk must
    // all be undone.
    const struct
    {
        const char *name;
        const char *table;
        const char *column;
        QString value;
        // The functions capture this and not the nodes, so they use the tree that buildTree makes
        // anew for each case.
        std::function<bool()> write;
    } cases[] = {
        {"the whole tree, at the last staff row", "TSysOrStaUsrs", "SU_OrUsrName", "alice",
         [this] { return root->OrSaveToDBAll(); }},
        {"a new department after its link", "TSysOrDepartMents", "Dep_OrName", "研发部",
         [this] { return research->SaveDepVar(); }},
        {"a new post after its link", "TSysOrStations", "Sta_OrName", "经理",
         [this] { return manager->SaveStaVar(keyOf(research)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        buildTree();
        refuseInserts(QLatin1String(c.table), QLatin1String(c.column), c.value);
        EXPECT_FALSE(c.write());
        // The tables were empty before the write, so any row found here would be a part that was
        // not rolled back.
        EXPECT_EQ(everyRow(), QStringList());
        EXPECT_FALSE(messages->questions.isEmpty() && messages->errors.isEmpty()); // the failure was told
        // With the refusal gone, the same call on the same nodes must succeed. This shows that the
        // refused insert was the only obstacle and that the failed attempt left nothing in memory
        // that blocks another.
        dropRefusal(QLatin1String(c.table));
        EXPECT_TRUE(c.write());
        EXPECT_NE(everyRow(), QStringList());
    }
}

TEST_P(OrganisationTreeTest, TheKeyWalkFindsTheFather)
{
    buildTree();
    // The comma in the name gives the key "A,B,部门,总公司,公司" five items instead of four, and the key
    // of the post below it seven instead of six.
    const SysButtons::Ptr comma = makeNode(QStringLiteral("A,B"), OrPartVare_Cls::Department, root, 4);
    const SysButtons::Ptr commaPost = makeNode(QStringLiteral("岗"), OrPartVare_Cls::Post, comma);
    const SysButtons::Ptr quotedPost = makeNode(QStringLiteral("O'Neil岗"), OrPartVare_Cls::Post, quoted);
    const SysButtons::Ptr quotedStaff = makeNode(QStringLiteral("d'Arcy"), OrPartVare_Cls::Staff, quotedPost);
    // A key has two items per level: 2 for the company, 4 for a department, 6 for a post and 8 for
    // staff. The father's key is what remains after the first two items, so 经理,岗位,研发部,部门,总公司,公司
    // leads to 研发部,部门,总公司,公司. The company and the key of three items give null without a log
    // entry; five or seven items and a missing node are logged.
    const struct
    {
        const char *name;
        QString tag;
        // Plain pointers that own nothing; root keeps the nodes alive while the cases run.
        SysButton *father;
        bool logged;
    } cases[] = {
        {"company", keyOf(root), nullptr, false},
        {"department: the root", keyOf(research), root.get(), false},
        {"post", keyOf(manager), research.get(), false},
        {"staff", keyOf(clerk), manager.get(), false},
        {"names holding a quote", keyOf(quotedStaff), quotedPost.get(), false},
        {"three items", "x,部门,总公司", nullptr, false},
        {"five items", "x,部门,y,总公司,公司", nullptr, true},
        {"a name holding a comma", keyOf(commaPost), nullptr, true},
        {"a node that is gone", "p,岗位,无,部门,总公司,公司", nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Log rows pile up from case to case, so only the difference is compared.
        const qsizetype logged = errorLogRows().size();
        // Compares addresses: the walk must return the very node in the tree, not a copy with the
        // same key.
        EXPECT_EQ(root->GetFKeyByTag(c.tag), c.father);
        EXPECT_EQ(errorLogRows().size() - logged, c.logged ? 1 : 0);
    }
    EXPECT_TRUE(messages->questions.isEmpty()); // nothing reaches the window
}

KORVANE_INSTANTIATE_ON_ENGINES(OrganisationTreeTest);

} // namespace
