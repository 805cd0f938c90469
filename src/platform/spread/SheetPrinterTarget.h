#pragma once

// Where a print goes. Every place that prints (the grids, the reports) makes its printer ready here
// before painting on it:
// - a printer given an output file (the print dialog's "print to file", or a file set by code) writes
//   a PDF file there;
// - else a printer installed on the machine takes the print (the one chosen, or the default one);
// - else (no printer installed) the person is asked for a PDF file to print to; cancelling prints
//   nothing.
//
// A QPrinter that once failed to begin stays "active" for good and refuses every later setting (the
// printer or the file chosen in the print dialog), so a printer that holds a window's lasting choice
// is never painted on itself: the print goes to a fresh copy of it (printerLike).

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace spread {

// Asks the person for a PDF file to print to; an empty name when cancelled.
using PdfFileAsker = std::function<QString(QWidget *owner)>;
// Installs the asker used when none is given (null: a save file dialog) and returns the one
// installed before.
PdfFileAsker setPdfFileAsker(PdfFileAsker asker);

// The answer of readyToPrint.
enum class PrintTarget {
    Ready,     // the printer can be painted on
    Cancelled, // the person chose no file: nothing prints, nothing to report
    NoPrinter, // no printer and no file: *problem tells why
};

// True when a printer of that name is installed (an empty name: when there is a default printer).
bool printerInstalled(const QString &name);

// Makes `printer` ready to print as described above; `asker` (null: the installed one) is asked
// for the PDF file when no printer can take the print. The file name chosen gets ".pdf" when it has
// no suffix. On NoPrinter *problem (when given) receives the text to show.
PrintTarget readyToPrint(QPrinter &printer, QWidget *owner, QString *problem = nullptr,
                         const PdfFileAsker &asker = PdfFileAsker());

// A new printer with the setup of `setup`: the printer or the output file, the page layout, copies,
// colour, duplex and the document name.
std::unique_ptr<QPrinter> printerLike(const QPrinter &setup);

// The text shown when nothing can take a print.
QString noPrinterText();

} // namespace spread
