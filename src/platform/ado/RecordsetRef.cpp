/*
 * Tests a weak reference before handing out the raw pointer.
 */
#include "platform/ado/RecordsetRef.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Recordset.h"

namespace ado::detail {

// Needs a record set already owned by a shared_ptr; otherwise weak_from_this() is empty and get()
// throws.
RecordsetRef::RecordsetRef(Recordset *recordset) : m_rs(recordset), m_alive(recordset->weak_from_this()) {}

Recordset &RecordsetRef::get(const QString &source) const
{
    if (m_alive.expired())
        throw objectError(ObjectFault::ObjectClosed, source);
    return *m_rs;
}

} // namespace ado::detail
