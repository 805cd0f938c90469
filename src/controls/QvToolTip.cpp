/*
 * Gathers a message's texts, icon and colours and hands them to the shared balloon. Setters store
 * a value and then announce its name through changed(); loading writes the fields directly and
 * leaves only a font change to be announced. ShowTip copies the fields and the widget under the
 * pointer into one QvBalloonState, so a later property change does not touch a request already
 * made.
 */
#include "controls/QvToolTip.h"

#include "controls/QvBalloon.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvRuntimeError.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

using namespace QvFormControl;

QvToolTip::QvToolTip(QWidget *parent) : QWidget(parent)
{
    setFixedSize(37, 33);
    setFocusPolicy(Qt::NoFocus);
    // Invisible at run time: an explicit hide keeps it hidden when its window is shown.
    hide();
}

void QvToolTip::changed(const char *key)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(key));
}

void QvToolTip::setBackColor(quint32 color)
{
    m_backColor = color;
    changed("BackColor");
}

void QvToolTip::setFrameColor(quint32 color)
{
    m_frameColor = color;
    changed("FrameColor");
}

void QvToolTip::setTipText(const QString &text)
{
    m_tipText = text;
    changed("TipText");
}

void QvToolTip::setTitleText(const QString &text)
{
    m_titleText = text;
    changed("TitleText");
}

void QvToolTip::setIcon(IconMode icon)
{
    m_icon = icon;
    changed("Icon");
}

void QvToolTip::setCtrl_hWnd(QWidget *widget)
{
    m_anchor = widget;
    changed("Ctrl_hWnd");
}

void QvToolTip::setTitleColor(quint32 color)
{
    m_titleColor = color;
    changed("TitleColor");
}

void QvToolTip::setTipColor(quint32 color)
{
    m_tipColor = color;
    changed("TipColor");
}

// Font is set through QWidget::setFont, so its change is announced from Qt's event. That covers a
// font inherited from the parent too.
void QvToolTip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        changed("Font");
    QWidget::changeEvent(event);
}

void QvToolTip::ShowTip()
{
    QvBalloonState state;
    state.anchor = QvBalloon::widgetAt(QCursor::pos());
    state.anchoredToNothing = state.anchor.isNull();
    // Stored before the icon check, so Ctrl_hWnd moves to the new widget even when the call
    // throws.
    m_anchor = state.anchor;
    state.fontName = font().family();
    // pointSizeF is -1 for a font sized in pixels. The size is then converted at 96 dots per inch:
    // 16 pixels give 12 points.
    state.fontSize = font().pointSizeF() > 0 ? font().pointSizeF() : font().pixelSize() * 72.0 / 96.0;
    state.icon = qint16(m_icon);
    state.backColor = m_backColor;
    state.frameColor = m_frameColor;
    state.tipText = m_tipText;
    state.titleText = m_titleText;
    state.tipColor = m_tipColor;
    state.titleColor = m_titleColor;
    // setIcon and readProperties accept any number, so the range is checked here. The current
    // balloon is closed first, so a failed call does not leave an older message up.
    if (state.icon < 0 || state.icon > 3) {
        QvBalloon::closeCurrent();
        throw QvRuntimeError::noSuchElement(state.icon);
    }
    QvBalloon::request(state);
}

QWidget *QvToolTip::balloon()
{
    return QvBalloon::current();
}

void QvToolTip::readProperties(const QvPropertyBag &bag)
{
    // The fallbacks here repeat the field initialisers and the defaults passed in writeProperties;
    // change all three together.
    m_backColor = bag.read(QStringLiteral("BackColor"), 0x9BFFFFu).toUInt();
    const QVariant font = bag.read(QStringLiteral("Font"));
    // Without a saved font the control keeps the one it inherits.
    if (font.canConvert<QFont>())
        setFont(font.value<QFont>());
    m_frameColor = bag.read(QStringLiteral("FrameColor"), 0u).toUInt();
    m_tipText = bag.read(QStringLiteral("TipText"), QStringLiteral("This is the tip!")).toString();
    m_titleText = bag.read(QStringLiteral("TitleText"), QStringLiteral("Title")).toString();
    m_icon = IconMode(bag.read(QStringLiteral("Icon"), 2).toInt());
    // "Ctrl_hWnd" named a window of an earlier run; ShowTip sets it afresh.
    m_titleColor = bag.read(QStringLiteral("TitleColor"), 0u).toUInt();
    m_tipColor = bag.read(QStringLiteral("TipColor"), 0u).toUInt();
}

void QvToolTip::writeProperties(QvPropertyBag &bag) const
{
    bag.write(QStringLiteral("BackColor"), m_backColor, 0x9BFFFFu);
    // The font is the host's unless it was set on this control.
    if (testAttribute(Qt::WA_SetFont))
        bag.write(QStringLiteral("Font"), font());
    else
        bag.remove(QStringLiteral("Font"));
    bag.write(QStringLiteral("FrameColor"), m_frameColor, 0u);
    bag.write(QStringLiteral("TipText"), m_tipText, QStringLiteral("This is the tip!"));
    bag.write(QStringLiteral("TitleText"), m_titleText, QStringLiteral("Title"));
    bag.write(QStringLiteral("Icon"), qint32(m_icon), 2);
    bag.write(QStringLiteral("TitleColor"), m_titleColor, 0u);
    bag.write(QStringLiteral("TipColor"), m_tipColor, 0u);
}
