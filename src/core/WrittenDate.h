#pragma once

#include <QDateTime>
#include <QString>

// A date as people write it into a cell or a box: 2026-01-15, 2026-1-15, 2026/1/15, 2026.01.15,
// 20260115, 2026年1月15日, the month-first 1/15/2026, each optionally followed by a time (13:45 or
// 13:45:30). False for anything else: a time alone, an impossible day (2026-02-30), other text.
bool parseWrittenDate(const QString &text, QDateTime *out);
