#pragma once

#include "common/KeyedCollection.h"

#include <QString>

// The record a tree node carries with it (the help tree keeps one per node): its key, caption,
// text and type. Plain data; a new record has empty texts and type 0.
class TreeView_Cls
{
public:
    qint32 TVType = 0;
    // Key, caption and text, in that order, without keys.
    KeyedCollection<QString> GetAvar() const;
    QString TVStr;     // the node's text
    QString TVCaption; // caption of the node
    QString TVKey;     // key of the node
};
