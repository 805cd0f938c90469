/*
 * Builds a property list on a three-column QTreeWidget, the third column holding the optional
 * buttons. The grid owns the item and category objects, the tree owns their rows, and an item's
 * row carries a raw pointer back to its item, by which the delegate gets from a cell to the item.
 * A user's edit runs from the delegate's editor through UserEdit() to the valueChanged signal,
 * while SetValue() stores and shows without one. ResetContent() destroys rows and objects
 * together, so pointers handed out before it must not be used after it.
 */
#include "platform/xtp/PropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace xtp {

namespace {

constexpr int kPropertyCaptionColumn = 0;
constexpr int kPropertyValueColumn = 1;
constexpr int kPropertyButtonColumn = 2;

// Edits the value column in place with the editor of the item's kind; draws the grid lines.
class PropertyGridDelegate : public QStyledItemDelegate
{
public:
    // The grid is also the delegate's parent, so m_grid stays valid as long as the delegate is in
    // use.
    explicit PropertyGridDelegate(PropertyGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        PropertyGridItem *item = itemAt(index);
        // The editable flag holds for a whole row, so the column test is what keeps captions and
        // the button column from being edited. Category rows have no item and end here too.
        if (!item || item->ReadOnly() || index.column() != kPropertyValueColumn)
            return nullptr;
        switch (item->kind()) {
        case PropertyGridItem::Number: {
            auto *box = new QSpinBox(parent);
            // A QSpinBox starts with the range 0 to 99 and would clamp values outside it, so the
            // range is opened to that of the stored integer.
            box->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
            return box;
        }
        case PropertyGridItem::Choice: {
            auto *box = new QComboBox(parent);
            // The data value travels with the entry, so setEditorData() can find the current one
            // by value and setModelData() can hand back the data rather than the shown text.
            for (qint32 i = 0; i < item->ChoiceCount(); ++i)
                box->addItem(item->ChoiceText(i), item->ChoiceData(i));
            return box;
        }
        case PropertyGridItem::Text:
            break;
        }
        return new QLineEdit(parent);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        PropertyGridItem *item = itemAt(index);
        if (!item)
            return;
        if (auto *box = qobject_cast<QSpinBox *>(editor))
            box->setValue(item->Value().toInt());
        else if (auto *list = qobject_cast<QComboBox *>(editor))
            list->setCurrentIndex(list->findData(item->Value()));
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(item->Value().toString());
    }

    // The model is left alone here: UserEdit() decides whether the value is taken, writes the
    // row's text itself and sends the signal. Writing to the model directly would bypass the
    // read-only check and the item's stored value.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        PropertyGridItem *item = itemAt(index);
        if (!item)
            return;
        if (auto *box = qobject_cast<QSpinBox *>(editor))
            item->UserEdit(box->value());
        else if (auto *list = qobject_cast<QComboBox *>(editor))
            item->UserEdit(list->currentData());
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            item->UserEdit(line->text());
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Added to the height the style asks for, so 4 extra pixels turn a row of 20 into one of
        // 24.
        size.rheight() += m_grid->RowExtraHeight();
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // An invalid line colour means no grid lines.
        if (!m_grid->LineColor().isValid())
            return;
        // The view paints many cells with the same painter, so the pen is restored afterwards.
        // Drawing just the bottom and right edges gives neighbouring cells one shared line instead
        // of a double one.
        painter->save();
        painter->setPen(m_grid->LineColor());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

private:
    PropertyGridItem *itemAt(const QModelIndex &index) const
    {
        const auto *tree = m_grid->tree();
        return m_grid->ItemOf(tree->itemFromIndex(index));
    }

    PropertyGrid *m_grid;
};

// Set on the caption column of item rows to hold the item's address; category rows leave it empty,
// which is how the two are told apart.
constexpr int kPropertyItemRole = Qt::UserRole + 10;

} // namespace

// --- items ---------------------------------------------------------------------------------------

PropertyGridItem::PropertyGridItem(PropertyGrid *grid, QTreeWidgetItem *row, Kind kind, qint32 id)
    : m_grid(grid), m_row(row), m_kind(kind), m_id(id)
{
    m_row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
}

QString PropertyGridItem::Caption() const
{
    return m_row->text(kPropertyCaptionColumn);
}

QString PropertyGridItem::ValueText() const
{
    // The first entry whose data equals the value gives the text. With entries "No" for 0 and
    // "Yes" for 1, the value 1 shows "Yes", while 5 matches nothing and shows "5".
    if (m_kind == Choice) {
        for (const ChoiceEntry &choice : m_choices)
            if (choice.data == m_value)
                return choice.text;
    }
    return m_value.toString();
}

QVariant PropertyGridItem::normalised(const QVariant &value) const
{
    // Brings a value to the type the kind stores, so that later comparisons are between like
    // types. A Number takes "12" as 12 and text that is no number as 0; a Choice keeps its data as
    // given, since that may be of any type.
    switch (m_kind) {
    case Number:
        return QVariant(value.toInt());
    case Text:
        return QVariant(value.toString());
    case Choice:
        break;
    }
    return value;
}

void PropertyGridItem::SetValue(const QVariant &value)
{
    // A read-only item takes the program's write as well; the flag holds back user edits alone.
    m_value = normalised(value);
    show();
}

void PropertyGridItem::AddChoice(const QString &text, const QVariant &data)
{
    m_choices.push_back({text, data});
    // The value is set when the item is created, before it has entries, so the row may show the
    // raw value until the matching entry arrives here.
    show();
}

void PropertyGridItem::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Without the editable flag the view opens no editor, yet the row can still be selected. The
    // value is also drawn in the disabled text colour, taken from the grid's palette at the time
    // of this call.
    m_row->setFlags(readOnly ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                             : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    m_row->setForeground(kPropertyValueColumn, readOnly ? m_grid->palette().brush(QPalette::Disabled, QPalette::Text)
                                                        : m_grid->palette().brush(QPalette::Active, QPalette::Text));
}

void PropertyGridItem::SetHasButton(bool hasButton)
{
    // The flag must be set first, because placeButton() reads it to decide between adding and
    // removing.
    m_hasButton = hasButton;
    m_grid->placeButton(this);
}

bool PropertyGridItem::UserEdit(const QVariant &value)
{
    if (m_readOnly)
        return false;
    // Converted before comparing: for a Number holding 7, an edit to the text "7" counts as no
    // change and raises no signal.
    const QVariant taken = normalised(value);
    if (taken == m_value)
        return false;
    // Stored and shown before the signal, so a slot that reads the item finds the new value.
    m_value = taken;
    show();
    emit m_grid->valueChanged(this);
    return true;
}

void PropertyGridItem::show()
{
    m_row->setText(kPropertyValueColumn, ValueText());
}

// --- categories ----------------------------------------------------------------------------------

QString PropertyGridCategory::Caption() const
{
    return m_row->text(kPropertyCaptionColumn);
}

PropertyGridItem *PropertyGridCategory::AddItem(PropertyGridItem::Kind kind, const QString &caption,
                                                const QVariant &value, qint32 id)
{
    auto *row = new QTreeWidgetItem(m_row, {caption});
    // The row is created as a child of the category's row, which places it last in that category
    // and leaves the tree to delete it.
    auto item = std::make_unique<PropertyGridItem>(m_grid, row, kind, id);
    // The address stays valid when the unique_ptr is moved into the grid's list and when that list
    // grows, since the item itself does not move.
    row->setData(kPropertyCaptionColumn, kPropertyItemRole, QVariant::fromValue(static_cast<void *>(item.get())));
    item->SetValue(value);
    m_grid->m_items.push_back(std::move(item));
    return m_grid->m_items.back().get();
}

qint32 PropertyGridCategory::ItemCount() const
{
    // The category keeps no list of its own; its items are the child rows.
    return m_row->childCount();
}

bool PropertyGridCategory::Expanded() const
{
    return m_row->isExpanded();
}

// --- the grid ------------------------------------------------------------------------------------

PropertyGrid::PropertyGrid(QWidget *parent)
    : QWidget(parent), m_tree(new QTreeWidget(this)), m_help(new QWidget(this)), m_toolBar(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    // The stretch of 1 gives the tree the spare height, while the tool bar and help pane have
    // fixed heights and take no room when hidden.
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_help);
    m_toolBar->setObjectName(QStringLiteral("PropertyGridToolBar"));
    m_help->setObjectName(QStringLiteral("PropertyGridHelp"));
    m_toolBar->setFixedHeight(24);
    m_help->setFixedHeight(48);
    m_toolBar->hide();
    m_help->hide();

    m_tree->setObjectName(QStringLiteral("PropertyGridTree"));
    m_tree->setColumnCount(3);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(false);
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    m_tree->setItemDelegate(new PropertyGridDelegate(this));
    // The button column is the last one and would otherwise widen to fill the view, in place of
    // the value column.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(kPropertyCaptionColumn, QHeaderView::Interactive);
    // The value column takes what the other two leave: 300 pixels less 110 and 22 gives it 168.
    m_tree->header()->setSectionResizeMode(kPropertyValueColumn, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(kPropertyButtonColumn, QHeaderView::Fixed);
    m_tree->header()->resizeSection(kPropertyCaptionColumn, 110);
    m_tree->header()->resizeSection(kPropertyButtonColumn, 22);
}

PropertyGrid::~PropertyGrid() = default;

PropertyGridCategory *PropertyGrid::AddCategory(const QString &caption)
{
    auto *row = new QTreeWidgetItem(m_tree, {caption});
    // Enabled but neither selectable nor editable, so a category acts as a heading that can be
    // folded.
    row->setFlags(Qt::ItemIsEnabled);
    // Spanning and expansion are kept by the view and not by the row, so both are set after the
    // row has joined the tree.
    row->setFirstColumnSpanned(true);
    QFont bold = row->font(kPropertyCaptionColumn);
    bold.setBold(true);
    row->setFont(kPropertyCaptionColumn, bold);
    // SetColors() colours the categories that exist when it is called; one added later picks up
    // the stored colour here.
    if (m_categoryBack.isValid())
        for (int column = 0; column < m_tree->columnCount(); ++column)
            row->setBackground(column, m_categoryBack);
    row->setExpanded(true);
    m_categories.push_back(std::make_unique<PropertyGridCategory>(this, row));
    return m_categories.back().get();
}

void PropertyGrid::ResetContent()
{
    // The rows go first because they hold raw pointers to the items; in the other order those
    // pointers would dangle for a while.
    m_tree->clear();
    m_items.clear();
    m_categories.clear();
}

PropertyGridItem *PropertyGrid::FindItem(qint32 id) const
{
    for (const auto &item : m_items)
        if (item->Id() == id)
            return item.get();
    return nullptr;
}

PropertyGridItem *PropertyGrid::ItemOf(const QTreeWidgetItem *row) const
{
    if (!row)
        return nullptr;
    // A category row has no data under this role, so the conversion yields null.
    return static_cast<PropertyGridItem *>(row->data(kPropertyCaptionColumn, kPropertyItemRole).value<void *>());
}

void PropertyGrid::SetColors(const QColor &lines, const QColor &categoryBack, const QColor &viewBack)
{
    m_lineColor = lines;
    m_categoryBack = categoryBack;
    m_viewBack = viewBack;
    applyColors();
}

void PropertyGrid::applyColors()
{
    // The tree's present palette is the starting point, so an invalid view colour leaves the base
    // colour as it last was and does not bring back the default.
    QPalette palette = m_tree->palette();
    if (m_viewBack.isValid())
        palette.setColor(QPalette::Base, m_viewBack);
    m_tree->setPalette(palette);
    for (const auto &category : m_categories)
        for (int column = 0; column < m_tree->columnCount(); ++column)
            category->row()->setBackground(column, m_categoryBack);
}

void PropertyGrid::SetHelpVisible(bool visible)
{
    // Kept apart from the widget because isVisible() is also false while the grid itself is
    // hidden.
    m_helpVisible = visible;
    m_help->setVisible(visible);
}

void PropertyGrid::SetToolBarVisible(bool visible)
{
    m_toolBarVisible = visible;
    m_toolBar->setVisible(visible);
}

void PropertyGrid::SetRowExtraHeight(qint32 pixels)
{
    // A negative height counts as 0. The new layout makes the view ask the delegate for the row
    // sizes again.
    m_extraHeight = qMax(0, pixels);
    m_tree->doItemsLayout();
}

void PropertyGrid::placeButton(PropertyGridItem *item)
{
    if (!item->HasButton()) {
        m_tree->removeItemWidget(item->row(), kPropertyButtonColumn);
        return;
    }
    auto *button = new QToolButton(m_tree);
    button->setText(QStringLiteral("..."));
    button->setObjectName(QStringLiteral("PropertyGridButton%1").arg(item->Id()));
    // The button holds the item by raw pointer and so must not outlive it; as an item widget it is
    // removed when its row is.
    connect(button, &QToolButton::clicked, this, [this, item] { PressButton(item); });
    m_tree->setItemWidget(item->row(), kPropertyButtonColumn, button);
}

void PropertyGrid::PressButton(PropertyGridItem *item)
{
    // Clicks and calls by the program both pass here, so the signal is the same for either, and a
    // null item is ignored.
    if (item && item->HasButton())
        emit buttonClicked(item);
}

} // namespace xtp
