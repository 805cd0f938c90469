// Rich text from a caller or a file: read as bytes (the file form) and as a text.

#include "FuzzSupport.h"

#include "common/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    const QByteArray input = fuzz::bytes(data, size);
    // Unbalanced braces are a trapped error; nothing else may fail.
    fuzz::run([&] { RtfReader::read(input); });
    fuzz::run([&] { RtfReader::read(QString::fromUtf8(input)); });
    return 0;
}
