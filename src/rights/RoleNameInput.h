#pragma once

#include <QString>

// Asks for a new role's name in the input box; an empty answer offers one more try. The name, or
// the empty text when the user gave none.
QString AskNewRoleName();
