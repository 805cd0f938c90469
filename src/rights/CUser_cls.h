#pragma once

#include <QString>

// The logged-in user; every rights question of the program goes to it. Only the members the
// program uses so far.
class CUser_cls
{
public:
    // The account name (TSysUser.UserName).
    QString uName;
    // The user's description (TSysUser.UserExp).
    QString uExp;

    // The super user: the name "ADMIN" in any letter case.
    bool IsSupMan() const;
};
