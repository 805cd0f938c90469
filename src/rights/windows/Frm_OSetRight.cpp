/*
 * Sets function rights and data rights of users and roles, and the roles of posts, through one
 * shared array of boxes. ChooseHolder loads the holder, SwitchClass fills the rights list for one
 * class, ChooseRight picks the entry, and the boxes are drawn from the right held. BoxClicked and
 * the condition methods change just the holder object in memory and raise a changed flag; Save
 * writes to the database and lowers it. Pending edits are stored under the current class and
 * source, so AskUnsaved has to run before either changes. m_quiet silences the tree signals while
 * code changes the trees.
 */
#include "rights/windows/Frm_OSetRight.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/RControlRight.h"
#include "rights/RightsGuard.h"
#include "rights/Role_Cls.h"
#include "rights/windows/FunctionKeys.h"
#include "rights/windows/ItemRightsText.h"
#include "rights/windows/PostRoleBoxes.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/KeyedTree.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Where a holder-tree node keeps the key it stands for; the tree's own keys carry the kind too, so
// a user named like a role key or a root is listed beside it.
constexpr int kSetRightNodeKeyRole = Qt::UserRole + 2;

// The root keys of the holder tree and the switch tree are private to this window. The four list
// keys below are also compared with keys of the function catalogue, so changing one would cut that
// catalogue entry off from its items.
const QString kSetRightUsersRoot = QStringLiteral("UserListSR");
const QString kSetRightRolesRoot = QStringLiteral("RoleLIstSR");
const QString kSetRightControlKey = QStringLiteral("ControlRightKeySR");
const QString kSetRightDataKey = QStringLiteral("DataRightKeySR");
const QString kSetRightFirstTable = QStringLiteral("FirstTable");
const QString kSetRightFirstSelect = QStringLiteral("FirstSelect");
const QString kSetRightFirstSum = QStringLiteral("FirstSum");
const QString kSetRightFirstReport = QStringLiteral("FirstReport");
const QString kSetRightSaveTitle = QStringLiteral("保存提示：");
const QString kSetRightSavePosition = QStringLiteral("Err on Save Data!");
const QString kSetRightNoCondition = QStringLiteral("（无条件）");
constexpr qint32 kSetRightOkCancel = 1;
constexpr qint32 kSetRightYesNoQuestion = 4 + 32;
constexpr int kSetRightConditionHeight = 900;
constexpr int kSetRightGap = 30;
constexpr qint32 kSetRightNoticeKind = 2;
// The box positions stay in twips: they are passed on unconverted, together with a panel height
// turned back into twips by twipsOf.
constexpr int kSetRightBoxLeft = 120;
constexpr int kSetRightBoxTop = 120;
constexpr int kSetRightChooseWidth = 6200;
// This is also the highest picture number: the constructor draws pictures from 1 up to it.
constexpr int kSetRightSelectedImage = 16;
constexpr int kSetRightButtonControl = 1;

QString setRightTreeKey(QChar kind, const QString &key)
{
    // The first letter is T for a root, U for a user, R for a role and O for an organisation node,
    // so the user "li" is "U|li".
    return QString(kind) + QLatin1Char('|') + key;
}

// A picture for each number of the window's image list: drawn marks, no files needed.
QIcon setRightPicture(int number)
{
    static const QColor colours[] = {Qt::darkGreen, Qt::darkRed,   Qt::darkBlue,   Qt::darkCyan,
                                     Qt::darkYellow, Qt::darkMagenta, Qt::blue,    Qt::darkGray};
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The eight colours repeat, so 12 and 4 share one; the shape tells them apart, since 12 to 15
    // are drawn as plain rectangles, the selected mark as a circle and the rest with rounded
    // corners.
    painter.setBrush(colours[number % 8]);
    painter.setPen(Qt::NoPen);
    if (number == kSetRightSelectedImage)
        painter.drawEllipse(3, 3, 10, 10);
    else if (number >= 12 && number <= 15)
        painter.drawRect(2, 3, 12, 10);
    else
        painter.drawRoundedRect(2, 2, 12, 12, 3, 3);
    return QIcon(picture);
}

// The rows of a list with the kind of its items as the catalogue gives it.
struct SetRightRoot
{
    // Points at the constant itself: fillRootItems tells the lists apart by this address, while
    // setRightRootOf compares the text.
    const QString *key;
    const char *text;
    int image;
    // Written as the tag of the root and of the items below it.
    int kind;
};

// The order here is the order of the lists under the data rights.
const SetRightRoot kSetRightRoots[] = {
    {&kSetRightFirstTable, "台帐列表", 12, 8},
    {&kSetRightFirstSelect, "查询列表", 13, 9},
    {&kSetRightFirstSum, "统计列表", 14, 10},
    {&kSetRightFirstReport, "报表列表", 15, 11},
};

// The answer points into the fixed table, so nobody has to free it. Null means that the key is not
// one of the four lists, which callers use as the test for a plain function entry.
const SetRightRoot *setRightRootOf(const QString &key)
{
    for (const SetRightRoot &root : kSetRightRoots) {
        if (key == *root.key)
            return &root;
    }
    return nullptr;
}

} // namespace

Frm_OSetRight::Frm_OSetRight(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_OSetRight"));
    setWindowTitle(QStringLiteral("系统权限设置"));
    setSizeGripEnabled(true);
    resize(tw(12315), tw(9300));
    for (int number = 1; number <= kSetRightSelectedImage; ++number)
        ImgOragenise.SetIcon(number, setRightPicture(number));
    buildControls();
}

Frm_OSetRight::~Frm_OSetRight() = default;

void Frm_OSetRight::buildControls()
{
    // Controls are created without positions; layoutControls places them on opening and on a
    // change of size. Everything the administrator chooses with sits on the left panel, the boxes
    // on the right one.
    PicChooseSR = new QWidget(this);
    PicChooseSR->setObjectName(QStringLiteral("PicChooseSR"));
    setBackColor(PicChooseSR, Qt::white);
    // Without tracking, Qt reports moves just while a button is held, and eventFilter would miss
    // the pointer coming back over this panel.
    PicChooseSR->setMouseTracking(true);
    PicChooseSR->installEventFilter(this);
    PicRightSetSR = new QWidget(this);
    PicRightSetSR->setObjectName(QStringLiteral("PicRightSetSR"));
    setBackColor(PicRightSetSR, Qt::white);

    const auto makeTree = [this](const char *name) {
        auto *tree = new QTreeWidget(PicChooseSR);
        tree->setObjectName(QLatin1String(name));
        tree->setHeaderHidden(true);
        tree->setMouseTracking(true);
        // A tree receives its mouse events on the viewport, so tracking and the filter are needed
        // there as well as on the tree.
        tree->viewport()->setMouseTracking(true);
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
        return tree;
    };
    TVRoleSR = makeTree("TVRoleSR");
    TVDataControlSR = makeTree("TVDataControlSR");
    TVRightsListSR = makeTree("TVRightsListSR");
    // The three trees find their keys without regard to case, so two keys that differ just in case
    // count as one.
    m_holders = std::make_unique<KeyedTree>(TVRoleSR, Qt::CaseInsensitive);
    m_switch = std::make_unique<KeyedTree>(TVDataControlSR, Qt::CaseInsensitive);
    m_rights = std::make_unique<KeyedTree>(TVRightsListSR, Qt::CaseInsensitive);

    CheRefuseSelfSR = new QCheckBox(QStringLiteral("设置为禁止权限"), PicChooseSR);
    CheRefuseSelfSR->setObjectName(QStringLiteral("CheRefuseSelfSR"));
    // Sizes given here feed layoutControls, which puts the switch tree under this box and the save
    // button beside it by reading their actual width and height.
    CheRefuseSelfSR->resize(tw(1800), tw(300));
    const auto makeButton = [this](const char *name, const char *caption) {
        auto *button = new QvButton(PicChooseSR);
        button->setObjectName(QLatin1String(name));
        button->setCaption(QString::fromUtf8(caption));
        button->resize(tw(1215), tw(375));
        return button;
    };
    QvButSaveSR = makeButton("QvButSaveSR", "保存");
    QvButSetConditionSR = makeButton("QvButSetConditionSR", "条件设置");
    QvButClearConditionSR = makeButton("QvButClearConditionSR", "清除条件");
    TVDataControlSR->resize(tw(1800), tw(900));
    LabConditionSR = new QLabel(QStringLiteral("行条件："), PicChooseSR);
    LabConditionSR->setObjectName(QStringLiteral("LabConditionSR"));
    TxtConditionSR = new QPlainTextEdit(PicChooseSR);
    TxtConditionSR->setObjectName(QStringLiteral("TxtConditionSR"));
    TxtConditionSR->setReadOnly(true);
    TxtConditionSR->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    CheRightSR = new CheckBoxArray(PicRightSetSR);
    CheRightSR->setObjectName(QStringLiteral("CheRightSR"));
    CheRightSR->setVisible(0, false);

    ComBarSR = new xtp::CommandBars(static_cast<QWidget *>(this));
    ComBarSR->setObjectName(QStringLiteral("ComBarSR"));

    // Every selection of a tree counts as a click, by mouse or keyboard; a click on the node
    // already chosen comes through itemClicked.
    const auto follow = [this](QTreeWidget *tree, void (Frm_OSetRight::*choose)(QTreeWidgetItem *)) {
        // A mouse click on another node runs the chosen method twice, once when the current node
        // changes and again for itemClicked. The methods connected here must bear that:
        // SwitchClass returns for the same class, and chooseUser and chooseRole keep a holder
        // already loaded.
        connect(tree, &QTreeWidget::currentItemChanged, this, [this, choose](QTreeWidgetItem *current) {
            if (!m_quiet && current)
                (this->*choose)(current);
        });
        connect(tree, &QTreeWidget::itemClicked, this, [this, tree, choose](QTreeWidgetItem *item) {
            if (!m_quiet && item && item == tree->currentItem())
                (this->*choose)(item);
        });
    };
    follow(TVRoleSR, &Frm_OSetRight::ChooseHolder);
    follow(TVDataControlSR, &Frm_OSetRight::SwitchClass);
    follow(TVRightsListSR, &Frm_OSetRight::ChooseRight);
    connect(TVRightsListSR, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *entry, int) {
        // Ticking an entry ticks its items; the ticks are read only when function rights are saved.
        if (m_quiet || !entry || entry->childCount() == 0)
            return;
        const Qt::CheckState state = entry->checkState(0);
        // Setting a child fires itemChanged again; that call returns at once because the child has
        // no items of its own.
        for (int i = 0; i < entry->childCount(); ++i)
            entry->child(i)->setCheckState(0, state);
    });
    // clicked comes from the user alone, so the setChecked in opening does not start a question
    // about unsaved edits.
    connect(CheRefuseSelfSR, &QCheckBox::clicked, this, &Frm_OSetRight::RefuseSwitchClicked);
    connect(CheRightSR, &CheckBoxArray::Click, this, &Frm_OSetRight::BoxClicked);
    connect(QvButSaveSR, &QvButton::Click, this, &Frm_OSetRight::Save);
    connect(QvButSetConditionSR, &QvButton::Click, this, &Frm_OSetRight::SetCondition);
    connect(QvButClearConditionSR, &QvButton::Click, this, &Frm_OSetRight::ClearCondition);
    connect(ComBarSR, &xtp::CommandBars::Execute, this, [this](int id) {
        if (id == CommandAddRole)
            AddRole();
        else if (id == CommandDeleteRole)
            DeleteRole();
    });
}

void Frm_OSetRight::SetOrgButton(SysButton *node)
{
    // Has to be set before the window opens, since opening fills the tree from it. findPost walks
    // from the same node again later, so the node must outlive the showing.
    OrgNodeSR = node;
}

void Frm_OSetRight::SetShowMode(int mode)
{
    // Read while the holder tree is filled and again by findPost, so it has to be set before
    // opening and left alone while the window is up.
    ShowModeSR = mode;
}

void Frm_OSetRight::BackWhereValue(const QString &condition)
{
    // SetCondition empties ConditionSR before it runs the condition builder and reads it
    // afterwards; the text put here in between is the condition it takes.
    ConditionSR = condition;
}

int Frm_OSetRight::exec()
{
    if (!RightsGuard::MayOpenUserAdmin())
        return int(Rejected);
    opening();
    // QDialog::exec goes through setVisible, which would otherwise check the right again and reset
    // the window a second time.
    m_openedForExec = true;
    const int answer = QDialog::exec();
    m_openedForExec = false;
    return answer;
}

void Frm_OSetRight::setVisible(bool visible)
{
    if (visible && !isVisible() && !m_openedForExec) {
        // Every opening starts from a new window's state, for the shared window too.
        if (!RightsGuard::MayOpenUserAdmin())
            return;
        opening();
    }
    QDialog::setVisible(visible);
}

// --- opening and layout ---------------------------------------------------------------------------

void Frm_OSetRight::opening()
{
    // Clearing the trees changes their current nodes; without the silence the choose methods would
    // run on a half-reset window.
    m_quiet = true;
    PostNodeSR = nullptr;
    // Dropping the cached holders and lists makes this opening read them again, so changes made
    // elsewhere since the last showing appear.
    EditUserSR.reset();
    EditRoleSR.reset();
    AllUsersSR.reset();
    AllRolesSR.reset();
    ControlRightsSR.reset();
    HolderKindSR = 0;
    EntryKeySR.clear();
    RightKeySR.clear();
    ConditionSR.clear();
    m_holders->Clear();
    m_switch->Clear();
    m_rights->Clear();

    RightClassSR = 0;
    UserChangedSR = RoleChangedSR = PostChangedSR = false;
    hideBoxes();
    // Comes before the holder tree is filled, because choosing the first user there switches the
    // choosers on again.
    enableChoosers(false);
    RightSourceSR = RightSourceOwn;
    CheRefuseSelfSR->setChecked(false);
    layoutControls();
    buildPopup();
    m_quiet = false;
    // Runs after the reset is complete, since it may choose a first user and with that read rights
    // and set HolderKindSR.
    fillHolderTree();
    m_quiet = true;
    fillSwitchTree();
    m_quiet = false;
    showCondition();
}

void Frm_OSetRight::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void Frm_OSetRight::layoutControls()
{
    const int height = this->height();
    PicChooseSR->setGeometry(0, 0, tw(kSetRightChooseWidth), height);
    // At the starting width of 12315 twips this leaves 12315 - 6200 - 150 = 5965 for the boxes. A
    // window narrower than the left panel gives 0 instead of a negative width.
    const int rightWidth = std::max(0, width() - tw(kSetRightChooseWidth) - tw(150));
    PicRightSetSR->setGeometry(width() - rightWidth, 0, rightWidth, height);
    CheRightSR->setGeometry(0, 0, rightWidth, height);

    const int treeHeight = int(PicChooseSR->height() * 0.95);
    TVRoleSR->setGeometry(0, tw(120), tw(2655), treeHeight);
    const int treeBottom = TVRoleSR->y() + TVRoleSR->height();
    CheRefuseSelfSR->move(TVRoleSR->x() + TVRoleSR->width() + tw(15), TVRoleSR->y());
    TVDataControlSR->move(CheRefuseSelfSR->x(), CheRefuseSelfSR->y() + CheRefuseSelfSR->height());
    QvButSaveSR->move(CheRefuseSelfSR->x() + CheRefuseSelfSR->width(), CheRefuseSelfSR->y());
    // Lines up the lower edges of this button and the switch tree: with the sizes from
    // buildControls it starts at 120 + 300 + 900 - 375 = 945 twips.
    QvButSetConditionSR->move(QvButSaveSR->x(),
                              TVDataControlSR->y() + TVDataControlSR->height() - QvButSetConditionSR->height());
    const int listTop = TVDataControlSR->y() + TVDataControlSR->height() + tw(15);
    // Under the rights list: the caption of the condition with its clear button, then the condition.
    const int columnLeft = CheRefuseSelfSR->x();
    const int columnWidth = tw(3500);
    // The column is laid out upwards from the lower edge of the holder tree. At a height of 9300
    // twips the tree ends at 120 + 8835 = 8955, so the condition starts at 8055 and its caption at
    // 7650. The rights list then gets what lies between 1335 and 7620, that is 6285.
    const int conditionTop = treeBottom - tw(kSetRightConditionHeight);
    const int captionTop = conditionTop - tw(kSetRightGap) - QvButClearConditionSR->height();
    // In a low window the caption can rise above the top of the list; the height then stops at 0.
    TVRightsListSR->setGeometry(columnLeft, listTop, columnWidth, std::max(0, captionTop - tw(kSetRightGap) - listTop));
    QvButClearConditionSR->move(columnLeft + columnWidth - QvButClearConditionSR->width(), captionTop);
    LabConditionSR->setGeometry(columnLeft, captionTop, columnWidth - QvButClearConditionSR->width(),
                                QvButClearConditionSR->height());
    TxtConditionSR->setGeometry(columnLeft, conditionTop, columnWidth, tw(kSetRightConditionHeight));
}

void Frm_OSetRight::buildPopup()
{
    // opening runs again for a window that is shown repeatedly; without this test the menu would
    // be built anew at each showing.
    if (RolePopupSR)
        return;
    // The image list is handed over first, because the icon ids set below are picture numbers of
    // it.
    ComBarSR->SetImageList(ImgOragenise);
    RolePopupSR = ComBarSR->AddPopupBar(QStringLiteral("Popu"));
    RolePopupSR->Add(kSetRightButtonControl, CommandAddRole, QStringLiteral("添加角色"))->SetIconId(1);
    RolePopupSR->Add(kSetRightButtonControl, CommandDeleteRole, QStringLiteral("删除角色"))->SetIconId(2);
}

void Frm_OSetRight::ShowRolePopup(const QPoint &globalPos)
{
    if (QTreeWidgetItem *selected = TVRoleSR->currentItem()) {
        // Deleting is offered for a role node and greyed for the others. With no current node the
        // entry keeps its last state, and DeleteRole makes its own check.
        if (xtp::CommandControl *remove = RolePopupSR->FindControl(CommandDeleteRole))
            remove->setEnabled(KeyedTree::Tag(selected).toInt() == HolderRole);
    }
    RolePopupSR->ShowPopup(globalPos);
}

// --- the holder tree -------------------------------------------------------------------------------

QString Frm_OSetRight::NodeKey(const QTreeWidgetItem *node)
{
    // Returns the bare key without the kind letter, "RoleA" for the node "R|RoleA". A null node
    // gives an empty text, so findPost may pass the parent of a top node.
    return node ? node->data(0, kSetRightNodeKeyRole).toString() : QString();
}

QTreeWidgetItem *Frm_OSetRight::UserNode(const QString &userName) const
{
    return m_holders->Find(setRightTreeKey(QLatin1Char('U'), userName));
}

QTreeWidgetItem *Frm_OSetRight::RoleNode(const QString &roleKey) const
{
    return m_holders->Find(setRightTreeKey(QLatin1Char('R'), roleKey));
}

QTreeWidgetItem *Frm_OSetRight::OrgNode(const QString &orKey) const
{
    // When several nodes share a key this finds the first one; the later ones carry a suffix added
    // by addOrganisationNode.
    return m_holders->Find(setRightTreeKey(QLatin1Char('O'), orKey));
}

QTreeWidgetItem *Frm_OSetRight::RightsEntry(const QString &key) const
{
    return m_rights->Find(key);
}

void Frm_OSetRight::fillHolderTree()
{
    const auto add = [this](QTreeWidgetItem *parent, QChar kind, const QString &key, const QString &text, int image,
                            const QString &tag) {
        // Picture 8 marks the root headings, which keep it when selected; the other nodes change
        // to the selected mark.
        QTreeWidgetItem *node =
            parent ? m_holders->Add(parent, KeyedTree::Place::LastChild, setRightTreeKey(kind, key), text, tag,
                                    ImgOragenise.Icon(image), ImgOragenise.Icon(kSetRightSelectedImage))
                   : m_holders->AddTop(setRightTreeKey(kind, key), text, tag, ImgOragenise.Icon(image),
                                       ImgOragenise.Icon(image == 8 ? 8 : kSetRightSelectedImage));
        // The bare key is kept beside the tree key, as NodeKey reads it back without having to
        // take the kind letter off.
        if (node)
            node->setData(0, kSetRightNodeKeyRole, key);
        return node;
    };
    QTreeWidgetItem *firstUser = nullptr;
    if (ShowModeSR == RightsWindowOrganisationNode) {
        if (OrgNodeSR && OrgNodeSR->bVarObject)
            setWindowTitle(OrgNodeSR->bVarObject->OrName);
        // Roles are read in this mode too, since a post's boxes stand for the roles in AllRolesSR.
        // Users are not, so no first user is chosen at the end.
        AllRolesSR = PublicFunction_Bas::GetAllRoles();
        if (OrgNodeSR)
            addOrganisationNode(OrgNodeSR, nullptr);
    } else {
        AllUsersSR = PublicFunction_Bas::GetAllUsers();
        AllRolesSR = PublicFunction_Bas::GetAllRoles();
        if (AllUsersSR && AllUsersSR->Count() > 0) {
            QTreeWidgetItem *root = add(nullptr, QLatin1Char('T'), kSetRightUsersRoot, QStringLiteral("用户列表"), 8,
                                        QString());
            for (const std::shared_ptr<CUser_cls> &user : *AllUsersSR) {
                QTreeWidgetItem *node = add(root, QLatin1Char('U'), user->uName, user->uName, 7,
                                            QString::number(HolderUser));
                if (!firstUser)
                    firstUser = node;
            }
            root->setExpanded(true);
        }
        setWindowTitle(QStringLiteral("系统权限设置"));
    }
    // Without roles there is no heading, and addRoleNode would then add nothing; AddRole creates
    // the heading when the first role arrives.
    if (AllRolesSR && AllRolesSR->Count() > 0) {
        add(nullptr, QLatin1Char('T'), kSetRightRolesRoot, QStringLiteral("角色列表"), 8, QString());
        for (const std::shared_ptr<Role_Cls> &role : *AllRolesSR)
            addRoleNode(*role);
    }
    if (firstUser) {
        const bool quiet = m_quiet;
        // The node is made current in silence and chosen by a direct call, so ChooseHolder runs
        // once and also runs when the node was current already. The former state of m_quiet is put
        // back, not simply false.
        m_quiet = true;
        TVRoleSR->setCurrentItem(firstUser);
        m_quiet = quiet;
        ChooseHolder(firstUser);
    }
}

void Frm_OSetRight::addOrganisationNode(SysButton *node, QTreeWidgetItem *parent)
{
    const std::shared_ptr<OrPartVare_Cls> record = node->bVarObject;
    if (!record)
        return; // left out with its subtree
    static const int images[] = {0, 4, 5, 6, 7};
    const int type = record->OrType;
    // Types 1 to 4 take pictures 4 to 7; a type outside that range gets 7 and cannot read past the
    // array.
    const int image = type >= 1 && type <= 4 ? images[type] : 7;
    // Two nodes of one key are both listed: the second keyed apart.
    QString treeKey = setRightTreeKey(QLatin1Char('O'), record->OrKey);
    // A repeated key "D1" is listed as "O|D1", then "O|D1#2", then "O|D1#3". The bare key stored
    // on the node stays "D1" for each of them.
    for (int n = 2; m_holders->Exists(treeKey); ++n)
        treeKey = setRightTreeKey(QLatin1Char('O'), record->OrKey) + QLatin1Char('#') + QString::number(n);
    // The record's type becomes the tag, which ChooseHolder reads as the holder kind. A type that
    // is no holder kind lands in its default case and shows no boxes.
    QTreeWidgetItem *item =
        parent ? m_holders->Add(parent, KeyedTree::Place::LastChild, treeKey, record->OrName, QString::number(type),
                                ImgOragenise.Icon(image), ImgOragenise.Icon(kSetRightSelectedImage))
               : m_holders->AddTop(treeKey, record->OrName, QString::number(type), ImgOragenise.Icon(image),
                                   ImgOragenise.Icon(kSetRightSelectedImage));
    if (!item)
        return;
    item->setData(0, kSetRightNodeKeyRole, record->OrKey);
    if (node->hasChildren()) {
        for (const SysButtons::Ptr &child : node->SysButtons_())
            addOrganisationNode(child.get(), item);
    }
    item->setExpanded(true);
}

QTreeWidgetItem *Frm_OSetRight::addRoleNode(const Role_Cls &role)
{
    // The role heading must exist before this call; otherwise the role is not listed and null
    // comes back.
    QTreeWidgetItem *root = m_holders->Find(setRightTreeKey(QLatin1Char('T'), kSetRightRolesRoot));
    if (!root)
        return nullptr;
    QTreeWidgetItem *node = m_holders->Add(root, KeyedTree::Place::LastChild, setRightTreeKey(QLatin1Char('R'), role.crKey),
                                           role.CRName, QString::number(HolderRole), ImgOragenise.Icon(9),
                                           ImgOragenise.Icon(kSetRightSelectedImage));
    if (node)
        node->setData(0, kSetRightNodeKeyRole, role.crKey);
    return node;
}

void Frm_OSetRight::enableChoosers(bool enabled)
{
    CheRefuseSelfSR->setEnabled(enabled);
    // The enabled state of this tree is also the mark of what the boxes mean: enabled, they are
    // rights of a user or role; disabled, they are roles of a post. mayChangeHolder and BoxClicked
    // decide by it.
    TVDataControlSR->setEnabled(enabled);
    TVRightsListSR->setEnabled(enabled);
    QvButSetConditionSR->setEnabled(enabled);
    // The clear button is switched off here but not on, because it also needs a condition to
    // clear; showCondition decides that.
    if (!enabled)
        QvButClearConditionSR->setEnabled(false);
}

void Frm_OSetRight::hideBoxes()
{
    for (qint32 i = 0; i < CheRightSR->Count(); ++i)
        CheRightSR->setVisible(i, false);
}

void Frm_OSetRight::ChooseHolder(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Changes of the holder shown until now are settled before a holder of the same kind, whose
    // rights are read in place of them, is shown.
    const int kind = KeyedTree::Tag(node).toInt();
    // Edits of a post and edits of a user or role live in different objects. Going from a changed
    // post to a user therefore asks nothing, and a later Save writes both.
    if (kind == HolderPost ? PostChangedSR : (kind == HolderUser || kind == HolderRole) && (UserChangedSR || RoleChangedSR))
        AskUnsaved();
    switch (kind) {
    case HolderUser:
        // The post's role boxes are hidden here because showBoxesOfRight returns without touching
        // the boxes when no right has been chosen yet.
        if (HolderKindSR == HolderPost)
            hideBoxes();
        enableChoosers(true);
        chooseUser(node->text(0));
        // Set before the boxes are drawn, since heldRights picks the user or role object by this
        // kind.
        HolderKindSR = HolderUser;
        showBoxesOfRight();
        break;
    case HolderRole:
        if (HolderKindSR == HolderPost)
            hideBoxes();
        enableChoosers(true);
        // A role has a single set of rights and no refusals, so the switch is greyed after
        // enableChoosers turned it on.
        CheRefuseSelfSR->setEnabled(false);
        chooseRole(NodeKey(node), node->text(0));
        HolderKindSR = HolderRole;
        showBoxesOfRight();
        break;
    case HolderPost:
        HolderKindSR = HolderPost;
        PostNodeSR = findPost(node);
        if (!PostNodeSR)
            break;
        try {
            // The post's roles are read at each choice, before the boxes are ticked from them.
            PostNodeSR->GetStationRole();
        } catch (const TrappedError &e) {
            // A post whose roles cannot be read is not chosen.
            PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_OSetRight GetStationRole]"), 1);
            PostNodeSR = nullptr;
            hideBoxes();
            break;
        }
        showPostRoles();
        // Turning the choosers off is what sends later box clicks to editPostRoles instead of to
        // the rights.
        enableChoosers(false);
        break;
    default:
        hideBoxes();
        enableChoosers(false);
        break;
    }
    showCondition();
}

void Frm_OSetRight::chooseUser(const QString &name)
{
    if (!EditUserSR)
        EditUserSR = std::make_shared<CUser_cls>();
    // Rights are read for another name or when none are loaded. Choosing the same user again keeps
    // the object, and with it edits that are not stored yet.
    if (EditUserSR->uName != name || !EditUserSR->CU_UserRights) {
        EditUserSR->uName = name;
        // Reads the rights of the name just set, so the two lines cannot change places.
        EditUserSR->GetSelfRight();
    }
}

void Frm_OSetRight::chooseRole(const QString &key, const QString &name)
{
    if (!EditRoleSR)
        EditRoleSR = std::make_shared<Role_Cls>();
    // The same key keeps the loaded object and its edits; this also spares a role just created by
    // AddRole a read.
    if (EditRoleSR->crKey != key) {
        EditRoleSR->crKey = key;
        EditRoleSR->CRName = name;
        EditRoleSR->GetRoleRights();
    }
}

SysButton *Frm_OSetRight::findPost(const QTreeWidgetItem *node) const
{
    if (ShowModeSR != RightsWindowOrganisationNode || !OrgNodeSR || !OrgNodeSR->bVarObject)
        return nullptr;
    const QString key = NodeKey(node);
    const QString parentKey = NodeKey(node->parent());
    try {
        // How deep the post lies depends on the node the window was opened for. Under a company it
        // is found through its department, whose key is that of the parent node; under a
        // department it is a direct child; for a post it is the opened node itself.
        switch (OrgNodeSR->bVarObject->OrType) {
        case OrPartVare_Cls::Company: {
            SysButton &department = *OrgNodeSR->SysButtons_().Item(parentKey);
            return department.SysButtons_().Item(key).get();
        }
        case OrPartVare_Cls::Department:
            return OrgNodeSR->SysButtons_().Item(key).get();
        case OrPartVare_Cls::Post:
            return OrgNodeSR;
        default:
            return nullptr;
        }
    } catch (const TrappedError &) {
        return nullptr; // not under the chosen node
    }
}

// --- the class switch and the rights list ----------------------------------------------------------

void Frm_OSetRight::fillSwitchTree()
{
    if (m_switch->Count() > 0)
        return;
    // The tag holds the class number, which SwitchClass takes as the new RightClassSR.
    m_switch->AddTop(kSetRightControlKey, QStringLiteral("功能权限"), QString::number(RightClassControl),
                     ImgOragenise.Icon(11), ImgOragenise.Icon(kSetRightSelectedImage));
    m_switch->AddTop(kSetRightDataKey, QStringLiteral("数据权限"), QString::number(RightClassData),
                     ImgOragenise.Icon(10), ImgOragenise.Icon(kSetRightSelectedImage));
}

void Frm_OSetRight::SwitchClass(QTreeWidgetItem *node)
{
    const qint32 rightClass = KeyedTree::Tag(node).toInt();
    // A second click on the same class returns here, so the ticks and the loaded items of the list
    // are kept.
    if (rightClass == RightClassSR)
        return;
    // The edits so far are saved under the class they were made in.
    AskUnsaved();
    hideBoxes();
    RightClassSR = rightClass;
    // Filling sets ticks and may change the current node; the silence keeps this from being
    // handled as clicks.
    m_quiet = true;
    m_rights->Clear();
    if (RightClassSR == RightClassData)
        fillDataRoots();
    else if (RightClassSR == RightClassControl)
        fillControlCatalogue();
    m_quiet = false;
    // EntryKeySR still names the entry of the former list. The new list has no item of that key
    // yet, so mainTableOf answers empty and the condition box is cleared.
    showCondition();
}

void Frm_OSetRight::fillDataRoots()
{
    for (const SetRightRoot &root : kSetRightRoots) {
        if (!m_rights->Exists(*root.key))
            m_rights->AddTop(*root.key, QString::fromUtf8(root.text), QString::number(root.kind),
                             ImgOragenise.Icon(root.image), ImgOragenise.Icon(kSetRightSelectedImage));
    }
}

void Frm_OSetRight::fillControlCatalogue()
{
    // The catalogue is read at the first need and kept until the next opening, so switching
    // classes back and forth does not read it again.
    if (!ControlRightsSR)
        ControlRightsSR = PublicFunction_Bas::GetControlRightList();
    if (!ControlRightsSR)
        return;
    for (const std::shared_ptr<RControlRight> &entry : *ControlRightsSR) {
        // A catalogue entry whose key is one of the four list keys gets that list's picture and
        // kind, and its items are loaded when it is chosen. Other entries are single functions
        // with picture 11.
        const SetRightRoot *root = setRightRootOf(entry->RConRKey);
        QTreeWidgetItem *node =
            m_rights->AddTop(entry->RConRKey, entry->RConRName, root ? QString::number(root->kind) : QString(),
                             ImgOragenise.Icon(root ? root->image : 11), ImgOragenise.Icon(kSetRightSelectedImage));
        // Qt draws a tick box on an item once it has a check state, so this line makes the entry
        // tickable.
        if (node)
            node->setCheckState(0, Qt::Unchecked);
    }
}

void Frm_OSetRight::fillRootItems(QTreeWidgetItem *root)
{
    const SetRightRoot *kind = setRightRootOf(KeyedTree::Key(root));
    // Items are loaded when their list is first chosen; a list that already has items is left as
    // it is, ticks included.
    if (!kind || root->childCount() > 0)
        return;
    const bool checks = RightClassSR == RightClassControl;
    const auto add = [&](const QString &key, const QString &text) {
        QTreeWidgetItem *item = m_rights->Add(root, KeyedTree::Place::LastChild, key, text, QString::number(kind->kind),
                                              ImgOragenise.Icon(kind->image), ImgOragenise.Icon(kSetRightSelectedImage));
        // Items loaded after their list was ticked take over its tick, as they would have done had
        // they been there at the time.
        if (item && checks)
            item->setCheckState(0, root->checkState(0));
    };
    const bool quiet = m_quiet;
    // setCheckState would otherwise fire itemChanged for the new items while the list is being
    // filled.
    m_quiet = true;
    // An item that cannot be added (a duplicate key, a missing catalogue) is skipped.
    try {
        if (kind->key == &kSetRightFirstTable && gDBBase && gDBBase->UserTable) {
            for (const auto &table : *gDBBase->UserTable)
                add(table->TableName_str, table->TableCaption());
        } else if (kind->key == &kSetRightFirstSelect && gReminds) {
            for (const auto &query : *gReminds)
                add(QStringLiteral("R") + query->RemindID, query->RemindName);
        } else if (kind->key == &kSetRightFirstSum && gAnlySumData) {
            for (const auto &statistic : *gAnlySumData)
                add(QStringLiteral("Sum") + statistic->Name, statistic->Name);
        } else if (kind->key == &kSetRightFirstReport && gReports) {
            for (const auto &report : *gReports)
                add(QStringLiteral("R") + QString::number(report->rID), report->rName);
        }
    } catch (const TrappedError &) {
        // A catalogue that cannot be read adds nothing more.
    }
    m_quiet = quiet;
}

QString Frm_OSetRight::rightKeyOf(const QTreeWidgetItem *entry) const
{
    // Translates the tree's key into the key under which rights are held: "R12" becomes "Sel12"
    // under the queries and "Rep12" under the reports. Ledgers, statistics and top entries use the
    // same key in both places.
    const QString key = KeyedTree::Key(entry);
    if (!entry->parent())
        return key;
    const QString root = KeyedTree::Key(entry->parent());
    if (root == kSetRightFirstSelect)
        return QStringLiteral("Sel") + key.mid(1);
    if (root == kSetRightFirstReport)
        return QStringLiteral("Rep") + key.mid(1);
    return key;
}

QString Frm_OSetRight::mainTableOf(const QString &entryKey) const
{
    // An empty answer means that the entry can carry no data right, and heldDataRight,
    // showCondition, showBoxesOfRight and SetCondition use it as that test. A ledger answers its
    // own key, the other three kinds the table that GetFunNameOrTable gives for them.
    const QTreeWidgetItem *entry = m_rights->Find(entryKey);
    if (!entry || !entry->parent())
        return QString();
    const QString root = KeyedTree::Key(entry->parent());
    if (root == kSetRightFirstTable)
        return entryKey;
    if (root != kSetRightFirstSelect && root != kSetRightFirstSum && root != kSetRightFirstReport)
        return QString();
    try {
        return PublicFunction_Bas::GetFunNameOrTable(rightKeyOf(entry), false);
    } catch (const TrappedError &) {
        return QString(); // the item's catalogue entry is gone
    }
}

void Frm_OSetRight::ChooseRight(QTreeWidgetItem *entry)
{
    const QString key = KeyedTree::Key(entry);
    if (key.isEmpty())
        return;
    // Two keys are kept for one choice: EntryKeySR finds the node in the tree, RightKeySR finds
    // the right in the holder, for instance "R12" and "Sel12".
    EntryKeySR = key;
    RightKeySR = rightKeyOf(entry);
    showCondition();
    // Choosing a list opens its items instead of showing boxes, since the boxes belong to a single
    // item.
    if (!entry->parent() && setRightRootOf(key)) {
        hideBoxes();
        fillRootItems(entry);
        return;
    }
    // A top entry that is no list is a function of its own, so it gets boxes under the function
    // rights.
    if (!entry->parent() && RightClassSR != RightClassControl)
        return;
    showBoxesOfRight();
}

// --- the boxes ---------------------------------------------------------------------------------------

std::shared_ptr<Rights_Cls> Frm_OSetRight::heldRights() const
{
    // The returned object is the holder's own, so what is found in it reflects edits not yet
    // stored. A user has two sets, chosen by RightSourceSR; for a role the source is not looked
    // at, and for a post the answer is null.
    if (HolderKindSR == HolderUser && EditUserSR)
        return RightSourceSR == RightSourceRefuse ? EditUserSR->CU_UserRefuseRights : EditUserSR->CU_UserRights;
    if (HolderKindSR == HolderRole && EditRoleSR)
        return EditRoleSR->CRRights;
    return nullptr;
}

// The holder's data right of the chosen ledger, query, statistic or report; null for any other
// choice, and when the holder has none.
std::shared_ptr<RightVar_Cls> Frm_OSetRight::heldDataRight() const
{
    if (RightClassSR != RightClassData || mainTableOf(EntryKeySR).isEmpty())
        return nullptr;
    const std::shared_ptr<Rights_Cls> rights = heldRights();
    return rights ? Rights_Cls::FindRight(rights->RDataRight.get(), RightKeySR) : nullptr;
}

void Frm_OSetRight::showCondition()
{
    const QString table = RightClassSR == RightClassData ? mainTableOf(EntryKeySR) : QString();
    // Without a table or a user or role there is nothing to describe, so the text goes and the
    // clear button is off.
    if (table.isEmpty() || !heldRights()) {
        TxtConditionSR->clear();
        QvButClearConditionSR->setEnabled(false);
        return;
    }
    const std::shared_ptr<RightVar_Cls> held = heldDataRight();
    const QString condition = held ? held->RRightSQLWhere.trimmed() : QString();
    // The stored condition is turned into readable text for display; the raw one stays in the
    // right and is what SetCondition hands to the builder.
    TxtConditionSR->setPlainText(condition.isEmpty() ? kSetRightNoCondition : itemrights::GetViewText(table, condition));
    QvButClearConditionSR->setEnabled(!condition.isEmpty() && TVDataControlSR->isEnabled());
}

void Frm_OSetRight::showBoxesOfRight()
{
    // Returns before hideBoxes, so boxes on show stay as they are when no entry or no user or role
    // is chosen.
    if (EntryKeySR.isEmpty() || (HolderKindSR != HolderUser && HolderKindSR != HolderRole))
        return;
    const std::shared_ptr<Rights_Cls> rights = heldRights();
    // RightSourceSR can still say refuse from the last user while a role is shown; a role is
    // therefore drawn by the rule for own rights.
    const qint32 rule = HolderKindSR == HolderUser ? RightSourceSR : RightSourceOwn;
    const int bottom = twipsOf(PicRightSetSR->height());
    hideBoxes();
    if (RightClassSR == RightClassControl) {
        std::shared_ptr<RightVar_Cls> held = rights ? Rights_Cls::FindRight(rights->RControlRight.get(), RightKeySR) : nullptr;
        // A right not held is drawn from this local blank, so merely looking at an entry adds
        // nothing to the holder.
        RightVar_Cls fresh;
        (held ? *held : fresh).SetValueByLevel(CheRightSR, kSetRightBoxLeft, kSetRightBoxTop, bottom, true);
        // Box 0 and the four level boxes are shown. The test against Count covers an array with
        // fewer boxes.
        for (qint32 i = 0; i <= 4 && i < CheRightSR->Count(); ++i)
            CheRightSR->setVisible(i, true);
    } else if (RightClassSR == RightClassData) {
        const QString table = mainTableOf(EntryKeySR);
        // The boxes were hidden above, so an entry without a table leaves the panel empty.
        if (table.isEmpty())
            return;
        std::shared_ptr<RightVar_Cls> held = rights ? Rights_Cls::FindRight(rights->RDataRight.get(), RightKeySR) : nullptr;
        RightVar_Cls fresh;
        (held ? *held : fresh).ShowDataCheck(CheRightSR, table, kSetRightBoxLeft, kSetRightBoxTop, bottom, rule);
    }
}

void Frm_OSetRight::showPostRoles()
{
    const qint32 count = AllRolesSR ? AllRolesSR->Count() : 0;
    // A blank right serves here just as the tool that lays out one box per role; it is not kept.
    RightVar_Cls builder;
    hideBoxes();
    builder.LoadCheRight(CheRightSR, qint16(count), kSetRightBoxLeft, kSetRightBoxTop, twipsOf(PicRightSetSR->height()));
    // PostNodeSR must not be null here; ChooseHolder calls this method after it has found the post
    // and read its roles.
    postroles::ShowBoxes(*CheRightSR, AllRolesSR.get(), *PostNodeSR);
}

bool Frm_OSetRight::mayChangeHolder()
{
    // Asks the guard for the kind of holder the boxes currently stand for. Without a holder object
    // the answer is true, as there is nothing to change, and the callers test the object again
    // before an edit.
    if (TVDataControlSR->isEnabled()) {
        if (HolderKindSR == HolderUser && EditUserSR)
            return RightsGuard::MayChangeUser(EditUserSR->uName);
        if (HolderKindSR == HolderRole && EditRoleSR)
            return RightsGuard::MayChangeRole(EditRoleSR->crKey);
        return true;
    }
    if (PostNodeSR && PostNodeSR->bVarObject)
        return RightsGuard::MayChangePostRoles(PostNodeSR->bVarObject->OrKey);
    return true;
}

void Frm_OSetRight::BoxClicked(qint32 index)
{
    if (index < 0 || index >= CheRightSR->Count())
        return;
    if (!mayChangeHolder()) {
        // The box has already changed its value when the click arrives, so a refused click is
        // undone by flipping it back.
        CheRightSR->setValue(index, CheRightSR->Value(index) ? 0 : 1);
        return;
    }
    // Box 0 stands for all: its value is copied to the other visible boxes before the new right is
    // computed from the boxes. Hidden boxes are left out, as they may belong to a former, longer
    // display.
    if (index == 0) {
        for (qint32 i = 1; i < CheRightSR->Count(); ++i) {
            if (CheRightSR->Visible(i))
                CheRightSR->setValue(i, CheRightSR->Value(0));
        }
    }
    // A post's click ends here; the code below would put it into the rights of the user or role
    // loaded before.
    if (!TVDataControlSR->isEnabled()) {
        editPostRoles(index);
        return;
    }
    const QString key = RightKeySR;
    const auto box = qint16(index);
    if (HolderKindSR == HolderRole && EditRoleSR) {
        Role_Cls &role = *EditRoleSR;
        if (RightClassSR == RightClassData) {
            // The new fields are computed by the held right itself, so a blank one is added first
            // when the key is missing. It is then looked up, asked for the fields that match the
            // boxes, and added again under the same key with the result.
            if (!role.HasRoleDARight(key))
                role.AddRoleRightByDataKey(key, QString(), QString(), QString(), QString());
            if (auto held = Rights_Cls::FindRight(role.CRRights->RDataRight.get(), key))
                role.AddRoleRightByDataKey(key, held->GetFieldsDataByObj(CheRightSR, box, held->RRightSQLTxt, RightSourceOwn));
        } else if (RightClassSR == RightClassControl) {
            if (!role.HasRoleCTRight(key))
                role.AddRoleRightByControlKey(key, RightVar_Cls::KeepRefuseLevel);
            // The same two steps as for data rights, but the boxes yield one level for the
            // function instead of a list of fields.
            if (auto held = Rights_Cls::FindRight(role.CRRights->RControlRight.get(), key))
                role.AddRoleRightByControlKey(key, held->GetControlLevel(CheRightSR, box, box), QString());
        }
        RoleChangedSR = true;
    } else if (HolderKindSR == HolderUser && EditUserSR) {
        CUser_cls &user = *EditUserSR;
        try {
            // Own rights and refusals follow the same pattern in two separate collections. The
            // find must look in the collection that the add just wrote to, or the edit would not
            // be applied.
            if (RightSourceSR == RightSourceRefuse) {
                if (RightClassSR == RightClassData) {
                    if (!user.HasRefuseDARight(key))
                        user.AddRefuseRightByDataKey(key, QString(), QString(), QString());
                    if (auto held = Rights_Cls::FindRight(user.CU_UserRefuseRights->RDataRight.get(), key))
                        user.AddRefuseRightByDataKey(
                            key, held->GetFieldsDataByObj(CheRightSR, box, held->RRightSQLTxt, RightSourceRefuse));
                } else if (RightClassSR == RightClassControl) {
                    if (!user.HasRefuseCTRight(key))
                        user.AddRefuseRightByControlKey(key, RightVar_Cls::KeepRefuseLevel);
                    if (auto held = Rights_Cls::FindRight(user.CU_UserRefuseRights->RControlRight.get(), key))
                        user.AddRefuseRightByControlKey(key, held->GetControlLevel(CheRightSR, box, box), QString());
                }
            } else {
                if (RightClassSR == RightClassData) {
                    if (!user.HasSelfDARight(key))
                        user.AddSelfRightByDataKey(key, QString(), QString(), QString(), QString());
                    if (auto held = Rights_Cls::FindRight(user.CU_UserRights->RDataRight.get(), key))
                        user.AddSelfRightByDataKey(
                            key, held->GetFieldsDataByObj(CheRightSR, box, held->RRightSQLTxt, RightSourceOwn));
                } else if (RightClassSR == RightClassControl) {
                    if (!user.HasSelfCTRight(key))
                        user.AddSelfRightByControlKey(key, RightVar_Cls::KeepSelfLevel);
                    if (auto held = Rights_Cls::FindRight(user.CU_UserRights->RControlRight.get(), key))
                        user.AddSelfRightByControlKey(key, held->GetControlLevel(CheRightSR, box, box), QString());
                }
            }
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_OSetRight CheRightSR]"), 1);
        }
        // Raised after a logged failure too, so an edit that got partly into the user object still
        // counts as unsaved.
        UserChangedSR = true;
    }
}

void Frm_OSetRight::editPostRoles(qint32 index)
{
    if (!PostNodeSR || !PostNodeSR->bVarObject)
        return;
    // The change goes into the post that Save later asks to store its roles.
    postroles::EditByBox(*CheRightSR, index, *PostNodeSR);
    PostChangedSR = true;
}

void Frm_OSetRight::RefuseSwitchClicked()
{
    // The edits so far are saved under the kind they were made in.
    AskUnsaved();
    // The check box has already flipped when this slot runs, but RightSourceSR still holds the
    // former kind while AskUnsaved saves. It must not be set earlier.
    RightSourceSR = CheRefuseSelfSR->isChecked() ? RightSourceRefuse : RightSourceOwn;
    // The right shown is now the one of the other kind.
    showBoxesAgain();
    showCondition();
}

void Frm_OSetRight::showBoxesAgain()
{
    // A visible box 0 is taken as the sign that a right is on display. Without that test the boxes
    // would appear while just a list heading is chosen.
    if ((HolderKindSR == HolderUser || HolderKindSR == HolderRole) && CheRightSR->Count() > 0 && CheRightSR->Visible(0))
        showBoxesOfRight();
}

// --- condition, roles, saving ---------------------------------------------------------------------

void Frm_OSetRight::SetCondition()
{
    try {
        const QString table = mainTableOf(EntryKeySR);
        if (table.isEmpty() || RightClassSR != RightClassData) {
            PublicFunction_Bas::ShowMsg(
                QStringLiteral("请确定你当前的选择是数据权限，并且你已经选择需要设置条件的数据文件！！"));
            return;
        }
        if (!mayChangeHolder())
            return;
        // The builder is made by its registered name, so this window needs no header of it; null
        // means that there is none to run.
        std::unique_ptr<QWidget> builder(WindowRegistry::Create(QStringLiteral("Frm_SelWhere"), this));
        if (!builder)
            return;
        builder->setProperty("FarthForm", QVariant::fromValue<QObject *>(this));
        // Emptied so that closing the builder without an answer can be told from a new condition.
        ConditionSR.clear();
        // The builder shows the condition held so far.
        const std::shared_ptr<RightVar_Cls> held = heldDataRight();
        CallByName(builder.get(), "SetMode2", {table, held ? held->RRightSQLWhere : QString()});
        // Runs modally and takes over the builder, which must not be used after this line.
        execModalOnce(std::move(builder));
        // An empty answer changes nothing, so a condition cannot be removed this way;
        // ClearCondition does that.
        if (ConditionSR.isEmpty())
            return;
        if (HolderKindSR == HolderRole && EditRoleSR) {
            EditRoleSR->AddRoleRightByDataKey(RightKeySR, QString(), ConditionSR, QString(), QString());
            RoleChangedSR = true;
        } else if (HolderKindSR == HolderUser && EditUserSR) {
            if (RightSourceSR == RightSourceRefuse)
                EditUserSR->AddRefuseRightByDataKey(RightKeySR, QString(), ConditionSR, QString());
            else
                EditUserSR->AddSelfRightByDataKey(RightKeySR, QString(), ConditionSR, QString(), QString());
            // The condition is so far in memory alone; the flag makes Save write it under
            // RightKeySR.
            UserChangedSR = true;
        }
        showCondition();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Desition Set"), 1);
    }
}

void Frm_OSetRight::ClearCondition()
{
    const std::shared_ptr<RightVar_Cls> held = heldDataRight();
    // The guard is asked last, so nobody is refused when there is no condition to clear. A held
    // right also proves that a user or role object is loaded, which the lines below rely on.
    if (!held || held->RRightSQLWhere.trimmed().isEmpty() || !mayChangeHolder())
        return;
    const bool role = HolderKindSR == HolderRole;
    const QTreeWidgetItem *entry = m_rights->Find(EntryKeySR);
    const QString holder = role ? QStringLiteral("角色【") + EditRoleSR->CRName + QStringLiteral("】")
                                : QStringLiteral("用户【") + EditUserSR->uName + QStringLiteral("】");
    // The question names refusals when they are meant, because the same user may hold a condition
    // among the own rights and another among the refusals.
    const QString kind = !role && RightSourceSR == RightSourceRefuse ? QStringLiteral("禁止权限") : QString();
    const QString prompt = QStringLiteral("是否清除") + holder + QStringLiteral("在【") + (entry ? entry->text(0) : RightKeySR)
                           + QStringLiteral("】上的") + kind + QStringLiteral("行条件？（按“保存”后生效）");
    if (PublicFunction_Bas::ShowMsg(prompt, kSetRightYesNoQuestion) != MessageHandler::IdYes)
        return;
    if (role) {
        EditRoleSR->ClearRoleDataCondition(RightKeySR);
        RoleChangedSR = true;
    } else {
        // The source picks which of the user's two sets loses its condition.
        EditUserSR->ClearDataRightCondition(RightKeySR, RightSourceSR);
        UserChangedSR = true;
    }
    showCondition();
}

void Frm_OSetRight::AddRole()
{
    QString name = PublicFunction_Bas::InputText(QStringLiteral("请输入角色名称:"), QStringLiteral("增加角色"), QString());
    if (name.isEmpty()) {
        if (MessageBoxService::show(QStringLiteral("系统提示:没有角色名!是否重新输入角色名?"), kSetRightOkCancel, QString())
            != MessageHandler::IdOk)
            return;
        name = PublicFunction_Bas::InputText(QStringLiteral("请输入角色名称:"), QStringLiteral("增加角色"), QString());
        if (name.isEmpty())
            return;
    }
    // The key is derived from the name, "RoleA" for the name "A", so two roles of the same name
    // cannot both exist.
    const QString key = QStringLiteral("Role") + name;
    // For a name already in use nothing is created; the existing role is simply selected below.
    if (!(AllRolesSR && AllRolesSR->Exists(key))) {
        // A role of that key may still be linked to the actor from before.
        if (!RightsGuard::MayChangeRole(key))
            return;
        auto role = std::make_shared<Role_Cls>();
        role->CRName = name;
        role->crKey = key;
        try {
            // The role is stored before it enters the list and the tree, so a failed write leaves
            // the window as it was.
            role->sSaveToDB();
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_OSetRight AddRole]"), 1);
            return;
        }
        if (!AllRolesSR)
            AllRolesSR = std::make_shared<KeyedCollection<Role_Cls>>();
        AllRolesSR->Add(role, key);
        // The heading is missing when the window opened without roles.
        if (!m_holders->Exists(setRightTreeKey(QLatin1Char('T'), kSetRightRolesRoot))) {
            QTreeWidgetItem *root = m_holders->AddTop(setRightTreeKey(QLatin1Char('T'), kSetRightRolesRoot),
                                                      QStringLiteral("角色列表"), QString(), ImgOragenise.Icon(8),
                                                      ImgOragenise.Icon(8));
            root->setData(0, kSetRightNodeKeyRole, kSetRightRolesRoot);
        }
        addRoleNode(*role);
        // With the new role already loaded, chooseRole finds the same key and does not read its
        // rights.
        EditRoleSR = role;
    }
    QTreeWidgetItem *node = RoleNode(key);
    if (!node)
        return;
    node->parent()->setExpanded(true);
    // The node is selected in silence and then chosen by the call below, so that ChooseHolder runs
    // once.
    m_quiet = true;
    TVRoleSR->setCurrentItem(node);
    m_quiet = false;
    ChooseHolder(node);
}

void Frm_OSetRight::DeleteRole()
{
    QTreeWidgetItem *selected = TVRoleSR->currentItem();
    if (HolderKindSR != HolderRole || !selected || KeyedTree::Tag(selected).toInt() != HolderRole) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("请选择需要删除的角色！"));
        return;
    }
    // Copied now, as the node is removed before the method ends.
    const QString key = NodeKey(selected);
    if (!RightsGuard::MayChangeRole(key))
        return;
    // The database comes first: if the deletion fails, list, tree and loaded role stay untouched.
    if (!Role_Cls::DelRoleByKey(key))
        return;
    if (AllRolesSR && AllRolesSR->Exists(key))
        AllRolesSR->Remove(key);
    dropDeletedRole(key);
    // When the current node is removed Qt makes another one current; unsilenced, that would load a
    // holder nobody chose.
    m_quiet = true;
    m_holders->Remove(selected);
    m_quiet = false;
    PublicFunction_Bas::ShowMsg(QStringLiteral("删除角色成功"));
}

void Frm_OSetRight::dropDeletedRole(const QString &key)
{
    // A deleted role is no holder any more: nothing of it shows or can be saved.
    if (!EditRoleSR || EditRoleSR->crKey.compare(key, Qt::CaseInsensitive) != 0)
        return;
    EditRoleSR.reset();
    // Lowered so that neither Save nor the question about unsaved edits comes up for a role that
    // no longer exists.
    RoleChangedSR = false;
    if (HolderKindSR == HolderRole) {
        HolderKindSR = 0;
        hideBoxes();
        enableChoosers(false);
        showCondition();
    }
}

QString Frm_OSetRight::keysToSave() const
{
    QStringList keys;
    if (RightClassSR == RightClassControl) {
        for (QTreeWidgetItemIterator it(TVRightsListSR); *it; ++it) {
            // A list with items passes its tick on to them, so its own key is left out and the
            // items' keys count. The ledger "T1" and the query "R12" ticked together give
            // "T1,Sel12".
            if ((*it)->childCount() == 0 && (*it)->checkState(0) == Qt::Checked)
                keys << rightKeyOf(*it);
        }
    }
    // With nothing ticked, or under the data rights, the save concerns the single right chosen
    // last.
    return keys.isEmpty() ? RightKeySR : keys.join(QLatin1Char(','));
}

void Frm_OSetRight::Save()
{
    // Ticks alone are no change: they just name the functions that a level edited in the boxes
    // will be stored for.
    if (!anyChange()) {
        // Ticked functions take the level set in the boxes: when one of them holds no level yet,
        // the administrator is told what is missing.
        bool ticked = false;
        const std::shared_ptr<Rights_Cls> rights = heldRights();
        // The class test sits in the loop condition, so under the data rights the loop ends at
        // once; otherwise it stops at the first ticked function without a level.
        for (QTreeWidgetItemIterator it(TVRightsListSR); RightClassSR == RightClassControl && *it && !ticked; ++it) {
            if ((*it)->childCount() > 0 || (*it)->checkState(0) != Qt::Checked)
                continue;
            const std::shared_ptr<RightVar_Cls> held =
                rights ? Rights_Cls::FindRight(rights->RControlRight.get(), rightKeyOf(*it)) : nullptr;
            ticked = !held || held->RRightLevel() == 0;
        }
        MessageHandler::current().showNotice(
            ticked ? QStringLiteral("没有设置变动！勾选的功能要在右边勾选权限级别（如“查看”）后再保存。")
                   : QStringLiteral("没有设置变动！"),
            kSetRightNoticeKind, QString(), false, QString());
        return;
    }
    const auto notice = [](const char *text) {
        MessageHandler::current().showNotice(QString::fromUtf8(text), kSetRightNoticeKind, kSetRightSaveTitle, false,
                                             QString());
    };
    // Turns a false result into the same error path as an exception, so both kinds of failure are
    // logged below and leave the flag up.
    const auto failed = [] { return TrappedError::runtime(5, QStringLiteral("保存失败")); };
    const QString keys = keysToSave();
    try {
        // Post, user and role are handled in turn, and each flag is lowered after its own part is
        // stored. A refusal or a failure stops here, leaving that part and the later ones pending
        // for another try.
        if (PostChangedSR && PostNodeSR && PostNodeSR->bVarObject) {
            if (!RightsGuard::MayChangePostRoles(PostNodeSR->bVarObject->OrKey))
                return;
            if (!PostNodeSR->SaveStationRole())
                throw failed();
            notice("保存岗位角色成功！");
            PostChangedSR = false;
        }
        if (UserChangedSR && EditUserSR) {
            if (!RightsGuard::MayChangeUser(EditUserSR->uName))
                return;
            if (RightClassSR == RightClassControl) {
                // keys lists the functions to store, while RightKeySR names the one whose boxes
                // were edited.
                EditUserSR->sSaveToDBByUCTRightKey(keys, RightSourceSR, RightKeySR);
                notice("保存用户功能权限成功！");
            } else if (RightClassSR == RightClassData) {
                if (!EditUserSR->sSaveToDBByUDARightKey(RightKeySR, RightSourceSR))
                    throw failed();
                notice("保存用户数据权限成功！");
            }
            UserChangedSR = false;
        }
        if (RoleChangedSR && EditRoleSR) {
            if (!RightsGuard::MayChangeRole(EditRoleSR->crKey))
                return;
            if (RightClassSR == RightClassControl) {
                if (!EditRoleSR->sSaveToDBByCTRightKey(keys, RightKeySR))
                    throw failed();
                notice("保存角色功能权限成功！");
            } else if (RightClassSR == RightClassData) {
                EditRoleSR->sSaveToDBByDARightKey(RightKeySR);
                notice("保存角色数据权限成功！");
            }
            RoleChangedSR = false;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kSetRightSavePosition, 1);
    }
}

void Frm_OSetRight::AskUnsaved()
{
    // The shared helper is given this window, which supplies the wording in unsavedWorkQuestion
    // and the saving in saveUnsavedWork.
    UnsavedChanges::settle(*this);
}

bool Frm_OSetRight::saveUnsavedWork()
{
    Save();
    // Save returns nothing, so the flags tell the outcome: one still raised means refused or
    // failed.
    return !anyChange();
}

UnsavedChanges::Question Frm_OSetRight::unsavedWorkQuestion() const
{
    return {QStringLiteral("刚才的设置还没有保存,是否保存?"), kSetRightOkCancel};
}

void Frm_OSetRight::done(int result)
{
    if (UnsavedChanges::mayEndDialog(*this, *this, result))
        QDialog::done(result);
}

void Frm_OSetRight::dropUnsavedEdits()
{
    // The holders read their rights again, so that what was not saved neither shows nor goes out
    // with a later save.
    if (UserChangedSR && EditUserSR)
        EditUserSR->GetSelfRight();
    if (RoleChangedSR && EditRoleSR)
        EditRoleSR->GetRoleRights();
    // Lowered after the two reads above, which depend on the flags to know whose rights have to be
    // fetched again.
    UserChangedSR = RoleChangedSR = PostChangedSR = false;
    // The boxes and the condition still show the discarded edits until they are drawn from the
    // rights just read.
    showBoxesAgain();
    showCondition();
}

bool Frm_OSetRight::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // Box edits are made on the right panel, so a pointer moving over the left one is about to
        // choose something else. Asking now settles the edits before a click can change the entry
        // they are saved under.
        if (watched == PicChooseSR || watched == TVRoleSR->viewport() || watched == TVDataControlSR->viewport()
            || watched == TVRightsListSR->viewport())
            AskUnsaved();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == TVRoleSR->viewport()) {
        // The release arrives at the viewport, not at the tree, which is why the filter compares
        // with it. By then the press has already been handled by the tree.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton)
            ShowRolePopup(mouse->globalPosition().toPoint());
    }
    // The event is passed on, so the trees still react to moves and clicks as usual.
    return QDialog::eventFilter(watched, event);
}
