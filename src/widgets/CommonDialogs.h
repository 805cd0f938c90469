#pragma once

// The common dialogs a window asks through: a file name to save to or to open, a font and a colour. Each goes through a
// chooser that tests (and later windows' tests) install in place of the real dialog.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace CommonDialogs {

// What a save dialog is shown with. Filters are in the dialog's form "Text (*.txt)"; indexes count
// from 1.
struct SaveFileRequest
{
    QWidget *owner = nullptr;
    QString title;
    QStringList filters;
    int filterIndex = 1;
    QString fileName;
    bool confirmOverwrite = true; // ask before an existing file is replaced
};

// The answer: the file chosen and the filter it was chosen under; an empty name when cancelled.
struct FileChoice
{
    QString fileName;
    int filterIndex = 0;
    bool cancelled() const { return fileName.isEmpty(); }
};

using SaveFileChooser = std::function<FileChoice(const SaveFileRequest &request)>;
// Asks for a file to save to, through the installed chooser or the file dialog.
FileChoice chooseSaveFile(const SaveFileRequest &request);
// Installs the chooser (null: the file dialog) and returns the one installed before.
SaveFileChooser setSaveFileChooser(SaveFileChooser chooser);
// Asks for the PDF file a print goes to when no printer can take it, through chooseSaveFile; an
// empty name when cancelled.
QString choosePdfFile(QWidget *owner);

// What an open dialog is shown with; filters and indexes as for saving.
struct OpenFileRequest
{
    QWidget *owner = nullptr;
    QString title;
    QStringList filters;
    int filterIndex = 1;
    QString fileName;
};

using OpenFileChooser = std::function<FileChoice(const OpenFileRequest &request)>;
// Asks for an existing file to open, through the installed chooser or the file dialog.
FileChoice chooseOpenFile(const OpenFileRequest &request);
// Installs the chooser (null: the file dialog) and returns the one installed before.
OpenFileChooser setOpenFileChooser(OpenFileChooser chooser);

// The font chosen, starting from `initial`; none when cancelled.
using FontChooser = std::function<std::optional<QFont>(QWidget *owner, const QFont &initial)>;
std::optional<QFont> chooseFont(QWidget *owner, const QFont &initial);
// Installs the chooser (null: the font dialog) and returns the one installed before.
FontChooser setFontChooser(FontChooser chooser);

// The colour chosen, starting from `initial`; none when cancelled.
using ColorChooser = std::function<std::optional<QColor>(QWidget *owner, const QColor &initial)>;
std::optional<QColor> chooseColor(QWidget *owner, const QColor &initial);
// Installs the chooser (null: the colour dialog) and returns the one installed before.
ColorChooser setColorChooser(ColorChooser chooser);

// Lets the user choose the printer and its setup on `printer` itself, so that what prints through it
// uses the choice; false when cancelled.
using PrinterChooser = std::function<bool(QWidget *owner, QPrinter &printer)>;
bool choosePrinter(QWidget *owner, QPrinter &printer);
// Installs the chooser (null: the print dialog) and returns the one installed before.
PrinterChooser setPrinterChooser(PrinterChooser chooser);

} // namespace CommonDialogs
