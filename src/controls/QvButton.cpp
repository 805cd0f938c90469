#include "controls/QvButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

QvButton::QvButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // QAbstractButton reacts to the left button and to Space only, and a disabled widget gets
    // neither, which is exactly when Click is due.
    connect(this, &QAbstractButton::clicked, this, &QvButton::Click);
}

static QStyleOptionButton buttonOption(const QvButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    return option;
}

QSize QvButton::sizeHint() const
{
    const QStyleOptionButton option = buttonOption(this);
    const QSize label = fontMetrics().size(Qt::TextShowMnemonic, text().isEmpty() ? QStringLiteral("X") : text());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, label, this);
}

void QvButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, buttonOption(this));
}
