// The rights panel as painted, saved for a look: a staff member's own function right of a ledger
// with its level boxes, and a post's role boxes.

#include "OrganiseRightsFixture.h"

#include <QCoreApplication>
#include <QDir>

namespace {

class OrganiseRightsScreenshotTest : public OrganiseRightsTest
{
};

TEST_P(OrganiseRightsScreenshotTest, ALevelRightAndAPostsRoles)
{
    addUserRight("bob", "USE1", 3, 1, 3);
    Frm_Organise &w = open();
    w.resize(1100, 760);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    chooseRight(entryKey(bob), "特殊权限", "功能权限", "台帐列表", "物品");
    ASSERT_EQ(shownBoxes().size(), 5);
    ASSERT_TRUE(w.grab().save(folder + QStringLiteral("/Frm_Organise_rights.png")));
    clickEntry(entryKey(post));
    ASSERT_EQ(shownBoxes().size(), 4);
    ASSERT_TRUE(w.grab().save(folder + QStringLiteral("/Frm_Organise_roles.png")));
}

KORVANE_INSTANTIATE_ON_SQLITE(OrganiseRightsScreenshotTest);

} // namespace
