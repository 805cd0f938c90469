#pragma once

#include "common/KeyedCollection.h"
#include "rights/RightVar_Cls.h"

#include <QString>

#include <memory>

// The rights of one holder (a user's own or refused rights, or a role's): control rights and data
// rights, each collection keyed by the right key without regard to case. Questions compare keys
// exactly.
class Rights_Cls
{
public:
    using RightList = KeyedCollection<RightVar_Cls>;

    std::shared_ptr<RightList> RControlRight = std::make_shared<RightList>();
    std::shared_ptr<RightList> RDataRight = std::make_shared<RightList>();

    // Whether the collection holds a right whose key equals the key exactly, whatever its level.
    bool HasDataRight(const QString &drKey) const;
    bool HasControlRight(const QString &crKey) const;

    // The first right of the collection whose key equals the key exactly; null when there is none
    // or the collection is unset.
    static std::shared_ptr<RightVar_Cls> FindRight(const RightList *rights, const QString &key);
    // The first control right of the key when its level is above 0; null otherwise.
    std::shared_ptr<RightVar_Cls> GrantingControlRight(const QString &key) const;

    // True when the control collection is unset or empty.
    bool HasNoControlRights() const;
};
