#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QObject>

class QLabel;
class QStatusBar;

namespace xtp {

class CommandBars;
class StatusBar;

// One pane of the status bar: an icon of the bars' image list beside a text, on its own colour.
class StatusBarPane : public QFrame
{
    Q_OBJECT

public:
    // Style flags: no frame around the pane; the pane takes a share of the spare width.
    static constexpr int NoBorders = 0x100;
    static constexpr int Stretch = 0x8000000;

    int Id() const { return m_id; }

    QString Text() const;
    void SetText(const QString &text);

    int IconId() const { return m_iconId; }
    void SetIconId(int iconId);

    QColor BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const QColor &color);

    int Style() const { return m_style; }
    void SetStyle(int style);

private:
    friend class StatusBar;
    StatusBarPane(int id, StatusBar *owner, QWidget *parent);
    void applyIcon();

    int m_id;
    StatusBar *m_owner;
    QLabel *m_icon;
    QLabel *m_text;
    int m_iconId = 0;
    int m_style = 0;
    QColor m_background;
};

// The panes of the main window's status bar, by id, from left to right.
class StatusBar : public QObject
{
    Q_OBJECT

public:
    StatusBarPane *AddPane(int id);
    StatusBarPane *FindPane(int id) const;
    QList<StatusBarPane *> Panes() const { return m_panes; }

    void SetVisible(bool visible);

private:
    friend class CommandBars;
    friend class StatusBarPane;
    explicit StatusBar(CommandBars *bars);
    void refreshIcons();
    // Places the pane again, as its stretch may have changed.
    void relayout(StatusBarPane *pane);

    CommandBars *m_bars;
    QStatusBar *m_statusBar;
    QList<StatusBarPane *> m_panes;
};

} // namespace xtp
