// The area bar of the form entry window on both engines: its buttons, told apart by their tags,
// refresh, save, add and delete the record blocks of 客户 (USE2) and open the new-record values;
// every click is written to the user log. The bar's buttons are made here as the strips build them.

#include "forms/entry/FormEntryTest.h"

#include "db/DefuleValue_Cls.h"
#include "platform/ado/Recordset.h"
#include "query/DBRESets_Cls.h"
#include "query/DB_TableData.h"
#include "support/Screenshots.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QFrame>

namespace {

// The entry window whose input values all read "7", for the values new area records take.
class AreaValuesWindow : public GridDataEditStandIn
{
    Q_OBJECT

public:
    using GridDataEditStandIn::GridDataEditStandIn;
    // Callable by name through the meta-object. Both arguments are ignored, so every value asked
    // of the window reads 7; that is the 7 the adding test later finds in the new block's amount
    // cell and in the recorded JE value.
    Q_INVOKABLE QString GetInputValue(const QString &, bool) { return QStringLiteral("7"); }
};

// Stands in for the dialog of the values new records take.
class AreaDefaultsStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    Q_INVOKABLE void InsertObject(const QVariant &setting, const QVariant &mainTable, const QVariant &subTable,
                                  const QString &subKey, bool fullName)
    {
        // The pointers travel inside variants, and a variant holding another type yields a null
        // pointer here. A null table is then recorded as an empty name, so a wrong argument shows
        // up as a failed comparison and not as a crash.
        given = setting.value<std::shared_ptr<DefuleValue_Cls>>();
        const auto main = mainTable.value<std::shared_ptr<TTable_Cls>>();
        const auto sub = subTable.value<std::shared_ptr<TTable_Cls>>();
        tables = QStringList({main ? main->TableName_str : QString(), sub ? sub->TableName_str : QString()});
        key = subKey;
        full = fullName;
    }
    // Returns at once without running an event loop, so the click under test does not block
    // waiting for a person. Rejected is what a cancelled dialog would give.
    int exec() override
    {
        shownModal = true;
        return QDialog::Rejected;
    }

    // The fields are static because the dialog is made by the factory given to WindowRegistry, so
    // the test never holds a pointer to it. What it received can still be read after the dialog is
    // gone.
    static inline std::shared_ptr<DefuleValue_Cls> given;
    static inline QStringList tables;
    static inline QString key;
    static inline bool full = false;
    static inline bool shownModal = false;
};

// Positions in QvBut_Opt, not button tags. They start at 1 because entry 0 is the hidden button
// with tag 0; Unknown is 6, the button with tag 99, and also marks the end of the visible ones.
enum AreaButton { Refresh = 1, Save, Add, Delete, NewValues, Unknown };

// Fixture with three records in USE2, shown as blocks of two rows from row 10 on: a in rows 10 and
// 11, b in 12 and 13, c in 14 and 15. In column 2 the first row of a block holds the amount JE and
// the second the name MC. The cell numbers in the tests follow from this layout.
class GridDataEditAreaTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The user log table has to exist before the first click, since the tests count its rows.
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TSysUserLog());
        reloadCatalogues();
        storeForm();
        storeCell(10, 2, keys[1] + ".JE");
        for (const char *name : {"a", "b", "c"})
            exec(QStringLiteral("INSERT INTO USE2 (MC, JE) VALUES ('%1', 1)").arg(QLatin1String(name)));
    }

    void TearDown() override
    {
        // The static pointer would otherwise keep the area's setting alive past the test, into the
        // time after the base fixture has taken its objects down.
        AreaDefaultsStandIn::given.reset();
        FormEntryTest::TearDown();
    }

    // The result of the lookup is dereferenced unchecked, so the form must hold an area for
    // keys[1].
    UIGridArea &areaOf(Frm_GridDataEdit *w) { return *w->Form()->FindAreaBySelKEy(keys[1]); }

    // The bar as the strips build it for the supervisor, framed on the area at the cell.
    static void buildBar(Frm_GridDataEdit *w, UIGridArea &area, int col, int row)
    {
        // The order must match AreaButton, because the tests click by position while the window
        // tells the buttons apart by tag. Refresh, for example, is position 1 and carries tag 53.
        const struct
        {
            const char *tag;
            const char *caption;
        } buttons[] = {{"0", ""},        {"53", "刷新"},     {"51", "保存"}, {"50", "增加"},
                       {"52", "删除"}, {"121", "设置增加"}, {"99", "其他"}};
        for (const auto &b : buttons) {
            auto *button = new QvButton(w->Pic_SubBut);
            button->setObjectName(QStringLiteral("QvBut_Opt_%1").arg(w->QvBut_Opt.size()));
            button->setProperty("Tag", QString::fromLatin1(b.tag));
            button->setToolTip(QString::fromUtf8(b.caption));
            button->setCaption(QString::fromUtf8(b.caption));
            // Until the button is appended, size() is its own position. Position 1 therefore
            // starts at x 0 and position 5 at 224, which fills the bar's width of 5 * 56 = 280;
            // position 0 falls outside at -56.
            button->setGeometry(w->QvBut_Opt.size() * 56 - 56, 2, 54, 18);
            // Positions 0 and 6 stay hidden. The tests can still click 6, because they call
            // QvBut_Opt_Click directly.
            button->setVisible(w->QvBut_Opt.size() > 0 && w->QvBut_Opt.size() < Unknown);
            w->QvBut_Opt << button;
        }
        w->Pic_SubBut->resize(5 * 56, 22);
        w->fpSpdGrid->setActiveCell(col, row);
        w->ShowAreaBar(area, col, row);
    }

    // Opens the form with the bar on cell column 2, row 11, which belongs to block a. Notices and
    // message boxes from the opening are dropped, so that what a test reads afterwards comes from
    // its own clicks.
    GridDataEditStandIn *openWithBar(const QString &where = QString())
    {
        GridDataEditStandIn *w = openFilled(where);
        buildBar(w, areaOf(w), 2, 11);
        messages->notices.clear();
        MessageBoxService::clear();
        return w;
    }

    // Gives each log row as type|text in the order of Log_XH, so lines can be compared by
    // position.
    QStringList logLines()
    {
        QStringList lines;
        const ado::RecordsetPtr rs = open("SELECT LogExpLain, LogType FROM TSysUserLog ORDER BY Log_XH");
        for (; !rs->Eof(); rs->MoveNext())
            lines << rs->Field(QStringLiteral("LogType")).Value().toString() + "|"
                         + rs->Field(QStringLiteral("LogExpLain")).Value().toString();
        return lines;
    }

    // Reads the name cells in rows 11, 13, 15 and so on. An empty block still adds its empty name,
    // so a, c and an empty third block give "a c " with a space at the end.
    QString blockNames(Frm_GridDataEdit *w, int blocks)
    {
        QStringList names;
        for (int i = 0; i < blocks; ++i)
            names << w->fpSpdGrid->sheet()->text(2, 11 + 2 * i);
        return names.join(' ');
    }
};

} // namespace

TEST_P(GridDataEditAreaTest, EveryClickIsLoggedOnceAndLeavesTheButtonReady)
{
    GridDataEditStandIn *w = openWithBar();
    const QString where = QStringLiteral("】命令，在【入库单】中的章节【位置R10C1-R11C4】");
    // Entries already in the log are counted first, and only those added by the three clicks are
    // compared.
    const qsizetype before = logLines().size();
    for (int button : {Save, Unknown, Refresh}) {
        w->QvBut_Opt_Click(button);
        EXPECT_TRUE(w->QvBut_Opt.at(button)->isEnabled());
    }
    const QStringList lines = logLines().mid(before);
    ASSERT_EQ(lines.size(), 3);
    int i = 0;
    for (const char *caption : {"保存", "其他", "刷新"})
        EXPECT_EQ(lines.at(i++), PublicFunction_Bas::GetLogActionName(6) + "|执行章节【" + QString::fromUtf8(caption) + where);
    // Of the three clicks only saving gives a notice, because nothing was edited. The unknown
    // button and the refresh stay silent.
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|章节中没有需要保存的数据！"}));
}

TEST_P(GridDataEditAreaTest, NoAreaUnderTheBarIsLoggedAsAnError)
{
    GridDataEditStandIn *w = openWithBar();
    // The window finds its area through the bar's tag. R999 names no area, so the click must end
    // in one row of the error log, with the user log unchanged and the button enabled again.
    w->Pic_SubBut->setProperty("Tag", QStringLiteral("R999"));
    const QStringList logged = logLines();
    w->QvBut_Opt_Click(Save);
    EXPECT_TRUE(w->QvBut_Opt.at(Save)->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysErrlog WHERE ErrPos = 'in QvBut_Opt_Click'").toInt(), 1);
    EXPECT_EQ(logLines(), logged);
}

TEST_P(GridDataEditAreaTest, SavingReportsWhatLanded)
{
    // Row 12 is b's amount, so the first case ends with b=5. Row 15 is c's name, emptied while
    // names are required. Row 13 is b's name, changed to a, which clashes with the first record
    // under the unique index. The last two must leave the stored rows as they were.
    const struct
    {
        const char *what;
        int row;           // the edited cell, in column 2
        const char *text;
        bool mustName;     // the name required
        bool uniqueNames;  // the database refuses a name twice
        QStringList notices;
        const char *rows;
    } cases[] = {
        {"a change", 12, "5", false, false, {"2||保存数据成功！"}, "a=1 b=5 c=1"},
        {"a required value emptied", 15, "", true, false, {"2|必填字段为空：|【必填字段】：名称"}, "a=1 b=1 c=1"},
        {"the database refuses the change", 13, "a", false, true, {}, "a=1 b=1 c=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE USE2 SET JE = 1");
        if (c.uniqueNames)
            exec("CREATE UNIQUE INDEX USE2_MC_BAR ON USE2 (MC)");
        GridDataEditStandIn *w = openWithBar();
        // The requirement is set on the name cell of the first block, row 11, yet the case edits
        // row 15: the property counts for the name in every block. It is switched off again at the
        // end of the pass.
        cellPro(11, 2)->cMustInput_ = c.mustName;
        edit(w, 2, c.row, QString::fromUtf8(c.text));
        // The edit itself may already have produced notices; only those of the save are compared.
        messages->notices.clear();
        w->QvBut_Opt_Click(Save);
        QStringList notices;
        for (const TestMessageHandler::Tip &n : messages->notices)
            notices << QString::number(n.kind) + "|" + n.title + "|" + n.text;
        if (c.uniqueNames) {
            // The writer's own report stands alone.
            EXPECT_FALSE(notices.join(' ').contains("保存数据成功！")) << notices.join(' ').toStdString();
            exec("DROP INDEX USE2_MC_BAR");
        } else {
            EXPECT_EQ(notices, c.notices);
        }
        QStringList rows;
        const ado::RecordsetPtr rs = open("SELECT MC, JE FROM USE2 ORDER BY ID_XH");
        for (; !rs->Eof(); rs->MoveNext())
            rows << rs->Field(QStringLiteral("MC")).Value().toString() + "=" + rs->Field(QStringLiteral("JE")).Value().toString();
        EXPECT_EQ(rows.join(' '), QString::fromUtf8(c.rows));
        // A successful save empties the area's list of pending work, while a refused one keeps the
        // edit in it. The case with no expected notice yields an empty string here and so counts
        // as refused.
        EXPECT_EQ(areaOf(w).WorkZor()->SubUnits()->Count(), c.notices.value(0).contains("成功") ? 0 : 1);
        cellPro(11, 2)->cMustInput_ = false;
        closeWindow(w, !c.notices.value(0).contains("成功"));
    }
}

TEST_P(GridDataEditAreaTest, DeletingInASecondRowTakesTheWholeBlock)
{
    GridDataEditStandIn *w = openWithBar();
    // Taken before the deletion, because afterwards row 13 belongs to c and b's mark can no longer
    // be read from the grid.
    const QString markB = markOf(w, 2, 13);
    w->fpSpdGrid->setActiveCell(2, 13); // the second row of block b
    w->QvBut_Opt_Click(Delete);
    EXPECT_EQ(blockNames(w, 3), "a c ");
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(2, 10), "1");
    EXPECT_EQ(w->fpSpdGrid->sheet()->text(2, 12), "1"); // c's first row, moved up whole
    // The deletion is only recorded: one entry under b's mark, with no field values in it.
    EXPECT_EQ(workText(areaOf(w).WorkZor().get()), QStringList({markB + ":7()"}));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    w->fpSpdGrid->setActiveCell(1, 10); // a cell without a record mark
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    w->QvBut_Opt_Click(Delete);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "删除不成功，没有找到删除记录的位置标记，请检查数据查找设置。");
    EXPECT_EQ(MessageBoxService::requests().at(0).style, 64);
    EXPECT_EQ(blockNames(w, 2), "a c");
}

TEST_P(GridDataEditAreaTest, RefreshReadsTheMainAreaWithTheWindowsCondition)
{
    mainRecords(3);
    const struct
    {
        const char *what;
        bool boundToMain;
        int records;
    } cases[] = {
        {"an area of another data set: every record", false, 3},
        {"an area of the main data set: the window's condition", true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The condition also holds on USE2, where it would leave no record.
        GridDataEditStandIn *w = openWithBar(QStringLiteral("MC='p1'"));
        UIGridArea &area = areaOf(w);
        if (c.boundToMain) {
            // Both have to change together, as the click looks the area up by the bar's tag. With
            // only the binding changed, the tag would still name the old key.
            area.BoundSelKey = keys[0];
            w->Pic_SubBut->setProperty("Tag", keys[0]);
        }
        w->QvBut_Opt_Click(Refresh);
        // The main data set has three records, of which the condition keeps only p1. USE2 also has
        // three, and they must all be read although the window has a condition.
        EXPECT_EQ(w->Form()->DBSets()->DBTables_().Item(area.BoundSelKey)->DataSource->RecordCount(), c.records);
        area.BoundSelKey = keys[1];
        closeWindow(w);
    }
}

TEST_P(GridDataEditAreaTest, RefreshWithChangesAsksFirst)
{
    for (int answer : {int(MessageBoxService::IdNo), int(MessageBoxService::IdYes)}) {
        SCOPED_TRACE(answer);
        GridDataEditStandIn *w = openWithBar();
        edit(w, 2, 13, QStringLiteral("b2"));
        // Changes a in the database behind the window's back. After Yes the grid shows a2 and has
        // lost b2; after No it still shows the old a and the unsaved b2, which proves that nothing
        // was read again.
        exec("UPDATE USE2 SET MC = 'a2' WHERE MC = 'a'");
        MessageBoxService::queueAnswer(answer);
        w->QvBut_Opt_Click(Refresh);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "是否取消所有修改？");
        const bool yes = answer == MessageBoxService::IdYes;
        EXPECT_EQ(blockNames(w, 3), yes ? "a2 b c" : "a b2 c");
        EXPECT_EQ(areaOf(w).WorkZor()->SubUnits()->Count(), yes ? 0 : 1);
        // The flag must be down after either answer, also when the refresh is broken off.
        EXPECT_FALSE(w->WritingCells());
        // The second pass starts from the same names again.
        exec("UPDATE USE2 SET MC = 'a' WHERE MC = 'a2'");
        closeWindow(w, !yes);
    }
}

TEST_P(GridDataEditAreaTest, AddingPutsTheNewRecordsValuesInItsBlock)
{
    // With no fixed count the new block takes rows 10 and 11 and pushes the others down, so the
    // list of names starts with an empty one. With four fixed blocks, three are taken and the free
    // one starts at 10 + 3 * 2 = 16.
    const struct
    {
        const char *what;
        qint16 fixedBlocks;
        int firstRow;   // of the new block
        QString names;  // the names of the blocks after it
    } cases[] = {
        {"one block per record: on top", 0, 10, " a b c"},
        {"a fixed number of blocks: the next free one", 4, 16, "a b c "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set in the catalogue before the window exists, since PubInitGrid builds the window's
        // form from the form key.
        gUIGrids->Item(formKey)->FindAreaBySelKEy(keys[1])->StaticModeRow = c.fixedBlocks;
        // Built by hand because the window must be the class that answers GetInputValue. The
        // fixture's list owns it.
        m_windows.push_back(std::make_unique<AreaValuesWindow>());
        GridDataEditStandIn *w = m_windows.back().get();
        ASSERT_TRUE(w->PubInitGrid(formKey, QString(), 0, 0));
        w->show();
        w->Form_Activate();
        UIGridArea &area = areaOf(w);
        auto values = std::make_shared<DefuleValue_Cls>();
        // The setting covers JE only, which is why the new block's name stays empty in the
        // comparison below.
        values->InitByStr(keys[1] + ".JE=输入.....");
        area.setNewDefValue(values);
        buildBar(w, area, 2, 11);
        w->QvBut_Opt_Click(Add);
        EXPECT_EQ(blockNames(w, 4), c.names);
        EXPECT_EQ(w->fpSpdGrid->activeRow(), c.firstRow);
        EXPECT_EQ(w->fpSpdGrid->activeCol(), 1);
        EXPECT_EQ(w->fpSpdGrid->sheet()->text(2, c.firstRow), "7"); // the block's own first row
        const QString mark = markOf(w, 2, c.firstRow);
        EXPECT_TRUE(mark.startsWith("New")) << mark.toStdString();
        // Both rows of the block carry the same mark, which ties a later edit in either row to the
        // one new record.
        EXPECT_EQ(markOf(w, 2, c.firstRow + 1), mark);
        EXPECT_EQ(workText(area.WorkZor().get()), QStringList({mark + ":5(" + keys[1] + ".JE=7)"}));
        // A later edit of the block joins the same new record.
        edit(w, 2, c.firstRow + 1, QStringLiteral("d"));
        EXPECT_EQ(area.WorkZor()->SubUnits()->Count(), 1);
        closeWindow(w, true);
    }
}

TEST_P(GridDataEditAreaTest, TheNewRecordValuesDialogGetsTheAreasSetting)
{
    WindowRegistry::Register("Frm_RalaValue", [](QWidget *parent) { return new AreaDefaultsStandIn(parent); });
    GridDataEditStandIn *w = openWithBar();
    w->QvBut_Opt_Click(NewValues);
    EXPECT_TRUE(AreaDefaultsStandIn::shownModal);
    // Compares the pointers, not the contents: the dialog must receive the area's own setting
    // object, so that what is changed in it reaches the area.
    EXPECT_EQ(AreaDefaultsStandIn::given.get(), areaOf(w).NewDefValue().get());
    EXPECT_EQ(AreaDefaultsStandIn::tables, QStringList({"USE1", "USE2"}));
    EXPECT_EQ(AreaDefaultsStandIn::key, keys[1]);
    EXPECT_TRUE(AreaDefaultsStandIn::full);
}

TEST_P(GridDataEditAreaTest, Screenshot)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one picture is enough";
    mainRecords(1);
    GridDataEditStandIn *w = openForm();
    w->resize(900, 640);
    w->show();
    w->Form_Activate();
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    sheet.setText(2, 1, QStringLiteral("物品名称"));
    sheet.setText(1, 10, QStringLiteral("金额"));
    sheet.setText(1, 11, QStringLiteral("客户"));
    edit(w, 2, 12, QStringLiteral("8"));
    // The bar is framed on row 12, the amount just edited in block b.
    buildBar(w, areaOf(w), 2, 12);
    EXPECT_TRUE(saveScreenshot(w, QStringLiteral("Frm_GridDataEdit_Area")));
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditAreaTest);

#include "GridDataEditAreaTest.moc"
