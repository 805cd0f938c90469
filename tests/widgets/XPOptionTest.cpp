/*
 * Drives a check-box widget and a floating desk window with synthetic mouse events and direct
 * calls to their timer handlers, so no test waits for real time. The check box is judged by its
 * value and by the picture it shows, the window by its opacity, which rises after a mouse move and
 * falls back once the mouse has been quiet.
 */
#include "core/Twips.h"
#include "widgets/Frm_Desk.h"
#include "widgets/XPOption.h"

#include "support/WidgetEvents.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool shows(const XPOption &option, const QPixmap &picture)
{
    return option.imgCheckBox->pixmap().toImage() == picture.toImage();
}

TEST(XPOption, EachClickTogglesAndTheHandlerHasTheLastWord)
{
    XPOption option;
    option.show();
    option.setValue(true);
    QList<bool> raised;
    // The signal passes the new value by reference, so a connected handler can overwrite it before
    // the widget settles on its picture.
    auto connection = QObject::connect(&option, &XPOption::ValueChanged, [&](bool &value) { raised << value; });
    clickWidget(&option);
    EXPECT_FALSE(option.Value());
    EXPECT_EQ(raised, QList<bool>{false});
    EXPECT_TRUE(shows(option, option.imgNone));

    // A handler that sets the value back leaves the mark set.
    QObject::disconnect(connection);
    QObject::connect(&option, &XPOption::ValueChanged, [](bool &value) { value = true; });
    clickWidget(&option);
    EXPECT_TRUE(option.Value());
    EXPECT_TRUE(shows(option, option.imgChecked));
}

TEST(XPOption, PressedLookAndReleaseOutsideStillToggles)
{
    XPOption option;
    option.resize(120, 40);
    sendMouse(&option, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(shows(option, option.imgDown));
    // The release point lies far outside the 120 by 40 widget, yet the value still goes from false
    // to true.
    sendMouse(&option, QEvent::MouseButtonRelease, {500, 500}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(option.Value());
    EXPECT_TRUE(shows(option, option.imgChecked));
}

TEST(XPOption, HeightStaysThatOfThePicturesAndDesignKeepsOnlyChangedValues)
{
    XPOption option;
    option.resize(100, 80);
    EXPECT_EQ(option.height(), tw(390));
    EXPECT_TRUE(option.WriteProperties().isEmpty());

    option.setCaption(QStringLiteral("关闭"));
    option.setEnabled_(false);
    option.setValue(true);
    const QVariantMap saved = option.WriteProperties();
    // QVariantMap keeps its keys sorted, so this order holds whatever order the properties are
    // written in.
    EXPECT_EQ(saved.keys(), (QStringList{QStringLiteral("Caption"), QStringLiteral("Enabled"), QStringLiteral("Value")}));

    XPOption restored;
    restored.ReadProperties(saved);
    EXPECT_EQ(restored.Caption(), QStringLiteral("关闭"));
    EXPECT_FALSE(restored.Enabled());
    EXPECT_FALSE(restored.Label1->isEnabled());
    EXPECT_TRUE(shows(restored, restored.imgChecked));
}

TEST(Frm_Desk, RisesInThreeStepsAndRestsAfterFiveQuietSeconds)
{
    // Created on the heap because closing the window deletes it; the QPointer turns null when that
    // happens.
    auto *desk = new Frm_Desk;
    QPointer<Frm_Desk> guard(desk);
    EXPECT_EQ(desk->alpha(), 100);
    desk->show();
    sendMouse(desk, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(desk->Timer1->isActive());
    // Each tick adds 50 to the starting 100 until 250; the fourth call shows that it goes no
    // higher.
    const QList<int> expected{150, 200, 250, 250};
    for (int step : expected) {
        desk->Timer1_Timer();
        EXPECT_EQ(desk->alpha(), step);
    }
    EXPECT_FALSE(desk->Timer1->isActive());

    const QDateTime moved = QDateTime::currentDateTime();
    // The time is passed in, so quiet seconds can be simulated: at five the window is still at
    // 250, at seven it is back to 100.
    desk->Timer2_Timer(moved.addSecs(5));
    EXPECT_EQ(desk->alpha(), 250);
    desk->Timer2_Timer(moved.addSecs(7));
    EXPECT_EQ(desk->alpha(), 100);

    // The close mark sits at the right end of the title bar and closes the window.
    EXPECT_EQ(desk->XPOpt->x(), desk->ImgM->width() - desk->XPOpt->width());
    clickWidget(desk->XPOpt);
    // No event loop runs here, so the pending deletion has to be delivered by hand before the
    // guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
