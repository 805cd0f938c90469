// The script editor saved as pictures: a delete script and a loop with the hover bar shown, and the
// formula box open over a value label.

#include "script/editor/UC_EditOrder.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QTextEdit>
#include <QTreeWidget>

#include "EditorGlobalsTest.h"

#include <gtest/gtest.h>

namespace {

// Puts a script editor and a choice tree on one host widget, loads a seven-line script and saves
// pictures of the host as PNG files. SetUp hands over the script and the run variables before the
// host is shown. Both tests then bring the editor into a state by direct calls and mouse events,
// assert that the bar or box is visible, and only after that call save. The pictures are compared
// with nothing: a failed write is what save reports.
class EditOrderScreenshotTest : public EditorGlobalsTest
{
protected:
    void SetUp() override
    {
        if (!setUpWithLedgers({{QStringLiteral("XSTZ"), QStringLiteral("销售台帐")}}))
            return;
        host = std::make_unique<QWidget>();
        host->resize(620, 440);
        editor = new UC_EditOrder(host.get());
        editor->move(0, 0);
        tree = new QTreeWidget(host.get());
        tree->setHeaderHidden(true);
        tree->resize(200, 180);
        tree->hide();
        auto order = std::make_shared<Order_cls>();
        order->OrderStr = QStringLiteral(
            "0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_是否删除 ? \\view:是否删除  ?#KS_=\\view: = (等于)"
            "#KV_Yes\\view:是#KO_\\view: 就-R-1#KVir_\\view:.编辑.-R-1#KAct_\\view:执行#KAID_DBDel_\\view:删除-R-"
            "0#KIEnd_\\view:假如结束-R-0#KCStart_\\view:浏览#KSel_\\view:查找#KT_TabXSTZ\\view:销售台帐#KWhere_\\view:当"
            "#KR_TmpField_XSTZ.MC\\view:名称#KS_Like\\view: like (包含)#KV_VInput_A\\view:A#KVirADD_\\view:.增加.-R-"
            "1#KUp_\\view:修改#KR_Field_XSTZ.MC\\view:[名称]#KO_\\view:=#KV_VAut_TmpField_MC\\view:名称"
            "#KVir_\\view:.增加.-R-0#KCEnd_\\view:浏览结束-R-");
        editor->IniViewOrder(order, tree, 0, 0);
        auto root = std::make_shared<RunVar_cls>();
        root->RunVars()->AddItem(RunVar_cls::NewSystemValues(), QStringLiteral("SysVar"));
        root->RunVars()->Add(QStringLiteral("Field_XSTZ.MC"), QStringLiteral("[名称]"), -2);
        editor->InitRunVar(root);
        host->show();
    }
    void TearDown() override
    {
        // The host is the Qt parent of the editor and the tree, so both go with it, before the
        // globals are taken down. After an early return from SetUp it is null and the reset does
        // nothing.
        host.reset();
        GlobalsTest::TearDown();
    }

    void save(const QString &fileName)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        // A folder that could not be made shows up as a failed save below.
        QDir().mkpath(folder);
        EXPECT_TRUE(host->grab().save(folder + QLatin1Char('/') + fileName));
    }

    std::unique_ptr<QWidget> host;
    UC_EditOrder *editor = nullptr;
    QTreeWidget *tree = nullptr;
};

TEST_P(EditOrderScreenshotTest, TheScriptWithTheHoverBar)
{
    EditLabel *placeholder = editor->Rows->at(1)->labAt(1);
    // The timer's handler is called directly, so the bar does not depend on real time passing.
    for (int move = 0; move < 2; ++move) {
        sendMouse(placeholder, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
        editor->Timer1_Timer();
        editor->Timer1_Timer();
    }
    sendMouse(placeholder, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    ASSERT_FALSE(editor->PicBut->isHidden());
    save(QStringLiteral("UC_EditOrder.png"));
}

TEST_P(EditOrderScreenshotTest, TheFormulaBox)
{
    // Rows count from 0 and labels from 1: this is the sixth line, 修改, and its fourth label, the
    // value 名称. Setting both by hand replaces the click that would make them current.
    editor->CurrRow = editor->Rows->at(5);
    editor->CurrLab = editor->Rows->at(5)->labAt(4);
    editor->OpenFormulaBox();
    ASSERT_FALSE(editor->FrA->isHidden());
    EXPECT_FALSE(editor->Txt_account->toPlainText().isEmpty());
    save(QStringLiteral("UC_EditOrder-formula.png"));
}

KORVANE_INSTANTIATE_ON_SQLITE(EditOrderScreenshotTest);

} // namespace
