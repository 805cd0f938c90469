// Switching a record window between its view modes: which switches are refused, what they do to the
// grid's cells and the mode buttons, and the question about a pending change, on both engines.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowTest.h"
#include "RecordingUser.h"

#include "controls/QvButton.h"
#include "platform/msgbox/MessageBoxService.h"
#include "support/globals/TestMessageHandler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <QScopeGuard>

#include <optional>

namespace {

constexpr qint32 None = 0;
constexpr qint32 Browse = FunForm_cls::ViewModeBrowse;
constexpr qint32 Grouped = FunForm_cls::ViewModeGrouped;
constexpr qint32 Select = FunForm_cls::ViewModeSelect;
constexpr qint32 Edit = FunForm_cls::ViewModeEdit;

const QString EditNotice = QStringLiteral("当前状态【编辑】，可以在网格修改数据");
const QString GroupedNotice = QStringLiteral("分组状态下不允许编辑，请点击右上方双箭头按钮。");
const QString SelectNotice = QStringLiteral("请您先通过刷新来取消选择状态，请点击下方【刷新】按钮。");

// What the cells allow: all locked on a protected sheet, all open, or the primed state the test
// set before the switch (which no switch produces).
enum class Cells { Locked, Open, AsBefore };

// The three mode buttons' looks as "view,edit,select" with c coloured and g grey.
QString buttonLooks(Frm_Grid *window)
{
    QStringList looks;
    for (QvButton *button : {window->QvBut_View, window->QvBut_Edit, window->QvBut_Seling})
        looks << (button->UseGreyscale() ? "g" : "c");
    return looks.join(',');
}

class GridModesTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        insertRows(3);
        messages.emplace();
    }

    void TearDown() override
    {
        messages.reset();
        RecordWindowTest::TearDown();
    }

    // A window on the three rows, its active cell in the second column of the second row.
    Frm_Grid *openWithRows()
    {
        Frm_Grid *window = openLedger();
        window->fpSpd_Grid->setActiveCell(2, 2);
        return window;
    }

    // Puts the window in `mode` with its cells and buttons in a state no switch leaves behind.
    static void prime(Frm_Grid *window, qint32 mode)
    {
        window->FormConfig()->ViewMode = mode;
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        sheet->setLocked(spread::SheetRange(-1, -1), true);
        sheet->setProtect(false);
        for (QvButton *button : {window->QvBut_View, window->QvBut_Edit, window->QvBut_Seling})
            button->setUseGreyscale(false);
    }

    static Cells cells(Frm_Grid *window)
    {
        spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const bool locked = sheet->isLocked(2, 3);
        const bool protect = sheet->settings().protect;
        if (locked && protect)
            return Cells::Locked;
        if (!locked && !protect)
            return Cells::Open;
        return Cells::AsBefore;
    }

    std::optional<TestMessageHandler> messages; // in place of the program's once that is installed
};

TEST_P(GridModesTest, EverySwitchOfTheTransitionTable)
{
    struct Case
    {
        qint32 from;
        qint32 to;
        qint32 mode;     // the mode afterwards
        Cells cells;
        QString buttons; // "c,c,c" when they keep the primed look
        QString notice;  // empty: none
    };
    const QList<Case> cases = {
        {None, Browse, Browse, Cells::Locked, "c,g,g", ""},
        {Browse, Browse, Browse, Cells::Locked, "c,g,g", ""},
        {Grouped, Browse, Browse, Cells::Locked, "c,g,g", ""},
        {Select, Browse, Browse, Cells::AsBefore, "c,c,c", ""},
        {Edit, Browse, Browse, Cells::Locked, "c,g,g", ""},
        {None, Grouped, Grouped, Cells::AsBefore, "g,g,g", ""},
        {Browse, Grouped, Grouped, Cells::AsBefore, "g,g,g", ""},
        {Grouped, Grouped, Grouped, Cells::AsBefore, "g,g,g", ""},
        {Select, Grouped, Grouped, Cells::AsBefore, "g,g,g", ""},
        {Edit, Grouped, Grouped, Cells::AsBefore, "g,g,g", ""},
        {None, Select, Select, Cells::AsBefore, "g,g,c", ""},
        {Browse, Select, Select, Cells::AsBefore, "g,g,c", ""},
        {Grouped, Select, Select, Cells::AsBefore, "g,g,c", ""},
        {Select, Select, Select, Cells::AsBefore, "g,g,c", ""},
        {Edit, Select, Select, Cells::AsBefore, "g,g,c", ""},
        {None, Edit, Edit, Cells::Open, "g,c,g", EditNotice},
        {Browse, Edit, Edit, Cells::Open, "g,c,g", EditNotice},
        {Grouped, Edit, Grouped, Cells::AsBefore, "c,c,c", GroupedNotice},
        {Select, Edit, Select, Cells::AsBefore, "c,c,c", SelectNotice},
        {Edit, Edit, Edit, Cells::Open, "g,c,g", EditNotice},
        {Browse, 7, Browse, Cells::AsBefore, "c,c,c", ""},
    };
    Frm_Grid *window = openWithRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        prime(window, c.from);
        messages->notices.clear();
        EXPECT_EQ(FrmGridTestAccess::setViewMode(window, c.to), 0);
        EXPECT_EQ(window->FormConfig()->ViewMode, c.mode);
        EXPECT_EQ(cells(window), c.cells);
        EXPECT_EQ(buttonLooks(window), c.buttons);
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(messages->notices.isEmpty());
        } else {
            ASSERT_EQ(messages->notices.size(), 1);
            EXPECT_EQ(messages->notices.first().text, c.notice);
            EXPECT_EQ(messages->notices.first().kind, 2);
            EXPECT_TRUE(messages->notices.first().title.isEmpty());
        }
        EXPECT_EQ(window->fpSpd_Grid->activeCol(), 2);
        EXPECT_EQ(window->fpSpd_Grid->activeRow(), 2);
        EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    }
}

TEST_P(GridModesTest, TheFirstReadBrowsesWithTheCellsLocked)
{
    Frm_Grid *window = openWithRows();
    EXPECT_EQ(window->FormConfig()->ViewMode, Browse);
    EXPECT_EQ(cells(window), Cells::Locked);
    EXPECT_FALSE(window->fpSpd_Grid->sheet()->isUserEditable(2, 2));
    EXPECT_EQ(buttonLooks(window), "c,g,g");
}

TEST_P(GridModesTest, EditModeLetsTheUserEditTheCells)
{
    Frm_Grid *window = openWithRows();
    FrmGridTestAccess::setViewMode(window, Edit);
    EXPECT_TRUE(window->fpSpd_Grid->sheet()->isUserEditable(2, 2));
    FrmGridTestAccess::setViewMode(window, Browse);
    EXPECT_FALSE(window->fpSpd_Grid->sheet()->isUserEditable(2, 2));
}

// Browse asked in edit mode with the current record changed: the question, then Yes drops the
// change and locks the cells, No leaves everything as it was.
TEST_P(GridModesTest, BrowseAsksAboutAPendingChange)
{
    enum class Way {
        Assigned, // a field assigned, the edit still open
        Updated,  // the edit ended: kept in the set until it is saved
        Pasted,   // pasted into the active cell
        Typing,   // typed into the active cell's editor, still open
    };
    struct Case
    {
        const char *name;
        Way way;
        int answer;
    };
    const QList<Case> cases = {
        {"assigned, Yes", Way::Assigned, MessageBoxService::IdYes},
        {"assigned, No", Way::Assigned, MessageBoxService::IdNo},
        {"updated, Yes", Way::Updated, MessageBoxService::IdYes},
        {"updated, No", Way::Updated, MessageBoxService::IdNo},
        {"pasted, Yes", Way::Pasted, MessageBoxService::IdYes},
        {"pasted, No", Way::Pasted, MessageBoxService::IdNo},
        {"typing, Yes", Way::Typing, MessageBoxService::IdYes},
        {"typing, No", Way::Typing, MessageBoxService::IdNo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_Grid *window = openWithRows();
        spread::SheetView *grid = window->fpSpd_Grid;
        FrmGridTestAccess::setViewMode(window, Edit);
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        ASSERT_TRUE(data);
        const QString field = grid->sheet()->colDataField(2);
        ASSERT_EQ(field, "MC");
        const QVariant before = data->Field(field).Value();
        switch (c.way) {
        case Way::Assigned: data->Field(field).setValue("改过"); break;
        case Way::Updated:
            data->Field(field).setValue("改过");
            data->Update();
            break;
        case Way::Pasted:
            QGuiApplication::clipboard()->setText("改过");
            grid->clipboardPaste();
            break;
        case Way::Typing: {
            grid->setEditMode(true);
            auto *editor = grid->findChild<QLineEdit *>();
            ASSERT_TRUE(editor);
            editor->setText("改过");
            break;
        }
        }
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);

        FrmGridTestAccess::setViewMode(window, Browse);

        const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().prompt, "内容被修改是否【取消】保存？ ");
        EXPECT_EQ(asked.first().title, "修改提示");
        EXPECT_EQ(asked.first().style, 4 + 64);
        const bool yes = c.answer == MessageBoxService::IdYes;
        EXPECT_EQ(window->FormConfig()->ViewMode, yes ? Browse : Edit);
        EXPECT_EQ(cells(window), yes ? Cells::Locked : Cells::Open);
        EXPECT_EQ(buttonLooks(window), yes ? "c,g,g" : "g,c,g");
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(data->Field(field).Value(), yes ? before : QVariant("改过"));
        EXPECT_EQ(bool(data->Status() & ado::adRecModified), c.way != Way::Assigned && !yes);
        EXPECT_EQ(grid->activeRow(), 2);
        EXPECT_EQ(grid->activeCol(), 2);
        // Nothing reached the database either way.
        EXPECT_EQ(scalar("SELECT Count(*) FROM USE1 WHERE MC = '改过'").toInt(), 0);
    }
}

// A person types a name into the grid and clicks the browse button: asked whatever became of the
// typing (the cell still open, taken with Enter, which moves on to the next row, or left for another
// row by a click). Yes gives the record and its row the stored name back; No keeps the typed name in
// the edit view. Nothing reaches the database.
TEST_P(GridModesTest, BrowseAsksAboutANameTypedIntoTheGridWhereverTheCursorWent)
{
    enum class Then { CellOpen, Enter, OtherRowClicked };
    struct Case
    {
        const char *name;
        Then then;
        int answer;
    };
    const QList<Case> cases = {
        {"cell open, Yes", Then::CellOpen, MessageBoxService::IdYes},
        {"cell open, No", Then::CellOpen, MessageBoxService::IdNo},
        {"Enter, Yes", Then::Enter, MessageBoxService::IdYes},
        {"Enter, No", Then::Enter, MessageBoxService::IdNo},
        {"other row clicked, Yes", Then::OtherRowClicked, MessageBoxService::IdYes},
        {"other row clicked, No", Then::OtherRowClicked, MessageBoxService::IdNo},
    };
    RecordingUser editor(false, 2);
    gCurrUser = &editor;
    const auto signOut = qScopeGuard([this] { gCurrUser = &user; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_Grid *window = openLedger();
        spread::SheetView *grid = window->fpSpd_Grid;
        const int name = colOf(window, "MC");
        RecordWindowClicks::showGrid(window);
        ASSERT_TRUE(clickWidget(window->QvBut_Edit));
        ASSERT_EQ(window->FormConfig()->ViewMode, Edit);

        ASSERT_TRUE(typeIntoCell(grid, 2 - 1, name - 1, "改过", c.then != Then::CellOpen));
        if (c.then == Then::OtherRowClicked) {
            ASSERT_TRUE(RecordWindowClicks::clickGridCell(window, name, 3));
        }
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);

        ASSERT_TRUE(clickWidget(window->QvBut_View));

        const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().prompt, "内容被修改是否【取消】保存？ ");
        const bool yes = c.answer == MessageBoxService::IdYes;
        EXPECT_EQ(window->FormConfig()->ViewMode, yes ? Browse : Edit);
        EXPECT_EQ(grid->sheet()->text(name, 2), yes ? "名称2" : "改过");
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        ASSERT_TRUE(grid->showRowRecord(2));
        EXPECT_EQ(data->Field("MC").Value().toString(), yes ? "名称2" : "改过");
        EXPECT_EQ(bool(data->Status() & ado::adRecModified), !yes);
        EXPECT_EQ(scalar("SELECT Count(*) FROM USE1 WHERE MC = '改过'").toInt(), 0);
        window->hide();
    }
}

TEST_P(GridModesTest, ANewRecordIsNotAskedAboutAndStaysPending)
{
    struct Case
    {
        const char *name;
        bool ended;
    };
    for (const Case &c : {Case{"being added", false}, Case{"added, not saved", true}}) {
        SCOPED_TRACE(c.name);
        Frm_Grid *window = openWithRows();
        FrmGridTestAccess::setViewMode(window, Edit);
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        ASSERT_TRUE(data);
        data->AddNew();
        data->Field("MC").setValue("新的");
        if (c.ended)
            data->Update();
        MessageBoxService::clear();

        FrmGridTestAccess::setViewMode(window, Browse);

        EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        EXPECT_EQ(window->FormConfig()->ViewMode, Browse);
        EXPECT_EQ(cells(window), Cells::Locked);
        EXPECT_TRUE(data->Status() & ado::adRecNew);
        EXPECT_EQ(data->Field("MC").Value(), QVariant("新的"));
    }
}

TEST_P(GridModesTest, AnUnchangedRecordIsNotAskedAbout)
{
    Frm_Grid *window = openWithRows();
    FrmGridTestAccess::setViewMode(window, Edit);
    FrmGridTestAccess::setViewMode(window, Browse);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(window->FormConfig()->ViewMode, Browse);
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(GridModesTest);
