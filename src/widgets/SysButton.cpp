#include "widgets/SysButton.h"

#include "widgets/SysButtons.h"

#include <QStringList>

SysButton::SysButton() = default;
SysButton::~SysButton() = default;

void SysButton::setAction_Fun(qint16 id)
{
    if (id == 0)
        m_actionFun = gCommandIdCounter++;
    else
        m_actionFun = id;
}

SysButtons &SysButton::SysButtons_()
{
    if (!m_children)
        m_children = std::make_unique<SysButtons>();
    return *m_children;
}

bool SysButton::hasChildren() const
{
    return m_children && m_children->Count() > 0;
}

QString SysButton::GetDrawArrConfigStr() const
{
    const auto point = [](float value) { return QString::number(double(value), 'g', 7); };
    return QStringList{bName,
                       QString::number(bLineColor),
                       QString::number(bLineWidth),
                       point(bLineStartX),
                       point(bLineStartY),
                       point(bLineEndX),
                       point(bLineEndY),
                       QString::number(bLineArr),
                       QString::number(bArrowWid)}
        .join(QLatin1Char(','));
}
