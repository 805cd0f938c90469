// Combo boxes on tool bars, the pressed and enabled states the program sets, and the update pass
// that lets a window set them before the user sees the controls.

#include "platform/xtp/CommandBar.h"
#include "support/WidgetEvents.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"

#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

using namespace xtp;

namespace {

// Drives tool-bar and popup controls on a plain QWidget and separates what the program sets from
// what a user does. Tests set text or states through CommandControl, act as the user through
// simulated clicks and choices, then compare two logs kept by the fixture: one entry per Execute
// and one id per Update. Each Execute entry also notes the pressed state at that moment, which a
// check made afterwards could not show.
struct ControlStatesExecuted
{
    int id;
    QString caption;
    bool pressedThen;
};

class CommandControlStatesTest : public ::testing::Test
{
protected:
    CommandControlStatesTest()
        : bars(new CommandBars(&strip))
    {
        QObject::connect(bars, &CommandBars::Execute, bars, [this](int id, const QString &, const QString &caption) {
            CommandControl *control = bars->FindControl(id);
            // Read inside the handler to catch the state while the event is delivered; an id that
            // is not found counts as not pressed.
            executed.push_back({id, caption, control && control->Checked()});
        });
        QObject::connect(bars, &CommandBars::Update, bars,
                         [this](CommandControl *control) { updated.push_back(control->Id()); });
    }

    // A person's click on the control's tool-bar button (the strip shown first).
    void clickControl(CommandControl *control)
    {
        // Sized and shown first so the button has a laid-out place to click.
        strip.resize(600, 200);
        strip.show();
        auto *bar = qobject_cast<QToolBar *>(control->ParentBar()->widget());
        // A failed assertion leaves only this helper; the calling test carries on, and its own
        // checks on the event count then catch the lost click.
        ASSERT_NE(bar, nullptr);
        clickWidget(bar->widgetForAction(control));
    }

    QWidget strip;
    CommandBars *bars;
    std::vector<ControlStatesExecuted> executed;
    std::vector<int> updated;
};

TEST_F(CommandControlStatesTest, ComboBoxShowsItsListAndReportsTheChosenText)
{
    CommandBar *bar = bars->AddToolBar("Format");
    CommandControl *size = bar->Add(ControlComboBox, 7168, "Size");
    size->SetWidth(60);
    size->SetComboStyle(ComboDropDownList);
    for (const char *item : {"8", "9", "10"})
        size->AddItem(item);
    size->SetText("9");

    auto *combo = qobject_cast<QComboBox *>(qobject_cast<QToolBar *>(bar->widget())->widgetForAction(size));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->width(), 60);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "9");

    size->SetText("10");
    EXPECT_EQ(combo->currentText(), "10");
    EXPECT_TRUE(executed.empty()); // the program setting the text is no choice

    strip.resize(600, 200);
    strip.show();
    // Index 0 is "8". The event's caption carries the chosen text, not the control's caption
    // "Size".
    chooseComboIndex(combo, 0);
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].id, 7168);
    EXPECT_EQ(executed[0].caption, "8");
    EXPECT_EQ(size->Text(), "8");

    // The same combo box changes in place. Only when editable can it show a text outside its list,
    // which is why the style is set before the text.
    size->SetComboStyle(ComboEditable);
    size->SetText("Not listed");
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "Not listed");
}

TEST_F(CommandControlStatesTest, ChoosingAButtonLeavesItsPressedStateToTheProgram)
{
    CommandBar *bar = bars->AddToolBar("Format");
    CommandControl *bold = bar->Add(ControlButton, 7120, "Bold");
    CommandControl *italic = bar->Add(ControlButton, 7121, "Italic");
    bold->SetChecked(true);

    clickControl(bold);
    clickControl(italic);
    ASSERT_EQ(executed.size(), 2u);
    // A click on an ordinary checkable button would toggle it. Here bold is still pressed during
    // and after its event, and italic still is not, in both the control's own state and the
    // QAction's.
    EXPECT_TRUE(executed[0].pressedThen);
    EXPECT_FALSE(executed[1].pressedThen);
    EXPECT_TRUE(bold->Checked());
    EXPECT_TRUE(bold->isChecked());
    EXPECT_FALSE(italic->Checked());
    EXPECT_FALSE(italic->isChecked());

    bold->SetChecked(false);
    EXPECT_FALSE(bold->isChecked());
    bold->SetEnabled(false);
    EXPECT_FALSE(bold->Enabled());
    QWidget *boldButton = qobject_cast<QToolBar *>(bar->widget())->widgetForAction(bold);
    EXPECT_FALSE(whyUnreachable(boldButton, boldButton->rect().center()).isEmpty()) << "a greyed button takes no click";
    EXPECT_EQ(executed.size(), 2u);
}

TEST_F(CommandControlStatesTest, UpdateReachesToolBarControlsAndAPopupBarAsItOpens)
{
    CommandBar *tools = bars->AddToolBar("ActionField");
    tools->Add(ControlButton, 1, "One");
    tools->Add(ControlComboBox, 2, "Two");
    CommandBar *popup = bars->AddPopupBar("Popu");
    popup->Add(ControlButton, 3, "Three");

    bars->UpdateControls();
    // Control 3 is absent, since a popup bar that is not open is left out of this pass.
    EXPECT_EQ(updated, (std::vector<int>{1, 2}));

    updated.clear();
    strip.show();
    // ShowPopup wants screen coordinates, hence the mapping from the strip.
    popup->ShowPopup(strip.mapToGlobal(QPoint(10, 10))); // as a right click opens it
    // Opening the popup reports its own control only; the tool-bar controls are not sent again.
    EXPECT_EQ(updated, std::vector<int>{3});
    popup->widget()->close();
}

} // namespace
