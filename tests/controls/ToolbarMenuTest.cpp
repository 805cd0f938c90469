/*
 * Drives the menu loop of a toolbar with scripted keys and pointer events, and checks which key
 * presses are relayed to the painter of a skinned window. TrackMenus does not return while a popup
 * is open, so the tests queue their input with zero timers before or during the call, and the loop
 * itself runs it. An opening popup records its title number and starts the next script step. A
 * script therefore has to end by closing the popup, usually with Escape, or the call would not
 * come back.
 */
#include "NCFrameFakes.h"

#include "controls/cNCCalcSize.h"
#include "controls/cToolbarMenu.h"
#include "controls/mDeclares.h"

#include "support/WidgetEvents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs one step of a script each time a popup has opened or the previous step has run, and
// writes down which titles opened.
class MenuScript
{
public:
    using Step = std::function<void()>;

    // Title numbers start at 1 while the menus are indexed from 0, hence i + 1. Using m_context as
    // the receiver ends the connections and pending timers together with the script, so no
    // callback reaches a destroyed object.
    MenuScript(FakeMenuBar &bar, std::vector<Step> steps) : m_bar(bar), m_steps(std::move(steps))
    {
        for (int i = 0; i < 3; ++i) {
            QObject::connect(bar.menus[std::size_t(i)].get(), &QMenu::aboutToShow, &m_context, [this, i] {
                opened.push_back(i + 1);
                scheduleNext();
            });
        }
    }

    // aboutToShow is emitted before the popup is on the screen, so the step waits for the next
    // turn of the event loop, when openPopup can find it. In these tests an opening popup is what
    // calls this; a step that opens nothing must close the menu itself. Openings beyond the last
    // step are just recorded.
    void scheduleNext()
    {
        QTimer::singleShot(0, &m_context, [this] {
            if (m_next >= m_steps.size())
                return;
            m_steps[m_next++]();
        });
    }

    std::vector<int> opened;

private:
    FakeMenuBar &m_bar;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QObject m_context;
};

// Null when no popup is open or the active popup is not a QMenu.
QMenu *openPopup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// A key typed while a popup is open: the popup has the keyboard.
void keyToOpenPopup(int key)
{
    // ASSERT leaves just this helper when there is no popup; the calling step goes on.
    QMenu *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key(key));
}

// The pointer moved to, or clicked at, a point of the screen while a popup is open: the popup has
// the mouse wherever the point is.
void mouseToOpenPopup(QEvent::Type type, QPoint screenPoint)
{
    QMenu *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    const QPoint at = popup->mapFromGlobal(screenPoint);
    // A type other than MouseMove sends a whole click, press and release, even when the caller
    // passes MouseButtonPress.
    if (type == QEvent::MouseMove)
        sendMouse(popup, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    else
        QTest::mouseClick(popup, Qt::LeftButton, {}, at);
}

// Members are destroyed in reverse order, so the menu goes before the bar and window it was
// attached to. Keep it declared last.
struct TrackedWindow
{
    TrackedWindow()
    {
        window.resize(300, 200);
        window.show();
        menu.AttachOwner(&window, &bar);
    }
    QWidget window;
    FakeMenuBar bar;
    cToolbarMenu menu;
};

TEST(ToolbarMenuLoop, ArrowKeysMoveBetweenTitlesAndWrap)
{
    struct Case
    {
        int start;
        int key;
        std::vector<int> opened;
    };
    const Case cases[] = {
        {1, Qt::Key_Right, {1, 2}},
        {3, Qt::Key_Right, {3, 1}},
        {2, Qt::Key_Left, {2, 1}},
        {1, Qt::Key_Left, {1, 3}},
        {2, Qt::Key_Down, {2}}, // other keys are the popup's own
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << c.key);
        TrackedWindow tracked;
        // Two titles expected means the key opens another popup, which starts the second step with
        // its Escape. With one title, as for Down from 2, no second step would start, so the first
        // sends Escape itself.
        const bool switches = c.opened.size() > 1;
        MenuScript script(tracked.bar, {[&] {
                                            keyToOpenPopup(c.key);
                                            if (!switches)
                                                keyToOpenPopup(Qt::Key_Escape);
                                        },
                                        [&] { keyToOpenPopup(Qt::Key_Escape); }});
        // Blocks until the script has closed the last popup. The checks after it cover the
        // clean-up: no title pressed or hot (-1), state 0 and the menu filter gone.
        EXPECT_EQ(tracked.menu.TrackMenus(c.start), 0);
        EXPECT_EQ(script.opened, c.opened);
        EXPECT_EQ(tracked.bar.pressed, -1);
        EXPECT_EQ(tracked.bar.hot, -1);
        EXPECT_EQ(tracked.menu.state(), 0);
        EXPECT_FALSE(mDeclares::menuFilterInstalled());
    }
}

TEST(ToolbarMenuLoop, LeftInsideASubmenuOnlyClosesTheSubmenu)
{
    TrackedWindow tracked;
    QMenu *top = tracked.bar.menus[0].get();
    QMenu *sub = tracked.bar.recent;
    bool subOpened = false, topStillOpen = false;
    // Has no steps and serves just to record openings. Submenus are not connected to it, so the
    // list stays at {1} while the submenu opens and closes.
    MenuScript script(tracked.bar, {});
    QTimer::singleShot(0, [&] {
        // Highlight the submenu's item and open it with Right, as a user would.
        top->setActiveAction(sub->menuAction());
        // Right is sent just when the submenu is not yet visible, so an open one does not get an
        // extra key.
        if (!sub->isVisible())
            keyToOpenPopup(Qt::Key_Right);
        // Each further zero timer gives the menu loop a turn to act on the last key before
        // visibility is read.
        QTimer::singleShot(0, [&] {
            subOpened = sub->isVisible();
            if (openPopup() == sub)
                keyToOpenPopup(Qt::Key_Left);
            QTimer::singleShot(0, [&] {
                topStillOpen = top->isVisible() && !sub->isVisible();
                keyToOpenPopup(Qt::Key_Escape);
            });
        });
    });
    tracked.menu.TrackMenus(1);
    EXPECT_TRUE(subOpened);
    EXPECT_TRUE(topStillOpen);
    EXPECT_EQ(script.opened, std::vector<int>({1}));
}

TEST(ToolbarMenuLoop, PointerOverAnotherTitleSwitchesAndAClickOnTheOpenTitleKeepsItOpen)
{
    TrackedWindow tracked;
    bool keptOpen = false;
    MenuScript script(tracked.bar,
                      {[&] {
                           // Over the open title's own rectangle nothing changes; over the third it switches.
                           mouseToOpenPopup(QEvent::MouseMove, tracked.bar.GetItemScreenRect(1).center());
                           // The second move waits a turn, so that a wrong switch caused by the
                           // first would have time to show up as an extra entry in the opened
                           // list.
                           QTimer::singleShot(0, [&] {
                               mouseToOpenPopup(QEvent::MouseMove, tracked.bar.GetItemScreenRect(3).center());
                           });
                       },
                       [&] {
                           // Title 3 is the open one by now. The check one turn later finds the
                           // same popup, and the list {1, 3} shows it was not closed and opened
                           // again.
                           mouseToOpenPopup(QEvent::MouseButtonPress, tracked.bar.GetItemScreenRect(3).center());
                           QTimer::singleShot(0, [&] {
                               keptOpen = openPopup() == tracked.bar.menus[2].get();
                               keyToOpenPopup(Qt::Key_Escape);
                           });
                       }});
    tracked.menu.TrackMenus(1);
    EXPECT_EQ(script.opened, std::vector<int>({1, 3}));
    EXPECT_TRUE(keptOpen);
}

TEST(ToolbarMenuLoop, TrackingTwiceOrWithoutBarAnswersAtOnce)
{
    // No owner or bar is attached, so there is nothing to open and the call must come back without
    // a script.
    cToolbarMenu lonely;
    EXPECT_EQ(lonely.TrackMenus(1), 0);

    TrackedWindow tracked;
    // Starts at -1 so that 0 proves the inner call returned. It is made while title 1 is open and
    // must leave that popup alone: title 2 is not recorded, and Escape still has a popup to close.
    qint32 nested = -1;
    MenuScript script(tracked.bar, {[&] {
                          nested = tracked.menu.TrackMenus(2);
                          keyToOpenPopup(Qt::Key_Escape);
                      }});
    tracked.menu.TrackMenus(1);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(script.opened, std::vector<int>({1}));
}

TEST(ToolbarMenuLoop, SkinnedWindowsPainterHearsOfPopupsAndTheLoopsEnd)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    FakeNCPainter painter(&window);
    cNCCalcSize frame;
    frame.Attach(&painter);
    FakeMenuBar bar;
    {
        cToolbarMenu menu;
        menu.AttachOwner(&window, &bar);
        MenuScript script(bar, {[&] { keyToOpenPopup(Qt::Key_Escape); }});
        menu.TrackMenus(2);
        EXPECT_EQ(painter.popups, QList<QMenu *>{bar.menus[1].get()});
        EXPECT_EQ(painter.menuLoopExits, 0);
    }
    EXPECT_EQ(painter.menuLoopExits, 1);
}

// A window that writes down the keys that reach it.
struct KeyLoggingWindow : QWidget
{
    QList<int> keys;
    // Does not call the base class, so the key is just recorded here.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

TEST(AltKeyHook, AltLetterGoesToTheActiveSkinnedWindowOnly)
{
    KeyLoggingWindow first, second;
    for (QWidget *w : {static_cast<QWidget *>(&first), static_cast<QWidget *>(&second)}) {
        w->resize(200, 100);
        w->show();
    }
    FakeNCPainter firstPainter(&first), secondPainter(&second);
    {
        cNCCalcSize firstFrame, secondFrame;
        firstFrame.Attach(&firstPainter);
        secondFrame.Attach(&secondPainter);
        EXPECT_TRUE(mDeclares::keyboardHookInstalled());
        second.activateWindow();
        // Activation arrives as events; without handling them here the frames could still hold the
        // old active state.
        QApplication::processEvents();
        ASSERT_TRUE(secondFrame.WindowActive());
        ASSERT_FALSE(firstFrame.WindowActive());

        struct Case
        {
            int key;
            Qt::KeyboardModifiers modifiers;
            bool relayed;
        };
        // Alt with a letter and no other modifier is relayed. For Alt+F the painter gets Key_F and
        // the window nothing; with Control added it is the other way round.
        const Case cases[] = {
            {Qt::Key_F, Qt::AltModifier, true},
            {Qt::Key_F, Qt::AltModifier | Qt::ControlModifier, false},
            {Qt::Key_F4, Qt::AltModifier, false},
            {Qt::Key_Escape, Qt::AltModifier, false},
            {Qt::Key_Delete, Qt::AltModifier, false},
            {Qt::Key_Alt, Qt::AltModifier, false},
            {Qt::Key_F, Qt::NoModifier, false},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.key << " " << int(c.modifiers));
            // Both lists are emptied so that each case sees its own key alone.
            secondPainter.altKeys.clear();
            second.keys.clear();
            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
            QApplication::sendEvent(&second, &press);
            EXPECT_EQ(secondPainter.altKeys, c.relayed ? QList<qint32>{c.key} : QList<qint32>{});
            EXPECT_EQ(second.keys, c.relayed ? QList<int>{} : QList<int>{c.key}) << "swallowed only when used";
        }
        EXPECT_TRUE(firstPainter.altKeys.isEmpty());

        // The roles are swapped to show that the relay follows the active window and not the order
        // in which the frames were attached.
        first.activateWindow();
        QApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::AltModifier);
        QApplication::sendEvent(&first, &press);
        EXPECT_EQ(firstPainter.altKeys, QList<qint32>{Qt::Key_G});
    }
    EXPECT_FALSE(mDeclares::keyboardHookInstalled());
    EXPECT_EQ(mDeclares::registeredCount(), 0);
}

} // namespace
