#pragma once

// A property list of two columns, caption and value, in collapsible categories: items of kind text,
// number and choice list, each with a numeric id; an item may be read-only or carry a button. The
// user edits a value in place (a line, a spin box, a drop-down list). The signals report the user's
// edits and button presses only: the program's own writes raise none.

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace xtp {

class PropertyGrid;

class PropertyGridItem
{
public:
    enum Kind { Text, Number, Choice };

    PropertyGridItem(PropertyGrid *grid, QTreeWidgetItem *row, Kind kind, qint32 id);

    qint32 Id() const { return m_id; }
    Kind kind() const { return m_kind; }
    QString Caption() const;
    // Text: the text; number: the whole number; choice: the data value of the entry shown (the
    // shown text itself when no entry has it).
    QVariant Value() const { return m_value; }
    // The text the value column shows.
    QString ValueText() const;
    // The program's write: no signal.
    void SetValue(const QVariant &value);

    // A choice list's entries: the shown text and the data value each stands for.
    void AddChoice(const QString &text, const QVariant &data);
    qint32 ChoiceCount() const { return qint32(m_choices.size()); }
    QString ChoiceText(qint32 index) const { return m_choices.at(size_t(index)).text; }
    QVariant ChoiceData(qint32 index) const { return m_choices.at(size_t(index)).data; }

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool HasButton() const { return m_hasButton; }
    void SetHasButton(bool hasButton);
    // Free for the caller.
    QVariant Tag;

    QTreeWidgetItem *row() const { return m_row; }

    // The user's edit: taken and reported unless the item is read-only. False when refused or when
    // the value did not change.
    bool UserEdit(const QVariant &value);

private:
    struct ChoiceEntry
    {
        QString text;
        QVariant data;
    };

    QVariant normalised(const QVariant &value) const;
    void show();

    PropertyGrid *m_grid;
    QTreeWidgetItem *m_row;
    Kind m_kind;
    qint32 m_id;
    QVariant m_value;
    std::vector<ChoiceEntry> m_choices;
    bool m_readOnly = false;
    bool m_hasButton = false;
};

class PropertyGridCategory
{
public:
    PropertyGridCategory(PropertyGrid *grid, QTreeWidgetItem *row) : m_grid(grid), m_row(row) {}

    QString Caption() const;
    PropertyGridItem *AddItem(PropertyGridItem::Kind kind, const QString &caption, const QVariant &value, qint32 id);
    qint32 ItemCount() const;
    bool Expanded() const;
    QTreeWidgetItem *row() const { return m_row; }

private:
    PropertyGrid *m_grid;
    QTreeWidgetItem *m_row;
};

class PropertyGrid : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyGrid(QWidget *parent = nullptr);
    ~PropertyGrid() override;

    // A new category at the end, expanded.
    PropertyGridCategory *AddCategory(const QString &caption);
    // Removes every category with its items.
    void ResetContent();
    qint32 CategoryCount() const { return qint32(m_categories.size()); }
    PropertyGridCategory *Category(qint32 index) const { return m_categories.at(size_t(index)).get(); }
    // The first item of the id; null without one.
    PropertyGridItem *FindItem(qint32 id) const;
    PropertyGridItem *ItemOf(const QTreeWidgetItem *row) const;

    // The colours of the grid lines, of the category rows and of the value area.
    void SetColors(const QColor &lines, const QColor &categoryBack, const QColor &viewBack);
    QColor LineColor() const { return m_lineColor; }
    QColor CategoryBackColor() const { return m_categoryBack; }
    QColor ViewBackColor() const { return m_viewBack; }
    // The help pane under the list and the tool bar above it (neither has content yet, both off by
    // default), and the extra height of each row in pixels.
    void SetHelpVisible(bool visible);
    void SetToolBarVisible(bool visible);
    void SetRowExtraHeight(qint32 pixels);
    bool HelpVisible() const { return m_helpVisible; }
    bool ToolBarVisible() const { return m_toolBarVisible; }
    qint32 RowExtraHeight() const { return m_extraHeight; }

    QTreeWidget *tree() const { return m_tree; }
    QWidget *helpPane() const { return m_help; }
    QWidget *toolBar() const { return m_toolBar; }

    // Presses the item's button as the user does (nothing for an item without one).
    void PressButton(PropertyGridItem *item);

signals:
    void valueChanged(xtp::PropertyGridItem *item);
    void buttonClicked(xtp::PropertyGridItem *item);

private:
    friend class PropertyGridItem;
    friend class PropertyGridCategory;
    void applyColors();
    void placeButton(PropertyGridItem *item);

    QTreeWidget *m_tree;
    QWidget *m_help;
    QWidget *m_toolBar;
    std::vector<std::unique_ptr<PropertyGridCategory>> m_categories;
    std::vector<std::unique_ptr<PropertyGridItem>> m_items;
    QColor m_lineColor;
    QColor m_categoryBack;
    QColor m_viewBack;
    bool m_helpVisible = false;
    bool m_toolBarVisible = false;
    qint32 m_extraHeight = 0;
};

} // namespace xtp
