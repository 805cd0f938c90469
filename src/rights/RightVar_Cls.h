#pragma once

#include <QString>

class CheckBoxArray;

// One right: a right a user holds or is refused, or one a role grants. Control rights (class 1)
// carry a level; data rights (class 2) carry a hidden-field list and a row condition.
class RightVar_Cls
{
public:
    // The level value of the "all levels" box; a record holds it as view, modify, delete and add.
    static constexpr qint32 AllLevels = 0x7FFFFFFF;
    // Levels passed to the operations that add a control right: an existing right keeps its level,
    // a new one starts at 0.
    static constexpr qint32 KeepSelfLevel = 0x7FFFFFFD;
    static constexpr qint32 KeepRefuseLevel = 0x7FFFFFFE;
    // Right classes (RRightType) and sources (rRightTypeSelf; 5 names the user's roles).
    static constexpr qint16 ClassControl = 1;
    static constexpr qint16 ClassData = 2;
    static constexpr qint16 SourceOwn = 3;
    static constexpr qint16 SourceRefuse = 4;
    static constexpr qint16 SourceRole = 5;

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

    // One click on a level box of a rights window: box 0 is "all" (ticked 15, cleared 0), box i
    // stands for entry bitIndex of the level bits (1 view, 2 modify, 4 delete, 8 add, 16 operate,
    // and so on to entry 10). Ticking modify or delete alone brings view with it. Updates the level
    // and answers it as held; a box or entry that does not exist changes nothing.
    qint32 GetControlLevel(const CheckBoxArray *boxes, qint16 iIndex, qint16 bitIndex);
    // One click on a field box: updates the hidden-field list. With source 3 (own or role) a
    // cleared box hides its field, with 4 (refused) a ticked box refuses it; box 0 is "all fields"
    // ("TxtNone" for none). Items are matched whole. No boxes: an empty list.
    QString GetFieldsDataByObj(CheckBoxArray *boxes, qint16 iIndex, const QString &dataSqlTxt, qint32 rightTypeOb = 3);

    qint16 RRightType = 0; // class: 1 control, 2 data
    QString RRightName;
    QString RRightKey;

private:
    qint32 m_level = 0;
};
