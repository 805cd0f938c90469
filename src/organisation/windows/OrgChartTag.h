#pragma once

#include <QString>

// What a cell tag of the chart says: every cell of a box and of its expand marker carries a tag
// naming the node, so a clicked cell leads back to the node and to its box's top-left cell.
struct OrgChartTag
{
    enum Kind { None, Anchor, BoxCell, LeftMarker, RightMarker };
    Kind kind = None;
    QString key;       // the node key; empty for an empty tag
    int anchorCol = 0; // the box's top-left cell
    int anchorRow = 0;
    int rowOffset = 0; // a box cell's offsets from the top-left cell
    int colOffset = 0;
    QString mark;      // a marker cell's "+" or "-"
};

// Reads the tag of cell (col, row). A key's last item is the company's type word, never a number
// nor a mark, so the trailing items tell the three kinds apart.
OrgChartTag ReadOrgChartTag(const QString &tag, int col, int row);

// The node key: the company "name,公司", any other node "name,type word,parent key".
QString OrgChartNodeKey(const QString &name, const QString &typeWord, const QString &parentKey);
