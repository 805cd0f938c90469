// The reminder pane's edit button reaching the real reminder settings window through the main
// window's dispatcher: shown modally over the main window, centred on it, listing the saved
// queries; on both engines.

#include "RealMainWindowTest.h"
#include "RightsUser.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "services/Frm_Remind.h"
#include "shell/frm_RemindAction.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace {

using RemindSettingsOpeningTest = RealMainWindowTest;

TEST_P(RemindSettingsOpeningTest, ThePanesEditButtonOpensTheSettingsModallyOverTheMainWindow)
{
    exec("INSERT INTO TSysDBSelect (SName, SType, SMainTable, SSQL, ApplyOK, ShowInfo) "
         "VALUES ('到期合同', '11', 'USE1', 'USE1.MC', 1, '[个数]')");
    RightsUser admin({}, true);
    admin.uName = "Admin";
    CUser_cls *const before = gCurrUser;
    gCurrUser = &admin;
    frm_RemindAction pane;
    pane.Runtimer->stop(); // only the button is under test
    ASSERT_FALSE(pane.QvBut_Edit->isHidden());
    main->setGeometry(20, 40, 760, 600); // room around the window for it to be centred in

    struct
    {
        bool up = false;
        bool modal = false;
        QString title;
        const QWidget *owner = nullptr;
        QPoint offCentre;
        QStringList queries;
    } seen;
    QTimer::singleShot(0, [&seen] {
        auto *settings = qobject_cast<Frm_Remind *>(QApplication::activeModalWidget());
        if (!settings) {
            ADD_FAILURE() << "the settings window did not come up modally";
            return;
        }
        seen.up = true;
        seen.modal = settings->isModal();
        seen.title = settings->windowTitle();
        seen.owner = settings->parentWidget() ? settings->parentWidget()->window() : nullptr;
        if (seen.owner)
            seen.offCentre = settings->frameGeometry().center() - seen.owner->frameGeometry().center();
        const QTreeWidgetItem *root = settings->TreeV->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            seen.queries << root->child(i)->text(0);
        settings->reject();
    });
    pane.show();
    clickWidget(pane.QvBut_Edit);
    gCurrUser = before;

    EXPECT_TRUE(seen.up);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.title, "提醒设置");
    EXPECT_EQ(seen.owner, main.data());
    EXPECT_LE(seen.offCentre.manhattanLength(), 2) << seen.offCentre.x() << "," << seen.offCentre.y();
    EXPECT_EQ(seen.queries, QStringList{"到期合同"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed with its Cancel";
}

KORVANE_INSTANTIATE_ON_ENGINES(RemindSettingsOpeningTest);

} // namespace
