/*
 * Holds the chart's node tree and selection, and draws boxes, joining lines and markers on the
 * sheet model. A box is found by searching its level's row for its key, and the line routine
 * writes the column found back to OrCol. Drawing and erasing lines share that routine and differ
 * only in colour. When a parent box moves, the pane methods draw it at its new OrCol, clear the
 * old place and carry along the ancestor that stood in the same column, from post to department to
 * company.
 */
#include "organisation/windows/OrganiseState.h"

#include "organisation/windows/OrgChartImages.h"

#include "platform/spread/SheetModel.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include "core/TrappedError.h"

using spread::SheetRange;

namespace {

OrPartVare_Cls &orgStateRecord(SysButton &node)
{
    if (!node.bVarObject)
        throw TrappedError::objectNotSet();
    return *node.bVarObject;
}

} // namespace

OrganiseState::OrganiseState()
{
    // Index 0 stays empty so that a type's number is the index of its word.
    OrTypeWords = {QString(), QStringLiteral("公司"), QStringLiteral("部门"), QStringLiteral("岗位"),
                   QStringLiteral("职员")};
}

void OrganiseState::DiscardEdits()
{
    // The running numbers, the role list and the attached tree are kept; only the chart, the
    // selection and the rights edits go.
    OrRootBut.reset();
    CurUser.reset();
    CurRole.reset();
    CurStation.reset();
    HoverButton.reset();
    OrInput.HoverShown = false;
    CurRightSource = CurRightClass = CurFunKind = 0;
    CurRightKey.clear();
    ShowRightKey.clear();
    SelCol = SelRow = SelType = LightCol = LightRow = 0;
    TreeSelKey.clear();
    clearChanged();
}

OrganiseState &OrganiseState::programState()
{
    // Built on the first call and shared by every later caller.
    static OrganiseState state;
    return state;
}

spread::SheetModel &OrganiseState::sheet()
{
    if (!OrSpreadMets.OrSpread())
        throw TrappedError::objectNotSet();
    return *OrSpreadMets.OrSpread();
}

int OrganiseState::LevelRow(int type)
{
    // Levels are five rows apart, so a child's row is its parent's plus 5.
    switch (type) {
    case OrPartVare_Cls::Company: return 2;
    case OrPartVare_Cls::Department: return 7;
    case OrPartVare_Cls::Post: return 12;
    case OrPartVare_Cls::Staff: return 17;
    default: return 0;
    }
}

int OrganiseState::FindColInLevel(const QString &key, int type)
{
    // The search works through the drawer's current cell, so its position is saved here and put
    // back afterwards.
    const int keptCol = OrSpreadMets.CurCol;
    const int keptRow = OrSpreadMets.CurRow;
    const int row = LevelRow(type) ? LevelRow(type) : keptRow;
    const int found = OrSpreadMets.FindColByKey(row, key);
    OrSpreadMets.CurCol = keptCol;
    OrSpreadMets.CurRow = keptRow;
    return found;
}

int OrganiseState::FindColInRow(int row, const QString &key)
{
    return OrSpreadMets.FindColByKey(row, key);
}

void OrganiseState::drawEdge(int col, int row, int side, const QColor &color)
{
    sheet().setBorder(SheetRange(col, row), side, spread::BorderStyle::Solid, color);
}

void OrganiseState::drawLines(SysButton &parent, bool draw, bool drops)
{
    // Erasing means drawing the same borders in the sheet's background colour.
    const QColor color = draw ? QColor(Qt::black) : SpreadBackColor;
    SysButtons &children = parent.SysButtons_();
    if (children.Count() == 0)
        return;
    OrPartVare_Cls &p = orgStateRecord(parent);
    const int c = FindColInLevel(p.OrKey, p.OrType);
    p.OrCol = c;
    const int r = p.OrRow;
    spread::SheetModel &s = sheet();
    s.beginUpdate();
    drawEdge(c + 3, r + 3, spread::BorderLeft, color);
    const int last = FindColInLevel(orgStateRecord(*children.Item(children.Count())).OrKey, p.OrType + 1);
    const int first = FindColInLevel(orgStateRecord(*children.Item(1)).OrKey, p.OrType + 1);
    // The bar runs from the first child's drop to the last one's. With boxes at 2, 8 and 14 it
    // covers columns 5 to 16, and the drops stand on the left edges of 5, 11 and 17.
    if (last != 0) {
        // A single child's range is reversed and draws nothing: stem and drop stay one line.
        if (last + 2 >= first + 3)
            s.setBorder(SheetRange(first + 3, r + 4, last + 2, r + 4), spread::BorderTop,
                        spread::BorderStyle::Solid, color);
    } else {
        // The last child has no box on the sheet, so a bar of fixed width and one drop are placed
        // below the parent's own box.
        s.setBorder(SheetRange(c, r + 4, c + 6, r + 4), spread::BorderTop, spread::BorderStyle::Solid, color);
        drawEdge(c + 3, r + 4, spread::BorderLeft, color);
    }
    if (drops) {
        for (const auto &child : children) {
            OrPartVare_Cls &k = orgStateRecord(*child);
            const int col = FindColInLevel(k.OrKey, k.OrType);
            k.OrCol = col;
            // A child without a box gives column 0 and gets no drop.
            if (col != 0)
                drawEdge(col + 3, r + 4, spread::BorderLeft, color);
        }
    }
    s.endUpdate();
}

void OrganiseState::DrawChildLines(SysButton &node, bool draw)
{
    drawLines(node, draw, true);
}

void OrganiseState::DrawParentLines(SysButton &node, bool draw)
{
    OrPartVare_Cls &n = orgStateRecord(node);
    std::shared_ptr<SysButton> parent;
    if (n.OrType == OrPartVare_Cls::Department)
        parent = OrRootBut;
    else if (n.OrType == OrPartVare_Cls::Post)
        parent = OrRootBut->SysButtons_().Item(n.OrFatherCol);
    else
        return;
    drawLines(*parent, draw, orgStateRecord(*parent).OrExpand);
}

void OrganiseState::RedrawBranchLines(SysButton &node, bool draw)
{
    DrawChildLines(node, draw);
    OrPartVare_Cls &n = orgStateRecord(node);
    if (n.OrType == OrPartVare_Cls::Department) {
        DrawChildLines(*OrRootBut, draw);
    } else if (n.OrType == OrPartVare_Cls::Post) {
        DrawChildLines(*OrRootBut->SysButtons_().Item(n.OrFatherCol), draw);
        DrawChildLines(*OrRootBut, draw);
    }
}

void OrganiseState::RedrawCompanyPane(int oldCol)
{
    OrPartVare_Cls &com = orgStateRecord(*OrRootBut);
    // OrCol must already hold the new column; ExpandOpen adds 6 to it before the call.
    int col = com.OrCol;
    OrSpreadMets.AddPane(col, com.OrRow, com.OrName, com.OrKey, OrgChartImage(4), OrgChartImage(2),
                         SpreadBackColor, QStringLiteral("-"));
    OrSpreadMets.CurCol = SelCol;
    OrSpreadMets.CurRow = SelRow;
    // Column 0 means there is no old box to clear, as when a department's move has already erased
    // it.
    if (oldCol != 0) {
        int old = oldCol;
        OrSpreadMets.DelPane(old, com.OrRow, SpreadBackColor, QString());
    }
}

void OrganiseState::RedrawDepartmentPane(const QString &depKey, int oldCol)
{
    OrPartVare_Cls &dep = orgStateRecord(*OrRootBut->SysButtons_().Item(depKey));
    int col = dep.OrCol;
    OrSpreadMets.AddPane(col, dep.OrRow, dep.OrName, dep.OrKey, OrgChartImage(5), OrgChartImage(2),
                         SpreadBackColor, QStringLiteral("-"));
    OrSpreadMets.CurCol = SelCol;
    OrSpreadMets.CurRow = SelRow;
    int old = oldCol;
    OrSpreadMets.DelPane(old, dep.OrRow, SpreadBackColor, QString());
    OrPartVare_Cls &com = orgStateRecord(*OrRootBut);
    // A company standing in the vacated column moves with the department. Its old box is erased
    // here, so RedrawCompanyPane is given 0.
    if (FindColInLevel(com.OrKey, OrPartVare_Cls::Company) == oldCol) {
        int comOld = oldCol;
        OrSpreadMets.DelPane(comOld, com.OrRow, SpreadBackColor, QString());
        com.OrCol = dep.OrCol;
        RedrawCompanyPane(0);
    }
}

void OrganiseState::RedrawStationPane(const QString &staKey, const QString &depKey, int oldCol)
{
    SysButton &depNode = *OrRootBut->SysButtons_().Item(depKey);
    OrPartVare_Cls &sta = orgStateRecord(*depNode.SysButtons_().Item(staKey));
    int col = sta.OrCol;
    OrSpreadMets.AddPane(col, sta.OrRow, sta.OrName, sta.OrKey, OrgChartImage(6), OrgChartImage(2),
                         SpreadBackColor, QStringLiteral("-"));
    OrSpreadMets.CurCol = SelCol;
    OrSpreadMets.CurRow = SelRow;
    int old = oldCol;
    OrSpreadMets.DelPane(old, sta.OrRow, SpreadBackColor, QString());
    OrPartVare_Cls &dep = orgStateRecord(depNode);
    if (FindColInLevel(depKey, OrPartVare_Cls::Department) == oldCol) {
        int depOld = oldCol;
        OrSpreadMets.DelPane(depOld, dep.OrRow, SpreadBackColor, QString());
        dep.OrCol = sta.OrCol;
        // The old column is passed on so that a company standing there follows too.
        RedrawDepartmentPane(depKey, oldCol);
    }
}

void OrganiseState::SetCellBackColor(int col, int row, const QColor &color)
{
    OrSpreadMets.CurCol = col;
    OrSpreadMets.CurRow = row;
    sheet().setBackColor(col, row, color);
}

void OrganiseState::SetExpandMark(int col, int row, int state, const QPixmap &picture, const QString &key)
{
    spread::SheetModel &s = sheet();
    OrSpreadMets.CurCol = col;
    OrSpreadMets.CurRow = row;
    s.setCellType(col, row, spread::CellType::Picture);
    s.setPictureFlags(SheetRange(col, row), spread::PictureCenter);
    s.setPicture(SheetRange(col, row), picture.isNull() ? OrgChartImage(state) : picture);
    const QString mark = state == 1 ? QStringLiteral("+") : state == 2 ? QStringLiteral("-") : QString();
    // Without a key the tags stay untouched. With one, the marker's two cells get "key,-" and
    // "key,1,-" (or "+"), the forms ReadOrgChartTag takes for the left and right half, two and
    // three columns from the box's corner.
    if (key.isEmpty())
        return;
    s.setTag(col, row, key + QLatin1Char(',') + mark);
    OrSpreadMets.CurCol = col + 1;
    s.setTag(col + 1, row, key + QStringLiteral(",1,") + mark);
}
