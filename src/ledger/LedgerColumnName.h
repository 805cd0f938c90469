#pragma once

#include <QString>

class TTable_Cls;

// The column name of a new field of a ledger being designed, from its caption: the pinyin initials
// of the trimmed caption, made unique among all catalogued columns (TTables_cls::GetOlnyName on the
// user catalogue: a number gets "G" in front, special characters become "H", a name in use the next
// number) and then among the fields the ledger already has, by counting up its trailing number.
// The name holds letters, digits and underscores only: any other character becomes "H".
// 姓名 gives XM, a second 姓名 in the same ledger XM1; 2024 gives G2024.
QString LedgerColumnName(const QString &caption, const TTable_Cls &ledger);
