#pragma once

// The item rights windows on the rights setting window's database (ledger USE1 物品: 名称 MC, 数量
// SL, 日期 RQ; saved query 5 over it), with data rights stored with their conditions, and holder
// objects as the item rights page hands them over.

#include "SetRightFixture.h"

#include "controls/QvBalloon.h"
#include "rights/CUser_cls.h"
#include "rights/Role_Cls.h"
#include "rights/windows/Frm_ARightHeightSet.h"

class ItemRightsTest : public SetRightTest
{
protected:
    void TearDown() override
    {
        // A condition balloon asked for here must not surface in a later test.
        QvBalloon::closeCurrent();
        heightSets.clear();
        SetRightTest::TearDown();
    }

    void addDataRight(const QString &owner, const QString &key, int source, const QString &hidden,
                      const QString &where = QString())
    {
        exec(QStringLiteral("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, "
                            "URs_RightsTypeSelf, URs_RightsSQLTxt, URs_RightsSQLWhere) VALUES (%1, %2, 2, %3, %4, %5)")
                 .arg(literal(UserKey(owner)), literal(key))
                 .arg(source)
                 .arg(literal(hidden), literal(where)));
    }
    void addRoleDataRight(const QString &roleKey, const QString &key, const QString &hidden,
                          const QString &where = QString())
    {
        exec(QStringLiteral("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsSQLTxt, "
                            "RR_RightsSQLWhere) VALUES (%1, %2, 2, %3, %4)")
                 .arg(literal(roleKey), literal(key), literal(hidden), literal(where)));
    }

    // The data rows of TSysUserRights as "owner|key|source|hidden|condition".
    QStringList userDataRows()
    {
        return rows("SELECT URs_UserName, URs_RightsKey, URs_RightsTypeSelf, URs_RightsSQLTxt, URs_RightsSQLWhere "
                    "FROM TSysUserRights WHERE URs_RightsTypeData = 2 ORDER BY URs_XH");
    }
    QStringList roleDataRows()
    {
        return rows("SELECT RR_RoleKey, RR_RightsKey, RR_RightsSQLTxt, RR_RightsSQLWhere FROM TSysRoleRights "
                    "WHERE RR_RightsTypeData = 2 ORDER BY RR_XH");
    }

    static std::shared_ptr<CUser_cls> holderUser(const QString &name)
    {
        auto holder = std::make_shared<CUser_cls>();
        holder->uName = name;
        holder->GetSelfRight();
        return holder;
    }
    static std::shared_ptr<Role_Cls> holderRole(const QString &key, const QString &name)
    {
        auto holder = std::make_shared<Role_Cls>();
        holder->crKey = key;
        holder->CRName = name;
        holder->GetRoleRights();
        return holder;
    }

    // The dialog opened on the holder, as the page opens it (shown without waiting here).
    Frm_ARightHeightSet *openHeightSet(const std::shared_ptr<CUser_cls> &user, const std::shared_ptr<Role_Cls> &role,
                                       const QString &key = QStringLiteral("USE1"))
    {
        auto *w = new Frm_ARightHeightSet;
        heightSets.emplace_back(w);
        w->URType = user ? Frm_ARightHeightSet::HolderUser : Frm_ARightHeightSet::HolderRole;
        w->UserRHS = user;
        w->RoleRHS = role;
        w->tTableKey = key;
        w->show();
        return w;
    }

    // The shown field boxes as "caption=value", in order.
    static QStringList fieldBoxes(const CheckBoxArray *boxes)
    {
        QStringList shown;
        for (int i = 0; i < boxes->Count(); ++i) {
            if (boxes->Visible(i))
                shown << boxes->Caption(i) + "=" + QString::number(boxes->Value(i));
        }
        return shown;
    }

    std::vector<std::unique_ptr<Frm_ARightHeightSet>> heightSets;
};
