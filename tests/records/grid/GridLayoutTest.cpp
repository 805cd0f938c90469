// The record window's own settings: the panel layout it stores per user and view at closing and
// puts back 300 ms after loading, and the value-colour rule it reads once.

#include "FrmGridTestAccess.h"
#include "RecordWindowTest.h"
#include "RecordingUser.h"

#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/DefuleValue_Cls.h"

#include <QTabWidget>

namespace {

constexpr qint64 kVbWindowText = 0x80000008LL; // the system's window-text colour

// A window that counts how often its sub-views are built.
class SubViewCountingWindow : public Frm_Grid
{
public:
    int built = 0;

protected:
    void BuildSubViews() override { ++built; }
};

class GridLayoutTest : public RecordWindowTest
{
protected:
    void TearDown() override
    {
        gCurrUser = &user;
        m_owned.clear();
        RecordWindowTest::TearDown();
    }

    // A window on USE1 whose view has the key.
    SubViewCountingWindow *newWindow(const QString &viewKey = "41")
    {
        auto *window = new SubViewCountingWindow;
        m_owned.emplace_back(window);
        window->LetsfKey("台帐,USE1");
        window->IniConfigByTable("USE1", false);
        window->FormConfig()->KeyStr = viewKey;
        return window;
    }

    // The layout a user leaves behind: the left panel collapsed or not, the tabs shown or not.
    static void arrange(Frm_Grid *window, bool collapsed, bool tabs)
    {
        window->Pic_Left->resize(collapsed ? tw(20) : tw(2355), window->Pic_Left->height());
        window->TabControl->setVisible(tabs);
    }

    static void closeWindow(Frm_Grid *window)
    {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->close();
    }

    static bool collapsed(Frm_Grid *window) { return window->Pic_Left->width() == tw(20); }
    static bool tabsShown(Frm_Grid *window) { return !window->TabControl->isHidden(); }

    std::vector<std::unique_ptr<SubViewCountingWindow>> m_owned;
};

TEST_P(GridLayoutTest, ClosingStoresTheLeftPanelAndTheTabs)
{
    RecordingUser who(false, 1);
    gCurrUser = &who;
    // Places are whole pixels of 15 twips: 285 twips is the widest left panel under 300.
    const struct
    {
        int leftWidth; // pixels
        bool tabs;
        const char *stored;
    } cases[] = {
        {tw(300), false, "LFW=1;TAB=0"},
        {19, false, "LFW=0;TAB=0"},
        {tw(2355), true, "LFW=1;TAB=1"},
        {tw(20), true, "LFW=0;TAB=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        Frm_Grid *window = newWindow();
        window->Pic_Left->resize(c.leftWidth, window->Pic_Left->height());
        window->TabControl->setVisible(c.tabs);
        EXPECT_EQ(FrmGridTestAccess::getUIFrmStr(window), c.stored);
        closeWindow(window);
        EXPECT_EQ(who.settings.value("UIFRM|41"), c.stored);
    }
}

TEST_P(GridLayoutTest, ALayoutValueIsAppliedUpToItsFirstMissingItem)
{
    const struct
    {
        const char *value;
        bool collapsed, tabs;
    } cases[] = {
        {"LFW=0;TAB=1", true, true},
        {" LFW = 0 ; TAB = 1 ", true, true},
        {"", false, false},
        {"LFW=0", true, false},
        {"LFW=1;TAB=0", false, false},
        {"TAB=1", false, false},           // ends at the missing LFW
        {"LFW=0;LFW=1;TAB=1", false, false}, // a repeated item: nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        SubViewCountingWindow *window = newWindow();
        const int leftWidth = window->Pic_Left->width();
        const QRect right = window->Pic_right->geometry();
        FrmGridTestAccess::subViewTabsShown(window) = true; // a collapse clears it

        FrmGridTestAccess::applyUIFrmStr(window, QString::fromUtf8(c.value));

        EXPECT_EQ(tabsShown(window), c.tabs);
        EXPECT_EQ(window->built, c.tabs ? 1 : 0);
        if (c.collapsed) {
            EXPECT_EQ(window->Pic_Left->width(), tw(20));
            EXPECT_EQ(window->pic_Slider->x(), window->Pic_Left->geometry().right() + 1);
            EXPECT_EQ(window->Pic_right->x(), window->pic_Slider->geometry().right() + 1);
            EXPECT_EQ(window->Pic_right->width(),
                      window->width() - window->Pic_Left->width() - window->pic_Slider->width() - tw(120));
        } else {
            EXPECT_EQ(window->Pic_Left->width(), leftWidth);
            EXPECT_EQ(window->Pic_right->geometry(), right);
        }
        EXPECT_EQ(FrmGridTestAccess::subViewTabsShown(window), c.tabs || !c.collapsed);
        if (c.tabs) {
            const int h = window->Pic_right->height() - window->Pic_Bottom->height() - tw(100);
            EXPECT_EQ(window->TabControl->geometry(),
                      QRect(tw(10), h - window->TabControl->height() + tw(550), window->Pic_right->width() - tw(30),
                            window->TabControl->height()));
        }
    }
}

TEST_P(GridLayoutTest, TheLayoutIsKeptPerUserAndView)
{
    RecordingUser first(false, 1), second(false, 1);

    // Two windows of one view: the last closed one wins.
    gCurrUser = &first;
    SubViewCountingWindow *early = newWindow();
    SubViewCountingWindow *late = newWindow();
    arrange(early, false, false);
    arrange(late, true, true);
    closeWindow(early);
    closeWindow(late);

    const struct
    {
        const char *name;
        RecordingUser *who;
        const char *view;
        bool restored;
    } cases[] = {
        {"same user and view", &first, "41", true},
        {"another user", &second, "41", false},
        {"another view", &first, "42", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gCurrUser = c.who;
        SubViewCountingWindow *window = newWindow(c.view);
        const int leftWidth = window->Pic_Left->width();
        FrmGridTestAccess::timerTick(window);
        EXPECT_EQ(collapsed(window), c.restored);
        EXPECT_EQ(tabsShown(window), c.restored);
        EXPECT_EQ(window->built, c.restored ? 1 : 0);
        if (!c.restored) {
            EXPECT_EQ(window->Pic_Left->width(), leftWidth) << "the form's layout stays";
        }
    }
}

TEST_P(GridLayoutTest, AnOpenWindowKeepsTheColourRuleItReadFirst)
{
    insertRows(3);
    Frm_Grid *before = openLedger();
    const QString key = before->FormConfig()->KeyStr + "USE1" + "Colorset";
    ASSERT_TRUE(DefuleValue_Cls().WriteSetting(key, "IFField=MC;名称1=255;名称2=abc", "是"));

    // The open window reads again, and is asked to read its rule again: it keeps the one it had.
    ASSERT_TRUE(before->ShowData());
    FrmGridTestAccess::readColorSet(before);
    EXPECT_FALSE(FrmGridTestAccess::display(before).ColorRuleOn);
    EXPECT_NE(before->fpSpd_Grid->sheet()->foreColor(colOf(before, "MC"), 1), QColor(255, 0, 0));

    // A window opened afterwards takes it; a colour that is no number leaves its row as it is.
    Frm_Grid *after = openLedger();
    const spread::SheetModel *sheet = after->fpSpd_Grid->sheet();
    ASSERT_TRUE(FrmGridTestAccess::display(after).ColorRuleOn);
    EXPECT_EQ(sheet->foreColor(colOf(after, "MC"), 1), QColor(255, 0, 0));
    EXPECT_EQ(sheet->foreColor(colOf(after, "MC"), 2), QColor());
    EXPECT_EQ(sheet->foreColor(colOf(after, "MC"), 3), vb::colorFromVb(kVbWindowText));
    FrmGridTestAccess::readColorSet(after);
    EXPECT_TRUE(FrmGridTestAccess::display(after).ColorRuleOn) << "a second read changes nothing";
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(GridLayoutTest);
