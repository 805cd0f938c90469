// Growing the chart one node at a time: the company, departments, posts and staff typed by name,
// each drawn in its slot of the layout and hung into the node tree and the rights tree.

#include "organisation/windows/Frm_Organise.h"

#include "organisation/windows/OrgChartEdit.h"
#include "organisation/windows/OrgChartImages.h"
#include "organisation/windows/OrgChartTag.h"
#include "organisation/windows/OrganiseRedrawHold.h"
#include "organisation/windows/OrganiseState.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "platform/spread/SheetView.h"
#include "widgets/KeyedTree.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QFont>
#include <QIcon>
#include <QTreeWidget>

namespace {

const QString kEditTitle = QStringLiteral("输入名称");

// Asks for a node's name. A name holding "," would break every key and tag read by its commas: it
// is refused with a message and answers empty, as a cancel does.
QString editAskName(const QString &prompt)
{
    // A cancelled prompt gives an empty name, which holds no comma and so passes the check without
    // a message. Callers therefore treat empty as "nothing to add" for cancel and refusal alike.
    const QString name = PublicFunction_Bas::InputText(prompt, kEditTitle, QString());
    if (!OrgChartNameAllowed(name))
        return QString();
    return name;
}

// The returned reference belongs to the node and holds only as long as the node keeps that record.
// A node without a record raises TrappedError, which the Add methods catch and log.
OrPartVare_Cls &editRecord(SysButton &node)
{
    if (!node.bVarObject)
        throw TrappedError::objectNotSet();
    return *node.bVarObject;
}

// The name lengthened where it equals a sibling's, in one pass over the siblings in their order.
QString editSiblingName(SysButton &parent, QString name)
{
    if (!parent.hasChildren())
        return name;
    qint32 i = 1;
    // The number appended is the sibling's position, and the lengthened name is what later
    // siblings are compared with. With siblings A, A1 and the typed name A, the first match gives
    // A1 and the second gives A12.
    for (const auto &sibling : parent.SysButtons_()) {
        if (sibling && sibling->bVarObject && sibling->bVarObject->OrName == name)
            name += QString::number(i);
        // Empty slots and siblings without a record are counted too, so i stays the position in
        // the collection.
        ++i;
    }
    return name;
}

} // namespace

bool OrgChartNameAllowed(const QString &name)
{
    if (!name.contains(QLatin1Char(',')))
        return true;
    PublicFunction_Bas::ShowMsg(QStringLiteral("名称中不能包含逗号(,)。"));
    return false;
}

// Takes one more than the largest OrId among the children, not the number of children: ids 1, 2
// and 5 give 6, so gaps left below the largest are not refilled. A parent without children gives
// 1.
qint32 OrgChartNextId(SysButton &parent)
{
    qint32 largest = 0;
    if (parent.hasChildren()) {
        for (const auto &child : parent.SysButtons_()) {
            if (child && child->bVarObject)
                largest = std::max(largest, child->bVarObject->OrId);
        }
    }
    return largest + 1;
}

// Builds a closed record with its own empty lists, so callers can add to them without a null
// check. Column, row, id, sibling position and parent key are left for the caller to set.
std::shared_ptr<OrPartVare_Cls> OrgChartNewRecord(int type, const QString &name, const QString &key)
{
    auto rec = std::make_shared<OrPartVare_Cls>();
    rec->OrType = type;
    rec->OrName = name;
    rec->OrKey = key;
    // The chart picture follows from the type: a company (1) takes image 4, a staff member (4)
    // image 7.
    rec->OrPic = OrgChartImage(type + 3);
    rec->OrExpand = false;
    rec->OrFont = std::make_shared<QFont>();
    rec->OrChildrenCol = std::make_shared<KeyedCollection<QVariant>>();
    rec->OrSubExpand = std::make_shared<KeyedCollection<QString>>();
    return rec;
}

// The company has no parent box, so it does not go through addBelow: its record is put directly on
// the root node, which is created here when the state has none.
bool Frm_Organise::AddCompany(int col, int row)
{
    OrganiseState &st = m_state;
    bool added = false;
    try {
        // The prompt appears only while the state holds no company name. A cancel leaves the name
        // empty, so the next call asks again.
        if (st.OrInput.ComName.isEmpty())
            st.OrInput.ComName = editAskName(QStringLiteral("请输入公司名称:"));
        if (st.OrInput.ComName.isEmpty())
            return false;
        if (!st.OrRootBut)
            st.OrRootBut = std::make_shared<SysButton>();
        const QString name = editSiblingName(*st.OrRootBut, st.OrInput.ComName);
        ++st.ComCount;
        auto rec = OrgChartNewRecord(OrPartVare_Cls::Company, name,
                                     OrgChartNodeKey(name, st.OrTypeWords[1], QString()));
        rec->OrId = st.ComCount;
        // Only the pair (0, 0) means "no place given" and puts the box at column 2, row 2. If
        // either value is non-zero both are taken as passed, so (0, 5) stays column 0, row 5.
        const bool given = col != 0 || row != 0;
        rec->OrCol = given ? col : 2;
        rec->OrRow = given ? row : 2;
        // This replaces any record the root had, so references to the old one must not be used
        // after this call.
        st.OrRootBut->bVarObject = rec;
        int c = rec->OrCol;
        st.OrSpreadMets.AddPane(c, rec->OrRow, rec->OrName, rec->OrKey, rec->OrPic, QPixmap(), st.SpreadBackColor,
                                QString());
        // The company's entry becomes a sibling after the role list entry, while the lower levels
        // are added as children of their parent's entry.
        m_tree->Add(m_tree->Find(QStringLiteral("RoleList")), KeyedTree::Place::Next, rec->OrKey, rec->OrName,
                    QString::number(rec->OrType), QIcon(OrgChartImage(4)), QIcon(OrgChartImage(6)));
        added = true;
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("AddCompany"), 1, false);
    }
    return added;
}

bool Frm_Organise::AddDepartment()
{
    OrganiseState &st = m_state;
    try {
        const QString typed = editAskName(QStringLiteral("请输入部门名称:"));
        // The typed name is stored before the empty check, so a cancel also clears the department
        // name held in the state.
        st.OrInput.DepName = typed;
        if (typed.isEmpty())
            return false;
        return addBelow(*st.OrRootBut, OrPartVare_Cls::Department, typed);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("AddDepartment"), 1, false);
    }
    return false;
}

bool Frm_Organise::AddStation(const QString &depKey)
{
    OrganiseState &st = m_state;
    try {
        const QString typed = editAskName(QStringLiteral("请输入岗位名称:"));
        if (typed.isEmpty())
            return false;
        // Departments are the root's children, keyed by their OrKey. The local pointer keeps the
        // department alive while addBelow works on it by reference.
        const std::shared_ptr<SysButton> dep = st.OrRootBut->SysButtons_().Item(depKey);
        return addBelow(*dep, OrPartVare_Cls::Post, typed);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("add Station"), 1, false);
    }
    return false;
}

bool Frm_Organise::AddUser(const QString &postKey, const QString &depKey)
{
    OrganiseState &st = m_state;
    try {
        const std::shared_ptr<SysButton> dep = st.OrRootBut->SysButtons_().Item(depKey);
        // A staff member hangs below a post, so a department without posts is turned away before a
        // name is asked for.
        if (dep->SysButtons_().Count() == 0) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("还没有添加岗位,请首先添加岗位!"));
            return false;
        }
        const QString typed = editAskName(QStringLiteral("请输入职员名称:"));
        if (typed.isEmpty())
            return false;
        const std::shared_ptr<SysButton> post = dep->SysButtons_().Item(postKey);
        return addBelow(*post, OrPartVare_Cls::Staff, typed);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("Add User"), 1, false);
    }
    return false;
}

// P's steps once the name is typed. Errors reach the caller's log, except those of entering P in
// its parent's list of open branches, which come after the node was added.
bool Frm_Organise::addBelow(SysButton &parent, int type, const QString &typed)
{
    OrganiseState &st = m_state;
    // The hold is a local object, so it ends when the method returns and also when an error leaves
    // it early.
    const OrganiseRedrawHold hold(*fpSpread1);
    OrPartVare_Cls &p = editRecord(parent);
    p.OrRow = OrganiseState::LevelRow(p.OrType);
    // The column look-ups below need the children's boxes on the sheet.
    ExpandBeforeAdd(parent);
    const QString name = editSiblingName(parent, typed);
    // n is the number of children before the new one, which is not put into the collection until
    // the layout is done. Every position worked out below relies on that.
    const qint32 n = parent.hasChildren() ? parent.SysButtons_().Count() : 0;
    const int r = OrganiseState::LevelRow(type);

    // The branch lines are handled with false before any box moves and with true at the end, once
    // the parent and the new box have their final columns.
    st.RedrawBranchLines(parent, false);

    int *counter = type == OrPartVare_Cls::Department ? &st.DepCount
                   : type == OrPartVare_Cls::Post     ? &st.StaCount
                                                      : &st.UsrCount;
    ++*counter;
    auto rec = OrgChartNewRecord(type, name, OrgChartNodeKey(name, st.OrTypeWords[size_t(type)], p.OrKey));
    rec->OrRow = r;
    // Despite its name this field holds the parent's key. The staff case below uses a post's value
    // to find its department.
    rec->OrFatherCol = p.OrKey;
    rec->OrComPos = n + 1;
    // Unique among the siblings, loaded ones included: the open-branch lists are keyed by it.
    rec->OrId = OrgChartNextId(parent);

    int c = 0;
    // A first child stands in its parent's own column, so the parent does not move. The highlight
    // is taken off its old cell, if LightCol says there is one, and set in that column.
    if (n == 0) {
        c = st.FindColInLevel(p.OrKey, p.OrType);
        if (st.LightCol != 0)
            st.SetCellBackColor(st.LightCol + 1, st.LightRow, st.SpreadBackColor);
        st.SetCellBackColor(c + 1, r - 5, st.LightColor);
        st.LightCol = c;
        st.LightRow = r - 5;
        st.SetExpandMark(c + 2, r - 3, 2, QPixmap(), p.OrKey);
    } else {
        // Follows the last child of each open branch downwards, so the new box clears the whole
        // subtree of the last sibling. If the walk ends at a box in column 26, the new box goes to
        // column 32, and the sheet is widened to hold it.
        std::shared_ptr<SysButton> ref = parent.SysButtons_().Item(n);
        while (ref->bVarObject && ref->bVarObject->OrExpand && ref->bVarObject->OrType < OrPartVare_Cls::Staff
               && ref->hasChildren() && ref->SysButtons_().Count() > 0)
            ref = ref->SysButtons_().Item(ref->SysButtons_().Count());
        c = st.FindColInLevel(editRecord(*ref).OrKey, editRecord(*ref).OrType) + 6;
        st.growCols(c);
    }
    rec->OrCol = c;

    // With m children the parent stands above child m / 2 + 1, rounded down. Going from 3 to 4
    // moves it from child 2 to child 3; going from 2 to 3 leaves it on child 2. So it moves only
    // when n is odd.
    if (n % 2 == 1) {
        // The old column is looked up before p.OrCol is overwritten, because both the deletion and
        // the redraw calls need it.
        int o = st.FindColInLevel(p.OrKey, p.OrType);
        st.OrSpreadMets.DelPane(o, p.OrRow, st.SpreadBackColor, QString());
        // When n is 1 the parent moves above child 2, which is the new node itself and not yet in
        // the collection, so its column c is used directly. For n = 3 the look-up takes existing
        // child 3.
        const int moved = n == 1 ? c
                                 : st.FindColInLevel(editRecord(*parent.SysButtons_().Item((n + 1) / 2 + 1)).OrKey, type);
        p.OrCol = moved;
        if (p.OrType == OrPartVare_Cls::Company)
            st.RedrawCompanyPane(o);
        else if (p.OrType == OrPartVare_Cls::Department)
            st.RedrawDepartmentPane(p.OrKey, o);
        else
            st.RedrawStationPane(p.OrKey, p.OrFatherCol, o);
        if (st.LightCol != 0)
            st.SetCellBackColor(st.LightCol + 1, st.LightRow, st.SpreadBackColor);
        st.SetCellBackColor(moved + 1, r - 5, st.LightColor);
        st.LightCol = moved;
        st.LightRow = r - 5;
        st.SelCol = moved;
    }

    auto node = std::make_shared<SysButton>();
    node->bVarObject = rec;
    // The OrKey is the collection key by which AddStation and AddUser later find this node.
    parent.SysButtons_().AddItem(node, rec->OrKey);
    if (type == OrPartVare_Cls::Post && !editRecord(*st.OrRootBut).OrSubExpand)
        editRecord(*st.OrRootBut).OrSubExpand = std::make_shared<KeyedCollection<QString>>();
    p.OrExpand = true;

    int col = rec->OrCol;
    st.OrSpreadMets.AddPane(col, rec->OrRow, rec->OrName, rec->OrKey, rec->OrPic, QPixmap(), st.SpreadBackColor,
                            QString());

    QTreeWidgetItem *parentEntry = m_tree->Find(p.OrKey);
    const int image = type == OrPartVare_Cls::Department ? 5 : 6;
    m_tree->Add(parentEntry, KeyedTree::Place::LastChild, rec->OrKey, rec->OrName, QString::number(type),
                QIcon(OrgChartImage(image)), QIcon(OrgChartImage(6)));
    // The parent may have no entry in the rights tree; selecting and opening it is then skipped.
    if (parentEntry) {
        TVRightType->setCurrentItem(parentEntry);
        parentEntry->setExpanded(true);
    }

    // The staff row's active cell would lie below the sheet's last row.
    const int activeRow = std::min(rec->OrRow + 5, m_sheet.maxRows());
    // If the column lies beyond the sheet's last one, the sheet's active cell stays where it was,
    // while the state still records the new position.
    if (rec->OrCol + 6 <= m_sheet.maxCols())
        fpSpread1->setActiveCell(rec->OrCol + 6, activeRow);
    st.OrSpreadMets.ActiveCol = rec->OrCol + 6;
    st.OrSpreadMets.ActiveRow = activeRow;

    st.RedrawBranchLines(parent, true);

    // Departments are left out because their parent is the root, which has no parent whose list
    // could name it.
    if (type == OrPartVare_Cls::Post || type == OrPartVare_Cls::Staff) {
        try {
            SysButton &grand = type == OrPartVare_Cls::Post ? *st.OrRootBut
                                                            : *st.OrRootBut->SysButtons_().Item(p.OrFatherCol);
            OrPartVare_Cls &g = editRecord(grand);
            if (!g.OrSubExpand)
                g.OrSubExpand = std::make_shared<KeyedCollection<QString>>();
            bool listed = false;
            // The list is searched by the parent's key but filled under its OrId, so a second post
            // in the same department does not enter the department twice.
            for (const auto &entry : *g.OrSubExpand)
                listed = listed || (entry && *entry == p.OrKey);
            if (!listed)
                g.OrSubExpand->Add(std::make_shared<QString>(p.OrKey), QString::number(p.OrId));
        } catch (const TrappedError &error) {
            PublicFunction_Bas::LogError(error, type == OrPartVare_Cls::Post ? QStringLiteral("add Station")
                                                                             : QStringLiteral("Add User"),
                                         1, false);
        }
    }
    return true;
}

void Frm_Organise::ExpandBeforeAdd(SysButton &node)
{
    // SetExpand opens or closes a branch, so a node already open must return here or its children
    // would be closed just before the new one is placed.
    if (!node.bVarObject || node.bVarObject->OrKey.isEmpty() || node.bVarObject->OrExpand)
        return;
    if (!node.hasChildren() || node.SysButtons_().Count() == 0)
        return;
    // The branch opens below the box where it stands on the sheet.
    OrPartVare_Cls &n = *node.bVarObject;
    n.OrRow = OrganiseState::LevelRow(n.OrType);
    n.OrCol = m_state.FindColInLevel(n.OrKey, n.OrType);
    SetExpand(node);
}

void Frm_Organise::AddChildByType(SysButton &parent)
{
    // A parent without a record gets a blank one. Its empty key then selects case 0, whatever its
    // type says, and leads to adding the company.
    if (!parent.bVarObject)
        parent.bVarObject = std::make_shared<OrPartVare_Cls>();
    OrPartVare_Cls &p = *parent.bVarObject;
    if (!p.OrExpand)
        ExpandBeforeAdd(parent);
    bool added = false;
    switch (p.OrKey.isEmpty() ? 0 : p.OrType) {
    case 0:
        // AddCompany may replace the record p refers to, so p must not be read after the switch.
        added = AddCompany(0, 0);
        break;
    case OrPartVare_Cls::Company:
        added = AddDepartment();
        break;
    case OrPartVare_Cls::Department:
        added = AddStation(p.OrKey);
        break;
    default:
        break;
    }
    // The Add methods do not set this flag themselves; a cancel, a logged error or a parent that
    // takes no child leaves it as it was.
    if (added)
        m_state.OrChanged = true;
}

// A closed node or one with fewer than two children answers its own column. An odd count gives the
// last child's column: children at 2, 8 and 14 give 14. An even count gives the second-to-last
// child's column plus 6: children at 2, 8, 14 and 20 give 14 + 6 = 20.
int Frm_Organise::LastChildCol(SysButton &node)
{
    OrPartVare_Cls &n = editRecord(node);
    const qint32 count = node.hasChildren() ? node.SysButtons_().Count() : 0;
    if (count < 2 || !n.OrExpand)
        return n.OrCol;
    if (count % 2 == 1)
        return editRecord(*node.SysButtons_().Item(count)).OrCol;
    return editRecord(*node.SysButtons_().Item(count - 1)).OrCol + 6;
}

// Reflects LastChildCol about the node's own column: a node at 8 whose last child is at 14 gives 2
// * 8 - 14 = 2. Where LastChildCol answers the node's own column, so does this.
int Frm_Organise::MirrorChildCol(SysButton &node)
{
    return 2 * editRecord(node).OrCol - LastChildCol(node);
}
