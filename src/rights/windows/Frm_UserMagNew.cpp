/*
 * Lets an administrator pick a user or a role in the left tree, pick a right in the middle tree,
 * and edit it through a shared array of check boxes. Tree nodes carry comma-joined keys, and the
 * click handlers read source, class and right from them into the Current and Right fields that the
 * box handlers work on. A box change goes into SubjectUser or SubjectRole at once and clears
 * RightsSaved; writing to the database waits for Apply or for the save question. That question has
 * to come before the subject or the selected right is replaced, because saving and discarding both
 * act on the fields still in place.
 */
#include "rights/windows/Frm_UserMagNew.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/KeyedCollection.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Recordset.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/RControlRight.h"
#include "rights/RightsGuard.h"
#include "rights/RoleNameInput.h"
#include "rights/Role_Cls.h"
#include "rights/UserKey.h"
#include "rights/windows/FunctionKeys.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/KeyedTree.h"
#include "widgets/WindowHelpers.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// These strings serve as node keys in the trees and are compared again in the click handlers, so a
// changed value has to stay distinct from the other keys in the same tree.
const QString kMagUsersRoot = QStringLiteral("TUsers");
const QString kMagRolesRoot = QStringLiteral("TRoleListKey");
const QString kMagOwnRoot = QStringLiteral("UserSelfRightKey");
const QString kMagRefuseRoot = QStringLiteral("UserRefuseRightKey");
const QString kMagRoleRoot = QStringLiteral("RoleRightKey");
const QString kMagDataClass = QStringLiteral("DataRightTVR");
const QString kMagControlClass = QStringLiteral("ControlRightTVR");
const QString kMagFirstTable = QStringLiteral("FirstTable");
const QString kMagFirstSelect = QStringLiteral("FirstSelect");
const QString kMagFirstSum = QStringLiteral("FirstSum");
const QString kMagFirstReport = QStringLiteral("FirstReport");
// Stands in a hidden-field list for "no field is hidden", so that this choice is stored as text
// and not as an empty list.
const QString kMagNoneHidden = QStringLiteral("TxtNone");
// All 31 value bits of a qint32, so ticking the select-all box sets the bit of each control box at
// once. Clearing box 2 afterwards gives 2147483647 & ~2 = 2147483645.
constexpr qint32 kMagAllLevels = 2147483647;
constexpr qint32 kMagOkCancel = 1;
// Twips, like the other layout numbers here; they pass through tw() before Qt sees them.
constexpr int kMagBarHeight = 435;
constexpr int kMagListImage = 1;
constexpr int kMagStoredImage = 2;

// Tells the four list nodes under the data class from the items inside them, which decides whether
// a click fills a list or shows boxes.
bool magIsList(const QString &part)
{
    return part == kMagFirstTable || part == kMagFirstSelect || part == kMagFirstSum || part == kMagFirstReport;
}

// Node keys grow by one part per level, so "UserSelfRightKey,DataRightTVR,FirstTable" ends in the
// part that says what the node itself stands for.
QString magLastPart(const QString &key)
{
    return PublicFunction_Bas::GetAfterLast(key, QStringLiteral(","));
}

// The root of the node's branch.
const QTreeWidgetItem *magRootOf(const QTreeWidgetItem *node)
{
    while (node && node->parent())
        node = node->parent();
    return node;
}

// The class ("DataRightTVR" or "ControlRightTVR") of the nearest class node above or at the node.
QString magClassOf(const QTreeWidgetItem *node)
{
    for (; node; node = node->parent()) {
        const QString part = magLastPart(KeyedTree::Key(node));
        if (part == kMagDataClass || part == kMagControlClass)
            return part;
    }
    return QString();
}

// Hidden-field lists are edited by whole item, as the engine reads them.
QString magListWithout(const QString &list, const QString &field)
{
    // Splitting first keeps a field name from matching inside a longer one: removing "A" from
    // "AB,A,C" gives "AB,C". Empty items drop out, and a list that loses its last item comes back
    // empty, which the caller has to handle.
    QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    items.removeAll(field);
    return items.join(QLatin1Char(','));
}

} // namespace

Frm_UserMagNew::Frm_UserMagNew(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_UserMagNew"));
    setWindowTitle(QStringLiteral("用户权限管理"));
    setBackColor(this, Qt::white);
    resize(tw(12000), tw(8000));
    setWindowState(Qt::WindowMaximized);
    TVImg.SetIcon(kMagListImage, xtp::ImageList::TileIcon(qRgb(0x2E, 0x7D, 0x32), QStringLiteral("列")));
    TVImg.SetIcon(kMagStoredImage, xtp::ImageList::TileIcon(qRgb(0x15, 0x65, 0xC0), QStringLiteral("人")));
    // Empty subjects exist from the start, so code that reads SubjectUser or SubjectRole before a
    // node is clicked finds an object and not null.
    SubjectUser = std::make_unique<CUser_cls>();
    SubjectRole = std::make_unique<Role_Cls>();
    buildControls();
}

// Defaulted here, where CUser_cls, Role_Cls and KeyedTree are complete types, as the unique_ptr
// members need in order to delete them.
Frm_UserMagNew::~Frm_UserMagNew() = default;

// Creates the widgets and wires the signals but reads no data; the trees are filled by load() when
// the window is first shown. Sizes come from ArrangeRightPanels, apart from the buttons, which sit
// at fixed places in the bottom bar.
void Frm_UserMagNew::buildControls()
{
    const auto panel = [this](const char *name) {
        auto *widget = new QWidget(this);
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    PicTV_User = panel("PicTV_User");
    TV_User = new QTreeWidget(PicTV_User);
    TV_User->setObjectName(QStringLiteral("TV_User"));
    TV_User->setHeaderHidden(true);
    PicTV_Rights = panel("PicTV_Rights");
    TV_Rights = new QTreeWidget(PicTV_Rights);
    TV_Rights->setObjectName(QStringLiteral("TV_Rights"));
    TV_Rights->setHeaderHidden(true);
    PicRights = panel("PicRights");
    setBackColor(PicRights, Qt::white);
    CheRight = new CheckBoxArray(PicRights);
    CheRight->setObjectName(QStringLiteral("CheRight"));
    CheRight->setCaption(0, QStringLiteral("Check1"));
    // Box 0 exists as soon as the array does, so its filter is set here; EnsureCheckBoxes does the
    // same for the boxes it loads later.
    CheRight->box(0)->installEventFilter(this);
    Picture1 = panel("Picture1");
    setBackColor(Picture1, QColor(0xE0, 0xE0, 0xE0));

    const QFont font(QStringLiteral("宋体"), 9);
    const auto button = [&](const char *name, const char *caption, int left) {
        auto *b = new QvButton(Picture1);
        b->setObjectName(QLatin1String(name));
        b->setCaption(QString::fromUtf8(caption));
        b->setFont(font);
        b->setGeometry(tw(left), tw(60), tw(915), tw(315));
        return b;
    };
    QvButton1 = button("QvButton1", "添加角色", 4200);
    QvButEnter = button("QvButEnter", "应用", 5220);
    QvButton3 = button("QvButton3", "权限条件 ", 6180); // no action

    // The KeyedTree wrappers find nodes of these widgets by key, so they are made after the
    // widgets.
    m_users = std::make_unique<KeyedTree>(TV_User);
    m_rights = std::make_unique<KeyedTree>(TV_Rights);
    connect(TV_User, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { UserTreeClicked(node); });
    connect(TV_Rights, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { RightsTreeClicked(node); });
    // The Click signal stands for a left release, while other buttons reach BoxReleased through
    // eventFilter.
    connect(CheRight, &CheckBoxArray::Click, this, [this](qint32 index) { BoxReleased(index, Qt::LeftButton); });
    connect(QvButton1, &QvButton::Click, this, &Frm_UserMagNew::AddRole);
    connect(QvButEnter, &QvButton::Click, this, &Frm_UserMagNew::Apply);
}

// The permission check and the loading hang on the first show. If the user may not open the
// administration, the method returns before the base call, so the window stays hidden and the
// check runs again at the next attempt.
void Frm_UserMagNew::setVisible(bool visible)
{
    if (visible && !isVisible() && !m_loaded) {
        if (!RightsGuard::MayOpenUserAdmin())
            return;
        // Set before loading, so hiding and showing the window again keeps the trees and the
        // current selection. It also lets event() lay out the panels from now on.
        m_loaded = true;
        load();
    }
    QWidget::setVisible(visible);
}

bool Frm_UserMagNew::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_loaded)
        ArrangeRightPanels();
    return QWidget::event(event);
}

// Places the four panels first and then calls ArrangeRightPanels, which sets the final column
// widths and sizes the trees and the box array inside them.
void Frm_UserMagNew::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int bar = tw(kMagBarHeight);
    // A window lower than the button bar would give a negative height, so the body stops at 0.
    const int body = std::max(0, height() - bar);
    Picture1->setGeometry(0, body, width(), bar);
    PicTV_User->setGeometry(0, 0, PicTV_User->width(), body);
    PicTV_Rights->setGeometry(PicTV_User->width(), 0, PicTV_Rights->width(), body);
    PicRights->setGeometry(PicTV_Rights->x() + PicTV_Rights->width(), 0, PicRights->width(), body);
    ArrangeRightPanels();
}

// The order matters. LoadUserNodes clears the left tree, so the role root can be added only after
// it, and LoadRoleNodes then looks that root up to hang the roles under it. The panels are laid
// out before the boxes because EnsureCheckBoxes reads the panel height.
void Frm_UserMagNew::load()
{
    RightsSaved = true;
    InitLevelBits();
    InitWindowState();
    ArrangeRightPanels();
    LoadUserNodes();
    m_users->Add(m_users->Find(kMagUsersRoot), KeyedTree::Place::Next, kMagRolesRoot, QStringLiteral("角色列表"),
                 QString(), TVImg.Icon(kMagListImage));
    LoadRoleNodes();
    // Control rights use boxes 1 to 5 without creating them, so these have to exist before a
    // control right is shown.
    EnsureCheckBoxes(5);
    HideCheckBoxes();
}

// Box n stands for bit n - 1: box 1 gives 1, box 3 gives 4, box 5 gives 16 and box 10 gives 512.
// Entry 0 is left alone because box 0 is select-all and has no bit of its own.
void Frm_UserMagNew::InitLevelBits()
{
    for (int i = 1; i <= 10; ++i)
        LevelBits[i] = 1 << (i - 1);
}

void Frm_UserMagNew::InitWindowState()
{
    SubjectBranchKey.clear();
    SubjectUser = std::make_unique<CUser_cls>();
    RightSourceKey.clear();
    RightClassKey.clear();
    CurrentRightKey.clear();
}

// Translates a source root key into the number the CUser_cls calls take. An empty or unknown key
// gives 0, as for a role, whose tree has no source level.
qint32 Frm_UserMagNew::RightSourceOf(const QString &sourceKey)
{
    if (sourceKey == kMagOwnRoot)
        return RightVar_Cls::SourceOwn;
    if (sourceKey == kMagRefuseRoot)
        return RightVar_Cls::SourceRefuse;
    if (sourceKey == kMagRoleRoot)
        return RightVar_Cls::SourceRole;
    return 0;
}

void Frm_UserMagNew::ArrangeRightPanels()
{
    // Laying out never stops the window.
    const int body = std::max(0, height() - tw(kMagBarHeight));
    PicTV_User->setGeometry(0, 0, tw(2500), body);
    TV_User->setGeometry(tw(10), tw(10), std::max(0, PicTV_User->width() - tw(100)),
                         std::max(0, PicTV_User->height() - tw(100)));
    PicTV_Rights->setGeometry(PicTV_User->width(), 0, tw(3600), body);
    TV_Rights->setGeometry(tw(10), tw(10), std::max(0, PicTV_Rights->width() - tw(100)),
                           std::max(0, PicTV_Rights->height() - tw(100)));
    // The box panel takes the width left over by the two fixed tree columns, and 0 when the window
    // is narrower than they are.
    const int left = PicTV_Rights->x() + PicTV_Rights->width();
    PicRights->setGeometry(left, 0, std::max(0, width() - left - tw(10)), body);
    CheRight->setGeometry(0, 0, PicRights->width(), PicRights->height());
}

// Rebuilds the left tree from nothing, so the role root disappears too and has to be added again
// afterwards. Users are keyed "User" + name, and UserTreeClicked cuts those four characters off
// again.
void Frm_UserMagNew::LoadUserNodes()
{
    TV_User->clear();
    m_users->Clear();
    QTreeWidgetItem *root = m_users->AddTop(kMagUsersRoot, QStringLiteral("用户列表"), QString(), TVImg.Icon(kMagListImage));
    // An unreadable user table leaves the root empty; the window still opens.
    try {
        // Without gSQLAction the recordset is null, the loop is skipped and just the root is
        // shown.
        const ado::RecordsetPtr rs = gSQLAction ? gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysUser"), true) : nullptr;
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            CUser_cls account;
            if (account.LoadByReset(rs))
                m_users->Add(root, KeyedTree::Place::LastChild, QStringLiteral("User") + account.uName, account.uName,
                             QString(), TVImg.Icon(kMagStoredImage));
        }
    } catch (const TrappedError &) {
    }
    KeyedTree::SetExpanded(root, true);
    SubjectBranchKey = kMagUsersRoot;
    if (gDBBase)
        gDBBase->CloseConnection();
}

// Fills the tree and AllRoles side by side under the same key. AllRoles is what ShowRoleBoxes
// later lists, so a role missing there could not be assigned to a user. The role root must already
// be in the tree.
void Frm_UserMagNew::LoadRoleNodes()
{
    AllRoles = std::make_shared<KeyedCollection<Role_Cls>>();
    QTreeWidgetItem *root = m_users->Find(kMagRolesRoot);
    try {
        const ado::RecordsetPtr rs =
            gSQLAction ? gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysRolesBasic"), true) : nullptr;
        // MoveNext sits in the loop header, so the continue for an empty or repeated key still
        // moves on to the next row.
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            auto role = std::make_shared<Role_Cls>();
            role->crKey = PublicFunction_Bas::NzValue(rs->Field(QStringLiteral("RB_RoleKey")).Value()).toString();
            role->CRName = PublicFunction_Bas::NzValue(rs->Field(QStringLiteral("RB_RoleName")).Value()).toString();
            // A second row of one key adds no second entry.
            if (role->crKey.isEmpty() || AllRoles->Exists(role->crKey))
                continue;
            m_users->Add(root, KeyedTree::Place::LastChild, role->crKey, role->CRName, QString(),
                         TVImg.Icon(kMagStoredImage));
            AllRoles->Add(role, role->crKey);
        }
    } catch (const TrappedError &) {
    }
    SubjectRole = std::make_unique<Role_Cls>();
    if (gDBBase)
        gDBBase->CloseConnection();
}

// Makes boxes 0 to n exist and shows them. Missing boxes are created and placed one after another,
// each from the position of the one before; boxes already there keep their place, caption and tag,
// so callers set captions and tags themselves. Boxes above n are not hidden here, which is why
// callers run HideCheckBoxes first.
void Frm_UserMagNew::EnsureCheckBoxes(qint32 n)
{
    const int boxHeight = 255;
    CheRight->move(0, 10, 10, 3000, boxHeight);
    CheRight->setVisible(0, true);
    CheRight->setCaption(0, QStringLiteral("全选"));
    // Indexes start at 0, so box n exists once Count() is at least n + 1.
    if (CheRight->Count() <= n) {
        // Sizes are in twips. With a panel height of 2000 and boxes 255 high, the limit is 2000 -
        // 765 - 100 = 1135. Tops run 10, 285, 560, 835, 1110 and 1385; as 1385 is past the limit,
        // the next box opens a second column at left 10 + 3000 + 20 = 3030 and top 10.
        const int panelHeight = twipsOf(PicRights->height());
        for (qint32 i = CheRight->Count(); i <= n; ++i) {
            CheRight->Load(i);
            CheRight->box(i)->installEventFilter(this);
            const int prevLeft = CheRight->Left(i - 1);
            const int prevTop = CheRight->Top(i - 1);
            // The panel's top is 0 inside the window's own coordinates of the array.
            if (panelHeight - 3 * CheRight->Height(i - 1) - 100 > prevTop)
                CheRight->move(i, prevLeft, prevTop + CheRight->Height(0) + 20, CheRight->Width(0), boxHeight);
            else
                CheRight->move(i, prevLeft + CheRight->Width(i - 1) + 20, CheRight->Top(0), CheRight->Width(0),
                               boxHeight);
            CheRight->setVisible(i, true);
        }
    }
    for (qint32 i = 0; i <= n; ++i)
        CheRight->setVisible(i, true);
}

// Hidden boxes keep their tags and values, so code that gathers tags has to check Visible as well.
void Frm_UserMagNew::HideCheckBoxes()
{
    for (qint32 i = 0; i < CheRight->Count(); ++i)
        CheRight->setVisible(i, false);
}

QTreeWidgetItem *Frm_UserMagNew::UserNode(const QString &key) const
{
    return m_users->Find(key);
}

QTreeWidgetItem *Frm_UserMagNew::RightsNode(const QString &key) const
{
    return m_rights->Find(key);
}

// Clicking a root drops the subject and empties the right side. Clicking a user or a role makes it
// the subject, loads its rights and rebuilds the rights tree. Clicking the current subject again
// just folds or unfolds, so unsaved changes and the open right stay as they are.
void Frm_UserMagNew::UserTreeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = KeyedTree::Key(node);
    if (key == kMagUsersRoot || key == kMagRolesRoot) {
        // Comes first because saving and discarding still need the old subject and the old right
        // keys, which the next lines clear.
        AskToSave();
        SubjectBranchKey = key;
        SubjectUser = std::make_unique<CUser_cls>();
        SubjectRole = std::make_unique<Role_Cls>();
        RightSourceKey.clear();
        RightClassKey.clear();
        CurrentRightKey.clear();
        ShownRightNodeKey.clear();
        TV_Rights->clear();
        m_rights->Clear();
        HideCheckBoxes();
    } else {
        // The branch is the clicked node's own, whichever root was clicked last.
        const QString branch = node->parent() ? KeyedTree::Key(node->parent()) : QString();
        // The engine keeps a user's rows under "User" + the name and the role links under the name.
        const QString userName = key.mid(4);
        // The branch is compared as well as the name, since SubjectUser may still hold the same
        // name from before a role was chosen. For a key such as "UserABC" the compared name is
        // "ABC".
        const bool newUser = branch == kMagUsersRoot && (SubjectBranchKey != branch || SubjectUser->uName != userName);
        const bool newRole = branch == kMagRolesRoot && (SubjectBranchKey != branch || SubjectRole->crKey != key);
        if (newUser || newRole) {
            AskToSave();
            SubjectBranchKey = branch;
            if (newUser) {
                SubjectUser = std::make_unique<CUser_cls>();
                SubjectUser->uName = userName;
                // Own rights, refused rights and roles are loaded once per subject. Whatever is
                // still null afterwards becomes an empty collection, so later edits have an object
                // to go into.
                SubjectUser->GetSelfRight();
                SubjectUser->GetRoles();
                if (!SubjectUser->CU_UserRoles)
                    SubjectUser->CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
                SubjectUser->CU_UserRights = SubjectUser->CU_UserRights ? SubjectUser->CU_UserRights
                                                                         : std::make_shared<Rights_Cls>();
                SubjectUser->CU_UserRefuseRights = SubjectUser->CU_UserRefuseRights
                                                       ? SubjectUser->CU_UserRefuseRights
                                                       : std::make_shared<Rights_Cls>();
            } else {
                SubjectRole = std::make_unique<Role_Cls>();
                SubjectRole->crKey = key;
                SubjectRole->CRName = node->text(0);
                SubjectRole->GetRoleRights();
            }
            // The old keys belong to nodes of the tree that is about to be rebuilt. Left in place,
            // a box change would be filed under a right of the previous subject.
            RightSourceKey.clear();
            RightClassKey.clear();
            CurrentRightKey.clear();
            ShownRightNodeKey.clear();
            HideCheckBoxes();
            ShowSubjectRightTree(node);
        }
    }
    ToggleNodeAmongSiblings(*m_users, key);
}

// A user gets three source roots, and the classes below the first two are added when they are
// clicked. A role has a single set of rights, so its class nodes stand at the top level, with keys
// that carry no source prefix.
void Frm_UserMagNew::ShowSubjectRightTree(QTreeWidgetItem *subject)
{
    TV_Rights->clear();
    m_rights->Clear();
    if (!subject->parent())
        return;
    const QString parent = KeyedTree::Key(subject->parent());
    if (parent == kMagUsersRoot) {
        const QIcon picture = TVImg.Icon(kMagListImage);
        m_rights->AddTop(kMagOwnRoot, QStringLiteral("用户特殊权限"), QString(), picture);
        m_rights->AddTop(kMagRefuseRoot, QStringLiteral("用户拒绝权限"), QString(), picture);
        m_rights->AddTop(kMagRoleRoot, QStringLiteral("角色权限"), QString(), picture);
    } else if (parent == kMagRolesRoot) {
        AddRightClassNodes(QString());
    }
}

// Adds the data and control class nodes below a source root, or at the top level when source is
// empty. The prefix keeps keys unique: "DataRightTVR" for a role becomes
// "UserRefuseRightKey,DataRightTVR" under a user's refusals.
void Frm_UserMagNew::AddRightClassNodes(const QString &source)
{
    const QString prefix = source.isEmpty() ? QString() : source + QLatin1Char(',');
    const QString dataKey = prefix + kMagDataClass;
    // The method runs on each click of a source root, and an existing data node shows that the
    // branch was already built.
    if (m_rights->Exists(dataKey))
        return;
    const QIcon picture = TVImg.Icon(kMagListImage);
    QTreeWidgetItem *sourceNode = source.isEmpty() ? nullptr : m_rights->Find(source);
    const auto addClass = [&](const QString &key, const QString &text) {
        return sourceNode ? m_rights->Add(sourceNode, KeyedTree::Place::LastChild, key, text, QString(), picture)
                          : m_rights->AddTop(key, text, QString(), picture);
    };
    QTreeWidgetItem *data = addClass(dataKey, QStringLiteral("数据权限设置"));
    const std::pair<const QString *, const char *> lists[] = {
        {&kMagFirstTable, "台帐"}, {&kMagFirstSelect, "查询"}, {&kMagFirstSum, "统计"}, {&kMagFirstReport, "报表"}};
    for (const auto &[key, text] : lists)
        m_rights->Add(data, KeyedTree::Place::LastChild, dataKey + QLatin1Char(',') + *key, QString::fromUtf8(text),
                      QString(), picture);
    const QString controlKey = prefix + kMagControlClass;
    QTreeWidgetItem *control = addClass(controlKey, QStringLiteral("功能权限设置"));
    // Kept in the member because ShowControlRightBoxes looks up the right's type in it.
    ControlRightList = PublicFunction_Bas::GetControlRightList();
    for (const auto &entry : *ControlRightList)
        m_rights->Add(control, KeyedTree::Place::LastChild, controlKey + QLatin1Char(',') + entry->RConRKey,
                      entry->RConRName, QString(), picture);
}

// Works like an accordion: the clicked node flips its state and its siblings close. A node without
// a parent is compared with the other top-level nodes. An unknown key changes nothing.
void Frm_UserMagNew::ToggleNodeAmongSiblings(KeyedTree &tree, const QString &key)
{
    QTreeWidgetItem *clicked = tree.Find(key);
    if (!clicked)
        return;
    QTreeWidgetItem *parent = clicked->parent();
    const int count = parent ? parent->childCount() : tree.tree()->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *node = parent ? parent->child(i) : tree.tree()->topLevelItem(i);
        KeyedTree::SetExpanded(node, node == clicked ? !node->isExpanded() : false);
    }
}

// The last part of the key and the root of the branch decide what is shown. The tests go from the
// roots through classes and lists down to single rights, so whatever matches none of the first
// ones is treated as a right. Each branch settles unsaved changes before it overwrites the source,
// class or right key.
void Frm_UserMagNew::RightsTreeClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = KeyedTree::Key(node);
    const QString part = magLastPart(key);
    // Source and class are those of the clicked node's own branch.
    const QString root = KeyedTree::Key(magRootOf(node));
    const QString source = (root == kMagOwnRoot || root == kMagRefuseRoot || root == kMagRoleRoot) ? root : QString();
    if (key == kMagOwnRoot || key == kMagRefuseRoot) {
        AskToSave();
        HideCheckBoxes();
        RightSourceKey = key;
        // The class nodes have to be there before the toggle at the end unfolds the root.
        AddRightClassNodes(key);
        CurrentRightKey.clear();
        RightClassKey.clear();
        ShownRightNodeKey.clear();
    } else if (key == kMagRoleRoot) {
        AskToSave();
        HideCheckBoxes();
        RightSourceKey = key;
        ShowRoleBoxes();
        CurrentRightKey.clear();
        RightClassKey.clear();
        ShownRightNodeKey.clear();
    } else if (part == kMagDataClass || part == kMagControlClass) {
        AskToSave();
        HideCheckBoxes();
        RightSourceKey = source;
        RightClassKey = part;
        CurrentRightKey.clear();
        ShownRightNodeKey.clear();
    } else if (magIsList(part)) {
        AskToSave();
        HideCheckBoxes();
        RightSourceKey = source;
        RightClassKey = magClassOf(node);
        FillItemList(node);
        CurrentRightKey.clear();
        ShownRightNodeKey.clear();
    } else if (key != ShownRightNodeKey) {
        // Reached when the full key differs from the one on show. The last part would not do,
        // because the same right can stand under both a user's own and refused rights. A second
        // click on the same node therefore keeps the boxes and their unsaved state.
        AskToSave();
        HideCheckBoxes();
        RightSourceKey = source;
        RightClassKey = magClassOf(node);
        CurrentRightKey = part;
        ShownRightNodeKey = key;
        // Select-all is shown here, before the class decides which other boxes join it.
        CheRight->setVisible(0, true);
        if (RightClassKey == kMagControlClass)
            ShowControlRightBoxes(node);
        else if (RightClassKey == kMagDataClass)
            ShowDataRightBoxes(node);
    }
    ToggleNodeAmongSiblings(*m_rights, key);
}

// Items are added on the first click of a list and kept until the rights tree is rebuilt. A list
// that came out empty is tried again on the next click.
void Frm_UserMagNew::FillItemList(QTreeWidgetItem *list)
{
    if (list->childCount() > 0)
        return;
    const QString listKey = KeyedTree::Key(list);
    const QString part = magLastPart(listKey);
    const QIcon picture = TVImg.Icon(kMagListImage);
    // Items carry the right keys the rights checks read; an item that cannot be added is skipped.
    const auto add = [&](const QString &rightKey, const QString &text) {
        m_rights->Add(list, KeyedTree::Place::LastChild, listKey + QLatin1Char(',') + rightKey, text, QString(), picture);
    };
    try {
        if (part == kMagFirstTable && gDBBase && gDBBase->UserTable) {
            for (const auto &table : *gDBBase->UserTable)
                add(table->TableName_str, table->TableCaption());
        } else if (part == kMagFirstSelect && gReminds) {
            for (const auto &query : *gReminds)
                add(query->GetIndexKey(), query->RemindName);
        } else if (part == kMagFirstSum && gAnlySumData) {
            for (const auto &statistic : *gAnlySumData)
                add(statistic->GetIndexKey(), statistic->Name);
        } else if (part == kMagFirstReport && gReports) {
            for (const auto &report : *gReports)
                add(report->GetIndexKey(), report->rName);
        }
    } catch (const TrappedError &) {
    }
}

// The right's type picks the boxes: type 1 shows view, modify, delete and add, type 2 just view,
// type 3 view and operate. An unknown type or a right missing from ControlRightList shows no box
// besides select-all. The level is then read from the subject and spread over the boxes.
void Frm_UserMagNew::ShowControlRightBoxes(QTreeWidgetItem *item)
{
    const QString parentPart = item->parent() ? magLastPart(KeyedTree::Key(item->parent())) : QString();
    QList<int> shown;
    if (magIsList(parentPart)) {
        shown = {1, 2, 3, 4};
    } else if (ControlRightList && ControlRightList->Exists(CurrentRightKey)) {
        switch (ControlRightList->Item(CurrentRightKey)->RConRRightType) {
        case 1:
            shown = {1, 2, 3, 4};
            break;
        case 2:
            shown = {1};
            break;
        case 3:
            shown = {1, 5};
            break;
        default:
            break;
        }
    }
    static const char *const captions[] = {"", "查看", "修改", "删除", "添加", "操作"};
    for (int i : shown) {
        CheRight->setCaption(i, QString::fromUtf8(captions[i]));
        CheRight->setVisible(i, true);
    }
    if (subjectIsUser())
        CurrentLevel = SubjectUser->GetUserControlLevel(CurrentRightKey, RightSourceOf(RightSourceKey));
    else
        CurrentLevel = SubjectRole->GetRoleControlLevel(CurrentRightKey);
    // Remembered so that DiscardCurrentRight can put the level back.
    OldLevel = CurrentLevel;
    ShowLevelBits(CurrentLevel);
}

// Sets the boxes from the bits and leaves CurrentLevel alone. Box 1 is set first and the later
// steps can just tick it, as bits 2, 4 and 16 also show view as granted. Level 6 ticks boxes 1, 2
// and 3, while level 8 ticks box 4 alone.
void Frm_UserMagNew::ShowLevelBits(qint32 level)
{
    CheRight->setValue(1, (level & 1) ? 1 : 0);
    if (level & 2) {
        CheRight->setValue(2, 1);
        CheRight->setValue(1, 1);
    } else {
        CheRight->setValue(2, 0);
    }
    if (level & 4) {
        CheRight->setValue(3, 1);
        CheRight->setValue(1, 1);
    } else {
        CheRight->setValue(3, 0);
    }
    CheRight->setValue(4, (level & 8) ? 1 : 0);
    if (level & 16) {
        CheRight->setValue(5, 1);
        CheRight->setValue(1, 1);
    } else {
        CheRight->setValue(5, 0);
    }
}

// Shows one box per field of the table behind the right, where a tick means the field is visible.
// The stored text lists the hidden fields, so the boxes are its reverse: with "A,B" stored, the
// boxes of A and B are empty and the others ticked. An empty text ticks them all.
void Frm_UserMagNew::ShowDataRightBoxes(QTreeWidgetItem *item)
{
    if (subjectIsUser())
        CurrentHiddenText = SubjectUser->GetUserDataSQL(CurrentRightKey, RightSourceOf(RightSourceKey), 1);
    else
        CurrentHiddenText = SubjectRole->GetRoleDataSQL(CurrentRightKey, 1);
    // Both texts are set before the early returns below, so they belong to the selected right even
    // when its table cannot be found.
    OldHiddenText = CurrentHiddenText;
    const QString parentPart = item->parent() ? magLastPart(KeyedTree::Key(item->parent())) : QString();
    QString tableName;
    try {
        // Under the table list the right key is itself the table name; for queries, statistics and
        // reports the name has to be looked up from the key.
        if (parentPart == kMagFirstTable)
            tableName = CurrentRightKey;
        else if (magIsList(parentPart))
            tableName = PublicFunction_Bas::GetFunNameOrTable(CurrentRightKey, false);
    } catch (const TrappedError &) {
        tableName.clear(); // the item is gone from its list
    }
    if (tableName.isEmpty() || !gDBBase || !gDBBase->UserTable)
        return;
    std::shared_ptr<TTable_Cls> table;
    try {
        table = gDBBase->UserTable->Item(tableName);
    } catch (const TrappedError &) {
        return;
    }
    if (!table)
        return;
    qint32 i = 0;
    for (const auto &field : table->Fields_()) {
        ++i;
        // Called per field because the number of fields is not known beforehand; boxes still
        // missing are created on the way.
        EnsureCheckBoxes(i);
        CheRight->setCaption(i, field->cViewName_str());
        CheRight->setTag(i, field->Name_Str());
        CheRight->setValue(i, CurrentHiddenText.isEmpty() || !HiddenListHas(CurrentHiddenText, field->Name_Str()) ? 1 : 0);
    }
}

// Lists all roles as boxes, ticks those the user holds and keeps each role key in the box's tag,
// from which ApplyRoleBoxChange reads it. The role root exists just in a user's tree, so
// SubjectUser is the right subject here.
void Frm_UserMagNew::ShowRoleBoxes()
{
    SavedRoles = std::make_shared<KeyedCollection<Role_Cls>>();
    qint32 i = 0;
    for (const auto &role : *AllRoles) {
        ++i;
        EnsureCheckBoxes(i);
        CheRight->setCaption(i, role->CRName);
        CheRight->setTag(i, role->crKey);
        const bool held = SubjectUser->HasUserRole(role->crKey);
        CheRight->setValue(i, held ? 1 : 0);
    }
    // SavedRoles is a separate collection holding the same role objects, so adding or removing
    // roles in CU_UserRoles does not touch it and a discard can restore the membership.
    if (SubjectUser->CU_UserRoles) {
        for (const auto &role : *SubjectUser->CU_UserRoles)
            SavedRoles->Add(role, role->crKey);
    }
}

bool Frm_UserMagNew::eventFilter(QObject *watched, QEvent *event)
{
    // A release of another button than the left marks the right unsaved and changes nothing.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton && qobject_cast<QCheckBox *>(watched))
            BoxReleased(-1, mouse->button());
    }
    // The event is passed on, so the check box still handles the release itself.
    return QWidget::eventFilter(watched, event);
}

// Runs after the box has changed and carries the change into the subject: first the rights check,
// then select-all is brought into line, then the new value is worked out and handed to the user or
// the role. The sSaveToDB calls for it wait for SaveCurrentRight.
void Frm_UserMagNew::BoxReleased(qint32 index, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        RightsSaved = false;
        return;
    }
    if (index < 0 || index >= CheRight->Count())
        return;
    // No one grants himself: a refused change puts the box back and leaves nothing unsaved.
    if (!maySubjectChange()) {
        // The box has already flipped by now, so the opposite of its present value is the one it
        // had before.
        CheRight->setValue(index, CheRight->Value(index) ? 0 : 1);
        return;
    }
    RightsSaved = false;
    // Changing a single box clears select-all, which no longer describes the whole set. Changing
    // select-all copies its value to the other boxes, hidden ones included.
    if (index != 0) {
        CheRight->setValue(0, 0);
    } else {
        for (qint32 i = 1; i < CheRight->Count(); ++i)
            CheRight->setValue(i, CheRight->Value(0));
    }
    // Under the role source no single right is open, so the key is taken from the clicked box.
    if (RightSourceKey == kMagRoleRoot)
        CurrentRightKey = CheRight->Tag(index);
    const bool data = RightClassKey == kMagDataClass;
    if (subjectIsUser()) {
        if (RightSourceKey == kMagOwnRoot) {
            // Has to run before the call below, which passes on the level or hidden-field text
            // computed here.
            ApplyBoxChange(index);
            if (data)
                SubjectUser->AddSelfRightByDataKey(CurrentRightKey, CurrentHiddenText, QString(), QString(), QString());
            else
                SubjectUser->AddSelfRightByControlKey(CurrentRightKey, CurrentLevel, QString());
        } else if (RightSourceKey == kMagRefuseRoot) {
            ApplyBoxChange(index);
            if (data)
                SubjectUser->AddRefuseRightByDataKey(CurrentRightKey, CurrentHiddenText, QString(), QString());
            else
                SubjectUser->AddRefuseRightByControlKey(CurrentRightKey, CurrentLevel, QString());
        } else if (RightSourceKey == kMagRoleRoot) {
            ApplyRoleBoxChange(index);
        }
    } else if (SubjectBranchKey == kMagRolesRoot) {
        ApplyBoxChange(index);
        if (data)
            SubjectRole->AddRoleRightByDataKey(CurrentRightKey, CurrentHiddenText, QString(), QString(), QString());
        else
            SubjectRole->AddRoleRightByControlKey(CurrentRightKey, CurrentLevel, QString());
    }
}

// A user is judged by name and a role by key. Asked both when a box changes and when the right is
// stored.
bool Frm_UserMagNew::maySubjectChange() const
{
    if (subjectIsUser())
        return RightsGuard::MayChangeUser(SubjectUser->uName);
    return RightsGuard::MayChangeRole(SubjectRole->crKey);
}

// Turns one box change into the new CurrentLevel or CurrentHiddenText. It reads the box's present
// value, so it has to run after the box has changed.
void Frm_UserMagNew::ApplyBoxChange(qint32 index)
{
    const bool ticked = CheRight->Value(index) != 0;
    if (RightClassKey == kMagControlClass) {
        // Starting from level 5, ticking box 2 gives 5 | 2 = 7, and clearing box 3 then gives 7 &
        // ~4 = 3. Indexes above 10 have no entry in LevelBits and leave the level as it is.
        if (index == 0)
            CurrentLevel = ticked ? kMagAllLevels : 0;
        else if (index <= 10)
            CurrentLevel = ticked ? (CurrentLevel | LevelBits[index]) : (CurrentLevel & ~LevelBits[index]);
        return;
    }
    if (RightClassKey != kMagDataClass)
        return;
    if (index == 0) {
        if (ticked) {
            CurrentHiddenText = kMagNoneHidden;
        } else {
            QStringList tags;
            // Hidden boxes may still carry tags of a table with more fields shown earlier, so just
            // the visible ones go into the list.
            for (qint32 i = 1; i < CheRight->Count(); ++i) {
                if (CheRight->Visible(i))
                    tags << CheRight->Tag(i);
            }
            CurrentHiddenText = tags.join(QLatin1Char(','));
        }
        return;
    }
    const QString tag = CheRight->Tag(index);
    // Ticking takes a field off the hidden list. From "A,B", ticking A leaves "B", and ticking B
    // then leaves nothing, which is written as "TxtNone". Clearing C after that drops the
    // placeholder first and gives "C", not "TxtNone,C".
    if (ticked) {
        CurrentHiddenText = magListWithout(CurrentHiddenText, tag);
        if (CurrentHiddenText.isEmpty())
            CurrentHiddenText = kMagNoneHidden;
    } else if (!HiddenListHas(CurrentHiddenText, tag)) {
        const QString kept = CurrentHiddenText == kMagNoneHidden ? QString() : CurrentHiddenText;
        CurrentHiddenText = kept.isEmpty() ? tag : kept + QLatin1Char(',') + tag;
    }
}

// Changes the set of roles the user holds in memory. Select-all starts from an empty set and adds
// each known role or none; a single box adds or removes the role named by its tag.
void Frm_UserMagNew::ApplyRoleBoxChange(qint32 index)
{
    if (index == 0) {
        SubjectUser->CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
        if (CheRight->Value(0)) {
            for (const auto &role : *AllRoles) {
                auto held = std::make_shared<Role_Cls>(*role);
                // The copy gets its own rights object before GetRoleRights fills it, so loading
                // cannot write into one held by the entry in AllRoles.
                held->CRRights = std::make_shared<Rights_Cls>();
                held->GetRoleRights();
                SubjectUser->CU_UserRoles->Add(held, role->crKey);
            }
        }
        return;
    }
    const QString key = CheRight->Tag(index);
    if (!SubjectUser->CU_UserRoles)
        SubjectUser->CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
    if (CheRight->Value(index)) {
        const QString name = AllRoles->Exists(key) ? AllRoles->Item(key)->CRName : QString();
        SubjectUser->AddRightByRoleKey(key, name);
    } else if (SubjectUser->CU_UserRoles->Exists(key)) {
        SubjectUser->CU_UserRoles->Remove(key);
    }
}

// Does nothing while RightsSaved is set. Otherwise OK stores the change and any other answer
// undoes it; both ways end with RightsSaved set, so the caller may move on to another node.
void Frm_UserMagNew::AskToSave()
{
    if (RightsSaved)
        return;
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("系统提示:是否保存当前状态?"), kMagOkCancel) == 1)
        SaveCurrentRight();
    else
        DiscardCurrentRight();
}

// Stores either the user's whole set of roles or the single right named by CurrentRightKey,
// depending on the source. With no right selected there is nothing to write.
void Frm_UserMagNew::SaveCurrentRight()
{
    // Rights are checked where they are stored too.
    if (!maySubjectChange()) {
        DiscardCurrentRight();
        return;
    }
    try {
        if (RightSourceKey == kMagRoleRoot) {
            SubjectUser->sSaveToDBAllRole();
            // Renewed after the store call has returned. If that call throws, the snapshot still
            // holds the earlier roles.
            SavedRoles = std::make_shared<KeyedCollection<Role_Cls>>();
            if (SubjectUser->CU_UserRoles) {
                for (const auto &role : *SubjectUser->CU_UserRoles)
                    SavedRoles->Add(role, role->crKey);
            }
        } else if (!CurrentRightKey.isEmpty()) {
            const bool data = RightClassKey == kMagDataClass;
            if (subjectIsUser()) {
                const qint32 source = RightSourceOf(RightSourceKey);
                if (data)
                    SubjectUser->sSaveToDBByUDARightKey(CurrentRightKey, source);
                else
                    SubjectUser->sSaveToDBByUCTRightKey(CurrentRightKey, source, CurrentRightKey);
            } else if (SubjectBranchKey == kMagRolesRoot) {
                if (data)
                    SubjectRole->sSaveToDBByDARightKey(CurrentRightKey);
                else
                    SubjectRole->sSaveToDBByCTRightKey(CurrentRightKey, CurrentRightKey);
            }
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::ShowErrorWithText(error, QString(), 0);
    }
    RightsSaved = true;
}

// Undoes changes in memory without reading the database. Roles come back from SavedRoles; a single
// right gets back the level or hidden-field text that was read when its boxes were shown. The
// boxes themselves are not redrawn.
void Frm_UserMagNew::DiscardCurrentRight()
{
    if (RightSourceKey == kMagRoleRoot && subjectIsUser()) {
        SubjectUser->CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
        if (SavedRoles) {
            for (const auto &role : *SavedRoles)
                SubjectUser->CU_UserRoles->Add(role, role->crKey);
        }
    } else if (!CurrentRightKey.isEmpty()) {
        std::shared_ptr<Rights_Cls> rights;
        if (!subjectIsUser())
            rights = SubjectRole->CRRights;
        else if (RightSourceKey == kMagOwnRoot)
            rights = SubjectUser->CU_UserRights;
        else if (RightSourceKey == kMagRefuseRoot)
            rights = SubjectUser->CU_UserRefuseRights;
        // The pointer stays null when no source fits. The Exists tests come before Item because a
        // right the subject has no entry for has nothing to restore.
        if (rights) {
            if (RightClassKey == kMagDataClass && rights->RDataRight->Exists(CurrentRightKey))
                rights->RDataRight->Item(CurrentRightKey)->RRightSQLTxt = OldHiddenText;
            else if (RightClassKey == kMagControlClass && rights->RControlRight->Exists(CurrentRightKey))
                rights->RControlRight->Item(CurrentRightKey)->setRRightLevel(OldLevel);
        }
    }
    RightsSaved = true;
}

// Saves without asking and keeps the selection, so editing can go on in the same boxes.
void Frm_UserMagNew::Apply()
{
    SaveCurrentRight();
    RightsSaved = true;
}

// Stores the new role first and updates AllRoles and the tree afterwards, so a failed save shows
// the error and leaves both as they were. The key is "Role" + name: a role named "X" gets "RoleX".
// An empty name ends the method without a change.
void Frm_UserMagNew::AddRole()
{
    const QString name = AskNewRoleName();
    if (name.isEmpty())
        return;
    auto role = std::make_shared<Role_Cls>();
    role->CRName = name;
    role->crKey = QStringLiteral("Role") + name;
    try {
        role->sSaveToDB();
    } catch (const TrappedError &error) {
        PublicFunction_Bas::ShowErrorWithText(error, QString(), 0);
        return;
    }
    // A key already listed gets no second entry: the role is selected instead.
    if (!AllRoles->Exists(role->crKey)) {
        AllRoles->Add(role, role->crKey);
        m_users->Add(m_users->Find(kMagRolesRoot), KeyedTree::Place::LastChild, role->crKey, name, QString(),
                     TVImg.Icon(kMagListImage));
    } else {
        // The stored row now carries this name.
        AllRoles->Item(role->crKey)->CRName = name;
        if (QTreeWidgetItem *node = m_users->Find(role->crKey))
            node->setText(0, name);
    }
    // Setting the current item does not emit itemClicked, so UserTreeClicked does not run: the
    // role is highlighted, while the rights tree keeps its present subject until a node is
    // clicked.
    TV_User->setCurrentItem(m_users->Find(role->crKey));
    KeyedTree::SetExpanded(m_users->Find(kMagRolesRoot), true);
    KeyedTree::SetExpanded(m_users->Find(kMagUsersRoot), false);
}
