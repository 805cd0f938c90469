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
#include "script/Order_cls.h"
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

// What the save answers for a button without a command.
const QString kNoCommand =
    QStringLiteral("该按钮还没有选择命令，不能保存。\n请先在“执行命令”中选择按钮要执行的命令，再保存。");

using State = QvFormControl::State;

// A record window as a button's script sees it: the actions the script asks of it.
class ButtonScriptHost : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void ActionOrder(const QString &name, const QString &argument, const QString &where)
    {
        actions << name + QLatin1Char('|') + argument + QLatin1Char('|') + where;
    }
    QStringList actions;
};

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

    // The top bar's 增加执行 appends a 执行 line; a click on its 选择命令 opens the command list.
    void addActionLine()
    {
        clickWidget(window->EditView->Cmd_Act);
        ASSERT_FALSE(window->EditView->Rows->isEmpty());
        openCommandList();
    }

    // A click on the command of the last line opens the command list.
    void openCommandList()
    {
        EditLabel *command = window->EditView->Rows->last()->labAt(2);
        ASSERT_NE(command, nullptr);
        ASSERT_EQ(command->text(), QStringLiteral("选择命令"));
        clickWidget(command);
        ASSERT_TRUE(window->TrV->isVisible());
    }

    // The node of the command list that reads `caption`.
    QModelIndex commandNode(const QString &caption) const
    {
        for (int i = 0; i < window->TrV->topLevelItemCount(); ++i) {
            if (window->TrV->topLevelItem(i)->text(0) == caption)
                return window->TrV->indexFromItem(window->TrV->topLevelItem(i));
        }
        ADD_FAILURE() << "no command " << caption.toStdString();
        return {};
    }

    // 保存, answered by the message it shows; fails unless that message is the refusal.
    void saveRefused(const char *what)
    {
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(window->QvButSave);
        ASSERT_EQ(MessageBoxService::requests().size(), 1) << what;
        EXPECT_EQ(MessageBoxService::requests().first().prompt, kNoCommand) << what;
        MessageBoxService::clear();
    }

    QString storedBody(const QString &name)
    {
        return scalar(QStringLiteral("SELECT OrdBody FROM TSysOrder WHERE OrdName = '") + name + QLatin1Char('\'')).toString();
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

TEST_P(OrderEditTest, AddingNamesANewButtonThatWaitsForItsCommand)
{
    open();
    for (const QString &refused : {QStringLiteral("123"), QStringLiteral("   ")}) {
        nameWith(refused);
        clickWidget(window->QvButAdd);
    }
    EXPECT_EQ(window->buttonEditState, Frm_OrderEdit::NothingChosen);

    // Named, the new button is shown for its command; nothing is stored yet.
    nameWith(QStringLiteral("  审核 "));
    clickWidget(window->QvButAdd);
    EXPECT_EQ(window->Txt_Name->text(), QStringLiteral("审核"));
    EXPECT_EQ(window->Txt_Pos->text(), QStringLiteral("12G"));
    EXPECT_TRUE(window->EditView->GetViewStr().isEmpty());
    EXPECT_TRUE(window->Fr2->isEnabled());
    EXPECT_EQ(window->buttonEditState, Frm_OrderEdit::Adding);
    EXPECT_EQ(enabledButtons(), (QList<bool>{false, true, false}));
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(buttonNodes().isEmpty());
    EXPECT_TRUE(userLog.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

// A command of the list is chosen by one click (and still by a double click, which writes it once):
// the new button is stored with the script of that command, which, run, asks the record window
// for the action.
TEST_P(OrderEditTest, OneClickChoosesTheCommandTheButtonIsStoredWith)
{
    const struct
    {
        const char *name;
        const char *caption; // as the command list shows it
        const char *action;  // its key in the script
        bool doubleClick;
    } cases[] = {
        {"存盘", "保存", "DBSave_", false},
        {"加一行", "增加行", "KeyVyrAddRow_", false},
        {"存盘2", "保存", "DBSave_", true},
    };
    open();
    QStringList nodes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString caption = QString::fromUtf8(c.caption);
        const QString action = QString::fromUtf8(c.action);
        nameWith(name);
        clickWidget(window->QvButAdd);
        addActionLine();
        const QModelIndex node = commandNode(caption);
        ASSERT_TRUE(node.isValid());
        if (c.doubleClick)
            doubleClickItem(window->TrV, node);
        else
            clickItem(window->TrV, node);
        EXPECT_EQ(window->EditView->Rows->last()->labAt(2)->text(), caption);
        userLog.clear();
        clickWidget(window->QvButSave);
        EXPECT_TRUE(MessageBoxService::requests().isEmpty());

        // The line as the script editor writes a chosen action: level 0, 执行, the action's key
        // and caption.
        const QString body =
            QStringLiteral("0#KAct_\\view:执行#KAID_") + action + QStringLiteral("\\view:") + caption + QStringLiteral("-R-");
        EXPECT_EQ(storedBody(name), body);
        EXPECT_EQ(rows(QStringLiteral("OrdName = '") + name
                       + QStringLiteral("' AND OrdKEy = '12G' AND OrdPos = '12G' AND CmdType = 14 AND OrdEvel = 0 "
                                        "AND OrdVer = '0'")),
                  1);
        nodes << name + QStringLiteral("|12");
        EXPECT_EQ(buttonNodes(), nodes);
        EXPECT_EQ(window->TrCmds->currentItem()->text(0), name);
        EXPECT_EQ(window->buttonEditState, Frm_OrderEdit::Chosen);
        EXPECT_EQ(userLog, QStringList{QStringLiteral("增加按钮【") + name + QStringLiteral("】|3")});

        // Pressed in its window, the stored button asks it for the action.
        Command_Cls stored;
        stored.ReadCmd(scalar(QStringLiteral("SELECT Ord_XH FROM TSysOrder WHERE OrdName = '") + name
                              + QLatin1Char('\''))
                           .toInt());
        const std::shared_ptr<Order_cls> script = stored.MOrder();
        ASSERT_NE(script, nullptr);
        ButtonScriptHost host;
        script->RunTrain(nullptr, &host, QString());
        EXPECT_EQ(host.actions, QStringList{action.chopped(1) + QStringLiteral("||")});
    }
    EXPECT_EQ(window->positionEntry->Commands()->Count(), 3);
}

// A button whose script does nothing (empty, or its 执行 still on 选择命令) is refused with the
// reason, and the window keeps what it shows; an event command may be empty (its window's default).
TEST_P(OrderEditTest, AButtonWithoutACommandIsNotStored)
{
    const QString refresh = QStringLiteral("0#KAct_\\view:执行#KAID_DBFlash_\\view:刷新-R-");
    const QString placeholder = QStringLiteral("0#KAct_\\view:执行#KAID_\\view:选择命令-R-");
    addRow(QStringLiteral("双击"), QString(), 0, 15);
    addRow(QStringLiteral("刷新"), refresh);
    open();

    // A new button: no script, then a 执行 line with no command chosen.
    nameWith(QStringLiteral("审核"));
    clickWidget(window->QvButAdd);
    typeInto(window->Txt_Exp, QStringLiteral("说明"));
    saveRefused("an empty script");
    addActionLine();
    saveRefused("选择命令");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(buttonNodes(), (QStringList{QStringLiteral("双击|2"), QStringLiteral("刷新|12")}));
    EXPECT_TRUE(userLog.isEmpty());
    // Nothing is lost: the button waits as it was for its command.
    EXPECT_EQ(window->Txt_Name->text(), QStringLiteral("审核"));
    EXPECT_EQ(window->Txt_Exp->toPlainText(), QStringLiteral("说明"));
    EXPECT_EQ(window->EditView->GetViewStr(), placeholder);
    EXPECT_EQ(window->buttonEditState, Frm_OrderEdit::Adding);
    EXPECT_TRUE(window->QvButSave->isEnabled());
    // A 执行 line chosen and a second one left on 选择命令 is still refused.
    openCommandList();
    clickItem(window->TrV, commandNode(QStringLiteral("删除")));
    addActionLine();
    saveRefused("a second 执行 line");
    EXPECT_EQ(rows(), 2);

    // Chosen, it is stored as shown.
    openCommandList();
    clickItem(window->TrV, commandNode(QStringLiteral("刷新")));
    clickWidget(window->QvButSave);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("OrdName = '审核' AND OrdElse = '说明'")), 1);
    EXPECT_EQ(storedBody(QStringLiteral("审核")),
              QStringLiteral("0#KAct_\\view:执行#KAID_DBDel_\\view:删除-R-") + refresh);

    // A stored button whose script is cleared keeps its stored command.
    clickButton(1);
    typeInto(window->Txt_Name, QStringLiteral("刷新全部"));
    clickWidget(window->EditView->Cmd_Clear);
    saveRefused("a cleared script");
    EXPECT_EQ(storedBody(QStringLiteral("刷新")), refresh);
    EXPECT_EQ(window->Txt_Name->text(), QStringLiteral("刷新全部"));

    // An event command without a script is stored. Leaving the refused button asks about its
    // changes; 否 drops them.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickButton(0);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt,
              QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，返回继续修改请点击【取消】"));
    EXPECT_EQ(storedBody(QStringLiteral("刷新")), refresh);
    MessageBoxService::clear();
    typeInto(window->Txt_Name, QStringLiteral("双击打开"));
    clickWidget(window->QvButSave);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("OrdName = '双击打开' AND CmdType = 15")), 1);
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

// Closing (Escape, the title bar's close box) asks before a new or changed button is dropped: 否
// closes without storing, 取消 keeps everything shown, 是 stores as 保存 does and a save it refuses
// keeps the window. Nothing changed, the window closes unasked.
TEST_P(OrderEditTest, ClosingAsksBeforeAnUnsavedButtonIsDropped)
{
    using M = MessageBoxService;
    enum Work { NewButton, NewWithCommand, StoredUnchanged, StoredRenamed };
    const struct
    {
        const char *what;
        Work work;
        bool titleBar;
        QList<int> answers; // the close question's, then the refusal's
        bool closes;
        const char *stored; // the condition the position's one stored row meets afterwards
    } cases[] = {
        {"new, Escape, 否", NewWithCommand, false, {M::IdNo}, true, nullptr},
        {"new, close box, 取消", NewWithCommand, true, {M::IdCancel}, false, nullptr},
        {"new, Escape, 是", NewWithCommand, false, {M::IdYes}, true, "OrdName = '审核' AND OrdElse = '说明'"},
        {"new without a command, close box, 是", NewButton, true, {M::IdYes, M::IdOk}, false, nullptr},
        {"stored, unchanged, Escape", StoredUnchanged, false, {}, true, "OrdName = '刷新'"},
        {"stored, renamed, close box, 是", StoredRenamed, true, {M::IdYes}, true, "OrdName = '刷新全部'"},
    };
    const QString refresh = QStringLiteral("0#KAct_\\view:执行#KAID_DBFlash_\\view:刷新-R-");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM TSysOrder"));
        const bool stored = c.work == StoredUnchanged || c.work == StoredRenamed;
        if (stored)
            addRow(QStringLiteral("刷新"), refresh);
        gCommandPositions.reset();
        open();
        if (stored) {
            clickButton(0);
            if (c.work == StoredRenamed)
                typeInto(window->Txt_Name, QStringLiteral("刷新全部"));
        } else {
            nameWith(QStringLiteral("审核"));
            clickWidget(window->QvButAdd);
            typeInto(window->Txt_Exp, QStringLiteral("说明"));
            if (c.work == NewWithCommand) {
                addActionLine();
                clickItem(window->TrV, commandNode(QStringLiteral("刷新")));
            }
        }
        MessageBoxService::clear();
        for (int answer : c.answers)
            MessageBoxService::queueAnswer(answer);
        if (c.titleBar)
            closeFromTitleBar(window.get());
        else
            pressKey(window->Txt_Name, Qt::Key_Escape);

        const QList<M::Request> asked = MessageBoxService::requests();
        ASSERT_EQ(asked.size(), c.answers.size());
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.first().prompt, QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，"
                                                           "不保存修改请点击【否】，返回继续修改请点击【取消】"));
            EXPECT_EQ(asked.first().buttons(), 3);
        }
        if (asked.size() > 1) {
            EXPECT_EQ(asked.at(1).prompt, kNoCommand);
        }
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(rows(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(rows(QString::fromUtf8(c.stored)), 1);
        }
        if (!c.closes) {
            // Kept as it was, for the person to go on.
            EXPECT_EQ(window->Txt_Name->text(), QStringLiteral("审核"));
            EXPECT_EQ(window->Txt_Exp->toPlainText(), QStringLiteral("说明"));
            EXPECT_EQ(window->buttonEditState, Frm_OrderEdit::Adding);
        }
        window.reset();
    }
}

// Escape while the command list is down shuts the list only: the editor stays with its new button.
TEST_P(OrderEditTest, EscapeInTheCommandListClosesOnlyTheList)
{
    open();
    nameWith(QStringLiteral("审核"));
    clickWidget(window->QvButAdd);
    addActionLine();
    pressKey(window->TrV, Qt::Key_Escape);
    EXPECT_FALSE(window->TrV->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(window->buttonEditState, Frm_OrderEdit::Adding);
    EXPECT_EQ(window->Txt_Name->text(), QStringLiteral("审核"));
    // The list opens again and chooses.
    openCommandList();
    clickItem(window->TrV, commandNode(QStringLiteral("刷新")));
    EXPECT_EQ(window->EditView->Rows->last()->labAt(2)->text(), QStringLiteral("刷新"));
}

TEST_P(OrderEditTest, DefaultButtonsAreWrittenAndShown)
{
    open();
    QPushButton *addDefaults = window->Comd_AddDef;
    clickWidget(addDefaults);
    EXPECT_EQ(rows(QStringLiteral("CmdType = 8")), 4);
    EXPECT_EQ(buttonNodes().size(), 4);
    EXPECT_FALSE(addDefaults->isEnabled());

    EXPECT_TRUE(MessageBoxService::requests().isEmpty());

    // A later opening finds all four there: nothing is written twice, and the editor says so.
    window->done(0);
    window->InitPos(kPosition, false);
    window->show();
    EXPECT_TRUE(addDefaults->isEnabled());
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(addDefaults);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(buttonNodes().size(), 4);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt,
              QStringLiteral("默认按钮都已存在（提取增加、增加、修改、删除），没有再次增加。"));
}

// A default button counts as there when a button of the position bears its name or carries its
// script; the others are added, and the editor names the ones it left out.
TEST_P(OrderEditTest, DefaultButtonsThePositionHasAreNotAddedAgain)
{
    const QString editScript = QStringLiteral("0#KAct_\\view:执行#KAID_DBUpdata_\\view:显示修改-R-");
    const struct
    {
        const char *what;
        QString position, name, body;
        qint32 type;
        QStringList stored; // OrdName of the position's rows afterwards, oldest first
        QString message;    // empty: none
    } cases[] = {
        {"a button named 删除", kPosition, QStringLiteral(" 删除"), QString(), 14,
         {QStringLiteral(" 删除"), QStringLiteral("提取增加(&G)"), QStringLiteral("增加(&A)"), QStringLiteral("修改(&S)")},
         QStringLiteral("默认按钮[删除]已存在，只增加了其余的默认按钮。")},
        {"the edit button renamed", kPosition, QStringLiteral("编辑"), editScript, 8,
         {QStringLiteral("编辑"), QStringLiteral("提取增加(&G)"), QStringLiteral("增加(&A)"), QStringLiteral("删除 ")},
         QStringLiteral("默认按钮[修改]已存在，只增加了其余的默认按钮。")},
        {"another position's button", QStringLiteral("13G"), QStringLiteral("增加(&A)"), QString(), 8,
         {QStringLiteral("提取增加(&G)"), QStringLiteral("增加(&A)"), QStringLiteral("修改(&S)"), QStringLiteral("删除 ")},
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM TSysOrder"));
        conn->ExecuteBound("INSERT INTO TSysOrder (OrdPos, OrdKEy, OrdName, OrdBody, OrdVer, CmdType) "
                           "VALUES (?1, ?1, ?2, ?3, 0, ?4)",
                           {c.position, c.name, c.body, c.type});
        gCommandPositions.reset();
        open();
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(window->Comd_AddDef);

        QStringList stored;
        const ado::RecordsetPtr names = conn->ExecuteBound(
            QStringLiteral("SELECT OrdName FROM TSysOrder WHERE OrdPos = ?1 ORDER BY Ord_XH"), {kPosition});
        for (; !names->Eof(); names->MoveNext())
            stored << names->Field(0).Value().toString();
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(buttonNodes().size(), c.stored.size());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        } else {
            ASSERT_EQ(MessageBoxService::requests().size(), 1);
            EXPECT_EQ(MessageBoxService::requests().first().prompt, c.message);
        }
        window.reset();
    }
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

#include "OrderEditTest.moc"
