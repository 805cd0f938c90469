/*
 * Shows a SheetModel in a QTableView and turns user actions into signals that carry 1-based column
 * and row numbers, with 0 standing for the headers. Model signals drive the sync methods, which
 * copy sizes, hidden state, spans and settings into the view. Edits, pastes and check box clicks
 * go the other way, into the model and then through userChanged, which can write them to the bound
 * record set. Two shared values steer this: programDepth is raised while code rather than the user
 * makes a change and silences signals such as leaveCell, and syncing keeps sizes applied from the
 * model from being stored back.
 */
#include "platform/spread/SheetView.h"
#include "platform/spread/SheetView_p.h"

#include "platform/spread/SheetDelegate_p.h"

#include "core/TrappedError.h"
#include "platform/ado/Recordset.h"

#include <QLineEdit>
#include <QTimer>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <utility>

namespace spread {

// ---------------------------------------------------------------------------------------------
// SheetViewPrivate

QModelIndex SheetViewPrivate::indexOf(int col, int row) const
{
    // Sheet cells count from 1 with the column first, model indexes from 0 with the row first:
    // column 3, row 5 becomes index(4, 2). Without a model the index is invalid, so callers that
    // act on it test it first.
    return model ? model->index(row - 1, col - 1) : QModelIndex();
}

// Events arrive in the coordinates of a viewport or header part. The view's signals and cellAt use
// the coordinates of the whole widget, so each position is mapped here first.
QPoint SheetViewPrivate::toWidget(const QWidget *from, const QPoint &p) const { return from->mapTo(q, p); }

// Every connection has q as its receiver, which is what lets disconnectModel drop them all at once
// when another sheet is set.
void SheetViewPrivate::connectModel()
{
    QObject::connect(model, &SheetModel::spansChanged, q, [this] { syncSpans(); });
    QObject::connect(model, &SheetModel::settingsChanged, q, [this] { syncSettings(); });
    QObject::connect(model, &SheetModel::rowLayoutChanged, q, [this](int row) { syncRows(row); });
    QObject::connect(model, &SheetModel::colLayoutChanged, q, [this](int col) { syncCols(col); });
    // Rows and columns that come or go keep the sizes the model holds for them.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, q, [this] {
        // While redraw is off an insert only leaves a mark. setRedraw then syncs once at the end,
        // instead of walking all rows after each insert.
        if (redrawOff > 0)
            heldRows = true;
        else
            syncRows(-1);
    });
    QObject::connect(model, &QAbstractItemModel::columnsInserted, q, [this] {
        if (redrawOff > 0)
            heldCols = true;
        else
            syncCols(-1);
    });
    // Settings come first because they set the frozen counts, which decide which rows and columns
    // the next two calls hide.
    QObject::connect(model, &QAbstractItemModel::modelReset, q, [this] {
        syncSettings();
        syncRows(-1);
        syncCols(-1);
        syncSpans();
    });
}

void SheetViewPrivate::disconnectModel()
{
    if (model)
        QObject::disconnect(model, nullptr, q, nullptr);
}

// Takes over the model's settings. A change in the frozen counts costs a full resync, so that part
// runs only when they differ from the counts held here.
void SheetViewPrivate::syncSettings()
{
    const SheetSettings &s = model->settings();
    q->horizontalHeader()->setVisible(s.colHeadersShown);
    q->verticalHeader()->setVisible(s.rowHeadersShown);
    // QTableView has one switch for both directions of grid lines, so the grid is drawn only if
    // both directions are wanted as well as the grid itself.
    q->setShowGrid(s.gridShown && s.gridHorizontal && s.gridVertical);
    q->setGridStyle(s.gridDotted ? Qt::DotLine : Qt::SolidLine);
    q->setTabKeyNavigation(s.tabMovesCells);
    if (s.frozenCols != frozenCols || s.frozenRows != frozenRows) {
        frozenCols = std::max(0, s.frozenCols);
        frozenRows = std::max(0, s.frozenRows);
        // The scroll values count hidden sections after the frozen ones, so they mean nothing once
        // the frozen count changes. They go back to 0 before the syncs below work out again what
        // is hidden.
        hScroll = vScroll = 0;
        q->setHorizontalScrollMode(frozenCols > 0 ? QAbstractItemView::ScrollPerItem : QAbstractItemView::ScrollPerPixel);
        q->setVerticalScrollMode(frozenRows > 0 ? QAbstractItemView::ScrollPerItem : QAbstractItemView::ScrollPerPixel);
        q->horizontalHeader()->setOffset(0);
        q->verticalHeader()->setOffset(0);
        syncRows(-1);
        syncCols(-1);
        q->updateGeometries();
    }
}

// Scrolls a direction that has frozen sections. The value is the number of sections hidden right
// after the frozen ones, so scrolling means hiding or showing sections rather than moving the
// contents.
void SheetViewPrivate::setScroll(bool horizontal, int value)
{
    int &current = horizontal ? hScroll : vScroll;
    if (value == current)
        return;
    // Only the sections between the old and the new value change their state. With 2 frozen
    // columns, going from 0 to 3 touches columns 3 to 5, and going back from 3 to 1 touches 4 and
    // 5.
    const int from = std::min(value, current), to = std::max(value, current);
    // Stored before the loop, so that syncCols and syncRows decide by the new value which sections
    // are scrolled away.
    current = value;
    const int frozen = horizontal ? frozenCols : frozenRows;
    for (int i = frozen + from + 1; i <= frozen + to; ++i) {
        if (horizontal)
            syncCols(i);
        else
            syncRows(i);
    }
    QScrollBar *bar = horizontal ? q->horizontalScrollBar() : q->verticalScrollBar();
    if (bar->value() != value) {
        // The bar only has to show the new value. Were its signal let through, it would come back
        // here by way of scrollContentsBy.
        const QSignalBlocker block(bar);
        bar->setValue(value);
    }
}

// Brings a section into view where sections are frozen. False means the direction has none and
// ordinary scrolling must do the work; scrollTo relies on this answer.
bool SheetViewPrivate::reveal(bool horizontal, int section)
{
    const int frozen = horizontal ? frozenCols : frozenRows;
    if (frozen <= 0)
        return false;
    if (section <= frozen)
        return true;
    const int scrolled = horizontal ? hScroll : vScroll;
    // The section is hidden by scrolling, so it becomes the first one after the frozen part. With
    // 2 frozen columns and 3 scrolled away, column 4 gives 4 - 2 - 1 = 1, which leaves only column
    // 3 hidden.
    if (section <= frozen + scrolled) {
        setScroll(horizontal, section - frozen - 1);
        return true;
    }
    const int extent = horizontal ? q->viewport()->width() : q->viewport()->height();
    const int last = horizontal ? model->maxCols() : model->maxRows();
    auto end = [&] {
        return horizontal ? q->columnViewportPosition(section - 1) + q->columnWidth(section - 1)
                          : q->rowViewportPosition(section - 1) + q->rowHeight(section - 1);
    };
    // Hides one more section at a time until the far edge of the wanted one fits. The limit stops
    // the loop when the section stands right after the frozen part, so one larger than the
    // viewport does not scroll itself away.
    while (end() > extent && (horizontal ? hScroll : vScroll) < std::min(section - frozen - 1, last - frozen - 1))
        setScroll(horizontal, (horizontal ? hScroll : vScroll) + 1);
    return true;
}

// Spans are rebuilt from nothing, since the view does not know which of its old ones the model
// still holds. Ranges that start below 1, such as header cells or whole rows and columns, have no
// place in the table's own grid and are left out.
void SheetViewPrivate::syncSpans()
{
    q->clearSpans();
    for (const SheetRange &s : model->spans())
        if (s.row >= 1 && s.col >= 1)
            q->setSpan(s.row - 1, s.col - 1, s.rowCount(), s.colCount());
}

namespace {

// Sizes of every section applied at once: a header that repaints works out the place of each
// section it resizes, which on a wide sheet is a walk over all sections per section.
class SheetViewHeaderSizing
{
public:
    // Takes hold only for a full sync and only if the header may repaint at this moment. If
    // updates are already off, as under setRedraw(false), m_header stays null and the destructor
    // does not turn them on too early.
    SheetViewHeaderSizing(QHeaderView *header, bool all) : m_header(all && header->updatesEnabled() ? header : nullptr)
    {
        if (m_header)
            m_header->setUpdatesEnabled(false);
    }
    ~SheetViewHeaderSizing()
    {
        if (m_header)
            m_header->setUpdatesEnabled(true);
    }
    SheetViewHeaderSizing(const SheetViewHeaderSizing &) = delete;
    SheetViewHeaderSizing &operator=(const SheetViewHeaderSizing &) = delete;

private:
    QHeaderView *m_header;
};

} // namespace

// Applies heights and hidden state from the model: -1 stands for all rows and the default height,
// 0 for the column-header row alone, and any other number for that one row.
void SheetViewPrivate::syncRows(int row)
{
    QHeaderView *vh = q->verticalHeader();
    // Resizing a section makes the header emit sectionResized. The flag tells the handler in the
    // constructor that the size came from the model, so it is not converted and stored again.
    syncing = true;
    const SheetViewHeaderSizing sizing(vh, row == -1);
    const int first = row == -1 ? 1 : row, last = row == -1 ? model->maxRows() : row;
    if (row == -1)
        vh->setDefaultSectionSize(SheetModel::pixelsFromRowHeight(model->settings().defaultRowHeight));
    // For row 0 the range runs from 1 to 0 and the loop does nothing. A row past the end of the
    // sheet is skipped in the same way.
    for (int r = std::max(1, first); r <= std::min(last, model->maxRows()); ++r) {
        // A row can be hidden by the model or by scrolling past frozen rows. The header knows one
        // hidden state, so both are joined here, and scrolling back does not show a row the model
        // hides.
        const bool hidden = model->isRowHidden(r) || scrolledAwayRow(r);
        if (q->isRowHidden(r - 1) != hidden)
            q->setRowHidden(r - 1, hidden);
        const int px = SheetModel::pixelsFromRowHeight(model->rowHeight(r));
        // A hidden section reports a size of 0, so comparing it would find a difference each time.
        // Its size is applied by the sync that shows it again.
        if (!hidden && vh->sectionSize(r - 1) != px)
            vh->resizeSection(r - 1, px);
    }
    if (row <= 0) { // the column-header row
        QHeaderView *hh = q->horizontalHeader();
        // A header height equal to the default counts as not set, and the header then takes the
        // height its own font and style ask for.
        if (model->rowHeight(0) != model->settings().defaultRowHeight)
            hh->setFixedHeight(SheetModel::pixelsFromRowHeight(model->rowHeight(0)));
        else
            hh->setFixedHeight(hh->sizeHint().height());
    }
    syncing = false;
}

// The counterpart of syncRows: -1 stands for all columns and the default width, 0 for the
// row-header column alone, any other number for one column.
void SheetViewPrivate::syncCols(int col)
{
    QHeaderView *hh = q->horizontalHeader();
    syncing = true;
    const SheetViewHeaderSizing sizing(hh, col == -1);
    const int first = col == -1 ? 1 : col, last = col == -1 ? model->maxCols() : col;
    if (col == -1)
        hh->setDefaultSectionSize(SheetModel::pixelsFromColWidth(model->settings().defaultColWidth));
    for (int c = std::max(1, first); c <= std::min(last, model->maxCols()); ++c) {
        const bool hidden = model->isColHidden(c) || scrolledAwayCol(c);
        if (q->isColumnHidden(c - 1) != hidden)
            q->setColumnHidden(c - 1, hidden);
        const int px = SheetModel::pixelsFromColWidth(model->colWidth(c));
        if (!hidden && hh->sectionSize(c - 1) != px)
            hh->resizeSection(c - 1, px);
    }
    // Unlike the column header in syncRows, the row header is left alone when its width equals the
    // default, so an earlier fixed width stays in force.
    if (col <= 0 && model->colWidth(0) != model->settings().defaultColWidth)
        q->verticalHeader()->setFixedWidth(SheetModel::pixelsFromColWidth(model->colWidth(0)));
    syncing = false;
}

// Called after the user's value is already in the model. The old value is passed along because a
// record set that refuses the new one makes the cell go back to it.
void SheetViewPrivate::userChanged(int col, int row, const QVariant &oldValue)
{
    const QString field = model->colDataField(col);
    // Only rows that have a bookmark belong to a record. Row 3 uses bookmarks.at(2), so with two
    // bookmarks a change in row 3 stays in the sheet alone.
    if (recordset && dataWriteBack && !field.isEmpty() && row >= 1 && row <= bookmarks.size()) {
        try {
            // The record set may stand on another record, so it is moved to this row's record
            // before the field is set and Update stores it.
            recordset->setBookmark(bookmarks.at(row - 1));
            const QVariant v = model->value(col, row);
            recordset->Field(field).setValue(v);
            recordset->Update();
        } catch (const TrappedError &) {
            // The record set refused the value: the cell shows the record's value again.
            try {
                // The pending change is dropped so that it does not cling to the record. A failure
                // here is swallowed, because the cell must be put back in either case.
                recordset->CancelUpdate();
            } catch (const TrappedError &) {
            }
            ++programDepth;
            model->setValue(col, row, oldValue);
            --programDepth;
            // A refused change ends here: the sheet is not marked as changed and cellChanged is
            // not sent.
            return;
        }
    }
    model->setChanged(true);
    // When the cell is the one being edited, the change is remembered until closeEditor, which
    // passes it on with editModeChanged.
    if (editIndex.isValid() && editIndex.column() + 1 == col && editIndex.row() + 1 == row)
        editChanged = true;
    emit q->cellChanged(col, row);
}

// The old value is read before setData overwrites it, as userChanged needs it. buttonClicked goes
// out in between, when the model has the new state but the record does not.
void SheetViewPrivate::toggleCheck(int col, int row)
{
    if (!model->isUserEditable(col, row))
        return;
    const QVariant old = model->value(col, row);
    model->setData(indexOf(col, row), old.toInt() != 0 ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    emit q->buttonClicked(col, row);
    userChanged(col, row, old);
}

// A locked cell stops the button only while the sheet is protected. Nothing in the model changes
// here, so userChanged is not called.
void SheetViewPrivate::pressButton(int col, int row)
{
    if (model->settings().protect && model->isLocked(col, row))
        return;
    emit q->buttonClicked(col, row);
}

// Steps are cut off at the edges of the sheet, so moving right from the last column stays there.
// With no current cell both positions count as 0, and a step of 1 leads to cell 1.
void SheetViewPrivate::moveBy(int dCol, int dRow)
{
    const int col = std::clamp(q->activeCol() + dCol, 1, std::max(1, model->maxCols()));
    const int row = std::clamp(q->activeRow() + dRow, 1, std::max(1, model->maxRows()));
    const QModelIndex idx = indexOf(col, row);
    if (idx.isValid())
        q->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
}

// Finds the cell Tab goes to on a protected sheet, walking along the rows and wrapping at the end.
// In a sheet of 3 columns and 2 rows, the step after column 3, row 2 is column 1, row 1.
QModelIndex SheetViewPrivate::nextUserCell(bool back) const
{
    const int cols = model->maxCols(), rows = model->maxRows();
    if (cols < 1 || rows < 1)
        return {};
    // A protected sheet with its unlocked cells far apart is walked once, not without end.
    const qint64 cells = qint64(cols) * rows;
    // Above this size no search is made: 500 columns by 10,000 rows are 5,000,000 cells and give
    // an invalid index. moveCursor then falls back to the table's own step.
    if (cells > 4'000'000)
        return {};
    int col = std::clamp(q->activeCol(), 1, cols), row = std::clamp(q->activeRow(), 1, rows);
    // Walking back from inside a merged block would meet that block's own first cell. Starting
    // from its first cell leads to the one before the block.
    if (back) {
        const SheetRange block = model->spanAt(col, row);
        col = block.col;
        row = block.row;
    }
    // The last of these steps lands on the starting cell again, so a sheet with a single editable
    // cell still gives a result.
    for (qint64 step = 0; step < cells; ++step) {
        if (back ? --col < 1 : ++col > cols) {
            col = back ? cols : 1;
            row += back ? -1 : 1;
            if (row < 1)
                row = rows;
            else if (row > rows)
                row = 1;
        }
        if (model->isRowHidden(row) || model->isColHidden(col))
            continue;
        const SheetRange block = model->spanAt(col, row);
        // A merged block is visited once, at its top left cell; the cells it covers are passed
        // over.
        if (block.col != col || block.row != row)
            continue;
        if (model->isUserEditable(col, row))
            return indexOf(col, row);
    }
    return {};
}

// False only when Enter has no action of its own, and keyPressEvent then hands the key to the
// table. In the other cases the key counts as used, even if the cell could not move.
bool SheetViewPrivate::moveByEnter()
{
    switch (model->settings().enterAction) {
    case EnterAction::None: return false;
    case EnterAction::Up: moveBy(0, -1); break;
    case EnterAction::Down: moveBy(0, 1); break;
    case EnterAction::Left: moveBy(-1, 0); break;
    case EnterAction::Right: moveBy(1, 0); break;
    // Goes along the row and then to the start of the next one. From column 5, the last, the step
    // is 1 - 5 = -4 columns and 1 row, which ends in column 1. On the last cell of the sheet
    // nothing moves.
    case EnterAction::Next:
        if (q->activeCol() < model->maxCols())
            moveBy(1, 0);
        else if (q->activeRow() < model->maxRows())
            moveBy(1 - q->activeCol(), 1);
        break;
    }
    return true;
}

// Keeps the record set on the record of the current row, so code that reads it sees what the user
// stands on. Rows without a bookmark leave its position alone.
void SheetViewPrivate::followRow(int row)
{
    if (!recordset || row < 1 || row > bookmarks.size())
        return;
    try {
        recordset->setBookmark(bookmarks.at(row - 1));
    } catch (const TrappedError &) {
        // The record is gone from the set (deleted or filtered out): the position stays.
    }
}

// Gives the sheet column of each field, in the order of the fields and without regard to case. One
// field with no column makes the whole answer empty, which load takes as a sign to lay out the
// columns anew.
QList<int> SheetViewPrivate::boundColumns(const QStringList &fields) const
{
    QList<int> columns;
    for (const QString &field : fields) {
        int bound = 0;
        for (int col = 1; col <= model->maxCols() && bound == 0; ++col)
            if (model->colDataField(col).compare(field, Qt::CaseInsensitive) == 0)
                bound = col;
        if (bound == 0)
            return {};
        columns << bound;
    }
    return columns;
}

// Fills the sheet from the record set and notes one bookmark per row, so that bookmarks.at(row -
// 1) leads back to the record. With keepColumns the columns keep their places as long as every
// field is still bound to one.
void SheetViewPrivate::load(bool keepColumns)
{
    // Done before the check below, so with no record set the rows lose their tie to the old one
    // while their cells stay as they are.
    bookmarks.clear();
    if (!recordset || !model)
        return;
    ++programDepth;
    model->beginUpdate();
    ado::Fields fields = recordset->Fields();
    const int n = fields.Count();
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << fields.Item(i).Name();
    QList<int> columns = keepColumns ? boundColumns(names) : QList<int>();
    // Either a fresh load or a field without a column: everything is cleared and field i goes to
    // column i + 1.
    if (columns.isEmpty()) {
        model->clearContent(SheetRange(-1, -1));
        model->setMaxCols(n);
        for (int i = 0; i < n; ++i) {
            columns << i + 1;
            model->setColDataField(i + 1, names.at(i));
        }
    } else if (model->maxRows() > 0 && model->maxCols() > 0) {
        // The rows come anew; the header row stays as the program laid it out.
        model->clearContent(SheetRange(1, 1, model->maxCols(), model->maxRows()));
    }
    // The handlers of dataColumnConfigured run before any row is filled, so they can set up a
    // column for the values to come.
    for (int i = 0; i < n; ++i) {
        model->setText(columns.at(i), 0, names.at(i));
        emit q->dataColumnConfigured(columns.at(i), names.at(i), int(fields.Item(i).Type()));
    }
    const int count = std::max(0, int(recordset->RecordCount()));
    // The rows must exist before values are put into them. The count also limits the loop below,
    // so there are no more bookmarks than rows.
    model->setMaxRows(count);
    if (count > 0) {
        // Each field reads the current record, so the handles are taken once for every row.
        QList<ado::Field> columnFields;
        columnFields.reserve(n);
        for (int i = 0; i < n; ++i)
            columnFields << fields.Item(i);
        bookmarks.reserve(count);
        recordset->MoveFirst();
        for (int row = 1; !recordset->Eof() && row <= count; ++row) {
            bookmarks << recordset->Bookmark();
            for (int i = 0; i < n; ++i) {
                const QVariant v = columnFields.at(i).Value();
                model->setValue(columns.at(i), row, v);
                if (fillEvent)
                    emit q->dataFill(columns.at(i), row, v);
            }
            recordset->MoveNext();
        }
    }
    if (dataAutoFit)
        fitColumns(columns);
    model->endUpdate();
    --programDepth;
    // Reading has left the record set behind the last record read. This puts it back on the record
    // of the active row, or of row 1 if no cell is active.
    followRow(std::max(1, q->activeRow()));
    emit q->dataLoaded();
}

// Sets each column to its widest text, with the header row included as row 0. A column with no
// text at all ends up at the margin of 8 pixels alone.
void SheetViewPrivate::fitColumns(const QList<int> &columns)
{
    const int rows = model->maxRows();
    QFont font = model->font(1, 1);
    QFontMetrics metrics(font);
    for (int col : columns) {
        int widest = 0;
        for (int row = 0; row <= rows; ++row) {
            const QString text = model->text(col, row);
            if (text.isEmpty())
                continue;
            // Metrics are rebuilt only when the font differs from that of the last cell measured,
            // which spares the work on long runs of cells that share one font.
            if (const QFont f = model->font(col, row); f != font) {
                font = f;
                metrics = QFontMetrics(font);
            }
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        // Room for the cell's margins on both sides.
        model->setColWidth(col, SheetModel::colWidthFromPixels(widest + 8));
    }
}

// ---------------------------------------------------------------------------------------------
// SheetView

SheetView::SheetView(QWidget *parent) : SheetView(nullptr, parent) {}

SheetView::SheetView(SheetModel *model, QWidget *parent) : QTableView(parent), d(new SheetViewPrivate(this))
{
    // Made before setSheet is called at the end, because that is the sheet a null model is
    // replaced with.
    d->ownModel = new SheetModel(this);
    d->delegate = new SheetDelegate(this);
    setItemDelegate(d->delegate);
    setEditTriggers(DoubleClicked | AnyKeyPressed | EditKeyPressed);
    setSelectionMode(ExtendedSelection);
    viewport()->setMouseTracking(true);
    for (QHeaderView *h : {horizontalHeader(), verticalHeader()}) {
        // Allows sections as narrow as the model asks for; the style's own minimum would otherwise
        // widen small columns and rows.
        h->setMinimumSectionSize(0);
        h->setSectionsClickable(true);
        h->setHighlightSections(false);
        // Mouse and drag events over the headers go to the headers' own viewports. The filter lets
        // eventFilter report them in the same way as those over the cells.
        h->viewport()->installEventFilter(this);
        h->viewport()->setMouseTracking(true);
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { emit cellClicked(s + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { emit cellClicked(0, s + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit cellDoubleClicked(s + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit cellDoubleClicked(0, s + 1); });
    // Only a drag by the user gets through to the model: syncCols sets syncing while it resizes.
    // Without the test a width from the model would be rounded to pixels and stored back.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int s, int, int px) {
        if (!d->syncing && d->model) {
            d->syncing = true;
            d->model->setColWidth(s + 1, SheetModel::colWidthFromPixels(px));
            d->syncing = false;
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int s, int, int px) {
        if (!d->syncing && d->model) {
            d->syncing = true;
            d->model->setRowHeight(s + 1, SheetModel::rowHeightFromPixels(px));
            d->syncing = false;
        }
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        // The model moves the column's data; the header goes back to its natural order.
        QHeaderView *hh = horizontalHeader();
        {
            // Moving the section back would emit sectionMoved again and run this handler a second
            // time.
            const QSignalBlocker block(hh);
            hh->moveSection(newVisual, oldVisual);
        }
        const int from = oldVisual + 1, to = newVisual + 1;
        // moveCol takes the column to insert before, counted while the moved one is still in its
        // place. Dragging column 2 to place 4 calls moveCol(2, 5); dragging column 4 to place 2
        // calls moveCol(4, 2). The signal carries the places as seen, 2 and 4.
        d->model->moveCol(from, to > from ? to + 1 : to);
        emit columnMoved(from, to);
    });
    setSheet(model);
}

SheetView::~SheetView() = default;

SheetModel *SheetView::sheet() const { return d->model; }

// Null brings back the view's own empty sheet, so a model is there from the constructor on. The
// sheet that is replaced is disconnected but not deleted.
void SheetView::setSheet(SheetModel *model)
{
    if (!model)
        model = d->ownModel;
    if (d->model == model)
        return;
    d->disconnectModel();
    d->model = model;
    // The headers get their sections from the model, so it must be set before sizes, hidden state
    // and spans can be applied.
    setModel(model);
    d->connectModel();
    d->syncSettings();
    d->syncRows(-1);
    d->syncCols(-1);
    d->syncSpans();
    // The first cell becomes current through code, not by the user, so currentChanged must not ask
    // leaveCell or open an editor.
    ++d->programDepth;
    setCurrentIndex(d->indexOf(1, 1));
    --d->programDepth;
}

// 0 means that there is no current cell, so callers have to allow for a value that is not a column
// of the table.
int SheetView::activeCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

int SheetView::activeRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

// A cell outside the sheet is ignored. The raised programDepth keeps leaveCell, leaveRow and
// permanent edit mode out of it, but currentChanged still moves the record set to the new row.
void SheetView::setActiveCell(int col, int row)
{
    const QModelIndex idx = d->indexOf(col, row);
    if (!idx.isValid())
        return;
    ++d->programDepth;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    --d->programDepth;
}

// Selects a range without moving the current cell. Whole rows or columns are widened to the
// sheet's bounds, and a range that reaches past the edge is cut off there.
void SheetView::selectBlock(const SheetRange &range)
{
    SheetModel *m = d->model;
    const int c1 = range.allCols() ? 1 : range.col, c2 = range.allCols() ? m->maxCols() : range.lastCol();
    const int r1 = range.allRows() ? 1 : range.row, r2 = range.allRows() ? m->maxRows() : range.lastRow();
    const QModelIndex tl = d->indexOf(std::max(1, c1), std::max(1, r1));
    const QModelIndex br = d->indexOf(std::min(c2, m->maxCols()), std::min(r2, m->maxRows()));
    if (!tl.isValid() || !br.isValid())
        return;
    ++d->programDepth;
    selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
    --d->programDepth;
}

QList<SheetRange> SheetView::selectedBlocks() const
{
    QList<SheetRange> out;
    const int cols = d->model->maxCols(), rows = d->model->maxRows();
    for (const QItemSelectionRange &r : selectionModel()->selection()) {
        // A selection that spans the full width or height is given as -1, the form selectBlock
        // takes for whole columns and rows. In a sheet of 5 columns and 10 rows, columns 2 and 3
        // over all rows become (2, -1, 3, -1).
        const bool allCols = r.left() == 0 && r.right() == cols - 1;
        const bool allRows = r.top() == 0 && r.bottom() == rows - 1;
        out << SheetRange(allCols ? -1 : r.left() + 1, allRows ? -1 : r.top() + 1, allCols ? -1 : r.right() + 1,
                          allRows ? -1 : r.bottom() + 1);
    }
    return out;
}

void SheetView::clearBlocks() { selectionModel()->clearSelection(); }

bool SheetView::isEditing() const { return state() == EditingState && d->editor; }

// Opens or closes the editor for the program. With programDepth raised, edit does not ask
// beforeEditMode and neither edit nor closeEditor sends editModeChanged.
void SheetView::setEditMode(bool on)
{
    ++d->programDepth;
    if (on && !isEditing())
        QTableView::edit(currentIndex());
    else if (!on && isEditing()) {
        QWidget *editor = d->editor;
        // The text must be committed first, as closing alone would drop it. NoHint keeps the
        // current cell where it is.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    --d->programDepth;
}

void SheetView::setReturnLeavesMultiLineCells(bool on) { d->returnLeavesMultiLine = on; }

bool SheetView::returnLeavesMultiLineCells() const { return d->returnLeavesMultiLine; }

void SheetView::setColumnsMovable(bool on)
{
    d->columnsMovable = on;
    horizontalHeader()->setSectionsMovable(on);
}

bool SheetView::columnsMovable() const { return d->columnsMovable; }

void SheetView::setDataWriteBack(bool on) { d->dataWriteBack = on; }
bool SheetView::dataWriteBack() const { return d->dataWriteBack; }
void SheetView::setDataAutoFit(bool on) { d->dataAutoFit = on; }
bool SheetView::dataAutoFit() const { return d->dataAutoFit; }

// Calls nest: only the first off and the last matching on do any work. An on without an off is
// ignored, so the counter does not fall below 0.
void SheetView::setRedraw(bool on)
{
    if (!on) {
        if (d->redrawOff++ == 0) {
            d->model->beginUpdate();
            setUpdatesEnabled(false);
        }
    } else if (d->redrawOff > 0 && --d->redrawOff == 0) {
        d->model->endUpdate();
        // Inserts made meanwhile are caught up once, before painting is allowed again, so the rows
        // and columns do not show at the wrong size. The exchange clears the mark for the next
        // round.
        if (std::exchange(d->heldRows, false))
            d->syncRows(-1);
        if (std::exchange(d->heldCols, false))
            d->syncCols(-1);
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

bool SheetView::redraw() const { return d->redrawOff == 0; }

// Gives the cell's place in the coordinates of the whole widget, headers included. A cell that is
// hidden or lies outside the sheet gives an empty rectangle; one scrolled out of sight can still
// have a place.
QRect SheetView::cellRect(int col, int row) const
{
    SheetModel *m = d->model;
    if (col < 0 || row < 0 || col > m->maxCols() || row > m->maxRows())
        return QRect();
    if (row == 0 && col == 0)
        return horizontalHeader()->isVisible() && verticalHeader()->isVisible()
                   ? QRect(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height())
                   : QRect();
    if (row == 0) {
        QHeaderView *h = horizontalHeader();
        if (!h->isVisible() || h->isSectionHidden(col - 1))
            return QRect();
        return QRect(h->mapTo(this, QPoint(h->sectionViewportPosition(col - 1), 0)),
                     QSize(h->sectionSize(col - 1), h->height()));
    }
    if (col == 0) {
        QHeaderView *h = verticalHeader();
        if (!h->isVisible() || h->isSectionHidden(row - 1))
            return QRect();
        return QRect(h->mapTo(this, QPoint(0, h->sectionViewportPosition(row - 1))),
                     QSize(h->width(), h->sectionSize(row - 1)));
    }
    if (isColumnHidden(col - 1) || isRowHidden(row - 1))
        return QRect();
    // Any cell of a merged block gives the rectangle of the whole block, measured from its first
    // cell. Hidden columns and rows inside it add 0.
    const SheetRange span = m->spanAt(col, row);
    int width = 0, height = 0;
    for (int c = span.col; c <= span.lastCol(); ++c)
        width += columnWidth(c - 1);
    for (int r = span.row; r <= span.lastRow(); ++r)
        height += rowHeight(r - 1);
    const QPoint topLeft(columnViewportPosition(span.col - 1), rowViewportPosition(span.row - 1));
    // Section positions are relative to the viewport, which begins after the headers, so its own
    // position is added.
    return QRect(topLeft + viewport()->pos(), QSize(width, height));
}

int SheetView::firstVisibleCol() const
{
    // With frozen columns the first column that moves is meant: 2 frozen and 3 scrolled away give
    // column 6. Without them, it is the column at the left edge, or 1 if there is none.
    if (d->frozenCols > 0)
        return d->frozenCols + d->hScroll + 1;
    const int c = columnAt(0);
    return c < 0 ? 1 : c + 1;
}

int SheetView::firstVisibleRow() const
{
    if (d->frozenRows > 0)
        return d->frozenRows + d->vScroll + 1;
    const int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

void SheetView::setFirstVisibleCol(int col)
{
    if (!d->model)
        return;
    // Rows or columns just added must be in the scroll bar's range first.
    executeDelayedItemsLayout();
    updateGeometries();
    col = std::clamp(col, 1, std::max(1, d->model->maxCols()));
    // The reverse of firstVisibleCol: column 6 with 2 frozen gives a scroll value of 3. A frozen
    // column is in view anyway and gives 0.
    if (d->frozenCols > 0)
        d->setScroll(true, std::max(0, col - d->frozenCols - 1));
    else
        horizontalScrollBar()->setValue(horizontalScrollMode() == ScrollPerItem
                                            ? horizontalHeader()->visualIndex(col - 1)
                                            : horizontalHeader()->sectionPosition(col - 1));
}

void SheetView::setFirstVisibleRow(int row)
{
    if (!d->model)
        return;
    // Rows or columns just added must be in the scroll bar's range first.
    executeDelayedItemsLayout();
    updateGeometries();
    row = std::clamp(row, 1, std::max(1, d->model->maxRows()));
    if (d->frozenRows > 0)
        d->setScroll(false, std::max(0, row - d->frozenRows - 1));
    else
        verticalScrollBar()->setValue(verticalScrollMode() == ScrollPerItem ? verticalHeader()->visualIndex(row - 1)
                                                                            : verticalHeader()->sectionPosition(row - 1));
}

// A cell that is only partly visible counts. If the sheet ends before the edge of the viewport,
// nothing is found there and the last column or row is taken.
SheetPos SheetView::lastVisibleCell() const
{
    if (!d->model)
        return SheetPos{};
    const QRect vp = viewport()->rect();
    const int c = columnAt(vp.right()), r = rowAt(vp.bottom());
    return SheetPos{c < 0 ? d->model->maxCols() : c + 1, r < 0 ? d->model->maxRows() : r + 1};
}

// An empty type turns this kind of dropping off, both here and in dragEvent, which then leaves
// drag events to the table.
void SheetView::setDropMimeType(const QString &type)
{
    d->dropMimeType = type;
    // Over the headers too, so that a drag there can scroll the sheet.
    for (QWidget *target : {static_cast<QWidget *>(this), viewport(), horizontalHeader()->viewport(),
                            verticalHeader()->viewport()})
        target->setAcceptDrops(!type.isEmpty());
}

QString SheetView::dropMimeType() const { return d->dropMimeType; }

namespace {
// The drag's source: the platform's, or the one its data names in its "source" property (drags
// the program drives itself, which have no platform drag behind them).
QObject *sheetDragSource(const QDropEvent *event)
{
    if (QObject *source = event->source())
        return source;
    return event->mimeData()->property("source").value<QObject *>();
}
} // namespace

// Handles the drag events of the cells and both headers as one area. dragOver carries 0 for
// entering, 1 for moving and 2 for leaving. False means the event was not handled and the caller
// passes it on.
bool SheetViewPrivate::dragEvent(QEvent *event, const QWidget *from)
{
    if (dropMimeType.isEmpty())
        return false;
    // Must come before the cast below: a leave event is not a QDropEvent and has neither position
    // nor data.
    if (event->type() == QEvent::DragLeave) {
        if (!dragSource)
            return false;
        // Going from the cells to a header (or back) leaves one part and enters the other at
        // once: only a leave that no entry follows leaves the sheet.
        leavingSource = dragSource;
        dragSource.clear();
        QMetaObject::invokeMethod(
            q,
            [this] {
                // The queued call runs after an entry that came along with the leave. Such an
                // entry has set dragSource and cleared leavingSource, so no leave is told.
                if (dragSource || !leavingSource)
                    return;
                QObject *source = leavingSource;
                leavingSource.clear();
                emit q->dragOver(dragPos, 2, source);
            },
            Qt::QueuedConnection);
        return true;
    }
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasFormat(dropMimeType)) {
        // A drag of another type is refused but still counts as handled, so the table does not get
        // to accept it by its own rules.
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    const QPoint pos = toWidget(from, drop->position().toPoint());
    // Any entry, move or drop calls off a leave that is still waiting in the queue.
    leavingSource.clear();
    if (event->type() == QEvent::Drop) {
        dragSource.clear();
        emit q->dragDrop(pos, sheetDragSource(drop));
        return true;
    }
    dragPos = pos;
    dragSource = sheetDragSource(drop);
    emit q->dragOver(pos, event->type() == QEvent::DragEnter ? 0 : 1, dragSource);
    return true;
}

void SheetView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!d->dragEvent(event, viewport()))
        QTableView::dragEnterEvent(event);
}

void SheetView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!d->dragEvent(event, viewport()))
        QTableView::dragMoveEvent(event);
}

void SheetView::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (!d->dragEvent(event, viewport()))
        QTableView::dragLeaveEvent(event);
}

void SheetView::dropEvent(QDropEvent *event)
{
    if (!d->dragEvent(event, viewport()))
        QTableView::dropEvent(event);
}

// Takes a position in the widget and looks at the cells first, then the headers, then the corner.
// Headers give 0 for their row or column and the corner gives (0, 0). The empty space beyond the
// last cell gives an invalid position.
SheetPos SheetView::cellAt(const QPoint &pos) const
{
    const QRect vp = viewport()->geometry();
    if (vp.contains(pos)) {
        const QPoint p = pos - vp.topLeft();
        const int r = rowAt(p.y()), c = columnAt(p.x());
        return r >= 0 && c >= 0 ? SheetPos{c + 1, r + 1} : SheetPos{};
    }
    QHeaderView *hh = horizontalHeader(), *vh = verticalHeader();
    if (hh->isVisible() && hh->geometry().contains(pos)) {
        const int c = hh->logicalIndexAt(pos.x() - hh->x());
        return c >= 0 ? SheetPos{c + 1, 0} : SheetPos{};
    }
    if (vh->isVisible() && vh->geometry().contains(pos)) {
        const int r = vh->logicalIndexAt(pos.y() - vh->y());
        return r >= 0 ? SheetPos{0, r + 1} : SheetPos{};
    }
    if (hh->isVisible() && vh->isVisible() && pos.x() < vp.left() && pos.y() < vp.top() && pos.x() >= 0 && pos.y() >= 0)
        return SheetPos{0, 0};
    return SheetPos{};
}

// The smallest rectangle around all selected cells: column 1, row 1 together with column 3, row 3
// gives columns 1 to 3 and rows 1 to 3. Without a selection it is the active cell, which is (0, 0)
// if there is none.
static SheetRange activeBlock(const SheetView *view)
{
    const QModelIndexList sel = view->selectionModel()->selectedIndexes();
    if (sel.isEmpty())
        return SheetRange(view->activeCol(), view->activeRow());
    int c1 = INT_MAX, r1 = INT_MAX, c2 = 0, r2 = 0;
    for (const QModelIndex &i : sel) {
        c1 = std::min(c1, i.column() + 1), c2 = std::max(c2, i.column() + 1);
        r1 = std::min(r1, i.row() + 1), r2 = std::max(r2, i.row() + 1);
    }
    return SheetRange(c1, r1, c2, r2);
}

// Puts the block on the clipboard as plain text, with tabs between cells and a line break between
// rows, the form clipboardPaste reads back.
void SheetView::clipboardCopy()
{
    const SheetRange b = activeBlock(this);
    if (b.col < 1 || b.row < 1)
        return;
    QStringList lines;
    for (int r = b.row; r <= b.lastRow(); ++r) {
        QStringList cells;
        for (int c = b.col; c <= b.lastCol(); ++c)
            cells << d->model->text(c, r);
        lines << cells.join(QLatin1Char('\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void SheetView::clipboardCut()
{
    clipboardCopy();
    clearActiveBlock();
}

// Empties the cells the user may edit and reports each through userChanged, so bound records
// follow. Cells that are already null are skipped and cause no change signal.
void SheetView::clearActiveBlock()
{
    const SheetRange b = activeBlock(this);
    for (int r = b.row; r <= b.lastRow(); ++r)
        for (int c = b.col; c <= b.lastCol(); ++c) {
            if (!d->model->isUserEditable(c, r) || d->model->value(c, r).isNull())
                continue;
            const QVariant old = d->model->value(c, r);
            if (d->model->setData(d->indexOf(c, r), QString(), Qt::EditRole))
                d->userChanged(c, r, old);
        }
}

// Spreads the text from the active cell to the right and downward. Each value passes through
// setData like typed input, and cells the user may not edit are skipped without shifting the
// others.
void SheetView::clipboardPaste()
{
    QString text = QGuiApplication::clipboard()->text();
    text.remove(QLatin1Char('\r'));
    // A line break at the very end closes the last row and does not start another: "a", break,
    // "b", break makes two rows, not three.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Looks at the clipboard again because the text was trimmed above. A lone line break is one
    // empty cell and does clear the target, while an empty clipboard does nothing.
    if (text.isEmpty() && QGuiApplication::clipboard()->text().isEmpty())
        return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int col0 = activeCol(), row0 = activeRow();
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(QLatin1Char('\t'));
        for (int j = 0; j < cells.size(); ++j) {
            const int c = col0 + j, r = row0 + i;
            if (!d->model->isUserEditable(c, r))
                continue;
            const QVariant old = d->model->value(c, r);
            const QModelIndex idx = d->indexOf(c, r);
            const bool ok = d->model->cellType(c, r) == CellType::CheckBox
                                ? d->model->setData(idx, cells.at(j).trimmed() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked,
                                                    Qt::CheckStateRole)
                                : d->model->setData(idx, cells.at(j), Qt::EditRole);
            // A cell whose value did not change is not reported, so pasting the same data over
            // itself does not write to the records.
            if (ok && d->model->value(c, r) != old)
                d->userChanged(c, r, old);
        }
    }
}

void SheetView::setDataSource(const ado::RecordsetPtr &recordset)
{
    d->recordset = recordset;
    d->load();
}

ado::RecordsetPtr SheetView::dataSource() const { return d->recordset; }
void SheetView::setDataFillEvent(bool on) { d->fillEvent = on; }
bool SheetView::dataFillEvent() const { return d->fillEvent; }
// Unlike setDataSource, this keeps the columns in the places they were given, as far as load finds
// a column for each field.
void SheetView::reloadData() { d->load(true); }

// Moves the record set like followRow, but tells the caller whether it worked. False means that
// the row has no record or that its record can no longer be reached.
bool SheetView::showRowRecord(int row)
{
    if (!d->recordset || row < 1 || row > d->bookmarks.size())
        return false;
    try {
        d->recordset->setBookmark(d->bookmarks.at(row - 1));
        return true;
    } catch (const TrappedError &) {
        return false;
    }
}

void SheetView::setEntryCheck(EntryCheck check)
{
    d->entryCheck = std::move(check);
}

// A first refusal is told and the editor opens again with the text. If "abc" is then entered once
// more, it is dropped without a word; if "abd" is entered and refused too, it is told but the
// editor stays closed.
void SheetViewPrivate::refuseEntry(int col, int row, const QString &text, const QString &reason)
{
    // Refused again in the editor that was opened for correction: the text is dropped and the
    // cell keeps its value, so that the sheet does not hold on to a text it will never take.
    const bool again = correctingCol == col && correctingRow == row;
    // Worked out before endCorrection, as it compares with the text kept for the correction that
    // is about to end.
    const bool toldAlready = again && text == correctingText;
    if (again)
        endCorrection();
    QPointer<SheetView> view(q);
    if (toldAlready) {
        // The key that closed the editor moves on: the refused cell stays the current one, so
        // that what is typed next lands where it was refused.
        if (!finishing)
            QTimer::singleShot(0, q, [view, col, row] {
                if (view && view->isVisible() && !view->isEditing())
                    view->setCurrentIndex(view->d->indexOf(col, row));
            });
        return;
    }
    // The editor opens again only after a first refusal, and not while finishEntry is closing the
    // entry for its caller.
    pendingRefusal = Refusal{col, row, text, reason, !again && !finishing};
    if (finishing)
        return; // finishEntry tells it
    // The editor is closing: the refusal is told and the editor opened again once it has gone.
    QTimer::singleShot(0, q, [view] {
        if (!view || !view->d->pendingRefusal)
            return;
        const Refusal refusal = *view->d->pendingRefusal;
        // Taken out before the signal is sent. A handler may show a message box, whose event loop
        // would otherwise let the same refusal be told twice.
        view->d->pendingRefusal.reset();
        emit view->entryRefused(refusal.col, refusal.row, refusal.text, refusal.reason);
        if (!view->isVisible() || view->isEditing())
            return;
        const QModelIndex index = view->d->indexOf(refusal.col, refusal.row);
        // Refused again, the text is dropped, and the refused cell stays the current one.
        view->setCurrentIndex(index);
        if (!refusal.reopen)
            return;
        // Tells edit that this editor belongs to the correction; for any other new editor it calls
        // endCorrection.
        view->d->reopening = true;
        view->edit(index);
        view->d->reopening = false;
        // Only a line edit can take the refused text back. For other editors no correction is
        // noted, so a further refusal counts as a first one.
        if (auto *line = qobject_cast<QLineEdit *>(view->d->editor.data())) {
            view->d->correctingCol = refusal.col;
            view->d->correctingRow = refusal.row;
            view->d->correctingText = refusal.text;
            line->setText(refusal.text);
            line->setFocus();
        }
    });
}

// Ends a running entry at once and says whether it was taken. While finishing is set, refuseEntry
// leaves the refusal in pendingRefusal instead of telling it later, so the caller gets false in
// the same call.
bool SheetView::finishEntry()
{
    d->finishing = true;
    if (isEditing()) {
        QWidget *editor = d->editor;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    d->finishing = false;
    d->endCorrection();
    if (!d->pendingRefusal)
        return true;
    const SheetViewPrivate::Refusal refusal = *d->pendingRefusal;
    // Also covers a refusal that was already waiting for its timer: the timer then finds nothing
    // and stays quiet.
    d->pendingRefusal.reset();
    emit entryRefused(refusal.col, refusal.row, refusal.text, refusal.reason);
    return false;
}

// Ties the record set's current record to the next row that has none and returns that row's
// number. With 4 bookmarks the record belongs to row 5. 0 means there is no record to bind.
int SheetView::bindCurrentRecord()
{
    if (!d->recordset)
        return 0;
    try {
        if (d->recordset->Bof() || d->recordset->Eof())
            return 0;
        d->bookmarks << d->recordset->Bookmark();
        return int(d->bookmarks.size());
    } catch (const TrappedError &) {
        return 0;
    }
}

// --- events ---

void SheetView::keyPressEvent(QKeyEvent *event)
{
    bool swallow = false;
    // Handlers see the key before the sheet does. If one sets swallow, the sheet neither moves,
    // copies nor edits.
    emit keyDown(event->key(), event->modifiers(), &swallow);
    if (swallow) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        clipboardCopy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        clipboardCut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        clipboardPaste();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (d->moveByEnter())
            return;
        break;
    case Qt::Key_Space:
        // Space would otherwise go to the table as an ordinary key; on a check box cell it acts
        // like a click on the box.
        if (d->model->cellType(activeCol(), activeRow()) == CellType::CheckBox) {
            d->toggleCheck(activeCol(), activeRow());
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void SheetView::keyReleaseEvent(QKeyEvent *event)
{
    emit keyUp(event->key(), event->modifiers());
    QTableView::keyReleaseEvent(event);
}

void SheetView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = d->toWidget(viewport(), event->position().toPoint());
    const SheetPos cell = cellAt(pos);
    emit mousePressed(event->button(), event->modifiers(), pos);
    // A right click does not reach the table, so a selection stays as it is when a menu is opened
    // on it.
    if (event->button() == Qt::RightButton) {
        if (cell.isValid())
            emit cellRightClicked(cell.col, cell.row, pos);
        event->accept();
        return;
    }
    d->pressCol = cell.col;
    d->pressRow = cell.row;
    QTableView::mousePressEvent(event);
}

void SheetView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = d->toWidget(viewport(), event->position().toPoint());
    const SheetPos cell = cellAt(pos);
    // Read before the table handles the release, which may change the selection.
    const SheetRange before = activeBlock(this);
    QTableView::mouseReleaseEvent(event);
    // A click needs press and release on the same cell. Otherwise, a press that began in the cells
    // and left more than one cell selected counts as selecting a block.
    if (event->button() == Qt::LeftButton && cell.isValid() && cell.col == d->pressCol && cell.row == d->pressRow)
        emit cellClicked(cell.col, cell.row);
    else if (event->button() == Qt::LeftButton && d->pressCol >= 1 && (before.colCount() > 1 || before.rowCount() > 1))
        emit blockSelected(before.col, before.row, before.lastCol(), before.lastRow());
    d->pressCol = d->pressRow = -1;
    emit mouseReleased(event->button(), event->modifiers(), pos);
}

void SheetView::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->buttons(), event->modifiers(), d->toWidget(viewport(), event->position().toPoint()));
    QTableView::mouseMoveEvent(event);
}

void SheetView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const SheetPos cell = cellAt(d->toWidget(viewport(), event->position().toPoint()));
    if (event->button() == Qt::LeftButton && cell.isValid())
        emit cellDoubleClicked(cell.col, cell.row);
    QTableView::mouseDoubleClickEvent(event);
}

bool SheetView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && d->model) {
        auto *he = static_cast<QHelpEvent *>(event);
        const SheetPos cell = cellAt(d->toWidget(viewport(), he->pos()));
        // The cell's note is only the starting text. Handlers of textTipFetch may replace it or
        // turn the tip off, and an empty text hides a tip that is still showing.
        QString tip = cell.isValid() ? d->model->note(cell.col, cell.row) : QString();
        bool show = true;
        if (cell.isValid())
            emit textTipFetch(cell.col, cell.row, &tip, &show);
        if (show && !tip.isEmpty())
            QToolTip::showText(he->globalPos(), tip, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

bool SheetView::eventFilter(QObject *watched, QEvent *event)
{
    QHeaderView *header = nullptr;
    for (QHeaderView *h : {horizontalHeader(), verticalHeader()})
        if (watched == h->viewport())
            header = h;
    if (header) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(event);
            const QPoint pos = d->toWidget(header->viewport(), me->position().toPoint());
            if (event->type() == QEvent::MouseMove) {
                emit mouseMoved(me->buttons(), me->modifiers(), pos);
            } else if (event->type() == QEvent::MouseButtonRelease) {
                emit mouseReleased(me->button(), me->modifiers(), pos);
            } else {
                emit mousePressed(me->button(), me->modifiers(), pos);
                if (me->button() == Qt::RightButton) {
                    const SheetPos cell = cellAt(pos);
                    if (cell.isValid())
                        emit cellRightClicked(cell.col, cell.row, pos);
                    // A right press on a header ends here, while the left button goes on to the
                    // header, which needs it for resizing, moving and its click signals.
                    return true;
                }
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            if (d->dragEvent(event, header->viewport()))
                return true;
            break;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// The table works out its scroll ranges for ordinary scrolling. For a direction with frozen
// sections they are replaced by one step per section.
void SheetView::updateGeometries()
{
    QTableView::updateGeometries();
    if (d->model && d->frozenCols > 0) {
        // The offset stays 0 because scrolling hides sections here instead of shifting them. With
        // 10 columns and 2 frozen, the range is 0 to 7; at 7, columns 3 to 9 are hidden and column
        // 10 is still in view.
        horizontalHeader()->setOffset(0);
        horizontalScrollBar()->setRange(0, std::max(0, d->model->maxCols() - d->frozenCols - 1));
        horizontalScrollBar()->setPageStep(1);
        horizontalScrollBar()->setValue(d->hScroll);
    }
    if (d->model && d->frozenRows > 0) {
        verticalHeader()->setOffset(0);
        verticalScrollBar()->setRange(0, std::max(0, d->model->maxRows() - d->frozenRows - 1));
        verticalScrollBar()->setPageStep(1);
        verticalScrollBar()->setValue(d->vScroll);
    }
}

void SheetView::scrollContentsBy(int dx, int dy)
{
    if (d->frozenCols > 0) {
        d->setScroll(true, horizontalScrollBar()->value());
        // setScroll has already done the scrolling by hiding sections, so the table must not shift
        // the contents as well.
        dx = 0;
    }
    if (d->frozenRows > 0) {
        d->setScroll(false, verticalScrollBar()->value());
        dy = 0;
    }
    QTableView::scrollContentsBy(dx, dy);
}

// Each direction is handled by itself. The table's own scrolling runs as soon as one of them has
// no frozen part.
void SheetView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const bool h = d->reveal(true, index.column() + 1);
    const bool v = d->reveal(false, index.row() + 1);
    if (!h || !v)
        QTableView::scrollTo(index, hint);
}

QModelIndex SheetView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Moving back into scrolled-away columns/rows brings them into view instead of skipping them.
    const QModelIndex cur = currentIndex();
    // The index counts from 0, so cur.column() is also the sheet number of the column to the left.
    // From column 6 with 2 frozen and 3 scrolled away it is 5, which is hidden, and the step goes
    // there; scrollTo then shows it.
    if (cur.isValid() && cursorAction == MoveLeft && d->scrolledAwayCol(cur.column()))
        return d->model->index(cur.row(), cur.column() - 1);
    if (cur.isValid() && cursorAction == MoveUp && d->scrolledAwayRow(cur.row()))
        return d->model->index(cur.row() - 1, cur.column());
    // On a protected sheet Tab goes from field to field, past captions and gaps that take no typing.
    if ((cursorAction == MoveNext || cursorAction == MovePrevious) && d->model->settings().protect) {
        const QModelIndex next = d->nextUserCell(cursorAction == MovePrevious);
        if (next.isValid())
            return next;
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

// Lets handlers refuse a move by the user, then moves the record set along and opens the editor in
// permanent edit mode. leaveCell comes first and leaveRow follows only if the row changes.
void SheetView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (d->reverting || !current.isValid())
        return;
    const int col = current.column() + 1, row = current.row() + 1;
    if (d->programDepth == 0 && previous.isValid()) {
        bool cancel = false;
        emit leaveCell(previous.column() + 1, previous.row() + 1, col, row, &cancel);
        if (cancel) {
            // Going back to the previous cell calls this method again. The flag keeps that call
            // from asking leaveCell about a move that only undoes the first.
            d->reverting = true;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
            d->reverting = false;
            return;
        }
        if (previous.row() != current.row())
            emit leaveRow(previous.row() + 1, row);
    }
    // Runs for moves by the program as well, so the record set follows however the row was
    // changed.
    if (!previous.isValid() || previous.row() != current.row())
        d->followRow(row);
    if (d->programDepth == 0 && d->model->settings().editModePermanent && (current.flags() & Qt::ItemIsEditable)
        && !isEditing())
        QTableView::edit(current);
}

bool SheetView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool user = d->programDepth == 0;
    // Repeats the conditions under which the table would open an editor, so beforeEditMode is not
    // sent for keys and clicks that open nothing. AllEditTriggers is what the plain edit(index)
    // call passes.
    const bool opens = index.isValid() && (index.flags() & Qt::ItemIsEditable) && !isEditing()
                       && (trigger == AllEditTriggers || (editTriggers() & trigger));
    if (opens && user) {
        // A key or double click on a cell of an editor type; the delegate events come first.
        bool cancel = false;
        emit beforeEditMode(index.column() + 1, index.row() + 1, &cancel);
        if (cancel)
            return false;
    }
    QWidget *before = d->editor;
    d->openingTrigger = trigger;
    const bool result = QTableView::edit(index, trigger, event);
    d->openingTrigger = NoEditTriggers;
    // The result of the table's edit does not prove that an editor opened, since the delegate may
    // have handled the event itself. A new pointer in d->editor does.
    if (d->editor && d->editor != before) {
        if (!d->reopening)
            d->endCorrection();
        d->editIndex = index;
        d->editChanged = false;
        if (user)
            emit editModeChanged(index.column() + 1, index.row() + 1, true, false);
    }
    return result;
}

void SheetView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The state is copied and cleared before the table closes the editor, because the hint may
    // make it open the next one at once. Clearing it afterwards would wipe out the new editor's
    // state.
    const QPersistentModelIndex idx = d->editIndex;
    const bool changed = d->editChanged;
    d->editChanged = false;
    d->editIndex = QPersistentModelIndex();
    d->editor = nullptr;
    QTableView::closeEditor(editor, hint);
    if (d->programDepth == 0 && idx.isValid())
        emit editModeChanged(idx.column() + 1, idx.row() + 1, false, changed);
}

} // namespace spread
