/*
 * Settles where a print goes before painting starts, and clones a printer's setup so that the
 * lasting one is never painted on. readyToPrint tries an output file, then an installed printer,
 * then a file asked for, and changes the printer only in that last case. The asker is one
 * process-wide function that setPdfFileAsker swaps.
 */
#include "SheetPrinterTarget.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace spread {

namespace {

PdfFileAsker &installedAsker()
{
    // Built on first call, so an asker can be installed even during static initialisation.
    static PdfFileAsker asker;
    return asker;
}

QString askWithFileDialog(QWidget *owner)
{
    return QFileDialog::getSaveFileName(owner, QStringLiteral("打印到文件(PDF)"), QString(),
                                        QStringLiteral("PDF 文件 (*.pdf)"));
}

} // namespace

PdfFileAsker setPdfFileAsker(PdfFileAsker asker)
{
    // Handing back the old asker lets a caller put it back afterwards.
    return std::exchange(installedAsker(), std::move(asker));
}

bool printerInstalled(const QString &name)
{
    if (name.isEmpty())
        return !QPrinterInfo::defaultPrinterName().isEmpty();
    return QPrinterInfo::availablePrinterNames().contains(name);
}

QString noPrinterText()
{
    return QStringLiteral("没有可用的打印机。请在打印设置的“打印机”中选择打印到文件(PDF)并给出文件名，或安装打印机后再打印。");
}

PrintTarget readyToPrint(QPrinter &printer, QWidget *owner, QString *problem, const PdfFileAsker &asker)
{
    if (problem)
        problem->clear();
    if (!printer.outputFileName().isEmpty())
        return PrintTarget::Ready;
    // A printer set to PDF without a file fails this test and goes on to the question below.
    if (printer.outputFormat() == QPrinter::NativeFormat && printerInstalled(printer.printerName()))
        return PrintTarget::Ready;

    const PdfFileAsker &ask = asker ? asker : installedAsker();
    QString file = (ask ? ask(owner) : askWithFileDialog(owner)).trimmed();
    if (file.isEmpty())
        return PrintTarget::Cancelled;
    // "report" becomes "report.pdf", while "report.v2" already has a suffix and stays as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // An active printer ignores setters, so reading the name back is what reveals the refusal.
    if (printer.outputFileName() != file) { // the printer refuses every setting
        if (problem)
            *problem = noPrinterText();
        return PrintTarget::NoPrinter;
    }
    return PrintTarget::Ready;
}

std::unique_ptr<QPrinter> printerLike(const QPrinter &setup)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!setup.outputFileName().isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(setup.outputFileName());
    } else if (setup.outputFormat() == QPrinter::PdfFormat) {
        // No file name yet: readyToPrint on the copy will ask for one.
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else if (!setup.printerName().isEmpty()) {
        printer->setPrinterName(setup.printerName());
    }
    // Page settings follow the target, since changing printer or format can alter them.
    printer->setFullPage(setup.fullPage());
    printer->setPageLayout(setup.pageLayout());
    printer->setCopyCount(setup.copyCount());
    printer->setCollateCopies(setup.collateCopies());
    printer->setColorMode(setup.colorMode());
    printer->setDuplex(setup.duplex());
    printer->setPageOrder(setup.pageOrder());
    printer->setDocName(setup.docName());
    return printer;
}

} // namespace spread
