#pragma once

// The shared helpers that need the database object: SQL literals in the database's own dialect,
// lookups in the ledger catalogue and the folder of report templates.

#include <QString>

#include <memory>

class TField;

namespace PublicFunction_Bas {

// The text as an SQL text literal: in single quotes, every quote inside doubled.
QString SqlTextLiteral(const QString &text);
// A stored row's number (an autonumber kept as text) as an SQL number: the whole number the text
// holds, or -1, which names no row, for any other text; so no text but a number reaches the statement.
QString SqlRowNumber(const QString &number);
// "<name> Like '%<fragment>%' ESCAPE '\'", matching the fragment literally: its quotes, wildcards
// and escape characters cannot change the pattern or the statement.
QString ContainsCondition(const QString &name, const QString &fragment);
// The SQL literal of a value by type (FieldTypeCode or ADO type code), or, for the empty value, the
// condition "field is null" (for texts: null or empty). Numbers must be numeric and dates must be
// dates (else TrappedError 13), texts are quoted with their quotes doubled; binary, flag and
// unknown codes give the empty text.
QString FormatSqlValue(const QString &value, qint16 typeCode, const QString &fieldName);
// Whether a typed text suits the field's type: a date for date fields, a number for integer, double
// and autonumber fields, at most 255 characters for text fields; anything for the others. A text
// that does not suit is refused with a balloon naming the field's caption.
bool ValidateFieldInput(const TField &field, const QString &text);
// The display names of the field types text, integer, double, memo, date, binary, joined by ",".
QString GetTypeNameList();
// The captions of the ledgers of gDBBase->UserTable, in catalogue order, joined by ",".
QString GetTableCaptionList();
// The ledger field named by "table.field" or by a column name alone; null (after LogError) when
// there is none.
std::shared_ptr<TField> GetFieldByStr(const QString &name);
// The stored path of a report template: database folder + "\Reports\R" + key + ".GrF".
QString GetReportFilePath(const QString &key);

} // namespace PublicFunction_Bas
