// The controls around a record window's grid: the view buttons and who may use them, the
// input-setting box of the edit view, the function buttons, the grid-panel layout, and the index
// panel's collapse button and splitter, on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowTest.h"
#include "RecordingUser.h"

#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "support/globals/TestMessageHandler.h"

#include <QHeaderView>
#include "widgets/WindowRegistry.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <optional>

namespace {

// Short names for the view modes, used both as the mode a case starts from and as the one it must
// end in.
constexpr qint32 kBrowse = FunForm_cls::ViewModeBrowse;
constexpr qint32 kGrouped = FunForm_cls::ViewModeGrouped;
constexpr qint32 kSelect = FunForm_cls::ViewModeSelect;
constexpr qint32 kEdit = FunForm_cls::ViewModeEdit;
constexpr int OneRounding = 8; // twips lost converting once to pixels

// The column input settings window: records how it was loaded, then closes.
class InputConfigStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Q_INVOKABLE lets the call arrive by name through the meta-object system. The arguments are
    // kept in order, so tests read the field's properties at index 1, the owner key at 2 and the
    // tab at 4.
    Q_INVOKABLE void LoadInputBySheetCell(const QVariant &mode, const QVariant &pro, const QVariant &ownerKey,
                                          const QVariant &runVars, const QVariant &tab)
    {
        loads << QVariantList{mode, pro, ownerKey, runVars, tab};
    }
    // Static because the windows are made by a registered factory and the test holds no pointer to
    // them. The lists outlive a test, so SetUp empties them.
    static inline QList<QVariantList> loads;
    static inline QList<bool> flags; // GridTableVyr when shown

protected:
    // The property is read at the moment of showing, so it counts only if it was set before that;
    // an unset one reads as false. The zero timer fires once an event loop runs, which lets a
    // blocking exec() start and then return without a person closing the dialog.
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        flags << property("GridTableVyr").toBool();
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

class GridPanelsTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be
        // checked here before building on it.
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
        // The writer in use is kept for TearDown. Text and type are joined as "text|type", so one
        // string comparison checks both.
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            userLog << text + "|" + QString::number(type);
        });
        InputConfigStandIn::loads.clear();
        InputConfigStandIn::flags.clear();
        WindowRegistry::Register("Frm_InputConfig", [](QWidget *parent) { return new InputConfigStandIn(parent); });
    }

    void TearDown() override
    {
        WindowRegistry::Clear();
        // The installed writer captures this fixture and gCurrUser may point at a user local to
        // the finished test, so neither may outlive the test.
        SetCurrLogWriter(m_previousLog);
        gCurrUser = nullptr;
        messages.reset();
        RecordWindowTest::TearDown();
    }

    // The check column shows as a check box in the first cell of row 1; otherwise that cell
    // belongs to a data column.
    static bool hasCheckColumn(Frm_Grid *window)
    {
        return window->fpSpd_Grid->sheet()->cellType(1, 1) == spread::CellType::CheckBox;
    }

    // An optional, so that the handler lives from SetUp to TearDown and not for the fixture's
    // whole life.
    std::optional<TestMessageHandler> messages;
    QStringList userLog;

private:
    CurrLogWriter m_previousLog;
};

TEST_P(GridPanelsTest, TheViewButtonsFollowTheModeAndTheUsersRight)
{
    insertRows(2);
    const QString grouped = QStringLiteral("分组状态下不允许编辑，请点击右上方双箭头按钮。");
    const QString editing = QStringLiteral("当前状态【编辑】，可以在网格修改数据");
    const QString refused = QStringLiteral("不允许更该内容,该操作被限制。");
    enum Button { View, EditButton, Seling };
    const struct
    {
        // Each case gives the user, the starting mode and the button, then what must hold after
        // the click. Level 1 can go back to browsing but neither edit nor select, level 2 can
        // edit, and the supervisor can do so at level 0. A read-only window refuses even the
        // supervisor.
        const char *name;
        bool supervisor;
        qint32 level;
        bool readOnly;
        qint32 from;
        Button button;
        qint32 mode;     // afterwards
        bool checks;     // the check column afterwards
        QString notice;  // the last notice, if any
    } cases[] = {
        {"level 1 may not edit", false, 1, false, kBrowse, EditButton, kBrowse, false, {}},
        {"level 1 may not select", false, 1, false, kBrowse, Seling, kBrowse, false, {}},
        {"level 2 edits", false, 2, false, kBrowse, EditButton, kEdit, false, editing},
        {"the supervisor edits", true, 0, false, kBrowse, EditButton, kEdit, false, editing},
        {"the supervisor selects", true, 0, false, kBrowse, Seling, kSelect, true, {}},
        {"select again does nothing", true, 0, false, kSelect, Seling, kSelect, true, {}},
        {"edit from select drops the checks", true, 0, false, kSelect, EditButton, kEdit, false, editing},
        {"view from select drops the checks", true, 0, false, kSelect, View, kBrowse, false, {}},
        {"edit is refused while grouped", true, 0, false, kGrouped, EditButton, kGrouped, false, grouped},
        {"select does nothing while grouped", true, 0, false, kGrouped, Seling, kGrouped, false, {}},
        {"view leaves the grouped view", false, 1, false, kGrouped, View, kBrowse, false, {}},
        {"level 1 may browse", false, 1, false, kEdit, View, kBrowse, false, {}},
        {"a read-only window is not edited", true, 9, true, kBrowse, EditButton, kBrowse, false, refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUser who(c.supervisor, c.level);
        gCurrUser = &who;
        // The user under test may lack the right to reach the starting mode: "level 1 may browse"
        // begins in the edit view. This second user makes that first step, and the case's own user
        // is put back before the click that is tested.
        RecordingUser supervisor(true, 9);
        Frm_Grid *window = newLedgerWindow("USE1", c.readOnly);
        // The window is activated step by step here, because its grouping has to be set before the
        // bars are made.
        activate(window);
        window->waitForCount();
        // The window's view groups by name, so its bar offers the grouped view.
        window->FormConfig()->GroupS = "MC";
        RecordWindowClicks::showWithBars(window);
        if (c.from == kSelect || c.from == kEdit) {
            gCurrUser = &supervisor;
            clickWidget(c.from == kSelect ? window->QvBut_Seling : window->QvBut_Edit);
            gCurrUser = &who;
        } else if (c.from == kGrouped) {
            // 141 is the function that switches to the grouped view, the same number the function
            // button test puts in a Tag.
            RecordWindowClicks::runCommand(window, 141);
            window->waitForCount();
        }
        // Many cases expect the mode to stay as it was, which would prove nothing if the starting
        // mode had not been reached.
        ASSERT_EQ(window->FormConfig()->ViewMode, c.from);
        // Getting to the starting mode can leave a notice of its own, such as the one for entering
        // the edit view.
        messages->notices.clear();

        QvButton *button = c.button == View ? window->QvBut_View
                           : c.button == EditButton ? window->QvBut_Edit
                                                    : window->QvBut_Seling;
        RecordWindowClicks::showGrid(window);
        clickWidget(button);
        window->waitForCount();

        EXPECT_EQ(window->FormConfig()->ViewMode, c.mode);
        EXPECT_EQ(hasCheckColumn(window), c.checks);
        // Only the last notice is compared, and no notice at all counts as an empty text.
        EXPECT_EQ(messages->notices.isEmpty() ? QString() : messages->notices.last().text, c.notice);
        window->FormConfig()->ViewMode = kBrowse; // nothing asks at the closing
        // The user is local to this round, so the pointer must not survive it.
        gCurrUser = nullptr;
    }
}

TEST_P(GridPanelsTest, OnlyTheSupervisorGetsTheExpander)
{
    for (bool supervisorSignedIn : {false, true}) {
        SCOPED_TRACE(supervisorSignedIn);
        // Both users have level 9, so the difference comes from being the supervisor and not from
        // the level.
        RecordingUser who(supervisorSignedIn, 9);
        gCurrUser = &who;
        Frm_Grid *window = newLedgerWindow();
        auto *expander = window->findChild<QLabel *>("Lab_InpuExp");
        ASSERT_NE(expander, nullptr);
        // The box is 400 twips wide with the expander and 255 without, so 145 are added for it.
        // The label exists in both cases and is merely hidden from other users.
        EXPECT_NEAR(twipsOf(window->ImgInfo->width()), supervisorSignedIn ? 400 : 255, OneRounding);
        EXPECT_EQ(expander->isHidden(), !supervisorSignedIn);
        EXPECT_EQ(expander->text(), ">");
    }
}

TEST_P(GridPanelsTest, TheBoxFollowsTheActiveCellForTheKindsItServes)
{
    const std::shared_ptr<TTable_Cls> items = gDBBase->UserTable->Item("USE1");
    // The two added fields have kinds -3 and -7, which the box does not serve. They must be saved
    // and the catalogues reloaded before the window opens, or it would not have their columns.
    items->Fields_().Add("BZ", "备注", -3, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "USE1");
    items->Fields_().Add("QY", "启用", -7, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "USE1");
    ASSERT_TRUE(items->SaveFieldsToDB());
    reloadCatalogues();
    insertRows(2);
    Frm_Grid *window = openLedger();
    // Sets the mode directly, without the edit button and its check of the user's right.
    FrmGridTestAccess::setViewMode(window, kEdit);
    const struct
    {
        const char *field;
        QString kind; // empty: the box stays as it was
    } cases[] = {{"MC", "-2"}, {"RQ", "-5"}, {"SL", "-1"}, {"BZ", {}}, {"QY", {}}, {"TP", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // The box is put into a known state before each click. Otherwise what the previous case
        // left behind could pass for a result, or hide that an unserved field had moved it.
        window->ImgInfo->hide();
        window->ImgInfo->setProperty("Tag", "unchanged");
        window->ImgInfo->move(0, 0);
        const int col = colOf(window, c.field);
        RecordWindowClicks::clickGridCell(window, col, 2);

        if (c.kind.isEmpty()) {
            EXPECT_TRUE(window->ImgInfo->isHidden());
            EXPECT_EQ(window->ImgInfo->property("Tag").toString(), "unchanged");
            EXPECT_EQ(window->ImgInfo->pos(), QPoint(0, 0));
            continue;
        }
        const QRect cell = FrmGridTestAccess::activeCellRect(window);
        EXPECT_FALSE(window->ImgInfo->isHidden());
        EXPECT_EQ(window->ImgInfo->property("Tag").toString(), c.kind);
        // In the column's heading, at its right end: over no cell's value.
        const QRect box = window->ImgInfo->geometry();
        const QWidget *heading = window->fpSpd_Grid->horizontalHeader();
        const QWidget *cells = window->fpSpd_Grid->viewport();
        // Heading and cells have coordinates of their own, so both are mapped to the window before
        // they are compared with the box.
        EXPECT_TRUE(QRect(heading->mapTo(window, QPoint()), heading->size()).contains(box.center()));
        EXPECT_FALSE(QRect(cells->mapTo(window, QPoint()), cells->size()).intersects(box));
        // QRect::right() is left + width - 1, hence the + 1 for the true edge. The cell is in
        // twips and its left and width are added before converting, so rounding happens once.
        EXPECT_NEAR(box.right() + 1, window->fpSpd_Grid->mapTo(window, QPoint(tw(cell.left() + cell.width()), 0)).x(), 1);
    }
}

TEST_P(GridPanelsTest, TheExpanderMakesThreeSettingButtonsOnceAndFoldsThem)
{
    insertRows(1);
    RecordingUser supervisor(true, 9);
    // The expander is hidden from other users, so the supervisor has to be signed in before the
    // window is made.
    gCurrUser = &supervisor;
    Frm_Grid *window = openLedger();
    auto *expander = window->findChild<QLabel *>("Lab_InpuExp");
    ASSERT_NE(expander, nullptr);
    // The box with the expander shows at a cell clicked in the edit view.
    RecordWindowClicks::showGrid(window);
    clickWidget(window->QvBut_Edit);
    RecordWindowClicks::clickGridCell(window, colOf(window, "MC"), 1);
    const struct
    {
        const char *name;
        QString tip;
        // The buttons stand 265 twips apart: 260, 525, 790.
        int left;
    } buttons[] = {{"QvBut_InputSetting", "属性", 260},
                   {"QvBut_InputSetting_1", "下拉设置", 525},
                   {"QvBut_InputSetting_2", "事件处理", 790}};
    // The second round opens the box again and must find the same three names in the same places.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clickWidget(expander);
        EXPECT_EQ(expander->text(), "<");
        // Open, the box grows from 400 to 1150 twips and the expander moves from 265 to 1050, to
        // the right of the three buttons.
        EXPECT_NEAR(twipsOf(window->ImgInfo->width()), 1150, OneRounding);
        EXPECT_NEAR(twipsOf(expander->x()), 1050, OneRounding);
        for (const auto &b : buttons) {
            SCOPED_TRACE(b.name);
            auto *button = window->findChild<QvButton *>(b.name);
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(button->isHidden());
            EXPECT_EQ(button->toolTip(), b.tip);
            EXPECT_NEAR(twipsOf(button->x()), b.left, OneRounding);
        }
        // Had the second opening numbered further buttons, this name would exist.
        EXPECT_EQ(window->findChild<QvButton *>("QvBut_InputSetting_3"), nullptr);

        clickWidget(expander);
        EXPECT_EQ(expander->text(), ">");
        EXPECT_NEAR(twipsOf(window->ImgInfo->width()), 400, OneRounding);
        EXPECT_NEAR(twipsOf(expander->x()), 265, OneRounding);
        // Folding hides the buttons but keeps them, so they can still be found by name here.
        for (const auto &b : buttons)
            EXPECT_TRUE(window->findChild<QvButton *>(b.name)->isHidden()) << b.name;
    }
}

TEST_P(GridPanelsTest, ASettingButtonOpensTheColumnSettingsOnItsTab)
{
    insertRows(1);
    RecordingUser supervisor(true, 9);
    gCurrUser = &supervisor;
    Frm_Grid *window = openLedger();
    // In the edit view a click on a cell shows its input-setting box; its ">" opens the buttons.
    RecordWindowClicks::showGrid(window);
    clickWidget(window->QvBut_Edit);
    RecordWindowClicks::clickGridCell(window, colOf(window, "MC"), 1);
    clickWidget(window->findChild<QLabel *>("Lab_InpuExp"));

    for (int tab : {0, 2}) {
        SCOPED_TRACE(tab);
        // The first button has no number in its name; the others end in their tab, so tab 2 is
        // QvBut_InputSetting_2.
        const QString name = tab == 0 ? QStringLiteral("QvBut_InputSetting") : QStringLiteral("QvBut_InputSetting_%1").arg(tab);
        RecordWindowClicks::showGrid(window);
        clickWidget(window->findChild<QvButton *>(name));
    }

    ASSERT_EQ(InputConfigStandIn::loads.size(), 2);
    // GridTableVyr was already true when the dialog appeared, both times.
    EXPECT_EQ(InputConfigStandIn::flags, QList<bool>({true, true}));
    // The properties travel as a shared pointer inside a QVariant. Comparing pointers checks that
    // both calls received the very object the window holds for the current cell, not an equal
    // copy.
    const auto pro = InputConfigStandIn::loads.first().at(1).value<std::shared_ptr<TFieldUIProper>>();
    ASSERT_TRUE(pro);
    EXPECT_EQ(pro->FieldName_, "USE1.MC");
    EXPECT_EQ(FrmGridTestAccess::currentCellPro(window), pro);
    for (int i = 0; i < 2; ++i) {
        const QVariantList &load = InputConfigStandIn::loads.at(i);
        EXPECT_EQ(load.at(0).toInt(), 0);
        EXPECT_EQ(load.at(1).value<std::shared_ptr<TFieldUIProper>>(), pro) << "made once, then kept";
        EXPECT_EQ(load.at(2).toString(), window->FormConfig()->KeyStr);
        // The second load came from the button for tab 2, so entry 1 expects 2 and not its own
        // index.
        EXPECT_EQ(load.at(4).toInt(), i == 0 ? 0 : 2);
    }
}

TEST_P(GridPanelsTest, AFunctionButtonLogsAndRunsItsFunction)
{
    insertRows(2);
    RecordingUser supervisor(true, 9);
    gCurrUser = &supervisor;
    Frm_Grid *window = openLedger();
    FrmGridTestAccess::initCommandBars(window); // makes the function buttons of the window
    QvButton *button = window->QvBut_Option.first();
    ASSERT_FALSE(button->isHidden());
    button->setToolTip("分组");
    // The line names the function by the button's tool tip and the form by its caption, and ends
    // in log type 6.
    const QString logged =
        "执行【分组】在表单【" + window->FormConfig()->Caption() + "】|6";
    const struct
    {
        // "0", "0.7" and an empty Tag count as no function: nothing is logged and the view stays.
        // The one that runs comes last, because it leaves the window grouped while the others
        // expect the browse view.
        const char *tag;
        bool runs;
    } cases[] = {{"0", false}, {"0.7", false}, {"", false}, {"141", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        userLog.clear();
        button->setProperty("Tag", QString::fromUtf8(c.tag));

        RecordWindowClicks::showGrid(window);

        clickWidget(button);
        window->waitForCount();

        EXPECT_EQ(userLog, c.runs ? QStringList{logged} : QStringList());
        EXPECT_EQ(window->FormConfig()->ViewMode, c.runs ? kGrouped : kBrowse);
    }
    // Back to browsing, so that closing does not start from the grouped view.
    window->FormConfig()->ViewMode = kBrowse;
}

TEST_P(GridPanelsTest, TheButtonRowsStandFromTheRightEdge)
{
    Frm_Grid *window = newLedgerWindow();
    for (int n = 1; n < 3; ++n) {
        auto *copy = new QvButton(window->QvCt1);
        // The copies start exactly on top of the original, so the different positions checked
        // below can only come from the layout.
        copy->setGeometry(window->QvBut_Option.first()->geometry());
        window->QvBut_Option << copy;
    }
    auto *related = new QvButton(window->QvCt1);
    related->setGeometry(window->QvButRale.first()->geometry());
    window->QvButRale << related;
    // Only the outer panel is resized; the layout has to carry its width over to QvCt1, which is
    // asserted before the positions that depend on it.
    window->Pic_right->resize(tw(9000), window->Pic_right->height());

    FrmGridTestAccess::layoutGridPanel(window);

    ASSERT_NEAR(twipsOf(window->QvCt1->width()), 9000, OneRounding);
    // The first button stands 500 twips from the right edge, 9000 - 500 = 8500, and each further
    // one 345 to the left: 8155, 7810.
    const int options[] = {8500, 8155, 7810};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(twipsOf(window->QvBut_Option.at(i)->x()), options[i], OneRounding) << "function button " << i;
    // The related buttons go on 500 to the left of the last function button, 7810 - 500 = 7310,
    // again in steps of 345. Their place thus depends on how many function buttons there are.
    const int relations[] = {7310, 6965};
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(twipsOf(window->QvButRale.at(i)->x()), relations[i], OneRounding) << "related button " << i;
}

TEST_P(GridPanelsTest, TheGridMakesRoomForTheFilterFrameAndTheSubViewTabs)
{
    Frm_Grid *window = newLedgerWindow();
    window->Pic_right->resize(tw(9000), tw(8000));
    // These heights are read from the window, so the expected values follow its design instead of
    // repeating it.
    const int bottom = twipsOf(window->Pic_Bottom->height());
    const int tabs = twipsOf(window->TabControl->height());
    const int frame = twipsOf(window->Fr1->height());
    const struct
    {
        const char *name;
        bool filter, tabs;
        // The filter frame moves the grid's top down and shortens it by the same amount, leaving
        // its lower edge at 7860 - bottom. The tabs leave the top alone and take their height from
        // below.
        int gridTop, gridHeight;
    } cases[] = {
        {"grid alone", false, false, 360, 8000 - bottom - 100 - 400},
        {"with the filter frame", true, false, 360 + frame, 8000 - bottom - 100 - 400 - frame},
        {"with the sub-view tabs", false, true, 360, 8000 - bottom - 100 - tabs - 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A table being present is what turns the filter frame on; an empty one is enough. Both
        // switches are set in each case, so nothing carries over from the case before.
        FrmGridTestAccess::filterFields(window) = c.filter ? std::make_shared<TTable_Cls>() : nullptr;
        FrmGridTestAccess::subViewTabsShown(window) = c.tabs;

        FrmGridTestAccess::layoutGridPanel(window);

        EXPECT_NEAR(twipsOf(window->fpSpd_Grid->y()), c.gridTop, OneRounding);
        // The height is allowed two roundings, as it is worked out from several measures that were
        // themselves converted.
        EXPECT_NEAR(twipsOf(window->fpSpd_Grid->height()), c.gridHeight, 2 * OneRounding);
        EXPECT_NEAR(twipsOf(window->fpSpd_Grid->width()), 8990, OneRounding);
        EXPECT_NEAR(twipsOf(window->Fr1->x()), twipsOf(window->fpSpd_Grid->x()) + 5, OneRounding);
        EXPECT_NEAR(twipsOf(window->Fr1->y()), 380, OneRounding);
        if (c.tabs) {
            EXPECT_NEAR(twipsOf(window->TabControl->y()), 8000 - bottom - 100 - tabs + 550, OneRounding);
        }
    }
}

TEST_P(GridPanelsTest, TheCollapseButtonAlternatesFromTheFirstClick)
{
    Frm_Grid *window = newLedgerWindow();
    window->resize(tw(12000), tw(8000));
    window->show();
    window->Pic_Left->resize(tw(20), window->Pic_Left->height()); // narrow already: the first click still narrows
    // The panel is 20 wide before the first click and must be 20 after it, so the button goes by
    // its own state and not by the width it finds. Then it alternates between 2000 and 20.
    for (int width : {20, 2000, 20}) {
        SCOPED_TRACE(width);
        clickWidget(window->QvButTL);
        EXPECT_NEAR(twipsOf(window->Pic_Left->width()), width, OneRounding);
        // Index panel, splitter and right panel must touch without a gap, so these are exact
        // pixels; only the width below, worked out in twips, needs a tolerance.
        EXPECT_EQ(window->pic_Slider->x(), window->Pic_Left->x() + window->Pic_Left->width());
        EXPECT_EQ(window->Pic_right->x(), window->pic_Slider->x() + window->pic_Slider->width());
        EXPECT_NEAR(twipsOf(window->Pic_right->width()),
                    12000 - twipsOf(window->Pic_Left->width()) - twipsOf(window->pic_Slider->width()) - 120,
                    OneRounding);
    }
}

TEST_P(GridPanelsTest, DraggingTheSplitterSizesTheIndexPanel)
{
    Frm_Grid *window = newLedgerWindow();
    window->resize(tw(12000), tw(8000));
    const struct
    {
        // The cases run in order on one window. The two without the left button expect the 100
        // pixels set by the first, and the last drags the panel open again after it was closed.
        const char *name;
        int x; // pixels from the window's left edge
        Qt::MouseButtons buttons;
        int width; // of the index panel afterwards, pixels
    } cases[] = {
        {"to 100 pixels", 100, Qt::LeftButton, 100},
        {"without a button held", 50, Qt::NoButton, 100},
        {"with the right button", 50, Qt::RightButton, 100},
        {"to the left edge", 0, Qt::LeftButton, 0},
        {"past it", -30, Qt::LeftButton, 0},
        {"back", 40, Qt::LeftButton, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF global = window->mapToGlobal(QPointF(c.x, 300));
        // The splitter moves with the panel, so its local position is worked out afresh for each
        // event. A move is caused by no button, hence NoButton; the ones held go in the next
        // argument.
        QMouseEvent move(QEvent::MouseMove, window->pic_Slider->mapFromGlobal(global), global, Qt::NoButton,
                         c.buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window->pic_Slider, &move);

        // Past the left edge the width stops at 0 and does not go negative: -30 gives 0.
        EXPECT_EQ(window->Pic_Left->width(), c.width);
        EXPECT_EQ(window->Pic_right->x(), window->pic_Slider->x() + window->pic_Slider->width());
        EXPECT_NEAR(twipsOf(window->Pic_right->width()),
                    12000 - twipsOf(c.width) - twipsOf(window->pic_Slider->width()) - 120, OneRounding);
    }
}

// However narrow the window, the full row of function buttons leaves the view buttons where a
// person can click them, and every function button too; with room enough the view buttons stand
// beside the caption.
TEST_P(GridPanelsTest, TheViewButtonsAndTheFunctionButtonsAreAllReachable)
{
    insertRows(2);
    gCurrUser = &user;
    for (const int width : {700, 800, 1400}) {
        SCOPED_TRACE(width);
        Frm_Grid *window = openLedger();
        RecordWindowClicks::showWithBars(window);
        window->resize(width, 600);
        // Lets the resize and the layout that follows take effect before positions are tested.
        QCoreApplication::processEvents();
        int functions = 0;
        for (QvButton *button : window->QvBut_Option) {
            if (button->isHidden())
                continue;
            ++functions;
            // whyUnreachable() returns an empty text for a point that can be clicked; otherwise
            // the text shows up in the failure.
            EXPECT_EQ(whyUnreachable(button, button->rect().center()), QString()) << button->toolTip().toStdString();
        }
        // Hidden buttons are skipped above, so without this minimum the loop could pass having
        // tested none.
        EXPECT_GE(functions, 10);

        for (QvButton *button : {window->QvBut_View, window->QvBut_Edit, window->QvBut_Seling})
            EXPECT_EQ(whyUnreachable(button, button->rect().center()), QString()) << button->toolTip().toStdString();
        // Only the widest window has room for this place, 600 + 3000 + 200 = 3800 twips. In the
        // narrower ones the buttons need only be reachable.
        if (width == 1400)
            EXPECT_NEAR(twipsOf(window->Picture1->x()), 600 + 3000 + 200, OneRounding);
        // Each width opens a window of its own, so the finished one is taken off the screen first.
        window->hide();
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridPanelsTest);

} // namespace

#include "GridPanelsTest.moc"
