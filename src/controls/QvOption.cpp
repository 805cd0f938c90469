#include "controls/QvOption.h"

#include "controls/QvGlyphStrips.h"
#include "controls/QvPropertyBag.h"

#include <QPointer>

namespace {
// The option button's glyph sits in a 16-pixel box.
constexpr int kGlyphBox = 16;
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
    // Every option button of the window goes off, not only those of the same frame.
    QWidget *form = window();
    QList<QPointer<QvOption>> options;
    if (auto *self = qobject_cast<QvOption *>(form))
        options.append(self);
    for (QvOption *option : form->findChildren<QvOption *>())
        options.append(option);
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
