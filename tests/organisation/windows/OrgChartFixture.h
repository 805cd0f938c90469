#pragma once

// A chart on a 19 x 10 sheet as the organisation window sets it, with helpers that build the node
// tree the way the chart's loader and add routines leave it.

#include "organisation/windows/OrgChartTag.h"
#include "organisation/windows/OrganiseState.h"

#include "platform/spread/SheetModel.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <set>
#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>

struct OrgChartFixture
{
    spread::SheetModel sheet;
    OrganiseState st;

    explicit OrgChartFixture(bool drawCompany = true)
    {
        sheet.setMaxRows(19);
        sheet.setMaxCols(10);
        sheet.setColWidth(-1, 2);
        st.OrSpreadMets.setOrSpread(&sheet);
        st.OrRootBut = std::make_shared<SysButton>();
        auto rec = std::make_shared<OrPartVare_Cls>();
        rec->OrName = QStringLiteral("华东");
        rec->OrType = OrPartVare_Cls::Company;
        rec->OrKey = OrgChartNodeKey(rec->OrName, st.OrTypeWords[1], QString());
        rec->OrRow = 2;
        rec->OrCol = 2;
        st.OrRootBut->bVarObject = rec;
        if (drawCompany)
            st.RedrawCompanyPane(0);
    }

    static OrPartVare_Cls &rec(SysButton &node) { return *node.bVarObject; }
    OrPartVare_Cls &company() { return rec(*st.OrRootBut); }

    // A child at the end of the parent's children, numbered as the loader numbers them.
    std::shared_ptr<SysButton> child(SysButton &parent, const QString &name)
    {
        OrPartVare_Cls &p = rec(parent);
        auto node = std::make_shared<SysButton>();
        auto r = std::make_shared<OrPartVare_Cls>();
        r->OrName = name;
        r->OrType = p.OrType + 1;
        r->OrKey = OrgChartNodeKey(name, st.OrTypeWords[size_t(r->OrType)], p.OrKey);
        r->OrFatherCol = p.OrKey;
        r->OrRow = p.OrRow + 5;
        r->OrComPos = parent.SysButtons_().Count() + 1;
        r->OrId = r->OrComPos;
        node->bVarObject = r;
        parent.SysButtons_().AddItem(node, r->OrKey);
        return node;
    }

    // Column of the node's box read from the tags.
    int colOf(SysButton &node) { return st.FindColInLevel(rec(node).OrKey, rec(node).OrType); }

    // Every cell edge drawn in the colour, as (col, row, side).
    std::set<std::tuple<int, int, int>> edges(const QColor &color) const
    {
        std::set<std::tuple<int, int, int>> found;
        const int sides[] = {spread::BorderLeft, spread::BorderRight, spread::BorderTop, spread::BorderBottom};
        for (int r = 1; r <= sheet.maxRows(); ++r)
            for (int c = 1; c <= sheet.maxCols(); ++c)
                for (int side : sides) {
                    const spread::CellBorder b = sheet.border(c, r, spread::BorderSide(side));
                    if (b.style == spread::BorderStyle::Solid && b.color == color)
                        found.insert(std::make_tuple(c, r, side));
                }
        return found;
    }
    // Edges outside the boxes' own rows (lines between levels): the rows 4, 5, 6, 9, 10, 11, ...
    static bool isLineRow(int row) { return (row - 2) % 5 >= 2; }
    std::set<std::tuple<int, int, int>> lineEdges(const QColor &color) const
    {
        std::set<std::tuple<int, int, int>> lines;
        for (const auto &e : edges(color))
            if (isLineRow(std::get<1>(e)))
                lines.insert(e);
        return lines;
    }
    // The anchor tags of a level row, as "column:key".
    QStringList boxesInRow(int row) const
    {
        QStringList boxes;
        for (int c = 1; c <= sheet.maxCols(); ++c) {
            const OrgChartTag t = ReadOrgChartTag(sheet.tag(c, row), c, row);
            if (t.kind == OrgChartTag::Anchor)
                boxes << QStringLiteral("%1:%2").arg(c).arg(t.key.section(QLatin1Char(','), 0, 0));
        }
        return boxes;
    }
};
