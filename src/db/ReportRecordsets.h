#pragma once

// The shared helper module: record sets that belong to no table (shapes for in-memory sets, and
// the rows of a record set copied into a report's detail record set). None of these traps errors.

#include "platform/ado/Recordset.h"

class TFields;

namespace report {
class ReportRecordset;
}

namespace PublicFunction_Bas {

// A new, open, client-side record set with the columns of the source (name, type, defined size,
// attributes) and no rows. The source is not moved. The flag is accepted and changes nothing.
ado::RecordsetPtr CopyRecordsetShape(const ado::RecordsetPtr &source, bool unused = false);
// Appends one text column (adWChar, 255 characters, updatable and nullable) per field of the list,
// in list order, to a record set that is not yet open, and answers that record set.
ado::RecordsetPtr AppendTextFields(const ado::RecordsetPtr &recordset, const TFields &fields);
// Appends one record to the report's detail record set per row of the source, from the first row:
// each report field takes the value of the first source column of its name (compared in lower
// case), set by the report field's type (1 text, 3 32-bit integer, 5 double, 7 Boolean, 8 date
// and time, else as it is). A Null value or a report field without a source column leaves the
// field empty. The source ends at EOF. A value that cannot take the field's type raises an error.
void FillReportRecordset(report::ReportRecordset &detail, const ado::RecordsetPtr &source);

} // namespace PublicFunction_Bas
