#pragma once

// The sheet widget: shows a SheetModel, edits its cells with an editor per cell type, and reports
// the user's actions as signals. Signals come from the user's actions only (typing, clicking,
// keys, mouse): the program's own writes to the model raise none.
//
// Addressing and units as in SheetModel.h (columns and rows from 1, 0 for headers, -1 for all).
//
// Bound mode: setDataSource() shows a record set: one column per field (header text = field name,
// column data field = field name), one row per record. While it fills, dataColumnConfigured()
// fires once per column and, when the fill event is on, dataFill() once per cell; dataLoaded()
// when done. The user's edits are written back into the current record (the row's record), and
// the record set's current record follows the user's active row.

#include "platform/ado/Connection.h"
#include "platform/spread/SheetModel.h"

#include <functional>
#include <QTableView>

#include <memory>

namespace spread {

class SheetViewPrivate;

class SheetView : public QTableView
{
    Q_OBJECT
public:
    explicit SheetView(QWidget *parent = nullptr);
    // Shows (does not own) an existing model, e.g. one loaded from a sheet file.
    explicit SheetView(SheetModel *model, QWidget *parent = nullptr);
    ~SheetView() override;

    SheetModel *sheet() const;
    void setSheet(SheetModel *model); // not owned; nullptr goes back to the view's own model

    // --- active cell and selection ---
    int activeCol() const;
    int activeRow() const;
    void setActiveCell(int col, int row); // raises no leave-cell signal
    // Selection blocks: -1 in a range selects whole rows / columns / the sheet.
    void selectBlock(const SheetRange &range);
    QList<SheetRange> selectedBlocks() const;
    void clearBlocks();

    // --- editing ---
    bool isEditing() const;
    // Starts (true) or ends (false, committing) editing the active cell. Starting on a cell the
    // user may not edit does nothing. Raises no signals.
    void setEditMode(bool on);

    // Whether Return in a cell of several lines takes the text and leaves the cell as in any other
    // cell (Ctrl or Shift+Return then starts a new line), rather than starting a new line. Off by
    // default.
    void setReturnLeavesMultiLineCells(bool on);
    bool returnLeavesMultiLineCells() const;

    // Lets the user drag column headers to move columns (columnMoved() follows). Off by default.
    void setColumnsMovable(bool on);
    bool columnsMovable() const;

    // --- painting ---
    // Suspends (false) or resumes (true) repainting; nests like SheetModel::beginUpdate.
    void setRedraw(bool on);
    bool redraw() const;

    // Scrolls so the cell is shown (past frozen rows/columns: by whole rows/columns).
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // --- geometry ---
    // The cell's rectangle in this widget's coordinates (a spanned cell: its whole block);
    // an empty rectangle when the cell is not shown.
    QRect cellRect(int col, int row) const;
    // The cell at a point of this widget (row 0 / col 0 on the headers); {-1,-1} outside cells.
    SheetPos cellAt(const QPoint &pos) const;

    // --- scrolling by cells ---
    // The first column and row shown past the frozen ones, and the bottom-right cell shown
    // (partly shown cells count).
    int firstVisibleCol() const;
    int firstVisibleRow() const;
    void setFirstVisibleCol(int col);
    void setFirstVisibleRow(int row);
    SheetPos lastVisibleCell() const;

    // --- drops ---
    // Drags that carry this MIME type are taken in and reported by dragOver() and dragDrop();
    // empty (the default) takes none. The source reported is the platform's, else the object the
    // drag's data names in its "source" property.
    void setDropMimeType(const QString &type);
    QString dropMimeType() const;

    // --- clipboard (tab-separated text of the active block) ---
    void clipboardCopy();
    void clipboardCut();   // copies, then empties the user-editable cells
    void clearActiveBlock(); // empties the user-editable cells of the selected block, as the user
    void clipboardPaste(); // pastes at the active cell into user-editable cells

    // --- bound mode ---
    void setDataSource(const ado::RecordsetPtr &recordset); // nullptr unbinds
    ado::RecordsetPtr dataSource() const;
    void setDataFillEvent(bool on); // dataFill() per cell while filling (off by default)
    bool dataFillEvent() const;
    // Whether the user's edits reach the record set (on by default); off, they stay in the sheet.
    void setDataWriteBack(bool on);
    bool dataWriteBack() const;
    // Whether each filled column is made as wide as its widest shown text (off by default).
    void setDataAutoFit(bool on);
    bool dataAutoFit() const;
    // Reads the record set again into the sheet (after a Sort or Filter on it). The columns stay
    // as they are: each field goes into the column bound to it, and columns that the program
    // inserted or the user moved keep their places (a fresh layout when a field has no column).
    void reloadData();
    // Makes the record shown on the row the record set's current one; false (the position kept) when
    // the row shows no record or its record has left the set.
    bool showRowRecord(int row);
    // The row after the last row that shows a record now shows the record the set is on (one just
    // added): what is typed into its cells is written into that record like into any other row's.
    // That row's number, or 0 when the set has no current record.
    int bindCurrentRecord();

    // --- checking what is typed ---
    // Asked with the text a person typed into a cell's editor before it is taken; an answer that
    // is not empty refuses the text: the cell keeps its value, entryRefused() tells the answer, and
    // the editor opens on the cell again with the typed text, once, to be put right. Refused again
    // there, the text is dropped and the cell shows its value. Without a check, number cells take
    // only digits as they are typed.
    using EntryCheck = std::function<QString(int col, int row, const QString &text)>;
    void setEntryCheck(EntryCheck check);
    // Before a command works on the sheet's record: an open editor's text is taken as leaving the
    // cell takes it; a refused text is dropped, the cell keeps its value and the refusal is told
    // now (no editor opens again). False when a text was refused.
    bool finishEntry();

signals:
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);
    void cellRightClicked(int col, int row, const QPoint &pos);
    void buttonClicked(int col, int row); // button and check-box cells
    void cellChanged(int col, int row);   // the user changed the cell's content
    // The entry check refused what was typed into the cell; told once the editor has closed.
    void entryRefused(int col, int row, const QString &text, const QString &reason);
    void editModeChanged(int col, int row, bool entered, bool changeMade);
    void beforeEditMode(int col, int row, bool *cancel);
    // The active cell moves; set *cancel to keep it where it is.
    void leaveCell(int col, int row, int newCol, int newRow, bool *cancel);
    void leaveRow(int row, int newRow);
    // Key presses on the sheet (not inside an editor); set *swallow to drop the key.
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool *swallow);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void columnMoved(int from, int to);
    // Before a tool tip shows for a cell: *tip starts as the cell's note; clear *show to hide it.
    void textTipFetch(int col, int row, QString *tip, bool *show);
    void blockSelected(int col, int row, int col2, int row2);
    // Bound mode.
    void dataColumnConfigured(int col, const QString &fieldName, int adoType);
    void dataFill(int col, int row, const QVariant &value);
    void dataLoaded();
    // A drag of the drop MIME type over the cells or the headers: state 0 entering, 1 moving over,
    // 2 leaving the sheet (at the last point it was over; told once the event loop turns, so that
    // a move from the cells onto a header is no leave); points as cellAt() takes them.
    void dragOver(const QPoint &pos, int state, QObject *source);
    void dragDrop(const QPoint &pos, QObject *source);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    using QTableView::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Frozen rows and columns: the sheet scrolls by whole rows/columns past them, by hiding the
    // scrolled-away ones in the view, so the frozen ones never move.
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    std::unique_ptr<SheetViewPrivate> d;
    friend class SheetViewPrivate;
    friend class SheetDelegate;
};

} // namespace spread
