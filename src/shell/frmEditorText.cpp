/*
 * Wraps a plain text edit in a window and watches its key presses through an event filter, which
 * marks the caption once.
 */
#include "shell/frmEditorText.h"

#include "widgets/WindowHelpers.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {
const QString kChangedMark = QStringLiteral("* ");
}

frmEditorText::frmEditorText(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmEditorText"));
    setWindowTitle(QStringLiteral("文字    "));
    setBackColor(this, QColor(234, 234, 234));

    // The edit is a child of the window, and the filter installed below sees its keys before the
    // edit does.
    txtText = new QPlainTextEdit(QStringLiteral("Text1"), this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setFrameStyle(QFrame::NoFrame);
    txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->installEventFilter(this);
    keepFilling(this, txtText, 1);
}

bool frmEditorText::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys that type a character count; moving the caret changes nothing.
    if (watched == txtText && event->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent *>(event)->text().isEmpty() && !windowTitle().startsWith(kChangedMark))
        setWindowTitle(kChangedMark + windowTitle());
    // The event is passed on after the caption changes, so the key still reaches the edit. A
    // caption that already starts with the mark is left alone, so the mark never piles up.
    return QWidget::eventFilter(watched, event);
}
