#pragma once

#include "platform/spread/SheetView.h"

#include <QPointer>
#include <QVariant>

#include <optional>

namespace spread {

class SheetDelegate;

class SheetViewPrivate
{
public:
    explicit SheetViewPrivate(SheetView *q) : q(q) {}

    SheetView *q;
    SheetModel *ownModel = nullptr;
    QPointer<SheetModel> model;
    SheetDelegate *delegate = nullptr;
    int redrawOff = 0;
    // Rows or columns came while repainting was suspended: their sizes are applied on resuming,
    // once, rather than on every insert.
    bool heldRows = false;
    bool heldCols = false;

    // A move or edit that the program started: raises no user signals.
    int programDepth = 0;
    bool reverting = false;
    // The editor that is open, and the cell's value when it opened.
    QPointer<QWidget> editor;
    QPersistentModelIndex editIndex;
    bool editChanged = false;
    // How the editor being opened was asked for: a typed character replaces the text of a cell of
    // several lines, F2 and a double click go on at its end.
    QAbstractItemView::EditTrigger openingTrigger = QAbstractItemView::NoEditTriggers;
    int pressCol = -1, pressRow = -1;

    // Bound mode.
    ado::RecordsetPtr recordset;
    QList<QVariant> bookmarks; // of sheet rows 1..n
    bool fillEvent = false;
    bool dataWriteBack = true;
    bool dataAutoFit = false;
    bool columnsMovable = false;
    bool returnLeavesMultiLine = false;

    SheetView::EntryCheck entryCheck;
    // Tells the refusal and opens the cell's editor again, once, with the refused text. Refused
    // again in that editor, the text is dropped: the cell keeps its stored value (a text other
    // than the one told is told too).
    void refuseEntry(int col, int row, const QString &text, const QString &reason);
    struct Refusal
    {
        int col = 0;
        int row = 0;
        QString text;
        QString reason;
        bool reopen = false;
    };
    // A refusal to be told once the editor has closed (or at once by finishEntry).
    std::optional<Refusal> pendingRefusal;
    // The cell whose editor was opened again for correction, and the text told there.
    int correctingCol = 0;
    int correctingRow = 0;
    QString correctingText;
    void endCorrection() { correctingCol = correctingRow = 0, correctingText.clear(); }
    bool reopening = false; // the editor opens again on a refused text
    bool finishing = false; // finishEntry: no editor opens again

    // Drops taken in, and the last point a drag was over.
    QString dropMimeType;
    QPoint dragPos;
    QPointer<QObject> dragSource;
    QPointer<QObject> leavingSource;
    // A drag event over the viewport or a header (`from`); false when drops are not taken.
    bool dragEvent(QEvent *event, const QWidget *from);

    // Scrolled-away rows/columns past the frozen ones (scroll bar values while frozen).
    int hScroll = 0;
    int vScroll = 0;
    int frozenCols = 0;
    int frozenRows = 0;
    bool scrolledAwayCol(int col) const { return frozenCols > 0 && col > frozenCols && col <= frozenCols + hScroll; }
    bool scrolledAwayRow(int row) const { return frozenRows > 0 && row > frozenRows && row <= frozenRows + vScroll; }
    void setScroll(bool horizontal, int value);
    // Scrolls (frozen mode) so that the section is shown; false when the axis is not frozen.
    bool reveal(bool horizontal, int section);

    void connectModel();
    void disconnectModel();
    void syncSettings();
    void syncSpans();
    void syncRows(int row);
    void syncCols(int col);

    QModelIndex indexOf(int col, int row) const;
    static int colOf(const QModelIndex &i) { return i.column() + 1; }
    static int rowOf(const QModelIndex &i) { return i.row() + 1; }
    QPoint toWidget(const QWidget *from, const QPoint &p) const;

    // The user changed (col,row): write back in bound mode, flag the change, raise cellChanged.
    void userChanged(int col, int row, const QVariant &oldValue);
    void toggleCheck(int col, int row);
    void pressButton(int col, int row);
    bool moveByEnter();
    void moveBy(int dCol, int dRow);
    // Tab and Shift+Tab on a protected sheet: the next cell the user may edit in reading order (a
    // block's first cell standing for the block), wrapping round the sheet once; invalid when none.
    QModelIndex nextUserCell(bool back) const;
    bool syncing = false; // sizes being applied from the model: not a user resize
    void followRow(int row);
    // Fills the sheet from the record set: a fresh layout, one column per field; or, keeping the
    // columns, each field into the column already bound to it (columns the program added stay).
    void load(bool keepColumns = false);
    // The column bound to each field, in field order; empty when a field has no column.
    QList<int> boundColumns(const QStringList &fields) const;
    // Each column as wide as its widest text (header row included), in the sheet's font.
    void fitColumns(const QList<int> &columns);
};

} // namespace spread
