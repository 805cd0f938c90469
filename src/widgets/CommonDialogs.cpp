/*
 * Asks the user for files, a font, a colour or a printer, through a Qt dialog or a function
 * installed in its place. Each kind of question has one slot for such a function, shared by the
 * whole program. The choose functions look in the slot at every call and run the dialog only when
 * it is empty. The set functions swap the slot and hand back the old content, so a caller can put
 * it back afterwards.
 */
#include "widgets/CommonDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace CommonDialogs {

namespace {

SaveFileChooser &saveFileChooser()
{
    // Returned by reference, so the same slot serves both the test for a chooser and the exchange
    // that replaces it.
    static SaveFileChooser chooser;
    return chooser;
}

OpenFileChooser &openFileChooser()
{
    static OpenFileChooser chooser;
    return chooser;
}

PrinterChooser &printerChooser()
{
    static PrinterChooser chooser;
    return chooser;
}

FontChooser &fontChooser()
{
    static FontChooser chooser;
    return chooser;
}

ColorChooser &colorChooser()
{
    static ColorChooser chooser;
    return chooser;
}

// Shows the prepared dialog with the filters, the one chosen first and the proposed name.
FileChoice runFileDialog(QFileDialog &dialog, const QStringList &filters, int filterIndex, const QString &fileName)
{
    dialog.setObjectName(QStringLiteral("CmDlg1"));
    dialog.setNameFilters(filters);
    // Request indexes count from 1: with three filters, 2 selects filters.at(1), while 0 or 4
    // leaves the dialog's own first choice.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(filterIndex - 1));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The position is turned back to counting from 1. A filter that is not in the list gives -1 +
    // 1 = 0.
    return {dialog.selectedFiles().constFirst(), int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

FileChoice saveFileDialog(const SaveFileRequest &request)
{
    QFileDialog dialog(request.owner, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The option is worded the other way round from the request, hence the negation.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    return runFileDialog(dialog, request.filters, request.filterIndex, request.fileName);
}

FileChoice openFileDialog(const OpenFileRequest &request)
{
    QFileDialog dialog(request.owner, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, request.filters, request.filterIndex, request.fileName);
}

} // namespace

FileChoice chooseOpenFile(const OpenFileRequest &request)
{
    return openFileChooser() ? openFileChooser()(request) : openFileDialog(request);
}

OpenFileChooser setOpenFileChooser(OpenFileChooser chooser)
{
    return std::exchange(openFileChooser(), std::move(chooser));
}

FileChoice chooseSaveFile(const SaveFileRequest &request)
{
    return saveFileChooser() ? saveFileChooser()(request) : saveFileDialog(request);
}

SaveFileChooser setSaveFileChooser(SaveFileChooser chooser)
{
    return std::exchange(saveFileChooser(), std::move(chooser));
}

QString choosePdfFile(QWidget *owner)
{
    SaveFileRequest request;
    request.owner = owner;
    request.title = QStringLiteral("打印到文件(PDF)");
    request.filters = {QStringLiteral("PDF 文件 (*.pdf)")};
    // A cancelled choice is a default FileChoice, so its empty name passes straight through as the
    // cancel answer.
    return chooseSaveFile(request).fileName;
}

std::optional<QFont> chooseFont(QWidget *owner, const QFont &initial)
{
    if (fontChooser())
        return fontChooser()(owner, initial);
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial, owner);
    return accepted ? std::optional<QFont>(font) : std::nullopt;
}

FontChooser setFontChooser(FontChooser chooser)
{
    return std::exchange(fontChooser(), std::move(chooser));
}

std::optional<QColor> chooseColor(QWidget *owner, const QColor &initial)
{
    if (colorChooser())
        return colorChooser()(owner, initial);
    QColorDialog dialog(initial, owner);
    dialog.setObjectName(QStringLiteral("ComDlgColor"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

ColorChooser setColorChooser(ColorChooser chooser)
{
    return std::exchange(colorChooser(), std::move(chooser));
}

bool choosePrinter(QWidget *owner, QPrinter &printer)
{
    // An installed chooser gets the caller's printer itself and must make its settings on it, as
    // the print dialog does when accepted.
    if (printerChooser())
        return printerChooser()(owner, printer);
    QPrintDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("CDlgPrint"));
    return dialog.exec() == QDialog::Accepted;
}

PrinterChooser setPrinterChooser(PrinterChooser chooser)
{
    return std::exchange(printerChooser(), std::move(chooser));
}

} // namespace CommonDialogs
