#pragma once

#include <QString>

// One right: a right a user holds or is refused, or one a role grants. Control rights (class 1)
// carry a level; data rights (class 2) carry a hidden-field list and a row condition.
class RightVar_Cls
{
public:
    // The level value of the "all levels" box; a record holds it as view, modify, delete and add.
    static constexpr qint32 AllLevels = 0x7FFFFFFF;

    QString RRightMainTable; // main table of a data right
    qint16 rRightTypeSelf = 0; // source: 3 own, 4 refused; 0 on a role's rights
    QString RRightSQLWhere;  // row condition of a data right
    QString RRightSQLUser;
    QString RRightSQLTxt;    // hidden-field list of a data right
    QString RRightSQLSort;
    QString RRightSQLRela;

    // The level bits: 1 view, 2 modify, 4 delete, 8 add, 16 operate.
    qint32 RRightLevel() const { return m_level; }
    // Values up to 15 (negative ones too) are kept; "all levels" is held as 15; above that only the
    // five level bits are kept, so operate survives and undefined bits go.
    void setRRightLevel(qint32 level);

    qint16 RRightType = 0; // class: 1 control, 2 data
    QString RRightName;
    QString RRightKey;

private:
    qint32 m_level = 0;
};
