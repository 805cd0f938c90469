/*
 * Shows a running count as a percentage of a maximum in a frameless window. SetValue and AddValue
 * change m_count and hand over to showCount, which does the division and raises an error for a
 * maximum of 0; each caller deals with that case in its own way. Set the maximum first, since the
 * percentage is worked out only when the count moves.
 */
#include "widgets/Frm_Bar.h"

#include "controls/QvPressBar.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>

#include <limits>

Frm_Bar::Frm_Bar(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Frm_Bar"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, vb::colorFromVb(vb::RGB(255, 255, 255)));
    setPalette(white);
    resize(tw(6960), tw(360));

    // The bar's own maximum stays at 100: its value is the percentage itself.
    QvBar = new QvPressBar(this);
    QvBar->setObjectName(QStringLiteral("QvBar"));
    QvBar->setGeometry(tw(0), tw(60), tw(6915), tw(255));
    QvBar->setBackColor(14737632);
    QvBar->setStyle(QvFormControl::MnuStyle(18));
    QvBar->setBorderColor(0);
    QvBar->setFillColor(14737632);
    QvBar->setFillStyle(QvFormControl::FillStyleS::Solid);
    QvBar->setForeColor(0);
    QvBar->setValue(50);
}

QWidget *Frm_Bar::mainWindowOwner()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("MDIMain"))
            return window;
    }
    return nullptr;
}

void Frm_Bar::AddValue(qint32 pStep)
{
    // Added in 64 bits and checked before m_count is stored, so an overflow leaves the old count
    // in place.
    const qint64 count = qint64(m_count) + pStep;
    if (count < std::numeric_limits<qint32>::min() || count > std::numeric_limits<qint32>::max())
        throw TrappedError::overflow();
    m_count = qint32(count);
    // Without this test showCount would raise the division error to the caller.
    if (m_max != 0)
        showCount();
}

void Frm_Bar::SetValue(qint32 pVlue)
{
    m_count = pVlue;
    try {
        showCount();
    } catch (const TrappedError &) {
        // The bar keeps its previous value.
    }
}

void Frm_Bar::Closeme()
{
    hide();
    m_count = 0;
    QvBar->setValue(0);
}

// With a maximum of 200, a count of 5 gives 5 / 2 = 2.5, shown as 2, and a count of 250 gives 125.
void Frm_Bar::showCount()
{
    if (m_max == 0)
        throw TrappedError::runtime(11, QStringLiteral("Division by zero"));
    // Not clamped: a count beyond the maximum shows more than 100.
    QvBar->setValue(vb::CLng(double(m_count) / (double(m_max) / 100.0)));
}

void Frm_Bar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QvBar->setGeometry(tw(50), QvBar->y(), width() - tw(100), QvBar->height());
}

void Frm_Bar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    centreOnOwner(this);
}
