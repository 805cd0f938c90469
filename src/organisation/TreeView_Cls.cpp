/*
 * Copies a tree node's three texts into a fresh collection each time.
 */
#include "organisation/TreeView_Cls.h"

KeyedCollection<QString> TreeView_Cls::GetAvar() const
{
    KeyedCollection<QString> values;
    for (const QString &value : {TVKey, TVCaption, TVStr})
        values.Add(std::make_shared<QString>(value));
    return values;
}
