#pragma once

#include <QAction>
#include <QPointer>

namespace xtp {

class CommandBar;
class CommandBars;

// The kinds of control the windows put on their bars.
enum ControlType { ControlButton = 1, ControlPopup = 2 };

// How a control shows itself: 0 as its bar decides, 1 caption only, 2 icon only, 3 both.
enum ControlStyle { StyleAutomatic = 0, StyleCaption = 1, StyleIcon = 2, StyleIconAndCaption = 3 };

// One control of a menu bar, tool bar or popup bar. It is the QAction that the bar's widget shows;
// a button raises the bars' Execute event when chosen, a popup opens its own bar of controls.
class CommandControl : public QAction
{
    Q_OBJECT

public:
    int Type() const { return m_type; }
    int Id() const { return m_id; }

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }

    // The text handed on with the id when the control is chosen (a table name, a link, ...).
    QString Parameter() const { return m_parameter; }
    void SetParameter(const QString &parameter) { m_parameter = parameter; }

    // A number of the bars' image list; 0 for none.
    int IconId() const { return m_iconId; }
    void SetIconId(int iconId);

    int Style() const { return m_style; }
    void SetStyle(int style);

    // A separator line stands before a control that begins a group.
    bool BeginGroup() const { return m_separator != nullptr; }
    void SetBeginGroup(bool begin);

    // The bar that holds this control, and for a popup the bar it opens (null for a button).
    CommandBar *ParentBar() const;
    CommandBar *SubBar() const { return m_subBar; }

private:
    friend class CommandBar;
    CommandControl(int type, int id, const QString &caption, CommandBar *parent);

    void applyIcon();
    void applyStyle();

    int m_type;
    int m_id;
    QString m_parameter;
    int m_iconId = 0;
    int m_style = StyleAutomatic;
    QPointer<QAction> m_separator;
    CommandBar *m_subBar = nullptr;
};

} // namespace xtp
