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

    // --- the rights panels: laying out and filling a window's check-box array (positions in twips)
    // Lays out the all box and boxes 1 to iCount in columns: the all box at FirstLeft, FirstTop (100
    // each when 0), 2300 wide; columns of ten (boxes 1 to 9 under the all box) or, with a bottom
    // limit ButtonCount, as long as the limit allows. Missing boxes are loaded; boxes that already
    // existed are not moved when the array grows. At the end every box is enabled, hidden and clear.
    void LoadCheRight(CheckBoxArray *CheBoxVar, qint16 iCount, qint32 FirstLeft = 0, qint32 FirstTop = 0,
                      qint32 ButtonCount = 0);
    // One box per field of the ledger tTableKey, in catalogue order (caption the display name, tag
    // the column name), ticked from the hidden-field list with the meaning RefuseOrSelf (3 own or
    // role: a listed field is cleared; 4 refused: a listed field is ticked). An unset array or an
    // empty key changes nothing; an unknown ledger is reported and leaves the panel as it was.
    // Always the empty text.
    QString ShowDataCheck(CheckBoxArray *CheBoxVar, const QString &tTableKey, qint32 FirstLeft = 0,
                          qint32 FirstTop = 0, qint32 ButtonCount = 0, qint32 RefuseOrSelf = 3);
    // Ticks the level boxes (1 view, 2 modify, 3 delete, 4 add, 5 operate when the array has it)
    // from the level, after laying out and captioning boxes 0 to 4 when LoadState is true. The level
    // with six boxes or more, else 0; the all box is left clear.
    qint32 SetValueByLevel(CheckBoxArray *CheRight, qint32 FirstLeft = 0, qint32 FirstTop = 0, qint32 ButtonCount = 0,
                           bool LoadState = true);

private:
    // The value of one field box: with source 3 ticked when the field is not listed, with 4 ticked
    // when it is; 0 for any other source.
    static qint32 GetCheckValue(qint32 source, bool notListed);

    qint32 m_level = 0;
};
