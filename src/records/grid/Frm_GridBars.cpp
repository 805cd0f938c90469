// The record window's command bar, popup menus and icon buttons, built from one command tree.

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/ImageList.h"
#include "query/FunForm_cls.h"
#include "reports/ReportIni_Cls.h"
#include "reports/Report_Cls.h"
#include "rights/CUser_cls.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "widgets/CommandTile.h"
#include "widgets/SysButtons.h"

namespace {

// Keys of the three top nodes of the command tree. Building, lookup and rebuild all go by them, so
// a node added under another key would not be found by addUserButtons or renderCommandBar.
const QString kPopuMenu = QStringLiteral("PopuMenu");
const QString kDBOption = QStringLiteral("DBOption");
const QString kDBOut = QStringLiteral("DBOut");

// The command id of a user button: the bar's execute event runs its script.
constexpr qint32 kUserButton = 131;

// One fixed command. The texts are plain UTF-8 pointers so that the tables can be constexpr; add()
// turns them into QString. The key must be unique within its level, and picture is a number
// written as text, read later by pictureNumber.
struct CommandItem
{
    const char *key;
    const char *caption;
    const char *picture;
    qint32 id;
};

// Icon buttons of a saved query, offered to the supervisor only.
constexpr CommandItem kQueryDesignItems[] = {
    {"SelWhere", "设置条件过滤", "34", 140},
    {"SelSort", "设置排序栏目", "35", 139},
    {"WhereInput", "设置输入过滤", "33", 138},
};
// The icon buttons every window offers; the list report's item stands after the first two.
constexpr CommandItem kOutputItemsBeforeReport[] = {
    {"ExportFile", "导出到文件", "17", 58},
    {"PrintRecords", "打印", "16", 59},
};
// The order of the entries is the order of the icon buttons.
constexpr CommandItem kOutputItemsAfterReport[] = {
    {"SendMail", "发送Mail", "15", 60},        {"SetColorRow", "填色", "27", 119},
    {"SelectFont", "字体设定", "26", 111},      {"SelectCol", "栏目设定", "23", 54},
    {"FindKeyWord", "查找/替换", "21", 56},     {"FiltrRecords", "查找过滤", "22", 55},
    {"RaTableS", "显示相关信息", "28", 134},    {"SetColor", "设置颜色", "32", 137},
    {"splitGrid", "表格拆分", "41", 155},       {"HelpWord", "帮助文档", "37", 200},
};
constexpr CommandItem kRequery = {"RequeryRecords", "刷新(&R)", "124", 53};
// Runs the same command id as kRequery; only the key and the caption differ between the popup menu
// and the bar.
constexpr CommandItem kRequeryMenu = {"RequeryRecordsmenu", "刷新", "124", 53};
constexpr CommandItem kManageButtons = {"AddButon", "管理按钮", "124", 130};
constexpr CommandItem kDesignReport = {"DesignReport", "设计报表", "29", 120};
constexpr CommandItem kRenameColumn = {"ChangeColName", "修改栏目名称", "912", 150};
constexpr CommandItem kGroupSwitch = {"UiChange", "分类界面切换", "36", 141};

void add(SysButtons &level, const QString &key, const QString &caption, const QString &picture, qint32 id)
{
    // A key already in the level is refused by the collection: a repeated user button shows once.
    level.Add(key, caption, SysButton::FunctionItem, picture, id, 0);
}

void add(SysButtons &level, const CommandItem &item)
{
    add(level, QString::fromUtf8(item.key), QString::fromUtf8(item.caption), QString::fromUtf8(item.picture), item.id);
}

// The report is tested for first because its name is read straight through ReportInfo. The key is
// also used among the icon buttons, with id 123 instead of 124, which does not clash because that
// is another level of the tree.
void addRightClickReport(FunForm_cls &config, SysButtons &popup)
{
    if (config.HasReport(QStringLiteral("MReport")))
        add(popup, QStringLiteral("PrintView"), config.ReportInfo->mReport->rName, QStringLiteral("29"), 124);
}

// The picture number of an icon text; 0 (no picture) when it is not a number.
int pictureNumber(const QString &text)
{
    // "34" gives 34, while an empty text, "abc" and "-3" all give 0.
    bool numeric = false;
    const int number = text.trimmed().toInt(&numeric);
    return numeric && number > 0 ? number : 0;
}

// Fills the command numbers the window asks for where the image list has no picture yet.
void addCommandPictures(QList<QIcon> &list)
{
    // The number is the index in the image list, the same one the command items name as text; the
    // colour is written as red, green, blue.
    struct Picture
    {
        int number;
        QRgb colour;
        const char *glyph;
    };
    static const Picture pictures[] = {
        {15, 0x3c78c8, "@"},  {16, 0x505a6e, "P"},  {17, 0x2e8b57, "→"}, {21, 0xb8860b, "?"},
        {22, 0x8b4513, "F"},  {23, 0x4682b4, "C"},  {26, 0x6a5acd, "A"},  {27, 0xd2691e, "■"},
        {28, 0x20808a, "R"},  {29, 0x8b3a62, "报"}, {32, 0xc04080, "色"}, {33, 0x3d7a3d, "I"},
        {34, 0x3d5a9a, "W"},  {35, 0x7a3d9a, "S"},  {36, 0x6e46aa, "类"}, {37, 0x2f6fb0, "?"},
        {41, 0x5f7f3f, "|"},  {124, 0x2e7dd7, "↻"}, {912, 0x9a6a2e, "T"},
    };
    for (const Picture &picture : pictures) {
        // Grows the list just far enough: number 912 needs 913 entries. The gaps stay null icons,
        // which InitCommandBars leaves out of the image list.
        if (list.size() <= picture.number)
            list.resize(picture.number + 1);
        // A picture already in the list is kept; the drawn tile only fills an empty place.
        if (list.at(picture.number).isNull())
            list[picture.number] = commandTile(QColor(picture.colour), QString::fromUtf8(picture.glyph));
    }
}

} // namespace

// Builds the command tree first, then the pictures, then the bars, and last renders each top node
// by its type: the main menu into the toolbar, the submenu into the popup, the function items into
// icon buttons. It can run again, so it clears earlier bars and reuses existing icon buttons.
void Frm_Grid::InitCommandBars()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    // With no current user the window is built as for an ordinary one.
    const bool supervisor = gCurrUser && gCurrUser->IsSupMan();
    CommandTree = std::make_shared<SysButtons>();

    SysButtons &popup = CommandTree->Add(kPopuMenu, QStringLiteral("记录操作"), SysButton::SubMenu, QString(), 0, 0)
                            ->SysButtons_();
    addRightClickReport(*config, popup);
    SysButtons &bar = CommandTree->Add(kDBOption, QStringLiteral("记录操作"), SysButton::MainMenu, QString(), 0, 0)
                          ->SysButtons_();
    add(bar, kRequery);
    // Needs both nodes above in the tree, since it looks them up by key. Coming after the report
    // and the refresh item, it places the user buttons behind them.
    addUserButtons(true);

    SysButtons &output = CommandTree->Add(kDBOut, QStringLiteral("记录输出"), SysButton::FunctionItem, QString(), 0, 0)
                             ->SysButtons_();
    if (config->TypeFrom == FunForm_cls::TypeFromQuery && supervisor) {
        for (const CommandItem &item : kQueryDesignItems)
            add(output, item);
    }
    for (const CommandItem &item : kOutputItemsBeforeReport)
        add(output, item);
    if (config->HasReport(QStringLiteral("LReport")))
        add(output, QStringLiteral("PrintView"), config->ReportInfo->LReport->rName, QStringLiteral("29"), 123);
    for (const CommandItem &item : kOutputItemsAfterReport)
        add(output, item);
    // The switch is offered only where the form has grouping fields.
    if (!config->GroupS.isEmpty())
        add(output, kGroupSwitch);

    addCommandPictures(Imglist);
    xtp::ImageList images;
    // Starts at 1 because 0 stands for no picture. The list index becomes the icon id, which is
    // what renderCommandBar sets on its controls.
    for (int number = 1; number < Imglist.size(); ++number) {
        if (!Imglist.at(number).isNull())
            images.SetIcon(number, Imglist.at(number));
    }
    CmdBars->SetImageList(images);
    // The two popups of InitPopuRala go with the other bars, so their pointers are cleared;
    // PopuBar and ButtonBar get new bars right below.
    if (CmdBars->Count() > 0) {
        CmdBars->DeleteAll();
        TabPopup = nullptr;
        IndexPopup = nullptr;
    }
    PopuBar = CmdBars->AddPopupBar(QStringLiteral("Popu"));
    ButtonBar = CmdBars->AddToolBar(QStringLiteral("Button"));

    for (const SysButtons::Ptr &top : *CommandTree) {
        if (top->bType == SysButton::MainMenu) {
            renderCommandBar(ButtonBar, top->bName, true);
        } else if (top->bType == SysButton::SubMenu) {
            renderCommandBar(PopuBar, top->bName, false);
        } else if (top->bType == SysButton::FunctionItem && top->hasChildren()) {
            int n = 0;
            for (const SysButtons::Ptr &node : top->SysButtons_()) {
                // More commands than buttons: a further button is made with the parent and
                // geometry of the first, so the list must already hold one. The index n then fits,
                // since the list grows by one at a time.
                if (n >= QvBut_Option.size()) {
                    auto *copy = new QvButton(QvBut_Option.first()->parentWidget());
                    copy->setObjectName(QStringLiteral("QvBut_Option_%1").arg(n));
                    copy->setGeometry(QvBut_Option.first()->geometry());
                    copy->setCaption(QString());
                    QvBut_Option.append(copy);
                }
                QvButton *button = QvBut_Option.at(n);
                // The buttons outlive a rebuild. Without this mark a second run would connect the
                // click again, and one click would run the command twice.
                if (!button->property("ClickWired").toBool()) {
                    button->setProperty("ClickWired", true);
                    // The index is captured by value, so each button keeps its own number while n
                    // counts on.
                    connect(button, &QvButton::Click, this, [this, n] { QvBut_Option_Click(n); });
                }
                button->setToolTip(node->bCaption);
                const int picture = pictureNumber(node->bPic);
                // A number of 0 or one beyond the list sets an empty pixmap, so a reused button
                // does not keep the picture of its former command.
                button->setPictureNormal(picture > 0 && picture < Imglist.size() ? Imglist.at(picture).pixmap(20, 20)
                                                                                  : QPixmap());
                button->setProperty("Tag", QString::number(node->Action_Fun()));
                button->setVisible(true);
                ++n;
            }
        }
    }
    Pic_right_Resize();
}

// Adds the commands stored for this window's position to the bar and the popup, then the fixed
// items. Both nodes must exist in the tree. InitCommandBars calls it with the rights test,
// ReLoadUserButtons without.
void Frm_Grid::addUserButtons(bool withRights)
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const bool supervisor = gCurrUser && gCurrUser->IsSupMan();
    SysButtons &popup = CommandTree->Item(kPopuMenu)->SysButtons_();
    SysButtons &bar = CommandTree->Item(kDBOption)->SysButtons_();

    // Loaded by the first window that needs it and then shared through the global.
    if (!gCommandPositions)
        gCommandPositions = Commands_cls::positions();
    // The position key is the form's key with a G after it: a form "Stock" has its grid buttons
    // under "StockG".
    const QString positionKey = config->KeyStr + QStringLiteral("G");
    gCommandPositions->HasFrmKey(positionKey, config->Caption() + QStringLiteral("--网格"), true);
    PositionEntry = gCommandPositions->Item(positionKey);

    // The level test is numeric: the commands check their rights themselves when they run.
    const qint32 level = withRights && !supervisor && gCurrUser ? gCurrUser->GetUserLevelByKey(rightKey()) : 0;
    for (const std::shared_ptr<Command_Cls> &command : *PositionEntry->Commands()) {
        // Commands of any other type are left out of both the bar and the popup.
        if (command->CmdType != CmdTypeCode::Untyped && command->CmdType != CmdTypeCode::DefaultButton
            && command->CmdType != CmdTypeCode::EditorButton)
            continue;
        // An equal level is enough: a user of level 2 sees a command of level 2 but not one of
        // level 3.
        if (withRights && !supervisor && level < command->Level)
            continue;
        // Cmd_Ver chooses the place: 0 is the bar, 1 the popup, 2 both; another value shows the
        // command in neither.
        if (command->Cmd_Ver == 0 || command->Cmd_Ver == 2)
            add(bar, command->GetKeyIndex(), command->ViewName, QString(), kUserButton);
        if (command->Cmd_Ver == 1 || command->Cmd_Ver == 2)
            add(popup, command->GetKeyIndex(), command->ViewName, QString(), kUserButton);
    }

    // Added after the user's commands, so these items stand at the end. Refresh in the popup is
    // for everyone, the rest for the supervisor.
    if (supervisor)
        add(popup, kRenameColumn);
    add(popup, kRequeryMenu);
    if (supervisor) {
        add(bar, kManageButtons);
        add(bar, kDesignReport);
    }
}

// Appends the children of one tree node to a bar. It clears nothing, so the bar must be new or
// emptied beforehand, or the buttons would show twice.
void Frm_Grid::renderCommandBar(xtp::CommandBar *bar, const QString &nodeKey, bool beginGroup)
{
    if (!bar)
        return;
    for (const SysButtons::Ptr &node : CommandTree->Item(nodeKey)->SysButtons_()) {
        xtp::CommandControl *control = bar->Add(xtp::ControlButton, node->Action_Fun(), node->bCaption);
        control->SetBeginGroup(beginGroup);
        // All user buttons share one command id, so the node's key goes along as the parameter to
        // tell them apart.
        control->SetParameter(node->bName);
        control->SetStyle(xtp::StyleIconAndCaption);
        // User buttons carry no picture text and so get icon id 0.
        control->SetIconId(pictureNumber(node->bPic));
    }
}

// Rebuilds the bar and popup nodes after the user buttons changed; the node of the icon buttons is
// left as it is. Before InitCommandBars has made a tree there is nothing to do. The result is 0 in
// either case.
qint32 Frm_Grid::ReLoadUserButtons()
{
    if (!CommandTree)
        return 0;
    // The old nodes go first, because a key still present would be refused when added again. They
    // now stand behind the icon button node, which does not matter as the bars are rendered by
    // key.
    CommandTree->Remove(kPopuMenu);
    CommandTree->Remove(kDBOption);
    // The right-click report stays in the popup: the rebuild changes the user buttons only.
    addRightClickReport(*FormConfig(),
                        CommandTree->Add(kPopuMenu, QStringLiteral("记录操作"), SysButton::SubMenu, QString(), 0, 0)
                            ->SysButtons_());
    add(CommandTree->Add(kDBOption, QStringLiteral("记录操作"), SysButton::MainMenu, QString(), 0, 0)->SysButtons_(),
        kRequery);
    // Only the supervisor starts this rebuild, and sees every button anyway.
    addUserButtons(false);
    // Only the controls are deleted, not the bar, so ButtonBar stays valid and can be filled
    // again.
    if (ButtonBar) {
        ButtonBar->DeleteControls();
        renderCommandBar(ButtonBar, kDBOption, true);
    }
    if (PopuBar) {
        PopuBar->DeleteControls();
        renderCommandBar(PopuBar, kPopuMenu, false);
    }
    return 0;
}

// Makes the two popups that stand outside the command tree, so their items have neither a
// parameter nor an icon. InitCommandBars deletes them when it rebuilds existing bars, and this
// must run again after that.
void Frm_Grid::InitPopuRala()
{
    struct PopupItem
    {
        qint32 id;
        const char *caption;
    };
    static const PopupItem tabItems[] = {{135, "设置显示条目"}, {136, "删除显示条目"}};
    static const PopupItem indexItems[] = {{400, "添加索引"}, {402, "删除索引"}, {404, "索引总体设置"}};
    TabPopup = CmdBars->AddPopupBar(QStringLiteral("PopuRala"));
    for (const PopupItem &item : tabItems)
        TabPopup->Add(xtp::ControlButton, item.id, QString::fromUtf8(item.caption));
    // Both popups are added under the same name, so they are told apart by the member pointers
    // alone.
    IndexPopup = CmdBars->AddPopupBar(QStringLiteral("PopuRala"));
    for (const PopupItem &item : indexItems)
        IndexPopup->Add(xtp::ControlButton, item.id, QString::fromUtf8(item.caption));
}
