// Cipher texts and the other encoded texts that come from files and databases: hex cipher text,
// Base64 and GBK bytes. Text that enciphers must decipher back to itself.

#include "FuzzSupport.h"

#include "base/MEncACS_cls.h"
#include "common/Base64_Cls.h"
#include "common/CipherHexText.h"
#include "common/Gbk.h"
#include "core/TrappedError.h"

#include <cstdlib>

using fuzz::run;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    const QByteArray input = fuzz::bytes(data, size);
    const QStringList parts = fuzz::textParts(data, size, 2);
    const QString &text = parts.at(0);
    const QString &pass = parts.at(1);

    MEncACS_cls cipher;
    run([&] { cipher.DecodeStr(text, pass); });
    QByteArray bytes;
    PublicFunction_Bas::HexTextToBytes(text, bytes);
    PublicFunction_Bas::BytesToHexText(bytes, qint32(bytes.size()), size > 0 ? data[0] % 20 - 2 : 0);
    Base64_Cls().DecodeText(text);
    gbkToUnicodeReplacing(input);
    run([&] { gbkToUnicode(input); });

    run([&] {
        // Texts are enciphered as GBK bytes: what comes back is the text as GBK reads it.
        const QString asGbk = gbkToUnicode(unicodeToGbk(text));
        QString decoded = cipher.DecodeStr(cipher.EncodeStr(text, pass), pass);
        while (decoded.endsWith(QChar(u'\0')) && decoded.size() > asGbk.size())
            decoded.chop(1); // the padding
        if (decoded != asGbk)
            std::abort();
        if (!text.isEmpty() && Base64_Cls().DecodeText(Base64_Cls().EncodeText(text)) != asGbk)
            std::abort();
    });
    return 0;
}
