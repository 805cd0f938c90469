/*
 * Holds a rectangle of a form's sheet and works out what depends on it: its stored XML text, its
 * labels and key, the size of one block and the rows in use. The last row and column in use start
 * from the rectangle's end and are then remembered, so a change of the rectangle needs
 * BackIniValue before they follow it. Defaults and change collector are made on first use from the
 * keys valid at that moment, so the area should be filled and added to its list first. The list
 * keeps keys distinct and tells the area its suffix.
 */
#include "forms/UIGridArea.h"

#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DefuleValue_Cls.h"
#include "db/Reader_Xml.h"
#include "script/WorkUnit_Cls.h"

#include <QDomElement>

#include <cstdlib>
#include <limits>

namespace {

// A 16-bit answer; past its range the classic overflow error.
qint16 areaInt16(qint64 value)
{
    // The callers compute in 64 bits, so the difference of two row numbers cannot wrap before it
    // is tested here.
    if (value > std::numeric_limits<qint16>::max() || value < std::numeric_limits<qint16>::min())
        throw TrappedError::overflow();
    return qint16(value);
}

// Element text as the setting text stores it: the three markup characters escaped, everything
// else as it stands.
QString areaXmlText(const QString &value)
{
    QString text = value;
    // The ampersand goes first. Replaced last, it would also hit the ones just written and turn
    // "<" into "&amp;lt;".
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

// The 32-bit number of the child's text; false (field kept) when there is no such child or its
// text is no number in range.
bool areaChildNumber(const QDomElement &node, const char *name, qint32 &number)
{
    const QDomElement child = node.firstChildElement(QString::fromLatin1(name));
    if (child.isNull())
        return false;
    try {
        // The number is assigned only after the conversion has succeeded, so a failing text leaves
        // the caller's value untouched.
        number = vb::CLng(child.text());
        return true;
    } catch (const TrappedError &) {
        return false;
    }
}

void areaChildInt16(const QDomElement &node, const char *name, qint16 &field)
{
    qint32 number = 0;
    // Read as 32 bits and then tested: a stored 40000 is ignored and the field keeps its value,
    // where a plain cast would wrap it to a negative number.
    if (areaChildNumber(node, name, number) && number >= std::numeric_limits<qint16>::min()
        && number <= std::numeric_limits<qint16>::max())
        field = qint16(number);
}

void areaChildText(const QDomElement &node, const char *name, QString &field)
{
    const QDomElement child = node.firstChildElement(QString::fromLatin1(name));
    // A child that is present but empty empties the field; only a missing one keeps it.
    if (!child.isNull())
        field = child.text();
}

} // namespace

// Needed after EndRow_ or EndCol_ changed: the next MaxRow or MaxCol then starts from the new end
// instead of the remembered one.
void UIGridArea::BackIniValue()
{
    m_maxRow = 0;
    m_maxCol = 0;
}

UIGridArea &UIGridArea::GetInitByXMLNode(const QDomElement &node)
{
    // Children are found by name, so their order is free, but the names must match those written
    // by GetSettingStr. The remembered last row and column are not reset here.
    areaChildNumber(node, "StarRow", StarRow_);
    areaChildNumber(node, "StarCol", StarCol_);
    areaChildNumber(node, "EndRow", EndRow_);
    areaChildNumber(node, "EndCol", EndCol_);
    areaChildInt16(node, "ReWay", ReWay_);
    areaChildInt16(node, "StaticModeRow", StaticModeRow);
    areaChildText(node, "AddNewAction", AddNewAction_);
    areaChildText(node, "AfterSaveAction", AfterSaveAction);
    areaChildText(node, "EditUpdateAction", EditUpdateAction_);
    areaChildText(node, "BoundSelKey", BoundSelKey);
    areaChildText(node, "SaveAction", SaveAction_);
    return *this;
}

QString UIGridArea::GetSettingStr() const
{
    const Reader_Xml &xml = Reader_Xml::shared();
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("<GridArear Key='") + areaXmlText(GetKey()) + QStringLiteral("'>") + crlf;
    const auto child = [&](const char *name, const QString &value) {
        // The line break stands before each child, so together with the one after the opening tag
        // two of them precede the first child.
        text += crlf + xml.BuildNodestr(QString::fromLatin1(name), areaXmlText(value));
    };
    child("StarRow", QString::number(StarRow_));
    child("StarCol", QString::number(StarCol_));
    child("EndRow", QString::number(EndRow_));
    child("EndCol", QString::number(EndCol_));
    child("ReWay", QString::number(ReWay_));
    child("StaticModeRow", QString::number(StaticModeRow));
    child("AddNewAction", AddNewAction_);
    child("AfterSaveAction", AfterSaveAction);
    child("EditUpdateAction", EditUpdateAction_);
    child("SaveAction", SaveAction_);
    child("BoundSelKey", BoundSelKey);
    return text + QStringLiteral("</GridArear>");
}

QString UIGridArea::GetStrPOs() const
{
    return QStringLiteral("[R%1C%2:R%3C%4]").arg(StarRow_).arg(StarCol_).arg(EndRow_).arg(EndCol_);
}

QString UIGridArea::GetViewName1() const
{
    return QStringLiteral("R%1C%2-R%3C%4").arg(StarRow_).arg(StarCol_).arg(EndRow_).arg(EndCol_);
}

QString UIGridArea::GetViewName() const
{
    return QStringLiteral("位置") + GetViewName1();
}

QString UIGridArea::AreaKey() const
{
    // No separator between the numbers, so rows and columns can blend: R1C12:R3C4 and R11C2:R3C4
    // both give "K11234". UIGridAreas::Add resolves such a clash.
    return QStringLiteral("K%1%2%3%4").arg(StarRow_).arg(StarCol_).arg(EndRow_).arg(EndCol_);
}

QString UIGridArea::GetKey() const
{
    return AreaKey() + m_listKeySuffix;
}

qint16 UIGridArea::GetModeRows() const
{
    // The absolute difference makes a rectangle given bottom to top count the same, and the result
    // is at least 1, so GetRowTimes cannot divide by zero. Rows 3 to 5 give 3.
    return areaInt16(std::llabs(qint64(EndRow_) - StarRow_) + 1);
}

qint16 UIGridArea::GetModeCols() const
{
    return areaInt16(std::llabs(qint64(EndCol_) - StarCol_) + 1);
}

qint16 UIGridArea::GetRowTimes()
{
    // Whole blocks only. With a block of rows 3 to 5, a last row of 11 gives 9 / 3 = 3 blocks, and
    // a last row of 10 gives 8 / 3 = 2.
    return areaInt16((qint64(MaxRow()) - StarRow_ + 1) / GetModeRows());
}

qint16 UIGridArea::GetRows()
{
    // Not const, like the other extent readers, because MaxRow stores its starting value on first
    // reading. No absolute value is taken: a last row above StarRow_ gives 0 or less.
    return areaInt16(qint64(MaxRow()) - StarRow_ + 1);
}

qint16 UIGridArea::GetCols()
{
    return areaInt16(qint64(MaxCol()) - StarCol_ + 1);
}

bool UIGridArea::IncludeCell(qint32 pRow, qint32 pCol)
{
    // For a fixed area MaxRow plays no part: a block of rows 3 to 5 kept 4 times ends at row 3 + 3
    // * 4 - 1 = 14. The columns are held to the template's EndCol_, not to MaxCol.
    const qint64 lastRow = StaticModeRow != 0 ? qint64(StarRow_) + qint64(GetModeRows()) * StaticModeRow - 1 : MaxRow();
    return pRow >= StarRow_ && pRow <= lastRow && pCol >= StarCol_ && pCol <= EndCol_;
}

qint32 UIGridArea::GetRowByTime(qint32 n) const
{
    // With a block of rows 3 to 5, block 1 starts at row 3 and block 3 at 3 + 3 * 2 = 9. The
    // number is not tested against the blocks in use.
    return StarRow_ + GetModeRows() * (n - 1);
}

qint32 UIGridArea::MaxRow()
{
    // 0 means unset, so setting the last row to 0 has the same effect as a reset. Once taken over,
    // the value no longer follows EndRow_.
    if (m_maxRow == 0)
        m_maxRow = EndRow_;
    return m_maxRow;
}

qint32 UIGridArea::MaxCol()
{
    if (m_maxCol == 0)
        m_maxCol = EndCol_;
    return m_maxCol;
}

QString UIGridArea::DefuleValueKey() const
{
    return GridKEy + QLatin1Char('-') + BoundSelKey;
}

std::shared_ptr<DefuleValue_Cls> UIGridArea::NewDefValue()
{
    // Kept only after the read has returned, so a read that throws is tried again on the next
    // call. A later change of GridKEy or BoundSelKey does not cause a new read; all callers share
    // the one object.
    if (!m_newDefValue) {
        auto values = std::make_shared<DefuleValue_Cls>();
        values->ReadByKey(DefuleValueKey(), QString(), QString());
        m_newDefValue = values;
    }
    return m_newDefValue;
}

std::shared_ptr<WorkUnit_Cls> UIGridArea::WorkZor()
{
    if (!m_workZor) {
        auto work = std::make_shared<WorkUnit_Cls>();
        // The key is copied when the collector is made. An area that gets its list suffix
        // afterwards would leave the collector under the old key.
        work->FatherKey = GetKey();
        work->NodeKey = QStringLiteral("ChangeRow");
        work->WorkState = 0;
        work->WorkType = WorkUnit_Cls::TypeRow;
        work->EXPStr = QStringLiteral("记录表格区域的改变。");
        m_workZor = work;
    }
    return m_workZor;
}

std::shared_ptr<UIGridArea> UIGridAreas::Add(const std::shared_ptr<UIGridArea> &area, const QString &key)
{
    QString itemKey = key;
    if (m_areas.Exists(itemKey)) {
        // Two rectangles whose numbers run together alike: the second keeps its place as well.
        const QString suffix = QStringLiteral("#%1").arg(m_areas.Count() + 1);
        itemKey += suffix;
        m_areas.Add(area, itemKey);
        // Told only after the list has accepted the area, so a failed Add leaves its key as it
        // was. GetKey then returns the list's key, provided the caller passed the AreaKey.
        area->setListKeySuffix(suffix);
        return area;
    }
    m_areas.Add(area, itemKey);
    return area;
}
