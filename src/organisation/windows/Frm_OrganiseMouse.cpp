// The chart's mouse: clicks on boxes and markers, the double click that opens the node dialog, the
// rights button that follows the pointer and the popup menu of the right button.

#include "organisation/windows/Frm_Organise.h"

#include "organisation/windows/Frm_OInfoShow.h"
#include "organisation/windows/OrgChartTag.h"
#include "organisation/windows/OrganiseState.h"

#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "rights/CUser_cls.h"
#include "rights/UserKey.h"
#include "widgets/KeyedTree.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

const QString kChartClickPosition = QStringLiteral("fpSpread Chick");

// The items of a cell tag; a blank tag has none.
QStringList chartTagItems(const QString &tag)
{
    // Splitting a blank string would give a list with one blank item, and the isEmpty tests by
    // which the mouse handlers recognise a cell outside the chart would then fail.
    if (tag.trimmed().isEmpty())
        return {};
    return tag.split(QLatin1Char(','));
}

// A marker's tag is a box key with the sign added as its last item, so "a,b,c,d,+" is a marker and
// "a,b,c,d" is a box.
bool chartIsMarker(const QStringList &items)
{
    return !items.isEmpty() && (items.last() == QLatin1String("+") || items.last() == QLatin1String("-"));
}

bool chartIsNumber(const QString &item)
{
    bool ok = false;
    item.toInt(&ok);
    return ok;
}

// The type number of a type word; 0 for another word.
int chartTypeOfWord(const OrganiseState &st, const QString &word)
{
    // Types count from 1, so entry 0 of the word table is skipped and 0 is free to mean "no type".
    for (int type = 1; type <= 4; ++type) {
        if (st.OrTypeWords[size_t(type)] == word)
            return type;
    }
    return 0;
}

// Runs one step and drops a TrappedError, so the next step still runs. What the step assigned
// before it failed stays, and other exceptions pass through.
void chartStep(const std::function<void()> &step)
{
    try {
        step();
    } catch (const TrappedError &) {
    }
}

// Builds the error without throwing it; the callers throw it when a chart key has no matching tree
// entry.
TrappedError chartMissingEntry()
{
    return TrappedError::runtime(35601, QStringLiteral("Element not found"));
}

} // namespace

// Finds the node object for a key. Nodes are stored in nested lists, so a post or staff member can
// be reached just through its ancestors, and their keys are read from the tree. Tree and chart
// must therefore hold the same keys. An unknown type word gives null, and a missing tree entry
// throws.
std::shared_ptr<SysButton> Frm_Organise::NodeOfKey(const QString &key, const QString &typeWord) const
{
    OrganiseState &st = m_state;
    const int type = chartTypeOfWord(st, typeWord);
    // There is one root, so the key is not looked at for the company.
    if (type == OrPartVare_Cls::Company)
        return st.OrRootBut;
    if (type == OrPartVare_Cls::Department)
        return st.OrRootBut->SysButtons_().Item(key);
    if (type != OrPartVare_Cls::Post && type != OrPartVare_Cls::Staff)
        return nullptr;
    QTreeWidgetItem *entry = m_tree->Find(key);
    if (!entry || !entry->parent())
        throw chartMissingEntry();
    // The tree parent of a post is its department, which supplies the first of the two lookups.
    if (type == OrPartVare_Cls::Post)
        return st.OrRootBut->SysButtons_().Item(KeyedTree::Key(entry->parent()))->SysButtons_().Item(key);
    QTreeWidgetItem *postEntry = entry->parent();
    // A staff entry needs two ancestors, the post and the department above it, before the three
    // nested lookups can be made.
    if (!postEntry->parent())
        throw chartMissingEntry();
    return st.OrRootBut->SysButtons_()
        .Item(KeyedTree::Key(postEntry->parent()))
        ->SysButtons_()
        .Item(KeyedTree::Key(postEntry))
        ->SysButtons_()
        .Item(key);
}

// Moves the highlight to another box. The coloured cell is one to the right of the anchor column,
// the one that holds the name. LightRow is updated here but LightCol is left to the caller,
// because a marker click can still shift the box's column after this call.
void Frm_Organise::highlightBox(int col, int row)
{
    OrganiseState &st = m_state;
    // Column 0 stands for "nothing highlighted", so there is no old cell to paint back.
    if (st.LightCol != 0)
        st.SetCellBackColor(st.LightCol + 1, st.LightRow, st.SpreadBackColor);
    st.SetCellBackColor(col + 1, row, st.LightColor);
    st.LightRow = row;
}

// Makes a box the selection in chart and tree alike. The remembered cell is set before the test
// for a type word, so even a box with a short tag becomes the target of the menu commands.
void Frm_Organise::selectBox(int col, int row, const QStringList &items, const QString &anchorKey)
{
    OrganiseState &st = m_state;
    st.SelCol = col;
    st.SelRow = row;
    if (items.size() < 2)
        return;
    highlightBox(col, row);
    st.LightCol = col;
    if (QTreeWidgetItem *current = TVRightType->currentItem()) {
        current->setBackground(0, TVRightType->palette().color(QPalette::Window));
        // With TreeLinked off, the tree's collapse and expand signals are not passed on to the
        // chart.
        st.TreeLinked = false;
    }
    QTreeWidgetItem *entry = m_tree->Find(anchorKey);
    // The chart highlight has already moved when this throws; the caller's handler then ends the
    // click before a subject is loaded.
    if (!entry)
        throw chartMissingEntry();
    TVRightType->setCurrentItem(entry);
    entry->setBackground(0, TVRightType->palette().color(QPalette::Highlight));
    // The next click in the tree uses this key to find the entry whose background has to be reset.
    st.TreeSelKey = anchorKey;
}

// Loads the node's data as the rights panel's subject, sets SelType for the menu commands and
// brings the panel to the matching stage. Company and department have no rights to load here. An
// unknown type word leaves SelType as it was.
void Frm_Organise::loadSubject(const QString &typeWord, const QString &anchorKey)
{
    OrganiseState &st = m_state;
    switch (chartTypeOfWord(st, typeWord)) {
    case OrPartVare_Cls::Company:
        st.SelType = 1;
        break;
    case OrPartVare_Cls::Department:
        st.SelType = 2;
        break;
    case OrPartVare_Cls::Post:
        // Right class 0 tells the check box handlers that the boxes mean the roles of a post and
        // not the levels or fields of a right.
        st.CurRightSource = st.CurRightClass = st.CurFunKind = 0;
        st.CurStation = NodeOfKey(anchorKey, typeWord);
        st.CurStation->GetStationRole();
        st.SelType = 3;
        break;
    case OrPartVare_Cls::Staff: {
        if (!st.CurUser)
            st.CurUser = std::make_shared<CUser_cls>();
        QTreeWidgetItem *entry = m_tree->Find(anchorKey);
        if (!entry)
            throw chartMissingEntry();
        // The name must be in place before GetSelfRight, which loads the rights of the user it
        // names.
        st.CurUser->uName = UserKey(entry->text(0));
        st.CurUser->GetSelfRight();
        st.SelType = 4;
        break;
    }
    default:
        break;
    }
    // Staff is the type whose stage enables ComRefuse, so a second click on the same staff member
    // keeps the choices already made in the combo boxes. For company, department and post that box
    // is off, and the stage is set again at each click.
    if (st.ShowRightKey != anchorKey || !ComRefuse->isEnabled()) {
        SetRightPanelStage(st.SelType);
        st.ShowRightKey = anchorKey;
    }
    // This has to follow SetRightPanelStage, which hides and clears the check boxes that
    // ShowStationRoles then fills.
    if (st.SelType == 3)
        ShowStationRoles();
}

// A click on a marker opens or closes the branch of its box; a click on a box selects it and loads
// its subject. Cells without a tag do nothing. Errors of both paths are logged here.
void Frm_Organise::ChartClick(int col, int row)
{
    OrganiseState &st = m_state;
    try {
        const QStringList items = chartTagItems(m_sheet.tag(col, row));
        if (items.isEmpty())
            return;
        if (chartIsMarker(items)) {
            const int n = int(items.size());
            // The marker stands two rows below its box, so row 9 belongs to the box in row 7.
            const int r = row - 2;
            st.SelRow = r;
            // The marker covers two columns, and the tag of its right cell has a number before the
            // sign. Both lead to the same anchor: column 12 without the number gives 10, and
            // column 13 with it gives 10 as well.
            const bool rightHalf = n >= 2 && chartIsNumber(items.at(n - 2));
            const int c = rightHalf ? col - 3 : col - 2;
            SetRightPanelStage(1);
            highlightBox(c, r);
            const QString word = items.value(1);
            const int type = chartTypeOfWord(st, word);
            std::shared_ptr<SysButton> node;
            if (type == OrPartVare_Cls::Company) {
                node = st.OrRootBut;
            } else if (type == OrPartVare_Cls::Department) {
                node = st.OrRootBut->SysButtons_().Item(m_sheet.tag(c, r));
            } else if (type == OrPartVare_Cls::Post) {
                // What remains between the box's own pair and the marker's ending is the parent
                // key. With seven items ending in the sign, four are taken from index 2; with
                // eight, where a number precedes the sign, it is four again.
                const QString parentKey = items.mid(2, rightHalf ? n - 4 : n - 3).join(QLatin1Char(','));
                node = st.OrRootBut->SysButtons_().Item(parentKey)->SysButtons_().Item(m_sheet.tag(c, r));
            } else if (type == OrPartVare_Cls::Staff) {
                // Staff has no children, so there is no node to toggle.
                st.SelType = 4;
            }
            if (node) {
                // The position is stored in the node before SetExpand, which draws the branch from
                // where the box stands.
                node->bVarObject->OrCol = c;
                node->bVarObject->OrRow = r;
                SetExpand(*node);
                st.SelType = type;
                // Opening or closing can move the box to another column, so the column is looked
                // up again and not taken from the click.
                st.SelCol = st.FindColInLevel(node->bVarObject->OrKey, type);
            }
            // highlightBox leaves this column to its caller; it is taken after the toggle so that
            // the next highlight clears the right cell.
            st.LightCol = st.SelCol;
            // Moves the active cell to the right of and below the box. Near the edge of the sheet
            // the target would lie outside it, and the active cell stays where it is.
            if (st.SelCol + 6 <= m_sheet.maxCols() && st.SelRow + 5 <= m_sheet.maxRows())
                fpSpread1->setActiveCell(st.SelCol + 6, st.SelRow + 5);
            st.OrChanged = true;
            return;
        }
        // Pending edits belong to the subject still loaded, so they are offered for saving before
        // another one replaces it.
        AskSaveRights();
        // A box covers several cells; the tag of the clicked one leads to the anchor cell, whose
        // own tag is the node's key.
        const OrgChartTag tag = ReadOrgChartTag(m_sheet.tag(col, row), col, row);
        const QString anchorKey = m_sheet.tag(tag.anchorCol, tag.anchorRow);
        selectBox(tag.anchorCol, tag.anchorRow, items, anchorKey);
        if (items.size() < 2)
            return;
        loadSubject(items.at(1), anchorKey);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, kChartClickPosition, 1);
    }
}

// Selects the box as a single click does, then opens the node dialog for a company, department or
// post. For staff the node stays null, so no dialog opens and just the subject is loaded.
void Frm_Organise::ChartDoubleClick(int col, int row)
{
    OrganiseState &st = m_state;
    try {
        const QStringList items = chartTagItems(m_sheet.tag(col, row));
        if (items.isEmpty() || chartIsMarker(items))
            return;
        AskSaveRights();
        const OrgChartTag tag = ReadOrgChartTag(m_sheet.tag(col, row), col, row);
        const int c = tag.anchorCol;
        const int r = tag.anchorRow;
        const QString anchorKey = m_sheet.tag(c, r);
        selectBox(c, r, items, anchorKey);
        if (items.size() < 2)
            return;
        const QString word = items.at(1);
        const int type = chartTypeOfWord(st, word);
        std::shared_ptr<SysButton> node;
        QString fatherKey;
        if (type == OrPartVare_Cls::Company || type == OrPartVare_Cls::Department) {
            node = NodeOfKey(anchorKey, word);
        } else if (type == OrPartVare_Cls::Post) {
            st.CurRightSource = st.CurRightClass = st.CurFunKind = 0;
            node = NodeOfKey(anchorKey, word);
            st.CurStation = node;
            // The dialog is also given the key of the post's department, read from the tree; for
            // the other types it stays blank.
            if (QTreeWidgetItem *entry = m_tree->Find(anchorKey); entry && entry->parent())
                fatherKey = KeyedTree::Key(entry->parent());
        }
        if (node && node->bVarObject) {
            Frm_OInfoShow dialog(this);
            dialog.fKeyIS = fatherKey;
            dialog.SetInfoOrganise(node.get());
            dialog.exec();
            // The name is written back whether or not the user changed it; an unchanged name just
            // repeats itself. Both chart and tree show it, so both are updated.
            m_sheet.setText(c + 1, r, node->bVarObject->OrName);
            if (QTreeWidgetItem *entry = m_tree->Find(anchorKey))
                entry->setText(0, node->bVarObject->OrName);
        }
        loadSubject(word, anchorKey);
    } catch (const TrappedError &) {
        // A double click that meets an error ends quietly.
    }
}

// Shows the rights button beside the pointer when it enters a box and hides it over cells without
// a tag. HoverShown remembers that a box has been dealt with, so the button stays put while the
// pointer moves on inside it.
void Frm_Organise::ChartMouseMove(const QPoint &pos)
{
    OrganiseState &st = m_state;
    // The pointer position is relative to the sheet's viewport, but the button is placed in the
    // window, and in twips.
    const QPoint inWindow = fpSpread1->viewport()->mapTo(this, pos);
    const int x = twipsOf(inWindow.x());
    const int y = twipsOf(inWindow.y());
    QStringList items;
    chartStep([&] {
        const spread::SheetPos cell = fpSpread1->cellAt(pos);
        items = chartTagItems(m_sheet.tag(cell.col, cell.row));
    });
    // A failed cell lookup leaves the list blank too, and is treated like a pointer outside the
    // chart.
    if (items.isEmpty()) {
        if (st.OrInput.HoverShown) {
            ShowRightsButtonAt(x, y, false);
            st.OrInput.HoverShown = false;
        }
        return;
    }
    if (chartIsMarker(items))
        return;
    // The selection stays with the box last clicked: the menu's commands act on it.
    if (items.size() < 2) {
        ShowRightsButtonAt(x, y, false);
        return;
    }
    const int type = chartTypeOfWord(st, items.at(1));
    if (type == 0) {
        ShowRightsButtonAt(x, y, false);
        return;
    }
    // The node is looked up once, on entering; further moves leave HoverButton and the button's
    // place alone until an untagged cell resets the flag.
    if (st.OrInput.HoverShown)
        return;
    chartStep([&] {
        const spread::SheetPos cell = fpSpread1->cellAt(pos);
        const OrgChartTag tag = ReadOrgChartTag(m_sheet.tag(cell.col, cell.row), cell.col, cell.row);
        st.HoverButton = NodeOfKey(m_sheet.tag(tag.anchorCol, tag.anchorRow), items.at(1));
    });
    // Posts and staff keep this starting value. The step below narrows it for the two upper
    // levels, and if it throws, the value stays true.
    bool show = true;
    chartStep([&] {
        SysButton *node = st.HoverButton.get();
        if (type == OrPartVare_Cls::Company) {
            // The company gets the button when its first department, item 1 in the one-based list,
            // has at least one post.
            show = node && node->hasChildren() && node->SysButtons_().Count() > 0 &&
                   node->SysButtons_().Item(1)->hasChildren() && node->SysButtons_().Item(1)->SysButtons_().Count() > 0;
        } else if (type == OrPartVare_Cls::Department) {
            show = node && node->hasChildren() && node->SysButtons_().Count() > 0;
        }
    });
    ShowRightsButtonAt(x, y, show);
    // Set even when the button was not shown, so the checks are not repeated with each move inside
    // the box.
    st.OrInput.HoverShown = true;
}

// Takes twips and converts them to pixels. The button sits slightly right of and above the
// pointer, and is raised so the sheet does not cover it.
void Frm_Organise::ShowRightsButtonAt(int x, int y, bool visible)
{
    QvButSetRight->move(tw(x + 10), tw(y - 10));
    QvButSetRight->setVisible(visible);
    if (visible)
        QvButSetRight->raise();
}

// Does nothing before the menu is built or for an id that is not in it, so callers need not check
// either.
void Frm_Organise::SetPopupItem(int id, bool available)
{
    if (!PopuBar)
        return;
    if (xtp::CommandControl *control = PopuBar->FindControl(id))
        control->setEnabled(available);
}

void Frm_Organise::ChartMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton)
        return;
    // 307 is DeleteRoleCmd of Frm_OrganiseMenu.cpp, whose enum is not visible here. Over the chart
    // there is no role to delete.
    chartStep([&] { SetPopupItem(307, false); });
    // The items follow the tree's current entry, which selectBox has set to the box last clicked,
    // and not the box under the pointer. The two steps run separately, so a failure in one does
    // not keep the menu from opening.
    chartStep([&] { setNodeItems(); });
    if (PopuBar)
        PopuBar->ShowPopup(globalPos);
}
