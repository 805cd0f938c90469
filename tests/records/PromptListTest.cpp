// The pop-up prompt list: sizes of its display, choosing into the host, keys, the mouse watch that
// hides it and the settings panel, on the offscreen platform through its named controls.

#include "records/Frm_UCInputList.h"
#include "records/RecordsWindows.h"
#include "records/Uc_InputList.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "platform/ado/Field.h"
#include "platform/spread/SheetView.h"
#include "support/WidgetEvents.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowRegistry.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QScrollBar>
#include <QTimer>
#include <QVariantList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace {

// The window that owns the cell: records what the list hands it by name.
class StandInHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ShowEditIng MEMBER ShowEditIng)
public:
    // Q_INVOKABLE puts the method into the meta-object, which a call by name needs. The plain
    // QObject used as host further down lacks it and gets a reported failure.
    Q_INVOKABLE void BackFocus(const QString &value) { values << value; }

    // Starts true so that the tests can tell closing from hiding: closing the list sets it to
    // false, hiding leaves it.
    bool ShowEditIng = true;
    QStringList values;
};

// Every value a signal of one argument delivers, in order.
struct Recorder
{
    // The argument type is deduced from the signal; decay_t strips a const reference, so the
    // variant keeps a copy that outlives the emission.
    template <typename Object, typename Arg>
    Recorder(Object *sender, void (Object::*signal)(Arg))
    {
        // With guard as context object the connection ends when the recorder is destroyed, so a
        // shared list that lives on does not write into a dead recorder.
        QObject::connect(sender, signal, &guard,
                         [this](Arg value) { values << QVariant::fromValue(std::decay_t<Arg>(value)); });
    }
    QObject guard;
    QVariantList values;
};

// Choices in memory: `cols` text columns, row r holding `text(r)` in every column.
ado::RecordsetPtr choices(int rows, int cols, const std::function<QString(int)> &text)
{
    ado::RecordsetPtr rs = ado::Recordset::create();
    for (int c = 1; c <= cols; ++c)
        rs->Fields().Append(QStringLiteral("C%1").arg(c), ado::adVarWChar, 400);
    // The columns have to be appended before Open, as a record set without a source takes its
    // structure from them.
    rs->Open();
    for (int r = 1; r <= rows; ++r) {
        rs->AddNew();
        // Field counts from 0 here although the column names start at C1.
        for (int c = 0; c < cols; ++c)
            rs->Field(c).setValue(text(r));
        rs->Update();
    }
    // Adding leaves the last row current, so the set is put back on its first. An empty set has no
    // row to go to.
    if (rows > 0)
        rs->MoveFirst();
    return rs;
}

ado::RecordsetPtr shortChoices(int rows)
{
    return choices(rows, 1, [](int r) { return QStringLiteral("v%1").arg(r); });
}

class PromptListTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The watch goes first, so that no mouse event reaches its callback while the list is
        // being closed.
        PublicAPI_Bas::RemoveMouseHook();
        // shared() makes a list where there is none, so isLoaded is asked before closing. The host
        // is a member of the fixture and still alive here, which matters because closing writes
        // its ShowEditIng.
        if (Frm_UCInputList::isLoaded())
            Frm_UCInputList::shared()->close();
        // Delivers the pending deletion now, so that the next test starts without the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static Frm_UCInputList *list() { return Frm_UCInputList::shared(); }
    // Turns points into twips, 20 to the point, rounded to the nearest: 13.28 points give 265.6,
    // and with the added half 266.
    static int rowTwips() { return int(list()->fpSpd_Grid->sheet()->rowHeight(1) * 20 + 0.5); }

    StandInHost host;
};

TEST_F(PromptListTest, GridDisplaySizesFollowRowsAndColumnWidths)
{
    const struct
    {
        const char *name;
        ado::RecordsetPtr data;
        // Not simply the record count: an empty set still shows one row.
        int rows;         // grid rows shown
        int widthTwips;   // of the columns, held to 800 ... 10000
        bool fixedHeight; // more than 14 rows: 1500 twips
    } cases[] = {
        {"3 short rows", shortChoices(3), 3, 800, false},
        {"14 rows", shortChoices(14), 14, 800, false},
        {"15 rows", shortChoices(15), 15, 800, true},
        {"no rows", shortChoices(0), 1, 800, false},
        {"very wide columns", choices(3, 2, [](int) { return QString(300, QLatin1Char('W')); }), 3, 10000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list()->SetMode(Frm_UCInputList::GridMode, c.data, &host, false);
        list()->show();
        // Lets the layout and the scroll bar settle before they are measured.
        QCoreApplication::processEvents();
        spread::SheetView *grid = list()->fpSpd_Grid;
        EXPECT_EQ(grid->sheet()->maxRows(), c.rows);
        EXPECT_FALSE(grid->sheet()->settings().colHeadersShown);
        EXPECT_FALSE(grid->sheet()->settings().rowHeadersShown);
        // Up to 14 rows the height follows the rows plus 500 twips. 15 rows are held to 1500,
        // which makes the grid 1600 and the window 1640 high.
        const int height = c.fixedHeight ? 1500 : c.rows * rowTwips() + 500;
        // At the least column width of 800 the grid is 1100 twips wide and the window 1140.
        EXPECT_EQ(grid->geometry(), QRect(tw(10), tw(5), tw(c.widthTwips + 300), tw(height + 100)));
        EXPECT_EQ(list()->size(), QSize(tw(c.widthTwips + 340), tw(height + 140)));
        // The scroll bar is expected only where the height no longer follows the rows.
        EXPECT_EQ(grid->verticalScrollBar()->isVisible(), c.fixedHeight);
        EXPECT_TRUE(grid->isVisible());
        EXPECT_FALSE(list()->MV_Option->isVisible());
        EXPECT_FALSE(list()->PicButtom->isVisible());
        list()->hide();
    }
}

TEST_F(PromptListTest, ChoosingHandsColumnOneTrimmedToTheHost)
{
    Recorder back(list(), &Frm_UCInputList::ActionBack);
    Recorder keys(list(), &Frm_UCInputList::KeyUp);
    list()->SetMode(Frm_UCInputList::GridMode, choices(3, 2, [](int r) { return QStringLiteral(" v%1 ").arg(r); }),
                    &host, false);
    list()->show();
    spread::SheetModel *sheet = list()->fpSpd_Grid->sheet();
    // Both columns hold the same text, so the extra 2.5 belongs to the column and not to its
    // content.
    EXPECT_DOUBLE_EQ(sheet->colWidth(2), sheet->colWidth(1) + 2.5) << "the second column is wider";

    // selectRow counts from 0, so this is the row holding v2.
    list()->fpSpd_Grid->selectRow(1);
    pressKey(list()->fpSpd_Grid, Qt::Key_Return);
    // cellRect takes column, then row, both from 1: this is the row holding v3.
    const QRect third = list()->fpSpd_Grid->cellRect(2, 3);
    // Qt delivers a double click after a full press and release. Those two must choose nothing,
    // which the single "v3" in the host's values confirms.
    sendMouse(list()->fpSpd_Grid->viewport(), QEvent::MouseButtonPress, third.center(), Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(list()->fpSpd_Grid->viewport(), QEvent::MouseButtonRelease, third.center(), Qt::LeftButton,
              Qt::NoButton);
    sendMouse(list()->fpSpd_Grid->viewport(), QEvent::MouseButtonDblClick, third.center(), Qt::LeftButton,
              Qt::LeftButton);
    // Without a selection the key still chooses, and the host gets an empty string.
    list()->fpSpd_Grid->clearSelection();
    pressKey(list()->fpSpd_Grid, Qt::Key_Enter);

    EXPECT_EQ(host.values, QStringList({"v2", "v3", ""}));
    ASSERT_EQ(back.values.size(), 3);
    // The signal carries the cell's text with its spaces; only the value handed to the host is
    // trimmed.
    EXPECT_EQ(back.values.at(0).toString(), QStringLiteral(" v2 "));
    // Three choices but two key codes, because the double click is no key.
    ASSERT_EQ(keys.values.size(), 2);
    EXPECT_EQ(keys.values.at(0).toInt(), 13);
    EXPECT_TRUE(list()->isVisible()) << "a host that does not hide the list leaves it open";

    // A host without BackFocus: the failure is reported, not thrown out of the key handler.
    TestMessageHandler messages;
    QObject mute;
    list()->SetFarther(&mute);
    pressKey(list()->fpSpd_Grid, Qt::Key_Return);
    // Either kind of message will do, but there must be exactly one.
    EXPECT_EQ(messages.questions.size() + messages.errors.size(), 1);
    // The key code is passed on even though handing over the value failed.
    EXPECT_EQ(keys.values.size(), 3);
    list()->hide();
}

TEST_F(PromptListTest, CalendarEnterGivesTodayAndFitsTheWindow)
{
    // Calendar mode needs no record set.
    list()->SetMode(Frm_UCInputList::CalendarMode, nullptr, &host, false);
    list()->show();
    QCalendarWidget *calendar = list()->MV_Option;
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_FALSE(list()->fpSpd_Grid->isVisible());
    EXPECT_EQ(calendar->pos(), QPoint(tw(10), tw(5)));
    EXPECT_EQ(list()->size(), calendar->size() + QSize(tw(40), tw(40)));

    // A calendar widget passes its focus to an inner view, and that is where a real key press
    // would arrive. The widget itself serves where no proxy is set.
    QWidget *dates = calendar->focusProxy() ? calendar->focusProxy() : calendar;
    pressKey(dates, Qt::Key_Return);
    // No date was picked, so Enter gives the calendar's initial selection, which is today.
    EXPECT_EQ(host.values, QStringList{QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    list()->hide();
}

TEST_F(PromptListTest, EscUnloadsTheListAndStillPassesItsKeyCode)
{
    Uc_InputList control;
    Recorder keys(&control, &Uc_InputList::KeyUp);
    Recorder back(&control, &Uc_InputList::ActionBack);
    // SetMode of the control does not return while the list is open, so the key has to be queued
    // beforehand and is delivered from inside that call.
    QTimer::singleShot(0, [] { pressKey(Frm_UCInputList::shared()->fpSpd_Grid, Qt::Key_Escape); });
    control.SetMode(Frm_UCInputList::GridMode, shortChoices(3), &host, false); // returns once closed
    // Delivers the deletion of the closed list before isLoaded is asked below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(keys.values.size(), 1);
    EXPECT_EQ(keys.values.at(0).toInt(), 27);
    // Esc passes its code 27 but chooses nothing, so neither the signal nor the host gets a value.
    EXPECT_TRUE(back.values.isEmpty());
    EXPECT_TRUE(host.values.isEmpty());
    EXPECT_FALSE(host.ShowEditIng);
    EXPECT_FALSE(Frm_UCInputList::isLoaded());
    EXPECT_FALSE(control.ShowFrom);
}

TEST_F(PromptListTest, MouseWatchHidesOnFrameReleasesAndRightPressesButNotOnLeftClicksElsewhere)
{
    QWidget other;
    other.setObjectName(QStringLiteral("other"));
    // Far from the list, which is moved to 100, 100 below, so that clicks here fall outside it.
    other.setGeometry(600, 400, 200, 150);
    other.show();

    enum Where { OwnGrid, OwnMargin, OtherWindow };
    const struct
    {
        const char *name;
        Where where;
        QEvent::Type type;
        Qt::MouseButton button;
        bool hides;
    } cases[] = {
        {"right press on its own grid", OwnGrid, QEvent::MouseButtonPress, Qt::RightButton, true},
        {"right press on its own margin", OwnMargin, QEvent::MouseButtonPress, Qt::RightButton, false},
        {"caption release of another window", OtherWindow, QEvent::NonClientAreaMouseButtonRelease, Qt::LeftButton,
         true},
        {"left press in another window", OtherWindow, QEvent::MouseButtonPress, Qt::LeftButton, false},
        {"right press in another window", OtherWindow, QEvent::MouseButtonPress, Qt::RightButton, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list()->move(100, 100);
        list()->SetMode(Frm_UCInputList::GridMode, shortChoices(3), &host, false);
        list()->show();
        // Set again for each case, because a case that hides the list also takes the watch away.
        PublicAPI_Bas::gMouseHook = PublicAPI_Bas::SetMouseHook(&Frm_UCInputList::InputListMouseCheck);
        QWidget *target = c.where == OwnGrid ? list()->fpSpd_Grid->viewport()
                          : c.where == OwnMargin ? static_cast<QWidget *>(list())
                                                 : &other;
        // The margin point must miss the grid. The grid ends 105 twips past the row height and the
        // window 140, which leaves a strip of 35 twips at the bottom, and two pixels up from the
        // edge lies within it.
        const QPoint at = c.where == OwnMargin ? QPoint(2, list()->height() - 2) : QPoint(5, 5);
        // The real cursor is put where the event will happen, so the event and the global cursor
        // position agree.
        QCursor::setPos(target->mapToGlobal(at));
        QCoreApplication::processEvents();
        // After a release no button is held any more, so only a press reports its button as down.
        sendMouse(target, c.type, at, c.button, c.type == QEvent::MouseButtonPress ? c.button : Qt::NoButton);
        EXPECT_EQ(list()->isVisible(), !c.hides);
        EXPECT_EQ(PublicAPI_Bas::gMouseHook == 0, c.hides) << "the watch goes with the display";
        EXPECT_TRUE(Frm_UCInputList::isLoaded()) << "hidden, not unloaded";
        // The cases that leave the list open also leave the watch set, so it is removed before the
        // next one is made.
        PublicAPI_Bas::RemoveMouseHook();
        list()->hide();
    }
}

TEST_F(PromptListTest, ASecondDisplayWithoutRecordSetKeepsTheRows)
{
    list()->SetMode(Frm_UCInputList::GridMode, shortChoices(3), &host, false);
    // Neither a record set nor a host is given in this call and the next, so whatever shows up
    // later must stem from the first.
    list()->SetMode(Frm_UCInputList::CalendarMode, nullptr, nullptr, false);
    list()->SetMode(Frm_UCInputList::GridMode, nullptr, nullptr, false);
    list()->show();
    EXPECT_EQ(list()->fpSpd_Grid->sheet()->maxRows(), 3);
    EXPECT_EQ(list()->fpSpd_Grid->sheet()->text(1, 3), QStringLiteral("v3"));
    EXPECT_FALSE(list()->fpSpd_Grid->isVisible()) << "without a record set the grid keeps its visibility";

    // The grid was hidden by calendar mode, so it is shown by hand before it gets a key.
    list()->fpSpd_Grid->show();
    list()->fpSpd_Grid->selectRow(0);
    pressKey(list()->fpSpd_Grid, Qt::Key_Return);
    EXPECT_EQ(host.values, QStringList{"v1"}) << "the host of the first display stays";

    list()->hide();

    // Widths given from column 1 on; the last column keeps its own.
    list()->SetMode(Frm_UCInputList::GridMode, choices(2, 2, [](int) { return QStringLiteral("x"); }), &host, false);
    const double last = list()->fpSpd_Grid->sheet()->colWidth(2);
    // Three widths for two columns: 4 goes to column 1, while the 6 meant for the last column and
    // the surplus 8 are not applied.
    list()->SetWhile({4, 6, 8});
    EXPECT_EQ(list()->fpSpd_Grid->sheet()->colWidth(1), 4);
    EXPECT_EQ(list()->fpSpd_Grid->sheet()->colWidth(2), last);
}

TEST_F(PromptListTest, SettingsPanelOnlyWhenTheHostAllowsIt)
{
    Recorder options(list(), &Frm_UCInputList::OptionalSetting);
    list()->SetMode(Frm_UCInputList::GridMode, shortChoices(3), &host, false);
    // The size without the panel, against which growing and shrinking back are measured.
    const QSize plain = list()->size();
    list()->show();
    EXPECT_FALSE(list()->PicButtom->isVisible());
    EXPECT_EQ(list()->QvBut_Option.size(), 1) << "built only when first asked for";

    // The second round shows that asking again neither adds buttons to the three nor makes the
    // window another 280 twips taller.
    for (int display = 0; display < 2; ++display) {
        list()->SetMode(Frm_UCInputList::GridMode, nullptr, nullptr, true);
        EXPECT_EQ(list()->size(), plain + QSize(0, tw(280)));
        EXPECT_TRUE(list()->PicButtom->isVisible());
        // The panel is 280 twips high and ends 20 above the bottom edge of the window, which has
        // already grown.
        EXPECT_EQ(list()->PicButtom->geometry(),
                  QRect(tw(50), list()->height() - tw(20) - tw(280), list()->width() - tw(80), tw(280)));
        ASSERT_EQ(list()->QvBut_Option.size(), 3) << "built once";
    }
    const struct
    {
        const char *name;
        const char *tag;
        const char *tip;
    } buttons[] = {{"QvBut_Option_1", "89", "设置输入提示"}, {"QvBut_Option_2", "90", "取消设置"}};
    // Follows the expected left edge: the first button starts at 10 twips, the next one 10 after
    // the right edge of the one before.
    int left = tw(10);
    for (const auto &b : buttons) {
        auto *button = list()->findChild<QvButton *>(QLatin1String(b.name));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->property("Tag").toString(), QLatin1String(b.tag));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_EQ(button->x(), left);
        left = button->x() + button->width() + tw(10);
        // A click sends the button's Tag through OptionalSetting, so the two clicks are told apart
        // by 89 and 90.
        clickWidget(button);
    }
    ASSERT_EQ(options.values.size(), 2);
    EXPECT_EQ(options.values.at(0).toString(), QStringLiteral("89"));
    EXPECT_EQ(options.values.at(1).toString(), QStringLiteral("90"));

    // Turning the panel off must give back the original size, not just hide the strip.
    list()->SetMode(Frm_UCInputList::GridMode, nullptr, nullptr, false);
    EXPECT_FALSE(list()->PicButtom->isVisible());
    EXPECT_EQ(list()->size(), plain);
    list()->hide();
}

TEST_F(PromptListTest, TheControlIsMadeByNameAndShowsTheListAtItsPlace)
{
    // Create finds the control by its name, so the windows have to be registered first.
    records::RegisterWindows();
    QWidget window;
    window.setGeometry(200, 150, 400, 300);
    // The control has both a parent and this pointer as owner. It is declared after the window and
    // so goes first, and a deleted child leaves its parent's list, so it is not deleted twice.
    std::unique_ptr<QWidget> made(WindowRegistry::Create(QStringLiteral("Uc_InputList"), &window));
    auto *control = qobject_cast<Uc_InputList *>(made.get());
    ASSERT_TRUE(control);
    control->move(30, 40);
    window.show();

    Recorder back(control, &Uc_InputList::ActionBack);
    QPoint shownAt;
    // Queued because SetMode below blocks. The references stay valid, since the function runs
    // while SetMode has not yet returned.
    QTimer::singleShot(0, [&] {
        Frm_UCInputList *shown = Frm_UCInputList::shared();
        // Taken while the list is open, to be compared with the control's own top left corner once
        // SetMode is back.
        shownAt = shown->pos();
        shown->fpSpd_Grid->selectRow(2);
        pressKey(shown->fpSpd_Grid, Qt::Key_Return);
        // Hiding the list is enough to let SetMode return; it stays loaded.
        control->HietMe(); // as the record entry window does on ActionBack
    });
    control->SetMode(Frm_UCInputList::GridMode, shortChoices(3), &host, false);
    EXPECT_EQ(shownAt, control->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(host.values, QStringList{"v3"});
    ASSERT_EQ(back.values.size(), 1);
    EXPECT_FALSE(Frm_UCInputList::shared()->isVisible());
    // The flag separates this stage from the end of the test, where deleting the control closes
    // the list and clears it.
    EXPECT_TRUE(host.ShowEditIng) << "hiding is not closing";

    made.reset(); // the control closes the list it holds
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Frm_UCInputList::isLoaded());
    EXPECT_FALSE(host.ShowEditIng);
}

TEST_F(PromptListTest, Screenshot)
{
    // Pictures go beside the test program, so the current directory does not matter.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    list()->SetMode(Frm_UCInputList::GridMode,
                    choices(5, 2, [](int r) { return QStringLiteral("客户%1").arg(r); }), &host, true);
    list()->show();
    list()->fpSpd_Grid->selectRow(1);
    // Pending layout and selection changes are handled before the window is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list()->grab().save(folder + QStringLiteral("/Frm_UCInputList-grid.png")));

    // Switches the window while it is still open, and the false takes the settings panel away
    // again.
    list()->SetMode(Frm_UCInputList::CalendarMode, nullptr, &host, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list()->grab().save(folder + QStringLiteral("/Frm_UCInputList-calendar.png")));
    list()->hide();
}

} // namespace

#include "PromptListTest.moc"
