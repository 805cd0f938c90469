#pragma once

#include <QString>

#include <memory>

class TField;
class TFieldUIProS;

namespace spread {
class SheetView;
}

// The input settings of one cell of a designed form or of one ledger field (a TSysFieldProList
// row): the field it shows, whether it is read-only or must be filled, its drop-down list and the
// SQL behind it, its default, its commands and its place on the sheet. For a ledger field Row_ and
// Col_ are -1 and Name_ is "<table>.<field>".
//
// Its index key (in its list and at the end of a bound cell's tag) is "F" and the stored row's
// number once stored, its position name before that.
class TFieldUIProper
{
public:
    // State_ values.
    enum StateCode { StateFresh = 0, StateStored = 1, StateNew = 5, StateChanged = 6, StateDeleted = 7 };

    QString Key_;  // the stored row's number as text; empty until stored
    QString Name_; // "R<row>-C<col>" of a form cell, "<table>.<field>" of a ledger field
    bool ISRead_ = false;
    bool OnlySelect_ = false;    // the drop-down list is shown whole, not narrowed by the typed text
    QString InputSel_;           // SQL of the drop-down list
    bool SelDBToInput_ = true;   // the drop-down list is allowed and uses InputSel_
    bool cMustInput_ = false;    // must be filled before the record is saved
    QString FieldName_;          // the bound field, "<data-set key>.<field>"
    qint32 Type_ = 0;            // type code of the bound field; -8 when unknown
    QString BerforEventstr_;
    QString AfterEventstr_;      // key of the command run after the cell changes
    QString EvenInput;
    QString EvenSave;
    bool BerforEventstr_Bol = false;
    bool AfterEventstr_Bol = false;
    bool EvenInput_Bol = false;
    bool EvenSave_Bol = false;   // kept in memory only
    QString DefValue;
    QString Arealimit;
    QString fRule;
    qint32 State_ = 0;           // StateCode
    QString Tag;
    QString FatherKey;           // the form's GUID or the ledger view's key
    qint32 Col_ = 0;
    qint32 Row_ = 0;
    qint32 CellColor = 0;        // the cell's back colour as designed (a VB colour number)

    // The key of the property's fixed list content: FatherKey & Key_ once stored; FatherKey & Name_
    // while Key_ is empty or "0".
    QString InputDBKey() const;
    // Makes the property's cell the sheet's active cell and writes its tag for the row mark.
    void SetGridCellMark(spread::SheetView &grid, const QString &rowMark) const;
    // The tag of the property's cell: "#ResetBookMark_:" row mark "#FieldFullName_:" FieldName_
    // "#CellPro_:" index key.
    QString BuildRowMarkKey(const QString &rowMark) const;
    // A copy of every field, State_ and CellColor included; not its owner list.
    std::shared_ptr<TFieldUIProper> Clone() const;
    // The column on which the drop-down list is narrowed by the typed text: the first select-list
    // item of InputSel_ (upper-cased, without DISTINCT) when the list uses InputSel_, else
    // GetFieldKey(). A list SQL without " From " raises error 5.
    QString GetPromptKeyField() const;
    // The data-set key: the part of FieldName_ before its first ".", trimmed, without brackets.
    QString GetTableKey() const;
    // The bound field and its display name, found through the property's form.
    std::shared_ptr<TField> GetDBField() const;
    QString GetFieldViewName() const;
    // The field part of FieldName_: after its first ".", trimmed, without brackets.
    QString GetFieldKey() const;
    // The owner list; a new empty one when none is set.
    std::shared_ptr<TFieldUIProS> TFieldUIProS_();
    void setTFieldUIProS(const std::shared_ptr<TFieldUIProS> &owner);
    // Sets State_ unless the property is new (5): a new property stays new until it is stored.
    void StateChange(qint32 state);
    // Makes the property's cell active and answers the row mark of its tag.
    QString GetRowMarkByGrid(spread::SheetView &grid) const;
    // Makes the property's cell active and gives it back its designed colour CellColor.
    void SetGridColor(spread::SheetView &grid) const;
    // The position name "R<row>-C<col>"; Name_ when the property stands for a field (-1 place).
    QString GetNameByPos() const;
    // Writes the property's row by its state: 5 inserts, 6 updates (inserting again a row that has
    // gone), 7 deletes a stored row; then the property is stored (1) under the row's number.
    // Other states write nothing. closeConnection closes the connection afterwards. False when the
    // row could not be written (reported; the property keeps its state and key).
    bool WriteFieldProToDB(bool closeConnection);
    // "F" & Key_ once stored, else the position name.
    QString GetIndexKey() const;
    // Resets the property for a name (Key_ and Name_ both the name), new (5).
    TFieldUIProper &SetProperByName(const QString &name);
    // Resets the property for a ledger field, new (5): Key_ the key or the column name.
    TFieldUIProper &GetProperByField(const TField &field, const QString &key);
    // Members without work: false, false and the empty text.
    bool ReadConfigByDB(const QString &key);
    bool readConfigByStr(const QString &text);
    QString GetConfigStr() const;

private:
    std::weak_ptr<TFieldUIProS> m_owner;
    std::shared_ptr<TFieldUIProS> m_madeOwner; // the list the getter made, kept by the property
};
