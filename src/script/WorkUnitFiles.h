#pragma once

// Writing the changes of an edited row into a record, with the files of its binary fields.
// A file that cannot be read or stored raises an error, so the save around it stops.

#include "platform/ado/Recordset.h"

#include <QString>

class WorkUnit_Cls;

namespace PublicFunction_Bas {

// After a new record was saved: stores the files chosen for its binary fields under main table +
// field + key value; a cleared field loses its stored file and is set to Null.
void StoreWorkNodeFiles(const ado::RecordsetPtr &rs, const WorkUnit_Cls &changes, const QString &mainTable,
                        const QString &keyValue);
// Writes the newest values of an edited row into the current record. Binary fields set
// binaryFound; with a key template (main table + "{1}" + key value) their files are stored at
// once, else the caller saves the record and then calls StoreWorkNodeFiles.
void ApplyWorkNodeValues(const ado::RecordsetPtr &rs, const WorkUnit_Cls &changes, bool &binaryFound,
                         const QString &keyTemplate);

} // namespace PublicFunction_Bas
