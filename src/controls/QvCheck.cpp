/*
 * Gives the shared glyph control its check box behaviour: the stored value selects a group of
 * cells in the skin strip, and a click moves it on through setValue, which redraws and reports the
 * change.
 */
#include "controls/QvCheck.h"

#include "controls/QvGlyphStrips.h"
#include "controls/QvPropertyBag.h"

using namespace QvFormControl;

QvCheck::QvCheck(QWidget *parent) : QvGlyphControl(Kind{1, QvGlyphStrips::CellSize, false}, parent)
{
    drawLook(Look::Normal);
}

void QvCheck::setValue(State value)
{
    m_value = value;
    drawLook(Look::Normal);
    changed("Value");
}

QImage QvCheck::strip(int skin) const
{
    return QvGlyphStrips::checkStrip(skin);
}

// Groups start 4 cells apart, so Mixed begins at cell 8; -1 stands for no group.
int QvCheck::valueBase() const
{
    switch (m_value) {
    case State::Unchecked: return 0;
    case State::Checked: return 4;
    case State::Mixed: return 8;
    }
    return -1;
}

void QvCheck::applyClick()
{
    switch (m_value) {
    case State::Unchecked: setValue(State::Checked); break;
    case State::Checked:
    case State::Mixed: setValue(State::Unchecked); break;
    }
}

void QvCheck::readValue(const QvPropertyBag &bag)
{
    m_value = State(bag.read(QStringLiteral("Value"), 0).toInt());
}

void QvCheck::writeValue(QvPropertyBag &bag) const
{
    bag.write(QStringLiteral("Value"), qint32(m_value), qint32(0));
}
