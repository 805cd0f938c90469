#pragma once

#include <QWidget>

class QPlainTextEdit;

// A plain text editor window. A key typed into the text marks the window as changed with a "* " in
// front of its caption.
class frmEditorText : public QWidget
{
    Q_OBJECT

public:
    explicit frmEditorText(QWidget *parent = nullptr);

    QPlainTextEdit *txtText;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
