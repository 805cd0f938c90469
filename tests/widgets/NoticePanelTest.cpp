/*
 * Steps the fade of a UC_Msg panel by calling its timer handler directly, so the tests need
 * neither an event loop nor real waiting. The panel changes the opacity of the window it sits in,
 * and the tests read that opacity back next to the panel's own level and direction. The remaining
 * tests cover the sizes derived from the title picture and the body height, the colour schemes,
 * and a property map written by one panel and read by another.
 */
#include "widgets/UC_Msg.h"

#include "core/Twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Owns a window with the panel as its child. The window must be declared first because the panel
// is constructed on it. A finished fade-out deletes the window, and the QPointer then turns null,
// so the destructor deletes nothing instead of deleting twice.
struct Host
{
    QPointer<QWidget> window = new QWidget;
    UC_Msg *panel = new UC_Msg(window);

    ~Host() { delete window.data(); }
    // Adding 0.5 before the cast rounds to nearest, so an opacity stored as slightly less than
    // 4/255 still reads as 4.
    int alpha() const { return int(window->windowOpacity() * 255 + 0.5); }
};

TEST(UC_Msg, FadeInRisesFourPerTickAndEndsOpaqueAtTheSixtyThirdTick)
{
    Host host;
    host.panel->MakeVisible();
    EXPECT_TRUE(host.window->isVisible());
    EXPECT_EQ(host.alpha(), 0);
    EXPECT_TRUE(host.panel->Timer1->isActive());
    // The window trails the level by one step: after tick 62 the level is 248 while the window
    // shows 244. Tick 63 then ends at 255 instead of 252.
    for (int tick = 1; tick <= 62; ++tick) {
        host.panel->Timer1_Timer();
        ASSERT_EQ(host.panel->TransparencyLevel(), 4 * tick);
        ASSERT_EQ(host.alpha(), 4 * (tick - 1));
    }
    host.panel->Timer1_Timer();
    EXPECT_EQ(host.panel->TransparencyDirection(), 0);
    EXPECT_EQ(host.panel->TransparencyLevel(), 255);
    EXPECT_EQ(host.alpha(), 255);
    EXPECT_FALSE(host.panel->Timer1->isActive());
}

TEST(UC_Msg, FadeOutEndsTransparentAndClosesTheHost)
{
    Host host;
    host.window->show();
    host.panel->MakeInVisible();
    EXPECT_EQ(host.alpha(), 255);
    for (int tick = 1; tick <= 62; ++tick)
        host.panel->Timer1_Timer();
    // 255 - 248 leaves 7, and the next tick goes straight to 0 rather than to 3.
    EXPECT_EQ(host.panel->TransparencyLevel(), 255 - 4 * 62);
    EXPECT_TRUE(host.window->isVisible());
    host.panel->Timer1_Timer();
    // Closing only schedules the deletion, so the hidden window can still be inspected here;
    // sending the DeferredDelete events then destroys it.
    ASSERT_FALSE(host.window.isNull());
    EXPECT_EQ(host.alpha(), 0);
    EXPECT_FALSE(host.window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.window.isNull());
}

TEST(UC_Msg, LayoutFollowsTheTitlePictureAndTheBodyHeight)
{
    Host host;
    host.window->show();
    const int titleWidth = host.panel->Pic_top->width();
    host.panel->resize(titleWidth + 200, 300);
    EXPECT_EQ(host.panel->width(), titleWidth);

    host.panel->Povecaj(2000);
    // The caption is 495 units lower than the body of 2000, and the panel height counts the title
    // picture less an overlap of 120.
    EXPECT_EQ(host.panel->Lbl_Caption->height(), tw(1505));
    EXPECT_EQ(host.panel->Pic1->height(), tw(2000));
    EXPECT_EQ(host.panel->height(), tw(2000) + host.panel->Pic_top->height() - tw(120));
}

TEST(UC_Msg, SchemesAndSavedDesign)
{
    Host host;
    host.panel->setAppearance(1);
    const QImage silver = host.panel->Pic_top->pixmap().toImage();
    EXPECT_EQ(silver, host.panel->Top_Silver.toImage());
    host.panel->setAppearance(7); // unknown: the scheme before stays
    EXPECT_EQ(host.panel->Pic_top->pixmap().toImage(), silver);

    UC_Msg fresh;
    // Caption is written even when nothing was set, while the direction joins the map only after
    // it has been changed.
    EXPECT_EQ(fresh.WriteProperties().keys(), QStringList{QStringLiteral("Caption")});

    host.panel->setCaption(QStringLiteral("三条新提醒"));
    host.panel->setTransparencyDirection(4);
    const QVariantMap saved = host.panel->WriteProperties();
    EXPECT_EQ(saved.value(QStringLiteral("Caption")).toString(), QStringLiteral("三条新提醒"));
    EXPECT_EQ(saved.value(QStringLiteral("TransparencyDirection")).toInt(), 4);
    EXPECT_FALSE(saved.contains(QStringLiteral("TransparencyLevel")));

    // A host restored with a direction starts from the stored level and fades by itself.
    Host restored;
    restored.panel->ReadProperties(saved);
    EXPECT_EQ(restored.alpha(), 0);
    EXPECT_TRUE(restored.panel->Timer1->isActive());
    EXPECT_EQ(restored.panel->Caption(), QStringLiteral("三条新提醒"));
}

} // namespace
