#pragma once

// The kind of a function key ("USE..." ledger, "Sel" + number saved query, "Sum" + name statistic,
// "Rep" + number report), told from its prefix alone, so that every layer can ask it.

#include <QString>

namespace PublicFunction_Bas {

// FunKindCode of a key: 8 ledger, 9 saved query, 10 statistic, 11 report, 0 anything else. The
// prefixes "USE", "Sel", "Sum", "Rep" count only at the first character and in exact case.
qint16 GetFunType(const QString &key);

} // namespace PublicFunction_Bas
