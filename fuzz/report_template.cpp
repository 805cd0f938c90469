// Report templates from outside (".GrF" files and stored template texts). A template the reader
// takes must write out again and read back the same, and count and draw its first page.

#include "FuzzSupport.h"

#include "platform/report/Report.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    report::Report read;
    if (!read.loadFromText(QString::fromUtf8(fuzz::bytes(data, size))))
        return 0;
    const QString written = read.toText();
    report::Report again;
    if (!again.loadFromText(written) || again.toText() != written)
        std::abort();
    if (read.pageCount() < 1)
        std::abort();
    QImage image(60, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    read.paintPage(1, painter);
    return 0;
}
