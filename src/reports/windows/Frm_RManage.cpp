/*
 * Edits which reports belong to a table or a saved query, and how they are named and printed. The
 * tree has two modes, marked in the Tag of Pic1: "D" lists tables and queries, "M" lists the
 * program menus, and clicks load settings in "D" alone. A click on a table or query finds its
 * TSysDBSelect row key, reads the settings through m_settings and shows them in the controls. The
 * save button on the strip runs through actionRun to SaveSettings, which gathers the controls into
 * a new list and writes it. Two settings have no field of their own and travel in the Tag of
 * QvBut_Rale and QvBut_Action.
 */
#include "reports/windows/Frm_RManage.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "controls/QvOption.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/xtp/ImageList.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/ReportIni_Cls.h"
#include "reports/Reports_cls.h"
#include "reports/windows/ReportToolControls_p.h"
#include "widgets/KeyedTree.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// The root and the two group nodes have these fixed keys. Entries below the groups carry a prefix,
// "CT" for a table and "CL" for a query, which TreeV_NodeClick uses to tell them apart.
const QString kManageRootKey = QStringLiteral("[Top]");
const QString kManageTableGroup = QStringLiteral("Table");
const QString kManageQueryGroup = QStringLiteral("Select");
// The entry for no report has the same form as a real one: dropping the "R" leaves "0", which is
// the value stored.
const QString kManageNoReportKey = QStringLiteral("R0");
const QString kManagePosition = QStringLiteral("IN Report Area Action");
constexpr int kManageGroupHeight = 1000;

// The settings of the three groups, in group order.
const char *const kManageReportKeys[] = {"LReport", "RReport", "MReport"};
// Runs parallel to kManageReportKeys: the same index gives the report and the display name of one
// group, so both arrays must keep the same order.
const char *const kManageNameKeys[] = {"LReporttxt", "RReporttxt", "MReporttxt"};
// Stored as "1" for direct printing and "0" for preview; when it is read, anything other than "1"
// means preview.
const QString kManageImmediateKey = QStringLiteral("RReportImdy");
const QString kManageWhereKey = QStringLiteral("RReportWhere");
const QString kManageFormulaKey = QStringLiteral("RReportChangeField");

// The image list is fetched on the first call and shared by later ones, so filling the tree and
// the combo boxes does not fetch it again for every picture.
QIcon managePicture(int number)
{
    static const xtp::ImageList pictures = xtp::ImageList::menuImages();
    return pictures.Icon(number);
}

} // namespace

Frm_RManage::Frm_RManage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_RManage"));
    setWindowTitle(QStringLiteral("报表布局"));
    setModal(true);
    // Closing unloads the editor: the next opening starts afresh.
    setAttribute(Qt::WA_DeleteOnClose);

    PicScroll = reporttools::placed(new QWidget(this), QStringLiteral("PicScroll"), 20, 20, 30, 420);
    // The strip's first element is the model the others are made from.
    QvButton *model = reporttools::placed(new QvButton(PicScroll), QStringLiteral("QvBut_Scroll_0"), 10, 15, 420, 390);
    // The model stays hidden at index 0; it lends its geometry to the buttons that
    // BuildScrollStrip creates.
    model->setCaption(QString());
    model->hide();
    QvBut_Scroll << model;

    Pic1 = reporttools::placed(new QWidget(this), QStringLiteral("Pic1"), 3200, 20, 2600, 420);
    QvBut_Data = reporttools::button(Pic1, QStringLiteral("QvBut_Data"), QStringLiteral("设计"), 60, 20);
    QvBut_Menu = reporttools::button(Pic1, QStringLiteral("QvBut_Menu"), QStringLiteral("布局"), 1335, 20);

    TreeV = reporttools::placed(new QTreeWidget(this), QStringLiteral("TreeV"), 10, 450, 3000, 5700);
    TreeV->setHeaderHidden(true);
    m_nodes = std::make_unique<KeyedTree>(TreeV);

    PicR = reporttools::placed(new QWidget(this), QStringLiteral("PicR"), 3080, 450, 7000, 5700);
    Spe1 = reporttools::placed(new QFrame(PicR), QStringLiteral("Spe1"), 0, 0, 6850, 5600);
    Spe1->setFrameShape(QFrame::Box);
    const QString groups[] = {QStringLiteral("列表打印"), QStringLiteral("记录打印"), QStringLiteral("列表右击")};
    const QString explanations[] = {QStringLiteral("设置显示网格时打印预览的报表"),
                                    QStringLiteral("设置录入窗口或右击菜单时报表"),
                                    QStringLiteral("设置显示网格鼠标右击")};
    // Tops in twips. With a height of 1000 the groups end at 1150, 2350 and 3950, and the wider
    // gap before the third one, from 2350 to 2950, holds the print options and their two buttons.
    const int groupTops[] = {150, 1350, 2950};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i);
        QGroupBox *group = reporttools::placed(new QGroupBox(groups[i], PicR), QStringLiteral("PicGroup_") + n, 150,
                                               groupTops[i], 6500, kManageGroupHeight);
        PicGroup[size_t(i)] = group;
        reporttools::placed(new QLabel(explanations[i], group), QStringLiteral("Lab_Exp_") + n, 120, 240, 6000, 255);
        ImgReports[size_t(i)] =
            reporttools::placed(new QComboBox(group), QStringLiteral("ImgReports_") + n, 120, 560, 3000, 315);
        reporttools::placed(new QLabel(QStringLiteral("显示名称:"), group), QStringLiteral("Lab_Name_") + n, 3300, 620,
                            900, 255);
        // Created without an object name; the three boxes get their own names after the loop, once
        // they have been assigned to their members.
        auto *name = reporttools::placed(new QLineEdit(QStringLiteral("打印"), group), QString(), 4260, 560, 2000, 315);
        // The list and record name boxes show a border only while they have the focus.
        name->setFrame(i == 2);
        // The filter goes on the first two boxes; the third keeps its frame and needs no focus
        // handling.
        if (i < 2)
            name->installEventFilter(this);
        Le[size_t(i)] = reporttools::placed(new QFrame(PicR), QStringLiteral("Le_") + n, 300,
                                            groupTops[i] + kManageGroupHeight + 40, 6050, 15);
        Le[size_t(i)]->setFrameShape(QFrame::HLine);
    }
    // Each group holds a single line edit, so the search by type finds the right one. A second
    // line edit added to a group would make this lookup ambiguous.
    Txt_MName = qobject_cast<QLineEdit *>(PicGroup[0]->findChild<QLineEdit *>());
    Txt_SubName = qobject_cast<QLineEdit *>(PicGroup[1]->findChild<QLineEdit *>());
    Txt_MRight = qobject_cast<QLineEdit *>(PicGroup[2]->findChild<QLineEdit *>());
    Txt_MName->setObjectName(QStringLiteral("Txt_MName"));
    Txt_SubName->setObjectName(QStringLiteral("Txt_SubName"));
    Txt_MRight->setObjectName(QStringLiteral("Txt_MRight"));

    // The record report's own settings stay enabled with the groups off.
    QvOpt_Q = reporttools::placed(new QvOption(PicR), QStringLiteral("QvOpt_Q"), 300, 2420, 1400, 300);
    QvOpt_Q->setCaption(QStringLiteral("直接打印"));
    QvOpt_A = reporttools::placed(new QvOption(PicR), QStringLiteral("QvOpt_A"), 1800, 2420, 1400, 300);
    QvOpt_A->setCaption(QStringLiteral("预览打印"));
    QvOpt_A->setValue(true);
    QvBut_Rale = reporttools::button(PicR, QStringLiteral("QvBut_Rale"), QStringLiteral("关联栏目"), 3400, 2380);
    QvBut_Action = reporttools::button(PicR, QStringLiteral("QvBut_Action"), QStringLiteral("执行公式"), 4750, 2380);
    // The Tags start as empty text, so a save or the formula box finds a string there.
    QvBut_Rale->setProperty("Tag", QString());
    QvBut_Action->setProperty("Tag", QString());
    Txt_Action = reporttools::placed(new QTextEdit(PicR), QStringLiteral("Txt_Action"), 150, 4150, 6500, 900);
    Txt_Action->hide();
    QvBut_ActionClose =
        reporttools::button(PicR, QStringLiteral("QvBut_ActionClose"), QStringLiteral("关闭"), 5435, 5100);
    QvBut_ActionClose->hide();

    connect(QvBut_Data, &QvButton::clicked, this, &Frm_RManage::QvBut_Data_Click);
    connect(QvBut_Menu, &QvButton::clicked, this, &Frm_RManage::QvBut_Menu_Click);
    connect(QvBut_Action, &QvButton::clicked, this, &Frm_RManage::QvBut_Action_Click);
    connect(QvBut_ActionClose, &QvButton::clicked, this, &Frm_RManage::QvBut_ActionClose_Click);
    connect(TreeV, &QTreeWidget::itemClicked, this, [this] { TreeV_NodeClick(); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem *node) {
        if (KeyedTree::Key(node) == kManageRootKey)
            node->setExpanded(true);
    });

    resize(tw(10300), tw(7050));
    // The order matters: the lists and the tree need the widgets and m_nodes created above, and
    // the inputs are switched off last, to stay off until a table or query is clicked.
    BuildScrollStrip();
    QvBut_Data_Click();
    FillReportLists();
    EnableInputs(false);
}

Frm_RManage::~Frm_RManage() = default;

// Describes the strip as a SysButtons group first and then makes one QvButton for each item in it.
// Another command needs another strip.Add here and a branch in actionRun.
void Frm_RManage::BuildScrollStrip()
{
    m_buttons = std::make_shared<SysButtons>();
    SysButtons &strip =
        m_buttons->Add(QStringLiteral("DBScroll"), QStringLiteral("操作栏"), SysButton::MainMenu, QString(), 0, 0)
            ->SysButtons_();
    strip.Add(QStringLiteral("rSave"), QStringLiteral("保存"), SysButton::FunctionItem, QStringLiteral("15"), CmdSave,
              34);
    for (const SysButtons::Ptr &group : *m_buttons) {
        if (group->bType != SysButton::MainMenu || group->bName != QLatin1String("DBScroll"))
            continue;
        for (const SysButtons::Ptr &item : group->SysButtons_()) {
            QvButton *model = QvBut_Scroll.constFirst();
            auto *button = new QvButton(PicScroll);
            // The name takes the list size before the button is appended. The hidden model already
            // counts as one, so the first real button is QvBut_Scroll_1.
            button->setObjectName(QStringLiteral("QvBut_Scroll_") + QString::number(QvBut_Scroll.size()));
            button->setGeometry(model->geometry());
            button->setCaption(QString()); // a picture button; its caption is the tool tip
            bool numeric = false;
            // bPic is text; when it is not a number the button is still created, just without a
            // picture.
            const int picture = item->bPic.toInt(&numeric);
            if (numeric)
                button->setPictureNormal(managePicture(picture).pixmap(16, 16));
            button->setToolTip(item->bCaption);
            button->setProperty("Tag", QString::number(item->Action_Fun()));
            button->show();
            // The command number is read from the Tag at the moment of the click, and a Tag that
            // is not a number does nothing.
            connect(button, &QvButton::clicked, this, [this, button] {
                bool isNumber = false;
                const int command = button->property("Tag").toString().toInt(&isNumber);
                if (isNumber)
                    actionRun(command);
            });
            QvBut_Scroll << button;
        }
    }
    int right = 0;
    int left = 10;
    // Starts at 1 to skip the hidden model. One button of 420 twips runs from 10 to 430, which
    // makes the strip 460 wide; a second would start at 440 and end at 860, making it 890.
    for (int i = 1; i < QvBut_Scroll.size(); ++i) {
        QvButton *button = QvBut_Scroll.at(i);
        button->move(tw(left), button->y());
        right = left + twipsOf(button->width());
        left = right + 10;
    }
    PicScroll->setGeometry(tw(20), tw(20), tw(right + 30), PicScroll->height());
    PicScroll->raise();
    PicScroll->show();
}

QString Frm_RManage::ModeMark() const
{
    return Pic1->property("Tag").toString();
}

// The tree is emptied before it is filled because both modes build a root under the same key.
// TreeV_NodeClick later tests the "D" mark set here.
void Frm_RManage::QvBut_Data_Click()
{
    m_nodes->Clear();
    ShowDataTree();
    Pic1->setProperty("Tag", QStringLiteral("D"));
}

void Frm_RManage::QvBut_Menu_Click()
{
    m_nodes->Clear();
    // Marked before the tree is filled, so that clicks are already ignored as setting choices even
    // when ShowMenuTree fails halfway.
    Pic1->setProperty("Tag", QStringLiteral("M"));
    try {
        ShowMenuTree();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kManagePosition, 1);
    }
}

// The root and both groups must be added first, since AddNode looks a group up by key to hang its
// entry below it. Without gDBBase or gReminds the group concerned simply stays empty.
void Frm_RManage::ShowDataTree()
{
    const QString systemName = SysInfo ? SysInfo->sSysName : QString();
    QTreeWidgetItem *root = m_nodes->AddTop(kManageRootKey, systemName, QString(), managePicture(1));
    m_nodes->Add(root, KeyedTree::Place::LastChild, kManageTableGroup, QStringLiteral("表单"), QString(),
                 managePicture(10));
    m_nodes->Add(root, KeyedTree::Place::LastChild, kManageQueryGroup, QStringLiteral("查询"), QString(),
                 managePicture(11));
    if (gDBBase && gDBBase->UserTable) {
        for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable)
            AddNode(table->TableName_str, table->TableCaption(), 9);
    }
    if (gReminds) {
        for (const std::shared_ptr<RemindSub_Cls> &query : *gReminds)
            AddNode(query->RemindID, query->RemindName, 11);
    }
    root->setExpanded(true);
    for (const QString &key : {kManageTableGroup, kManageQueryGroup}) {
        if (QTreeWidgetItem *group = m_nodes->Find(key))
            group->setExpanded(true);
    }
}

void Frm_RManage::ShowMenuTree()
{
    const QString systemName = SysInfo ? SysInfo->sSysName : QString();
    QTreeWidgetItem *root = m_nodes->AddTop(kManageRootKey, systemName, QString(), managePicture(1));
    // A menu's key is "S" followed by its name.
    for (const auto &menu : ProgramMenus())
        m_nodes->Add(root, KeyedTree::Place::LastChild, QLatin1Char('S') + menu->Name_Str, menu->ViewName_str,
                     QString(), managePicture(2));
    root->setExpanded(true);
}

// Kind 9 files an entry under the tables; 6, 10 and 11 file it under the queries; another kind
// adds nothing. A query with key 15 becomes "CL15", and removing the two letters gives back the
// original key.
void Frm_RManage::AddNode(const QString &key, const QString &text, int kind)
{
    if (kind == 9) {
        m_nodes->Add(m_nodes->Find(kManageTableGroup), KeyedTree::Place::LastChild, QStringLiteral("CT") + key, text,
                     QString(), managePicture(8));
    } else if (kind == 6 || kind == 10 || kind == 11) {
        m_nodes->Add(m_nodes->Find(kManageQueryGroup), KeyedTree::Place::LastChild, QStringLiteral("CL") + key, text,
                     QString(), managePicture(7));
    }
}

// Fills the three combo boxes alike. The entry for no report must stay first, because ShowSettings
// falls back to index 0 when a stored report is not found.
void Frm_RManage::FillReportLists()
{
    for (QComboBox *list : ImgReports) {
        list->clear();
        list->addItem(managePicture(14), QStringLiteral("<无>"), kManageNoReportKey);
        if (gReports) {
            for (const std::shared_ptr<Report_Cls> &report : *gReports)
                list->addItem(managePicture(14), report->rName, QLatin1Char('R') + report->ReportID());
        }
        list->setCurrentIndex(0);
    }
}

// Returns the boxes in group order: 0 list, 1 record, 2 right-click. The index is not checked, so
// callers must stay within 0 to 2.
QLineEdit *Frm_RManage::NameBox(int group) const
{
    const QLineEdit *boxes[] = {Txt_MName, Txt_SubName, Txt_MRight};
    return const_cast<QLineEdit *>(boxes[group]);
}

// Switches the three groups with their lists and name boxes. The print options and the two buttons
// beside them are children of PicR, not of a group, and are not touched.
void Frm_RManage::EnableInputs(bool enabled)
{
    for (int i = 0; i < 3; ++i) {
        PicGroup[size_t(i)]->setEnabled(enabled);
        ImgReports[size_t(i)]->setEnabled(enabled);
        NameBox(i)->setEnabled(enabled);
    }
}

// The first group can answer for the others because EnableInputs switches the three together.
bool Frm_RManage::InputsEnabled() const
{
    return PicGroup[0]->isEnabled();
}

// Turns the clicked node into the key of its settings row, then reads and shows that row. An error
// on the way is logged, and the inputs keep the state they had.
void Frm_RManage::TreeV_NodeClick()
{
    QTreeWidgetItem *node = TreeV->currentItem();
    if (ModeMark() != QLatin1String("D") || !node)
        return;
    const QString key = KeyedTree::Key(node);
    try {
        QString rowKey;
        if (key.startsWith(QLatin1String("CL"))) {
            // A query's node key already contains the row key: "CL15" gives "15".
            rowKey = key.mid(2);
        } else if (key.startsWith(QLatin1String("CT"))) {
            if (!gSQLAction)
                throw TrappedError::objectNotSet();
            // A table's node carries just the table name, so the row key is looked up in
            // TSysDBSelect; "CTOrders" searches for sMaintable equal to Orders. The name is passed
            // through SqlTextLiteral, so a quote in it stays part of the value.
            rowKey = vb::CStr(gSQLAction->SQLBakValue(
                QStringLiteral("Select Sel_XH From TSysDBSelect Where sType='9' and  sMaintable=")
                    + PublicFunction_Bas::SqlTextLiteral(key.mid(2)),
                true));
        } else if (key.startsWith(QLatin1String("CS"))) {
            return;
        } else {
            // The root and the two group nodes come here: they have no settings, so the inputs are
            // switched off.
            EnableInputs(false);
            return;
        }
        // Created at the first table or query click and reused afterwards. While it is still null,
        // SaveSettings returns without writing.
        if (!m_settings)
            m_settings = std::make_shared<ReportIni_Cls>();
        // Set here rather than through ReadConfig, which keeps the old row for an empty key: a
        // ledger without a view row shows the defaults.
        m_settings->ReportKey = rowKey;
        m_settings->ReadConfig(QString());
        ShowSettings();
        EnableInputs(true);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kManagePosition, 1);
    }
}

void Frm_RManage::ShowSettings()
{
    // Each control takes its own value: a report that is not listed shows "<无>", a missing
    // setting an empty box.
    for (int i = 0; i < 3; ++i) {
        QComboBox *list = ImgReports[size_t(i)];
        // A stored "12" is searched as "R12" and a stored "0" matches "R0", the entry for no
        // report. A missing setting gives just "R", which is not in the list, so findData returns
        // -1 and index 0 is used.
        const int index =
            list->findData(QLatin1Char('R') + m_settings->GetPeportKey(QLatin1String(kManageReportKeys[i])));
        list->setCurrentIndex(index >= 0 ? index : 0);
        NameBox(i)->setText(m_settings->GetPeportKey(QLatin1String(kManageNameKeys[i])));
    }
    // The relation and formula texts wait in the button Tags until SaveSettings reads them back,
    // so a save keeps them even when the user has not opened them.
    QvBut_Rale->setProperty("Tag", m_settings->GetPeportKey(kManageWhereKey));
    QvBut_Action->setProperty("Tag", m_settings->GetPeportKey(kManageFormulaKey));
    const bool immediate = m_settings->GetPeportKey(kManageImmediateKey) == QLatin1String("1");
    QvOpt_Q->setValue(immediate);
    QvOpt_A->setValue(!immediate);
}

// Catches what the command throws, so a failed save is logged here and does not leave the button's
// click handler. A number other than CmdSave is ignored.
void Frm_RManage::actionRun(int command)
{
    try {
        if (command == CmdSave)
            SaveSettings();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kManagePosition, 1);
    }
}

// Needs a loaded m_settings and a selected node, and returns quietly otherwise. The list is
// written under the ReportKey that the last table or query click stored in m_settings.
void Frm_RManage::SaveSettings()
{
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!m_settings || !node)
        return;
    // A new list of the nine settings: the stored text holds no other item, and a list handed to a
    // saved query is never changed afterwards by a later save.
    auto list = std::make_shared<KeyedCollection<QString>>();
    const auto put = [&list](const QString &key, const QString &value) {
        list->Add(std::make_shared<QString>(value), key);
    };
    for (int i = 0; i < 3; ++i) {
        // The item data "R12" gives "12" and the entry for no report gives "0". Without a current
        // entry the text is empty, which is not numeric, so "0" is stored.
        const QString id = ImgReports[size_t(i)]->currentData().toString().mid(1);
        put(QLatin1String(kManageReportKeys[i]), vb::IsNumeric(id) ? id : QStringLiteral("0"));
        put(QLatin1String(kManageNameKeys[i]), NameBox(i)->text().trimmed());
    }
    put(kManageWhereKey, QvBut_Rale->property("Tag").toString());
    put(kManageFormulaKey, QvBut_Action->property("Tag").toString());
    put(kManageImmediateKey, QvOpt_Q->Value() ? QStringLiteral("1") : QStringLiteral("0"));
    // The shown list changes only with a write that succeeded.
    const std::shared_ptr<KeyedCollection<QString>> shown = m_settings->propertyList;
    // WriteConfig takes no list as an argument, so the new one is put into m_settings before the
    // call; when it returns false, the earlier list goes back.
    m_settings->propertyList = list;
    if (!m_settings->WriteConfig()) {
        m_settings->propertyList = shown;
        return;
    }
    // A saved query keeps its settings in memory; a ledger's are read from its row each time.
    if (node->parent() && KeyedTree::Key(node->parent()) == kManageQueryGroup && gReminds) {
        // The parent check has shown that this is a query node, so dropping the two letters of
        // "CL" leaves the key used in gReminds. The Exists test skips a query that is no longer
        // loaded.
        const QString id = KeyedTree::Key(node).mid(2);
        if (gReminds->Exists(id))
            gReminds->Item(id)->SetConFigList(list);
    }
}

// Opens the formula editor with the text held in the button's Tag.
void Frm_RManage::QvBut_Action_Click()
{
    Txt_Action->setPlainText(QvBut_Action->property("Tag").toString());
    Txt_Action->show();
    QvBut_ActionClose->show();
}

// Closing is the step that takes over the edited text: SaveSettings reads the Tag, not the editor.
// toPlainText drops any formatting that was pasted in.
void Frm_RManage::QvBut_ActionClose_Click()
{
    Txt_Action->hide();
    QvBut_ActionClose->hide();
    QvBut_Action->setProperty("Tag", Txt_Action->toPlainText());
}

// Only the frame changes here. The event goes on to the base class and the box still receives it,
// so focus and cursor work as usual.
bool Frm_RManage::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn)
            box->setFrame(true);
        else if (event->type() == QEvent::FocusOut)
            box->setFrame(false);
    }
    return QDialog::eventFilter(watched, event);
}

// Works in twips and keeps the tree's width, giving the rest to the right-hand pane. At 10300 by
// 7050, with a tree width of 3000, both panes are 7050 - 900 = 6150 high and PicR is 10300 - 3250
// = 7050 wide, apart from pixel rounding. The lower bounds of 0 prevent negative sizes in a very
// small window.
void Frm_RManage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int formWidth = twipsOf(width());
    const int formHeight = twipsOf(height());
    const int treeWidth = twipsOf(TreeV->width());
    const int treeHeight = std::max(0, formHeight - 900);
    TreeV->setGeometry(tw(10), tw(450), TreeV->width(), tw(treeHeight));
    PicR->setGeometry(tw(treeWidth + 80), tw(450), tw(std::max(0, formWidth - (treeWidth + 250))), tw(treeHeight));
    // Measured from the new width of PicR, so it has to follow the setGeometry call above. A pane
    // of 7050 gives a frame of 6900.
    const int frameWidth = std::max(0, twipsOf(PicR->width()) - 150);
    Spe1->resize(tw(frameWidth), tw(std::max(0, twipsOf(PicR->height()) - 100)));
    for (QFrame *line : Le)
        line->resize(tw(std::max(0, frameWidth - 500 - twipsOf(line->x()))), line->height());
}
