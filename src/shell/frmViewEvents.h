#pragma once

#include <QWidget>

class QPlainTextEdit;

// The event console: a window of text lines that grows at the end.
class frmViewEvents : public QWidget
{
    Q_OBJECT

public:
    explicit frmViewEvents(QWidget *parent = nullptr);

    // Adds the text as a new last line (no line break before the first) and leaves the caret at the
    // end, wherever it was.
    Q_INVOKABLE void PrintToConsole(const QString &text);

    QPlainTextEdit *txtConsole;
};
