// The report designer window: its field tree, the template chosen by caller, drops and check marks,
// and saving a template opened by key; on both engines.

#include "reports/windows/Frm_ReportDseG.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/WidgetEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Each test runs against a hidden-state-free window: SetUp builds one ledger, USE1, inside a
// tables list, and creates and shows the designer. The helpers then drive it through the field
// tree and the tool bar with clicks and key presses, while drops are called directly with a point.
// Results are read back from the template's detail records, its bands, or the files a save leaves.
// A test must call InitReportDes before picking nodes, since that call fills the tree and settles
// which template is edited.
class ReportDesignerWindowTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so
        // without this check the statements below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A field's copy reads its input settings from the catalogue.
        exec("CREATE TABLE TSysInputMsg (InputID INTEGER PRIMARY KEY AUTOINCREMENT, TableName VarWChar(255), "
             "FieldName VarWChar(255), MsgSQL MEMO, IExpand VarWChar(255), FunID VarWChar(255), "
             "TurnValue VarWChar(255), Version Integer, TAccount MEMO)");
        tables = std::make_shared<TTables_cls>();
        auto table = newKeyAndNameLedger(QStringLiteral("USE1"), QStringLiteral("物品"));
        // The date field is added after the key and name fields the helper makes, so it becomes
        // the third child of the table's node, at index 2.
        table->Fields_().Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             QStringLiteral("USE1"));
        tables->AddItem(table);
        window = std::make_unique<Frm_ReportDseG>();
        window->resize(900, 600);
        window->show();
    }

    void TearDown() override
    {
        // The window goes first, while the globals the base class takes down are still in place.
        window.reset();
        GlobalsTest::TearDown();
    }

    // The QVariant holds a copy of the shared pointer, so the window and the fixture refer to the
    // same tables list.
    QVariant tablesArg() const { return QVariant::fromValue(tables); }

    // Walks tables and fields alike, comparing the key kept in column 0 under Qt::UserRole: "USE1"
    // for the table, "USE1.RQ" for a field. An unknown key gives null.
    QTreeWidgetItem *node(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(window->TreeV); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        }
        return nullptr;
    }

    // A click on the tree's node of the key (a drag starts with it).
    void pick(const QString &key) const { clickItem(window->TreeV, window->TreeV->indexFromItem(node(key))); }

    // The node's check mark turned with the Space key, the node clicked first.
    void tick(const QString &key) const
    {
        // The click makes the node the current one, and Space acts on the current node.
        pick(key);
        pressKey(window->TreeV, Qt::Key_Space);
    }

    // A click on the tool bar's "SAVE".
    void save() const
    {
        // The action is looked up by its text on every tool bar, and the button that stands for it
        // is clicked, so the save takes the same path as a user's.
        for (QToolBar *bar : window->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                if (action->text() == QLatin1String("SAVE")) {
                    clickWidget(bar->widgetForAction(action));
                    return;
                }
            }
        }
        // Reached only when no bar has the action. The failure is not fatal, so the calling test
        // goes on to its own checks.
        ADD_FAILURE() << "no SAVE on the tool bar";
    }

    // "name:type:dbField" of each field of the template's records.
    QStringList recordFields() const
    {
        QStringList fields;
        report::ReportRecordset &records = window->Template()->detail();
        // The fields count from 1 to FieldCount inclusive. The name is the caption and the last
        // part the database field, so RQ reads "日期:8:RQ".
        for (qint32 i = 1; i <= records.FieldCount(); ++i)
            fields << QStringLiteral("%1:%2:%3").arg(records.Field(i).Name()).arg(records.Field(i).Type()).arg(records.Field(i).DBFieldName());
        return fields;
    }

    // Held by the fixture as well, so the list outlives the InitReportDes calls that receive it.
    std::shared_ptr<TTables_cls> tables;
    std::unique_ptr<Frm_ReportDseG> window;
};

TEST_P(ReportDesignerWindowTest, TreeAndTemplateByCaller)
{
    report::Report bare;
    // The third argument carries a plain pointer: the window works on the caller's own report, not
    // on a copy, which the comparison with &bare below confirms.
    window->InitReportDes(QStringLiteral("7"), tablesArg(), QVariant::fromValue(&bare));
    ASSERT_EQ(window->TreeV->topLevelItemCount(), 1);
    QTreeWidgetItem *top = window->TreeV->topLevelItem(0);
    EXPECT_EQ(top->text(0), "物品");
    EXPECT_TRUE(top->isExpanded());
    // Fatal on a wrong count, because child(2) would be null and is dereferenced next.
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_EQ(top->child(2)->text(0), "日期[RQ]");
    EXPECT_EQ(top->child(2)->data(0, Qt::UserRole).toString(), "USE1.RQ");
    EXPECT_EQ(window->Template(), &bare);
    EXPECT_TRUE(bare.hasDetailGrid()); // standard parts added

    report::Report designed;
    // One field box is enough for the report to count as designed. Its text is taken before the
    // call, so anything the window added would show up as a difference.
    designed.addFieldBox(QStringLiteral("MC"), QString(), 0, 0, false);
    const QString before = designed.toText();
    window->InitReportDes(QStringLiteral("7"), tablesArg(), QVariant::fromValue(&designed));
    EXPECT_EQ(designed.toText(), before); // shown unchanged
    EXPECT_FALSE(window->GRDesigner1->viewMode());
    EXPECT_TRUE(window->GRDesigner1->dataSourceEditor()->isHidden());
}

TEST_P(ReportDesignerWindowTest, TheToolBarLiesAlongTheTopAtEverySize)
{
    window->show();
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("ActionField"));
    ASSERT_NE(bar, nullptr);
    // The first pass keeps the present size and the second enlarges the window, so the bar is
    // checked both as opened and after growing.
    for (const QSize size : {window->size(), QSize(1400, 900)}) {
        window->resize(size);
        // Layout work is posted to the event queue, so it is delivered here before the geometries
        // are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(bar->geometry().top(), 0);
        EXPECT_LE(bar->geometry().bottom(), window->TreeV->geometry().top());
        EXPECT_LE(bar->geometry().bottom(), window->GRDesigner1->geometry().top());
    }
    window->close();
}

TEST_P(ReportDesignerWindowTest, DropsAndCheckMarks)
{
    // With an empty QVariant there is no caller's template, and the window has to supply one
    // itself.
    window->InitReportDes(QStringLiteral("单据MyFun"), tablesArg(), QVariant());
    ASSERT_TRUE(window->Template());

    pick("USE1");
    window->DropField(QPoint(1000, 1000)); // a table node adds nothing
    EXPECT_TRUE(recordFields().isEmpty());

    pick("USE1.RQ");
    // The field comes from the picked node, and the point only says where it lands. The box is
    // expected at 0, 0, so its stored position is not the raw point.
    window->DropField(QPoint(550, 820));
    EXPECT_EQ(recordFields(), QStringList{"日期:8:RQ"});
    const report::ReportBand *detail = window->Template()->band(report::BandKind::Detail);
    ASSERT_TRUE(detail);
    // The newest box is the last one in the band.
    const report::ReportBox &box = detail->boxes.back();
    EXPECT_EQ(box.field, "RQ");
    EXPECT_EQ(box.text, "日期");
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_TRUE(box.autoWidth);

    // The mark appends the field behind the dropped RQ, and clearing it takes out MC alone.
    tick("USE1.MC");
    EXPECT_EQ(node("USE1.MC")->checkState(0), Qt::Checked);
    EXPECT_EQ(recordFields(), (QStringList{"日期:8:RQ", "名称:1:MC"}));
    tick("USE1.MC");
    EXPECT_EQ(recordFields(), QStringList{"日期:8:RQ"});
    // Clearing a mark whose field is gone adds nothing.
    tick("USE1.ID_XH");
    tick("USE1.ID_XH");
    // RQ came in by a drop, not by a mark. After two presses its mark is clear and its field is
    // gone from the records too.
    tick("USE1.RQ");
    tick("USE1.RQ");
    EXPECT_EQ(node("USE1.RQ")->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(recordFields().isEmpty());

    window->TreeV->setCurrentItem(nullptr);
    window->DropField(QPoint(600, 900)); // no node selected
    EXPECT_TRUE(recordFields().isEmpty());
}

TEST_P(ReportDesignerWindowTest, SaveStoresAKeyedTemplateInsideReports)
{
    // The process id keeps test programs running at the same time out of each other's folder. It
    // is emptied first in case an earlier run left files there.
    const QString folder = QDir::tempPath() + "/korvane-rdsg-" + QString::number(QCoreApplication::applicationPid());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Saved templates go to the Reports folder below this path, so it has to be set before the
    // first save.
    gDBBase->setDB_Server_str(folder);
    // The file name is "R", the key, then ".GrF", with slash, colon and backslash each turned into
    // an underscore and dots kept: "进/出:库..\Fun2" becomes "R进_出_库.._Fun2.GrF".
    const struct
    {
        const char *key;
        const char *file;
    } cases[] = {
        {"物品清单Fun1", "R物品清单Fun1.GrF"},
        {"进/出:库..\\Fun2", "R进_出_库.._Fun2.GrF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        window->InitReportDes(QString::fromUtf8(c.key), tablesArg(), QVariant());
        pick("USE1.MC");
        window->DropField(QPoint(1117, 820));
        save();
        const QString path = folder + "/Reports/" + QString::fromUtf8(c.file);
        ASSERT_TRUE(QFile::exists(path));
        report::Report back;
        // Read into a fresh report, so the field count comes from the file and not from what the
        // window still holds.
        ASSERT_TRUE(back.loadFromFile(path));
        EXPECT_EQ(back.detail().FieldCount(), 1);

        // Opened again, the window finds the stored template.
        window->InitReportDes(QString::fromUtf8(c.key), tablesArg(), QVariant());
        EXPECT_EQ(window->Template()->detail().FieldCount(), 1);
    }
    // One file for each key, lying directly in Reports: the separators in the second key opened no
    // subfolder.
    EXPECT_EQ(QDir(folder + "/Reports").entryList(QDir::Files).size(), 2);

    // A caller's template is stored by the caller.
    report::Report callers;
    window->InitReportDes(QStringLiteral("9"), tablesArg(), QVariant::fromValue(&callers));
    save();
    EXPECT_EQ(QDir(folder + "/Reports").entryList(QDir::Files).size(), 2);

    // The screenshot: the tree and a template with dropped fields.
    window->InitReportDes(QStringLiteral("物品清单Fun1"), tablesArg(), QVariant());
    pick("USE1.RQ");
    window->DropField(QPoint(3000, 820));
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    // The picture goes beside the test program, so it stays after the temporary folder is removed.
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/Frm_ReportDseG.png")));
    QDir(folder).removeRecursively();
}

// TEST_P bodies run only once they are instantiated, here once for each engine.
KORVANE_INSTANTIATE_ON_ENGINES(ReportDesignerWindowTest);

} // namespace
