#pragma once

// The signed-in user's action log (TSysUserLog), as the code below the user model writes it. The
// user model installs the writer; until then, and in tests that install none, entries go nowhere.

#include <QString>

#include <functional>

// Appends an entry to the current user's action log (UserLogType: 1 changed data, 2 deleted,
// 3 added).
void WriteCurrLog(const QString &text, qint32 logType);

using CurrLogWriter = std::function<void(const QString &text, qint32 logType)>;
// Installs the writer and returns the one installed before.
CurrLogWriter SetCurrLogWriter(CurrLogWriter writer);
