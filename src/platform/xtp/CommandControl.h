#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidgetAction>

namespace xtp {

class CommandBar;
class CommandBars;

// The kinds of control the windows put on their bars.
enum ControlType { ControlButton = 1, ControlPopup = 2, ControlComboBox = 4 };

// How a combo box takes its text: typed freely, or only chosen from its list.
enum ComboStyle { ComboEditable = 0, ComboDropDownList = 1 };

// How a control shows itself: 0 as its bar decides, 1 caption only, 2 icon only, 3 both.
enum ControlStyle { StyleAutomatic = 0, StyleCaption = 1, StyleIcon = 2, StyleIconAndCaption = 3 };

// One control of a menu bar, tool bar or popup bar. It is the action that the bar's widget shows;
// a button raises the bars' Execute event when chosen, a popup opens its own bar of controls, and a
// combo box (on tool bars) raises Execute with its id and the chosen text.
class CommandControl : public QWidgetAction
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

    // The pressed look of a button. Only the program sets it: choosing the button leaves it as it was,
    // so the Execute handler reads the state the button showed when it was pressed.
    bool Checked() const { return m_pressed; }
    void SetChecked(bool checked);

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    // Combo box: its width in pixels, its list, its style and the text it shows.
    int Width() const { return m_width; }
    void SetWidth(int width);
    QStringList Items() const { return m_items; }
    void AddItem(const QString &item);
    void ClearItems();
    int ComboStyle() const { return m_comboStyle; }
    void SetComboStyle(int style);
    QString Text() const { return m_text; }
    void SetText(const QString &text);

    // A separator line stands before a control that begins a group.
    bool BeginGroup() const { return m_separator != nullptr; }
    void SetBeginGroup(bool begin);

    // The bar that holds this control, and for a popup the bar it opens (null for a button).
    CommandBar *ParentBar() const;
    CommandBar *SubBar() const { return m_subBar; }

private:
    friend class CommandBar;
    CommandControl(int type, int id, const QString &caption, CommandBar *parent);

    QWidget *createWidget(QWidget *parent) override;
    void emitExecute();
    void syncComboWidgets();

    void applyIcon();
    void applyStyle();

    int m_type;
    int m_id;
    QString m_parameter;
    int m_iconId = 0;
    int m_style = StyleAutomatic;
    QPointer<QAction> m_separator;
    CommandBar *m_subBar = nullptr;
    bool m_pressed = false;
    int m_width = 100;
    QStringList m_items;
    int m_comboStyle = ComboEditable;
    QString m_text;
};

} // namespace xtp
