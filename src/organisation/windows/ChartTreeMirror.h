#pragma once

#include <QString>

// The organisation tree beside the chart, as the chart's expand and collapse see it: the window
// implements it with its tree view. Setting an entry expanded may call back into the chart at
// once, so the chart sets the node's flag and TreeLinked before it calls setExpanded.
class ChartTreeMirror
{
public:
    virtual ~ChartTreeMirror() = default;
    virtual bool hasEntry(const QString &key) const = 0;
    // Raises TrappedError when the tree has no entry with the key.
    virtual void setExpanded(const QString &key, bool expanded) = 0;
};
