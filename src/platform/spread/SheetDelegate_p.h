#pragma once

// Draws the cells of a SheetView by cell type and gives each editable cell type its editor.

#include <QStyledItemDelegate>

namespace spread {

class SheetView;
class SheetModel;

class SheetDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SheetDelegate(SheetView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    SheetModel *sheet() const;
    void paintContent(QPainter *painter, const QStyleOptionViewItem &option, int col, int row, QRect rect) const;
    // Draws a scroll bar at the right of a cell whose text is longer than it; returns the bar's left.
    int paintTextScrollBar(QPainter *painter, const QStyleOptionViewItem &option, const QRect &cell,
                           const QRect &textRect, const QString &text) const;
    // A cell of several lines this tall scrolls a text longer than itself.
    static constexpr int kScrolledTextLines = 3;
    QRect overflowRect(int col, int row, const QRect &rect, int textWidth) const;
    SheetView *m_view;
};

} // namespace spread
