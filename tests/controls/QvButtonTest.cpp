/*
 * Checks a push button from the outside: which events each kind of input raises and in what order,
 * and how its properties start, report changes, are saved and come back. An event test attaches an
 * EventLog to a fresh button, sends input and compares the recorded names, joined by spaces, with
 * one expected string, so a missing, repeated or misplaced event fails the same comparison. The
 * input is either a hand-made event sent straight to the widget or a QTest call on a shown and
 * active dialog. The log has to be attached before the input, as it records nothing raised
 * earlier. The property tests work without input and pass values through a QvPropertyBag.
 */
#include "QvButtonHarness.h"

#include "controls/QvButton.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvSkin.h"

#include <QDialog>
#include <QLineEdit>
#include <QShortcutEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using QvFormControl::ButtonTypes;
using QvFormControl::MnuStyle;

// Press and release come at the same inner point, so the mouse button is the one thing that
// differs between the cases. The expected string also fixes the order: MouseUp before Click, and
// the button's own Click before Qt's clicked.
TEST(QvButtonEvents, MouseButtonsGiveDownUpAndOnlyTheLeftOneClicks)
{
    struct Case
    {
        Qt::MouseButton button;
        // What MouseDown hands its handler: 1 for left, 2 for right, 4 for middle.
        short vbButton;
        const char *events;
    };
    const Case cases[] = {
        {Qt::LeftButton, 1, "MouseDown MouseUp Click clicked"},
        {Qt::RightButton, 2, "MouseDown MouseUp"},
        {Qt::MiddleButton, 4, "MouseDown MouseUp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.events);
        QvButton button;
        button.resize(80, 24);
        // The handlers hold a pointer to this log, so it has to stay where it is while input is
        // sent.
        EventLog log(button);
        const QPoint at(20, 10);
        sendMouseTo(&button, QEvent::MouseButtonPress, at, c.button, c.button);
        // On a release the button that went up is no longer among those held, hence NoButton,
        // whereas the press lists it in both places.
        sendMouseTo(&button, QEvent::MouseButtonRelease, at, c.button, Qt::NoButton);
        EXPECT_EQ(log.text(), c.events);
        EXPECT_EQ(log.lastButton, c.vbButton);
        // The x of the press in the button's own coordinates; the log takes it from MouseDown and
        // leaves it alone on MouseUp.
        EXPECT_EQ(log.lastX, 20.0f);
    }
}

// Qt delivers the second press of a double click as MouseButtonDblClick. The button must still
// report it as a MouseDown, but the release that follows brings a MouseUp without a second Click.
TEST(QvButtonEvents, ADoubleClickGivesOneClickAndASecondPressAtTheOrigin)
{
    QvButton button;
    button.resize(80, 24);
    EventLog log(button);
    const QPoint at(30, 12);
    sendMouseTo(&button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouseTo(&button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    sendMouseTo(&button, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    sendMouseTo(&button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.text(), "MouseDown MouseUp Click clicked MouseDown MouseUp");
    EXPECT_EQ(log.lastButton, 1);
    // The log keeps the position of the latest MouseDown, so these zeros belong to the second
    // press; the first one came at 30, 12.
    EXPECT_EQ(log.lastX, 0.0f);
    EXPECT_EQ(log.lastY, 0.0f);
}

TEST(QvButtonEvents, AReleaseOutsideTheButtonDoesNotClick)
{
    QvButton button;
    button.resize(80, 24);
    EventLog log(button);
    sendMouseTo(&button, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    // x 200 lies beyond the width of 80. The release is still reported as MouseUp, and the click
    // alone is dropped.
    sendMouseTo(&button, QEvent::MouseButtonRelease, QPoint(200, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.text(), "MouseDown MouseUp");
}

TEST(QvButtonEvents, SpaceDownThenUpClicksOnce)
{
    struct Case
    {
        // Both cases press Space and differ in the key let go. Releasing A shows that the click
        // needs the release of Space and not just the next KeyUp.
        int releasedKey;
        const char *events;
    };
    const Case cases[] = {
        {Qt::Key_Space, "KeyDown KeyPress KeyUp Click clicked"},
        {Qt::Key_A, "KeyDown KeyPress KeyUp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.events);
        QvButton button;
        button.resize(80, 24);
        EventLog log(button);
        sendKeyTo(&button, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
        sendKeyTo(&button, QEvent::KeyRelease, c.releasedKey);
        EXPECT_EQ(log.text(), c.events);
    }
}

// KeyDown passes its code by reference, and the button goes on with whatever the handlers leave in
// it. The log's own handler was connected first and does not touch the code.
TEST(QvButtonEvents, AKeyDownHandlerCanChangeTheKeyCode)
{
    QvButton button;
    button.resize(80, 24);
    EventLog log(button);
    // Space turned into "A" on the way down: the release of Space is then no click.
    QObject::connect(&button, &QvButton::KeyDown, [](short &code, short &) { code = 65; });
    sendKeyTo(&button, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
    sendKeyTo(&button, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(log.events.contains(QStringLiteral("Click")));
}

// A doubled ampersand stands for a literal one and is skipped as a pair, so "&&&x" is one pair
// followed by "&x" and gives x, while "a&&b&&c" gives nothing. A lone ampersand at the end has no
// letter to mark. The key comes back in lower case: "&F" gives f.
TEST(QvButtonEvents, AccessKeyOfTheCaption)
{
    struct Case
    {
        const char *caption;
        char key; // 0: none
    };
    const Case cases[] = {
        {"查找(&F)", 'f'}, {"&Open", 'o'},    {"A&&B", 0},     {"A&&B&c", 'c'}, {"abc&", 0},
        {"&", 0},          {"&&&x", 'x'},     {"a&&b&&c", 0},  {"", 0},         {"No key", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        // The captions are narrow literals with Chinese text in UTF-8, so they need an explicit
        // conversion.
        const QChar key = QvButton::accessKeyOf(QString::fromUtf8(c.caption));
        // No access key is reported as a null QChar, which the table writes as 0.
        EXPECT_EQ(key, c.key ? QChar(QLatin1Char(c.key)) : QChar());
    }

    // The key is registered with Alt, and pressing it clicks.
    QvButton button;
    button.setCaption(QStringLiteral("查找(&F)"));
    EXPECT_EQ(button.shortcut(), QKeySequence(Qt::ALT | Qt::Key_F));
    EventLog log(button);
    // Built by hand with id 0 and sent to the button itself, so the button needs no shown window
    // and no focus for this check.
    QShortcutEvent access(button.shortcut(), 0);
    QApplication::sendEvent(&button, &access);
    EXPECT_EQ(log.text(), "Click clicked");
    // A new caption without an access key must also take away the old shortcut, or Alt+F would go
    // on clicking.
    button.setCaption(QStringLiteral("A&&B"));
    EXPECT_TRUE(button.shortcut().isEmpty());
}

// The handler reads Value while Click is being raised, so the list shows the state it sees: true
// on the first click and false on the second. This is the reverse of QvCheck, whose Click still
// sees the old value.
TEST(QvButtonEvents, AToggleInvertsValueBeforeClickAndCodeRaisesNothing)
{
    QvButton button;
    button.resize(80, 24);
    button.setCheckBoxBehaviour(true);
    QList<bool> seen;
    QObject::connect(&button, &QvButton::Click, [&] { seen << button.Value(); });
    for (int i = 0; i < 2; ++i) {
        sendMouseTo(&button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        sendMouseTo(&button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    }
    EXPECT_EQ(seen, QList<bool>({true, false}));
    button.setValue(true);
    // Still the two entries from the mouse: setting the value from code raised no Click.
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(button.Value());
}

TEST(QvButtonEvents, HoverGivesOneMouseOverAndOneMouseOut)
{
    QWidget host;
    host.resize(200, 100);
    auto *button = new QvButton(&host);
    button->setGeometry(20, 20, 80, 24);
    host.show();
    EventLog log(*button);

    hoverOver(*button);
    hoverOver(*button); // moving on inside raises nothing more
    // The timer's timeout is fired by hand, so MouseOut comes at once and the test does not wait
    // for the interval.
    leaveAndTick(*button);
    EXPECT_EQ(log.text(), "MouseOver MouseOut");

    hoverOver(*button);
    EXPECT_EQ(log.events.last(), QStringLiteral("MouseOver"));
    // Ends this second hover before the next check. Otherwise the silence expected below could
    // simply come from a hover that was still going on.
    leaveAndTick(*button);

    // Entering with the left button held raises neither.
    log.events.clear();
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    sendMouseTo(button, QEvent::MouseMove, button->rect().center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(log.events.isEmpty());
}

// The keys go to the line edit, yet the buttons have to answer. The window is a plain QWidget, so
// Qt's own dialog handling of Enter and Escape plays no part here.
TEST(QvButtonEvents, EnterClicksTheDefaultButtonAndEscapeTheCancelButton)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *first = new QvButton(&window);
    auto *ok = new QvButton(&window);
    auto *cancel = new QvButton(&window);
    first->setDefault(true);
    ok->setDefault(true); // takes the role from the first
    cancel->setCancel(true);
    EXPECT_FALSE(first->Default());
    QStringList clicks;
    QObject::connect(first, &QvButton::Click, [&] { clicks << QStringLiteral("first"); });
    QObject::connect(ok, &QvButton::Click, [&] { clicks << QStringLiteral("ok"); });
    QObject::connect(cancel, &QvButton::Click, [&] { clicks << QStringLiteral("cancel"); });
    window.show();

    sendKeyTo(edit, QEvent::KeyPress, Qt::Key_Return);
    sendKeyTo(edit, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(clicks, QStringList({QStringLiteral("ok"), QStringLiteral("cancel")}));

    // With the default button disabled, Enter clicks nothing. The role does not fall back to the
    // first button, which held it earlier, so the count stays at 2.
    ok->setEnabled(false);
    sendKeyTo(edit, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(clicks.size(), 2);
}

TEST(QvButtonEvents, ADisabledButtonNeverClicks)
{
    QvButton button;
    button.resize(80, 24);
    button.setEnabled(false);
    EventLog log(button);
    // These events are handed to the button itself, so the silence has to come from how it treats
    // them while disabled, not from input being routed elsewhere.
    sendMouseTo(&button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouseTo(&button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    sendKeyTo(&button, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
    sendKeyTo(&button, QEvent::KeyRelease, Qt::Key_Space);
    button.click();
    EXPECT_TRUE(log.events.isEmpty());
    button.setEnabled(true);
    button.click(); // a click from code raises both, and no mouse or key event
    EXPECT_EQ(log.text(), "Click clicked");
}

// A person's input, through the platform's event path, in a dialog where the button is the default
// and another the cancel button: each input that clicks raises clicked and Click once each.
TEST(QvButtonEvents, EveryInputOfAPersonClicksOnceThroughBothSignals)
{
    enum class Target { Ok, Cancel };
    struct Case
    {
        const char *input;
        // Gets both widgets because some inputs go to the button itself and others, such as Enter,
        // are typed into the line edit.
        std::function<void(QvButton *ok, QLineEdit *edit)> act;
        Target target;
        // What the target's log must hold; the other button's log must stay empty.
        const char *events;
    };
    // With the button 90 wide at x 10 this is x 120 in its own coordinates and x 130 in the
    // dialog, which lies over the cancel button. The release there must click neither of the two.
    const auto outside = [](QvButton *ok) { return QPoint(ok->width() + 30, ok->height() / 2); };
    const Case cases[] = {
        {"left click", [](QvButton *ok, QLineEdit *) { QTest::mouseClick(ok, Qt::LeftButton); }, Target::Ok,
         "MouseDown MouseUp Click clicked"},
        {"right click", [](QvButton *ok, QLineEdit *) { QTest::mouseClick(ok, Qt::RightButton); }, Target::Ok,
         "MouseDown MouseUp"},
        {"middle click", [](QvButton *ok, QLineEdit *) { QTest::mouseClick(ok, Qt::MiddleButton); }, Target::Ok,
         "MouseDown MouseUp"},
        {"released outside",
         [&](QvButton *ok, QLineEdit *) {
             QTest::mousePress(ok, Qt::LeftButton);
             QTest::mouseRelease(ok, Qt::LeftButton, {}, outside(ok));
         },
         Target::Ok, "MouseDown MouseUp"},
        {"Space", [](QvButton *ok, QLineEdit *) { QTest::keyClick(ok, Qt::Key_Space); }, Target::Ok,
         "KeyDown KeyPress KeyUp Click clicked"},
        {"access key", [](QvButton *, QLineEdit *edit) { QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier); },
         Target::Ok, "Click clicked"},
        {"Enter", [](QvButton *, QLineEdit *edit) { QTest::keyClick(edit, Qt::Key_Return); }, Target::Ok,
         "Click clicked"},
        {"Escape", [](QvButton *, QLineEdit *edit) { QTest::keyClick(edit, Qt::Key_Escape); }, Target::Cancel,
         "Click clicked"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        QDialog dialog;
        dialog.resize(300, 120);
        auto *edit = new QLineEdit(&dialog);
        edit->setGeometry(10, 10, 200, 24);
        auto *ok = new QvButton(&dialog);
        ok->setGeometry(10, 60, 90, 26);
        ok->setCaption(QStringLiteral("确定(&O)"));
        ok->setDefault(true);
        auto *cancel = new QvButton(&dialog);
        cancel->setGeometry(120, 60, 90, 26);
        cancel->setCaption(QStringLiteral("取消"));
        cancel->setCancel(true);
        // Two logs, so that a click landing on the wrong button shows up as well as one that is
        // missing.
        EventLog okLog(*ok);
        EventLog cancelLog(*cancel);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Shortcuts such as Alt+O work in the active window, so the test stops here if the dialog
        // does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();

        c.act(ok, edit);
        const EventLog &hit = c.target == Target::Ok ? okLog : cancelLog;
        const EventLog &other = c.target == Target::Ok ? cancelLog : okLog;
        EXPECT_EQ(hit.text(), c.events);
        EXPECT_TRUE(other.events.isEmpty()) << other.text();
        EXPECT_TRUE(dialog.isVisible()); // the dialog's own Enter and Escape did not run as well
        dialog.close();
    }
}

// A disabled or hidden button takes none of these inputs.
TEST(QvButtonEvents, ADisabledOrHiddenButtonTakesNoInput)
{
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        QDialog dialog;
        auto *edit = new QLineEdit(&dialog);
        auto *ok = new QvButton(&dialog);
        ok->setGeometry(10, 60, 90, 26);
        ok->setCaption(QStringLiteral("确定(&O)"));
        ok->setDefault(true);
        EventLog log(*ok);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The button changes state after the window is up and active. Its access key and default
        // role were set while it was usable, so they must be ignored from now on, not merely be
        // absent.
        edit->setFocus();
        if (hide) {
            ok->hide(); // out of the mouse's and the focus's reach: only the window's keys are left
        } else {
            ok->setEnabled(false);
            QTest::mouseClick(ok, Qt::LeftButton);
            QTest::keyClick(ok, Qt::Key_Space);
        }
        QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        // Nothing is claimed about mouse or key events here: the test rules out the two click
        // signals.
        EXPECT_FALSE(log.events.contains(QStringLiteral("clicked"))) << log.text();
        EXPECT_FALSE(log.events.contains(QStringLiteral("Click"))) << log.text();
        dialog.close();
    }
}

// PropertyChanged carries the names under which values are kept in the bag, and these need not
// match the property: BackColor reports BCOL, and one change of Caption reports two keys in a
// fixed order.
TEST(QvButtonProperties, SettersReportTheirBagKeys)
{
    struct Case
    {
        const char *name;
        std::function<void(QvButton &)> set;
        // Compared with order and count. An empty list, as for FontBold, means that the setter
        // must report nothing.
        QStringList keys;
    };
    const Case cases[] = {
        {"BackColor", [](QvButton &b) { b.setBackColor(0xFF); }, {"BCOL"}},
        {"Caption", [](QvButton &b) { b.setCaption("x"); }, {"TX", "Caption"}},
        {"PictureOver", [](QvButton &b) { b.setPictureOver(QPixmap(4, 4)); }, {"PICO"}},
        {"Style", [](QvButton &b) { b.setStyle(MnuStyle::Mac); }, {"Style"}},
        {"FontBold", [](QvButton &b) { b.setFontBold(true); }, {}},
        {"Value", [](QvButton &b) { b.setValue(true); }, {"VALUE"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QvButton button;
        QStringList keys;
        QObject::connect(&button, &QvButton::PropertyChanged, [&](const QString &key) { keys << key; });
        c.set(button);
        EXPECT_EQ(keys, c.keys);
    }
}

// A new button and a restored one have different defaults. The caption starts as "QvButton", but a
// bag without a caption gives "Label1".
TEST(QvButtonProperties, NewAndRestoredButtonsTakeTheirDefaults)
{
    QvButton placed;
    EXPECT_EQ(placed.Caption(), QStringLiteral("QvButton"));
    EXPECT_EQ(placed.ButtonType(), ButtonTypes::QvButton);
    EXPECT_EQ(placed.Style(), MnuStyle::FashionWorld);
    EXPECT_EQ(placed.BackColor(), 0xE0E0E0u);
    EXPECT_EQ(placed.MaskColor(), 0xC0C0C0u);
    EXPECT_EQ(placed.Version(), QStringLiteral("2.0.6"));

    QvPropertyBag bag;
    // The bag asks for pointer 2, while the button is expected to end with 1.
    bag.write(QStringLiteral("mptr"), 2); // keys match without regard to case
    bag.write(QStringLiteral("BCOL"), 0x123456);
    QvButton restored;
    restored.readProperties(bag);
    EXPECT_EQ(restored.Caption(), QStringLiteral("Label1"));
    EXPECT_EQ(restored.BackColor(), 0x123456u);
    EXPECT_EQ(restored.BackOver(), 0x123456u); // absent: the BackColor just read
    // Without the hand the pointer always ends as the arrow.
    EXPECT_EQ(restored.MousePointer(), 1);
    EXPECT_EQ(restored.cursor().shape(), Qt::ArrowCursor);
}

TEST(QvButtonProperties, SavedPropertiesComeBackUnchanged)
{
    QvButton original;
    original.setButtonType(ButtonTypes::OfficeXP);
    original.setColorScheme(QvFormControl::ColorTypes::Custom);
    original.setBackColor(0x0080FF);
    original.setBackOver(0x00FF80);
    original.setCaption(QStringLiteral("保存(&S)"));
    original.setStyle(MnuStyle::RedPipe);
    original.setPicturePosition(QvFormControl::PicPositions::cbTop);
    original.setSpecialEffect(QvFormControl::fx::cbShadowed);
    original.setCheckBoxBehaviour(true);
    original.setValue(true);
    original.setUseGreyscale(true);
    QPixmap picture(8, 6);
    picture.fill(Qt::red);
    original.setPictureNormal(picture);
    original.setFontBold(true);
    original.setHandPointer(true);

    // The properties go through bytes into a second bag, so the test covers the stored form too
    // and not just values held in memory.
    QvPropertyBag saved;
    original.writeProperties(saved);
    QvPropertyBag bag;
    ASSERT_TRUE(QvPropertyBag::fromBytes(saved.toBytes(), bag));
    QvButton restored;
    restored.readProperties(bag);

    // Read by name through Qt's property system. The list also holds properties not set above,
    // such as ForeColor and MaskColor, which must come back as they started.
    for (const char *name : {"ButtonType", "ColorScheme", "BackColor", "BackOver", "Caption", "Style", "PicturePosition",
                             "SpecialEffect", "CheckBoxBehaviour", "Value", "UseGreyscale", "FontBold", "HandPointer",
                             "MousePointer", "Enabled", "ShowFocusRect", "ForeColor", "MaskColor"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(restored.property(name), original.property(name));
    }
    // QPixmap has no comparison of its own, so the pictures are compared as images.
    EXPECT_EQ(restored.PictureNormal().toImage(), original.PictureNormal().toImage());
    // Restoring the caption must register its access key again: "&S" gives Alt+S.
    EXPECT_EQ(restored.shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    // Style and Caption are only kept when they differ from 1 and "Label1".
    QvPropertyBag plain;
    QvButton defaults;
    // Needed because a new button is captioned "QvButton", which differs from "Label1" and would
    // be stored.
    defaults.setCaption(QStringLiteral("Label1"));
    defaults.writeProperties(plain);
    EXPECT_FALSE(plain.contains(QStringLiteral("Style")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Caption")));
    // The button type is written even though it was never changed from its starting value.
    EXPECT_TRUE(plain.contains(QStringLiteral("BTYPE")));
}

TEST(QvButtonProperties, AStyleWithoutSkinFailsAndKeepsTheFace)
{
    QvButton button;
    button.resize(60, 24);
    // Without a caption the grabbed picture shows the face alone, so a later difference can come
    // from nothing but the skin.
    button.setCaption(QString());
    const QImage before = button.grab().toImage();
    try {
        button.setStyle(MnuStyle(24));
        FAIL() << "style 24 was taken";
    } catch (const QvResourceNotFound &error) {
        EXPECT_EQ(error.number(), 326);
        EXPECT_EQ(error.id(), 4024);
    }
    // The refused number stays as the Style although no skin was loaded for it. A caller that
    // catches the error therefore reads 24 back, while the button goes on drawing the earlier
    // face.
    EXPECT_EQ(int(button.Style()), 24);
    // Drawing again must work with the kept face and must not fail on the missing skin a second
    // time.
    button.Refresh();
    EXPECT_EQ(button.grab().toImage(), before);

    // Through the property system too, with a plain number.
    EXPECT_THROW(button.setProperty("Style", 30), QvResourceNotFound);
    EXPECT_TRUE(button.setProperty("Style", 3));
    EXPECT_EQ(button.Style(), MnuStyle::DarkBlueWorld);

    // A restore fails on it only after taking every other key.
    QvPropertyBag bag;
    // Style is written first, yet the caption below must still arrive: the failure is raised after
    // the other keys are read, whatever their order in the bag.
    bag.write(QStringLiteral("Style"), 24);
    bag.write(QStringLiteral("Caption"), QStringLiteral("x"));
    QvButton restored;
    EXPECT_THROW(restored.readProperties(bag), QvResourceNotFound);
    EXPECT_EQ(restored.Caption(), QStringLiteral("x"));
}

} // namespace
