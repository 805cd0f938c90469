#pragma once

// The pieces of a report's filter text, and the group condition that a composed-data report reads
// its group rows with. The texts keep the spacing the report filter has always written, because
// stored definitions and the group condition's scan depend on it.

#include <QDateTime>
#include <QString>

class TField;
class TFields;

namespace reportfilter {

enum class Piece { Year, Month, Range, List };

// The opening of a piece for the field: " Year( ", " Month( ", "  (" or "  ( ", each followed by
// "." when the field belongs to no table (a virtual input, resolved by the group condition).
QString opener(Piece piece, const TField &field);

// Whether a typed text reads as a plain SQL number (sign, digits, one point, exponent) and so may
// stand in a statement as typed.
bool isPlainNumber(const QString &text);

// A date as the database's date literal, written "YYYY-MM-DD" (with the time when it has one).
QString dateLiteral(const QDateTime &value);

// The piece of a value list for its field, ending in " and ": texts and memos match the value as
// a contained text (its quotes doubled, "%" and "_" left as wildcards), numbers must read as
// numbers and dates as dates. Empty when the value does not suit the field's type.
QString valueListPiece(const TField &field, const QString &value);

// The group condition of a filter text: every dotted virtual input of the fields (in the fields'
// order, which is the order of the text's pieces) replaced by its column alternatives, the
// alternatives' pieces joined by their connectives, the fields' conditions joined by " And ".
QString groupCondition(const QString &where, const TFields &fields);

} // namespace reportfilter
