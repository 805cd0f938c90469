// The related-table buttons of the record window: which table, field and value the related data
// window is configured with, the balloons that stop a click, the relation that wins when several
// match, and the logging of a button no relation matches; on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RelatedLedgersTest.h"

#include "controls/QvButton.h"
#include "ledger/DB_TbaleKey.h"

#include <QDialog>
#include <QTimer>

namespace {

// The related data window: records how it was configured and how it was shown, then closes.
class RelatedDataStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    // One call of SetConfig. The window pointer serves as an identity to match against the list of
    // shown windows and is not dereferenced, since the dialog may be gone by then.
    struct Config
    {
        QString table, field, key, relation;
        bool readOnly = false;
        const QObject *window = nullptr;
    };
    // The state of a dialog at the moment it appears; it closes soon after, so this cannot be read
    // later.
    struct Shown
    {
        const QObject *window = nullptr;
        bool fixedSize = false;
        bool modal = false;
    };
    static inline QList<Config> configs;
    static inline QList<Shown> shown;

    Q_INVOKABLE void SetConfig(const QString &table, const QString &field, const QString &key, const QVariant &relation,
                               bool readOnly)
    {
        // The relation arrives as a shared pointer inside a QVariant. One that is null or of
        // another type is recorded as an empty name.
        const auto rale = relation.value<std::shared_ptr<DB_TbaleKey>>();
        configs << Config{table, field, key, rale ? rale->Name : QString(), readOnly, this};
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // Equal minimum and maximum sizes are how Qt fixes the size of a window.
        shown << Shown{this, minimumSize() == maximumSize(), isModal()};
        // Runs once the event loop turns, so a blocking exec() has started and can return.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

class GridRelatedTest : public RelatedLedgersTest
{
protected:
    void SetUp() override
    {
        RelatedLedgersTest::SetUp();
        // The base SetUp may have skipped or failed, and returning from it does not stop this one.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The lists are static and would still hold what an earlier test recorded.
        RelatedDataStandIn::configs.clear();
        RelatedDataStandIn::shown.clear();
        WindowRegistry::Register("frm_RaleData", [](QWidget *parent) { return new RelatedDataStandIn(parent); });
    }

    // Clicks the (first) button that leads to the table.
    static void clickButtonTo(Frm_Grid *window, const QString &table)
    {
        for (QvButton *button : window->QvButRale) {
            // The Tag of a related button holds the name of the table it leads to.
            if (button->property("Tag").toString() == table) {
                RecordWindowClicks::showGrid(window);
                clickWidget(button);
                return;
            }
        }
        // Reported without stopping the test, so the checks after the click still run.
        ADD_FAILURE() << "no button leads to " << table.toStdString();
    }

    // Checks the kind and title of the tips on the way, so callers need to compare only the texts.
    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips) {
            EXPECT_EQ(tip.kind, 2);
            EXPECT_EQ(tip.title, QString()) << "the system name";
            texts << tip.text;
        }
        return texts;
    }
};

TEST_P(GridRelatedTest, AnEmptyDataSetHasNoRecordToChoose)
{
    relateBothWays();
    Frm_Grid *window = openLedger();
    // relateBothWays() makes USE1 the child of USE3 and the parent of USE2, which gives one button
    // for each.
    ASSERT_EQ(window->QvButRale.size(), 2);
    clickButtonTo(window, "USE3");
    clickButtonTo(window, "USE2");
    // The same text twice, once for each click: the direction of the relation makes no difference
    // without a record.
    EXPECT_EQ(tipTexts(), QStringList(2, "没有可以选择的记录。"));
    EXPECT_TRUE(RelatedDataStandIn::configs.isEmpty());
}

TEST_P(GridRelatedTest, EachButtonOpensTheOtherTableFilteredToTheCurrentRecord)
{
    insertRows(3);
    relateBothWays();
    const struct
    {
        const char *button;
        bool readOnly;
        const char *table;
        const char *field;
        // For a parent table the key is the record's own SL, "2" in row 2. For a child table it is
        // the record's generated key, which is looked up by name because its value is not known
        // beforehand.
        QString key;
        const char *relation;
    } cases[] = {
        // USE1 is the child of USE3: the parent's key equal to the record's SL.
        {"USE3", false, "USE3", "ID_XH", "2", "USE3_USE1_SL"},
        // USE1 is the parent of USE2: the child's P_ID equal to the record's key.
        {"USE2", false, "USE2", "P_ID", keyOf("名称2"), "USE1_USE2_P_ID"},
        {"USE2", true, "USE2", "P_ID", keyOf("名称2"), "USE1_USE2_P_ID"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.readOnly ? " read-only" : ""));
        // Cleared for each case, so that a size of 1 means this click alone.
        RelatedDataStandIn::configs.clear();
        RelatedDataStandIn::shown.clear();
        Frm_Grid *window = openLedger("USE1", c.readOnly);
        // The middle row of three is chosen, so a button that used the first or last record would
        // give another key.
        clickRow(window, 2);
        clickButtonTo(window, c.button);

        ASSERT_EQ(RelatedDataStandIn::configs.size(), 1);
        const RelatedDataStandIn::Config &config = RelatedDataStandIn::configs.first();
        EXPECT_EQ(config.table, c.table);
        EXPECT_EQ(config.field, c.field);
        EXPECT_EQ(config.key, c.key);
        EXPECT_EQ(config.relation, c.relation);
        EXPECT_EQ(config.readOnly, c.readOnly);
        ASSERT_EQ(RelatedDataStandIn::shown.size(), 1);
        // The window that was configured must be the one that was shown.
        EXPECT_EQ(RelatedDataStandIn::shown.first().window, config.window);
        EXPECT_TRUE(RelatedDataStandIn::shown.first().fixedSize);
        EXPECT_TRUE(RelatedDataStandIn::shown.first().modal);
        EXPECT_TRUE(messages->tips.isEmpty());
    }
}

TEST_P(GridRelatedTest, AKeyFieldMissingFromTheColumnsStopsTheClick)
{
    insertRows(1);
    relateBothWays();
    Frm_Grid *window = openLedger();
    // The column goes after the window has opened, so the button and its relation are still there
    // and the click itself has to notice. The tip names the field by its caption, 数量, and not by
    // SL.
    window->FormConfig()->SelTable->Fields_().Remove("SL");
    clickButtonTo(window, "USE3");
    EXPECT_EQ(tipTexts(), QStringList{" 缺少关联栏目[数量]，请在[栏目设定]中添加."});
    EXPECT_TRUE(RelatedDataStandIn::configs.isEmpty());
    EXPECT_TRUE(RelatedDataStandIn::shown.isEmpty());
}

TEST_P(GridRelatedTest, ANullKeyFiltersOnAnEmptyValue)
{
    // Only MC is filled, so SL is null. The related window still opens, with an empty text as the
    // key.
    exec("INSERT INTO USE1 (MC) VALUES ('无数量')");
    relateBothWays();
    Frm_Grid *window = openLedger();
    clickButtonTo(window, "USE3");
    ASSERT_EQ(RelatedDataStandIn::configs.size(), 1);
    EXPECT_EQ(RelatedDataStandIn::configs.first().key, QString(""));
    EXPECT_EQ(RelatedDataStandIn::shown.size(), 1);
}

TEST_P(GridRelatedTest, OfSeveralMatchingRelationsTheLastIsShown)
{
    insertRows(1);
    // Both relations join the same two tables through different fields, so one button matches
    // twice.
    relate("USE1", "ID_XH", "USE2", "P_ID");
    relate("USE1", "MC", "USE2", "Q");
    Frm_Grid *window = openLedger();
    clickButtonTo(window, "USE2");
    // A window is configured for each match in order, but only one is shown. The second takes its
    // key from MC, here the name of row 1.
    ASSERT_EQ(RelatedDataStandIn::configs.size(), 2);
    EXPECT_EQ(RelatedDataStandIn::configs.at(0).field, "P_ID");
    EXPECT_EQ(RelatedDataStandIn::configs.at(1).field, "Q");
    EXPECT_EQ(RelatedDataStandIn::configs.at(1).key, "名称1");
    ASSERT_EQ(RelatedDataStandIn::shown.size(), 1);
    EXPECT_EQ(RelatedDataStandIn::shown.first().window, RelatedDataStandIn::configs.at(1).window);
}

TEST_P(GridRelatedTest, AButtonNoRelationMatchesIsLogged)
{
    insertRows(1);
    relateBothWays();
    Frm_Grid *window = openLedger();
    const struct
    {
        const char *tag;
        // The number of log entries and also of error messages expected. "use2" differs from an
        // existing relation's table only in case and still finds none.
        int logged;
    } cases[] = {
        {"", 0},     // no table: nothing happens
        {"USE9", 1}, // no relation of that table
        {"use2", 1}, // the button's table is compared exactly
    };
    QvButton *button = window->QvButRale.first();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        // The log table and the caught messages are emptied for each case, so the counts below
        // belong to one click.
        exec("DELETE FROM TSysErrlog");
        messages->questions.clear();
        // An existing button is given another table, which leaves the relations themselves
        // untouched.
        button->setProperty("Tag", QString::fromUtf8(c.tag));
        RecordWindowClicks::showGrid(window);
        clickWidget(button);
        // Counted by the position text, so entries logged from elsewhere do not disturb the
        // result.
        EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = '[in Frm_Grid:QvButRale_Click]'").toInt(),
                  c.logged);
        EXPECT_EQ(messages->questions.size(), c.logged) << "the error is shown";
        EXPECT_TRUE(RelatedDataStandIn::configs.isEmpty());
        EXPECT_TRUE(RelatedDataStandIn::shown.isEmpty());
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridRelatedTest);

} // namespace

#include "GridRelatedTest.moc"
