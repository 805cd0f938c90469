/*
 * Adds panes with an id, an icon and a text to the main window's QStatusBar as permanent widgets.
 * A pane looks up its icon by number in the image list of the command bars, and a change of style
 * goes back to the StatusBar, which inserts the pane again. The order of m_panes doubles as the
 * order in the bar, so the two must stay in step.
 */
#include "platform/xtp/StatusBar.h"

#include "platform/xtp/CommandBars.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace xtp {

StatusBarPane::StatusBarPane(int id, StatusBar *owner, QWidget *parent)
    : QFrame(parent)
    , m_id(id)
    , m_owner(owner)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("StatusPane%1").arg(id));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(3);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
    m_icon->hide();
}

QString StatusBarPane::Text() const
{
    return m_text->text();
}

void StatusBarPane::SetText(const QString &text)
{
    m_text->setText(text);
}

void StatusBarPane::SetIconId(int iconId)
{
    m_iconId = iconId;
    applyIcon();
}

void StatusBarPane::applyIcon()
{
    // Number 0 means no icon. A number without a picture gives a null icon as well, and in both
    // cases the label is hidden so that the text starts at the left edge.
    const QIcon icon = m_iconId != 0 ? m_owner->m_bars->Images().Icon(m_iconId) : QIcon();
    m_icon->setPixmap(icon.pixmap(16, 16));
    m_icon->setVisible(!icon.isNull());
}

void StatusBarPane::SetBackgroundColor(const QColor &color)
{
    m_background = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // An invalid colour switches the fill off, and the bar's own background shows again.
    setAutoFillBackground(color.isValid());
}

void StatusBarPane::SetStyle(int style)
{
    m_style = style;
    setFrameShape((style & NoBorders) ? QFrame::NoFrame : QFrame::Panel);
    // QStatusBar takes a widget's stretch when it is inserted, so a changed Stretch flag has no
    // effect until the pane is placed anew.
    m_owner->relayout(this);
}

StatusBar::StatusBar(CommandBars *bars)
    : QObject(bars)
    , m_bars(bars)
    , m_statusBar(bars->window()->statusBar())
{
}

StatusBarPane *StatusBar::AddPane(int id)
{
    // The Qt status bar is the parent and owns the pane; m_panes merely points to it.
    auto *pane = new StatusBarPane(id, this, m_statusBar);
    m_panes.append(pane);
    m_statusBar->addPermanentWidget(pane);
    return pane;
}

StatusBarPane *StatusBar::FindPane(int id) const
{
    for (StatusBarPane *pane : m_panes) {
        // With a repeated id, the pane added first is found.
        if (pane->Id() == id)
            return pane;
    }
    return nullptr;
}

void StatusBar::SetVisible(bool visible)
{
    m_statusBar->setVisible(visible);
}

void StatusBar::refreshIcons()
{
    // A pane's label holds a finished pixmap, so a changed image list shows after the icons are
    // looked up again.
    for (StatusBarPane *pane : std::as_const(m_panes))
        pane->applyIcon();
}

void StatusBar::relayout(StatusBarPane *pane)
{
    const int index = m_panes.indexOf(pane);
    if (index < 0)
        return;
    // Taking the pane out also hides it, hence the show() at the end. Put back at its list index,
    // the second of three panes returns to position 1, between its neighbours.
    m_statusBar->removeWidget(pane);
    m_statusBar->insertPermanentWidget(index, pane, (pane->Style() & StatusBarPane::Stretch) ? 1 : 0);
    pane->show();
}

} // namespace xtp
