#pragma once

#include <QString>

// The names of saved queries and report templates, each unique among its kind (letters compared
// without regard to case, blanks around a name ignored). A name is checked against the catalogue
// as it is now, so that one stored meanwhile from another workstation counts too.
namespace SavedNames {

enum class Kind { Query, Report };

// Whether another definition of the kind than the one numbered `ownNumber` (empty: none, a new
// one) holds the name. A catalogue that cannot be read has been reported: the name counts as free.
bool taken(Kind kind, const QString &name, const QString &ownNumber = QString());

// What the person is told of a name in use.
QString takenMessage(Kind kind, const QString &name);

} // namespace SavedNames
