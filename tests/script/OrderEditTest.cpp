// The button editor: the buttons of a position in its tree, adding, saving, deleting, the display
// place, the rights level, the default buttons and the script editor it carries; on both engines.

#include "script/editor/Frm_OrderEdit.h"

#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "script/editor/UC_EditOrder.h"
#include "platform/msgbox/MessageBoxService.h"
#include "support/WidgetEvents.h"
#include "widgets/Frm_INputC.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "EditorGlobalsTest.h"
#include "StoredButtonsFixture.h"

namespace {

const QString kPosition = QStringLiteral("12G");
const QString kOrderDeleteScript = QStringLiteral(
    "0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_是否删除 ? \\view:是否删除  ?#KS_=\\view: = (等于)#KV_Yes"
    "\\view:是#KO_\\view: 就-R-1#KVir_\\view:.编辑.-R-1#KAct_\\view:执行#KAID_DBDel_\\view:删除-R-0#KIEnd_\\view:假如结束-R-");

using State = QvFormControl::State;

class OrderEditTest : public StoredButtonsFixture
{
protected:
    void SetUp() override
    {
        StoredButtonsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MessageBoxService::clear();
        m_previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            userLog << text + QLatin1Char('|') + QString::number(type);
        });
        gCurrUser = &user;
    }

    void TearDown() override
    {
        window.reset();
        gCurrUser = nullptr;
        SetCurrLogWriter(m_previousLog);
        MessageBoxService::clear();
        StoredButtonsFixture::TearDown();
    }

    qint32 addRow(const QString &name, const QString &body = QString(), qint32 ver = 0, qint32 type = 14)
    {
        conn->ExecuteBound("INSERT INTO TSysOrder (OrdPos, OrdKEy, OrdName, OrdBody, OrdVer, CmdType) "
                           "VALUES (?1, ?1, ?2, ?3, ?4, ?5)",
                           {kPosition, name, body, ver, type});
        return scalar("SELECT Max(Ord_XH) FROM TSysOrder").toInt();
    }

    void open()
    {
        window = std::make_unique<Frm_OrderEdit>();
        auto root = std::make_shared<RunVar_cls>();
        root->RunVars()->AddItem(RunVar_cls::NewSystemValues(), QStringLiteral("SysVar"));
        window->InitValue(QVariant::fromValue(root), QVariant());
        window->InitPos(kPosition, false);
        window->show();
    }

    // "text|image" of the buttons under the root.
    QStringList buttonNodes() const
    {
        QStringList found;
        QTreeWidgetItem *root = window->TrCmds->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            found << root->child(i)->text(0) + QLatin1Char('|') + root->child(i)->data(0, Qt::UserRole + 2).toString();
        return found;
    }

    void clickButton(int index)
    {
        QTreeWidgetItem *node = window->TrCmds->topLevelItem(0)->child(index);
        clickItem(window->TrCmds, window->TrCmds->indexFromItem(node));
    }

    // Clicks the box until it shows the state.
    static void setCheck(QvCheck *box, QvFormControl::State state)
    {
        for (int tries = 0; tries < 3 && box->Value() != state; ++tries)
            clickWidget(box);
        EXPECT_EQ(box->Value(), state) << box->objectName().toStdString();
    }

    // Answers the name box with the text.
    static void nameWith(const QString &text)
    {
        QTimer::singleShot(0, [text] {
            auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("输入按钮名称"));
            EXPECT_EQ(box->Txt_Input->text(), QStringLiteral("名称"));
            typeInto(box->Txt_Input, text);
            clickWidget(box->OKButton);
        });
    }

    QList<bool> enabledButtons() const
    {
        return {window->QvButAdd->isEnabled(), window->QvButSave->isEnabled(), window->QvButDel->isEnabled()};
    }

    EmptyFormList forms;
    std::unique_ptr<Frm_OrderEdit> window;
    QStringList userLog;

private:
    CurrLogWriter m_previousLog;
};

TEST_P(OrderEditTest, OpensOnThePositionsButtons)
{
    addRow(QStringLiteral("删除"), kOrderDeleteScript, 2, 8);
    addRow(QStringLiteral("双击"), QString(), 0, 15);
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("命令编辑器"));
    QTreeWidgetItem *root = window->TrCmds->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("记录网格"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(buttonNodes(), (QStringList{QStringLiteral("删除|12"), QStringLiteral("双击|2")}));
    EXPECT_EQ(window->buttonEditState, Frm_OrderEdit::NothingChosen);
    EXPECT_EQ(enabledButtons(), (QList<bool>{true, false, false}));
    EXPECT_FALSE(window->Fr2->isEnabled());

    clickButton(0);
    EXPECT_EQ(window->Txt_Name->text(), QStringLiteral("删除"));
    EXPECT_EQ(window->Txt_Pos->text(), QStringLiteral("12G"));
    EXPECT_EQ(window->QvChkB->Value(), State::Checked);
    EXPECT_EQ(window->QvChkM->Value(), State::Checked);
    EXPECT_EQ(window->EditView->GetViewStr(), kOrderDeleteScript);
    EXPECT_EQ(window->EditView->TrVOffset, QPointF(2760 + 50, 2940 + 200));
    EXPECT_EQ(enabledButtons(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(window->Fr2->isEnabled());

    // The root disables the script area and changes nothing else.
    clickItem(window->TrCmds, window->TrCmds->indexFromItem(root));
    EXPECT_FALSE(window->Fr2->isEnabled());
    EXPECT_EQ(window->Txt_Name->text(), QStringLiteral("删除"));
    // Saving with the root selected writes nothing.
    conn->ExecuteBound("UPDATE TSysOrder SET OrdName = 'x'", {});
    clickWidget(window->QvButSave);
    EXPECT_EQ(rows(QStringLiteral("OrdName = 'x'")), 2);

    // Moving to another node with the keys shows its button.
    clickItem(window->TrCmds, window->TrCmds->indexFromItem(root->child(0)));
    pressKey(window->TrCmds, Qt::Key_Down);
    EXPECT_EQ(window->Txt_Name->text(), QStringLiteral("双击"));
    EXPECT_EQ(window->currentButton->ViewName, QStringLiteral("双击"));
}

TEST_P(OrderEditTest, AddingStoresANamedButtonAtOnce)
{
    open();
    for (const QString &refused : {QStringLiteral("123"), QStringLiteral("   ")}) {
        nameWith(refused);
        clickWidget(window->QvButAdd);
    }
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    nameWith(QStringLiteral("  审核 "));
    clickWidget(window->QvButAdd);
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(rows(QStringLiteral("OrdName = '审核' AND CmdType = 14 AND OrdEvel = 0 AND OrdVer = '0' AND OrdPos = '12G'")),
              1);
    EXPECT_EQ(buttonNodes(), QStringList{QStringLiteral("审核|12")});
    EXPECT_EQ(window->TrCmds->currentItem()->text(0), QStringLiteral("审核"));
    EXPECT_EQ(userLog, QStringList{QStringLiteral("增加按钮【审核】|3")});
    EXPECT_EQ(window->buttonEditState, Frm_OrderEdit::Chosen);
    EXPECT_EQ(window->positionEntry->Commands()->Count(), 1);
}

TEST_P(OrderEditTest, SavingWritesTheFieldsPlaceLevelAndScript)
{
    addRow(QStringLiteral("审核"), QString(), 2);
    open();
    clickButton(0);
    typeInto(window->Txt_Name, QStringLiteral("复核"));
    typeInto(window->Txt_Exp, QStringLiteral("说明"));
    setCheck(window->QvChkB, State::Unchecked);
    setCheck(window->QvChkM, State::Unchecked);
    window->EditView->AddStrView(QStringLiteral("#KAct_\\view:执行#KAID_DBFlash_\\view:刷新"), 0, 50);

    // Level: 查看 and 添加 give 9, kept until the next save.
    clickWidget(window->QvButSetLevel);
    EXPECT_FALSE(window->FrameLevel->isHidden());
    setCheck(window->Chk_view.at(0), State::Checked);
    setCheck(window->Chk_view.at(3), State::Checked);
    clickWidget(window->QvButEnter);
    EXPECT_TRUE(window->FrameLevel->isHidden());
    EXPECT_EQ(window->TxtLevel->text(), QStringLiteral("9"));
    EXPECT_EQ(rows(QStringLiteral("OrdEvel = 9")), 0);

    clickWidget(window->QvButSave);
    EXPECT_EQ(rows(QStringLiteral("OrdName = '复核' AND OrdElse = '说明' AND OrdVer = '-1' AND OrdEvel = 9 AND "
                                  "OrdBody = '0#KAct_\\view:执行#KAID_DBFlash_\\view:刷新-R-'")),
              1);
    EXPECT_EQ(buttonNodes(), QStringList{QStringLiteral("复核|12")});
}

TEST_P(OrderEditTest, LevelNeedsAChosenButton)
{
    addRow(QStringLiteral("审核"));
    open();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(window->QvButSetLevel);
    // The level frame stays shut, so its "确定" cannot be reached either.
    EXPECT_FALSE(window->QvButEnter->isVisible());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    for (const auto &request : MessageBoxService::requests())
        EXPECT_EQ(request.prompt, QStringLiteral("请选择需要设置级别的按钮!"));
    EXPECT_TRUE(window->FrameLevel->isHidden());
}

TEST_P(OrderEditTest, DeletingAsksAndForgetsTheButton)
{
    addRow(QStringLiteral("审核"));
    open();
    clickButton(0);
    MessageBoxService::queueAnswer(7);
    clickWidget(window->QvButDel);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(buttonNodes().size(), 1);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, QStringLiteral("是否删除该按钮？"));
    EXPECT_EQ(MessageBoxService::requests().first().title, QStringLiteral("删除自定义按钮"));

    MessageBoxService::queueAnswer(6);
    clickWidget(window->QvButDel);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(buttonNodes().isEmpty());
    // Nothing of it is left to save back.
    EXPECT_EQ(window->currentButton, nullptr);
    EXPECT_TRUE(window->Txt_Name->text().isEmpty());
    EXPECT_TRUE(window->EditView->GetViewStr().isEmpty());
    EXPECT_FALSE(window->QvButSave->isEnabled());
    EXPECT_EQ(rows(), 0);

    // Reopened, the deleted button is gone from the position too.
    window->done(0);
    open();
    EXPECT_TRUE(buttonNodes().isEmpty());
}

TEST_P(OrderEditTest, DefaultButtonsAreWrittenAndShown)
{
    open();
    QPushButton *addDefaults = window->Comd_AddDef;
    clickWidget(addDefaults);
    EXPECT_EQ(rows(QStringLiteral("CmdType = 8")), 4);
    EXPECT_EQ(buttonNodes().size(), 4);
    EXPECT_FALSE(addDefaults->isEnabled());

    // A later opening writes another four.
    window->done(0);
    window->InitPos(kPosition, false);
    window->show();
    EXPECT_TRUE(addDefaults->isEnabled());
    clickWidget(addDefaults);
    EXPECT_EQ(rows(QStringLiteral("CmdType = 8")), 8);
}

TEST_P(OrderEditTest, Screenshot)
{
    open();
    clickWidget(window->Comd_AddDef);
    ASSERT_EQ(buttonNodes().size(), 4);
    // The default delete button carries the delete script.
    clickButton(3);
    EXPECT_EQ(window->EditView->GetViewStr(), kOrderDeleteScript);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_OrderEdit.png")));
}

KORVANE_INSTANTIATE_ON_ENGINES(OrderEditTest);

} // namespace
