/*
 * Holds typed keys, input-method text and pasted text to a character limit by asking room() how
 * much still fits before handing the input on. Keys that do not fit are swallowed, while committed
 * and pasted text is cut to the free length.
 */
#include "script/editor/LimitedTextEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>
#include <QMimeData>

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget *parent) : QTextEdit(parent), m_maxLength(maxLength)
{
    setAcceptRichText(false);
}

// With a limit of 10, a text of 8 and 3 of those selected, 5 are free; text set from code can make
// the result negative.
int LimitedTextEdit::room() const
{
    return m_maxLength - int(toPlainText().size()) + int(textCursor().selectedText().size());
}

void LimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool typesCharacter = !text.isEmpty()
                                && (text.at(0).isPrint() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    if (typesCharacter && room() < int(text.size())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Text an input method commits counts as typed.
    const int free = room();
    if (event->commitString().size() > free) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        // A negative count would make left() return the whole string, hence the 0.
        cut.setCommitString(event->commitString().left(std::max(free, 0)), event->replacementStart(),
                            event->replacementLength());
        QTextEdit::inputMethodEvent(&cut);
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    const int free = room();
    if (free <= 0)
        return;
    textCursor().insertText(source->text().left(free));
}
