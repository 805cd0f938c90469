/*
 * Turns a cell's tag back into the node it belongs to, and builds the node keys that such tags
 * start with. The reader splits the tag at its commas and tests the end of it, first for a mark,
 * then for two numbers; a tag with neither is taken whole as the key.
 */
#include "organisation/windows/OrgChartTag.h"

#include <QStringList>

namespace {

bool orgTagIsMark(const QString &item)
{
    return item == QLatin1String("+") || item == QLatin1String("-");
}

bool orgTagIsNumber(const QString &item, int *value)
{
    bool ok = false;
    *value = item.toInt(&ok);
    // toInt also accepts a sign, so the first character must be a digit for the item to count as
    // an offset.
    return ok && !item.isEmpty() && item.at(0).isDigit();
}

} // namespace

OrgChartTag ReadOrgChartTag(const QString &tag, int col, int row)
{
    OrgChartTag read;
    if (tag.isEmpty())
        return read;
    QStringList items = tag.split(QLatin1Char(','));
    // A tag "X,公司,1,+" at (5, 4) gives the key "X,公司" and the anchor (2, 2); without the "1" the
    // cell is the left half, two columns from the anchor.
    if (items.size() >= 2 && orgTagIsMark(items.last())) {
        read.mark = items.takeLast();
        const bool right = items.size() >= 2 && items.last() == QLatin1String("1");
        if (right)
            items.removeLast();
        read.kind = right ? OrgChartTag::RightMarker : OrgChartTag::LeftMarker;
        read.anchorCol = col - (right ? 3 : 2);
        read.anchorRow = row - 2;
        read.key = items.join(QLatin1Char(','));
        return read;
    }
    int i = 0;
    int j = 0;
    if (items.size() >= 3 && orgTagIsNumber(items.at(items.size() - 2), &i)
        && orgTagIsNumber(items.last(), &j)) {
        items.removeLast();
        items.removeLast();
        read.kind = OrgChartTag::BoxCell;
        read.rowOffset = i;
        read.colOffset = j;
        read.anchorCol = col - j;
        read.anchorRow = row - i;
        read.key = items.join(QLatin1Char(','));
        return read;
    }
    read.kind = OrgChartTag::Anchor;
    read.key = tag;
    read.anchorCol = col;
    read.anchorRow = row;
    return read;
}

QString OrgChartNodeKey(const QString &name, const QString &typeWord, const QString &parentKey)
{
    if (parentKey.isEmpty())
        return name + QLatin1Char(',') + typeWord;
    return name + QLatin1Char(',') + typeWord + QLatin1Char(',') + parentKey;
}
