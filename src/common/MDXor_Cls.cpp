#include "common/MDXor_Cls.h"

#include "core/TrappedError.h"

namespace {

// Stored captions depend on these two values: they must never change.
constexpr char16_t kLowByte = 0x5A;
constexpr char16_t kHighByte = 0xC3;

} // namespace

QString MDXor_Cls::Encrypt(const QString &strSource) const
{
    if (strSource.size() > 32767)
        throw TrappedError::overflow();
    QString result(strSource.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < strSource.size(); ++i)
        result[i] = QChar(char16_t(strSource.at(i).unicode() ^ (kHighByte << 8 | kLowByte)));
    return result;
}
