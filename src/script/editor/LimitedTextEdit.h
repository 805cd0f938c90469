#pragma once

#include <QTextEdit>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

// A multi-line text box whose typed and pasted input stops at a largest number of characters; text
// set from code is not limited.
class LimitedTextEdit : public QTextEdit
{
public:
    LimitedTextEdit(int maxLength, QWidget *parent);

    int maxLength() const { return m_maxLength; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Characters still free, counting the selection that typing would replace.
    int room() const;

    int m_maxLength;
};
