#pragma once

#include <QString>

// One relation between two ledgers: a column of the parent (main) ledger matched by a column of
// the child (sub) ledger. Relations live only in TSysTableRelation, never as database keys.
class DB_TbaleKey
{
public:
    QString Fkfield; // the child's column (SubField)
    QString PKfield; // the parent's column (MainField)
    QString FkTable; // the child's table (SubTable)
    QString PkTable; // the parent's table (MainTable)
    QString Name;    // unique among all relations (RKey)
    // The side seen from the ledger that read it: 1 that ledger is the parent, 2 the child;
    // 0 read without a ledger.
    qint32 tType = 0;
};
