#pragma once

#include <QString>

#include <memory>

class OrPartVare_Cls;
class SysButton;

// Pieces shared by the windows that add chart nodes.

// False, after telling the user, for a name holding "," (keys and tags are read by their commas).
bool OrgChartNameAllowed(const QString &name);
// One above the largest OrId among the parent's children: a new node's OrId, unique among its
// siblings whatever numbers the loader gave them.
qint32 OrgChartNextId(SysButton &parent);
// A new node's record of the type (1 company .. 4 staff): name, key, the type's picture, a new font
// and empty lists; the place and the position are left to the caller.
std::shared_ptr<OrPartVare_Cls> OrgChartNewRecord(int type, const QString &name, const QString &key);
