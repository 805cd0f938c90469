#pragma once

// Fixed prompt lists: rows of up to three texts a designer types on a three-column sheet, kept in
// TSysInputData under the key of the ledger field or cell property that owns them. Saving a list
// turns the owner's prompt query into a query over that table.

#include <QString>

class FieldInput;
class TFieldUIProper;

namespace spread {
class SheetModel;
class SheetView;
} // namespace spread

namespace FixedContent {

// " Select DataOne[,DataTow[,Datathree]] from TSysInputData where Rela='<key>'" for 1 to 3 columns;
// the key goes in as an escaped text literal.
QString FixedContentQuery(const QString &key, int columns);

// The key of a cell property's list: FatherKey & Key_ once stored; a property not stored yet
// (Key_ empty or "0") uses FatherKey & Name_, so two new columns keep separate lists.
QString FixedContentKey(const TFieldUIProper &owner);

// Makes sure the table exists, writes the rows and sets the owner's prompt query. False, with
// nothing written and the query unchanged, when the table cannot be built, when four or more sheet
// columns hold data, or when no row does.
bool SaveFixedContent(const spread::SheetModel &sheet, FieldInput &owner);
bool SaveFixedContent(const spread::SheetModel &sheet, TFieldUIProper &owner);

// Replaces the key's rows by sheet rows 1 to the last filled one, columns 1 to the last filled one
// (empty cells as empty texts), in one transaction. A field's settings without FunID get
// TableName & FieldName as theirs.
bool WriteFixedContentRows(const spread::SheetModel &sheet, FieldInput &owner);
bool WriteFixedContentRows(const spread::SheetModel &sheet, TFieldUIProper &owner);

// Shows the stored list of a fixed-list prompt query on a sheet that holds no data yet, then
// sets the sheet back to three columns. True when the list was loaded.
bool LoadFixedContent(spread::SheetView &sheet, const QString &promptQuery);

} // namespace FixedContent
