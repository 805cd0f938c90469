#pragma once

// What the code below the user model asks of the signed-in user: the name that signs log rows and
// fills "[当前用户]", the user's stored settings (grid column widths, texts, related tables) and the
// user's rights. The user model
// (CUser_cls) implements it; start-up installs the reader, which answers gCurrUser, and tests
// install their own.

#include <QString>

class SignedInUser
{
public:
    virtual ~SignedInUser() = default;

    virtual QString signedInName() const = 0;        // the login name (uName)
    virtual QString signedInDescription() const = 0; // the user's description (uExp)

    // The user's grid column width stored under the key; 10 when nothing is stored.
    virtual qint32 GetUIGWidth(const QString &key) = 0;
    // Stores the width under the key for this user.
    virtual void SetUIGWidth(const QString &key, qint32 width) = 0;
    // The user's text setting "PR" + tag + key; empty when nothing is stored.
    virtual QString GetPameStr(const QString &key, const QString &tag) = 0;
    virtual void SetPameStr(const QString &key, const QString &tag, const QString &value) = 0;
    // The user's default related table of the ledger (setting "RL" + table name); empty when
    // nothing is stored.
    virtual QString GetRaleTable(const QString &mainTable) = 0;
    virtual void SetRaleTable(const QString &mainTable, const QString &value) = 0;

    // The super user, who passes every rights check that asks this.
    virtual bool IsSupMan() const = 0;
    // The user's effective level on a right key (level bits: 1 view, 2 modify, 4 delete, 8 add);
    // the user's rights are read when needed. The super user gets what the rights tables give.
    virtual qint32 GetUserLevelByKey(const QString &key) = 0;
    // Whether the user holds the control right of the key (the super user always does); a refused
    // one, whatever its level, outweighs an own one and the roles.
    virtual bool HasControlPowByKey(const QString &key) = 0;
};

using SignedInUserReader = SignedInUser *(*)();
void SetCurrentSignedInUserReader(SignedInUserReader reader);
// The signed-in user, or null while nobody is signed in (or no reader is installed).
SignedInUser *CurrentSignedInUser();
