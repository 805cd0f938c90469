// The design tree's mouse: clicks, double clicks, the tree menu and dragging fields and cell
// properties onto the sheet.

#include "forms/designer/Frm_GridDes.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "query/DBRESets_Cls.h"
#include "widgets/KeyedTree.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// The tags are compared with KeyedTree::Tag to tell what kind of node the mouse is on, and
// NodeClick files the field nodes it adds under the first one, so both sides must keep the same
// text.
const QString kDragTagField = QStringLiteral("Field_");
const QString kDragTagCellPro = QStringLiteral("FieldPro_");
const QString kDragTagDataSet = QStringLiteral("#KSel_");
const QString kDragTagArea = QStringLiteral("#KArea_");
// Unlike the tags above, this is compared with a node's key. It is also the prefix of the sheet
// tag of a cell that holds a dropped cell property.
const QString kDragRootFieldPro = QStringLiteral("RootFieldPro");

// The zone numbers double as the icon numbers that dragCursorOf and RunTreeDrag fetch from
// imlToolbarIcons. This one lies outside the run 73 to 77, so fpSprCell_DragOver leaves the
// picture of a dragged cell property alone.
constexpr qint16 kZoneCellPro = 71;
// The five field zones must stay consecutive, with this one lowest and the centre highest, because
// fpSprCell_DragOver tests them as a range.
constexpr qint16 kZoneAbove = 73;
constexpr qint16 kZoneBelow = 74;
constexpr qint16 kZoneLeft = 75;
constexpr qint16 kZoneRight = 76;
constexpr qint16 kZoneCentre = 77;

// The four sides in the order the outline reads and restores them.
constexpr spread::BorderSide kDragSides[4] = {spread::BorderBottom, spread::BorderTop, spread::BorderLeft,
                                              spread::BorderRight};

// The column name of a field node: its key after the data set's key.
QString dragColumnOf(const QString &fieldKey)
{
    // Only the first dot separates: "K3.Amount" gives "Amount" and "K3.a.b" gives "a.b", while a
    // key without a dot comes back whole.
    const qsizetype dot = fieldKey.indexOf(QLatin1Char('.'));
    return dot < 0 ? fieldKey : fieldKey.mid(dot + 1);
}

// The tree's mouse moves with a button held and its right-button releases, for the window.
class GridDesTreeMouse : public QObject
{
public:
    GridDesTreeMouse(QObject *parent, std::function<void(Qt::MouseButtons)> moved,
                     std::function<void(Qt::MouseButton, QPoint)> released)
        : QObject(parent), m_moved(std::move(moved)), m_released(std::move(released))
    {
    }

protected:
    // The events are only watched. The base class returns false, so the tree still gets them and
    // does its own selecting and scrolling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            m_moved(static_cast<QMouseEvent *>(event)->buttons());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_released(mouse->button(), mouse->globalPosition().toPoint());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(Qt::MouseButtons)> m_moved;
    std::function<void(Qt::MouseButton, QPoint)> m_released;
};

QCursor dragCursorOf(const xtp::ImageList &pictures, qint16 zone)
{
    // The hot spot is the picture's top left corner, so the position the sheet reports is the tip
    // of the picture and not its middle.
    return QCursor(pictures.Icon(zone).pixmap(32, 32), 0, 0);
}

} // namespace

// Both the drag data and the sheet's accepted type come from here, which keeps the two equal.
QString Frm_GridDes::TreeDragMimeType() { return QStringLiteral("application/x-korvane-designer-node"); }

void Frm_GridDes::ConnectTreeDrag()
{
    // A scroll area's mouse events arrive at its viewport, so the filter sits there and not on
    // TreeV itself. TreeV is the filter's parent and deletes it.
    TreeV->viewport()->installEventFilter(new GridDesTreeMouse(
        TreeV, [this](Qt::MouseButtons buttons) { TreeV_MouseMove(buttons); },
        [this](Qt::MouseButton button, QPoint at) { TreeV_MouseUp(button, at); }));
    fpSprCell->setDropMimeType(TreeDragMimeType());
    connect(fpSprCell, &spread::SheetView::dragOver, this,
            [this](const QPoint &pos, int state, QObject *source) { fpSprCell_DragOver(pos, state, source); });
    connect(fpSprCell, &spread::SheetView::dragDrop, this,
            [this](const QPoint &pos, QObject *source) { fpSprCell_DragDrop(pos, source); });
}

void Frm_GridDes::TreeV_MouseMove(Qt::MouseButtons buttons)
{
    // Moves without the left button do nothing, so the right button stays free for the menu that
    // TreeV_MouseUp opens.
    if (!(buttons & Qt::LeftButton))
        return;
    if (m_onlyFormat) {
        MessageHandler::current().showNotice(
            QStringLiteral("当前只是表单格式修改状态，如果需要修改数据项，请使用表单修改工具打开。"), 2, QString(), false,
            QString());
        return;
    }
    // A field starts in the centre zone, which writes no label, so a drop before any zone has been
    // worked out binds the field alone. Nodes with other tags cannot be dragged.
    const QTreeWidgetItem *node = TreeV->currentItem();
    const QString tag = node ? KeyedTree::Tag(node) : QString();
    if (tag == kDragTagField)
        m_dragZone = kZoneCentre;
    else if (tag == kDragTagCellPro)
        m_dragZone = kZoneCellPro;
    else
        return;
    // Override cursors form a stack, so this one needs its matching restore. RunTreeDrag returns
    // only when the drag has ended, and in between fpSprCell_DragOver swaps the picture without
    // adding to the stack.
    QApplication::setOverrideCursor(dragCursorOf(imlToolbarIcons, m_dragZone));
    RunTreeDrag();
    QApplication::restoreOverrideCursor();
}

void Frm_GridDes::RunTreeDrag()
{
    // Neither object is deleted here: the drag owns its data once setMimeData has run, and Qt
    // disposes of the drag after exec.
    auto *drag = new QDrag(TreeV);
    auto *data = new QMimeData;
    // The key travels as the payload, but fpSprCell_DragDrop reads the node from TreeV's current
    // item, which therefore has to stay the same during the drag.
    data->setData(TreeDragMimeType(), KeyedTree::Key(TreeV->currentItem()).toUtf8());
    data->setProperty("source", QVariant::fromValue<QObject *>(TreeV));
    drag->setMimeData(data);
    drag->setPixmap(imlToolbarIcons.Icon(m_dragZone).pixmap(32, 32));
    // This blocks in its own event loop; the sheet's drag-over and drop handlers run before it
    // returns.
    drag->exec(Qt::CopyAction);
}

void Frm_GridDes::restoreOutline()
{
    // Without an outlined cell there is nothing to put back, so the call may be repeated freely,
    // as drag-over and drop both do.
    if (m_outlineCol >= 1 && m_outlineRow >= 1) {
        spread::SheetModel *sheet = fpSprCell->sheet();
        const spread::SheetRange cell(m_outlineCol, m_outlineRow);
        for (int i = 0; i < 4; ++i)
            sheet->setBorder(cell, kDragSides[i], spread::BorderStyle(m_outlineStyles[i]),
                             vb::colorFromVb(m_outlineColour));
    }
    // Any value below 1 means no outline. It also makes the next drag-over of the same cell draw
    // the outline afresh.
    m_outlineCol = m_outlineRow = -2;
}

void Frm_GridDes::fpSprCell_DragOver(const QPoint &pos, int state, QObject *source)
{
    if (source != TreeV)
        return;
    try {
        spread::SheetModel *sheet = fpSprCell->sheet();
        const spread::SheetPos at = fpSprCell->cellAt(pos);
        m_dragCol = at.col;
        m_dragRow = at.row;
        const spread::SheetPos last = fpSprCell->lastVisibleCell();
        m_lastVisibleCol = last.col;
        m_lastVisibleRow = last.row;
        if (state == 2) {
            restoreOutline();
            return;
        }
        // The outline is redrawn only when the pointer enters another cell. Reading the borders
        // again on the same cell would store the blue marking as if it were the cell's own, and
        // restoreOutline would then leave it there.
        if (m_dragCol >= 1 && m_dragRow >= 1 && (m_dragCol != m_outlineCol || m_dragRow != m_outlineRow)) {
            restoreOutline();
            for (int i = 0; i < 4; ++i) {
                const spread::CellBorder border = sheet->border(m_dragCol, m_dragRow, kDragSides[i]);
                m_outlineStyles[i] = qint32(border.style);
                m_outlineColour = qint32(vb::vbFromColor(border.color));
            }
            sheet->setBorder(spread::SheetRange(m_dragCol, m_dragRow), spread::BorderAll, spread::BorderStyle::Solid,
                             QColor(0, 0, 255));
            m_outlineCol = m_dragCol;
            m_outlineRow = m_dragRow;
        }
        // Holding the pointer over column or row 0 scrolls back by one line per event, and holding
        // it over the last visible one scrolls on, so cells outside the view can be reached during
        // a drag.
        if (fpSprCell->firstVisibleCol() > 1 && m_dragCol == 0)
            fpSprCell->setFirstVisibleCol(fpSprCell->firstVisibleCol() - 1);
        if (fpSprCell->firstVisibleRow() > 1 && m_dragRow == 0)
            fpSprCell->setFirstVisibleRow(fpSprCell->firstVisibleRow() - 1);
        if (m_lastVisibleCol < sheet->maxCols() && m_dragCol == m_lastVisibleCol)
            fpSprCell->setFirstVisibleCol(fpSprCell->firstVisibleCol() + 1);
        if (m_lastVisibleRow < sheet->maxRows() && m_dragRow == m_lastVisibleRow)
            fpSprCell->setFirstVisibleRow(fpSprCell->firstVisibleRow() + 1);

        // Only a dragged field has a label side to choose.
        if (m_dragZone < kZoneAbove || m_dragZone > kZoneCentre)
            return;
        const QRect rect = fpSprCell->cellRect(m_dragCol, m_dragRow);
        if (rect.isEmpty())
            return;
        // The cell is cut into thirds; the left and right thirds take the full height, and only
        // the middle column is split again. In a cell 90 wide and 30 high, x offset 70 means
        // right, while x offset 45 means above at y offset 5, centre at 15 and below at 25.
        const int a = rect.width() / 3, b = rect.height() / 3;
        const int x0 = rect.left(), y0 = rect.top();
        if (pos.x() > x0 + 2 * a)
            m_dragZone = kZoneRight;
        else if (pos.x() >= x0 + a)
            m_dragZone = pos.y() > y0 + 2 * b ? kZoneBelow : pos.y() >= y0 + b ? kZoneCentre : kZoneAbove;
        else
            m_dragZone = kZoneLeft;
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(dragCursorOf(imlToolbarIcons, m_dragZone));
    } catch (...) {
        // A drag-over that fails changes nothing more; the next one starts afresh.
    }
}

void Frm_GridDes::fpSprCell_DragDrop(const QPoint &pos, QObject *source)
{
    if (source != TreeV)
        return;
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node)
        return;
    const QString tag = KeyedTree::Tag(node);
    if (tag != kDragTagField && tag != kDragTagCellPro)
        return;
    // The outline goes before the cell is checked, so that a drop outside the cells also takes the
    // marking off the sheet.
    restoreOutline();
    const spread::SheetPos at = fpSprCell->cellAt(pos);
    if (at.col < 1 || at.row < 1)
        return;
    spread::SheetModel *sheet = fpSprCell->sheet();
    // Mind the order of arguments: the sheet takes column before row, while MoveCellPro and
    // SetCellField take row before column.
    const spread::SheetRange cell(at.col, at.row);
    const QString key = KeyedTree::Key(node);
    const QString text = node->text(0);
    try {
        if (tag == kDragTagCellPro) {
            sheet->setCellType(cell, spread::CellType::Edit);
            sheet->setLocked(cell, false);
            // What is left after the key loses its first character, which "[#" replaces. With key
            // "7" and text "7[Amount]", the rest is "[Amount]" and the cell shows "[#Amount]".
            const QString rest = QString(text).remove(key);
            if (rest.size() > 1)
                sheet->setText(cell, QStringLiteral("[#") + rest.mid(1));
            sheet->setTag(cell, kDragRootFieldPro + QLatin1Char('.') + key);
            MoveCellPro(key, at.row, at.col);
            // The same value marks a change in the command dispatcher; SaveDesign sets it back to
            // 0 once the design is stored.
            m_designChanged = 6;
            TreeV_NodeClick(TreeV->currentItem());
            return;
        }
        // The full name is the data set's key, a dot and the column: a node "K3.Amount" under "K3"
        // gives "K3.Amount". It goes both into the cell's tag and to SetCellField.
        const QString parentKey = node->parent() ? KeyedTree::Key(node->parent()) : QString();
        const QString fullName = parentKey + QLatin1Char('.') + dragColumnOf(key);
        sheet->setLocked(cell, false);
        sheet->setText(cell, QStringLiteral("[#") + text + QLatin1Char(']'));
        sheet->setTag(cell, fullName);
        SetCellField(at.row, at.col, fullName);
        m_designChanged = 6;

        // The field's caption goes into the neighbour on the side chosen while dragging. Dropped
        // on column 3, row 5 with the left zone, it lands in column 2, row 5; the centre zone ends
        // here without one.
        int labelCol = at.col, labelRow = at.row;
        switch (m_dragZone) {
        case kZoneAbove: --labelRow; break;
        case kZoneBelow: ++labelRow; break;
        case kZoneLeft: --labelCol; break;
        case kZoneRight: ++labelCol; break;
        default: return;
        }
        // From here on only the label is at stake. If the neighbour lies off the sheet, or the
        // user does not answer 6 to the question about overwriting, the binding made above stays.
        if (labelCol < 1 || labelRow < 1 || labelCol > sheet->maxCols() || labelRow > sheet->maxRows())
            return;
        const QString present = sheet->text(labelCol, labelRow);
        if (!present.isEmpty()
            && PublicFunction_Bas::ShowMsg(QStringLiteral("存在字符【") + present + QStringLiteral("】\r\n是否覆盖"), 68)
                   != 6)
            return;
        sheet->setText(labelCol, labelRow, text);
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("IN fpSprCell_DragDrop"), 2, false);
    }
}

void Frm_GridDes::TreeV_NodeClick(QTreeWidgetItem *)
{
    // The argument is ignored in favour of the current item, so the drop handler can call this
    // directly to refresh the view.
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node)
        return;
    try {
        if (KeyedTree::Tag(node) == kDragTagDataSet) {
            const QString key = KeyedTree::Key(node);
            // Fields are added when a data set is first clicked; later clicks find children and
            // skip this. The table is looked up by the key without its first character, "K12" as
            // "12", while the field nodes keep the whole key.
            if (node->childCount() == 0 && m_dataSets) {
                if (const std::shared_ptr<TTable_Cls> table = m_dataSets->GetTable(key.mid(1))) {
                    // Keyed by full name, so that data sets over one ledger each get every column.
                    for (const std::shared_ptr<TField> &field : table->Fields_())
                        AddTreeNode(key + QLatin1Char('.') + field->Name_Str(), field->cViewName_str(), key,
                                    kDragTagField, 68);
                }
                node->setExpanded(true);
            }
            setCurrentRelation(EditGrid->GetRaleWillAdd(key, 0));
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("IN TreeV_NodeClick"), 2, false);
    }
    // This runs for every kind of node, and also after an error trapped above.
    PrperGdView(true);
}

void Frm_GridDes::TreeV_DblClick()
{
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node || KeyedTree::Tag(node) != kDragTagField)
        return;
    // The name is built as in fpSprCell_DragDrop, so both ways of binding a field give the cell
    // the same tag. The target here is the active cell, and no label is written.
    const QString parentKey = node->parent() ? KeyedTree::Key(node->parent()) : QString();
    const QString fullName = parentKey + QLatin1Char('.') + dragColumnOf(KeyedTree::Key(node));
    const int col = fpSprCell->activeCol();
    const int row = fpSprCell->activeRow();
    spread::SheetModel *sheet = fpSprCell->sheet();
    sheet->setText(col, row, QStringLiteral("[#") + node->text(0) + QLatin1Char(']'));
    sheet->setTag(col, row, fullName);
    SetCellField(row, col, fullName);
    // A binding is a change of the design like a drop, so that closing asks to save it.
    m_designChanged = 6;
}

void Frm_GridDes::TreeV_MouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton || m_onlyFormat)
        return;
    const QTreeWidgetItem *node = TreeV->currentItem();
    if (!node)
        return;
    const QString tag = KeyedTree::Tag(node);
    const QString key = KeyedTree::Key(node);
    // Cell properties and areas can only be deleted, data sets can also move up, and the root of
    // the cell properties offers only building from the sheet. Other nodes get no menu.
    bool up = false, fromSheet = false, remove = false;
    if (tag == kDragTagCellPro || tag == kDragTagArea) {
        remove = true;
    } else if (tag == kDragTagDataSet) {
        up = remove = true;
    } else if (key == kDragRootFieldPro) {
        fromSheet = true;
    } else {
        return;
    }
    xtp::CommandBar *menu = nullptr;
    // The menu is found by the title InitCommandBars gave it, so the two texts must agree.
    for (xtp::CommandBar *bar : CommandBars->findChildren<xtp::CommandBar *>())
        if (bar->Title() == QLatin1String("Popu2"))
            menu = bar;
    if (!menu)
        return;
    // One menu object serves all nodes, so each entry is set both ways every time; otherwise the
    // state from the node clicked before would remain.
    const std::pair<int, bool> states[] = {{102, up}, {149, fromSheet}, {52, remove}};
    for (const auto &[id, enabled] : states)
        if (xtp::CommandControl *control = menu->FindControl(id))
            control->SetEnabled(enabled);
    menu->ShowPopup(globalPos);
}
