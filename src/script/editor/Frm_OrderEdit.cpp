/*
 * Edits the buttons of one position: a tree lists them, the fields show the chosen one and a
 * script editor holds its command. InitPos has to find the position first, since choosing, adding
 * and the default buttons do nothing without positionEntry. Showing a button ends with a snapshot
 * of the fields, and a difference from it counts as unsaved work, to be settled before another
 * node is shown or the visible window closes. Saving copies the fields into currentButton and
 * writes it; a new button joins the tree and the position's list only after that write.
 * Form_Unload empties everything for the next opening.
 */
#include "script/editor/Frm_OrderEdit.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "base/MessageHandler.h"
#include "base/UnsavedChanges.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/editor/ScriptChoiceList.h"
#include "script/editor/UC_EditOrder.h"
#include "widgets/WindowHelpers.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

const QString kTopKey = QStringLiteral("TopKey");
const QString kChooseButton = QStringLiteral("请选择需要设置级别的按钮!");
const QString kChooseCommand =
    QStringLiteral("该按钮还没有选择命令，不能保存。\n请先在“执行命令”中选择按钮要执行的命令，再保存。");
// From this many names on, the message says that nothing was added; with fewer it says that the
// rest were.
constexpr int kDefaultButtons = 4;

// What 增加默认按钮 tells when the position has some of its default buttons already: their names
// as the bar shows them, without their key marks ("增加(&A)" reads "增加").
QString defaultButtonsPresent(const QStringList &names)
{
    // Anchored at the end, so only a closing mark is cut; the name is trimmed first because a
    // trailing space would keep the pattern from matching.
    static const QRegularExpression keyMark(QStringLiteral("\\(&.\\)$"));
    QStringList titles;
    for (const QString &name : names)
        titles << name.trimmed().remove(keyMark);
    const QString list = titles.join(QStringLiteral("、"));
    if (names.size() >= kDefaultButtons)
        return QStringLiteral("默认按钮都已存在（%1），没有再次增加。").arg(list);
    return QStringLiteral("默认按钮[%1]已存在，只增加了其余的默认按钮。").arg(list);
}

// The key travels with the node under its own role, so renaming a node does not disturb the lookup
// of its button.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
// The script area and the script editor inside it, in twips; neither moves when the window resizes.
constexpr int kScriptAreaLeft = 2760;
constexpr int kScriptAreaTop = 2940;
// Relative to the group box Fr2, not to the dialog; showButton adds both pairs to get the place in
// the dialog.
constexpr int kEditViewLeft = 50;
constexpr int kEditViewTop = 200;

// Our own pictures of the tree: 1 the position, 12 a button, 2 an event command.
QIcon treeImage(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    switch (image) {
    case 1:
        painter.setBrush(QColor(255, 200, 80));
        painter.drawRect(1, 4, 13, 10);
        break;
    case 12:
        painter.setBrush(QColor(190, 210, 240));
        painter.drawRoundedRect(1, 4, 13, 8, 2, 2);
        break;
    default:
        painter.setBrush(QColor(230, 120, 60));
        painter.drawEllipse(3, 3, 10, 10);
        break;
    }
    // Painting has to end before the pixmap is shared with the icon.
    painter.end();
    return QIcon(pixmap);
}

QvButton *barButton(QWidget *parent, const char *name, const QString &caption, int left, int top)
{
    auto *button = new QvButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCaption(caption);
    button->setGeometry(tw(left), tw(top), tw(975), tw(330));
    return button;
}

QvCheck *checkBox(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width)
{
    auto *check = new QvCheck(parent);
    check->setObjectName(name);
    check->setCaption(caption);
    check->setGeometry(tw(left), tw(top), tw(width), tw(300));
    return check;
}

bool checked(const QvCheck *check)
{
    // Any state other than Checked counts as off.
    return check->Value() == QvFormControl::State::Checked;
}

void setChecked(QvCheck *check, bool on)
{
    check->setValue(on ? QvFormControl::State::Checked : QvFormControl::State::Unchecked);
}

// The rights level's boxes: 查看 1, 修改 2, 删除 4, 添加 8.
constexpr qint32 kLevelBits[] = {1, 2, 4, 8};

// The display place and its two boxes: the bottom bar, the right-click menu.
struct DisplayPlace
{
    qint32 ver;
    bool bottom;
    bool menu;
};
// Read in both directions: showButton turns the number into boxes, collectButtonFields turns the
// boxes into the number. The four rows cover each combination of the two boxes once, so collecting
// always finds a match; both boxes off gives -1.
constexpr DisplayPlace kDisplayPlaces[] = {{0, true, false}, {1, false, true}, {2, true, true}, {-1, false, false}};

// Whether a script, as the script editor writes it ("level items -R-" per line, each item
// "#K" + token + argument + "\view:" + caption), leaves its command without anything to do: it
// holds no statement (only placeholder lines ".编辑." / ".增加.", or nothing), or one of its
// 执行 lines has no command chosen (its "#KAID_" item still the placeholder 选择命令, whose
// argument is empty, or no such item at all), which fails when it runs. An empty script is a
// command of its own where `emptyAllowed`: an event command without a script does nothing, or
// leaves its window to do what it does by default.
bool commandMissing(const QString &script, bool emptyAllowed)
{
    const QString view = QStringLiteral("\\view:");
    bool statement = false;
    // A line such as "0#KAct_#KAID_12\view:X" splits at "#K" into "0", "Act_" and "AID_12\view:X".
    // The item after the level decides what sort of line it is.
    for (const QString &line : script.split(QStringLiteral("-R-"), Qt::SkipEmptyParts, Qt::CaseInsensitive)) {
        QStringList items = line.split(QStringLiteral("#K"));
        items.removeFirst(); // the level
        if (items.isEmpty())
            continue;
        const QString first = items.first();
        if (first.startsWith(QLatin1String("Vir_")) || first.startsWith(QLatin1String("VirADD_")))
            continue;
        statement = true;
        if (!first.startsWith(QLatin1String("Act_")))
            continue;
        bool chosen = false;
        for (const QString &item : items) {
            if (item.startsWith(QLatin1String("AID_"))) {
                const int at = item.indexOf(view);
                // Takes what stands between "AID_" and the view mark: in "AID_12\view:X" the mark
                // is at 6, so two characters, "12", are read. In "AID_\view:X" it is at 4, nothing
                // is read and no command counts as chosen. Without a mark the rest of the item is
                // taken.
                chosen = !item.mid(4, at < 0 ? -1 : at - 4).trimmed().isEmpty();
                break;
            }
        }
        // One such line is enough, even where an empty script is allowed.
        if (!chosen)
            return true;
    }
    return !statement && !emptyAllowed;
}

} // namespace

Frm_OrderEdit::Frm_OrderEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_OrderEdit"));
    setWindowTitle(QStringLiteral("命令编辑器"));
    // Has to come first: the calls below reach Fr2 and the bar buttons.
    buildControls();
    resize(tw(11220), tw(8100));
    // Loading: nothing chosen yet.
    WaitPointer wait;
    Fr2->setEnabled(false);
    setButtonEditState(NothingChosen);
}

Frm_OrderEdit::~Frm_OrderEdit()
{
    // Does nothing when done() has already unloaded the window, because positionEntry is empty by
    // then.
    Form_Unload();
}

// Creates the controls once and connects them. The parent of each one owns it, so nothing here is
// deleted by hand.
void Frm_OrderEdit::buildControls()
{
    TrCmds = new QTreeWidget(this);
    TrCmds->setObjectName(QStringLiteral("TrCmds"));
    TrCmds->setHeaderHidden(true);
    TrCmds->setGeometry(0, 0, tw(2715), tw(8055));
    // A node chosen by the mouse or the keys shows its button; a click on the chosen node shows it again.
    connect(TrCmds, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node, QTreeWidgetItem *previous) { nodeChosen(node, previous); });
    // Mouse presses reach a tree through its viewport, so the filter is installed there; it notes
    // which node was current before the press moves it.
    TrCmds->viewport()->installEventFilter(this);
    // A click that moved to another node was already handled through currentItemChanged. Comparing
    // with the node from before the press keeps that button from being shown twice.
    connect(TrCmds, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        if (node == m_nodeBeforePress)
            nodeChosen(node, node);
    });

    QvButAdd = barButton(this, "QvButAdd", QStringLiteral("增加"), 9120, 60);
    QvButSave = barButton(this, "QvButSave", QStringLiteral("保存"), 9120, 420);
    QvButDel = barButton(this, "QvButDel", QStringLiteral("删除"), 9120, 900);
    connect(QvButAdd, &QvButton::Click, this, [this] { QvButAdd_Click(); });
    connect(QvButSave, &QvButton::Click, this, [this] { QvButSave_Click(); });
    connect(QvButDel, &QvButton::Click, this, [this] { QvButDel_Click(); });
    Comd_AddDef = new QPushButton(QStringLiteral("增加默认按钮"), this);
    Comd_AddDef->setObjectName(QStringLiteral("Comd_AddDef"));
    Comd_AddDef->setGeometry(tw(9180), tw(1440), tw(1455), tw(375));
    connect(Comd_AddDef, &QPushButton::clicked, this, [this] { Comd_AddDef_Click(); });

    Frame1 = new QGroupBox(QStringLiteral("基本属性"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(2760), 0, tw(6255), tw(2895));
    twipsLabel(Frame1, "Label1", QStringLiteral("名称:"), QRect(120, 300, 600, 255));
    Txt_Name = new QLineEdit(Frame1);
    Txt_Name->setObjectName(QStringLiteral("Txt_Name"));
    Txt_Name->setGeometry(tw(720), tw(270), tw(2535), tw(315));
    twipsLabel(Frame1, "Label2", QStringLiteral("图片:"), QRect(3420, 300, 600, 255));
    Pic = new QLabel(Frame1);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setFrameShape(QFrame::Box);
    Pic->setGeometry(tw(4020), tw(240), tw(480), tw(420));
    twipsLabel(Frame1, "Label3", QStringLiteral("位置："), QRect(120, 720, 600, 255));
    Txt_Pos = new QLineEdit(Frame1);
    Txt_Pos->setObjectName(QStringLiteral("Txt_Pos"));
    Txt_Pos->setEnabled(false);
    Txt_Pos->setGeometry(tw(720), tw(690), tw(2535), tw(315));
    twipsLabel(Frame1, "Label4", QStringLiteral("说明："), QRect(120, 1140, 600, 255));
    Txt_Exp = new QTextEdit(Frame1);
    Txt_Exp->setObjectName(QStringLiteral("Txt_Exp"));
    Txt_Exp->setGeometry(tw(720), tw(1110), tw(5235), tw(1275));
    // The text is read back with toPlainText, so pasted formatting would be lost anyway.
    Txt_Exp->setAcceptRichText(false);

    fr3 = new QGroupBox(QStringLiteral("显示位置"), Frame1);
    fr3->setObjectName(QStringLiteral("fr3"));
    fr3->setGeometry(tw(4620), tw(180), tw(1515), tw(840));
    QvChkB = checkBox(fr3, QStringLiteral("QvChkB"), QStringLiteral("底部按钮栏"), 90, 240, 1335);
    QvChkM = checkBox(fr3, QStringLiteral("QvChkM"), QStringLiteral("鼠标菜单"), 90, 520, 1335);

    QvButSetLevel = new QvButton(Frame1);
    QvButSetLevel->setObjectName(QStringLiteral("QvButSetLevel"));
    QvButSetLevel->setCaption(QStringLiteral("命令级别"));
    QvButSetLevel->setGeometry(tw(720), tw(2460), tw(1095), tw(330));
    connect(QvButSetLevel, &QvButton::Click, this, [this] { QvButSetLevel_Click(); });
    // Only displays the level; the value is changed through the boxes of FrameLevel.
    TxtLevel = new QLineEdit(QStringLiteral("0"), Frame1);
    TxtLevel->setObjectName(QStringLiteral("TxtLevel"));
    TxtLevel->setReadOnly(true);
    TxtLevel->setEnabled(false);
    TxtLevel->setGeometry(tw(1920), tw(2460), tw(855), tw(315));

    FrameLevel = new QGroupBox(QStringLiteral("应用属性"), this);
    FrameLevel->setObjectName(QStringLiteral("FrameLevel"));
    FrameLevel->setGeometry(tw(5880), tw(1620), tw(3075), tw(1215));
    const QString levelNames[] = {QStringLiteral("查看"), QStringLiteral("修改"), QStringLiteral("删除"),
                                  QStringLiteral("添加")};
    // The order of the boxes has to match kLevelBits, because both are read by the same index.
    // They fill two columns: box 3 lands at left 120 + 1200 = 1320 and top 300 + 360 = 660.
    for (int i = 0; i < 4; ++i) {
        const QString name = i == 0 ? QStringLiteral("Chk_view") : QStringLiteral("Chk_view_%1").arg(i);
        Chk_view << checkBox(FrameLevel, name, levelNames[i], 120 + (i % 2) * 1200, 300 + (i / 2) * 360, 1095);
    }
    QvButEnter = new QvButton(FrameLevel);
    QvButEnter->setObjectName(QStringLiteral("QvButEnter"));
    QvButEnter->setCaption(QStringLiteral("确定"));
    QvButEnter->setGeometry(tw(2400), tw(780), tw(615), tw(330));
    connect(QvButEnter, &QvButton::Click, this, [this] { QvButEnter_Click(); });
    FrameLevel->hide();

    Fr2 = new QGroupBox(QStringLiteral("执行命令"), this);
    Fr2->setObjectName(QStringLiteral("Fr2"));
    Fr2->setGeometry(tw(kScriptAreaLeft), tw(kScriptAreaTop), tw(8235), tw(4695));
    EditView = new UC_EditOrder(Fr2);
    EditView->setObjectName(QStringLiteral("EditView"));
    EditView->move(tw(kEditViewLeft), tw(kEditViewTop));

    // Stays hidden here and is handed to the script editor with each button shown. It is a child
    // of the dialog, so its coordinates are the dialog's and not the editor's.
    TrV = new QTreeWidget(this);
    TrV->setObjectName(QStringLiteral("TrV"));
    TrV->setHeaderHidden(true);
    TrV->resize(tw(3000), tw(3000));
    TrV->hide();
}

void Frm_OrderEdit::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void Frm_OrderEdit::Form_Resize()
{
    // A resize may arrive before the controls exist.
    if (!Fr2 || !EditView)
        return;
    // A window too small for the script area leaves it as it was.
    const int width = twipsOf(this->width()) - kScriptAreaLeft - 200;
    const int height = twipsOf(this->height()) - kScriptAreaTop - 400;
    // The limits equal the margins taken off for the editor below, so its size stays above zero.
    if (width <= 100 || height <= 250)
        return;
    // At the starting size of 11220 by 8100 twips the group gets 8260 by 4760 and the editor
    // inside it 8160 by 4510, apart from pixel rounding.
    Fr2->resize(tw(width), tw(height));
    EditView->setGeometry(tw(kEditViewLeft), tw(kEditViewTop), tw(width - 100), tw(height - 250));
}

// Sets the state together with the bar buttons that depend on it, so it should be changed only
// through here. NothingChosen leaves just adding enabled, Adding just saving, and Chosen all
// three.
void Frm_OrderEdit::setButtonEditState(qint32 state)
{
    buttonEditState = state;
    QvButAdd->setEnabled(state != Adding);
    QvButSave->setEnabled(state != NothingChosen);
    QvButDel->setEnabled(state == Chosen);
}

// Call it before a button is shown, as showButton hands scriptRunVar to the script editor. A
// variant holding no such pointer leaves scriptRunVar null; one without selection lists leaves the
// editor's lists alone.
void Frm_OrderEdit::InitValue(const QVariant &pVar, const QVariant &pSelList)
{
    scriptRunVar = pVar.value<std::shared_ptr<RunVar_cls>>();
    if (pSelList.canConvert<std::shared_ptr<ScriptSelLists>>()) {
        if (auto lists = pSelList.value<std::shared_ptr<ScriptSelLists>>())
            EditView->SetSelList(lists);
    }
}

// A null parent makes a top-level node. The tree owns the node in either case.
QTreeWidgetItem *Frm_OrderEdit::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TrCmds);
    node->setText(0, text);
    node->setData(0, kKeyRole, key);
    node->setData(0, kImageRole, image);
    node->setIcon(0, treeImage(image));
    return node;
}

int Frm_OrderEdit::ButtonImage(qint32 cmdType)
{
    return cmdType == CmdTypeCode::EventCommand ? 2 : 12;
}

QTreeWidgetItem *Frm_OrderEdit::rootNode() const
{
    return TrCmds->topLevelItemCount() > 0 ? TrCmds->topLevelItem(0) : nullptr;
}

// The root stands for the position itself, so with it selected no button is chosen in the tree.
bool Frm_OrderEdit::rootOrNothingSelected() const
{
    QTreeWidgetItem *node = TrCmds->currentItem();
    return !node || node->data(0, kKeyRole).toString() == kTopKey;
}

// Loads a position and rebuilds the tree from its commands. An unknown position returns before
// anything is touched, so the earlier one stays in place.
void Frm_OrderEdit::InitPos(const QString &pPos, bool pAddDBOptBut)
{
    WaitPointer wait;
    const std::shared_ptr<Commands_cls> positions = Commands_cls::positions();
    if (!positions->HasFrmKey(pPos, QString(), true))
        return;
    positionEntry = positions->Item(QStringLiteral("O") + pPos);
    // Comes before the tree is filled, which lists the commands as they stand at that moment.
    if (pAddDBOptBut)
        positionEntry->AddDBOpt(pPos);
    TrCmds->clear();
    QTreeWidgetItem *root = addNode(nullptr, kTopKey, positionEntry->ViewName, 1);
    // GetKeyIndex is stored as the node's key because TrCmds_NodeClick looks the button up by it.
    for (const auto &button : *positionEntry->Commands())
        addNode(root, button->GetKeyIndex(), button->ViewName, ButtonImage(button->CmdType));
    root->setExpanded(true);
}

// Level 5 is 1 + 4, so it ticks 查看 and 删除 and clears the other two.
void Frm_OrderEdit::checkLevelBoxes(qint32 level)
{
    for (int i = 0; i < Chk_view.size(); ++i)
        setChecked(Chk_view.at(i), (level & kLevelBits[i]) != 0);
}

bool Frm_OrderEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Only takes note of the node; the event goes on, so the tree still handles the press.
    if (watched == TrCmds->viewport() && event->type() == QEvent::MouseButtonPress)
        m_nodeBeforePress = TrCmds->currentItem();
    return QDialog::eventFilter(watched, event);
}

// Runs after the tree has already moved. With unsaved work it steps back to the previous node,
// lets the user settle, and moves forward again only if that succeeds; otherwise the previous node
// stays current and no other button is loaded.
void Frm_OrderEdit::nodeChosen(QTreeWidgetItem *node, QTreeWidgetItem *previous)
{
    // A null node, as when the tree is emptied, has nothing to show and so raises no question. The
    // blocker inside keeps the moves back and forth from calling this method again.
    if (node && hasUnsavedChanges()) {
        // The save renames the node of the button it stores: that node is the current one meanwhile.
        const QSignalBlocker quiet(TrCmds);
        TrCmds->setCurrentItem(previous);
        if (!UnsavedChanges::settle(*this))
            return;
        TrCmds->setCurrentItem(node);
    }
    TrCmds_NodeClick(node);
}

void Frm_OrderEdit::TrCmds_NodeClick(QTreeWidgetItem *node)
{
    if (!node || !positionEntry)
        return;
    const QString key = node->data(0, kKeyRole).toString();
    // The root only disables the script area; currentButton and the fields keep the last button,
    // which is why saving and the level check the selected node too.
    if (key == kTopKey) {
        Fr2->setEnabled(false);
        return;
    }
    Fr2->setEnabled(true);
    try {
        // The level is shown before showButton, whose snapshot reads it from currentButton. A
        // TrappedError is reported and the edit state stays as it was.
        currentButton = positionEntry->Commands()->Item(key);
        checkLevelBoxes(currentButton->Level);
        TxtLevel->setText(QString::number(currentButton->Level));
        showButton();
        setButtonEditState(Chosen);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::ShowFriendlyDbError(error);
    }
}

// Fills the fields from currentButton. The script editor is loaded before the snapshot is taken,
// because its text is part of what is compared.
void Frm_OrderEdit::showButton()
{
    if (!currentButton)
        return;
    Txt_Name->setText(currentButton->ViewName);
    Txt_Pos->setText(currentButton->FrmKEY);
    Txt_Exp->setPlainText(currentButton->Tag);
    for (const DisplayPlace &place : kDisplayPlaces) {
        // A Cmd_Ver that is not in the table leaves both boxes as they were.
        if (place.ver == currentButton->Cmd_Ver) {
            setChecked(QvChkB, place.bottom);
            setChecked(QvChkM, place.menu);
        }
    }
    // The last two arguments are the editor's place in the dialog: 2760 + 50 = 2810 and 2940 + 200
    // = 3140 twips.
    EditView->IniViewOrder(currentButton->MOrder(), TrV, kScriptAreaLeft + kEditViewLeft,
                           kScriptAreaTop + kEditViewTop);
    EditView->InitRunVar(scriptRunVar);
    keepShownFields();
}

// Everything whose change counts as unsaved work; a new editable field has to be added here or its
// changes go unnoticed. The two display boxes make one string, "10" for the bottom bar alone. The
// level comes from the button, since QvButEnter_Click writes it there directly. Txt_Pos is left
// out because it is disabled.
QStringList Frm_OrderEdit::shownFields() const
{
    return {Txt_Name->text(), Txt_Exp->toPlainText(), EditView->GetViewStr(),
            QString::number(int(checked(QvChkB))) + QString::number(int(checked(QvChkM))),
            currentButton ? QString::number(currentButton->Level) : QString()};
}

void Frm_OrderEdit::keepShownFields()
{
    m_keptFields = shownFields();
}

bool Frm_OrderEdit::hasUnsavedChanges() const
{
    if (!currentButton)
        return false;
    // A new button counts as unsaved even when nothing was typed after its name.
    return buttonEditState == Adding || shownFields() != m_keptFields;
}

// Copies the fields into currentButton in memory only; writeCmd stores them. The level is not
// copied, as the button already holds it.
void Frm_OrderEdit::collectButtonFields()
{
    currentButton->ViewName = Txt_Name->text();
    currentButton->FrmKEY = Txt_Pos->text();
    currentButton->Tag = Txt_Exp->toPlainText();
    currentButton->CmdBody = EditView->GetViewStr();
    for (const DisplayPlace &place : kDisplayPlaces) {
        if (place.bottom == checked(QvChkB) && place.menu == checked(QvChkM))
            currentButton->Cmd_Ver = place.ver;
    }
    // Comes after CmdBody has been given the script just edited. The caller catches a TrappedError
    // and then skips the write.
    currentButton->ReLoadOrders();
}

void Frm_OrderEdit::QvButAdd_Click()
{
    if (!positionEntry)
        return;
    const QString name = PublicFunction_Bas::InputText(QString(), QStringLiteral("输入按钮名称"), QStringLiteral("名称")).trimmed();
    // An empty name, or a purely numeric one such as "12", ends the adding without a message.
    if (name.isEmpty() || vb::IsNumeric(name))
        return;
    // Held only by currentButton until it is saved: neither the tree nor the position's list knows
    // it yet. It takes its place from the position being edited.
    currentButton = std::make_shared<Command_Cls>();
    currentButton->ViewName = name;
    currentButton->FrmKEY = positionEntry->FrmKEY;
    currentButton->CmdPos = positionEntry->CmdPos;
    currentButton->CmdType = CmdTypeCode::EditorButton;
    Fr2->setEnabled(true);
    showButton();
    // The new button waits in the fields for its command: 保存 stores it once one is chosen.
    setButtonEditState(Adding);
}

// Stores the shown button in fixed steps: check the command, copy the fields, write, then bring
// the tree and the snapshot up to date. Each failure returns before the later steps.
void Frm_OrderEdit::QvButSave_Click()
{
    if (!currentButton)
        return;
    // With the root selected only a new button may be saved, since it has no node of its own yet.
    if (rootOrNothingSelected() && buttonEditState != Adding)
        return;
    // A button without a command is not stored: pressed, it would do nothing or fail. The window
    // keeps all it shows, for the command to be chosen.
    if (commandMissing(EditView->GetViewStr(), currentButton->CmdType == CmdTypeCode::EventCommand)) {
        PublicFunction_Bas::ShowMsg(kChooseCommand, PublicFunction_Bas::MsgInformation);
        return;
    }
    try {
        collectButtonFields();
    } catch (const TrappedError &error) {
        PublicFunction_Bas::ShowFriendlyDbError(error);
        return;
    }
    // Returning here leaves the state and the snapshot alone, so a new or changed button still
    // counts as unsaved.
    if (!currentButton->writeCmd())
        return;
    if (buttonEditState == Adding) {
        // Built after the write, from the cID the button has by then; 57 gives "O57". The key has
        // to agree with GetKeyIndex, under which the button joins the list below, or the lookup by
        // node would miss it.
        QTreeWidgetItem *node = addNode(rootNode(), QStringLiteral("O") + QString::number(currentButton->cID),
                                        currentButton->ViewName, ButtonImage(currentButton->CmdType));
        {
            // Selected before the button joins the position's list: shown below, once it has.
            const QSignalBlocker quiet(TrCmds);
            TrCmds->setCurrentItem(node);
        }
        setButtonEditState(Chosen);
        positionEntry->Commands()->AddItem(currentButton, currentButton->GetKeyIndex());
        WriteCurrLog(QStringLiteral("增加按钮【") + currentButton->ViewName + QStringLiteral("】"), 3);
        // Shows the button through the normal path, which also renews the snapshot.
        TrCmds_NodeClick(TrCmds->currentItem());
        return;
    }
    // Renames whichever node is current, so the saved button's node has to be the current one;
    // nodeChosen sees to that when it saves on the way to another node.
    if (QTreeWidgetItem *node = TrCmds->currentItem())
        node->setText(0, currentButton->ViewName);
    // From here on the stored values are the ones that changes are measured against.
    keepShownFields();
}

// Empties the fields but leaves currentButton and the snapshot alone. Callers reset currentButton
// first; otherwise the emptied fields would look like unsaved changes.
void Frm_OrderEdit::clearButtonFields()
{
    Txt_Name->clear();
    Txt_Pos->clear();
    Txt_Exp->clear();
    setChecked(QvChkB, false);
    setChecked(QvChkM, false);
    checkLevelBoxes(0);
    TxtLevel->setText(QStringLiteral("0"));
    EditView->ClealAll();
    Fr2->setEnabled(false);
}

void Frm_OrderEdit::QvButDel_Click()
{
    if (!currentButton)
        return;
    // A cID of 0 skips both the question and the stored delete; only the window is cleared then.
    if (currentButton->cID != 0) {
        if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否删除该按钮？"), PublicFunction_Bas::MsgYesNo,
                                        QStringLiteral("删除自定义按钮"))
            != MessageHandler::IdYes)
            return;
        // When the delete fails, the node, the fields and the button all stay.
        if (!currentButton->DelByID(QString::number(currentButton->cID)))
            return;
    }
    // Read now, because the button is released further down.
    const QString key = currentButton->GetKeyIndex();
    // The node's neighbour becomes current without showing its button: the fields stay empty.
    const QSignalBlocker quiet(TrCmds);
    if (QTreeWidgetItem *root = rootNode()) {
        for (int i = 0; i < root->childCount(); ++i) {
            // Compared without regard to case. The loop ends at the node it deletes, since the
            // children after it move up.
            if (root->child(i)->data(0, kKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
                delete root->child(i);
                break;
            }
        }
    }
    // The deleted button is forgotten, so a later save cannot write it back as a new row.
    currentButton.reset();
    clearButtonFields();
    setButtonEditState(NothingChosen);
}

void Frm_OrderEdit::QvButSetLevel_Click()
{
    if (rootOrNothingSelected() || !currentButton) {
        PublicFunction_Bas::ShowMsg(kChooseButton, PublicFunction_Bas::MsgInformation);
        return;
    }
    // Starts from the button's level each time, so ticks left from an earlier opening that was not
    // confirmed are dropped.
    checkLevelBoxes(currentButton->Level);
    FrameLevel->show();
    // The frame overlaps the basic properties group, so it has to lie on top of it.
    FrameLevel->raise();
}

void Frm_OrderEdit::QvButEnter_Click()
{
    if (!currentButton) {
        PublicFunction_Bas::ShowMsg(kChooseButton, PublicFunction_Bas::MsgInformation);
    } else {
        // Each box adds its own bit once: 查看 and 添加 give 1 + 8 = 9, and no box gives 0.
        qint32 level = 0;
        for (int i = 0; i < Chk_view.size(); ++i) {
            if (checked(Chk_view.at(i)))
                level += kLevelBits[i];
        }
        // Changes the button in memory only. The snapshot still holds the old level, so the
        // difference counts as unsaved until the button is saved.
        currentButton->Level = level;
        TxtLevel->setText(QString::number(level));
    }
    FrameLevel->hide();
}

// Adds the default buttons to the position and rebuilds the tree to show them. The names collected
// in present are those that existed before, and they decide whether a message follows.
void Frm_OrderEdit::Comd_AddDef_Click()
{
    if (!positionEntry)
        return;
    // The default buttons are filed under CmdPos, so an empty one falls back to the position's
    // FrmKEY.
    if (positionEntry->CmdPos.isEmpty())
        positionEntry->CmdPos = positionEntry->FrmKEY;
    QStringList present;
    try {
        Commands_cls::AddDefBUt(QStringLiteral("DBGrid"), positionEntry->CmdPos, &present);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::ShowFriendlyDbError(error);
        return;
    }
    // The position is read again before InitPos lists it, so the tree is built from the fresh
    // commands.
    positionEntry->ReRead(positionEntry->FrmKEY);
    InitPos(positionEntry->FrmKEY, false);
    // Usable once per opening: Form_Unload enables it again. After an error above it stays enabled
    // for another try.
    Comd_AddDef->setEnabled(false);
    if (!present.isEmpty())
        PublicFunction_Bas::ShowMsg(defaultButtonsPresent(present), PublicFunction_Bas::MsgInformation);
}

// Accepting, rejecting and closing a QDialog all pass through here, so returning early keeps the
// window open. A window that is not visible is closed without the question.
void Frm_OrderEdit::done(int result)
{
    // 是 saves as 保存 does; a button it refuses (no command chosen) or fails to store keeps the window.
    if (isVisible() && !UnsavedChanges::settle(*this))
        return;
    Form_Unload();
    QDialog::done(result);
}

bool Frm_OrderEdit::saveUnsavedWork()
{
    QvButSave_Click();
    // Saving reports no result of its own, so the answer is read from the state: after success the
    // snapshot is fresh and the button is no longer in Adding.
    return !hasUnsavedChanges();
}

// Puts the dialog back to its starting state. It can be called repeatedly, since positionEntry is
// empty after the first run.
void Frm_OrderEdit::Form_Unload()
{
    if (!positionEntry)
        return;
    try {
        // A failed re-read is reported, and the clearing below still runs.
        positionEntry->ReRead(positionEntry->FrmKEY);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::ShowFriendlyDbError(error);
    }
    // The next opening starts afresh.
    positionEntry.reset();
    // Released before the tree is emptied, so a change of the current node during that finds no
    // button and no unsaved work.
    currentButton.reset();
    TrCmds->clear();
    clearButtonFields();
    FrameLevel->hide();
    Comd_AddDef->setEnabled(true);
    setButtonEditState(NothingChosen);
}
