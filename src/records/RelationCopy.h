#pragma once

// A data set keeps its own copy of the relation it was opened for (relations are not copyable objects:
// they own their nested relations).

#include "ledger/DB_TbaleKey.h"

namespace RelationCopy {

inline void Copy(const DB_TbaleKey &from, DB_TbaleKey &to)
{
    to.Fkfield = from.Fkfield;
    to.PKfield = from.PKfield;
    to.FkTable = from.FkTable;
    to.PkTable = from.PkTable;
    to.Name = from.Name;
    to.UPDATE_RULE = from.UPDATE_RULE;
    to.DELETE_RULE = from.DELETE_RULE;
    to.tType = from.tType;
}

} // namespace RelationCopy
