#pragma once

#include <QString>

// The input settings of one cell of a designed form or of one ledger field (a TSysFieldProList
// row): the field it shows, whether it is read-only or must be filled, its drop-down list and the
// SQL behind it, its default, its commands and its place on the sheet. For a ledger field Row_ and
// Col_ are -1 and Name_ is "<table>.<field>". Only the members the function object uses so far.
class TFieldUIProper
{
public:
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
    qint32 State_ = 0;           // 0 fresh, 1 stored, 5 new, 6 changed, 7 deleted
    QString Tag;
    QString FatherKey;           // the form's GUID or the ledger view's key
    qint32 Col_ = 0;
    qint32 Row_ = 0;
    qint32 CellColor = 0;        // the cell's back colour as designed

    // The column on which the drop-down list is narrowed by the typed text: the first select-list
    // item of InputSel_ (upper-cased, without DISTINCT) when the list uses InputSel_, else
    // GetFieldKey(). A list SQL without " From " raises error 5.
    QString GetPromptKeyField() const;
    // The field part of FieldName_: after its first ".", trimmed, without brackets.
    QString GetFieldKey() const;
    // The position name "R<row>-C<col>"; Name_ when the property stands for a field (-1 place).
    QString GetNameByPos() const;
};
