#pragma once

#include <QString>

// The pinyin initials of a text by the characters' GBK codes: the commonly used characters (first
// level of GB2312, ordered by pinyin) give their upper-case initial, one-byte characters stay as
// they are, every other two-byte character (rare characters, full-width symbols) gives "n".
class Str2pingyin_cls
{
public:
    QString GetTextFirstLetter(const QString &strText) const;
};
