/*
 * Fills check boxes from the role list and carries changed boxes back into the post's role
 * collection. ShowBoxes has to run first, because EditByBox takes each role's key and name from
 * the tags and captions set there.
 */
#include "rights/windows/PostRoleBoxes.h"

#include "rights/CheckBoxArray.h"
#include "rights/Role_Cls.h"
#include "widgets/OrPartVare_Cls.h"
#include "widgets/SysButton.h"

#include <memory>

namespace postroles {

void ShowBoxes(CheckBoxArray &boxes, const KeyedCollection<Role_Cls> *roles, SysButton &post)
{
    boxes.setCaption(0, QStringLiteral("选择所有角色"));
    boxes.setVisible(0, true);
    if (!roles)
        return;
    qint32 k = 0;
    for (const std::shared_ptr<Role_Cls> &role : *roles) {
        ++k;
        boxes.setCaption(k, role->CRName);
        boxes.setTag(k, role->crKey);
        boxes.setVisible(k, true);
        boxes.setValue(k, post.HasStationRole(role->crKey) ? 1 : 0);
    }
}

void EditByBox(const CheckBoxArray &boxes, qint32 index, SysButton &post)
{
    if (!post.bVarObject)
        return;
    OrPartVare_Cls &record = *post.bVarObject;
    // Made on the first edit, since Add below needs a collection.
    if (!record.StationRoleCol)
        record.StationRoleCol = std::make_shared<KeyedCollection<Role_Cls>>();
    const auto follow = [&](qint32 k) {
        const QString key = boxes.Tag(k);
        const bool held = post.HasStationRole(key);
        // Comparing the box with what the post holds makes a repeated call change nothing.
        if (boxes.Value(k) == 1 && !held) {
            auto role = std::make_shared<Role_Cls>();
            role->crKey = key;
            role->CRName = boxes.Caption(k);
            record.StationRoleCol->Add(role, key);
        } else if (boxes.Value(k) == 0 && held) {
            record.StationRoleCol->Remove(key);
        }
    };
    if (index != 0) {
        follow(index);
        return;
    }
    // Each box's own value counts, not that of box 0, so the caller must have set the other boxes
    // beforehand.
    for (qint32 k = 1; k < boxes.Count(); ++k) {
        if (boxes.Visible(k))
            follow(k);
    }
}

} // namespace postroles
