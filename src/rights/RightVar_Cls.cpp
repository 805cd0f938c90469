#include "rights/RightVar_Cls.h"

#include "core/TrappedError.h"
#include "rights/CheckBoxArray.h"
#include "rights/UserKey.h"

#include <QStringList>

namespace {

constexpr qint32 kViewModifyDeleteAdd = 15;
constexpr qint32 kLevelBits = 31;
constexpr qint16 kLevelEntries = 10;
const QString kNoField = QStringLiteral("TxtNone");

// Entry i (1 to 10) of the level bits: 2 to the power i - 1; 0 for any other entry.
qint32 levelBit(qint16 entry)
{
    return entry >= 1 && entry <= kLevelEntries ? qint32(1) << (entry - 1) : 0;
}

QString withItem(const QString &list, const QString &item)
{
    if (HiddenListHas(list, item))
        return list;
    return list.isEmpty() ? item : list + QLatin1Char(',') + item;
}

QString withoutItem(const QString &list, const QString &item)
{
    QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    items.removeAll(item);
    return items.join(QLatin1Char(','));
}

// The new list after a click on box `index`. `hidingValue` is the value of a box whose field the
// list names (0 for own rights: a cleared box hides; 1 for refused: a ticked box refuses).
QString editedList(CheckBoxArray &boxes, qint16 index, const QString &list, qint32 hidingValue)
{
    if (index != 0) {
        const QString tag = boxes.Tag(index);
        return boxes.Value(index) == hidingValue ? withItem(list, tag) : withoutItem(list, tag);
    }
    // The all box: either no field is named, or every visible field box is.
    if (boxes.Value(0) != hidingValue) {
        for (qint32 i = 1; i < boxes.Count(); ++i)
            boxes.setValue(i, 1 - hidingValue);
        return kNoField;
    }
    QStringList all;
    for (qint32 i = 1; i < boxes.Count(); ++i) {
        if (!boxes.Visible(i))
            continue;
        boxes.setValue(i, hidingValue);
        all << boxes.Tag(i);
    }
    return all.join(QLatin1Char(','));
}

} // namespace

void RightVar_Cls::setRRightLevel(qint32 level)
{
    if (level == AllLevels)
        m_level = kViewModifyDeleteAdd;
    else if (level > kViewModifyDeleteAdd)
        m_level = level & kLevelBits;
    else
        m_level = level;
}

qint32 RightVar_Cls::GetControlLevel(const CheckBoxArray *boxes, qint16 iIndex, qint16 bitIndex)
{
    try {
        if (!boxes)
            return RRightLevel();
        const bool ticked = boxes->Value(iIndex) != 0;
        if (iIndex == 0) {
            setRRightLevel(ticked ? AllLevels : 0);
        } else if (ticked) {
            qint32 level = m_level | levelBit(bitIndex);
            if (level == 2 || level == 4) // modify or delete alone brings view with it
                level += 1;
            setRRightLevel(level);
        } else {
            setRRightLevel(m_level & ~levelBit(bitIndex));
        }
    } catch (const TrappedError &) {
        // A box that does not exist changes nothing.
    }
    return RRightLevel();
}

QString RightVar_Cls::GetFieldsDataByObj(CheckBoxArray *boxes, qint16 iIndex, const QString &dataSqlTxt, qint32 rightTypeOb)
{
    Q_UNUSED(dataSqlTxt); // the window's own copy; the record's list is the one edited
    if (!boxes) {
        RRightSQLTxt.clear();
        return RRightSQLTxt;
    }
    try {
        if (rightTypeOb == 3)
            RRightSQLTxt = editedList(*boxes, iIndex, RRightSQLTxt, 0);
        else if (rightTypeOb == 4)
            RRightSQLTxt = editedList(*boxes, iIndex, RRightSQLTxt, 1);
    } catch (const TrappedError &) {
        RRightSQLTxt.clear();
    }
    return RRightSQLTxt;
}
