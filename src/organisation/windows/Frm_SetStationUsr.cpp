/*
 * Edits the staff of one post directly in its node collection and in the rights tree, so
 * confirming has nothing left to write there. The post and the tree must be handed over before the
 * window is first shown, because that showing fills the check boxes from the user table. User
 * clicks and ticks set while filling both go through boxClicked, which hands over to addStaff or
 * removeStaff. Node and tree entry share one key, so either can be found from the other. A
 * snapshot taken with the post lets the exit button rebuild both.
 */
#include "organisation/windows/Frm_SetStationUsr.h"

#include "organisation/windows/OrgChartEdit.h"
#include "organisation/windows/OrgChartImages.h"
#include "organisation/windows/OrgChartTag.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "rights/CUser_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/RightsGuard.h"
#include "widgets/KeyedTree.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QIcon>
#include <QScrollArea>
#include <QTreeWidgetItem>

namespace {

// Boxes 0 to 11 fill the first column and box 12 starts the second.
constexpr int kPickerBoxesPerColumn = 12;

// Takes its measures in twips and converts them to pixels; the parent owns the button.
QvButton *pickerButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int w)
{
    auto *button = new QvButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCaption(caption);
    button->setGeometry(tw(left), tw(top), tw(w), tw(375));
    return button;
}

} // namespace

// The post's staff nodes in their order, with the positions they had.
struct Frm_SetStationUsr::StaffSnapshot
{
    // The shared pointers keep unticked nodes alive for the undo. The position is stored beside
    // the node because removeStaff changes it in the very record the node shares.
    std::vector<std::pair<std::shared_ptr<SysButton>, qint32>> staff;
};

Frm_SetStationUsr::Frm_SetStationUsr(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SetStationUsr"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(9225), tw(5280));
    Picbox = new QScrollArea(this);
    Picbox->setObjectName(QStringLiteral("Picbox"));
    Picbox->setGeometry(0, 0, tw(9225), tw(4605));
    Picbox->setFrameShape(QFrame::NoFrame);
    CheRight = new CheckBoxArray;
    CheRight->setObjectName(QStringLiteral("CheRight"));
    // Box 0 is the pattern: every further box takes its size and starting place from it.
    CheRight->move(0, 100, 100, 1600, 315);
    CheRight->setVisible(0, false);
    Picbox->setWidget(CheRight);
    QvButton1 = pickerButton(this, "QvButton1", QStringLiteral("确定"), 2340, 4740, 795);
    QvButton2 = pickerButton(this, "QvButton2", QStringLiteral("增加用户"), 3840, 4740, 1035);
    QvButton3 = pickerButton(this, "QvButton3", QStringLiteral("退出"), 5340, 4740, 855);
    connect(CheRight, &CheckBoxArray::Click, this, &Frm_SetStationUsr::boxClicked);
    connect(QvButton1, &QvButton::Click, this, [this] {
        // With the post dropped, exitUndo returns at once, so the confirmed staff can no longer be
        // rolled back.
        m_post = nullptr;
        m_tree = nullptr;
        accept();
    });
    connect(QvButton2, &QvButton::Click, this, &Frm_SetStationUsr::addUser);
    connect(QvButton3, &QvButton::Click, this, [this] {
        exitUndo();
        SetSave = false;
        reject();
    });
}

Frm_SetStationUsr::~Frm_SetStationUsr() = default;

// Takes the undo snapshot at the moment of the call, so it must come before any tick changes the
// staff.
int Frm_SetStationUsr::SetStaButton(SysButton *StaBut)
{
    m_post = StaBut;
    m_snapshot = std::make_unique<StaffSnapshot>();
    if (m_post && m_post->hasChildren()) {
        for (const auto &staff : m_post->SysButtons_())
            m_snapshot->staff.emplace_back(staff, staff->bVarObject ? staff->bVarObject->OrComPos : 0);
    }
    return 0;
}

// Without a tree holding the post's entry, addStaff refuses every new tick.
int Frm_SetStationUsr::SetTVChild(KeyedTree *TVTemp)
{
    m_tree = TVTemp;
    return 0;
}

void Frm_SetStationUsr::showEvent(QShowEvent *event)
{
    // Only the first showing loads; showing the window again keeps the boxes as they are.
    if (!m_loaded) {
        m_loaded = true;
        LoadUsers();
        // Ticks the first fill sets follow the staff already there: they change nothing.
        SetSave = false;
    }
    QDialog::showEvent(event);
}

void Frm_SetStationUsr::prepareBoxes(int rows)
{
    CheRight->move(0, 100, 100, 1600, CheRight->Height(0));
    CheRight->setEnabled(0, true);
    // Boxes are only ever added, and those from an earlier load are used again. With box 0 at 100,
    // 100 and sized 1600 by 315, box 1 gets top 435, and box 12 returns to top 100 with left 1720.
    for (int i = CheRight->Count(); i <= rows; ++i) {
        CheRight->Load(i);
        const int left = i % kPickerBoxesPerColumn == 0 ? CheRight->Left(i - 1) + CheRight->Width(i - 1) + 20
                                                        : CheRight->Left(i - 1);
        const int top = i % kPickerBoxesPerColumn == 0 ? CheRight->Top(0)
                                                       : CheRight->Top(i - 1) + CheRight->Height(0) + 20;
        CheRight->move(i, left, top, CheRight->Width(0), CheRight->Height(0));
    }
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < CheRight->Count(); ++i) {
        CheRight->setEnabled(i, true);
        CheRight->setVisible(i, false);
        right = std::max(right, CheRight->Left(i) + CheRight->Width(i));
        bottom = std::max(bottom, CheRight->Top(i) + CheRight->Height(i));
    }
    // Many users reach beyond the picture box: it scrolls to them.
    CheRight->resize(std::max(tw(right + 100), Picbox->viewport()->width()),
                     std::max(tw(bottom + 100), Picbox->viewport()->height()));
}

void Frm_SetStationUsr::LoadUsers()
{
    if (!m_post || !gSQLAction)
        return;
    QStringList names;
    try {
        // Names only: the picker has no business with the other columns of the accounts.
        const ado::RecordsetPtr rs = gSQLAction->SQLBakReSet(QStringLiteral("Select UserName from TSysUser"), true);
        for (; rs && !rs->Eof(); rs->MoveNext())
            names << rs->Field(QStringLiteral("UserName")).Value().toString();
    } catch (const TrappedError &error) {
        // A failing query lists nothing.
        PublicFunction_Bas::LogError(error, QStringLiteral("Frm_SetStationUsr"), 1, false);
        // Names read before the failure are dropped too, so the code below just hides all boxes.
        names.clear();
    }
    // Every box is hidden first, so a shorter list leaves none of the last one showing.
    prepareBoxes(int(names.size()));
    // Counts shown boxes, not rows: if the second of three names is the super user, the others
    // take boxes 0 and 1 without a gap.
    int next = 0;
    for (const QString &name : names) {
        CUser_cls user;
        user.uName = name;
        if (user.IsSupMan())
            continue;
        // The caption must be set before boxClicked runs, since that reads the user's name from
        // it.
        CheRight->setCaption(next, name);
        CheRight->setVisible(next, true);
        // HasUsrName gives the staff node's key, and an empty one means the user is not staff
        // here.
        const int want = m_post->hasChildren() && !m_post->SysButtons_().HasUsrName(name).isEmpty() ? 1 : 0;
        if (CheRight->Value(next) != want) {
            CheRight->setValue(next, want);
            boxClicked(next);
        }
        ++next;
    }
    if (gDBBase)
        gDBBase->CloseConnection();
}

void Frm_SetStationUsr::boxClicked(int index)
{
    const bool before = SetSave;
    SetSave = true;
    if (CheRight->Value(index) != 0) {
        // The count before and after addStaff tells a refused tick from one that added a node.
        const qint32 count = m_post && m_post->hasChildren() ? m_post->SysButtons_().Count() : 0;
        addStaff(index);
        const qint32 now = m_post && m_post->hasChildren() ? m_post->SysButtons_().Count() : 0;
        // A refused tick puts its box back and counts as no change.
        if (CheRight->Value(index) == 0 && now == count)
            SetSave = before;
    } else {
        removeStaff(CheRight->Caption(index));
    }
}

void Frm_SetStationUsr::addStaff(int index)
{
    if (!m_post || !m_post->bVarObject)
        return;
    const QString name = CheRight->Caption(index);
    SysButtons &children = m_post->SysButtons_();
    // A user already on the post is left alone and the box stays ticked; ticks set by LoadUsers
    // end here.
    if (!children.HasUsrName(name).isEmpty())
        return;
    const OrPartVare_Cls &post = *m_post->bVarObject;
    QTreeWidgetItem *postEntry = m_tree ? m_tree->Find(post.OrKey) : nullptr;
    if (!postEntry || !RightsGuard::MayStaff(name)) {
        CheRight->setValue(index, 0);
        return;
    }
    auto rec = OrgChartNewRecord(OrPartVare_Cls::Staff, name,
                                 OrgChartNodeKey(name, QStringLiteral("职员"), post.OrKey));
    // New staff go to the end: with three nodes present the position is 4.
    rec->OrComPos = children.Count() + 1;
    rec->OrRow = post.OrRow + 5;
    rec->OrFatherCol = post.OrKey;
    rec->OrId = OrgChartNextId(*m_post);
    auto node = std::make_shared<SysButton>();
    node->bVarObject = rec;
    children.AddItem(node, rec->OrKey);
    const QIcon picture(OrgChartImage(6));
    m_tree->Add(postEntry, KeyedTree::Place::LastChild, rec->OrKey, name, QString::number(OrPartVare_Cls::Staff),
                picture, picture);
}

void Frm_SetStationUsr::removeStaff(const QString &name)
{
    if (!m_post || !m_post->hasChildren())
        return;
    SysButtons &children = m_post->SysButtons_();
    const QString key = children.HasUsrName(name);
    if (key.isEmpty())
        return;
    // Closes the gap in the positions: removing 2 of 1 to 4 turns 3 into 2 and 4 into 3. The loop
    // uses positions as item numbers, so the two must agree, and it must run before the node
    // leaves the collection.
    const qint32 position = children.Item(key)->bVarObject->OrComPos;
    for (qint32 b = position + 1; b <= children.Count(); ++b) {
        if (const auto &rec = children.Item(b)->bVarObject)
            --rec->OrComPos;
    }
    if (m_tree)
        m_tree->Remove(key);
    children.Remove(key);
}

void Frm_SetStationUsr::addUser()
{
    QWidget *window = WindowRegistry::Create(QStringLiteral("Frm_User"), this);
    if (window) {
        try {
            CallByName(window, "ShowUserByMode", {1, QString()});
        } catch (const TrappedError &error) {
            // A failed call is only logged; the window is still opened.
            PublicFunction_Bas::LogError(error, QStringLiteral("Frm_SetStationUsr"), 1, false);
        }
        execModalOnce(std::unique_ptr<QWidget>(window));
    }
    // Reads the accounts again even if no window could be created, so a newly added user gets a
    // box.
    LoadUsers();
}

void Frm_SetStationUsr::exitUndo()
{
    if (!m_post || !m_snapshot)
        return;
    SysButtons &children = m_post->SysButtons_();
    const QString postKey = m_post->bVarObject ? m_post->bVarObject->OrKey : QString();
    for (const auto &staff : children) {
        // Tree entries go first, while the nodes still supply their keys; after Clear those of
        // newly added staff would be out of reach.
        if (m_tree && staff->bVarObject)
            m_tree->Remove(staff->bVarObject->OrKey);
    }
    children.Clear();
    QTreeWidgetItem *postEntry = m_tree ? m_tree->Find(postKey) : nullptr;
    const QIcon picture(OrgChartImage(6));
    for (const auto &[staff, position] : m_snapshot->staff) {
        OrPartVare_Cls &rec = *staff->bVarObject;
        // Undoes the shifting by removeStaff: if A was unticked from A 1, B 2, C 3, then B and C
        // stood at 1 and 2 and now return to 2 and 3.
        rec.OrComPos = position;
        children.AddItem(staff, rec.OrKey);
        if (postEntry)
            m_tree->Add(postEntry, KeyedTree::Place::LastChild, rec.OrKey, rec.OrName,
                        QString::number(OrPartVare_Cls::Staff), picture, picture);
    }
}
