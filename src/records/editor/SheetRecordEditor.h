#pragma once

// What the two sheet record editors share: one record on a sheet (a caption cell and a value cell per
// field, two fields to a row), the cells bound to fields, the lower sheet, the bars and panels, and
// the window's life from loading to unloading. Frm_EditGrid is the record entry window's embedded
// editor (related tables below the record); Frm_DBEdit edits the rows of a saved query (the query's
// rows below the record). Each twin overrides only where its behaviour differs.
//
// Members that scripts, the prompt list and the host window reach by name are Q_INVOKABLE or
// properties.

#include "platform/ado/Recordset.h"
#include "records/ChildSheetFiles.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <tuple>

class Command_Cls;
class DB_TableData;
class DefuleValue_Cls;
class FunForm_cls;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QvButton;
class RunVar_cls;
class SysButtons;
class TField;
class TTable_Cls;

namespace spread {
class SheetView;
}

// A value cell bound to a field: its place on the record sheet and the field's name (its cell tag).
struct BoundCell
{
    qint32 row = 0;
    qint32 col = 0;
    QString fieldName;
};

class SheetRecordEditor : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString EditFiedName MEMBER EditFiedName)
    Q_PROPERTY(bool ShowEditIng MEMBER ShowEditIng)
    Q_PROPERTY(QObject *FartherForm READ fartherForm)

public:
    // A control's place and size, in twips.
    struct Place
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    // The designed places of one twin; the frame's places are used only when it has the frame.
    struct Design
    {
        Place window, sheet, frame, subSheet, operationBar, optionButton, scrollBar, scrollButton, fileOptions,
            subFileOptions, promptButton, inputList;
        bool relatedArea = false; // the related-records frame with its table list
        int scrollBarShift = 0;   // how much further left the scroll bar sits
    };

    ~SheetRecordEditor() override;

    // --- members reached by name ------------------------------------------------------------------
    // Checks the typed values and writes them into the record set.
    Q_INVOKABLE bool WriteInputToTable();
    // Gives every value cell its plain colours again.
    Q_INVOKABLE void InitCellCOlor();
    // Takes the value chosen in the prompt list into the edited cell.
    Q_INVOKABLE bool BackFocus(const QVariant &value);
    // Kept for the record windows' common interface: does nothing.
    Q_INVOKABLE bool showScrollData() { return false; }
    // Writes a value into the field's cell (scripts).
    Q_INVOKABLE bool SetFieldsValue(const QString &fieldName, const QVariant &value);
    // Loads the stored defaults of new lower-sheet records: read again only when their key changed;
    // an empty setting is looked for by the key's ending every time.
    Q_INVOKABLE void InitSubDefule();
    // Gives every pair of the loaded defaults its value; a binary field of the main record becomes an
    // object pair, copied rather than written as text.
    Q_INVOKABLE void GetDefuleValue();
    // The loaded defaults (null before the first InitSubDefule).
    DefuleValue_Cls *newRecordDefaults() const { return m_newRecordDefaults.get(); }
    // A default copies a file of the main record into the new lower-sheet record.
    bool subFilesPending() const { return m_subFilesPending; }

    QString EditFiedName; // field of the value cell being edited
    bool ShowEditIng = false; // a prompt list is shown for the edited cell
    QPointer<QWidget> FartherForm; // the host window (embedded editor only)

    // --- controls --------------------------------------------------------------------------------
    spread::SheetView *fpSpd_Edit = nullptr;   // the record
    spread::SheetView *fpSprSubEdit = nullptr; // related records, or the saved query's rows
    QFrame *Fr2 = nullptr;                     // related-records area (embedded editor)
    QComboBox *ComSubTable = nullptr;          // related tables (embedded editor)
    QvButton *QvButShowHide = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *PicButtom = nullptr;              // record-operation bar
    QList<QvButton *> QvBut_Option;            // its buttons; element 0 the hidden template
    QWidget *PicScroll = nullptr;              // record scroll bar
    QList<QvButton *> QvBut_Scroll;            // its buttons; element 0 the hidden template
    QWidget *Pic_Option = nullptr;             // file actions over a binary cell of the record
    QvButton *QvBut_Look = nullptr;
    QvButton *QvBut_Input = nullptr;
    QvButton *QvBut_Clear = nullptr;
    QWidget *Pic_OPt = nullptr;                // file actions over a binary cell of the lower sheet
    QvButton *QvBut_lFile = nullptr;
    QvButton *QvBut_PFile = nullptr;
    QvButton *QvBut_CFile = nullptr;
    QLabel *ImgInfo = nullptr;                 // prompt button beside the edited cell
    QWidget *InputList = nullptr;              // prompt-list host (query editor)

    // --- the bound cells and single cells ----------------------------------------------------------
    const QList<BoundCell> &boundCells() const { return m_boundCells; }
    // The cell's text without leading and trailing blanks.
    QString readCellText(qint32 row, qint32 col) const;
    bool writeCellText(qint32 row, qint32 col, const QString &text);
    // Writes the record set's current row into the bound cells.
    virtual void fillBoundCells(const ado::RecordsetPtr &records);
    // Whether a value cell holds other text than when the record was last shown or saved; what is being
    // typed into the open cell is taken into its cell first.
    bool hasUnsavedInput();

    // The value of a source: the text of the bound cell of that field when the record sheet has one; a
    // literal after "输入....."; a date or user placeholder after "系统....."; else the stored value of
    // that field in the function object's current record. Empty when nothing can be read.
    QString resolveValueSource(const QString &source);

    // --- state others read --------------------------------------------------------------------------
    qint32 editState() const { return m_editState; }
    // A record being added (5) or added as a copy (19).
    static bool isNewRecordState(qint32 state) { return state == 5 || state == 19; }
    bool subAreaShown() const { return m_subAreaShown; }
    qint32 subLoadCount() const { return m_subLoadCount; }
    qint32 sheetHeight() const { return m_sheetHeight; }
    DB_TableData *dataTable() const { return m_dataTable.get(); }
    std::shared_ptr<TTable_Cls> shownTable() const { return m_shownTable; }
    // The field a value cell is checked and written by: the ledger's field as the catalogue holds it
    // now, else the shown table's; raises when there is none.
    std::shared_ptr<TField> inputField(const QString &fieldName) const;
    // After WriteInputToTable refused the input: the messages of the cells' notes in one balloon (none
    // when it failed for another reason, which has been reported); true when there were any.
    bool tellRefusedInput();
    std::shared_ptr<FunForm_cls> funConfig() const { return m_funConfig; }
    QObject *fartherForm() const { return FartherForm.data(); }

    // Files chosen for binary fields and not stored yet; the newest choice of a field wins.
    void clearPendingFiles();
    void addPendingFile(const QString &fieldName, const QString &path);
    QString findPendingFile(const QString &fieldName) const;
    // Stores the file marks of the lower sheet's picture cells, each into the record of its own row, and
    // empties the handled marks; true when a field was written. Only the picture columns must be bound to
    // fields of the data set (one that is not raises); the other columns are not looked at. The current
    // record stays where it was. A failure puts the written fields back and keeps every mark.
    bool StoreSubSheetFiles();
    // Stores the files chosen for the main record's binary fields into dataTable's current row; true when
    // a field was written.
    bool storeMainRecordFiles();

    // Opens the sub-record data set and shows it on the lower sheet; false on any error.
    virtual bool loadDataTable() = 0;
    void placeScrollBar();
    virtual void placeOperationBar() = 0;

protected:
    SheetRecordEditor(const Design &design, QWidget *parent);

    // The window's events; each twin overrides what differs.
    // The shared load (run by the constructor).
    void formLoad();
    virtual void formActivate();
    virtual void formResize() = 0;
    virtual void formUnload();
    // First settings of the record sheet; enterMoves: Enter goes to the next cell.
    void initMainSheet(bool enterMoves);

    // Lays the fields of shownTable out (layout 5; in states 5 and 6 those of mainTable only) and sets
    // the row count after the last used row.
    void layoutFields(const QString &mainTable);
    // The user picked a related table (embedded editor).
    virtual void subTableClicked() {}
    // Builds the bound cells from the laid-out sheet; with fill, also writes the record's values and
    // makes the cells of key fields static.
    void collectBoundCells(bool fill);
    // Takes the texts of the value cells as the record's: hasUnsavedInput compares with them.
    void keepInputAsShown();
    void addBoundCell(qint32 row, qint32 col, const QString &fieldName);
    // The record whose values the opening shows (null or off its rows: none).
    virtual ado::RecordsetPtr openingRecord() const = 0;
    // Sums the row heights of the record sheet into sheetHeight and gives the sheet that height.
    void measureSheet();
    // The text of a record's field: empty for Null.
    static QString fieldText(const ado::RecordsetPtr &records, const QString &fieldName);
    // A record set that stands on a row.
    static bool onRow(const ado::RecordsetPtr &records);
    // Stores the widths of the lower sheet's columns as the user's widths of dataTable's fields.
    void storeSubSheetWidths();

    // Cell checks, marks, formulas, prompt button and input commands.
    void showCellCheckNote(const BoundCell &cell, qint32 kind); // puts the check's message on the cell as its note
    void markCellChanged();                          // marks the current cell changed and runs its command
    void runInputEventCommand(const QString &fieldName); // runs the field's stored input-event command
    QString boundFieldAt(qint32 row, qint32 col) const;  // the field of the bound cell there, or empty
    QString evaluateFieldFormula(const QString &formula); // a formula field's value; "[ErrTag]" keeps the cell
    void showPromptButton();                         // shows ImgInfo beside the edited cell
    // Cell events.
    // Before a cell is edited: refused once while a prompt list is asked for; else the edited field,
    // its cell's place and its prompt button.
    void beforeCellEdit(qint32 col, qint32 row, bool *cancel);
    // Entering a formula field's cell computes its value.
    void cellEditModeChanged(qint32 col, qint32 row, bool entering);
    void cellContentChanged(qint32 col, qint32 row);
    // A click on a field's caption puts the keys that follow into the field's value cell.
    void sheetClicked(qint32 col, qint32 row);
    // Down never moves the active cell: it asks for the prompt list, which its release opens.
    void sheetKeyDown(int key, bool *swallow);
    // Alt+A gives the host's update button the focus; Down opens the prompt list of the edited cell.
    void sheetKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Over a binary field's cell, the file panel moves there with the buttons the record allows.
    void sheetMouseMoved(const QPoint &pos);
    // Only a cell's note shows as a tip.
    void cellTextTip(qint32 col, qint32 row, QString *tip, bool *show);

    // Counts the load, opens dataTable (with its key column when addKey) and binds its rows to the
    // lower sheet; null, and the sheet as it was, when there is no data table or the read failed.
    ado::RecordsetPtr bindSubRows(bool addKey);

    // Lower sheet and attached files.
    // Connects the lower sheet's events and the file panels' buttons (run by the constructor).
    void connectSubSheetAndFiles();
    // The lower sheet's events: a column bound, the rows loaded, a mouse button released, a click.
    void subSheetColumnConfigured(int col, const QString &fieldName);
    void subSheetLoaded();
    void subSheetMouseUp(Qt::MouseButton button);
    virtual void subSheetClicked(int col, int row);
    // Makes the record of the lower sheet's row the current one of dataTable; false when it shows none.
    bool showSubRowRecord(int row);
    // The file buttons: choose a file, mark the stored file to be cleared, view the stored file; subSheet:
    // the lower sheet's panel (its active cell), else the record's panel (its field).
    void chooseAttachedFile(bool subSheet);
    void clearAttachedFile(bool subSheet);
    void viewAttachedFile(bool subSheet);
    // The stored bytes of the record's binary field and the key the file is stored under.
    virtual QByteArray recordFileBytes(const QString &fieldName, QString &fileKey);
    // The key handed with a viewed file to the viewer.
    virtual QString viewedFileKey(const QString &fileKey) const { return fileKey; }
    // Whether the record the sheet shows holds a stored file in the binary field.
    virtual bool shownRecordHoldsFile(const QString &fieldName);

    // Bar builders and the input-event lookup, whose buttons act elsewhere.
    void BuildScrollBar();   // builds the record scroll bar (nothing for a new record)
    void BuildRecordBar();   // builds the record-operation bar and enables its buttons by the user's rights
    void findInputEventCommands(); // looks up the window's input-event command entry
    // Record bar and moves.
    void LayOutBarButtons();      // places both bars' created buttons and sizes their panels
    void ApplyRecordBarRights();  // shows the record bar and enables its buttons by the user's level
    void refreshRecordBar();      // after a load: builds the record bar once, then only enables it again
    void QvBut_Option_Click(qint16 index); // runs the operation of the clicked bar button
    void QvBut_Scroll_Click(qint16 index); // moves to another record and shows it
    void QvButShowHide_Click();   // hides or shows the lower sheet and fits the window's height
    // The record bar's operations.
    void refreshRecords();
    // True when the edited row and every pending row were saved.
    bool saveRecords();
    void addRecord();
    void setAddValues();
    // Stores the main record's chosen files and saves the row again; inside the caller's transaction.
    bool storeRecordFiles();
    // What differs between the twins.
    virtual bool barCaptions() const = 0;     // the record bar's buttons show their captions
    virtual qint32 addRightLevel() const = 0; // the lowest level that may add
    // What the save writes before the batch (written: something went into the record set); false stops it.
    virtual bool saveEditedRow(bool &written)
    {
        written = false;
        return true;
    }
    virtual bool newRowValuesAlways() const = 0; // the add writes default values without condition fields
    virtual void showAddedRow() {}            // the add shows the new row on the record sheet
    virtual void deleteRecord() = 0;
    virtual ado::RecordsetPtr movedRecords() const = 0; // the data set the scroll bar moves through
    virtual bool moveRecord(qint32 code) = 0; // false at an end
    // Before the scroll bar moves to another record: what is typed is settled (asked about, saved or
    // dropped); false when the user stays with it or it could not be saved. The embedded editor asks
    // its host window.
    virtual bool settleBeforeMove();
    // The list shows the record set again, its active row on the current record.
    void redrawSubSheet();

    // Saving, the lower sheet's marks and the current row (record bar).
    // What a save stored into the lower sheet's records: the cells whose marks it handled, emptied once the
    // save is committed, and what each written field held before, put back when it is not.
    using StoredSubFiles = ChildSheetFiles::Stored;
    // Runs reload (a re-read or a redraw of the lower sheet) and puts the sheet's marks back on the rows of
    // their records; the current record stays where reload left it.
    void keepSubSheetMarks(const std::function<void()> &reload);
    // Stores the marks of the rows whose records have a key (keyedOnly) or of all rows, each into its own
    // record, the current record kept; true when a field was written.
    bool storeSubSheetMarks(StoredSubFiles &stored, bool keyedOnly);
    void takeBackSubSheetFiles(const StoredSubFiles &stored);
    void dropStoredSubSheetMarks(const StoredSubFiles &stored);
    // The list's active row made the record set's current record, when the set stands on a row.
    void currentFromActiveRow();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // No key is handled at window level: Escape does not close the window, Enter presses no button.
    void keyPressEvent(QKeyEvent *event) override;
    // Runs the unload once; the twins call it from their destructors as well.
    void unloadOnce();

    const Design m_design;
    std::shared_ptr<FunForm_cls> m_funConfig;
    std::shared_ptr<TTable_Cls> m_shownTable;
    std::unique_ptr<DB_TableData> m_dataTable;
    QList<BoundCell> m_boundCells;
    QList<QPair<QString, QString>> m_pendingFiles;
    std::shared_ptr<SysButtons> m_barButtons;
    std::shared_ptr<Command_Cls> m_inputEventCommands;
    std::shared_ptr<RunVar_cls> m_runVars;
    qint32 m_editState = 0;
    qint32 m_layoutStartRow = 2;
    qint32 m_layoutStartCol = 1;
    qint32 m_sheetHeight = 0;
    qint32 m_subLoadCount = 0;
    bool m_subAreaShown = false;
    bool m_fillingSubTables = false;

private:
    bool m_unloaded = false;
    bool m_inResize = false;
    QStringList m_shownTexts; // the value cells' texts as last shown or saved, in boundCells order

    // Record bar and moves.
    // Adds one run-time button per child of the bar's group node to the array on the panel.
    void buildBarButtons(const QString &group, QList<QvButton *> &array, QWidget *panel, bool captions,
                         void (SheetRecordEditor::*click)(qint16));

    // Input checks and defaults.
    // The first failed check of the cell's text (0 when it passes); an eight-digit date is rewritten
    // with "-" on the sheet first.
    qint32 checkCell(const BoundCell &cell, const TField &field);
    // Writes one cell's text into the field of the current record, or leaves it when unchanged.
    void writeCell(const ado::RecordsetPtr &records, const BoundCell &cell, const TField &field, bool newRecord);
    // The three parts of the key of the new-record defaults.
    virtual QStringList newRecordDefaultsKey() const;
    // The editor edits its own rows and starts the first of them when there is none.
    virtual bool addsFirstRow() const { return false; }
    std::shared_ptr<DefuleValue_Cls> m_newRecordDefaults;
    bool m_subFilesPending = false;
    // Lower sheet and attached files: the picture columns of the last load (column, bound field).
    QList<QPair<int, QString>> m_pictureColumns;

    // After-input commands and prompt list.
public:
    // The edited cell's place in twips from the sheet's top left corner (set by the before-edit event).
    qint32 editCellLeft = 0;
    qint32 editCellTop = 0;
    qint32 editCellWidth = 0;
    qint32 editCellHeight = 0;
    bool listOpenedByButton = false; // the prompt list was opened by ImgInfo; the next edit-mode event skips

protected:
    // What a twin's input-event commands and their scripts see of it.
    struct InputEventHost
    {
        QString posKey;    // position key of the input-event commands
        QString windowKey; // key of the run record set and the data-set variable
        ado::RecordsetPtr records;
        QString caption;
        std::shared_ptr<TTable_Cls> table; // its fields become the scripts' field variables
    };
    // Builds the variables handed to an input-event script anew.
    void rebuildRunVars();

private:
    // The ImgInfo click: opens the prompt list of the edited field under its cell.
    void promptButtonClicked();
    // Raises when the window has nothing open.
    virtual InputEventHost inputEventHost() = 0;
    // Who shows the prompt list (null: nobody, the click does nothing more) and the top it is given.
    virtual QObject *promptListHost() = 0;
    virtual qint32 promptListTop() const = 0;
    // The field of that name in the catalogue's table that owns shownTable's field; null when any is missing.
    std::shared_ptr<TField> catalogueField(const QString &fieldName) const;
    void markCellChangedAt(qint32 row, qint32 col);
    // The window's input-event command entry under the position key, made when the command list has none.
    static std::shared_ptr<Command_Cls> inputEventEntry(const QString &posKey, const QString &name);
    const BoundCell *findBoundCell(const QString &fieldName, Qt::CaseSensitivity sensitivity) const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QSet<QString> m_runningInputFields; // upper-case fields whose input-event command is running

    // Cell events.
    void connectCellEvents();
    // Watches the record sheet and its cell editors: Alt+A is the sheet's, Down reaches the key-down
    // event even in a multi-line editor. True when the event is used up.
    bool filterSheetKeys(QObject *watched, QEvent *event);
    static bool isAltA(int key, Qt::KeyboardModifiers modifiers);
    // Writes the text of the open cell editor into its cell; the cell stays in edit mode.
    void commitOpenEdit();
    // A binary field's cell: a picture cell showing the shared file picture.
    bool isFileCell(qint32 col, qint32 row) const;
    void enableFileButtons(const QString &fieldName);
    // Replaces a "[field]text" operand by the field's value and the text; false for a field the shown
    // table lacks and for a "[" without "]".
    bool resolveFormulaOperand(QString &operand);
};
