/*
 * Keeps four replaceable hooks, each in a function-local static reached through a reference, and
 * routes requests through them. A setter swaps the new hook in and hands back the old one, so a
 * caller can put it back later. Making a printer, opening a URL and running page set-up test their
 * hook at every call and fall back to Qt when it is empty; the data source has no fallback and
 * comes back as a null pointer.
 */
#include "platform/report/ReportServices.h"

#include "platform/report/ReportTemplate.h"

#include <QDesktopServices>
#include <QPageSetupDialog>
#include <QPrinter>

namespace report {

namespace {

// Built on the first call, so a setter that runs during another file's static initialisation still
// finds it ready. The reference lets the setter write into the object the getter reads.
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

PageSetupDialog &installedPageSetupDialog()
{
    static PageSetupDialog dialog;
    return dialog;
}

// The paper names of the templates and the page sizes they stand for.
QPageSize::PageSizeId servicesPageSizeId(const QString &paper)
{
    if (paper.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
        return QPageSize::A3;
    if (paper.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
        return QPageSize::A5;
    if (paper.compare(QLatin1String("B5"), Qt::CaseInsensitive) == 0)
        return QPageSize::B5;
    if (paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        return QPageSize::Letter;
    // Any other name, an empty one included, counts as A4, the same fallback templatePaper() uses.
    return QPageSize::A4;
}

bool servicesPageSetup(ReportPage &page, QWidget *parent)
{
    QPrinter printer;
    // Margins are hundredths of a centimetre, which is tenths of a millimetre: 200 / 10.0 gives 20
    // mm.
    printer.setPageLayout(QPageLayout(QPageSize(servicesPageSizeId(page.paper)),
                                      page.orientation == QLatin1String("Landscape") ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait,
                                      QMarginsF(page.left / 10.0, page.top / 10.0, page.right / 10.0, page.bottom / 10.0),
                                      QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QPageLayout layout = printer.pageLayout();
    // Runs the same mapping backwards, name by name; a size outside these five leaves page.paper
    // unchanged.
    for (const char *name : {"A4", "A3", "A5", "B5", "Letter"}) {
        if (servicesPageSizeId(QLatin1String(name)) == layout.pageSize().id())
            page.paper = QLatin1String(name);
    }
    page.orientation = layout.orientation() == QPageLayout::Landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    page.left = qRound(margins.left() * 10);
    page.top = qRound(margins.top() * 10);
    page.right = qRound(margins.right() * 10);
    page.bottom = qRound(margins.bottom() * 10);
    return true;
}

} // namespace

std::shared_ptr<DataSource> setDataSource(std::shared_ptr<DataSource> source)
{
    return std::exchange(installedDataSource(), std::move(source));
}

DataSource *dataSource()
{
    // The caller gets no ownership: the pointer lasts only while some shared_ptr holds the source,
    // so it must not outlive a later setDataSource().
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

PageSetupDialog setPageSetupDialog(PageSetupDialog dialog)
{
    return std::exchange(installedPageSetupDialog(), std::move(dialog));
}

bool runPageSetupDialog(ReportPage &page, QWidget *parent)
{
    if (installedPageSetupDialog())
        return installedPageSetupDialog()(page, parent);
    return servicesPageSetup(page, parent);
}

} // namespace report
