#pragma once

#include <QString>

#include <system_error>

// A file written whole beside its target (`written`, as "name.part") put in the target's place in
// one step, replacing a file of that name. On failure the written file is removed and the target
// stays as it was; the error says why (empty on success).
std::error_code putFileInPlace(const QString &written, const QString &target);
