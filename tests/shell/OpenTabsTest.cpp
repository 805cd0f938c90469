// Finding an open function by the function key its workspace tab carries.

#include "MainWindowDouble.h"

#include "shell/Main_bas.h"

#include <gtest/gtest.h>

namespace {

// Gives a main window double the tab tags of each table row, calls ActivateOpenTab, and checks
// both the returned flag and the index of the tab left selected.
TEST(OpenTabsTest, TheFirstTabCarryingExactlyTheKeyIsSelected)
{
    const struct
    {
        const char *name;
        QStringList tags;
        QString key;
        // Zero-based, -1 for none: with 1, a key at tab 2 is never reached, while one at tab 0 is
        // still found.
        int failingTab;
        bool found;
        int selected;
    } cases[] = {
        {"first of two", {"Grid", "K7", "Other", "K7"}, "K7", -1, true, 1},
        {"exact case", {"k7", "K7"}, "K7", -1, true, 1},
        {"no near match", {"K7 ", "K70"}, "K7", -1, false, -1},
        {"empty key, untagged tab", {"", "K7"}, "", -1, false, -1},
        {"no tabs", {}, "K7", -1, false, -1},
        {"a failing tab ends the search", {"A", "B", "K7"}, "K7", 1, false, -1},
        {"found before the failing tab", {"K7", "B", "K7"}, "K7", 1, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so a tab selected by one row cannot pass for the next row's
        // result.
        MainWindowDoubleInstaller installer;
        MainWindowDouble *main = installer.show();
        ASSERT_NE(main, nullptr);
        main->tabTags = c.tags;
        main->failingTab = c.failingTab;
        EXPECT_EQ(Main_bas::ActivateOpenTab(c.key), c.found);
        EXPECT_EQ(main->selectedTab, c.selected);
    }
}

TEST(OpenTabsTest, NothingIsFoundWithoutAMainWindow)
{
    // No installer lives here, so the key has no tabs to be matched against.
    EXPECT_FALSE(Main_bas::ActivateOpenTab("K7"));
}

} // namespace
