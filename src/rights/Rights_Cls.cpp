/*
 * Answers questions about rights by walking a collection and comparing the key text with ==. A key
 * in another letter case is therefore not found, although the collection itself would treat the
 * two as the same.
 */
#include "rights/Rights_Cls.h"

bool Rights_Cls::HasDataRight(const QString &drKey) const
{
    return FindRight(RDataRight.get(), drKey) != nullptr;
}

bool Rights_Cls::HasControlRight(const QString &crKey) const
{
    return FindRight(RControlRight.get(), crKey) != nullptr;
}

std::shared_ptr<RightVar_Cls> Rights_Cls::FindRight(const RightList *rights, const QString &key)
{
    if (!rights)
        return nullptr;
    for (const std::shared_ptr<RightVar_Cls> &right : *rights) {
        if (right->RRightKey == key)
            return right;
    }
    return nullptr;
}

std::shared_ptr<RightVar_Cls> Rights_Cls::GrantingControlRight(const QString &key) const
{
    std::shared_ptr<RightVar_Cls> right = FindRight(RControlRight.get(), key);
    // A held right of level 0 or below gives null, just like a missing one.
    return right && right->RRightLevel() > 0 ? right : nullptr;
}

bool Rights_Cls::HasNoControlRights() const
{
    return !RControlRight || RControlRight->Count() == 0;
}
