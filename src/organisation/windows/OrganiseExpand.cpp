/*
 * Opens and closes branches of the chart, keeping the sheet, the node records and the window's
 * tree in step. SetExpand toggles one node: opening draws its children through ExpandOpen and then
 * reopens the descendants remembered as open, while closing runs ExShut from the deepest
 * remembered level upwards. A parent's OrSubExpand list remembers its open children by key, and
 * SetSubExpand adds a node there or takes it out. Inserting or removing a slot of six columns
 * shifts the boxes to its right, so columns are read again from the sheet's tags between the
 * steps.
 */
#include "organisation/windows/OrganiseState.h"

#include "organisation/windows/ChartTreeMirror.h"
#include "organisation/windows/OrgChartImages.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "platform/spread/SheetModel.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <vector>

namespace {

OrPartVare_Cls &orgExpandRecord(SysButton &node)
{
    if (!node.bVarObject)
        throw TrappedError::objectNotSet();
    return *node.bVarObject;
}

// The entries of a list as they stand now, so that the list may change while they are walked.
std::vector<std::shared_ptr<QString>> orgExpandEntries(const KeyedCollection<QString> &list)
{
    std::vector<std::shared_ptr<QString>> entries;
    for (const auto &entry : list)
        entries.push_back(entry);
    return entries;
}

void orgExpandDropEntry(KeyedCollection<QString> &list, const std::shared_ptr<QString> &entry)
{
    // The entry is matched by pointer, since its list key is not at hand. Remove counts from 1,
    // and the walk must end there because the list has changed under the loop.
    qint32 position = 1;
    for (const auto &item : list) {
        if (item == entry) {
            list.Remove(position);
            return;
        }
        ++position;
    }
}

} // namespace

KeyedCollection<QString> &OrganiseState::subExpandList(OrPartVare_Cls &record)
{
    if (!record.OrSubExpand)
        record.OrSubExpand = std::make_shared<KeyedCollection<QString>>();
    return *record.OrSubExpand;
}

std::shared_ptr<SysButton> OrganiseState::listedChild(SysButton &parent, const QString &childKey)
{
    SysButtons &children = parent.SysButtons_();
    return children.Exists(childKey) ? children.Item(childKey) : nullptr;
}

void OrganiseState::growCols(int at)
{
    spread::SheetModel &s = sheet();
    // A sheet at its column limit would push the boxes at its end off it without a word.
    if (s.maxCols() + 6 > s.colLimit())
        throw TrappedError::overflow();
    // The count grows before the insertion, so that boxes at the right end have six columns to
    // move into.
    s.setMaxCols(s.maxCols() + 6);
    s.insertColsAt(at, 6);
}

void OrganiseState::shrinkCols(int at)
{
    spread::SheetModel &s = sheet();
    // Here the slot goes first: the columns behind it move left, and the six then cut from the
    // count are the ones left over at the end.
    s.deleteCols(at, 6);
    s.setMaxCols(s.maxCols() - 6);
}

void OrganiseState::mirrorExpanded(const QString &key, bool expanded)
{
    TreeLinked = true;
    if (!TreeMirror)
        return;
    TreeMirror->setExpanded(key, expanded);
}

void OrganiseState::SetExpand(SysButton &node)
{
    try {
        OrPartVare_Cls &n = orgExpandRecord(node);
        if (!n.OrExpand) {
            n.OrExpand = true;
            // The empty key changes only the picture; the marker's tags stay as they are.
            SetExpandMark(n.OrCol + 2, n.OrRow + 2, 2, QPixmap(), QString());
        } else {
            n.OrExpand = false;
            n.OrCol = FindColInLevel(n.OrKey, n.OrType);
            SetExpandMark(n.OrCol + 2, n.OrRow + 2, 1, QPixmap(), QString());
        }
        if (node.SysButtons_().Count() == 0)
            return;

        KeyedCollection<QString> &list = subExpandList(n);
        if (n.OrExpand) {
            ExpandOpen(node);
            SetSubExpand(node, true);
            // Children still listed were open when this branch was last shut, so they are opened
            // again, each followed by its own listed children.
            for (const auto &entry : orgExpandEntries(list)) {
                const auto child = listedChild(node, *entry);
                if (!child) {
                    orgExpandDropEntry(list, entry);
                    continue;
                }
                OrPartVare_Cls &k = orgExpandRecord(*child);
                // Opening an earlier sibling may have inserted slots to the left of this box, and
                // ExpandOpen starts from the stored column.
                k.OrCol = FindColInRow(k.OrRow, k.OrKey);
                k.OrExpand = true;
                ExpandOpen(*child);
                KeyedCollection<QString> &childList = subExpandList(k);
                for (const auto &grandEntry : orgExpandEntries(childList)) {
                    const auto grand = listedChild(*child, *grandEntry);
                    if (!grand) {
                        orgExpandDropEntry(childList, grandEntry);
                        continue;
                    }
                    OrPartVare_Cls &g = orgExpandRecord(*grand);
                    g.OrCol = FindColInRow(g.OrRow, g.OrKey);
                    g.OrExpand = true;
                    ExpandOpen(*grand);
                }
            }
        } else {
            mirrorExpanded(n.OrKey, false);
            // Apart from stale entries, the lists are left alone while the descendants close, so
            // the next opening restores the same branches. Only the node itself is taken out of
            // its parent's list, at the end.
            for (const auto &entry : orgExpandEntries(list)) {
                const auto child = listedChild(node, *entry);
                if (!child) {
                    orgExpandDropEntry(list, entry);
                    continue;
                }
                OrPartVare_Cls &k = orgExpandRecord(*child);
                KeyedCollection<QString> &childList = subExpandList(k);
                for (const auto &grandEntry : orgExpandEntries(childList)) {
                    const auto grand = listedChild(*child, *grandEntry);
                    if (!grand) {
                        orgExpandDropEntry(childList, grandEntry);
                        continue;
                    }
                    OrPartVare_Cls &g = orgExpandRecord(*grand);
                    g.OrCol = FindColInRow(g.OrRow, g.OrKey);
                    ExShut(*grand);
                }
                k.OrCol = FindColInRow(k.OrRow, k.OrKey);
                ExShut(*child);
            }
            n.OrCol = FindColInRow(n.OrRow, n.OrKey);
            ExShut(node);
            SetSubExpand(node, false);
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("SetExpand"), 1, false);
    }
}

void OrganiseState::ExpandOpen(SysButton &node)
{
    try {
        OrPartVare_Cls &n = orgExpandRecord(node);
        if (!n.OrExpand)
            n.OrExpand = true;
        std::shared_ptr<SysButton> dep;
        // For a post, OrFatherCol holds the key of its department, not a column number.
        if (n.OrType == OrPartVare_Cls::Post)
            dep = OrRootBut->SysButtons_().Item(n.OrFatherCol);
        // The lines above the opened box: erased before the columns move, drawn again after.
        const auto parentLines = [&](bool draw) {
            if (n.OrType == OrPartVare_Cls::Department) {
                DrawParentLines(node, draw);
            } else if (n.OrType == OrPartVare_Cls::Post) {
                DrawParentLines(*dep, draw);
                DrawParentLines(node, draw);
            }
        };
        parentLines(false);
        const int r = n.OrRow + 5;
        int c = n.OrCol;
        SetExpandMark(c + 2, n.OrRow + 2, 2, QPixmap(), n.OrKey);
        SysButtons &children = node.SysButtons_();
        for (const auto &child : children) {
            OrPartVare_Cls &k = orgExpandRecord(*child);
            // The first child stands in the parent's column; each later one gets a new slot, and
            // every second one moves the parent a slot to the right to keep it near the middle.
            // With three children opened from column 2, the children stand at 2, 8 and 14 and the
            // parent ends at 8.
            if (k.OrComPos > 1) {
                c += 6;
                growCols(c);
                if (k.OrComPos % 2 == 0) {
                    n.OrCol += 6;
                    RedrawMovedPane(node, n.OrCol - 6);
                }
            }
            k.OrPic = TypePicture(k.OrType);
            int col = c;
            OrSpreadMets.AddPane(col, r, k.OrName, k.OrKey, k.OrPic, QPixmap(), SpreadBackColor, QString());
            // Children are drawn closed; SetExpand reopens the remembered ones afterwards.
            if (child->SysButtons_().Count() > 0)
                SetExpandMark(c + 2, r + 2, 1, QPixmap(), k.OrKey);
        }
        if (TreeHasNode(n.OrKey))
            mirrorExpanded(n.OrKey, true);
        if (children.Count() == 0) {
            OrSpreadMets.ActiveCol = FindColInLevel(n.OrKey, n.OrType);
            OrSpreadMets.ActiveRow = n.OrRow;
        } else {
            OrSpreadMets.ActiveCol =
                FindColInLevel(orgExpandRecord(*children.Item(children.Count())).OrKey, n.OrType + 1);
            OrSpreadMets.ActiveRow = n.OrRow + 5;
        }
        n.OrExpand = true;
        parentLines(true);
        DrawChildLines(node, true);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("ExpandOpen"), 1, false);
    }
}

void OrganiseState::ExShut(SysButton &node)
{
    try {
        OrPartVare_Cls &n = orgExpandRecord(node);
        if (n.OrExpand)
            n.OrExpand = false;
        // The lines are located through the children's tags, so they are erased while the boxes
        // still stand.
        DrawChildLines(node, false);
        SysButtons &children = node.SysButtons_();
        const qint32 count = children.Count();
        for (qint32 i = 1; i <= count; ++i) {
            OrPartVare_Cls &k = orgExpandRecord(*children.Item(i));
            // Each removal shifts what lies to the right of it, so both columns are read afresh
            // for every child.
            k.OrCol = FindColInRow(k.OrRow, k.OrKey);
            n.OrCol = FindColInRow(n.OrRow, n.OrKey);
            // A child whose box is not on the sheet has no slot to remove.
            if (k.OrCol == 0)
                continue;
            // A child in the parent's column has only its own box erased, since removing the slot
            // would take the parent along; the others lose the whole slot. With children at 2, 8
            // and 14 and the parent at 8, columns 2 to 7 go first, which brings the second child
            // and the parent to 2. That child is then erased, and the third, now at 8, loses its
            // slot.
            if (k.OrCol == n.OrCol) {
                int col = k.OrCol;
                OrSpreadMets.DelPane(col, k.OrRow, SpreadBackColor, QString());
            } else {
                shrinkCols(k.OrCol);
            }
        }
        n.OrExpand = false;
        OrSpreadMets.ActiveCol = FindColInLevel(n.OrKey, n.OrType);
        OrSpreadMets.ActiveRow = n.OrRow;
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("ExShut"), 1, false);
    }
}

// The parent is found from the node's key: item 2 is the type word, and the items from the third
// on form the parent's key. "P,岗位,D,部门,C,公司" leads to the department "D,部门,C,公司". Company and
// staff nodes are not listed anywhere.
void OrganiseState::SetSubExpand(SysButton &node, bool expanded)
{
    OrPartVare_Cls &n = orgExpandRecord(node);
    const auto items = PublicFunction_Bas::SplitToCollection(n.OrKey, QStringLiteral(","), true);
    if (items->Count() <= 1)
        return;
    const QString entryKey = QString::number(n.OrId);
    const QString word = *items->Item(2);
    std::shared_ptr<SysButton> parent;
    if (word == OrTypeWords[2]) {
        parent = OrRootBut;
    } else if (word == OrTypeWords[3]) {
        QStringList depKey;
        for (qint32 i = 3; i <= items->Count(); ++i)
            depKey << *items->Item(i);
        parent = OrRootBut->SysButtons_().Item(depKey.join(QLatin1Char(',')));
    } else {
        return;
    }
    KeyedCollection<QString> &list = subExpandList(orgExpandRecord(*parent));
    const bool listed = HasSubExpandItem(list, entryKey);
    if (expanded && !listed)
        list.Add(std::make_shared<QString>(n.OrKey), entryKey);
    else if (!expanded && listed)
        list.Remove(entryKey);
}

bool OrganiseState::HasSubExpandItem(const KeyedCollection<QString> &list, const QString &entryKey)
{
    if (!list.Exists(entryKey))
        return false;
    return !list.Item(entryKey)->isEmpty();
}

bool OrganiseState::TreeHasNode(const QString &key, const ChartTreeMirror *nodes) const
{
    // Without an argument the window's own tree is asked; no tree or an empty key gives false.
    const ChartTreeMirror *tree = nodes ? nodes : TreeMirror;
    return tree && !key.isEmpty() && tree->hasEntry(key);
}

QPixmap OrganiseState::TypePicture(int type)
{
    if (type < OrPartVare_Cls::Company || type > OrPartVare_Cls::Staff)
        return QPixmap();
    // The pictures follow the order of the types, so the company gives image 4 and staff image 7.
    return OrgChartImage(type + 3);
}

// Passes the move on to the routine of the node's level; a post needs its department's key as
// well, and a staff box is left alone. The result is true in every case.
bool OrganiseState::RedrawMovedPane(SysButton &node, int oldCol)
{
    OrPartVare_Cls &n = orgExpandRecord(node);
    switch (n.OrType) {
    case OrPartVare_Cls::Company:
        RedrawCompanyPane(oldCol);
        break;
    case OrPartVare_Cls::Department:
        RedrawDepartmentPane(n.OrKey, oldCol);
        break;
    case OrPartVare_Cls::Post:
        if (oldCol > 0)
            RedrawStationPane(n.OrKey, n.OrFatherCol, oldCol);
        break;
    default:
        break;
    }
    return true;
}
