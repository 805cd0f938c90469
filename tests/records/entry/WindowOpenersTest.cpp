// The function objects of ledgers and saved queries, refreshing a saved query, and the designer and
// chooser windows opened by name; on both engines.

#include "records/grid/RecordWindowMessagesTest.h"

#include "base/Globals.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/WindowOpeners.h"
#include "records/grid/Frm_GridSetup.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

// A designer or chooser: records its set-up and closes once shown.
class OpenedWindowStandIn : public QDialog
{
    Q_OBJECT

public:
    // Each window enters itself in made, so the fixture can find windows that the openers create
    // and keep to themselves. The QPointer entries turn null when a window is deleted, which lets
    // a test count the survivors without touching freed memory.
    explicit OpenedWindowStandIn(QWidget *parent = nullptr) : QDialog(parent) { made << this; }
    static inline QStringList calls;
    static inline QList<QPointer<OpenedWindowStandIn>> made;
    static inline QList<QPointer<OpenedWindowStandIn>> reportDesigners; // the window of each report set-up

    Q_INVOKABLE void InitGridSheet(const QString &key, qint32 state, bool onlyFormat)
    {
        calls << QStringLiteral("InitGridSheet(%1,%2,%3)").arg(key).arg(state).arg(onlyFormat ? "true" : "false");
    }
    Q_INVOKABLE void InitMode(qint32 mode) { calls << QStringLiteral("InitMode(%1)").arg(mode); }
    // A variant that holds no ledger collection yields a null pointer, so the names stay empty and
    // the call reads "[]". The report is noted just as present or absent, by whether its variant
    // is valid.
    Q_INVOKABLE void InitReportDes(const QString &key, const QVariant &tables, const QVariant &report)
    {
        QStringList names;
        // Items are numbered from 1, so the loop runs up to and including Count().
        if (const auto ledgers = tables.value<std::shared_ptr<TTables_cls>>())
            for (qint32 i = 1; i <= ledgers->Count(); ++i)
                names << ledgers->Item(i)->TableName_str;
        // One entry per set-up call, not per window: a window set up twice stands here twice.
        reportDesigners << this;
        calls << QStringLiteral("InitReportDes(%1,[%2],%3)").arg(key, names.join(','), report.isValid() ? "report" : "");
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        calls << "shown";
        // The zero timer puts the close off until an event loop runs. Rejecting inside the show
        // event would come before the dialog's modal loop has started, and that loop would then
        // have nothing to end it.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

} // namespace

// Registers the recording dialog under the window names the openers look up, so a test calls an
// opener and then compares the static call list. The base fixture must be set up first, and the
// windows go before it is torn down.
class WindowOpenersTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // These lists are static and outlive a test, so what an earlier test or engine run left in
        // them must go.
        OpenedWindowStandIn::calls.clear();
        OpenedWindowStandIn::made.clear();
        OpenedWindowStandIn::reportDesigners.clear();
        for (const char *name : {"Frm_GridDes", "frm_GridOpen", "Frm_ReportDseG"})
            WindowRegistry::Register(name, [](QWidget *parent) { return new OpenedWindowStandIn(parent); });
    }
    void TearDown() override
    {
        // Windows that were already released are null here, and deleting null does nothing; one
        // kept for reuse is destroyed now.
        for (const QPointer<OpenedWindowStandIn> &window : std::as_const(OpenedWindowStandIn::made))
            delete window.data();
        RecordWindowMessagesTest::TearDown();
    }

    // A saved query over USE1, stored and listed; answers its number.
    QString storeQuery(const QString &name, bool canWrite)
    {
        auto query = std::make_shared<RemindSub_Cls>();
        query->RemindName = name;
        query->RSQLTxt = "USE1.MC,USE1.SL";
        query->rMainTable = "USE1";
        query->CanWrite = canWrite;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The number is read after saving and listing, as nothing here sets it.
        EXPECT_TRUE(query->SavetoDB());
        gReminds->AddItem(query);
        return query->RemindID;
    }

    // "position|type" of the logged errors.
    QStringList loggedErrors()
    {
        QStringList rows;
        // The query has no ORDER BY, so the order of several rows is not fixed; the tests here
        // compare with no row or one.
        for (ado::RecordsetPtr rs = open("SELECT ErrPos, ErrType FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }
};

TEST_P(WindowOpenersTest, AFunctionObjectForALedger)
{
    std::shared_ptr<FunForm_cls> config;
    PublicFunction_Bas::FunFormFromTable("USE1", config);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->TypeFrom, FunForm_cls::TypeFromLedger);
    EXPECT_EQ(config->Caption(), "物品");
    EXPECT_EQ(config->sName, "物品");
    EXPECT_EQ(config->MainTable(), "USE1");
    EXPECT_EQ(config->KeyStr, gDBBase->UserTable->Item("USE1")->ReadSelKey());
    EXPECT_FALSE(config->KeyStr.isEmpty());
    // The log must be empty at this point, so that the single row expected below can come from the
    // failed lookup alone.
    EXPECT_EQ(loggedErrors(), QStringList());

    // A ledger missing from the catalogue is logged; the object handed in keeps what was set before.
    auto given = std::make_shared<FunForm_cls>();
    // A second pointer to the same object: had the call put a new object into same, the comparison
    // with given would fail.
    std::shared_ptr<FunForm_cls> same = given;
    PublicFunction_Bas::FunFormFromTable("USEGONE", same);
    EXPECT_EQ(same, given);
    EXPECT_EQ(given->TypeFrom, FunForm_cls::TypeFromLedger);
    EXPECT_TRUE(given->MainTable().isEmpty());
    EXPECT_EQ(loggedErrors(), QStringList({" in [Frm_Grid:IniConfigByTable]|2"}));
}

TEST_P(WindowOpenersTest, AQueryIsReadOnlyWhenAskedOrWhenItMayNotBeWritten)
{
    const struct
    {
        bool canWrite;
        bool asked;
        // Expected result: asked, or not canWrite. A writable query opened without asking, {true,
        // false}, is the one case that stays writable.
        bool readOnly;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.canWrite) + std::to_string(c.asked));
        const QString number = storeQuery("查询", c.canWrite);
        // Both spellings of the key must lead to the same query: with number 12, "12" and "R12"
        // both give KeyStr "12".
        for (const QString &key : {number, "R" + number}) {
            std::shared_ptr<FunForm_cls> config;
            PublicFunction_Bas::FunFormFromRemind(key, config, c.asked);
            ASSERT_TRUE(config);
            EXPECT_EQ(config->KeyStr, number);
            EXPECT_EQ(config->ReadOnly, c.readOnly);
            EXPECT_TRUE(config->SaveToRemind);
        }
    }
}

TEST_P(WindowOpenersTest, RefreshingASavedQueryReadsItsRowAgain)
{
    const QString number = storeQuery("旧名", true);
    // Changes the row behind the back of the listed object, which still holds the old name; the
    // new name can then appear only by reading the row again.
    exec("UPDATE TSysDBSelect SET SName = '新名' WHERE SEL_XH = " + number);
    PublicFunction_Bas::RefreshRemind(QString());
    EXPECT_EQ(gReminds->Item(number)->RemindName, "旧名") << "an empty key does nothing";
    PublicFunction_Bas::RefreshRemind("R" + number);
    EXPECT_EQ(gReminds->Item(number)->RemindName, "新名");

    // Unknown keys and a program without its saved queries pass quietly.
    PublicFunction_Bas::RefreshRemind("R999");
    // Takes the global list away for one call and keeps its pointer. It must be put back before
    // anything else uses the list, so no assertion that could leave the test early stands in
    // between.
    reminds_cls *const loaded = std::exchange(gReminds, nullptr);
    PublicFunction_Bas::RefreshRemind("R" + number);
    gReminds = loaded;
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(WindowOpenersTest, TheDesignersAndTheChooserAreSetUpAndShownModally)
{
    auto items = gDBBase->UserTable->Item("USE1");
    const struct
    {
        const char *name;
        std::function<void()> open;
        // The expected calls in order, with "shown" last: set-up has to be finished before the
        // window appears. The empty last field of InitReportDes means that no valid report
        // arrived, even where the argument list ends in 7.
        QStringList calls;
    } cases[] = {
        {"new form", [] { PublicFunction_Bas::ShowGridDesigner(QString(), 5, false); },
         {"InitGridSheet(,5,false)", "shown"}},
        {"form format", [] { PublicFunction_Bas::ShowGridDesigner("F3", 6, true); }, {"InitGridSheet(F3,6,true)", "shown"}},
        {"change a form", [] { PublicFunction_Bas::ShowGridOpen(2); }, {"InitMode(2)", "shown"}},
        {"delete a form", [] { PublicFunction_Bas::ShowGridOpen(3); }, {"InitMode(3)", "shown"}},
        {"report of a ledger",
         [items] { PublicFunction_Bas::ShowReportDesigner("物品USE1", {QString("USE1"), QVariant::fromValue(items), 7}); },
         {"InitReportDes(物品USE1,[USE1],)", "shown"}},
        {"no ledger", [] { PublicFunction_Bas::ShowReportDesigner("K", {QString("USE1")}); },
         {"InitReportDes(K,[],)", "shown"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenedWindowStandIn::calls.clear();
        c.open();
        // Comparing straight after the call works because the opener returns once the window has
        // closed itself.
        EXPECT_EQ(OpenedWindowStandIn::calls, c.calls);
    }
    // The form windows are released when they close; the report designer is one shared window, kept for
    // the next report.
    int alive = 0;
    for (const QPointer<OpenedWindowStandIn> &window : std::as_const(OpenedWindowStandIn::made))
        alive += window ? 1 : 0;
    // Four form windows were opened and are gone; the two report cases leave a single window
    // between them.
    EXPECT_EQ(alive, 1);
    const QList<QPointer<OpenedWindowStandIn>> &designers = OpenedWindowStandIn::reportDesigners;
    ASSERT_EQ(designers.size(), 2);
    // Checked before the comparison, since two null pointers would also be equal.
    EXPECT_TRUE(designers.at(0));
    EXPECT_EQ(designers.at(0), designers.at(1));
}

// Without an instantiation the TEST_P bodies above would not run at all.
KORVANE_INSTANTIATE_ON_ENGINES(WindowOpenersTest);

#include "WindowOpenersTest.moc"
