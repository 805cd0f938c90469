/*
 * Tests message hooks on widgets and a fixed pool of timers. Handlers are attached to a widget for
 * one event type, an event is sent synchronously, and a shared string log shows in which order the
 * handlers and the widget's own event code ran. Handlers are attached by raw pointer, so the tests
 * detach them before the local objects go, except where the widget's own end is what is tested.
 * The timer tests mostly call the timer procedure directly with an id instead of waiting for a
 * real tick, and check ids, intervals and pulse counts.
 */
#include "controls/CTimer.h"
#include "controls/GSubclass.h"
#include "controls/MSubclass.h"
#include "controls/MTimer.h"
#include "controls/QvRuntimeError.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Both types lie above QEvent::User, the range Qt leaves to applications, so its built-in events
// do not use them. Two are needed so that one can be hooked while the other passes by or is sent
// from inside a handler.
const auto kHookedEvent = QEvent::Type(QEvent::User + 11);
const auto kNestedEvent = QEvent::Type(QEvent::User + 12);

// A widget whose own handling of the test events is written to the log.
class LoggingWidget : public QWidget
{
public:
    explicit LoggingWidget(QStringList *log) : m_log(log) {}
    // Returning true marks the test events as handled; CallOldWindowProc is later expected to
    // report this as 1. Other events go to QWidget, so showing or destroying the widget adds
    // nothing to the log.
    bool event(QEvent *event) override
    {
        if (event->type() == kHookedEvent || event->type() == kNestedEvent) {
            m_log->append(QStringLiteral("own"));
            return true;
        }
        return QWidget::event(event);
    }

private:
    QStringList *m_log;
};

// A handler that writes its name to the log and may run something of its own.
class LoggingHandler : public ISubclass
{
public:
    LoggingHandler(const QString &name, QStringList *log, qint32 response = ResponseConsume)
        : m_name(name), m_log(log), m_response(response)
    {
    }
    qint32 MsgResponse() const override { return m_response; }
    void setMsgResponse(qint32 response) override { m_response = response; }
    qint32 WindowProc(QWidget *hWnd, QEvent::Type iMsg, QEvent *event) override
    {
        // The name is logged before the callback runs, so entries made by an event sent from the
        // callback come after it, as in "outer,inner".
        m_log->append(m_name);
        if (onMessage)
            onMessage(hWnd, iMsg, event);
        return 0;
    }
    // May be left empty, in which case the handler just logs its name.
    std::function<void(QWidget *, QEvent::Type, QEvent *)> onMessage;

private:
    QString m_name;
    QStringList *m_log;
    qint32 m_response;
};

// Clearing first means the answer holds the entries of this send alone. sendEvent returns after
// the event has been handled, so the log is complete when it is joined.
QString sendHooked(QWidget *widget, QStringList &log, QEvent::Type type = kHookedEvent)
{
    log.clear();
    QEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
    return log.join(QLatin1Char(','));
}

// Gives back a copy of the error, or nullopt when the attach was accepted. Catching here also lets
// the helper run in a std::thread, where an escaping exception would end the whole program.
std::optional<QvRuntimeError> attachError(ISubclass *handler, QWidget *widget)
{
    try {
        MSubclass::AttachMessage(handler, widget, kHookedEvent);
    } catch (const QvRuntimeError &error) {
        return error;
    }
    return std::nullopt;
}

TEST(Subclass, FirstHandlerAsksBeforeLastAsksAfterAndEveryHandlerRunsInOrder)
{
    struct Case
    {
        std::vector<qint32> responses;
        const char *order;
    };
    // The first handler's response is checked for "before" and the last one's for "after"; a
    // single handler is both ends. For {ResponseBefore, ResponseConsume} the widget runs first and
    // then both handlers, giving "own,A,B". With neither request in its proper place, the widget's
    // own handling is left out.
    const Case cases[] = {
        {{ResponseConsume, ResponseConsume}, "A,B"},
        {{ResponseBefore, ResponseConsume}, "own,A,B"},
        {{ResponseConsume, ResponseAfter}, "A,B,own"},
        {{ResponseBefore, ResponseAfter}, "own,A,B"},  // the widget runs once
        {{ResponseAfter, ResponseBefore}, "A,B"},      // asked by the wrong ends
        {{7, ResponseConsume}, "A,B"},                 // anything else consumes
        {{ResponseBefore}, "own,A"},
        {{ResponseAfter}, "A,own"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        QStringList log;
        LoggingWidget widget(&log);
        std::vector<std::unique_ptr<LoggingHandler>> handlers;
        for (std::size_t i = 0; i < c.responses.size(); ++i) {
            // The index becomes the name, 0 giving A and 1 giving B, so the log shows the order of
            // attachment.
            handlers.push_back(std::make_unique<LoggingHandler>(QString(QChar(u'A' + int(i))), &log, c.responses[i]));
            MSubclass::AttachMessage(handlers.back().get(), &widget, kHookedEvent);
        }
        EXPECT_EQ(sendHooked(&widget, log).toStdString(), c.order);
        // Messages nobody asked for reach the widget as usual.
        EXPECT_EQ(sendHooked(&widget, log, kNestedEvent).toStdString(), "own");
        // The handlers were declared after the widget and are destroyed before it, so they have to
        // be detached while they still exist.
        for (const auto &handler : handlers)
            MSubclass::DetachMessage(handler.get(), &widget, kHookedEvent);
        EXPECT_EQ(MSubclass::windowCount(&widget), 0);
        EXPECT_EQ(sendHooked(&widget, log).toStdString(), "own");
    }
}

TEST(Subclass, AnEmptyHandlerSlotRunsTheWidgetsOwnHandlingForThatSlot)
{
    QStringList log;
    LoggingWidget widget(&log);
    LoggingHandler a(QStringLiteral("A"), &log);
    // A null handler takes a slot of its own. Its slot comes first, so "own" is logged before A; A
    // consumes the message, so the widget does not run a second time.
    MSubclass::AttachMessage(nullptr, &widget, kHookedEvent);
    MSubclass::AttachMessage(&a, &widget, kHookedEvent);
    EXPECT_EQ(sendHooked(&widget, log).toStdString(), "own,A");
    MSubclass::DetachMessage(nullptr, &widget, kHookedEvent);
    EXPECT_EQ(sendHooked(&widget, log).toStdString(), "A");
    MSubclass::DetachMessage(&a, &widget, kHookedEvent);
}

TEST(Subclass, CountsNeverGoWrongOnRefusedOrUnmatchedCalls)
{
    QStringList log;
    LoggingWidget widget(&log);
    LoggingHandler a(QStringLiteral("A"), &log), b(QStringLiteral("B"), &log);

    // Detaching from a widget without registrations leaves it at 0, and the next attach works.
    MSubclass::DetachMessage(&a, &widget, kHookedEvent);
    EXPECT_EQ(MSubclass::windowCount(&widget), 0);
    MSubclass::AttachMessage(&a, &widget, kHookedEvent);
    EXPECT_EQ(MSubclass::windowCount(&widget), 1);
    EXPECT_EQ(sendHooked(&widget, log).toStdString(), "A");

    // A refused duplicate counts nothing.
    const std::optional<QvRuntimeError> duplicate = attachError(&a, &widget);
    // ASSERT stops the test here when no error came, since the next line reads through the
    // optional.
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->number(), -2147208422);
    EXPECT_EQ(MSubclass::windowCount(&widget), 1);
    EXPECT_EQ(MSubclass::handlerCount(&widget, kHookedEvent), 1);

    // Detaching a handler that is not registered for the message takes nothing away.
    MSubclass::DetachMessage(&b, &widget, kHookedEvent);
    MSubclass::DetachMessage(&a, &widget, kNestedEvent);
    EXPECT_EQ(MSubclass::windowCount(&widget), 1);
    EXPECT_EQ(sendHooked(&widget, log).toStdString(), "A");

    MSubclass::DetachMessage(&a, &widget, kHookedEvent);
    EXPECT_EQ(MSubclass::windowCount(&widget), 0);
    EXPECT_EQ(sendHooked(&widget, log).toStdString(), "own");
}

TEST(Subclass, AttachRefusesWithTheLibrarysErrorNumbersAndTexts)
{
    QStringList log;
    LoggingWidget widget(&log);
    LoggingHandler a(QStringLiteral("A"), &log);
    MSubclass::AttachMessage(&a, &widget, kHookedEvent);

    // The handler and widget are already paired for this message, yet the other thread is expected
    // to get the external window error and not the duplicate one, so the thread check has to come
    // first. The join makes the result ready to read.
    std::optional<QvRuntimeError> fromOtherThread;
    std::thread other([&] { fromOtherThread = attachError(&a, &widget); });
    other.join();

    struct Case
    {
        std::optional<QvRuntimeError> error;
        int number;
        const char *description;
    };
    const Case cases[] = {
        {attachError(&a, nullptr), -2147208421, "Invalid window"},
        {fromOtherThread, -2147208420, "Can't modify external window"},
        {attachError(&a, &widget), -2147208422, "Message already handled by another class"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        ASSERT_TRUE(c.error);
        EXPECT_EQ(c.error->number(), c.number);
        EXPECT_EQ(c.error->description().toStdString(), c.description);
        EXPECT_EQ(c.error->source().toStdString(), "QvForm.WindowProc");
    }
    // Still 1 after three refusals: a refused attach leaves the count as it was.
    EXPECT_EQ(MSubclass::windowCount(&widget), 1);
    MSubclass::DetachMessage(&a, &widget, kHookedEvent);
}

TEST(Subclass, NestedMessagesOverwriteTheDispatchStateAndTheFacadeSharesIt)
{
    QStringList log;
    LoggingWidget widget(&log);
    LoggingHandler outer(QStringLiteral("outer"), &log), inner(QStringLiteral("inner"), &log);
    GSubclass facade;
    facade.AttachMessage(&outer, &widget, kHookedEvent);
    facade.AttachMessage(&inner, &widget, kNestedEvent);
    QEvent::Type seenBefore = QEvent::None, seenAfter = QEvent::None;
    qint32 oldResult = -1;
    // Runs while the hooked event is being dispatched. The nested send goes through a whole
    // dispatch of its own before the current message is read again, which is how the test sees
    // that the state was overwritten.
    outer.onMessage = [&](QWidget *hWnd, QEvent::Type, QEvent *event) {
        seenBefore = MSubclass::CurrentMessage();
        QEvent nested(kNestedEvent);
        QCoreApplication::sendEvent(hWnd, &nested);
        seenAfter = facade.CurrentMessage();
        // No widget is passed, yet the widget's own handling is expected to run. This call is the
        // source of the one "own" in the log, because both handlers consume their messages.
        oldResult = facade.CallOldWindowProc(nullptr, kHookedEvent, event);
    };
    EXPECT_EQ(sendHooked(&widget, log).toStdString(), "outer,inner,own");
    EXPECT_EQ(seenBefore, kHookedEvent);
    EXPECT_EQ(seenAfter, kNestedEvent); // nothing restores the outer message
    EXPECT_EQ(oldResult, 1);
    facade.DetachMessage(&outer, &widget, kHookedEvent);
    facade.DetachMessage(&inner, &widget, kNestedEvent);
}

TEST(Subclass, AWidgetThatEndsTakesItsRegistrationsWithIt)
{
    QStringList log;
    LoggingHandler a(QStringLiteral("A"), &log);
    auto widget = std::make_unique<LoggingWidget>(&log);
    // The bare address is kept because the unique_ptr is null after reset, and the count must be
    // asked for the widget that has ended.
    const QWidget *address = widget.get();
    MSubclass::AttachMessage(&a, widget.get(), kHookedEvent);
    widget.reset();
    EXPECT_EQ(MSubclass::windowCount(address), 0);
}

TEST(Timer, OneHundredTimersRunAndTheNextIsRefusedAndLeftStopped)
{
    std::vector<std::unique_ptr<CTimer>> running;
    // Fills the pool up to kSlotCount. The interval of a minute keeps real ticks out of the test.
    for (int i = 0; i < MTimer::kSlotCount; ++i) {
        running.push_back(std::make_unique<CTimer>());
        running.back()->setInterval(60000);
    }
    EXPECT_EQ(MTimer::highWaterCount(), MTimer::kSlotCount);

    CTimer extra;
    try {
        extra.setInterval(60000);
        FAIL() << "a 101st timer started";
    } catch (const QvRuntimeError &error) {
        EXPECT_EQ(error.number(), -2147207853);
        EXPECT_EQ(error.description().toStdString(), "No more than 10 timers allowed per class");
        EXPECT_EQ(error.source().toStdString(), "QvForm.WindowProc");
    }
    // A refused start must not leave the wanted 60000 behind: interval and id both read 0, the
    // stopped state.
    EXPECT_EQ(extra.Interval(), 0);
    EXPECT_EQ(extra.TimerID(), 0);

    // A timer that ends gives its slot back and is never pulsed again.
    const int endedId = running.front()->TimerID();
    running.erase(running.begin());
    MTimer::TimerProc(endedId); // its object is gone: nothing to pulse
    // The object refused above starts now, in the slot just given back. The high-water count stays
    // at kSlotCount, so no further slot was added.
    extra.setInterval(60000);
    EXPECT_NE(extra.TimerID(), 0);
    EXPECT_EQ(MTimer::highWaterCount(), MTimer::kSlotCount);
}

TEST(Timer, IntervalStartsRestartsAndStops)
{
    CTimer timer;
    int pulses = 0;
    QObject::connect(&timer, &CTimer::ThatTime, [&pulses] { ++pulses; });
    timer.setInterval(500);
    const int first = timer.TimerID();
    ASSERT_NE(first, 0);
    // Calling TimerProc with the id stands for a tick, so the test needs no event loop and no
    // waiting.
    MTimer::TimerProc(first);
    MTimer::TimerProc(first + 100000); // nobody's id
    EXPECT_EQ(pulses, 1);

    timer.setInterval(500);
    EXPECT_EQ(timer.TimerID(), first); // the same value does not restart it
    timer.setInterval(800);
    const int second = timer.TimerID();
    EXPECT_EQ(timer.Interval(), 800);
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
    // The restart at 800 gave a new id. Of these two calls just the one with the new id pulses,
    // taking the count from 1 to 2.
    MTimer::TimerProc(first);
    MTimer::TimerProc(second);
    EXPECT_EQ(pulses, 2);

    // A negative interval stops the timer and reads back as 0, not as -1; the old id then pulses
    // nothing.
    timer.setInterval(-1);
    EXPECT_EQ(timer.Interval(), 0);
    EXPECT_EQ(timer.TimerID(), 0);
    MTimer::TimerProc(second);
    EXPECT_EQ(pulses, 2);
}

TEST(Timer, AThreadWithoutEventLoopCannotStartOneAndTheTimerIsLeftStopped)
{
    std::optional<QvRuntimeError> refused;
    // Starts at -1 so that the 0 expected below must have been read from the timer inside the
    // thread.
    qint32 interval = -1;
    // The timer is created inside the thread because a QObject belongs to the thread that makes
    // it, and a plain std::thread has no Qt event dispatcher. The error is caught there too, since
    // it cannot pass through join.
    std::thread plain([&] {
        CTimer timer;
        try {
            timer.setInterval(100);
        } catch (const QvRuntimeError &error) {
            refused = error;
        }
        interval = timer.Interval();
    });
    plain.join();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number(), -2147207852);
    EXPECT_EQ(refused->description().toStdString(), "Can't create system timer");
    EXPECT_EQ(interval, 0);
}

} // namespace
