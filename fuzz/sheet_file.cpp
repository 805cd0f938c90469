// Sheet files from outside. A file the reader takes must write out again and read back the same.

#include "FuzzSupport.h"

#include "platform/spread/SheetFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    spread::SheetModel sheet;
    QString error;
    if (!spread::SheetFile::read(fuzz::bytes(data, size), &sheet, &error))
        return 0;
    const QByteArray written = spread::SheetFile::write(sheet);
    spread::SheetModel again;
    if (!spread::SheetFile::read(written, &again, &error) || spread::SheetFile::write(again) != written)
        std::abort();
    return 0;
}
