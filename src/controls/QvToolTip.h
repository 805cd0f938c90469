#pragma once

#include "controls/QvFormEnums.h"
#include "controls/QvForm_global.h"

#include <QPointer>
#include <QWidget>

class QvPropertyBag;

// The message balloon. The host sets TitleText, Icon and TipText and calls ShowTip: the balloon
// anchors to the widget under the pointer at that moment, appears after the pointer has rested
// on it for 300 ms and closes as soon as the pointer is over any other widget. All QvToolTips
// share the one balloon; a later ShowTip with another anchor or other texts replaces it. The
// control itself is never visible at run time. Colours are VB colour numbers.
class QVFORM_EXPORT QvToolTip : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(quint32 FrameColor READ FrameColor WRITE setFrameColor)
    Q_PROPERTY(QString TipText READ TipText WRITE setTipText)
    Q_PROPERTY(QString TitleText READ TitleText WRITE setTitleText)
    Q_PROPERTY(QvFormControl::IconMode Icon READ Icon WRITE setIcon)
    Q_PROPERTY(QWidget *Ctrl_hWnd READ Ctrl_hWnd WRITE setCtrl_hWnd)
    Q_PROPERTY(quint32 TitleColor READ TitleColor WRITE setTitleColor)
    Q_PROPERTY(quint32 TipColor READ TipColor WRITE setTipColor)

public:
    explicit QvToolTip(QWidget *parent = nullptr);

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    // FrameColor is kept and saved; the balloon's outline is always black.
    quint32 FrameColor() const { return m_frameColor; }
    void setFrameColor(quint32 color);
    QString TipText() const { return m_tipText; }
    void setTipText(const QString &text);
    QString TitleText() const { return m_titleText; }
    void setTitleText(const QString &text);
    QvFormControl::IconMode Icon() const { return m_icon; }
    void setIcon(QvFormControl::IconMode icon);
    // The widget the last ShowTip anchored to (null over no widget of ours). Writing it changes
    // nothing: the next ShowTip takes the widget under the pointer again.
    QWidget *Ctrl_hWnd() const { return m_anchor; }
    void setCtrl_hWnd(QWidget *widget);
    quint32 TitleColor() const { return m_titleColor; }
    void setTitleColor(quint32 color);
    quint32 TipColor() const { return m_tipColor; }
    void setTipColor(quint32 color);

    // Asks for the balloon at the pointer; it shows after the pointer has rested 300 ms. An Icon
    // outside 0-3 throws QvRuntimeError 340 and no balloon is shown.
    Q_INVOKABLE void ShowTip();

    // The balloon window of the application while one is waiting or shown, else null.
    static QWidget *balloon();

    void readProperties(const QvPropertyBag &bag);
    void writeProperties(QvPropertyBag &bag) const;

Q_SIGNALS:
    void PropertyChanged(const QString &key);

protected:
    void changeEvent(QEvent *event) override;

private:
    void changed(const char *key);

    quint32 m_backColor = 0x9BFFFF;
    quint32 m_frameColor = 0;
    QString m_tipText = QStringLiteral("This is the tip!");
    QString m_titleText = QStringLiteral("Title");
    QvFormControl::IconMode m_icon = QvFormControl::IconMode::Information;
    QPointer<QWidget> m_anchor;
    quint32 m_titleColor = 0;
    quint32 m_tipColor = 0;
};
