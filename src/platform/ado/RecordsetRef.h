#pragma once

#include <QString>

#include <memory>

namespace ado {
class Recordset;
}

namespace ado::detail {

// The record set behind a Field or Fields handle. Handles may be kept after their record set is
// gone; they then fail with "object closed" instead of reaching freed memory.
class RecordsetRef
{
public:
    explicit RecordsetRef(Recordset *recordset);
    // Throws the closed-object error with `source` when the record set no longer exists.
    Recordset &get(const QString &source) const;

private:
    Recordset *m_rs;
    std::weak_ptr<const Recordset> m_alive;
};

} // namespace ado::detail
