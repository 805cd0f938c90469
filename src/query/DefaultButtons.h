#pragma once

// The stored buttons of a new saved query's grid window are written by the command-script model,
// which sits beside this one: start-up installs its writer here. Without one, none are written.

#include <QString>

#include <functional>

namespace query {

// Writes the default buttons of the position type for the position key (on the program's
// connection, inside the caller's transaction when one runs); raises an error when it fails.
using DefaultButtonsWriter = std::function<void(const QString &positionType, const QString &positionKey)>;

// Installs the writer and answers the one installed before.
DefaultButtonsWriter SetDefaultButtonsWriter(DefaultButtonsWriter writer);
void WriteDefaultButtons(const QString &positionType, const QString &positionKey);

} // namespace query
