/*
 * Three lists run in step, one entry per element: the check box, its tag and its place in twips.
 * The constructor makes element 0 and Load appends to all three, so an index that box() accepts is
 * valid in the other two lists as well. The accessors reach their element through box(), which
 * raises error 340 for a bad index before anything is read or changed.
 */
#include "rights/CheckBoxArray.h"

#include "core/TrappedError.h"
#include "core/Twips.h"

#include <QCheckBox>

namespace {

constexpr int kTwipsPerPixel = 15;

QRect toTwips(const QRect &pixels)
{
    return QRect(pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel, pixels.width() * kTwipsPerPixel,
                 pixels.height() * kTwipsPerPixel);
}

QRect toPixels(const QRect &twips)
{
    return QRect(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
}

} // namespace

CheckBoxArray::CheckBoxArray(QWidget *parent) : QWidget(parent)
{
    auto *all = new QCheckBox(this);
    all->setObjectName(QStringLiteral("box_0"));
    m_boxes.append(all);
    m_tags.append(QString());
    m_places.append(toTwips(all->geometry()));
    connect(all, &QCheckBox::clicked, this, [this] { emit Click(0); });
}

QCheckBox *CheckBoxArray::box(qint32 index) const
{
    if (index < 0 || index >= m_boxes.size())
        throw TrappedError::runtime(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    return m_boxes.at(index);
}

void CheckBoxArray::Load(qint32 index)
{
    // With three boxes loaded, Load(2) raises 360, Load(3) adds an element and Load(5) raises 340,
    // so the numbering has no gaps.
    if (index < m_boxes.size())
        throw TrappedError::runtime(360, QStringLiteral("Object already loaded"));
    if (index != m_boxes.size())
        throw TrappedError::runtime(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    const QCheckBox *first = m_boxes.first();
    auto *added = new QCheckBox(this);
    added->setObjectName(QStringLiteral("box_%1").arg(index));
    added->setFont(first->font());
    added->resize(first->size());
    added->setEnabled(first->isEnabled());
    added->setCheckState(first->checkState());
    // Hidden explicitly, because a child made before its parent is shown would otherwise appear
    // together with it.
    added->hide();
    m_boxes.append(added);
    m_tags.append(QString());
    m_places.append(QRect(QPoint(0, 0), place(0).size()));
    connect(added, &QCheckBox::clicked, this, [this, index] { emit Click(index); });
}

qint32 CheckBoxArray::Value(qint32 index) const
{
    return box(index)->isChecked() ? 1 : 0;
}

void CheckBoxArray::setValue(qint32 index, qint32 value)
{
    // A value other than 0 ticks the box and reads back as 1. setChecked does not emit clicked, so
    // setting a value from code raises no Click.
    box(index)->setChecked(value != 0);
}

QString CheckBoxArray::Tag(qint32 index) const
{
    // Called for its error 340, which must come before the list access.
    box(index);
    return m_tags.at(index);
}

void CheckBoxArray::setTag(qint32 index, const QString &tag)
{
    box(index);
    m_tags[index] = tag;
}

QString CheckBoxArray::Caption(qint32 index) const
{
    return box(index)->text();
}

void CheckBoxArray::setCaption(qint32 index, const QString &caption)
{
    box(index)->setText(caption);
}

bool CheckBoxArray::Visible(qint32 index) const
{
    // isHidden tells the box's own state; isVisible would also be false while a parent is hidden.
    return !box(index)->isHidden();
}

void CheckBoxArray::setVisible(qint32 index, bool visible)
{
    box(index)->setVisible(visible);
}

bool CheckBoxArray::Enabled(qint32 index) const
{
    return box(index)->isEnabled();
}

void CheckBoxArray::setEnabled(qint32 index, bool enabled)
{
    box(index)->setEnabled(enabled);
}

void CheckBoxArray::move(qint32 index, qint32 left, qint32 top, qint32 width, qint32 height)
{
    const QRect twips(left, top, width, height);
    box(index)->setGeometry(toPixels(twips));
    m_places[index] = twips;
}

QRect CheckBoxArray::place(qint32 index) const
{
    const QRect pixels = box(index)->geometry();
    const QRect &twips = m_places.at(index);
    // After a move to left 100, Left answers 100 as long as those twips still convert to the box's
    // pixels. A box resized elsewhere to 20 pixels wide no longer matches and answers 300.
    return pixels == toPixels(twips) ? twips : toTwips(pixels);
}

qint32 CheckBoxArray::Left(qint32 index) const
{
    return place(index).x();
}

qint32 CheckBoxArray::Top(qint32 index) const
{
    return place(index).y();
}

qint32 CheckBoxArray::Width(qint32 index) const
{
    return place(index).width();
}

qint32 CheckBoxArray::Height(qint32 index) const
{
    return place(index).height();
}
