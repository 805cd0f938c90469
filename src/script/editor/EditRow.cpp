/*
 * Holds the geometry and bookkeeping of one script line: its labels, the rule beneath them and the
 * positions derived from both. Places are kept as twips and turned into pixels only when a widget
 * is moved.
 */
#include "script/editor/EditRow.h"

#include "core/Twips.h"
#include "core/VbRound.h"

#include <algorithm>

double EditLabel::Width() const
{
    return twipsOf(width());
}

void EditLabel::moveTo(double left, double top)
{
    m_left = left;
    m_top = top;
    // Only the pixels are rounded; m_left and m_top keep the exact twips, so repeated moves gather
    // no rounding error.
    move(tw(int(vb::roundBankers(left))), tw(int(vb::roundBankers(top))));
}

void EditLabel::setCaption(const QString &caption)
{
    setText(caption);
    adjustSize();
}

EditRowLine::EditRowLine(QWidget *surface) : QFrame(surface)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
}

void EditRowLine::place()
{
    const int left = tw(int(vb::roundBankers(X1)));
    // The width is the difference of the two converted ends, and at least 1 pixel so that a very
    // short rule still shows.
    setGeometry(left, tw(int(vb::roundBankers(Y))), std::max(1, tw(int(vb::roundBankers(X2))) - left), 1);
}

QString EditRow::GetFirstKey() const
{
    return GetIndexKey(1);
}

QString EditRow::GetIndexKey(qint32 iIndex) const
{
    if (iIndex > LabListS.Count())
        return QString();
    const EditLabel *lab = labAt(iIndex);
    return lab ? lab->Tag : QString();
}

qint32 EditRow::FirstLeft() const
{
    if (LabListS.Count() == 0)
        return StarLeft;
    const EditLabel *lab = labAt(1);
    return lab ? qint32(vb::roundBankers(lab->Left())) : StarLeft;
}

qint32 EditRow::LastLeft() const
{
    if (LabListS.Count() == 0)
        return StarLeft;
    const EditLabel *lab = labAt(LabListS.Count());
    return lab ? qint32(vb::roundBankers(lab->Left() + lab->Width())) : StarLeft;
}

qint32 EditRow::GetLevel(qint32 pSpl) const
{
    // A first label at 1250 with pSpl 500 gives level 2. pSpl must not be 0.
    return FirstLeft() / pSpl;
}

void EditRow::AddLab(EditLabel *pLab, const QString &pKey, qint16 &pAfterPos)
{
    if (pAfterPos == -1)
        pAfterPos = qint16(LabListS.Count());
    auto entry = std::make_shared<LabEntry>();
    entry->lab = pLab;
    const QString name = pLab->objectName();
    if (pAfterPos <= 0)
        LabListS.Add(entry, pKey.isEmpty() ? name : pKey);
    else
        LabListS.Insert(pAfterPos + 1, entry, pKey.isEmpty() ? name + QString::number(pLab->Index) : pKey);
}

void EditRow::ClearLab()
{
    // Deleting a label turns its QPointer null, while Count stays the same.
    for (const auto &entry : LabListS)
        delete entry->lab.data();
}

void EditRow::ClearAll()
{
    ClearLab();
    delete RowLine.data();
}
