#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

class QPoint;

namespace xtp {

class CommandBars;
class CommandControl;

// A row or list of controls: the main window's menu bar, a tool bar, a named popup bar or the menu
// of a popup control. The controls are the actions of the bar's widget, in their order.
class CommandBar : public QObject
{
    Q_OBJECT

public:
    ~CommandBar() override;

    QString Title() const { return m_title; }
    // QMenuBar, QToolBar or QMenu.
    QWidget *widget() const { return m_widget; }
    CommandBars *Owner() const { return m_owner; }

    CommandControl *Add(int type, int id, const QString &caption);
    // A copy of the control at the end of this bar; a popup's copy takes copies of its direct
    // items, not of deeper levels.
    CommandControl *AddCopy(const CommandControl *source);

    QList<CommandControl *> Controls() const;
    // Takes every control off the bar (with their group lines); they are deleted once control
    // returns to the event loop.
    void DeleteControls();
    // The first control with the id, searching the popups' own bars too when recursive.
    CommandControl *FindControl(int id, bool recursive = true) const;

    // Opens a popup bar (or a popup control's menu) at a point of the screen and returns at once;
    // a choice reaches the bars' Execute event.
    void ShowPopup(const QPoint &globalPos);

private:
    friend class CommandBars;
    friend class CommandControl;
    CommandBar(CommandBars *owner, const QString &title, QWidget *widget, bool ownsWidget, QObject *parent);

    CommandBars *m_owner;
    QString m_title;
    QPointer<QWidget> m_widget;
    bool m_ownsWidget;
};

} // namespace xtp
