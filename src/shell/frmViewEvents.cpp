/*
 * Opens a separate window filled by one text box that never wraps its lines, and appends each
 * printed text to the end of that box's document.
 */
#include "shell/frmViewEvents.h"

#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QPlainTextEdit>
#include <QTextCursor>

frmViewEvents::frmViewEvents(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmViewEvents"));
    setWindowTitle(QStringLiteral("事件    "));

    txtConsole = new QPlainTextEdit(this);
    txtConsole->setObjectName(QStringLiteral("txtConsole"));
    txtConsole->setFrameStyle(QFrame::NoFrame);
    txtConsole->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtConsole->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtConsole->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtConsole->setFont(designFont(QStringLiteral("Courier New"), 8.25));
    keepFilling(this, txtConsole);
}

void frmViewEvents::PrintToConsole(const QString &text)
{
    // The insertion goes through a cursor of its own, so text the user has selected in the box is
    // not overwritten; handing that cursor back at the end drops the selection.
    QTextCursor cursor(txtConsole->document());
    cursor.movePosition(QTextCursor::End);
    // The text box keeps a CRLF as one line break.
    cursor.insertText(txtConsole->document()->isEmpty() ? text : QStringLiteral("\r\n") + text);
    txtConsole->setTextCursor(cursor);
}
