#include "controls/QvOption.h"

#include "controls/QvGlyphStrips.h"
#include "controls/QvPropertyBag.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace {
// The option button's glyph sits in a 16-pixel box.
constexpr int kGlyphBox = 16;

// The form a control is sited on: its window, or the form that a workspace's sub-window holds.
QWidget *formOf(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w;
    }
    return nullptr;
}
} // namespace

QvOption::QvOption(QWidget *parent) : QvGlyphControl(Kind{4, kGlyphBox, true}, parent)
{
    drawLook(Look::Normal);
}

void QvOption::setValue(bool value)
{
    m_value = value;
    drawLook(Look::Normal);
    changed("Value");
}

QImage QvOption::strip(int skin) const
{
    return QvGlyphStrips::optionStrip(skin);
}

int QvOption::valueBase() const
{
    return m_value ? 4 : 0;
}

void QvOption::applyClick()
{
    // Every option button of the form goes off, not only those of the same frame; the windows the
    // form owns (its dialogs) and the other forms of a workspace are forms of their own.
    QWidget *form = formOf(this);
    QList<QPointer<QvOption>> options;
    if (auto *self = qobject_cast<QvOption *>(form))
        options.append(self);
    for (QvOption *option : form->findChildren<QvOption *>()) {
        if (formOf(option) == form)
            options.append(option);
    }
    for (const QPointer<QvOption> &option : options) {
        if (option)
            option->setValue(false);
    }
    setValue(true);
}

void QvOption::readValue(const QvPropertyBag &bag)
{
    m_value = bag.read(QStringLiteral("Value"), false).toBool();
}

void QvOption::writeValue(QvPropertyBag &bag) const
{
    bag.write(QStringLiteral("Value"), m_value, false);
}
