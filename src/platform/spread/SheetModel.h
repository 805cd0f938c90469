#pragma once

// The sheet: every cell's content and format, spans, row and column sizes and the sheet-wide
// flags. The view (SheetView) shows and edits it; sheet files save and load it whole.
//
// Addressing is that of SheetTypes.h: columns and rows from 1, row 0 the column headers, column 0
// the row headers, -1 for all. Setters take a SheetRange, so {c, r} is one cell, {c, r, c2, r2} a
// block and -1 whole rows, columns or the sheet; getters take one cell. A format set on whole rows,
// columns or the sheet also reaches the rows and columns added later, as it does in a layout.
//
// Writes through these functions are the program's own: they always succeed, also on locked cells,
// and the view raises no user events for them. The Qt item-model side (setData from an editor)
// is the user's path: it refuses locked cells of a protected sheet.
//
// Units: column widths are in character units (one unit is 121 twips, about 8 pixels), row
// heights in points. QAbstractItemModel row i / column j is sheet row i + 1 / column j + 1.

#include "platform/spread/SheetTypes.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <memory>

namespace spread {

// The sheet-wide flags that belong to the sheet's layout (saved with it).
struct SheetSettings
{
    bool protect = true;             // locked cells refuse the user's edits
    bool gridShown = true;           // grid lines drawn
    bool gridHorizontal = true;      // of them, the lines between rows
    bool gridVertical = true;        // and those between columns
    bool gridDotted = false;         // dotted rather than solid
    bool rowHeadersShown = true;
    bool colHeadersShown = true;
    bool overflow = false;           // long text runs into empty neighbouring cells
    bool editModePermanent = false;  // the active cell stays in edit mode when the user moves
    bool arrowsExitEditMode = true;  // arrow keys end the edit of a cell
    bool tabMovesCells = true;       // Tab moves between cells (else it leaves the sheet)
    EnterAction enterAction = EnterAction::None;
    int frozenRows = 0;              // rows 1..n stay in view when scrolling
    int frozenCols = 0;
    bool autoCalc = true;
    int sheetNumber = 1;
    double defaultColWidth = 9.0;    // character units
    double defaultRowHeight = 12.75; // points
    bool operator==(const SheetSettings &o) const = default;
};

class SheetModelPrivate;

class SheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SheetModel(QObject *parent = nullptr);
    ~SheetModel() override;

    // --- limits: larger values given to the setters are cut to these ---
    // As many rows and columns as a workbook sheet holds, so that every sheet can be exported and
    // saved to a sheet file.
    static constexpr int kRowLimit = 1048576;
    static constexpr int kColLimit = 16384;
    // A sheet that is only shown (a chart drawn on the grid) may be made wider, up to this; such a
    // sheet is neither exported nor saved.
    static constexpr int kWideColLimit = 1048576;
    static constexpr double kColWidthLimit = 1000;  // character units
    static constexpr double kRowHeightLimit = 1000; // points
    static constexpr int kNumberDecimalsLimit = 15;

    // --- size ---
    int maxCols() const;
    int maxRows() const;
    void setMaxCols(int cols); // rows/columns past the new end are dropped
    // The most columns this sheet takes (kColLimit unless raised, at most kWideColLimit); a
    // lower limit drops the columns past it. reset() keeps it.
    int colLimit() const;
    void setColLimit(int limit);
    void setMaxRows(int rows);

    // --- content ---
    // Text: the cell as shown. A date cell's text is "YYYY-MM-DD"; a number cell's text has its
    // decimal places; a check box reads "1" or "0". setText parses the text by the cell type
    // (a text that is no number/date for a number/date cell leaves the cell empty).
    QString text(int col, int row) const;
    void setText(const SheetRange &range, const QString &text);
    void setText(int col, int row, const QString &text) { setText(SheetRange(col, row), text); }
    // Value: the stored value: a double for a number, a QDate/QDateTime for a date, 1 or 0 for a
    // check box (any non-zero value checks it), the text otherwise. A null QVariant is an empty cell.
    QVariant value(int col, int row) const;
    // The value as stored, without the reading rules above (an empty check box is null here).
    QVariant storedValue(int col, int row) const;
    void setValue(const SheetRange &range, const QVariant &value);
    void setValue(int col, int row, const QVariant &value) { setValue(SheetRange(col, row), value); }
    // A hidden text per cell, never shown.
    QString tag(int col, int row) const;
    void setTag(const SheetRange &range, const QString &tag);
    void setTag(int col, int row, const QString &tag) { setTag(SheetRange(col, row), tag); }
    // The first column (1 to maxCols) whose cell in the row carries exactly the tag; 0 when none
    // does or the tag is empty. The row's first search indexes its tags, so later ones are quick.
    int findTag(int row, const QString &tag) const;
    // A note shown as the cell's tool tip.
    QString note(int col, int row) const;
    void setNote(const SheetRange &range, const QString &note);
    void setNote(int col, int row, const QString &note) { setNote(SheetRange(col, row), note); }
    // Clears content (values, tags, notes) only, or content and formats (spans too).
    void clearContent(const SheetRange &range);
    void clear(const SheetRange &range);
    // The last row / column that holds a value (0 when none).
    int lastDataRow() const;
    int lastDataCol() const;
    // Text searches: the first cell after the start (0: from the first one) up to the end (-1: the
    // last one) whose text contains the word, without regard to case; its column (searchRow) or
    // row (searchCol), -1 when none does. An empty word is in no cell.
    int searchRow(int row, int colStart, int colEnd, const QString &word) const;
    int searchCol(int col, int rowStart, int rowEnd, const QString &word) const;

    // --- formulas ---
    // A formula cell shows its result as its text and value; a value written to it (by the
    // program or the user) removes the formula. While autoCalc is on, a change recalculates the
    // formulas that depend on it; turning autoCalc on recalculates every formula.
    QString formula(int col, int row) const;
    void setFormula(const SheetRange &range, const QString &text); // empty: no formula
    void setFormula(int col, int row, const QString &text) { setFormula(SheetRange(col, row), text); }
    // Recalculates every formula (also while autoCalc is off).
    void recalc();
    int formulaCount() const;
    // How many times a formula was evaluated since the first one was set (for tests).
    quint64 formulaEvaluations() const;

    // --- format (effective values; setters set the addressed cells) ---
    CellType cellType(int col, int row) const;
    void setCellType(const SheetRange &range, CellType type);
    void setCellType(int col, int row, CellType type) { setCellType(SheetRange(col, row), type); }
    bool isLocked(int col, int row) const;
    void setLocked(const SheetRange &range, bool locked);
    void setLocked(int col, int row, bool locked) { setLocked(SheetRange(col, row), locked); }
    QColor backColor(int col, int row) const; // invalid when none set (the view's base colour)
    void setBackColor(const SheetRange &range, const QColor &color);
    void setBackColor(int col, int row, const QColor &c) { setBackColor(SheetRange(col, row), c); }
    QColor foreColor(int col, int row) const; // invalid when none set (the view's text colour)
    void setForeColor(const SheetRange &range, const QColor &color);
    void setForeColor(int col, int row, const QColor &c) { setForeColor(SheetRange(col, row), c); }
    QFont font(int col, int row) const;
    // Rows of the range lower than the font's line grow to its height.
    void setFont(const SheetRange &range, const QFont &font);
    void setFont(int col, int row, const QFont &font) { setFont(SheetRange(col, row), font); }
    bool isBold(int col, int row) const;
    void setBold(const SheetRange &range, bool bold); // keeps each cell's other font settings
    void setBold(int col, int row, bool bold) { setBold(SheetRange(col, row), bold); }
    HAlign hAlign(int col, int row) const;
    void setHAlign(const SheetRange &range, HAlign align);
    void setHAlign(int col, int row, HAlign a) { setHAlign(SheetRange(col, row), a); }
    VAlign vAlign(int col, int row) const;
    void setVAlign(const SheetRange &range, VAlign align);
    void setVAlign(int col, int row, VAlign a) { setVAlign(SheetRange(col, row), a); }
    // Borders: one side (BorderLeft...) of one cell; setBorder sets every side in `sides` of every
    // cell of the range (not only the outline: use setOutline for that).
    CellBorder border(int col, int row, BorderSide side) const;
    void setBorder(const SheetRange &range, int sides, BorderStyle style, const QColor &color = Qt::black);
    // The outer edges of a block only.
    void setOutline(const SheetRange &range, BorderStyle style, const QColor &color = Qt::black);

    // Cell-type settings.
    EditCharSet editCharSet(int col, int row) const;
    void setEditCharSet(const SheetRange &range, EditCharSet set);
    int editMaxLength(int col, int row) const; // 0: no limit
    void setEditMaxLength(const SheetRange &range, int length);
    bool isEditMultiLine(int col, int row) const;
    void setEditMultiLine(const SheetRange &range, bool multiLine);
    int numberDecimals(int col, int row) const;
    void setNumberDecimals(const SheetRange &range, int decimals);
    DateFormat dateFormat(int col, int row) const;
    void setDateFormat(const SheetRange &range, DateFormat format);
    QStringList comboList(int col, int row) const;
    void setComboList(const SheetRange &range, const QStringList &items);
    QString buttonText(int col, int row) const;
    void setButtonText(const SheetRange &range, const QString &text);
    QColor buttonColor(int col, int row) const; // invalid when none set
    void setButtonColor(const SheetRange &range, const QColor &color);
    QString checkText(int col, int row) const;
    void setCheckText(const SheetRange &range, const QString &text);
    // A picture cell's picture (compare pictures by QPixmap::cacheKey()) and its fit flags.
    QPixmap picture(int col, int row) const;
    void setPicture(const SheetRange &range, const QPixmap &picture);
    int pictureFlags(int col, int row) const;
    void setPictureFlags(const SheetRange &range, int flags);

    // Generic access by property (what the typed functions above use).
    QVariant cellProperty(int col, int row, SheetProp prop) const; // effective value
    void setCellProperty(const SheetRange &range, SheetProp prop, const QVariant &value);
    static QVariant defaultProperty(SheetProp prop);

    // --- spans (merged blocks) ---
    void addSpan(int col, int row, int cols, int rows); // replaces spans it overlaps
    void removeSpan(int col, int row);                  // the span holding the cell, if any
    // The span holding the cell (anchor col,row to col2,row2), or the cell itself.
    SheetRange spanAt(int col, int row) const;
    bool isInSpan(int col, int row) const;
    QList<SheetRange> spans() const;

    // --- rows and columns ---
    double colWidth(int col) const; // character units
    void setColWidth(int col, double width); // -1: every column
    double rowHeight(int row) const;         // points
    void setRowHeight(int row, double height); // -1: every row
    bool isColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // A number kept per row for the program.
    qint64 rowItemData(int row) const;
    void setRowItemData(int row, qint64 data);
    // The record-set field a column shows in bound mode (empty when unbound).
    QString colDataField(int col) const;
    void setColDataField(int col, const QString &field);
    static int pixelsFromColWidth(double units);
    static double colWidthFromPixels(int pixels);
    static int pixelsFromRowHeight(double points);
    static double rowHeightFromPixels(int pixels);

    // Insert or delete whole rows/columns: the rows below (columns to the right) move; the row and
    // column counts stay, so rows pushed past the end are dropped and deletes leave empty rows at
    // the end. Raise maxRows first to keep every row.
    void insertRowsAt(int row, int count);
    void deleteRows(int row, int count);
    void insertColsAt(int col, int count);
    void deleteCols(int col, int count);
    // Moves column `from` to stand before what is now column `to` (a user's column move).
    void moveCol(int from, int to);

    // Copies content and formats of `source` so that its top-left cell lands on (destCol,destRow).
    // Overlapping source and destination are handled; cells past the sheet's end are dropped.
    void copyRange(const SheetRange &source, int destCol, int destRow);

    // --- sheet-wide ---
    const SheetSettings &settings() const;
    void setSettings(const SheetSettings &settings);
    void setProtect(bool on);
    void setGridShown(bool on);
    void setGridHorizontal(bool on);
    void setGridVertical(bool on);
    void setGridDotted(bool on);
    void setRowHeadersShown(bool on);
    void setColHeadersShown(bool on);
    void setOverflow(bool on);
    void setEditModePermanent(bool on);
    void setArrowsExitEditMode(bool on);
    void setTabMovesCells(bool on);
    void setEnterAction(EnterAction action);
    void setFrozenRows(int rows);
    void setFrozenCols(int cols);
    void setAutoCalc(bool on);
    void setSheetNumber(int number);
    // The change flag: set by the user's edits, cleared by the program.
    bool isChanged() const;
    void setChanged(bool changed);

    // --- whole layers, for sheet files (exact save and load) ---
    SheetStyle sheetStyle() const;
    void setSheetStyle(const SheetStyle &style);
    SheetStyle colStyle(int col) const;
    void setColStyle(int col, const SheetStyle &style);
    SheetStyle rowStyle(int row) const;
    void setRowStyle(int row, const SheetStyle &style);
    SheetStyle cellStyle(int col, int row) const; // the cell's own layer only
    void setCellStyle(int col, int row, const SheetStyle &style);
    // Calls f for every cell that holds content or a format of its own, rows then columns.
    void forEachStoredCell(const std::function<void(int col, int row)> &f) const;
    // Empties the sheet: no content, no formats, no spans, default sizes and settings.
    void reset(int cols, int rows);

    // Suspends the model's change notifications and the recalculation of formulas; the last
    // endUpdate() recalculates each formula that depends on what was written once and tells the
    // views once that everything may have changed. Calls nest.
    void beginUpdate();
    void endUpdate();

    // --- QAbstractTableModel ---
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Whether the user may edit the cell (not locked on a protected sheet, an editable type).
    bool isUserEditable(int col, int row) const;

signals:
    void spansChanged();
    void settingsChanged();
    // Row heights / hidden rows changed (-1: all rows); likewise for columns.
    void rowLayoutChanged(int row);
    void colLayoutChanged(int col);

private:
    std::unique_ptr<SheetModelPrivate> d;
    friend class SheetModelPrivate;
};

} // namespace spread
