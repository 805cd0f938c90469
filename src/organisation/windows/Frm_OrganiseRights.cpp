// The rights panel of the organisation window: the subject tree, the four combo boxes that fix the
// right, the check boxes that show and change it, the row condition and the rights window of a
// chart node. Every change stays in memory until apply writes it.

#include "organisation/windows/Frm_Organise.h"

#include "organisation/windows/OrganiseRightsGuard.h"
#include "organisation/windows/OrganiseState.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/RControlRight.h"
#include "rights/RightsGuard.h"
#include "rights/Role_Cls.h"
#include "rights/UserKey.h"
#include "rights/windows/FunctionKeys.h"
#include "rights/windows/PostRoleBoxes.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/KeyedTree.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include <functional>

namespace {

// The same key as kRoleRoot in Frm_OrganiseMenu.cpp; the roles are added below this entry and
// recognised by it.
const QString kRoleListKey = QStringLiteral("RoleList");
const QString kUnsavedRightsPrompt = QStringLiteral("刚才的设置还没有保存,是否保存?");

// The four function lists in the order ComSort offers and compares them.
const struct
{
    const char *word;
    // The numbers are the codes that rightsWalkFunList switches on and that CurFunKind stores. A
    // new list needs an entry here and a case there.
    int kind;
} kRightsFunLists[] = {{"台帐列表", 8}, {"查询列表", 9}, {"统计列表", 10}, {"报表列表", 11}};

// The answer 0 means the text is not a function list; ComSort_Click then takes it for the name of
// a control right.
int rightsFunListKind(const QString &text)
{
    for (const auto &list : kRightsFunLists) {
        if (text == QString::fromUtf8(list.word))
            return list.kind;
    }
    return 0;
}

// One step of a handler whose failures the user never sees: a failing step is skipped.
void rightsQuietStep(const std::function<void()> &step)
{
    try {
        step();
    } catch (const TrappedError &) {
    }
}

// The display text and key of every item of a function list, in the list's order; the walk stops
// when `visit` answers false.
void rightsWalkFunList(int kind, const std::function<bool(const QString &text, const QString &key)> &visit)
{
    // The key made here is the one a right is stored under, so its form must stay stable: a table
    // uses its bare name, a query "Sel" plus its id, a statistic "Sum" plus its name, a report
    // "Rep" plus its number, as in "Rep12". A list that is not loaded visits nothing.
    switch (kind) {
    case 8:
        if (!gDBBase || !gDBBase->UserTable)
            return;
        for (const auto &table : *gDBBase->UserTable) {
            if (!visit(table->TableCaption(), table->TableName_str))
                return;
        }
        return;
    case 9:
        if (!gReminds)
            return;
        for (const auto &query : *gReminds) {
            if (!visit(query->RemindName, QStringLiteral("Sel") + query->RemindID))
                return;
        }
        return;
    case 10:
        if (!gAnlySumData)
            return;
        for (const auto &statistic : *gAnlySumData) {
            if (!visit(statistic->Name, QStringLiteral("Sum") + statistic->Name))
                return;
        }
        return;
    case 11:
        if (!gReports)
            return;
        for (const auto &report : *gReports) {
            if (!visit(report->rName, QStringLiteral("Rep") + QString::number(report->rID)))
                return;
        }
        return;
    default:
        return;
    }
}

// Tells chart nodes, whose tag is their type number, from role entries, whose tag is blank.
bool rightsIsNumeric(const QString &tag)
{
    bool ok = false;
    tag.toInt(&ok);
    return ok;
}

// The rights the panel's subject holds for its source: the staff member's own or refused rights,
// or the role's; null when that holder is not loaded.
std::shared_ptr<Rights_Cls> rightsHolderOf(const OrganiseState &st)
{
    // The source alone decides the holder. Whatever is neither own nor refused, including the
    // starting value 0, falls through to the role.
    if (st.CurRightSource == RightVar_Cls::SourceOwn)
        return st.CurUser ? st.CurUser->CU_UserRights : nullptr;
    if (st.CurRightSource == RightVar_Cls::SourceRefuse)
        return st.CurUser ? st.CurUser->CU_UserRefuseRights : nullptr;
    return st.CurRole ? st.CurRole->CRRights : nullptr;
}

// A tree entry opened or closed by the user: it becomes the highlighted selection without loading
// a subject, and its chart node's branch follows when the chart's state differs.
void rightsTreeToChart(Frm_Organise &w, QTreeWidgetItem *entry, bool expanding)
{
    if (!entry)
        return;
    OrganiseState &st = w.state();
    // The old highlight is cleared through TreeSelKey before the key is overwritten below;
    // afterwards the old entry could not be found.
    if (!st.TreeSelKey.isEmpty()) {
        if (QTreeWidgetItem *previous = w.tree().Find(st.TreeSelKey))
            previous->setBackground(0, w.TVRightType->palette().color(QPalette::Base));
    }
    entry->setBackground(0, w.TVRightType->palette().color(QPalette::Highlight));
    w.TVRightType->setCurrentItem(entry);
    const QString key = KeyedTree::Key(entry);
    st.TreeSelKey = key;
    const QString tag = KeyedTree::Tag(entry);
    // Entries without a type number have no box in the chart, so they just take the highlight.
    if (!rightsIsNumeric(tag))
        return;
    rightsQuietStep([&] {
        std::shared_ptr<SysButton> node;
        SysButtons &departments = st.OrRootBut->SysButtons_();
        switch (tag.toInt()) {
        case OrPartVare_Cls::Company:
            node = st.OrRootBut;
            break;
        case OrPartVare_Cls::Department:
            // Exists is asked before Item, so a tree entry without a node leaves the pointer null
            // and the chart as it is.
            if (departments.Exists(key))
                node = departments.Item(key);
            break;
        case OrPartVare_Cls::Post: {
            // The tree's parent entry supplies the department key, through which the post is
            // reached.
            const QString depKey = entry->parent() ? KeyedTree::Key(entry->parent()) : QString();
            if (departments.Exists(depKey) && departments.Item(depKey)->SysButtons_().Exists(key))
                node = departments.Item(depKey)->SysButtons_().Item(key);
            break;
        }
        default:
            break;
        }
        // SetExpand toggles and takes no target state, so it may be called just when chart and
        // tree differ; on equal states it would push them apart.
        if (node && node->bVarObject && node->bVarObject->OrExpand != expanding)
            w.SetExpand(*node);
    });
    // The open or closed state counts as part of the chart's structure, so it is offered for
    // saving like other changes.
    st.OrChanged = true;
}

} // namespace

// Answers whether the rights of this account may be edited. The stored name normally has the
// "User" prefix, which is taken off before asking.
bool OrganiseMayChangeUser(const CUser_cls &user)
{
    // The rights key is "User" + the account name; the guard asks by the name.
    const QString key = user.uName;
    // "Userli" becomes "li"; a name without the prefix stays whole.
    const QString name = key.startsWith(QLatin1String("User")) ? key.mid(4) : key;
    if (!RightsGuard::MayChangeUser(name))
        return false;
    // An account name may itself begin with "User", so the stripped name can be wrong. When
    // something was stripped, the full text has to pass as well; when nothing was, the first
    // answer already covers it.
    return name == key || RightsGuard::MayChangeUser(key);
}

// --- wiring ---------------------------------------------------------------------------------------

void Frm_Organise::connectRightsPanel()
{
    // The signals reach the handlers for user actions in the tree; collapse and expand are also
    // sent when code opens or closes an entry, which is why those two handlers test TreeLinked.
    connect(TVRightType, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *entry) { TVRightType_NodeClick(entry); });
    connect(TVRightType, &QTreeWidget::itemCollapsed, this, &Frm_Organise::TVRightType_Collapse);
    connect(TVRightType, &QTreeWidget::itemExpanded, this, &Frm_Organise::TVRightType_Expand);
    // Two filters are needed because focus events go to the tree widget itself while mouse events
    // go to its viewport.
    TVRightType->installEventFilter(this);
    TVRightType->viewport()->installEventFilter(this);
    // QComboBox sends activated for a choice by the user and not for changes made in code, so
    // filling, clearing and resetting the boxes does not start these handlers.
    connect(ComRefuse, &QComboBox::activated, this, &Frm_Organise::ComRefuse_Click);
    connect(ComDataCon, &QComboBox::activated, this, &Frm_Organise::ComDataCon_Click);
    connect(ComSort, &QComboBox::activated, this, &Frm_Organise::ComSort_Click);
    connect(ComTable, &QComboBox::activated, this, &Frm_Organise::ComTable_Click);
    connect(CheRight, &CheckBoxArray::Click, this, &Frm_Organise::CheRight_Click);
    connect(QvButWhere, &QvButton::Click, this, &Frm_Organise::QvButWhere_Click);
    connect(QvButSetRight, &QvButton::Click, this, &Frm_Organise::QvButSetRight_Click);
}

// Watches the tree for lost focus and the viewport for mouse buttons. Events are passed on, except
// those of the right button, which are swallowed.
bool Frm_Organise::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TVRightType && event->type() == QEvent::FocusOut) {
        TVRightType_LostFocus();
    } else if (watched == TVRightType->viewport()) {
        const QEvent::Type type = event->type();
        // The cast below is valid for mouse events alone, so other event types leave here first.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
            return QWidget::eventFilter(watched, event);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // This comes before the right button is filtered out, so the handler sees releases of both
        // kinds and makes its own choice.
        if (type == QEvent::MouseButtonRelease)
            TVRightType_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
        // The right button opens the menu of the selected entry (through the context-menu request);
        // it neither selects nor clicks the entry under the pointer.
        if (mouse->button() == Qt::RightButton)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- the panel's stages and lists -----------------------------------------------------------------

void Frm_Organise::AskSaveRights()
{
    // Call this before the panel's subject, source or right changes: Apply writes what is loaded
    // at that moment. With nothing pending it returns without a question.
    OrganiseState &st = m_state;
    if (!st.UserRightChanged && !st.RoleRightChanged && !st.StaRoleChanged)
        return;
    // The answer 1 means save; any other answer drops the three rights flags below.
    if (PublicFunction_Bas::ShowMsg(kUnsavedRightsPrompt, 1) == 1) {
        Apply();
        return;
    }
    // A pending structure change stays: apply and the closing question still offer it.
    st.UserRightChanged = st.RoleRightChanged = st.StaRoleChanged = false;
}

// Enables the combo boxes step by step as the choices are made. Stages 1 to 4 equal the node
// types, so a type can be passed directly; a role starts at 5, and 6 to 8 follow the choice of
// source, class and list.
void Frm_Organise::SetRightPanelStage(int stage)
{
    // This hides and clears the boxes at each change of stage, so callers that want boxes visible
    // must show them after this call.
    loadCheRight(1);
    // Company, department and post have no source or class to choose; the boxes of a post show its
    // roles instead.
    if (stage <= 3) {
        for (QComboBox *box : {ComRefuse, ComDataCon, ComSort, ComTable})
            box->setEnabled(false);
        return;
    }
    switch (stage) {
    case 4:
        // For staff the first choice is between refused and own rights, and the later boxes wait
        // for it.
        ComRefuse->setEnabled(true);
        ComDataCon->setEnabled(false);
        ComSort->setEnabled(false);
        ComTable->setEnabled(false);
        break;
    case 5:
        // A role has no own or refused source, so ComRefuse is off and the choice starts with the
        // class.
        ComRefuse->setEnabled(false);
        ComDataCon->setEnabled(true);
        ComSort->setEnabled(false);
        ComTable->setEnabled(false);
        break;
    case 6:
        // ComRefuse is left as it is from here on, so the user can go back and change an earlier
        // choice.
        ComDataCon->setEnabled(true);
        ComSort->setEnabled(false);
        ComTable->setEnabled(false);
        break;
    case 7:
        ComSort->setEnabled(true);
        ComTable->setEnabled(false);
        break;
    case 8:
        ComTable->setEnabled(true);
        break;
    default:
        break;
    }
}

void Frm_Organise::FillRightKindCombos()
{
    // ComRefuse_Click and ComDataCon_Click compare these texts literally, so a changed wording has
    // to be changed there too. The items are appended, so a second call would list them twice.
    ComRefuse->addItems({QStringLiteral("拒绝权限"), QStringLiteral("特殊权限")});
    ComDataCon->addItems({QStringLiteral("数据权限"), QStringLiteral("功能权限")});
    // The boxes show their starting texts until the user chooses.
    ComRefuse->setCurrentIndex(-1);
    // Filling an empty combo box makes its first item current, which would look like a choice
    // already made; -1 takes that back.
    ComDataCon->setCurrentIndex(-1);
}

// Loads the roles into the state and adds them to the tree below the roles entry. Without that
// entry the list is still loaded, and the panel can use it for the boxes of a post.
void Frm_Organise::FillRoleTree()
{
    // A reference to the state's own pointer, so the assignment below replaces the shared list and
    // not a local copy.
    std::shared_ptr<KeyedCollection<Role_Cls>> &roles = m_state.RoleList;
    roles = Role_Cls::GetRoleLIst();
    // An empty list stands in for a missing one, so the loop below can walk it without a test.
    if (!roles)
        roles = std::make_shared<KeyedCollection<Role_Cls>>();
    QTreeWidgetItem *parent = m_tree->Find(kRoleListKey);
    if (!parent)
        return;
    const QIcon icon = parent->icon(0);
    // The tag stays blank, which is how the click handler tells a role from a chart node. Roles
    // take over the icon of their parent entry.
    for (const auto &role : *roles)
        m_tree->Add(parent, KeyedTree::Place::LastChild, role->crKey, role->CRName, QString(), icon, icon);
}

// Inserts the four function lists from the given index and returns the index of the last one:
// starting at 0 they take 0 to 3, and the result is 3.
int Frm_Organise::AddFunListItems(int start)
{
    int at = start;
    for (const auto &list : kRightsFunLists)
        ComSort->insertItem(at++, QString::fromUtf8(list.word));
    ComSort->setCurrentIndex(-1);
    return start + 3;
}

// Inserts the names of the control rights and returns the index of the last one, or start - 1 when
// the catalogue is empty.
int Frm_Organise::AddCatalogueRightItems(int start)
{
    // The catalogue is kept because the combo box shows names alone; CatalogueKeyByName needs the
    // same entries to get from the chosen name back to its key.
    CurControlRights = PublicFunction_Bas::GetControlRightList();
    int at = start;
    for (const auto &entry : *CurControlRights)
        ComSort->insertItem(at++, entry->RConRName);
    ComSort->setCurrentIndex(-1);
    return at - 1;
}

// The first entry with the name wins. A blank result means the catalogue has not been loaded or
// does not hold the name, and ComSort_Click stops on it.
QString Frm_Organise::CatalogueKeyByName(const QString &name) const
{
    if (!CurControlRights)
        return QString();
    for (const auto &entry : *CurControlRights) {
        if (entry->RConRName == name)
            return entry->RConRKey;
    }
    return QString();
}

// Fills ComTable with the texts of one function list. The keys are not stored; ItemRightKey finds
// them again from the text. Items inserted before an error stay in the box.
void Frm_Organise::GetSubMenuNode(int kind, int start)
{
    try {
        int at = start;
        rightsWalkFunList(kind, [&](const QString &text, const QString &) {
            ComTable->insertItem(at++, text);
            return true;
        });
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("Frm_Organise.GetSubMenuNode"), 1);
    }
    // Placed after the handler, so no item appears chosen even when the filling was cut short.
    ComTable->setCurrentIndex(-1);
}

// The reverse of GetSubMenuNode: walks the same list until the text matches and returns that
// item's key. If two items share a text, the first one counts. An unknown kind or text gives a
// blank key.
QString Frm_Organise::ItemRightKey(int kind, const QString &text)
{
    QString found;
    rightsWalkFunList(kind, [&](const QString &itemText, const QString &key) {
        if (itemText != text)
            return true;
        found = key;
        // Answering false ends the walk at the first match.
        return false;
    });
    return found;
}

// --- the subject tree -----------------------------------------------------------------------------

void Frm_Organise::TVRightType_NodeClick(QTreeWidgetItem *entry)
{
    // The click handler of the tree: saves or drops pending edits, moves the highlight and loads
    // the entry as the panel's subject. A chart node is also selected in the chart; a role has no
    // box there.
    if (!entry)
        return;
    OrganiseState &st = m_state;
    // Must run before anything below changes CurStation, CurUser or CurRole, since Apply works on
    // those.
    AskSaveRights();
    if (!st.TreeSelKey.isEmpty()) {
        if (QTreeWidgetItem *previous = m_tree->Find(st.TreeSelKey))
            previous->setBackground(0, TVRightType->palette().color(QPalette::Base));
    }
    const QString key = KeyedTree::Key(entry);
    st.TreeSelKey = key;
    const QString tag = KeyedTree::Tag(entry);
    if (rightsIsNumeric(tag)) {
        const int type = tag.toInt();
        // Clicking the subject already shown keeps the stage and with it the choices in the combo
        // boxes.
        if (st.ShowRightKey != key) {
            SetRightPanelStage(type);
            st.ShowRightKey = key;
        }
        rightsQuietStep([&] {
            if (st.LightCol != 0)
                st.SetCellBackColor(st.LightCol + 1, st.LightRow, st.SpreadBackColor);
        });
        // The row follows from the type alone; the column has to be searched further down.
        const int row = OrganiseState::LevelRow(type);
        try {
            if (type == OrPartVare_Cls::Post) {
                // Class 0 makes the check boxes stand for the post's roles. CheRight_Click would
                // otherwise treat a click as an edit of the right chosen last.
                st.CurRightSource = st.CurRightClass = st.CurFunKind = 0;
                QTreeWidgetItem *department = entry->parent();
                SysButtons &departments = st.OrRootBut->SysButtons_();
                const QString depKey = department ? KeyedTree::Key(department) : QString();
                // A key that names no node leaves the subject as it was.
                if (departments.Exists(depKey) && departments.Item(depKey)->SysButtons_().Exists(key)) {
                    st.CurStation = departments.Item(depKey)->SysButtons_().Item(key);
                    st.CurStation->GetStationRole();
                    // Comes after the stage was set above, because setting a stage hides the
                    // boxes.
                    ShowStationRoles();
                }
            } else if (type == OrPartVare_Cls::Staff) {
                if (!st.CurUser)
                    st.CurUser = std::make_shared<CUser_cls>();
                // Name first, then the rights of that user. The parent entry is the post, whose
                // key is used to load the roles the member has through it.
                st.CurUser->uName = UserKey(entry->text(0));
                st.CurUser->GetSelfRight();
                if (entry->parent())
                    st.CurUser->GetStationRoles(KeyedTree::Key(entry->parent()));
            }
        } catch (const TrappedError &error) {
            PublicFunction_Bas::LogError(error, QStringLiteral("Frm_Organise.TVRightType_NodeClick"), 1);
        }
        st.SelType = type;
        // Column 0 means the node was not found in the chart, either by the search's answer or
        // because the search failed. Nothing is highlighted then, and the 0 stored in LightCol
        // tells the next click that there is no highlight to clear.
        int col = 0;
        rightsQuietStep([&] { col = st.FindColInLevel(key, type); });
        if (col != 0) {
            rightsQuietStep([&] {
                st.SetCellBackColor(col + 1, row, st.LightColor);
                fpSpread1->setActiveCell(col, row);
            });
        }
        // The menu commands read the remembered cell, so a selection in the tree has to set it
        // just as a click on the box does.
        st.SelCol = col;
        st.SelRow = row;
        st.LightCol = col;
        st.LightRow = row;
        return;
    }
    // A role is recognised by its parent. The roles entry itself matches neither branch and loads
    // nothing.
    if (entry->parent() && KeyedTree::Key(entry->parent()) == kRoleListKey) {
        // Source 0 makes rightsHolderOf and showRightBoxes choose the role as the holder, not a
        // staff member loaded earlier.
        st.CurRightSource = st.CurRightClass = st.CurFunKind = 0;
        // A fresh object is filled from the stored rights at each click, so edits left in the
        // former one are not carried over.
        auto role = std::make_shared<Role_Cls>();
        role->crKey = key;
        role->CRName = entry->text(0);
        role->GetRoleRights();
        st.CurRole = role;
        if (st.ShowRightKey != key) {
            SetRightPanelStage(5);
            st.ShowRightKey = key;
        }
    }
}

// Passes the collapse on to the chart, as long as tree and chart are linked.
void Frm_Organise::TVRightType_Collapse(QTreeWidgetItem *entry)
{
    if (m_state.TreeLinked)
        rightsTreeToChart(*this, entry, false);
}

// Unlike the collapse, this also needs a selected entry, so branches opened in code before the
// first selection do not toggle the chart.
void Frm_Organise::TVRightType_Expand(QTreeWidgetItem *entry)
{
    if (m_state.TreeLinked && !m_state.TreeSelKey.isEmpty())
        rightsTreeToChart(*this, entry, true);
}

// Gives the current entry the highlight colour as its own background, so it can still be
// recognised while another control has the focus. The next click clears it through TreeSelKey.
void Frm_Organise::TVRightType_LostFocus()
{
    if (QTreeWidgetItem *selected = TVRightType->currentItem())
        selected->setBackground(0, TVRightType->palette().color(QPalette::Highlight));
}

void Frm_Organise::TVRightType_MouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    Q_UNUSED(globalPos);
    // The right button's menu comes with the tree's context-menu request (TreeMouseUp).
    if (button != Qt::RightButton && PopuBar && PopuBar->widget())
        PopuBar->widget()->hide();
}

// --- the combo boxes ------------------------------------------------------------------------------

void Frm_Organise::ComRefuse_Click()
{
    AskSaveRights();
    const QString text = ComRefuse->currentText();
    if (text == QStringLiteral("拒绝权限"))
        m_state.CurRightSource = RightVar_Cls::SourceRefuse;
    else if (text == QStringLiteral("特殊权限"))
        m_state.CurRightSource = RightVar_Cls::SourceOwn;
    // Stage 6 opens the choice of class and closes the boxes after it, whose contents belonged to
    // the former source.
    SetRightPanelStage(6);
}

// Chooses between data and control rights and fills ComSort to match: the four function lists for
// data, the catalogue's names for control.
void Frm_Organise::ComDataCon_Click()
{
    AskSaveRights();
    const QString text = ComDataCon->currentText();
    if (text == QStringLiteral("数据权限")) {
        // The old items have to go first; the filling inserts from index 0 and would push the
        // former ones down behind the new.
        ComSort->clear();
        AddFunListItems(0);
        m_state.CurRightClass = RightVar_Cls::ClassData;
    } else if (text == QStringLiteral("功能权限")) {
        ComSort->clear();
        AddCatalogueRightItems(0);
        m_state.CurRightClass = RightVar_Cls::ClassControl;
    }
    SetRightPanelStage(7);
}

// Handles both meanings of ComSort. A function list leads on to ComTable for the single item,
// while a control right is complete with its name and shows its boxes at once.
void Frm_Organise::ComSort_Click()
{
    OrganiseState &st = m_state;
    AskSaveRights();
    const QString text = ComSort->currentText();
    ComTable->clear();
    if (const int kind = rightsFunListKind(text)) {
        GetSubMenuNode(kind, 0);
        st.CurFunKind = kind;
        SetRightPanelStage(8);
        // Called after the stage, which prepares the boxes just up to index 1; this makes sure 0
        // to 5 exist.
        loadCheRight(5);
        return;
    }
    ComTable->setEnabled(false);
    // The boxes are prepared before the key is tested, so a name without a key leaves them hidden
    // and not filled with the former right.
    PrepareControlBoxes();
    st.CurRightKey = CatalogueKeyByName(text);
    if (st.CurRightKey.isEmpty())
        return;
    showRightBoxes(st.CurRightKey, QString());
}

// Turns the chosen item into a right's key and shows the field boxes of its table.
void Frm_Organise::ComTable_Click()
{
    OrganiseState &st = m_state;
    AskSaveRights();
    // Just the text is known here; the list it came from is given by CurFunKind, which
    // ComSort_Click has set.
    const QString key = ItemRightKey(st.CurFunKind, ComTable->currentText());
    // An item that left its list since the box was filled names no right.
    if (key.isEmpty())
        return;
    st.CurRightKey = key;
    // A row condition exists for data rights alone, so the button waits for one to be chosen.
    if (st.CurRightClass == RightVar_Cls::ClassData)
        QvButWhere->setEnabled(true);
    QString tableName;
    try {
        // If the table cannot be found, the error is logged and no boxes are shown, because the
        // field boxes are built from that table.
        tableName = PublicFunction_Bas::GetFunNameOrTable(key, false);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("Frm_Organise.ComTable_Click"), 1);
        return;
    }
    showRightBoxes(key, tableName);
}

// Makes the subject's right of the key present in memory (no flag: nothing is changed yet) and
// shows its boxes: the level boxes of a control right, the field boxes of a data right over the
// table. The holder follows the panel's subject: source 3 or 4 the staff member, 0 the role.
void Frm_Organise::showRightBoxes(const QString &key, const QString &tableName)
{
    OrganiseState &st = m_state;
    // The boxes fill the area below ComRefuse, with a gap of 100 twips, down to the lower edge of
    // the tree. All three limits are in twips.
    const int left = twipsOf(ComRefuse->x());
    const int top = twipsOf(ComRefuse->y()) + twipsOf(ComRefuse->height()) + 100;
    const int bottom = twipsOf(TVRightType->y()) + twipsOf(TVRightType->height());
    const int source = st.CurRightSource;
    const bool control = st.CurRightClass == RightVar_Cls::ClassControl;
    const bool data = st.CurRightClass == RightVar_Cls::ClassData;
    if (!control && !data)
        return;
    try {
        std::shared_ptr<Rights_Cls> holder;
        if (source == RightVar_Cls::SourceRefuse && st.CurUser) {
            CUser_cls &user = *st.CurUser;
            user.GetUserControlLevel(key, source);
            // The right is added just when it is missing, so one already held is not replaced by a
            // blank entry. The other sources below follow the same rule.
            if (control && !user.HasRefuseCTRight(key))
                user.AddRefuseRightByControlKey(key, RightVar_Cls::KeepRefuseLevel, QString());
            if (data && !user.HasRefuseDARight(key))
                user.AddRefuseRightByDataKey(key, QString(), QString(), QString());
            // Taken after the add, so the lookup below finds the new entry as well.
            holder = user.CU_UserRefuseRights;
        } else if (source == RightVar_Cls::SourceOwn && st.CurUser) {
            CUser_cls &user = *st.CurUser;
            user.GetUserControlLevel(key, source);
            if (control && !user.HasSelfCTRight(key))
                user.AddSelfRightByControlKey(key, RightVar_Cls::KeepSelfLevel, QString());
            if (data && !user.HasSelfDARight(key))
                user.AddSelfRightByDataKey(key, QString(), QString(), QString(), QString());
            holder = user.CU_UserRights;
        } else if (source == 0 && st.CurRole) {
            Role_Cls &role = *st.CurRole;
            role.GetRoleControlLevel(key);
            if (control && !role.HasRoleCTRight(key))
                role.AddRoleRightByControlKey(key, RightVar_Cls::KeepRefuseLevel, QString());
            if (data && !role.HasRoleDARight(key))
                role.AddRoleRightByDataKey(key, QString(), QString(), QString(), QString());
            holder = role.CRRights;
        }
        // No holder means the source has no loaded subject, and no boxes appear.
        if (!holder)
            return;
        if (control) {
            if (auto right = Rights_Cls::FindRight(holder->RControlRight.get(), key))
                right->SetValueByLevel(CheRight, left, top, bottom);
        } else if (auto right = Rights_Cls::FindRight(holder->RDataRight.get(), key)) {
            // The last argument tells how the fields are to be read. A role has source 0 and is
            // handed over like own rights, since both grant; CheRight_Click makes the same choice
            // when it reads the boxes back.
            right->ShowDataCheck(CheRight, tableName, left, top, bottom,
                                 source == RightVar_Cls::SourceRefuse ? RightVar_Cls::SourceRefuse : RightVar_Cls::SourceOwn);
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("Frm_Organise.ComTable_Click"), 1);
    }
}

// --- the boxes ------------------------------------------------------------------------------------

void Frm_Organise::loadCheRight(int n)
{
    try {
        const int left = twipsOf(ComRefuse->x());
        const int top = twipsOf(ComRefuse->y()) + twipsOf(ComRefuse->height()) + 100;
        // Box 0 reaches from the left edge of ComRefuse to the right edge of ComDataCon, and boxes
        // loaded later take over its width.
        const int width = twipsOf(ComDataCon->x()) + twipsOf(ComDataCon->width()) - left;
        CheRight->move(0, left, top, width, CheRight->Height(0));
        CheRight->setEnabled(0, true);
        CheRight->setCaption(0, QStringLiteral("全选"));
        const int count = CheRight->Count();
        // Boxes are created once and kept: with one box present and n = 5, the loop loads 1 to 5,
        // and a later call with 5 loads none.
        if (n >= count) {
            const int h = CheRight->Height(0);
            // The last top position below which another box may follow: three box heights above
            // the tree's lower edge.
            const int limit = twipsOf(TVRightType->y()) + twipsOf(TVRightType->height()) - 3 * h;
            for (int i = count; i <= n; ++i) {
                CheRight->Load(i);
                const int prev = i - 1;
                // A new box goes under the one before it, or to the top of a new column once that
                // one has reached the limit. With a height of 300, a first top of 1000 and a limit
                // of 1900, the tops are 1000, 1320, 1640 and 1960; the next box starts a new
                // column at 1000.
                if (limit > CheRight->Top(prev))
                    CheRight->move(i, CheRight->Left(prev), CheRight->Top(prev) + h + 20, CheRight->Width(0), h);
                else
                    CheRight->move(i, CheRight->Left(prev) + CheRight->Width(prev) + 20, CheRight->Top(0),
                                   CheRight->Width(0), h);
            }
        }
        for (int i = 0; i < CheRight->Count(); ++i) {
            CheRight->setEnabled(i, true);
            CheRight->setVisible(i, false);
            CheRight->setValue(i, 0);
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("Frm_Organise.loadCheRight"), 1);
    }
}

void Frm_Organise::PrepareControlBoxes()
{
    loadCheRight(5);
    try {
        // loadCheRight handles its own errors and may have stopped before its reset, so the boxes
        // are hidden and cleared here once more.
        for (int i = 0; i < CheRight->Count(); ++i) {
            CheRight->setVisible(i, false);
            CheRight->setValue(i, 0);
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("Err in Cls CheBoxValue Function"), 1);
    }
}

// Shows one box per role and ticks those the current post has. Without a role list an empty one is
// created and no box appears.
void Frm_Organise::ShowStationRoles()
{
    std::shared_ptr<KeyedCollection<Role_Cls>> &roles = m_state.RoleList;
    if (!roles) {
        roles = std::make_shared<KeyedCollection<Role_Cls>>();
        return;
    }
    // The error goes to the caller: both click handlers that lead here catch and log it.
    if (!m_state.CurStation)
        throw TrappedError::objectNotSet();
    // Index 0 belongs to "select all", so as many roles as the list holds need boxes up to that
    // same number.
    loadCheRight(roles->Count());
    postroles::ShowBoxes(*CheRight, roles.get(), *m_state.CurStation);
}

// Asks the permission that fits what the boxes currently stand for: the roles of a post, the
// rights of a staff member, or those of a role. If that subject is not loaded the answer is true,
// as there is no holder whose rights a click could edit.
bool Frm_Organise::mayChangePanelSubject()
{
    OrganiseState &st = m_state;
    if (st.CurRightClass == 0) {
        if (!st.CurStation || !st.CurStation->bVarObject)
            return true;
        return RightsGuard::MayChangePostRoles(st.CurStation->bVarObject->OrKey);
    }
    if (st.CurRightSource == RightVar_Cls::SourceOwn || st.CurRightSource == RightVar_Cls::SourceRefuse)
        return !st.CurUser || OrganiseMayChangeUser(*st.CurUser);
    return !st.CurRole || RightsGuard::MayChangeRole(st.CurRole->crKey);
}

// Takes a click on a check box into memory: checks permission, spreads "select all", updates the
// post's roles or the chosen right, and sets the flag by which AskSaveRights and Apply know what
// is pending.
void Frm_Organise::CheRight_Click(qint32 index)
{
    OrganiseState &st = m_state;
    if (index < 0 || index >= CheRight->Count())
        return;
    if (!mayChangePanelSubject()) {
        // Refused: the box goes back and nothing is marked for saving.
        CheRight->setValue(index, CheRight->Value(index) ? 0 : 1);
        return;
    }
    // Box 0 hands its value to the others before the right is read from them, so one pass below
    // covers the whole set.
    if (index == 0) {
        for (int i = 1; i < CheRight->Count(); ++i)
            CheRight->setValue(i, CheRight->Value(0));
    }
    const QString key = st.CurRightKey;
    const int source = st.CurRightSource;
    if (st.CurRightClass == 0) {
        rightsQuietStep([&] {
            if (st.CurStation)
                postroles::EditByBox(*CheRight, index, *st.CurStation);
        });
        st.StaRoleChanged = true;
        return;
    }
    const auto box = qint16(index);
    if (st.CurRightClass == RightVar_Cls::ClassControl) {
        rightsQuietStep([&] {
            const std::shared_ptr<Rights_Cls> holder = rightsHolderOf(st);
            // The right was put into the holder by showRightBoxes when its boxes were shown.
            // Without a holder or an entry there is nothing to edit, and the step ends.
            auto right = holder ? Rights_Cls::FindRight(holder->RControlRight.get(), key) : nullptr;
            if (!right)
                return;
            // The new level is worked out from the boxes and then stored through the holder's own
            // add method for the same key, chosen by source.
            CurRightLevel = right->GetControlLevel(CheRight, box, box);
            if (source == RightVar_Cls::SourceOwn)
                st.CurUser->AddSelfRightByControlKey(key, CurRightLevel, QString());
            else if (source == RightVar_Cls::SourceRefuse)
                st.CurUser->AddRefuseRightByControlKey(key, CurRightLevel, QString());
            else
                st.CurRole->AddRoleRightByControlKey(key, CurRightLevel, QString());
        });
    } else if (st.CurRightClass == RightVar_Cls::ClassData) {
        rightsQuietStep([&] {
            const std::shared_ptr<Rights_Cls> holder = rightsHolderOf(st);
            auto right = holder ? Rights_Cls::FindRight(holder->RDataRight.get(), key) : nullptr;
            if (!right)
                return;
            // The list edited is the right's own: a list left from another right would overwrite it.
            const qint32 rule = source == RightVar_Cls::SourceRefuse ? RightVar_Cls::SourceRefuse : RightVar_Cls::SourceOwn;
            CurRightFields = right->GetFieldsDataByObj(CheRight, box, right->RRightSQLTxt, rule);
            if (source == RightVar_Cls::SourceOwn)
                st.CurUser->AddSelfRightByDataKey(key, CurRightFields, QString(), QString(), QString());
            else if (source == RightVar_Cls::SourceRefuse)
                st.CurUser->AddRefuseRightByDataKey(key, CurRightFields, QString(), QString());
            else
                st.CurRole->AddRoleRightByDataKey(key, CurRightFields, QString(), QString(), QString());
        });
    } else {
        return;
    }
    // The flag follows the holder: own and refused rights are saved with the user, source 0 with
    // the role.
    if (source == RightVar_Cls::SourceOwn || source == RightVar_Cls::SourceRefuse)
        st.UserRightChanged = true;
    else if (source == 0)
        st.RoleRightChanged = true;
}

// --- the condition and the rights window ------------------------------------------------------------

void Frm_Organise::QvButWhere_Click()
{
    OrganiseState &st = m_state;
    try {
        const QString mainTable = PublicFunction_Bas::GetFunNameOrTable(st.CurRightKey, false);
        if (st.CurRightKey.isEmpty() || st.CurRightClass != RightVar_Cls::ClassData) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("选择数据权限才能设置条件权限!!!"));
            return;
        }
        if (!mayChangePanelSubject())
            return;
        // The window is created at first use and kept for later calls, with this window as its Qt
        // parent.
        if (!WhereForm) {
            WhereForm = WindowRegistry::Create(QStringLiteral("Frm_SelWhere"), this);
            if (!WhereForm)
                return;
        }
        // Gives the condition window a way back to this one. The property is found by its text, so
        // the spelling has to stay as it is.
        WhereForm->setProperty("FarthForm", QVariant::fromValue<QObject *>(this));
        // Cleared before the window opens, so closing it without a result cannot apply the
        // condition from an earlier visit.
        WhereValue.clear();
        // The method is called by its name as text; renaming it in the window would show up at run
        // time and not when compiling.
        CallByName(WhereForm, "SetMode2", {mainTable, QString()});
        execModal(WhereForm);
        if (WhereValue.isEmpty())
            return;
        const QString key = st.CurRightKey;
        // Just the condition is passed, with the field list and the other texts blank. The flag
        // set along with it is the one that belongs to the holder.
        if (st.CurRightSource == RightVar_Cls::SourceOwn && st.CurUser) {
            st.CurUser->AddSelfRightByDataKey(key, QString(), WhereValue, QString(), QString());
            st.UserRightChanged = true;
        } else if (st.CurRightSource == RightVar_Cls::SourceRefuse && st.CurUser) {
            st.CurUser->AddRefuseRightByDataKey(key, QString(), WhereValue, QString());
            st.UserRightChanged = true;
        } else if (st.CurRightSource == 0 && st.CurRole) {
            st.CurRole->AddRoleRightByDataKey(key, QString(), WhereValue, QString(), QString());
            st.RoleRightChanged = true;
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("Desition Set"), 1);
    }
}

// Receives the finished condition while QvButWhere_Click is waiting in execModal, which reads it
// from WhereValue afterwards. The blank result has no meaning.
QVariant Frm_Organise::BackWhereValue(const QString &value)
{
    WhereValue = value;
    return QVariant();
}

// Opens the rights window for the node that ChartMouseMove last put into HoverButton, which need
// not be the selected one.
void Frm_Organise::QvButSetRight_Click()
{
    AskSaveRights();
    if (!m_state.HoverButton)
        return;
    QvButSetRight->hide();
    // The unique pointer destroys the window on the early returns below, without waiting for its
    // Qt parent to do so.
    std::unique_ptr<QWidget> window(WindowRegistry::Create(QStringLiteral("Frm_OSetRight"), this));
    if (!window)
        return;
    try {
        // The window gets a bare pointer; the shared pointer in HoverButton keeps the node alive
        // meanwhile. The node is passed before the mode, and a failure in either call is logged
        // and the window is not shown.
        CallByName(window.get(), "SetOrgButton", {QVariant::fromValue(m_state.HoverButton.get())});
        CallByName(window.get(), "SetShowMode", {3});
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("Frm_Organise.QvButSetRight_Click"), 1);
        return;
    }
    // Ownership moves on with the call, so the window must not be used here afterwards.
    execModalOnce(std::move(window));
}
