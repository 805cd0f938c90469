#pragma once

#include <QString>

#include <memory>

class DB_TbaleKeys;

// One relation between two ledgers: a column of the parent (main) ledger matched by a column of
// the child (sub) ledger. Relations live only in TSysTableRelation, never as database keys.
class DB_TbaleKey
{
public:
    DB_TbaleKey();
    ~DB_TbaleKey();
    DB_TbaleKey(const DB_TbaleKey &) = delete;
    DB_TbaleKey &operator=(const DB_TbaleKey &) = delete;

    QString Fkfield; // the child's column (SubField)
    QString PKfield; // the parent's column (MainField)
    QString FkTable; // the child's table (SubTable)
    QString PkTable; // the parent's table (MainTable)
    QString Name;    // unique among all relations (RKey)
    // RelationRule on update and on delete (0 None, 1 Cascade, 2 SetNull, 3 SetDefault); held in
    // memory only.
    qint32 UPDATE_RULE = 0;
    qint32 DELETE_RULE = 0;
    // The side seen from the ledger that read it: 1 that ledger is the parent, 2 the child;
    // 0 read without a ledger.
    qint32 tType = 0;

    // Stores the relation as a new TSysTableRelation row in place of the row of its name, in one
    // transaction: a failure keeps the old row. RKey is the trimmed Name, or PKfield + "_" +
    // FkTable when that is empty. Errors are logged and shown; false then.
    bool SavetoDB();
    // Sets UPDATE_RULE (IsUpdate) or DELETE_RULE to the number of the rule name ("Cascade",
    // "None", "SetDefault", "SetNull", letter case ignored); any other name gives 0.
    void SelReleBystr(const QString &pRule, bool IsUpdate);
    // A nested set of relations, made empty on first use.
    DB_TbaleKeys &DB_TbaleKeys_();
    void setDB_TbaleKeys_(std::unique_ptr<DB_TbaleKeys> keys);

private:
    std::unique_ptr<DB_TbaleKeys> m_keys;
};
