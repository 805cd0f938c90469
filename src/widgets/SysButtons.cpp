#include "widgets/SysButtons.h"

#include <QStringList>

SysButtons::Ptr SysButtons::Add(const QString &bName, const QString &bCaption, qint32 bType, const QString &bPic,
                                qint16 Action_Fun, qint16 pPow, const QString &Tag, const QString &sKey, float Xleft,
                                float Ytop, qint32 Else_XH, qint32 AddbLineColor, qint32 AddbLineWidth,
                                qint32 AddbLineStartX, qint32 AddbLineStartY, qint32 AddbLineEndX,
                                qint32 AddbLineEndY, qint32 AddbLineArr, qint32 AddArrowWid)
{
    auto node = std::make_shared<SysButton>();
    node->bName = bName;
    node->bCaption = bCaption;
    node->bType = bType;
    node->bPic = bPic;
    node->setAction_Fun(Action_Fun);
    node->pPow = pPow;
    node->Tag = Tag;
    node->bLeft = Xleft;
    node->bTop = Ytop;
    node->bElseXH = Else_XH;
    node->bLineColor = AddbLineColor;
    node->bLineWidth = AddbLineWidth;
    node->bLineStartX = float(AddbLineStartX);
    node->bLineStartY = float(AddbLineStartY);
    node->bLineEndX = float(AddbLineEndX);
    node->bLineEndY = float(AddbLineEndY);
    node->bLineArr = AddbLineArr;
    node->bArrowWid = AddArrowWid;
    const QString key = sKey.isEmpty() ? bName : sKey;
    if (!m_items.Exists(key))
        m_items.Add(node, key);
    return node;
}

SysButtons::Ptr SysButtons::AddItem(const Ptr &pNewButton, const QString &pKey)
{
    const QString key = pKey.isEmpty() ? pNewButton->bName : pKey;
    if (m_items.Exists(key))
        return nullptr;
    m_items.Add(pNewButton, key);
    return pNewButton;
}

void SysButtons::Clear()
{
    for (qint32 position = m_items.Count(); position >= 1; --position)
        m_items.Remove(position);
}

void SysButtons::ClearDrawArrSubs()
{
    for (qint32 position = m_items.Count(); position >= 1; --position) {
        if (m_items.Item(position)->bType == SysButton::FlowLine)
            m_items.Remove(position);
    }
}

QString SysButtons::GetDrawAeeConfigStr() const
{
    QStringList lines;
    for (const Ptr &node : m_items) {
        if (node->bType == SysButton::FlowLine)
            lines << node->GetDrawArrConfigStr();
    }
    return lines.join(QStringLiteral("-R-"));
}
