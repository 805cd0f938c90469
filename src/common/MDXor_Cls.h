#pragma once

#include <QString>

// Scrambles a text for storage; applying Encrypt twice gives the text back. Every 16-bit unit is
// changed on its own (surrogates included), so the result has the input's length and may hold any
// 16-bit value, U+0000 included. Not a cipher: it takes no key.
class MDXor_Cls
{
public:
    // Raises TrappedError 6 for a text of more than 32767 units.
    QString Encrypt(const QString &strSource) const;
};
