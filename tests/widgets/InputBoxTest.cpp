/*
 * Drives the modal input box and several small window and system helpers through real Qt widgets
 * and events. InputText blocks while its box is open, so whenInputShows queues the work that
 * reads, fills and finishes the box from inside that call. The other tests need no modal loop:
 * they call a helper and check its result or the widget's state at once. The mouse watch test also
 * sends events to a window and counts how often the callback given to SetMouseHook is asked.
 */
#include "controls/QvButton.h"
#include "widgets/Frm_INputC.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowHelpers.h"

#include "support/WidgetEvents.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace PublicFunction_Bas;

// Runs `action` on the input box once it is showing modally.
void whenInputShows(std::function<void(Frm_INputC *)> action)
{
    // Must be queued before InputText is called, since only the box's event loop lets the timer
    // fire. The action is captured by value because the parameter is gone by then.
    QTimer::singleShot(0, [action] {
        auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda: the action is skipped, and the test function
        // itself goes on.
        ASSERT_NE(box, nullptr);
        action(box);
    });
}

struct InputCase
{
    const char *name;
    QString typed;
    // Has to end the box, or InputText would not return to the test.
    std::function<void(Frm_INputC *)> finish;
    QString answer;
};

TEST(InputText, AnswersTheTrimmedTextOrEmptyWhenCancelled)
{
    const auto ok = [](Frm_INputC *box) { clickWidget(box->OKButton); };
    const auto cancel = [](Frm_INputC *box) { clickWidget(box->CancelButton); };
    // The key goes to the text field, not to the OK button, so this row covers the field's own
    // handling of Return.
    const auto enterReleased = [](Frm_INputC *box) { pressKey(box->Txt_Input, Qt::Key_Return); };
    const auto closeBox = [](Frm_INputC *box) { box->close(); };
    // Typing "#KCancel" and pressing OK gives the same empty answer as a real cancel, so that text
    // can never be returned as input.
    const InputCase cases[] = {
        {"ok trims", QStringLiteral("  abc  "), ok, QStringLiteral("abc")},
        {"ok on empty", QString(), ok, QString()},
        {"cancel marker typed", QStringLiteral("#KCancel"), ok, QString()},
        {"cancel", QStringLiteral("abc"), cancel, QString()},
        {"enter acts as ok", QStringLiteral(" 名称 "), enterReleased, QStringLiteral("名称")},
        {"close box", QStringLiteral("abc"), closeBox, QString()},
    };
    for (const InputCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled while the box is open and compared after InputText has returned.
        QString prompt, title, shownDefault;
        whenInputShows([&](Frm_INputC *box) {
            prompt = box->Lab_Exp->text();
            title = box->windowTitle();
            shownDefault = box->Txt_Input->text();
            EXPECT_EQ(box->focusWidget(), box->Txt_Input);
            // In the "ok on empty" row the answer is empty although the box opened with a default,
            // so the typed text replaces the default even when it is empty.
            typeInto(box->Txt_Input, c.typed);
            c.finish(box);
        });
        EXPECT_EQ(InputText(QStringLiteral("名称:"), QStringLiteral("新建"), QStringLiteral("默认")), c.answer);
        EXPECT_EQ(prompt, QStringLiteral("名称:"));
        EXPECT_EQ(title, QStringLiteral("新建"));
        EXPECT_EQ(shownDefault, QStringLiteral("默认"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(WindowHelpers, SetWindowAlphaAppliesOnlyValuesInRange)
{
    QWidget window;
    EXPECT_EQ(SetWindowAlpha(&window, 128), 0);
    // Opacity is a fraction, here 128/255 or about 0.502. Adding 0.5 before the cast rounds to the
    // nearest step, so a product just below 128 does not become 127.
    EXPECT_EQ(int(window.windowOpacity() * 255 + 0.5), 128);
    EXPECT_EQ(SetWindowAlpha(&window, 256), 1);
    EXPECT_EQ(SetWindowAlpha(&window, -1), 1);
    // Both refused values left the window at its earlier 128 instead of being clamped to 255 or 0.
    EXPECT_EQ(int(window.windowOpacity() * 255 + 0.5), 128);
    EXPECT_EQ(SetWindowAlpha(&window, 0), 0);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 0.0);
    EXPECT_EQ(SetWindowAlpha(&window, 255), 0);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
    // 10 is within range, so the 2 reports the missing window.
    EXPECT_EQ(SetWindowAlpha(nullptr, 10), 2);
}

TEST(WindowHelpers, SetTopMostKeepsTheWindowShownAboveOthers)
{
    QWidget window;
    window.show();
    SetTopMost(&window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // QWidget::setWindowFlags hides a widget that is showing, so visibility is checked as well as
    // the flag.
    EXPECT_TRUE(window.isVisible());
}

TEST(WindowHelpers, LogActionNames)
{
    // A name's position is its action code, 0 to 6, so 7 is the first code past the end and gives
    // an empty string, as -1 does.
    const QStringList names{QStringLiteral("未知"), QStringLiteral("修改数据"), QStringLiteral("删除数据"),
                            QStringLiteral("增加数据"), QStringLiteral("进入\\打开"), QStringLiteral("退出\\关闭"),
                            QStringLiteral("执行")};
    for (int code = 0; code < names.size(); ++code)
        EXPECT_EQ(GetLogActionName(code), names.at(code)) << code;
    EXPECT_EQ(GetLogActionName(4).size(), 5); // the backslash is one character
    EXPECT_EQ(GetLogActionName(7), QString());
    EXPECT_EQ(GetLogActionName(-1), QString());
}

TEST(PublicAPI, NewGuidTextIsUpperCaseWithoutBraces)
{
    const QString guid = PublicAPI_Bas::NewGuidText();
    // The anchors reject braces around the text, and the classes reject lower-case digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    EXPECT_NE(guid, PublicAPI_Bas::NewGuidText());
}

TEST(PublicAPI, MouseHookAsksTheListOnFrameReleasesAndRightPressesOnly)
{
    QWidget window;
    window.resize(100, 100);
    int asked = 0;
    // The callback's answer: true means the pointer has left the list.
    bool leftList = false;
    // The callback refers to local variables, so the watch must be gone before this test returns;
    // the caption release below removes it.
    PublicAPI_Bas::gMouseHook = PublicAPI_Bas::SetMouseHook([&] {
        ++asked;
        return leftList;
    });
    ASSERT_NE(PublicAPI_Bas::gMouseHook, 0);

    // A left press inside a window does not reach the list's check.
    sendMouse(&window, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&window, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(asked, 0);

    // A right press asks; the pointer is still over the list, so the watch stays.
    sendMouse(&window, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(asked, 1);
    EXPECT_NE(PublicAPI_Bas::gMouseHook, 0);

    // A release on a window's caption after the pointer left the list closes it and removes the watch.
    leftList = true;
    sendMouse(&window, QEvent::NonClientAreaMouseButtonRelease, {10, -5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(PublicAPI_Bas::gMouseHook, 0);
    // Carries out deletions queued with deleteLater now, as no event loop runs here. The right
    // press after it then shows that nothing asks the callback any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sendMouse(&window, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(asked, 2);

    PublicAPI_Bas::RemoveMouseHook(); // nothing installed: no effect
    EXPECT_EQ(PublicAPI_Bas::gMouseHook, 0);
}

} // namespace
