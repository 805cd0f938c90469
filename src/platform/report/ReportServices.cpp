#include "platform/report/ReportServices.h"

#include <QDesktopServices>
#include <QPrinter>

namespace report {

namespace {

std::shared_ptr<DataSource> &installedDataSource()
{
    static std::shared_ptr<DataSource> source;
    return source;
}

PrinterFactory &installedPrinterFactory()
{
    static PrinterFactory factory;
    return factory;
}

UrlOpener &installedUrlOpener()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

std::shared_ptr<DataSource> setDataSource(std::shared_ptr<DataSource> source)
{
    return std::exchange(installedDataSource(), std::move(source));
}

DataSource *dataSource()
{
    return installedDataSource().get();
}

PrinterFactory setPrinterFactory(PrinterFactory factory)
{
    return std::exchange(installedPrinterFactory(), std::move(factory));
}

std::unique_ptr<QPrinter> makePrinter()
{
    if (installedPrinterFactory())
        return installedPrinterFactory()();
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

UrlOpener setUrlOpener(UrlOpener opener)
{
    return std::exchange(installedUrlOpener(), std::move(opener));
}

bool openUrl(const QUrl &url)
{
    if (installedUrlOpener())
        return installedUrlOpener()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace report
