#pragma once

#include "common/KeyedCollection.h"

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <memory>

class Role_Cls;

// One node of the organisation chart, attached to the chart's SysButton as its bVarObject: key,
// name and type, the place of its box on the grid, its open branch, contact data and, for a post,
// its roles. Plain data: a new record has empty texts, zero numbers, false flags and no objects
// until its creator fills it.
//
// It sits beside SysButton rather than with the chart's windows because the command tree itself
// reads OrKey and OrName (duplicate keys, HasUsrName).
class OrPartVare_Cls
{
public:
    // Node types (OrType).
    enum OrgNodeType { Company = 1, Department = 2, Post = 3, Staff = 4 };

    qint32 OrCol = 0;     // grid column of the top-left cell of the box
    qint32 OrRow = 0;     // grid row of the top-left cell of the box
    QString OrKey;        // name "," type word "," the parent's key; the company: name ",公司"
    QString OrName;       // caption of the box and of the node's rights-tree entry
    QPixmap OrPic;        // the type's picture drawn in the box
    QString OrFatherCol;  // OrKey of the parent; empty for the company
    std::shared_ptr<KeyedCollection<QVariant>> OrChildrenCol;
    std::shared_ptr<QFont> OrFont;
    qint32 OrComPos = 0;  // 1-based position among the siblings
    bool OrExpand = false; // the branch is open on the chart
    qint32 OrType = 0;    // OrgNodeType
    // OrKey of each child whose branch is open, filed under the child's OrId as text.
    std::shared_ptr<KeyedCollection<QString>> OrSubExpand;
    qint32 OrId = 0;      // running number among the siblings; never stored
    QString OrPath;
    QString OrPhone;
    QString OrFax;
    QString OrWeb;
    QString OrMail;
    QString OrImformation; // description
    // A post's roles by crKey; none until the post's stored links are read.
    std::shared_ptr<KeyedCollection<Role_Cls>> StationRoleCol;
    std::shared_ptr<QObject> OrSelfRights;
    std::shared_ptr<QObject> OrRefuseRights;
};
