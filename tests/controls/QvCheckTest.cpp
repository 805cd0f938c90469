/*
 * Drives a check box and an option button with mouse, key and hover input and checks the events
 * raised, the Value left behind and the glyph cell shown. GlyphWindow puts one of the two in a
 * shown window, and GlyphLog records each event as text, with the Value that a Click handler reads
 * at that moment. Table tests build both afresh for each case, while longer tests empty the log
 * with take() between steps. The end of a hover is brought on by firing the control's timer by
 * hand. On both controls Click is raised first and the Value changes afterwards, which is why the
 * expected strings show old values.
 */
#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "controls/QvPropertyBag.h"

#include "support/WidgetEvents.h"

#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using QvFormControl::State;

// The events of a check box or option button, each Click with the Value its handler read. Moves
// and the end of the hover are left out where a test is about clicks and keys only.
struct GlyphLog
{
    QStringList events;
    // value is called inside the Click handler, not when the log is made, so Click(0) means that
    // the handler still read 0.
    GlyphLog(QvGlyphControl &control, std::function<QString()> value, bool withMoves = true)
    {
        QObject::connect(&control, &QvGlyphControl::Click,
                         [this, value] { events << QStringLiteral("Click(%1)").arg(value()); });
        QObject::connect(&control, &QvGlyphControl::MouseDown, [this](short &button, short &, float &, float &) {
            events << QStringLiteral("MouseDown(%1)").arg(button);
        });
        QObject::connect(&control, &QvGlyphControl::MouseUp, [this](short &button, short &, float &, float &) {
            events << QStringLiteral("MouseUp(%1)").arg(button);
        });
        QObject::connect(&control, &QvGlyphControl::KeyDown, [this](short &, short &) { events << QStringLiteral("KeyDown"); });
        QObject::connect(&control, &QvGlyphControl::KeyPress, [this](short &) { events << QStringLiteral("KeyPress"); });
        QObject::connect(&control, &QvGlyphControl::KeyUp, [this](short &, short &) { events << QStringLiteral("KeyUp"); });
        if (!withMoves)
            return;
        QObject::connect(&control, &QvGlyphControl::MouseMove, [this](short &, short &, float &x, float &y) {
            events << QStringLiteral("MouseMove(%1,%2)").arg(x).arg(y);
        });
        QObject::connect(&control, &QvGlyphControl::MouseOut, [this] { events << QStringLiteral("MouseOut"); });
    }
    // Hands over what was recorded since the last call and starts afresh, so a test can check one
    // step at a time. No events give an empty string.
    std::string take()
    {
        const std::string text = events.join(QLatin1Char(' ')).toStdString();
        events.clear();
        return text;
    }
};

// A shown window with one check box or option button, captioned, as a form places it.
struct GlyphWindow
{
    // Makes one of the two controls and leaves the other pointer null; value() relies on this to
    // tell which one it has.
    explicit GlyphWindow(bool option)
    {
        window.setGeometry(100, 100, 300, 120);
        if (option)
            control = optionButton = new QvOption(&window);
        else
            control = checkBox = new QvCheck(&window);
        control->setCaption(QStringLiteral("记住密码"));
        // Position and width are fixed here, but the height is the one the control chose for
        // itself.
        control->setGeometry(10, 10, 160, control->height());
        window.show();
    }
    ~GlyphWindow() { window.close(); }
    QString value() const
    {
        // An option button's bool becomes 0 or 1, so both kinds can be compared with the same
        // numbers.
        return QString::number(checkBox ? int(checkBox->Value()) : int(optionButton->Value()));
    }
    QPoint onGlyph() const { return QPoint(6, 6); }
    // x comes from the caption, but y from the control: the caption's rectangle can reach above
    // the control, so its own centre is not used for the height.
    QPoint onCaption() const { return QPoint(int(control->captionRect().center().x()), control->height() / 2); }
    // With the width of 160 this is x 200, and x 210 in the window, so the point is off the
    // control but still inside the window of 300.
    QPoint outside() const { return QPoint(control->width() + 40, control->height() / 2); }

    QWidget window;
    // Points to the same object as whichever of the next two is set. The window is its parent and
    // deletes it.
    QvGlyphControl *control = nullptr;
    QvCheck *checkBox = nullptr;
    QvOption *optionButton = nullptr;
};

// Runs the hover check once without waiting for the timer. A mouse move must have started the
// hover before, or the timer is missing or idle and the assert fails. A failed assert leaves this
// helper but not the test that called it.
void hoverTick(QvGlyphControl &control)
{
    auto *timer = control.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    QMetaObject::invokeMethod(timer, "timeout");
}

TEST(QvGlyphControlInput, EachInputRaisesItsEventsOnceAndOnlyALeftClickChangesTheValue)
{
    struct Case
    {
        const char *name;
        std::function<void(GlyphWindow &)> input;
        // Click carries the value before the change. Two clicks thus give Click(0) and then
        // Click(1), which leaves a check box back at 0 but an option button at 1, since a click
        // does not turn an option off.
        const char *events;
        int checkAfter;  // a check box starts Unchecked
        int optionAfter; // an option button starts off
    };
    // Space raises its three key events here but neither clicks nor changes the value, unlike on a
    // QvButton.
    const Case cases[] = {
        {"left click on the glyph", [](GlyphWindow &w) { clickAt(w.control, w.onGlyph()); },
         "MouseDown(1) MouseUp(1) Click(0)", 1, 1},
        {"left click on the caption", [](GlyphWindow &w) { clickAt(w.control, w.onCaption()); },
         "MouseDown(1) MouseUp(1) Click(0)", 1, 1},
        {"two clicks", [](GlyphWindow &w) { clickAt(w.control, w.onGlyph()); clickAt(w.control, w.onCaption()); },
         "MouseDown(1) MouseUp(1) Click(0) MouseDown(1) MouseUp(1) Click(1)", 0, 1},
        {"right click", [](GlyphWindow &w) { clickAt(w.control, w.onGlyph(), Qt::RightButton); },
         "MouseDown(2) MouseUp(2)", 0, 0},
        {"middle click", [](GlyphWindow &w) { clickAt(w.control, w.onCaption(), Qt::MiddleButton); },
         "MouseDown(4) MouseUp(4)", 0, 0},
        {"pressed, released outside",
         [](GlyphWindow &w) {
             QTest::mousePress(w.control, Qt::LeftButton, {}, w.onGlyph());
             QTest::mouseRelease(w.control, Qt::LeftButton, {}, w.outside());
         },
         "MouseDown(1) MouseUp(1)", 0, 0},
        {"pressed, dragged out and back, released inside",
         [](GlyphWindow &w) {
             QTest::mousePress(w.control, Qt::LeftButton, {}, w.onGlyph());
             // Leaving with the button held does not cancel the press. The click depends on where
             // the release comes, so coming back in time still counts.
             QTest::mouseMove(w.control, w.outside());
             QTest::mouseMove(w.control, w.onCaption());
             QTest::mouseRelease(w.control, Qt::LeftButton, {}, w.onCaption());
         },
         "MouseDown(1) MouseUp(1) Click(0)", 1, 1},
        // The second press of a double click is no new press: one Click.
        {"double click", [](GlyphWindow &w) { doubleClickAt(w.control, w.onGlyph()); },
         "MouseDown(1) MouseUp(1) Click(0) MouseUp(1)", 1, 1},
        {"Space key", [](GlyphWindow &w) { pressKey(w.control, Qt::Key_Space); }, "KeyDown KeyPress KeyUp", 0, 0},
        {"disabled",
         [](GlyphWindow &w) {
             w.control->setEnabled(false);
             QTest::mouseClick(w.control, Qt::LeftButton, {}, w.onGlyph());
         },
         "", 0, 0},
        {"hidden: the click lands on the window",
         [](GlyphWindow &w) {
             w.control->hide();
             // The point is turned into window coordinates, 10 + 6 = 16 each way, where the
             // control would be if it were shown.
             clickAt(&w.window, w.control->geometry().topLeft() + w.onGlyph());
         },
         "", 0, 0},
    };
    for (const bool option : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << (option ? "QvOption, " : "QvCheck, ") << c.name);
            GlyphWindow w(option);
            // Moves are left out because the drag case would otherwise add MouseMove entries to
            // the text.
            GlyphLog log(*w.control, [&w] { return w.value(); }, false);
            c.input(w);
            EXPECT_EQ(log.take(), c.events);
            EXPECT_EQ(w.value(), QString::number(option ? c.optionAfter : c.checkAfter));
        }
    }
}

TEST(QvCheck, ClickIsRaisedBeforeTheValueChanges)
{
    struct Case
    {
        int before, after;
    };
    // A click turns both Checked and Mixed to Unchecked, so it never leads to Mixed. The number 3
    // has no named state here and is left as it is, though Click is still raised.
    const Case cases[] = {{0, 1}, {1, 0}, {2, 0}, {3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Value " << c.before);
        GlyphWindow w(false);
        w.checkBox->setValue(State(c.before));
        GlyphLog log(*w.control, [&w] { return w.value(); }, false);
        clickAt(w.control, w.onCaption());
        EXPECT_EQ(log.take(), "MouseDown(1) MouseUp(1) Click(" + std::to_string(c.before) + ")");
        EXPECT_EQ(int(w.checkBox->Value()), c.after);
    }
}

TEST(QvCheck, ValueFromCodeRaisesNothing)
{
    QvCheck check;
    // This log includes moves and the end of the hover, so the empty text rules out every event it
    // can record.
    GlyphLog log(check, [&] { return QString::number(int(check.Value())); });
    check.setValue(State::Checked);
    check.setValue(State::Mixed);
    EXPECT_EQ(log.take(), "");
}

// The expected numbers follow 4 * Value + look, with the looks normal 0, hover 1, pressed 2 and
// disabled 3. Mixed at rest is thus 2 * 4 = 8, and a disabled Checked box is 4 + 3 = 7.
TEST(QvCheck, TheGlyphCellFollowsValueAndLook)
{
    GlyphWindow w(false);
    QvCheck &check = *w.checkBox;
    EXPECT_EQ(check.shownCell(), 0);
    QTest::mouseMove(&check, QPoint(5, 5));
    EXPECT_EQ(check.shownCell(), 1); // hover
    QTest::mousePress(&check, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(check.shownCell(), 2); // any button presses
    QTest::mousePress(&check, Qt::LeftButton, {}, QPoint(5, 5));
    // The cell is worked out again on a move. Right and left are both held now, so it falls back
    // from pressed to hover.
    QTest::mouseMove(&check, QPoint(6, 5));
    EXPECT_EQ(check.shownCell(), 1); // only the left button alone shows pressed
    QTest::mouseRelease(&check, Qt::RightButton, {}, QPoint(6, 5));
    QTest::mouseMove(&check, QPoint(7, 5));
    EXPECT_EQ(check.shownCell(), 2);
    // Released outside so that the value stays Unchecked and the steps below start from a known
    // state.
    QTest::mouseRelease(&check, Qt::LeftButton, {}, w.outside()); // no click
    EXPECT_EQ(check.Value(), State::Unchecked);
    check.setValue(State::Mixed);
    EXPECT_EQ(check.shownCell(), 8);
    check.setValue(State(3));
    EXPECT_EQ(check.shownCell(), 8); // no cell for 3: the glyph stays

    struct Disabled
    {
        int value, cell;
    };
    for (const Disabled d : {Disabled{0, 3}, Disabled{1, 7}, Disabled{2, 11}}) {
        SCOPED_TRACE(d.value);
        // Enabled again first, so that each round goes through the change to disabled with its own
        // value.
        check.setEnabled(true);
        check.setValue(State(d.value));
        check.setEnabled(false);
        EXPECT_EQ(check.shownCell(), d.cell);
    }
    // Disabled: the caption is grey whatever ForeColor says.
    check.setCaption(QStringLiteral("选项"));
    // The red value sits in the low byte, so 0x0000FF is pure red, the colour looked for below.
    check.setForeColor(0x0000FF);
    QImage image(check.size(), QImage::Format_RGB32);
    check.render(&image);
    // The caption's rectangle has fractions and reaches beyond the control, so it is rounded
    // outwards and cut to the widget. Otherwise the loop would ask for pixels outside the image.
    const QRect caption = check.captionRect().toAlignedRect().intersected(check.rect());
    bool grey = false, red = false;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x) {
            // Smoothed text blends into the background at its edges, so one pixel of the exact
            // grey is enough.
            grey = grey || image.pixelColor(x, y) == QColor(161, 161, 146);
            red = red || image.pixelColor(x, y) == QColor(255, 0, 0);
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(red);
}

TEST(QvCheck, MovesOverTheCaptionReportItsCornerAndTheHoverEndsWithMouseOut)
{
    GlyphWindow w(false);
    QvGlyphControl &check = *w.control;
    GlyphLog log(check, [&w] { return w.value(); });

    // The caption's corner lies just above the control: the move is reported, with no hover look.
    QTest::mouseMove(&check, w.onCaption());
    // A move reports the corner of the part under the pointer, not the pointer itself. The event
    // carries floats, so the expected text goes through float too and prints the same digits.
    const QPointF corner = check.captionRect().topLeft();
    EXPECT_LT(corner.y(), 0);
    EXPECT_EQ(log.take(), QStringLiteral("MouseMove(%1,%2)").arg(float(corner.x())).arg(float(corner.y())).toStdString());
    EXPECT_EQ(check.shownCell(), 0);

    hoverTick(check); // still over the control
    EXPECT_EQ(log.take(), "");
    // The hover check goes by where the pointer is. The window starts at 100, 100, so the corner
    // of the screen lies outside it.
    QCursor::setPos(QPoint(0, 0));
    hoverTick(check);
    EXPECT_EQ(log.take(), "MouseOut");
}

TEST(QvOption, MovesOutsideRaiseNothingAndTheHoverEndsWithMouseOut)
{
    GlyphWindow w(true);
    QvGlyphControl &option = *w.control;
    GlyphLog log(option, [&w] { return w.value(); });
    QTest::mouseMove(&option, QPoint(8, 8));
    EXPECT_EQ(log.take(), "MouseMove(0,0)"); // over the glyph: its corner
    EXPECT_EQ(option.shownCell(), 1);

    // Dragged out with the button held: no move is reported out there, the release still is.
    QTest::mousePress(&option, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseMove(&option, w.outside());
    QTest::mouseRelease(&option, Qt::LeftButton, {}, w.outside());
    // Leaving during the drag raises no MouseOut by itself; that waits for the hover check further
    // down.
    EXPECT_EQ(log.take(), "MouseDown(1) MouseUp(1)");
    EXPECT_FALSE(w.optionButton->Value());

    QCursor::setPos(QPoint(0, 0));
    hoverTick(option);
    EXPECT_EQ(log.take(), "MouseOut");
    // Ending the hover must also put the normal glyph back.
    EXPECT_EQ(option.shownCell(), 0);
}

// The group of an option button is its whole form, not its parent: the two frames lie in one
// window, so a click in one clears the options in the other.
TEST(QvOption, AClickClearsEveryOptionOfItsFormOnlyAndValueFromCodeNone)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *layout = new QVBoxLayout(&window);
    auto *frameA = new QWidget;
    auto *frameB = new QWidget;
    layout->addWidget(frameA);
    layout->addWidget(frameB);
    auto *a1 = new QvOption(frameA);
    auto *a2 = new QvOption(frameA);
    auto *b1 = new QvOption(frameB);
    a1->setGeometry(0, 0, 120, a1->height());
    a2->setGeometry(130, 0, 120, a2->height());
    b1->setGeometry(0, 0, 120, b1->height());
    // A window of its own that the form owns (a dialog it opened) is another form.
    auto *dialog = new QWidget(&window, Qt::Window);
    auto *inDialog = new QvOption(dialog);
    inDialog->setValue(true);
    window.show();

    // The three digits are a1, a2 and b1 in that order, read during Click, so 011 means that a2
    // and b1 were still on.
    GlyphLog log(*b1, [&] { return QStringLiteral("%1%2%3").arg(a1->Value()).arg(a2->Value()).arg(b1->Value()); }, false);
    // Setting values from code clears no other option, so two can be on at once until the next
    // click.
    a2->setValue(true);
    b1->setValue(true); // from code: the others stay
    EXPECT_TRUE(a2->Value());
    EXPECT_EQ(log.take(), "");

    clickWidget(b1); // already on: stays on, the rest go off, Click saw the old values
    EXPECT_EQ(log.take(), "MouseDown(1) MouseUp(1) Click(011)");
    EXPECT_FALSE(a1->Value());
    EXPECT_FALSE(a2->Value());
    EXPECT_TRUE(b1->Value());
    EXPECT_TRUE(inDialog->Value());

    clickWidget(a1);
    EXPECT_TRUE(a1->Value());
    EXPECT_FALSE(b1->Value());
    // An option turned off by another's click must redraw its glyph too, not just change its
    // value.
    EXPECT_EQ(b1->shownCell(), 0);
    EXPECT_EQ(a1->shownCell(), 4);
    window.close();
}

// Forms in a workspace are not top-level windows, so QWidget::window() gives the same widget for
// both. The group therefore has to end at the sub window.
TEST(QvOption, FormsSideBySideInOneWorkspaceKeepTheirOwnChoice)
{
    QMdiArea workspace;
    workspace.setGeometry(100, 100, 600, 300);
    QList<QvOption *> first, second;
    for (QList<QvOption *> *options : {&first, &second}) {
        auto *form = new QWidget;
        for (int i = 0; i < 2; ++i) {
            auto *option = new QvOption(form);
            option->setGeometry(10, 10 + 30 * i, 120, option->height());
            options->append(option);
        }
        workspace.addSubWindow(form)->show();
    }
    workspace.show();
    // Lays the forms side by side so that neither covers the options of the other when they are
    // clicked.
    workspace.tileSubWindows();
    // Set from code beforehand, so the other form has a choice that a click in the first one could
    // wrongly clear.
    second[1]->setValue(true);

    clickWidget(first[0]);
    EXPECT_TRUE(first[0]->Value());
    EXPECT_FALSE(first[1]->Value());
    EXPECT_TRUE(second[1]->Value()) << "another form's choice stays";
    clickWidget(second[0]);
    EXPECT_TRUE(second[0]->Value());
    EXPECT_FALSE(second[1]->Value());
    EXPECT_TRUE(first[0]->Value());
    workspace.close();
}

TEST(QvGlyphControl, SavedPropertiesComeBack)
{
    QvCheck check;
    check.setValue(State::Mixed);
    check.setCaption(QStringLiteral("记住我"));
    check.setStyle(QvFormControl::MnuStyle(5));
    check.setEnabled(false);
    QvPropertyBag bag;
    check.writeProperties(bag);
    EXPECT_FALSE(bag.contains(QStringLiteral("BackColor"))); // the default is not stored

    QvCheck restored;
    restored.readProperties(bag);
    EXPECT_EQ(restored.Value(), State::Mixed);
    EXPECT_EQ(restored.Caption(), QStringLiteral("记住我"));
    EXPECT_EQ(int(restored.Style()), 5);
    EXPECT_FALSE(restored.isEnabled());
    // Mixed and disabled together: 2 * 4 + 3 = 11. The glyph must follow the restored values
    // without any input.
    EXPECT_EQ(restored.shownCell(), 11);

    // The option button keeps its Value as a bool, so its way through the bag is checked
    // separately.
    QvOption option;
    option.setValue(true);
    QvPropertyBag optionBag;
    option.writeProperties(optionBag);
    QvOption restoredOption;
    restoredOption.readProperties(optionBag);
    EXPECT_TRUE(restoredOption.Value());
}

} // namespace
