// The column input settings window opened by a real record window on the ledger USE1: its three
// column-setting buttons each open their tab, and the after-change command applied there runs
// when a cell of the column is changed in edit view.

#include "CancelUnsaved.h"
#include "records/grid/ClickHelpers.h"
#include "records/grid/FrmGridTestAccess.h"
#include "records/grid/RecordWindowTest.h"
#include "records/grid/RecordingUser.h"

#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "db/buildsysTable_Cls.h"
#include "records/inputs/Frm_InputConfig.h"
#include "records/inputs/InputsWindows.h"
#include "script/Commands_cls.h"
#include "script/editor/UC_EditOrder.h"
#include "support/globals/TestMessageHandler.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

class GridInputConfigTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuidTable_SysFieldProList());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_TSysFieldProList());
        gCommandPositions.reset();
        inputs::RegisterWindows();
        messages.emplace();
    }
    void TearDown() override
    {
        messages.reset();
        gCommandPositions.reset();
        RecordWindowTest::TearDown();
    }

    // Presses the column-setting button of the tab and runs `use` on the window it opens.
    static void pressSetting(Frm_Grid *window, int tab, const std::function<void(Frm_InputConfig &)> &use)
    {
        const QString name = tab == 0 ? QStringLiteral("QvBut_InputSetting") : QStringLiteral("QvBut_InputSetting_%1").arg(tab);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto *config = qobject_cast<Frm_InputConfig *>(QApplication::activeModalWidget());
            ASSERT_TRUE(config);
            opened = true;
            use(*config);
            if (config->isVisible())
                cancelDroppingChanges(*config);
        });
        clickWidget(window->findChild<QvButton *>(name));
        EXPECT_TRUE(opened);
    }

    std::optional<TestMessageHandler> messages;
};

TEST_P(GridInputConfigTest, TheColumnSettingButtonsOpenTheirTabsAndTheAppliedCommandRuns)
{
    insertRows(2);
    RecordingUser supervisor(true, 9);
    gCurrUser = &supervisor;
    Frm_Grid *window = openLedger();
    window->resize(1000, 700);
    window->show();
    // In the edit view a click on a cell shows its input-setting box; its ">" opens the buttons.
    clickWidget(window->QvBut_Edit);
    ASSERT_EQ(window->FormConfig()->ViewMode, FunForm_cls::ViewModeEdit);
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|当前状态【编辑】，可以在网格修改数据"}));
    messages->notices.clear();
    const int nameCol = colOf(window, "MC");
    clickCell(window->fpSpd_Grid, nameCol, 1);
    clickWidget(window->findChild<QLabel *>("Lab_InpuExp"));
    const QString key = window->FormConfig()->KeyStr + "USE1.MCA";

    for (int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        pressSetting(window, tab, [&](Frm_InputConfig &config) {
            EXPECT_EQ(config.Tab_InputConfig->currentIndex(), tab);
            EXPECT_TRUE(config.GridTableVyr());
            EXPECT_EQ(config.CommandKey(), key);
            if (tab == 0) {
                EXPECT_EQ(config.Txt_MC->text(), "名称");
                EXPECT_EQ(config.Txt_Time->text(), "MC");
            }
        });
    }

    // Sets 数量 to 5 after 名称 changes.
    pressSetting(window, 2, [&](Frm_InputConfig &config) {
        tickQvCheck(config.QvChk_Option[5]);
        // The command as the script editor builds it.
        config.UC_EtOd->SetViewStr1("0#KUp_\\view:修改#KR_Field_SL\\view:目标#KO_\\view:=#KV_VInput_5\\view:值#KVir_"
                                    "\\view:.-R-");
        clickWidget(config.QvBut_Find);
    });
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|属性保存成功！"}));
    EXPECT_EQ(scalar("SELECT FproAfterEventstr FROM TSysFieldProList WHERE FproName = 'USE1.MC'").toString(), key);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysOrder WHERE OrdKEy = '" + key + "' AND CmdType = 15").toInt(), 1);

    typeIntoCell(window->fpSpd_Grid, 0, nameCol - 1, QStringLiteral("改名"));
    // The command changed the record of the edited row.
    EXPECT_EQ(window->fpSpd_Grid->dataSource()->Field("SL").Value().toInt(), 5);
}

} // namespace

KORVANE_INSTANTIATE_ON_ENGINES(GridInputConfigTest);
