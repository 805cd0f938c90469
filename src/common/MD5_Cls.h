#pragma once

#include <QString>

// The short MD5 text of a text: the lower-case hex digits of digest bytes 4 to 11 (characters 9 to
// 24 of the usual 32-digit form). The message is the text's GBK bytes.
class MD5_Cls
{
public:
    // Raises TrappedError 6 for a text of more than 32759 characters.
    QString MD5(const QString &sMessage) const;
};
