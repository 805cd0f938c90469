#pragma once

// How a person answers the dialogs that ask for a file: the file's full name typed into the save
// or open dialog's name box and Enter, or into the print dialog's file box and its OK button (on a
// machine with no printer the print dialog prints to that file).

#include <QString>

class QFileDialog;
class QPrintDialog;

namespace filedialogs {

// The path typed into the dialog's name box, then Enter.
void typeFileName(QFileDialog *dialog, const QString &path);

// The next file dialog to come up is answered with the path.
void answerFileDialog(const QString &path);

// The path typed into the print dialog's file box, then its OK button.
void typePrintFile(QPrintDialog *print, const QString &path);

// The next print dialog to come up prints to the file of the path.
void answerPrintDialog(const QString &path);

} // namespace filedialogs
