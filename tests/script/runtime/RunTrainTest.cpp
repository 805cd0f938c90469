// Running parsed scripts end to end: loops, conditions, add and modify statements, actions handed
// to a host window, save-to-file blocks, and the one transaction of a run with its failure path,
// on both engines.

#include "script/Order_cls.h"
#include "support/WidgetEvents.h"
#include "script/runtime/RunOrder_Cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "forms/Frm_Temp.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "script/RunVars_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QPushButton>

#include <functional>
#include <optional>

namespace {

// One call a host received: the member and its texts.
struct HostCall
{
    QString member;
    QStringList args;
    // True only when the overload with a record set got a pointer that holds one. A call through
    // the three-text overload keeps false, so the two forms never compare equal even with the same
    // texts.
    bool withReset = false;
    bool operator==(const HostCall &) const = default;
};

// A window as a script sees it: every invokable member records its call.
class TrainHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(FunForm_cls *FormConfig MEMBER formConfig)
    Q_PROPERTY(QObject *fpSpd_Grid MEMBER grid)
    Q_PROPERTY(QObject *QvPBar MEMBER bar)
public:
    // The call is recorded first and onAction then runs inside it, while the script is still in
    // the middle of its run. That lets a test look at the transaction, or change data, at exactly
    // that point.
    Q_INVOKABLE void ActionOrder(const QString &name, const QString &argument, const QString &where)
    {
        calls << HostCall{"ActionOrder", {name, argument, where}};
        if (onAction)
            onAction(name);
    }
    // Chosen when the caller also passes a record set. It does not call onAction, and it keeps
    // only whether a set was there, not the set itself.
    Q_INVOKABLE void ActionOrder(const QString &name, const QString &argument, const QString &where,
                                 ado::RecordsetPtr *reset)
    {
        calls << HostCall{"ActionOrder", {name, argument, where}, reset && *reset};
    }
    Q_INVOKABLE QString GetFieldValue(const QString &name)
    {
        // The window's current record: the row of its data set, else a fixed value.
        if (data && !data->Eof())
            return data->Field(name).Value().toString();
        return values.value(name);
    }
    Q_INVOKABLE void SetFieldsValue(const QString &name, const QString &value)
    {
        calls << HostCall{"SetFieldsValue", {name, value}};
    }
    // The call is recorded even when the row is refused, so a test can tell a refused row from one
    // that was never asked for.
    Q_INVOKABLE bool GDAddNewRow()
    {
        calls << HostCall{"GDAddNewRow", {}};
        return addsRows;
    }
    bool addsRows = true; // false: the window refuses the new row (a user who may only view)
    // Reads the active row from the grid without checking its type, so grid must point to a
    // SheetView before a script gets here. A row listed in missingRows is recorded but answered
    // with false, as if its record could not be shown.
    Q_INVOKABLE bool ShowCurrData()
    {
        const int row = static_cast<spread::SheetView *>(grid)->activeRow();
        calls << HostCall{"ShowCurrData", {QString::number(row)}};
        return !missingRows.contains(row);
    }
    Q_INVOKABLE void StarPree() { calls << HostCall{"StarPree", {}}; }
    Q_INVOKABLE void OutPree() { calls << HostCall{"OutPree", {}}; }

    QList<HostCall> calls;
    QHash<QString, QString> values;
    ado::RecordsetPtr data;
    QList<int> missingRows;
    // May stay empty. Only the three-text ActionOrder calls it.
    std::function<void(const QString &)> onAction;
    FunForm_cls *formConfig = nullptr;
    QObject *grid = nullptr;
    QObject *bar = nullptr;
};

// The record window: the one host that shows the progress of a loop.
class Frm_Grid : public TrainHost
{
    Q_OBJECT
};

// A progress bar that keeps every value it is given.
class ProgressBar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
public:
    int value() const { return values.isEmpty() ? 0 : values.last(); }
    // Keeps repeated values too, so the list has one entry for each write and its length can be
    // compared with the number of records.
    void setValue(int v) { values << v; }
    QList<int> values;
};

// Script lines as the script editor writes them.
QString queryLoop(int level, const QString &table, const QString &column, const QString &code,
                  const QString &caption, const QString &value)
{
    // The level is filled in first, then the five texts in a single pass. A percent sign inside a
    // value, such as "50%_off", is therefore not taken for a placeholder. Each piece is a code,
    // then "\view:", then the text shown to the user.
    return QStringLiteral("%1#KCStart_\\view:循环#KSel_\\view:查询#KT_Tab%2\\view:台账#KR_Field_%2.%3\\view:栏目"
                          "#KS_%4\\view:%5#KV_%6\\view:值#KVirADD_\\view:.增加.")
        .arg(level)
        .arg(table, column, code, caption, value);
}
// The key names one of the record sets handed to the run. The tests write it as "Reset_K" in the
// line and as "RESET_K" for the set, so the two match without regard to case.
QString listLoop(int level, const QString &key)
{
    return QStringLiteral("%1#KCStart_\\view:循环#KList_%2\\view:列表").arg(level).arg(key);
}
QString loopEnd(int level)
{
    return QStringLiteral("%1#KCEnd_\\view:循环结束").arg(level);
}
// The level is one deeper than that of the loop or block around the line. The target comes before
// "#KO_" and the value item after it, and both carry their own prefix, such as "Field_" or
// "VInput_".
QString modify(int level, const QString &target, const QString &value)
{
    return QStringLiteral("%1#KUp_\\view:修改#KR_%2\\view:目标#KO_\\view:=#KV_%3\\view:值#KVir_\\view:.")
        .arg(level)
        .arg(target, value);
}
// An add line: the table and "column=value item" assignments.
QString add(int level, const QString &table, const QList<std::pair<QString, QString>> &assignments)
{
    // "#KVirADD_" separates the assignments and also closes the last one. An empty value gives
    // "#KV_" with nothing before "\view:", which is how a test writes an empty assignment.
    QStringList pieces;
    for (const auto &[column, value] : assignments)
        pieces << QStringLiteral("#KR_Field_%1.%2\\view:栏目#KO_\\view:=#KV_%3\\view:值").arg(table, column, value);
    return QStringLiteral("%1#KADD_\\view:加入#KT_Tab%2\\view:台账").arg(level).arg(table) + pieces.join("#KVirADD_")
           + QStringLiteral("#KVirADD_\\view:.增加.");
}
QString action(int level, const QString &name, const QString &rest = QString())
{
    // The rest is appended as it stands, so it must begin with its own "#" piece.
    return QStringLiteral("%1#KAct_\\view:执行#KAID_%2_\\view:动作").arg(level).arg(name) + rest;
}
QString script(const QStringList &lines)
{
    // Each line is closed by "-R-", the last one too. Because this is a plain join, one element
    // may itself hold several lines already joined by "-R-", and they count as separate script
    // lines.
    return lines.join("-R-") + "-R-";
}

// Start of the notice for a failed run. A line break and the number of the failing line follow it.
const QString kFailure = QStringLiteral("命令处理错误，请检查脚本。");

// Gives each test two small ledgers, USE1 and USE2, known both to the program's table list and to
// the database, and catches the notices shown during the run.
class RunTrainTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        // The base set-up may skip the test or fail. Going on would use a connection that may not
        // be there, and messages then stays empty, which TearDown accepts.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fresh list, so that scripts find no ledgers but the two added below.
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        for (const char *name : {"USE1", "USE2"}) {
            auto ledger = newKeyAndNameLedger(name, name);
            // The column has to be described here as well as created in the table below, because
            // scripts name it as "Field_USE1.SL". MC gets a database default and SL gets none, a
            // difference the test of empty values relies on.
            ledger->Fields_().Add("SL", "数量", 0, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), name);
            gDBBase->UserTable->AddItem(ledger);
            exec(QStringLiteral("CREATE TABLE %1 (ID_XH INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "MC VarWChar(255) COLLATE NOCASE DEFAULT 'def', SL Integer)")
                     .arg(name));
        }
        // Keys count up from 1, so USE1 holds a:1, b:2, c:3 under keys 1 to 3. USE2 gets a:1 under
        // key 1, and the next row added to it gets key 2.
        for (const auto &[name, amount] : {std::pair{"a", 1}, {"b", 2}, {"c", 3}})
            conn->ExecuteBound("INSERT INTO USE1 (MC, SL) VALUES (?1, ?2)", {QString(name), amount});
        conn->ExecuteBound("INSERT INTO USE2 (MC, SL) VALUES (?1, ?2)", {QStringLiteral("a"), 1});
        // Answers queued and requests recorded by an earlier test would otherwise be counted in
        // this one.
        MessageBoxService::clear();
        messages.emplace();
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the handler goes before the base fixture takes
        // down what it built.
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // "MC:SL" of every row of the table, in key order.
    QStringList rows(const QString &table)
    {
        // A null amount becomes an empty text, so a row added without SL reads as "kept:".
        // Ordering by key puts new rows last, in the order they were inserted.
        QStringList result;
        for (auto rs = open("SELECT MC, SL FROM " + table + " ORDER BY ID_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            result << rs->Field(0).Value().toString() + ":" + rs->Field(1).Value().toString();
        return result;
    }

    // Parses and runs the script for the host with these run record sets.
    void run(Order_cls &root, const QString &text, QObject *host,
             const QList<std::pair<QString, ado::RecordsetPtr>> &resets = {})
    {
        // Order matters: the script is loaded, the record sets are added, and only then are the
        // variables set and the run started. The sets keep the order of the list, and some
        // statements use the first one.
        root.LoadOrder(text);
        auto vars = std::make_shared<RunVars_Cls>();
        for (const auto &[key, reset] : resets)
            vars->AddReset(reset, key);
        root.SetVars(vars);
        // The returned text is empty even for a run that fails, as several tests do on purpose.
        // Whether a run failed is seen from the notices and the table rows, not from this check.
        EXPECT_EQ(root.RunTrain(nullptr, host, QString()), QString());
    }

    // A record set in memory with an integer column N holding 1..count.
    static ado::RecordsetPtr numbers(int count)
    {
        ado::RecordsetPtr rs = ado::Recordset::create();
        rs->Fields().Append("N", ado::adInteger);
        rs->Fields().Append("MC", ado::adWChar, 20);
        rs->Open();
        for (int i = 1; i <= count; ++i) {
            rs->AddNew();
            rs->Field("N").setValue(i);
            // The letters run from a to z and start again: row 1 has "a", row 3 has "c", row 27
            // has "a" again.
            rs->Field("MC").setValue(QString(QChar(u'a' + (i - 1) % 26)));
            rs->Update();
        }
        // The set is handed over standing on its first record. An empty set has no first record to
        // go to and is left as it is.
        if (count > 0)
            rs->MoveFirst();
        return rs;
    }

    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const auto &notice : messages->notices)
            texts << notice.text;
        return texts;
    }

    // Optional so that the handler can be put in place after the base set-up and removed before
    // the base teardown. The notices add up over all runs of a test unless the test clears them.
    std::optional<TestMessageHandler> messages;
};

TEST(RunOrderCompare, OrderingComparesNumbersAsDoublesAndTextsIgnoringCase)
{
    // Each row fixes one rule. "10" > "9" would be false as text, since "1" sorts before "9". An
    // operator may carry its shown text after "\view:", and only the code before it counts. A
    // single blank is not empty, an empty text is contained in any text, and an operator that is
    // not known, such as "like" in lower case, gives false.
    const struct
    {
        const char *left;
        const char *op;
        const char *right;
        bool result;
    } cases[] = {
        {"10", ">", "9", true},
        {"9", "<", "10", true},
        {"abc", ">", "ABB", true},
        {"2.4", "=", "2", false},
        {"2.4", "<=", "2", false}, // no rounding to whole numbers
        {"2.4", ">=", "2.4", true},
        {"2.5", ">", "2", true},
        {"5000000000", ">", "4000000000", true}, // beyond 32 bits
        {"-1e12", "<", "1", true},
        {"ABC", "=", "abc", true},
        {"ABC", "<>\\view: <> (不等于)", "abd", true},
        {"Hello", "Like", "ELL", true},
        {"Hello", "Like", "", true},
        {"Hello", "not Like", "xyz", true},
        {"", "IsNUll", "", true},
        {" ", "IsNUll", "", false},
        {"x", "NotNull", "", true},
        {"1", "like", "1", false}, // codes are exact
        {"1", "~", "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.op + " " + c.right);
        EXPECT_EQ(RunOrder_Cls::CompareValues(QString::fromUtf8(c.left), QString::fromUtf8(c.op),
                                              QString::fromUtf8(c.right)),
                  c.result);
    }
}

// "#KR_<left>\view:..#KS_<code>\view:..#KV_<right>\view:..", with a connector when given.
QString compare(const QString &left, const QString &code, const QString &right, const QString &connector = {})
{
    // The code is used again as the shown text. A connector, when given, goes in front of the item
    // it joins to the ones before it.
    return (connector.isEmpty() ? QString() : connector + "\\view:并且") + "#KR_" + left + "\\view:左#KS_" + code
           + "\\view:" + code + "#KV_" + right + "\\view:右";
}
QString question(const QString &text, const QString &expected, const QString &connector = {})
{
    // The answer is compared like any other value: the item is true when the button pressed
    // matches the expected text, here "Yes".
    return (connector.isEmpty() ? QString() : connector + "\\view:并且") + "#KR_\\view:用户提示#KMsgbox_VInput_"
           + text + "\\view:" + text + "#KS_=\\view: = (等于)#KV_" + expected + "\\view:是";
}

TEST_P(RunTrainTest, ConditionsShortCircuitLeftToRightAndAskQuestions)
{
    // Two items with a fixed outcome, 1 = 1 and 1 = 2, so that the result of a line depends only
    // on the connectors and the answers.
    const QString t = compare("VInput_1", "=", "VInput_1");
    const QString f = compare("VInput_1", "=", "VInput_2");
    const struct
    {
        const char *what;
        QStringList items;
        QList<int> answers; // queued Yes (6) / No (7)
        // In the third case the line reads false AND question OR true. The question is skipped
        // because the left side is already false, yet the OR item is still looked at and makes the
        // whole true. In the fourth, true AND No gives false, and 1 = 3 does not rescue it.
        int questions;      // questions asked
        bool result;
    } cases[] = {
        {"a question answered Yes", {question("是否删除 ? ", "Yes")}, {6}, 1, true},
        {"a question answered No", {question("是否删除 ? ", "Yes")}, {7}, 1, false},
        {"A false: the AND question is not asked", {f, question("B", "Yes", "AND"), t.mid(0).prepend("OR\\view:或者")},
         {}, 0, true},
        {"(A and B) or C, left to right", {t, question("B", "Yes", "AND"), compare("VInput_1", "=", "VInput_3", "OR")},
         {7}, 1, false},
        {"A true: the OR question is not asked", {t, question("C", "Yes", "OR")}, {}, 0, true},
        {"an unknown connector is passed over", {f, compare("VInput_1", "=", "VInput_1", "XOR")}, {}, 0, false},
    };
    RunOrder_Cls run;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxService::clear();
        for (const int answer : c.answers)
            MessageBoxService::queueAnswer(answer);
        // The items are joined by the separator, so a connector stands directly after "#KVirADD_".
        const QString line = "0#KIStart_\\view:假如" + c.items.join("#KVirADD_") + "#KVirADD_\\view:.增加.#KO_\\view: 就";
        EXPECT_EQ(run.RunIFStr(line, nullptr), c.result);
        // The count matters as much as the result: a question that is asked without need would
        // interrupt the user.
        ASSERT_EQ(MessageBoxService::requests().size(), c.questions);
        for (const auto &request : MessageBoxService::requests()) {
            EXPECT_EQ(request.style, 68);
            EXPECT_EQ(request.title, "系统提示");
        }
    }

    // A database value on the left: the sum of SL over the rows that match.
    const QString dbLine = "0#KIStart_\\view:假如#KR_DBSelect_\\view:查询#KT_TabUSE1\\view:台账#KMode_Sum\\view:合计"
                           "#KR_Field_USE1.SL\\view:数量#KWhere_\\view:条件"
                           + compare("Field_USE1.SL", ">", "VInput_1").replace("#KS_>\\view:>", "#KS_>\\view: >  (大于)")
                           + "#KVirADD_#KS_>=\\view:>=#KV_VInput_5\\view:5";
    // Rows with SL above 1 are b:2 and c:3. Their sum is 5, which just meets the condition >= 5.
    EXPECT_TRUE(run.RunIFStr(dbLine, nullptr));
}

TEST_P(RunTrainTest, QueryLoopsSaveChangedRecordsAndTwoLoopsRunInOneRun)
{
    Order_cls root;
    // The body adds an "x" to the name, so the number of x's in a row shows how many loops visited
    // it.
    const QString body = modify(1, "Field_USE1.MC", "VAut_Field_USE1.MC & x");
    run(root,
        script({queryLoop(0, "USE1", "SL", ">", " >  (大于)", "VInput_1"), body, loopEnd(0),
                queryLoop(0, "USE1", "SL", "<", " < (小于)", "VInput_3"), body, loopEnd(0)}),
        nullptr);
    // The first loop takes SL above 1 and changes b and c. The second takes SL below 3 and changes
    // a and b. Only b is in both, and it reads "bxx" because the second loop sees what the first
    // one saved.
    EXPECT_EQ(rows("USE1"), (QStringList{"ax:1", "bxx:2", "cx:3"}));
    EXPECT_TRUE(messages->notices.isEmpty()) << noticeTexts().join("|").toStdString();
    EXPECT_EQ(root.RunVars(), nullptr); // dropped at the end
}

TEST_P(RunTrainTest, ValuesWithQuotesAndWildcardsFindExactlyTheirRows)
{
    conn->ExecuteBound("INSERT INTO USE1 (MC, SL) VALUES (?1, 4), (?2, 5), (?3, 6)",
                       {QStringLiteral("O'Brien"), QStringLiteral("50%_off"), QStringLiteral("5000off")});
    // The matching row gets a "!" at its end. Searching for "0%_" must find "50%_off" but not
    // "5000off", which it would also find if the percent sign and the underscore acted as
    // wildcards. The quote in "O'Brien" must neither end the text early nor get lost.
    const struct
    {
        const char *code;
        const char *caption;
        const char *value;
        QStringList after;
    } cases[] = {
        {"=", " = (等于)", "O'Brien", {"a:1", "b:2", "c:3", "O'Brien!:4", "50%_off:5", "5000off:6"}},
        {"Like", " like (包含)", "0%_", {"a:1", "b:2", "c:3", "O'Brien:4", "50%_off!:5", "5000off:6"}},
        {"Like", " like (包含)", "'B", {"a:1", "b:2", "c:3", "O'Brien!:4", "50%_off:5", "5000off:6"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // Takes away the mark left by the case before, so that each expected list can be written
        // from the same starting rows.
        exec("UPDATE USE1 SET MC = REPLACE(MC, '!', '')");
        Order_cls root;
        run(root,
            script({queryLoop(0, "USE1", "MC", c.code, QString::fromUtf8(c.caption),
                              "VInput_" + QString::fromUtf8(c.value)),
                    modify(1, "Field_USE1.MC", "VAut_Field_USE1.MC & !"), loopEnd(0)}),
            nullptr);
        EXPECT_EQ(rows("USE1"), c.after);
    }
    EXPECT_TRUE(messages->notices.isEmpty());
}

TEST_P(RunTrainTest, AFailureTakesBackTheWholeRunAndNamesItsLine)
{
    const QStringList before1 = rows("USE1");
    const QStringList before2 = rows("USE2");
    const struct
    {
        const char *what;
        // May hold more than one script line. The number reported is then that of the line that
        // fails, which here is the first of them.
        QString failing;
        int lineNo;
    } cases[] = {
        {"an add to a column the table lacks", add(0, "USE2", {{"Nope", "VInput_1"}}), 5},
        {"an add the database refuses", add(0, "USE2", {{"MC", "VInput_refused"}}), 5},
        {"a list key that names no record set", listLoop(0, "Reset_None") + "-R-" + modify(1, "Field_MC", "VInput_1")
                                                    + "-R-" + loopEnd(0),
         5},
        {"a condition that cannot be built", queryLoop(0, "USE1", "XX", "=", " = (等于)", "VInput_1") + "-R-"
                                                 + modify(1, "Field_MC", "VInput_1") + "-R-" + loopEnd(0),
         5},
    };
    // Set once for all cases. It concerns only a name of "refused", so the first add of each
    // script, with the name "first", still goes through.
    refuseInserts("USE2", "MC", "refused");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The notices of the case before would otherwise spoil the count of one below.
        messages->notices.clear();
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        TrainHost host;
        Order_cls root;
        const QString text = script({add(0, "USE2", {{"MC", "VInput_first"}, {"SL", "VInput_7"}}),
                                     queryLoop(0, "USE1", "SL", ">", " >  (大于)", "VInput_0"),
                                     modify(1, "TmpField_USE1.MC", "VInput_changed"), loopEnd(0), c.failing,
                                     action(0, "GAddNew")});
        root.LoadOrder(text);
        auto vars = std::make_shared<RunVars_Cls>();
        vars->AddReset(numbers(1), "RESET_Host"); // the host's data set: the loop's set comes second
        root.SetVars(vars);
        root.RunTrain(nullptr, &host, QString());
        EXPECT_EQ(rows("USE1"), before1);
        EXPECT_EQ(rows("USE2"), before2);
        EXPECT_TRUE(host.calls.isEmpty()); // nothing after the failing line
        ASSERT_EQ(messages->notices.size(), 1);
        EXPECT_TRUE(messages->notices.first().text.startsWith(kFailure + "\r\n" + QString::number(c.lineNo) + " "))
            << messages->notices.first().text.toStdString();
        EXPECT_EQ(messages->notices.first().kind, 2);
        // An open transaction would hold the shared connection and carry over into the next case.
        EXPECT_FALSE(gDBBase->DB_Connection_ADO->inTransaction());
    }
}

TEST_P(RunTrainTest, AnActionOpeningAnEntryWindowCommitsWhatCameBefore)
{
    TrainHost host;
    // Starts as true so that the check at the end also fails if the action never reaches the host.
    bool inTransactionDuringAction = true;
    host.onAction = [&](const QString &) {
        // The window's own save, as the user makes it, on the shared connection.
        const ado::ConnectionPtr shared = gDBBase->DB_Connection_ADO;
        // Must be read before the insert, to see the state in which the window is opened.
        inTransactionDuringAction = shared->inTransaction();
        shared->ExecuteBound("INSERT INTO USE2 (MC, SL) VALUES (?1, 0)", {QStringLiteral("user")});
    };
    Order_cls root;
    run(root,
        script({add(0, "USE2", {{"MC", "VInput_kept"}}), action(0, "AddNew"), add(0, "USE2", {{"MC", "VInput_gone"}}),
                add(0, "USE2", {{"Nope", "VInput_1"}})}),
        &host);
    EXPECT_EQ(host.calls, (QList<HostCall>{{"ActionOrder", {"AddNew", "", ""}}}));
    // "kept" was committed before the window opened, and "user" was saved outside any transaction
    // of the run. "gone" came after the action, so it is taken back together with the failing last
    // line.
    EXPECT_EQ(rows("USE2"), (QStringList{"a:1", "kept:", "user:0"}));
    EXPECT_EQ(noticeTexts().size(), 1);
    EXPECT_FALSE(inTransactionDuringAction);
}

// The window's save (保存) likewise: it lands on its own, is not taken back by a later failure of the
// run, and no transaction is held while its question or a refused save's message waits on the user.
TEST_P(RunTrainTest, TheWindowsSaveActionSavesOutsideTheRunsTransaction)
{
    TrainHost host;
    bool inTransactionDuringAction = true;
    host.onAction = [&](const QString &) {
        const ado::ConnectionPtr shared = gDBBase->DB_Connection_ADO;
        inTransactionDuringAction = shared->inTransaction();
        shared->ExecuteBound("INSERT INTO USE2 (MC, SL) VALUES (?1, 0)", {QStringLiteral("saved")});
    };
    Order_cls root;
    run(root,
        script({add(0, "USE2", {{"MC", "VInput_kept"}}), action(0, "DBSave"), add(0, "USE2", {{"Nope", "VInput_1"}})}),
        &host);
    EXPECT_EQ(host.calls, (QList<HostCall>{{"ActionOrder", {"DBSave", "", ""}}}));
    // The failing add comes right after the action, yet both earlier rows stay: "kept" was
    // committed before the save and "saved" landed on its own.
    EXPECT_EQ(rows("USE2"), (QStringList{"a:1", "kept:", "saved:0"}));
    EXPECT_EQ(noticeTexts().size(), 1);
    EXPECT_FALSE(inTransactionDuringAction);
}

TEST_P(RunTrainTest, ActionsHandTheirNameArgumentAndWhereToTheHost)
{
    // A report number followed by one condition, whose value contains a quote. In the expected
    // where text the quote is doubled, 'O''B', so that it stays inside the SQL text.
    const QString reportConditions = "#KReport_Rep12\\view:报表#KR_Field_USE1.MC\\view:名称#KS_=\\view: = (等于)"
                                     "#KV_VInput_O'B\\view:值#KVirADD_\\view:.增加.#KT_TabUSE1\\view:台账";
    const struct
    {
        const char *what;
        QString line;
        // Action name, argument and where text, in that order. The argument is the bare number, so
        // "Rep12" gives "12" and "SEl33" gives "33", but a report without conditions passes no
        // number. A field alone gives its column without the table, "MC". For the designer SQL the
        // argument is the text after "\view:".
        QStringList args;
    } cases[] = {
        {"record entry", "0#KAct_\\view:执行#KAID_GAddNew_\\view:提取增加", {"GAddNew", "", ""}},
        {"delete", "1#KAct_\\view:执行#KAID_DBDel_\\view:删除", {"DBDel", "", ""}},
        {"report without conditions", action(0, "DBReport", "#KReport_Rep12\\view:报表"), {"DBReport", "", ""}},
        {"report with conditions", action(0, "DBReport", reportConditions),
         {"DBReport", "12", "   (USE1.[MC] = 'O''B') "}},
        {"a field name as where", action(0, "DBFile", "#KR_Field_USE1.MC\\view:名称"), {"DBFile", "", "MC"}},
        {"saved query", action(0, "DBInputV", "#KR_Field_USE1.MC\\view:名称#KShowSel_SEl33\\view:查询"),
         {"DBInputV", "33", "MC"}},
        {"designer SQL", action(0, "RunSQL", "#KV_VAut_\\view:UPDATE USE1 SET SL = 0"),
         {"RunSQL", "UPDATE USE1 SET SL = 0", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TrainHost host;
        RunOrder_Cls run;
        run.RunShow(c.line, &host, nullptr);
        EXPECT_EQ(host.calls, (QList<HostCall>{{"ActionOrder", c.args}}));
    }
    // Without a host nothing is called and nothing is shown; a host without ActionOrder shows the
    // script error.
    RunOrder_Cls run;
    // The recorded requests are still empty at this point, which also shows that none of the cases
    // above opened a message box.
    run.RunShow(cases[0].line, nullptr, nullptr);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    QObject bare;
    // The error goes through the message box service and not to the notices, so its answer has to
    // be queued before the call.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    run.RunShow(cases[0].line, &bare, nullptr);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "脚本运行错误,请检查脚本设置!");
}

TEST_P(RunTrainTest, TheFormOfARecordIsFoundByItsKeyword)
{
    gUIGrids = std::make_shared<UIGrids_Cls>();
    // The keywords are chosen for the three outcomes: "A1" fits one form, "C" fits none, and "B2"
    // fits two, once through the pattern "B*" and once exactly.
    for (const auto &[id, name, keys] : {std::tuple{"7", "入库单", "A1"}, {"8", "出库单", "B*"}, {"9", "退货单", "B2"}}) {
        auto grid = std::make_shared<UIGrid_Cls>();
        grid->setID_(id);
        grid->setName_(QString::fromUtf8(name));
        grid->GridFieldKeys = keys;
        gUIGrids->AddItem(grid);
    }
    const auto line = [](const QString &key) {
        return action(0, "KeyVyrShowSelectKey", "#KR_Field_USE1.MC\\view:名称#KV_VInput_" + key + "\\view:值");
    };
    // The chooser's answer: the row to pick and confirm, or -1 to close it.
    int pick = -1;
    int choosers = 0;
    // The chooser is modal and RunShow does not return while it is open. The timer fires inside
    // the chooser's own event loop, which is the one place from which the test can still click.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *chooser = qobject_cast<Frm_Temp *>(QApplication::activeModalWidget());
        // The timer also fires when no chooser is open or it is not yet on screen. Those ticks are
        // passed over and not counted.
        if (!chooser || !chooser->isVisible())
            return;
        ++choosers;
        EXPECT_EQ(chooser->TVShowVar->topLevelItemCount(), 2);
        if (pick < 0) {
            chooser->close();
            return;
        }
        // Rows count from 0, so a pick of 1 is the second fitting form, with the id 9. The host
        // then receives "9U".
        clickItem(chooser->TVShowVar, chooser->TVShowVar->model()->index(pick, 0));
        clickWidget(chooser->PushButOK);
    });
    timer.start();
    const struct
    {
        const char *key;
        int pick;
        QList<HostCall> calls;
        QStringList notices;
        int choosers;
    } cases[] = {
        {"A1", -1, {{"ActionOrder", {"KeyVyrShowSelectKey", "7U", "MC"}}}, {}, 0},
        {"C", -1, {}, {"没有找到匹配的表单文件，请检查关联关键字！"}, 0},
        {"B2", 1, {{"ActionOrder", {"KeyVyrShowSelectKey", "9U", "MC"}}}, {}, 1},
        {"B2", -1, {}, {"没有找到匹配的表单文件！"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        messages->notices.clear();
        pick = c.pick;
        choosers = 0;
        TrainHost host;
        RunOrder_Cls run;
        run.RunShow(line(c.key), &host, nullptr);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(noticeTexts(), c.notices);
        EXPECT_EQ(choosers, c.choosers);
    }
    // The list is global, so it is dropped here and not left to later tests.
    gUIGrids.reset();
}

TEST_P(RunTrainTest, ASaveToFileBlockInsideALoopSavesEachRecordAndCallsItsEnd)
{
    // The host's data set walks "a", "b": "a" is in USE2 already, "b" becomes a new row.
    TrainHost host;
    FunForm_cls config;
    host.formConfig = &config;
    // The same set serves as the run's list and as the host's data. When the loop goes from "a" to
    // "b", the host's GetFieldValue answers with the new record.
    ado::RecordsetPtr list = numbers(2);
    host.data = list;
    // Looks up the row of USE2 whose name equals that of the current record. The key column comes
    // first, and the end of the block reports it as "ID_XH,1".
    const QString start = "1#KVyrSaveToFileS_\\view:存入#KSel_\\view:查询#KT_TabUSE2\\view:台账二"
                          "#KR_Field_USE2.ID_XH\\view:序号#KR_Field_USE2.MC\\view:名称#KS_=\\view: = (等于)"
                          "#KV_Field_USE1.MC\\view:名称#KVirADD_\\view:.增加.";
    Order_cls root;
    run(root,
        script({add(0, "USE1", {{"MC", "VInput_before"}}), listLoop(0, "Reset_K"), start,
                modify(2, "TmpField_USE2.MC", "Field_USE1.MC"), modify(2, "TmpField_USE2.SL", "VInput_9"),
                "1#KVyrSaveToFileE_\\view:存入结束", loopEnd(0)}),
        &host, {{"RESET_K", list}});
    // The block changed the row that was found, a:1 to a:9, and added one for "b", which had no
    // match.
    EXPECT_EQ(rows("USE2"), (QStringList{"a:9", "b:9"}));
    // One call for each record, in loop order. The true shows that a record set came along, so the
    // second overload was used. Key 2 belongs to the row just added.
    EXPECT_EQ(host.calls, (QList<HostCall>{{"ActionOrder", {"#KVyrSaveToFileE", "USE2", "ID_XH,1"}, true},
                                           {"ActionOrder", {"#KVyrSaveToFileE", "USE2", "ID_XH,2"}, true}}));
    EXPECT_TRUE(messages->notices.isEmpty()) << noticeTexts().join("|").toStdString();

    // Required fields left empty: the block is refused with the host's text.
    Order_cls refused;
    // Swaps the leading level 1 for 0, because here the block stands alone and not inside a loop.
    refused.LoadOrder(script({"0" + start.mid(1), modify(1, "TmpField_USE2.SL", "VInput_1"),
                              "0#KVyrSaveToFileE_\\view:存入结束"}));
    host.calls.clear();
    // The third argument names the required fields that are empty. Any text there stops the save,
    // and the same text becomes the notice.
    refused.RunTrain(std::make_shared<RunVars_Cls>(), &host, QStringLiteral("名称"));
    EXPECT_TRUE(host.calls.isEmpty());
    ASSERT_EQ(messages->notices.size(), 1);
    EXPECT_EQ(messages->notices.first().text, "名称");
    EXPECT_EQ(messages->notices.first().title, "必填字段为空值！");
    EXPECT_EQ(rows("USE2"), (QStringList{"a:9", "b:9"}));
}

TEST_P(RunTrainTest, AListLoopWalksFortyThousandRecords)
{
    // More records than a signed 16-bit counter can hold, whose highest value is 32767.
    ado::RecordsetPtr list = numbers(40000);
    Order_cls root;
    // The sign between the field and the 2 is a character of its own, not the letter x, and it
    // multiplies: 1 becomes 2 and 40000 becomes 80000.
    run(root, script({listLoop(0, "Reset_K"), modify(1, "Field_N", "VAut_Field_N ⅹ 2"), loopEnd(0)}), nullptr,
        {{"RESET_K", list}});
    EXPECT_TRUE(messages->notices.isEmpty()) << noticeTexts().join("|").toStdString();
    list->MoveFirst();
    EXPECT_EQ(list->Field("N").Value().toInt(), 2);
    list->MoveLast();
    EXPECT_EQ(list->Field("N").Value().toInt(), 80000);

    // A body that empties the set ends the walk.
    TrainHost host;
    FunForm_cls config;
    host.formConfig = &config;
    ado::RecordsetPtr shrinking = numbers(3);
    host.onAction = [&](const QString &) {
        // Goes back to the first record after each delete until none is left. The first action
        // thus empties the whole set, and the loop must stop without a second call or a notice.
        for (shrinking->MoveFirst(); !shrinking->Eof(); shrinking->MoveFirst())
            shrinking->Delete();
    };
    Order_cls emptied;
    run(emptied, script({listLoop(0, "Reset_K"), action(1, "DBDel"), loopEnd(0)}), &host, {{"RESET_K", shrinking}});
    EXPECT_EQ(host.calls.size(), 1);
    EXPECT_TRUE(messages->notices.isEmpty()) << noticeTexts().join("|").toStdString();
}

TEST_P(RunTrainTest, ListLoopsShowProgressOnRecordWindowsAndVisitTickedRowsInSelectMode)
{
    // Progress: 200 records rise by 0.5 a record, rounded half to even.
    Frm_Grid window;
    FunForm_cls config;
    // A list loop reads the window's FormConfig, so a host needs one before such a script runs.
    window.formConfig = &config;
    ProgressBar bar;
    window.bar = &bar;
    Order_cls root;
    run(root, script({listLoop(0, "Reset_K"), action(1, "DBFlash"), loopEnd(0)}), &window, {{"RESET_K", numbers(200)}});
    ASSERT_EQ(bar.values.size(), 200);
    // Record 1 is at 0.5 and gives 0, record 3 at 1.5 gives 2, record 5 at 2.5 gives 2 again.
    // Rounding halves upwards would give 1, 1, 2, 2, 3, 3.
    EXPECT_EQ(bar.values.mid(0, 6), (QList<int>{0, 1, 2, 2, 2, 3}));
    EXPECT_EQ(bar.values.last(), 100);
    EXPECT_EQ(window.calls.first().member, "StarPree");
    EXPECT_EQ(window.calls.last().member, "OutPree");

    // Another host shows no progress; select mode visits ticked rows from the bottom up.
    TrainHost host;
    // The same configuration object goes on to the next host, now in select mode.
    config.ViewMode = FunForm_cls::ViewModeSelect;
    host.formConfig = &config;
    spread::SheetModel sheet;
    sheet.setMaxRows(5);
    // Rows 1 to 5 from the left. Any number but 0 counts as a tick here, -1 and 1.0 included, so
    // row 2 is the one left out.
    const QVariant ticks[] = {1, 0, -1, QVariant(1.0), 1};
    for (int row = 1; row <= 5; ++row)
        sheet.setValue(1, row, ticks[row - 1]);
    spread::SheetView grid(&sheet);
    host.grid = &grid;
    // Row 4 is ticked but its record cannot be shown. The loop must pass over it without running
    // the body, or the action would hit the record shown before.
    host.missingRows = {4};
    Order_cls selectRoot;
    run(selectRoot, script({listLoop(0, "Reset_K"), action(1, "DBFlash"), loopEnd(0)}), &host,
        {{"RESET_K", numbers(3)}});
    QStringList visited;
    for (const auto &call : host.calls)
        visited << call.member + (call.args.isEmpty() ? QString() : ":" + call.args.first());
    // Going upwards keeps the rows still to come in place if an action removes the current one.
    // The record set has 3 records but 4 rows are tried, so the ticks decide the visits.
    EXPECT_EQ(visited, (QStringList{"ShowCurrData:5", "ActionOrder:DBFlash", "ShowCurrData:4", "ShowCurrData:3",
                                    "ActionOrder:DBFlash", "ShowCurrData:1", "ActionOrder:DBFlash"}));

    // A list loop with a host that has no FormConfig ends through the failure path.
    QObject bare;
    Order_cls bareRoot;
    run(bareRoot, script({listLoop(0, "Reset_K"), action(1, "DBFlash"), loopEnd(0)}), &bare, {{"RESET_K", numbers(1)}});
    // The notices were not cleared, so the count of one also says that the two runs above showed
    // none.
    EXPECT_EQ(noticeTexts().size(), 1);
}

TEST_P(RunTrainTest, AddRowAndCopyFillsTheNewRowFromTheLastRecord)
{
    // The first line copies the name and the second takes N plus 1, so both a plain field and a
    // calculated value are covered.
    const QString block = "0#KKeyVyrAddRowAndCopyS_\\view:增行-R-" + modify(1, "Field_USE1.MC", "Field_USE1.MC")
                          + "-R-" + modify(1, "Field_USE1.SL", "VAut_Field_USE1.N + 1")
                          + "-R-0#KKeyVyrAddRowAndCopyE_\\view:增行结束";
    TrainHost host;
    Order_cls root;
    run(root, block + "-R-", &host, {{"RESET_K", numbers(3)}});
    // The set was handed over on its first record, "a", but the values come from the last one: the
    // name "c", and 3 + 1 = 4. Columns reach the window without their table name.
    EXPECT_EQ(host.calls, (QList<HostCall>{{"GDAddNewRow", {}}, {"SetFieldsValue", {"MC", "c"}},
                                           {"SetFieldsValue", {"SL", "4"}}}));

    // An empty run record set 1: the row is added, then the notice.
    TrainHost empty;
    Order_cls emptyRoot;
    ado::RecordsetPtr none = numbers(0);
    run(emptyRoot, block + "-R-", &empty, {{"RESET_K", none}});
    EXPECT_EQ(empty.calls, (QList<HostCall>{{"GDAddNewRow", {}}}));
    EXPECT_EQ(noticeTexts(), QStringList{"数据填充失败，数据集中没有相关记录！"});

    // A window that refuses the new row gets no values: they would go into its current record.
    TrainHost refusing;
    refusing.addsRows = false;
    Order_cls refusedRoot;
    run(refusedRoot, block + "-R-", &refusing, {{"RESET_K", numbers(3)}});
    EXPECT_EQ(refusing.calls, (QList<HostCall>{{"GDAddNewRow", {}}}));

    // Without a host nothing is done.
    Order_cls hostless;
    run(hostless, block + "-R-", nullptr, {{"RESET_K", numbers(3)}});
    // Still the one notice from the empty set: neither the refusing window nor the missing host
    // added another.
    EXPECT_EQ(noticeTexts().size(), 1);
}

TEST_P(RunTrainTest, AddStatementsKeepTextDefaultsAndNullOtherEmptyValues)
{
    Order_cls root;
    run(root,
        script({add(0, "USE2", {{"MC", "VInput_x"}, {"SL", "VInput_5"}}), add(0, "USE2", {{"MC", ""}, {"SL", ""}}),
                add(0, "USE2", {{"MC", "Field_USE1.MC"}})}),
        nullptr, {{"RESET_K", numbers(1)}});
    // The empty name is left to the column's default "def", while the empty amount is stored as
    // null and reads as nothing. The last row takes its name from the first record of the run's
    // set, "a".
    EXPECT_EQ(rows("USE2"), (QStringList{"a:1", "x:5", "def:", "a:"}));
    EXPECT_TRUE(messages->notices.isEmpty()) << noticeTexts().join("|").toStdString();
}

TEST_P(RunTrainTest, ASecondRunStartedFromAMessageBoxOfTheFirstDoesNothing)
{
    TrainHost host;
    Order_cls root;
    root.LoadOrder(script({"0#KIStart_\\view:假如" + question("继续?", "Yes") + "#KVirADD_\\view:.增加.",
                           action(1, "GAddNew"), "0#KIEnd_\\view:假如结束"}));
    int boxes = 0;
    QTimer timer;
    timer.setInterval(0);
    // No answer is queued, so a real message box opens and blocks the first run. The second start
    // comes from inside that box's event loop, on the same object.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++boxes;
        root.RunTrain(std::make_shared<RunVars_Cls>(), &host, QString()); // returns at once
        // Only this click lets the first run go on to its action.
        clickWidget(box->button(QMessageBox::Yes));
    });
    timer.start();
    root.RunTrain(std::make_shared<RunVars_Cls>(), &host, QString());
    timer.stop();
    // A second run that really started would have asked the question again, and the action would
    // have reached the host twice.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(host.calls, (QList<HostCall>{{"ActionOrder", {"GAddNew", "", ""}}}));
    EXPECT_TRUE(messages->notices.isEmpty());
}

// The comparison test above is a plain TEST and is not repeated for each engine, as it works on
// texts alone and needs no database.
KORVANE_INSTANTIATE_ON_ENGINES(RunTrainTest);

} // namespace

#include "RunTrainTest.moc"
