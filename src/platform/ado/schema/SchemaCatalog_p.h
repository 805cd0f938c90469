#pragma once

#include "platform/ado/Engine_p.h"
#include "platform/ado/schema/SchemaCatalog.h"

namespace ado::schema {

// Adds to `table` the relations among `keys` whose child table it is, one per constraint name.
void addRelations(Table &table, const QList<detail::ForeignKey> &keys);

} // namespace ado::schema
