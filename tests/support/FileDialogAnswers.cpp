/*
 * Plays the user's part in a modal file or print dialog. The answer functions start a poll and
 * return at once, so they are called before the code that opens the dialog and blocks; the poll
 * then hands the dialog to the matching typing function. Both typing functions look up Qt's own
 * child widgets by object name, so a native dialog cannot be answered this way.
 */
#include "FileDialogAnswers.h"

#include "ModalAnswer.h"
#include "WidgetEvents.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>

namespace filedialogs {

void typeFileName(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name) {
        ADD_FAILURE() << "the file dialog has no name box";
        // Without the reject the dialog's exec() would go on waiting.
        dialog->reject(); // no control to answer with: the test has failed already
        return;
    }
    typeInto(name, path);
    pressKey(name, Qt::Key_Return);
}

void answerFileDialog(const QString &path)
{
    answerModalWhenShown<QFileDialog>([path](QFileDialog *dialog) { typeFileName(dialog, path); });
}

void typePrintFile(QPrintDialog *print, const QString &path)
{
    auto *file = print->findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *buttons = print->findChild<QDialogButtonBox *>();
    if (!file || !buttons) {
        ADD_FAILURE() << "the print dialog has no file box or no buttons";
        print->reject(); // no control to answer with: the test has failed already
        return;
    }
    typeInto(file, path);
    pressKey(file, Qt::Key_End); // leaves any completion list
    clickWidget(buttons->button(QDialogButtonBox::Ok));
}

void answerPrintDialog(const QString &path)
{
    answerModalWhenShown<QPrintDialog>([path](QPrintDialog *print) { typePrintFile(print, path); });
}

} // namespace filedialogs
