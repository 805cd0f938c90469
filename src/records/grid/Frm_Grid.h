#pragma once

// The record window: one ledger or one saved query on a sheet grid, read page by page (or as
// grouped cards), in one of four view modes, with the index tree and filter panel on the left.
//
// The opener creates it, gives it its key (LetsfKey), sets it up (IniConfigByTable for a ledger,
// IniConfigByFunconfig for a saved query: setting the caption loads it), and shows it in a
// workspace tab; the first activation reads the first page; 300 ms after loading the timer builds
// the command bar and the filter panel. Scripts, dialogs and the main window reach its members by
// name, so those are Q_INVOKABLE.
//
// One class in several files, one per area: Frm_Grid.cpp (controls and life cycle), Frm_GridSetup
// (set-up and the saved-query opener), Frm_GridPaging (reading, pages, progress), Frm_GridDisplay
// (what the grid shows while it binds), Frm_GridEvents (clicks, keys, sort, the current record),
// Frm_GridModes (view modes), Frm_GridEdit and Frm_GridRows (editing in the grid), Frm_GridFilter
// (the filter panel), Frm_GridTree, Frm_GridTreeItems and Frm_GridTreeEvents (the index tree and its
// virtual classification items), Frm_GridIndexItems (adding and deleting index items),
// Frm_GridCards (the grouped cards), Frm_GridBars (command bar and buttons), Frm_GridCommands (the
// command dispatcher), Frm_GridPanels (panel layout, view buttons, input-setting box),
// Frm_GridLayout (the stored panel layout), Frm_GridRelated and Frm_GridSubViews (related data and
// sub-views), Frm_GridPalette (row colours), Frm_GridColumns (selection column, column names),
// Frm_GridExport (file export and font), Frm_GridTools (find and replace), Frm_GridClosing (what
// the closing stores), Frm_GridScript (field and variable access for scripts), Frm_GridActions
// (the actions scripts ask for) and Frm_GridFollow (what was saved elsewhere shown at once).

#include "platform/ado/Recordset.h"
#include "records/grid/Frm_GridDisplay.h"
#include "records/grid/Frm_GridEvents.h"
#include "records/grid/Frm_GridPaging.h"

#include <QDate>
#include <QIcon>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "base/UnsavedChanges.h"

#include <memory>
#include <utility>

class Command_Cls;
class DefuleValue_Cls;
class FunForm_cls;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class QvPressBar;
class UIFont_Cls;
class UserSetting_Cls;

namespace spread {
class SheetView;
}
namespace xtp {
class CommandBar;
class CommandBars;
class CommandControl;
class DockingPane;
}

class Frm_Grid : public QWidget, public UnsavedWork
{
    Q_OBJECT
    Q_PROPERTY(QWidget *fMain MEMBER fMain)
    Q_PROPERTY(bool ReadOnly READ isReadOnly)
    Q_PROPERTY(bool MayModifyRecords READ MayModify)
    // What a command script running on the window reads of it by name.
    Q_PROPERTY(QObject *QvPBar READ progressBarObject)
    Q_PROPERTY(QObject *fpSpd_Grid READ gridObject)
    Q_PROPERTY(std::shared_ptr<FunForm_cls> FormConfig READ FormConfig)

public:
    explicit Frm_Grid(QWidget *parent = nullptr);
    ~Frm_Grid() override;

    // --- set-up (the opener) ---------------------------------------------------------------------
    // Stores the window key; the part after its last "," keys the user's rights and settings.
    Q_INVOKABLE void LetsfKey(const QString &key);
    // Sets the window up for the named ledger; errors are logged, the window still opens.
    Q_INVOKABLE void IniConfigByTable(const QString &pTableName, bool pReadOnly);
    // Sets the window up from a filled function object (a std::shared_ptr<FunForm_cls> in the
    // variant), which the window then shares; false when its ledger is gone or it failed.
    Q_INVOKABLE bool IniConfigByFunconfig(const QVariant &pConfig);
    bool IniConfigByFunconfig(const std::shared_ptr<FunForm_cls> &pConfig);
    // A saved query's window takes the query's definition as it is stored now (its designer, this
    // window's own condition dialog or another workstation may have changed it since the window
    // opened). False when there is nothing to show: the read failed (reported), or the query has
    // been deleted, which the user is told and the window closes. A ledger's window: true.
    bool ReadSavedQueryAgain();
    // Makes the window's condition permanent (the condition dialog has already set it).
    Q_INVOKABLE void BackWhereValue(const QString &pWhere);

    // --- reading and pages -------------------------------------------------------------------------
    // (Re)reads the records (a page of them, or the grouped cards) and shows them; true when the
    // function object holds a data set afterwards.
    Q_INVOKABLE bool ShowData();
    Q_INVOKABLE void StarPree();
    Q_INVOKABLE void OutPree();
    // The pop-up input list hands the chosen value back into the active cell.
    Q_INVOKABLE QVariant BackFocus(const QVariant &value);

    // --- the current record and the grid ------------------------------------------------------------
    // Moves the data set to the record of the active grid row; true when it stands on a record.
    Q_INVOKABLE bool ShowCurrData();
    // Folds or unfolds the group rows below a group row of the grouped layout.
    Q_INVOKABLE void ShowHideRows(int col, int row);
    // Writes one value into a cell as the binding would show it.
    void ShowCellValue(int col, int row, const QVariant &value);

    // --- members that later parts of the window fill; until then they answer failure ---------------
    Q_INVOKABLE virtual QString GetFieldValue(const QString &pFieldName);
    Q_INVOKABLE virtual bool SetFieldsValue(const QString &pFieldName, const QVariant &pValue);
    Q_INVOKABLE virtual bool SaveSelectSQL(const QString &pSelect, const QString &pTables, bool pReread = true);
    Q_INVOKABLE bool SaveSUBView(const QString &pSelect, const QString &pSubTable);
    // Find and replace (Frm_GridTools.cpp). An index above 0 is the position of a column among the
    // shown ones (FindwCOlIndex); 0 or less searches the whole grid. Find moves the active cell to the
    // next cell after it whose text holds the word (any case), round past the end; false when none.
    Q_INVOKABLE bool FindWord(const QString &pWord, int pInCol = -1);
    // When the window shows one page of more rows than it holds: the note that a tool doing `verb`
    // covers that page only ("只导出当前页的4000条记录，共10000条"), else empty.
    QString PageOnlyNote(const QString &verb);
    // Tells the person that note, if any; false when the person cancelled.
    Q_INVOKABLE bool ConfirmPageOnly(const QString &verb);
    // Replaces the word in the active cell when it holds it (the cell a Find selected), else in the
    // next found cell, or in every such cell once (isAll), saving each cell at once; false when
    // nothing was found or a cell could not be saved.
    Q_INVOKABLE bool ReplaceWord(const QString &pOldWord, const QString &pNewWord, int pInCol = -1, bool isAll = false);
    Q_INVOKABLE void ShowCartList(const ado::RecordsetPtr &pData);
    Q_INVOKABLE QString GetGroupWhere();
    Q_INVOKABLE void GrideExportExcel();
    Q_INVOKABLE void ActionOrder(const QString &pAction, const QString &pArgument, const QString &pWhere);
    Q_INVOKABLE qint16 ChangColFieldName(int pCol);
    // Inserts the select view's check-box column, or removes it (then the window browses).
    Q_INVOKABLE void SpreadAddSelCol();
    // A new record on a new row, in the edit view; false, after the refusal notice, for a user or
    // window that may not change records.
    Q_INVOKABLE bool GDAddNewRow();
    Q_INVOKABLE void InitColorPic();
    Q_INVOKABLE void InitColorTools();

    // --- the window's commands (Frm_GridCommands.cpp) --------------------------------------------------
    // Before anything that reads the records again or drops the pending changes (a page, the index
    // tree, the filter panel, the find dialog, grouping, a script's re-read, the closing): the cell
    // being typed in is taken, and when the set holds changes the user is asked whether to save them
    // (是: saved, then true when nothing is left; 否: dropped, true; 取消: kept, false). A refused
    // save keeps them: false. True when there were none. The dialogs call it by name.
    Q_INVOKABLE bool SettleUnsavedChanges();
    // Typed changes of records not saved yet (a cell being typed into counts).
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override { return SaveGridChanges(); }
    void dropUnsavedWork() override;

    // Runs the window command `id`; a command that arrives while another one runs is dropped.
    // `refresh` is true for the command bars' ids. The answer carries nothing (always false).
    Q_INVOKABLE bool ActionaFunbyID(qint16 id, bool refresh);

protected:
    // Single rows (Frm_GridRows.cpp): deletes the current record (false when refused before the
    // delete) and repaints the active row from the current record.
    bool DeleteCurrentRecord();
    void RefreshActiveRow();
    // Whether the user may write the window's pending changes, and delete its records.
    bool MaySaveChanges();
    bool MayDelete();
    // Saves the pending changes as the save command does; false, with the user told, when they
    // may not or could not all be saved.
    bool SaveGridChanges();
    // The record count in the caption moves by `delta` records (added or deleted here).
    void countRecordsChange(qint64 delta);
    // After the entry window returned: the grid shows the set again when a record was stored in it
    // (`saved`, or the set holds another number of records than `countBefore`), on the record the
    // set stands on, and the caption counts the records added.
    void showRecordEditorResult(bool saved, qint64 countBefore);
    void SplitGrid();
    void switchGroupedView();  // 141
    void refreshCurrentRow();  // 145
    void reloadIndexTree();    // after index settings changed
    // The windows the commands open: made by name, owned as their kind requires.
    QWidget *commandWindow(const QString &name, bool ownedByMain);

    // Members of later parts of the window that the commands call; until those parts fill them
    // they give their failure answers.
    virtual void ExportGridToFile();
    virtual void ChooseGridFont();
    virtual void BuildSubViews();
    virtual QString GetShowSubTable();
    virtual QString GetSubViewSQL(const QString &pTable);
    virtual bool EditIndexItem();
    virtual void DeleteIndexItem();
    virtual void ImgCob_Click();
    // Previews the report modally under the condition and order.
    virtual void ShowReport(const std::shared_ptr<class Report_Cls> &report, const QString &where,
                            const QString &order);

    bool BusyFlag = false;   // a command runs
    qint32 PrintCount = 0;   // print settings are applied while 0; each print adds 2
    QString LastButtonCaption;
    bool SubViewTabsShown = false;
    QPointer<QWidget> m_replaceWindow; // Frm_ReplaceWord, made on first use
    QPointer<QWidget> m_findWindow;    // Frm_FindRecord, made on first use; gone when closed
    QPointer<QWidget> m_columnWindow;  // Frm_ShowHidtField of the window's columns, made on first use
    QPointer<QWidget> m_whereWindow;   // Frm_SelWhere, made on first use

public:

    // --- state others read ------------------------------------------------------------------------------
    std::shared_ptr<FunForm_cls> FormConfig(); // created empty on first use
    bool isReadOnly() const { return m_readOnly; }
    // Whether the window has unloaded (closed); it shows nothing any more.
    bool isUnloaded() const { return m_unloaded; }
    QObject *progressBarObject() const;
    QObject *gridObject() const;
    QString windowKey() const { return m_windowKey; }
    QString rightKey() const;
    qint32 PageSize() const { return m_pageSize; }
    qint32 CurrentPage() const { return m_paging.currentPage; }
    qint32 TotalCount() const { return m_paging.totalCount; }
    // Waits until the record count that the last read started in the background has arrived and
    // been shown (at once when none is pending).
    void waitForCount();

    QPointer<QWidget> fMain; // the main window that opened the window

    // --- controls (objectName = member name; array element n > 0 is "<array>_<n>") ----------------------
    QWidget *Pic_Left = nullptr;      // index tree panel
    QComboBox *ImgCob = nullptr;      // index-tree picker (key and tag in UserRole, UserRole + 1)
    QTreeWidget *TreeV = nullptr;     // index tree (key and tag in UserRole, UserRole + 1)
    QWidget *pic_Slider = nullptr;    // splitter between the panels
    QvButton *QvButTL = nullptr;      // collapses the left panel
    QWidget *Pic_right = nullptr;     // grid panel
    QWidget *QvCt1 = nullptr;         // grid area inside the grid panel
    QLabel *QvCopt = nullptr;         // caption label above the grid
    QWidget *Picture1 = nullptr;      // view-mode strip
    QvButton *QvBut_View = nullptr;
    QvButton *QvBut_Edit = nullptr;
    QvButton *QvBut_Seling = nullptr;
    QList<QvButton *> QvBut_Option;   // function buttons (element 0 a template)
    QList<QvButton *> QvButRale;      // related-table buttons (element 0 hidden in the layout)
    QGroupBox *Fr1 = nullptr;         // filter frame "----筛选-----"
    QList<QWidget *> Pic_Field;       // filter rows (element 0 a template)
    QList<QComboBox *> CMBList;       // filter value lists (Tag: the field's column name)
    QvButton *QvBut_AcSel = nullptr;  // applies the filter panel
    QWidget *PicColor = nullptr;      // row colour palette
    QLabel *PicSort = nullptr;        // header-sort marker
    spread::SheetView *fpSpd_Grid = nullptr;
    QWidget *Pic_Bottom = nullptr;    // bottom bar of the command bar
    QTabWidget *TabControl = nullptr; // sub-view tabs
    QWidget *PicPage = nullptr;       // page strip
    QLabel *Label2 = nullptr;         // "分页选择:"
    QList<QLabel *> Lab_PageNumber;   // element 0 the hidden template; n stands for page n
    QvPressBar *QvPBar = nullptr;
    QWidget *ImgInfo = nullptr;       // input-setting box of the edit view
    QTimer *Timer1 = nullptr;         // one-shot layout timer, 300 ms
    QList<QIcon> Imglist;             // the window's pictures by image number (index 0 unused)

signals:
    // The record count of the last read has arrived and the pages are shown.
    void countArrived();

protected:
    bool event(QEvent *e) override; // the first caption set loads the window; activation
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

    // --- life cycle ---------------------------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();
    void SetupGridDefaults();
    void SetWindowCaption(); // sets the caption; its first set loads the window
    // The function object's caption, else its main ledger's; the ledger is looked up in every case
    // and a main table gone from the catalogue raises error 91.
    QString windowCaption();
    std::shared_ptr<class TTable_Cls> mainLedger(); // null when not in the catalogue

    // --- pages (Frm_GridPaging.cpp) -----------------------------------------------------------------
    void ApplyGridFont(const UIFont_Cls &font);
    void BuildPageLabels(qint32 pages);
    void showGroupedData();
    void showGridPage(bool pageTurn);
    void markPageLabels(); // bold: the label of the page shown, once a page was picked
    void showPageLabels(qint32 total); // the page strip for the total around the page shown
    // Lays the labels out in rows as wide as `width` (pixels), so that every page stays in reach;
    // the number of rows.
    int ArrangePageLabels(int width);
    void Lab_PageNumber_Click(int index);
    // Reads page `page` as its label does (unsaved changes settled by the caller); false when the
    // read failed.
    bool showPage(qint32 page);
    bool PutValueInActiveCell(const QVariant &value);
    void showGridCaption(); // the caption label after a grid read
    void applyCount(qint32 total); // the count has arrived

    // --- display (Frm_GridDisplay.cpp) -----------------------------------------------------------------
    void fpSpd_Grid_ColumnConfigured(int col, const QString &dataField, int adoType);
    void fpSpd_Grid_DataFill(int col, int row, const QVariant &value);
    void fpSpd_Grid_DataLoaded();
    void fpSpd_Grid_LeaveRow();
    void ApplyRowValueColor(const QString &value, int row);
    void ReadColorSet(); // the value-colour rule, once
    bool isValueColourColumn(int col); // the column whose values choose the rows' colours

    // --- what was saved elsewhere (Frm_GridFollow.cpp) ------------------------------------------------
    void followSaves(); // listens to the saves told program-wide
    // Whether the window shows records of the ledger: its main one, or one its columns come from.
    bool showsLedger(const QString &table);
    // Records of a ledger were saved: the window shows them once the saving code has finished.
    void ledgerSaved(const QString &table);
    // Reads the shown records again in place: the page, condition, sort, current record, scroll
    // position and select ticks stay, and so do the changes typed here and not saved yet.
    void showSavedRecords();
    // A setting was stored: the window's value-colour rule is read again and the rows recoloured.
    void settingStored(const QString &key);
    void recolourRows();
    bool m_followPending = false;
    qint64 m_editorCountBefore = -1; // the set's records when the entry window opened or last stored

    // --- events (Frm_GridEvents.cpp) ----------------------------------------------------------------------
    void fpSpd_Grid_Click(int col, int row);
    void fpSpd_Grid_KeyUp(int key);
    void fpSpd_Grid_DblClick(int col, int row);
    void fpSpd_Grid_MouseUp(Qt::MouseButton button, const QPoint &pos);
    void fpSpd_Grid_MouseMove(const QPoint &pos);
    void headerSort(int col);
    bool OpenRecordEditor(qint32 state);
    QString GetKeyCellText(const QString &fieldName) const;
    virtual bool RunCmdOrder(const std::shared_ptr<Command_Cls> &command); // the script of a command

    // --- view modes (Frm_GridModes.cpp) ----------------------------------------------------------------------
    qint16 SetViewMode(qint32 &mode);
    // The changes the data set holds that the database does not, as RecordStatus bits: adRecNew
    // for a new record (being added or added), adRecModified for a changed one (being changed, or
    // changed and kept in the set until it is saved); 0 when there are none.
    qint32 PendingChanges();
    // Whether a record that the database holds was changed and not saved, on any row. A new record
    // is not one: it stays pending as it is.
    bool recordsChanged();
    // Gives every changed record that the database holds its stored values back, in the set and
    // on its row; new records stay pending.
    void dropRecordChanges();
    void setModeButtons(QvButton *coloured);

    // --- filter panel (Frm_GridFilter.cpp) --------------------------------------------------------------
    void CMBList_DropDown(int index);
    void CMBList_KeyUp(int index, int key);
    // Takes a value list's drop-down and key-up into the two handlers above (every CMBList element).
    void watchValueList(class FilterValueList *list);
    virtual void QvBut_AcSel_Click();
    // Makes the frame's controls: the apply button and element 0 of each kind of input block.
    void buildFilterFrame();
    // Block n of each kind, hidden, placed as element 0 (element 0 in the frame's first place).
    void makeDateRangeBlock(int n);
    void makeValueListBlock(int n);
    // Made once by the timer: one input block per field of the comma list that resolves.
    void BuildFilterPanel(const QString &inputFields);
    // One block: a date range for a date field, else a value list.
    bool AddFilterInput(const std::shared_ptr<class TField> &field);
    // The remembered start or end date of a date range, else five years back or today.
    QDate GetFilterDefaultDate(const QString &column, bool start);
    // Flows the shown blocks in rows inside the frame and keeps the apply button at its right.
    void ArrangeFilterInputs();
    // The condition of what the blocks show; empty when they ask for nothing.
    QString BuildFilterCondition();
    std::shared_ptr<class TTable_Cls> FilterFields; // the filter panel's fields by column name
    QList<QWidget *> Pic_Date1;      // date-range blocks (element 0 a template)
    QList<QLabel *> Lab_Date1;
    QList<class QDateEdit *> DTPK_Star; // Tag: the field's column name
    QList<QLabel *> Label4;          // "至"
    QList<QDateEdit *> DTPk_End;     // Tag: the field's column name
    QList<QLabel *> Lab_Caption;     // captions of the value lists
    qint16 DateRangeCount = 0;       // blocks of each kind in use
    qint16 ValueListCount = 0;
    // The field each block conditions, by block number: one column name may stand in two tables.
    QList<std::shared_ptr<TField>> DateRangeFields;
    QList<std::shared_ptr<TField>> ValueListFields;

    // --- panel layout and view buttons (Frm_GridPanels.cpp) ---------------------------------------------
    // Makes the view-button, input-setting, collapse and splitter wiring and the box's controls.
    void buildPanelControls();
    void QvBut_View_Click();
    void QvBut_Edit_Click();
    void QvBut_Seling_Click();
    // Whether the user may change the view: a level above 1 on the window's right key, or supervisor.
    bool MayChangeView();
    // Places the input-setting box beside the active cell of the column, for the kinds it serves.
    void PlaceInputSettingBox(qint32 col);
    void ImgInfo_Click();
    void Lab_InpuExp_Click();
    void QvBut_InputSetting_Click(int index);
    void QvBut_Option_Click(int index);
    void QvButTL_Click();
    // A pointer move over the splitter at a screen position: dragging with the left button sizes the panels.
    void pic_Slider_MouseMove(Qt::MouseButtons buttons, const QPoint &globalPos);
    // Sets the index panel's width (twips) and gives the grid panel the rest; the splitter follows.
    void setLeftPanelWidth(int twips);
    QLabel *Lab_InpuExp = nullptr;             // ">" folded, "<" opened
    QList<QvButton *> QvBut_InputSetting;      // element 0 in the layout
    bool LeftPanelCollapsed = false;

    // --- grouped cards and layout settings (Frm_GridCards.cpp, Frm_GridLayout.cpp) -------------------
public:
    // Draws the card of the data set's current group row with its top-left cell at (pCol, pRow).
    Q_INVOKABLE void InsertCart(int pRow, int pCol, const ado::RecordsetPtr &pData);

protected:
    // --- index tree (Frm_GridTree.cpp) -----------------------------------------------------------------
    void InitIndexCombo();
    // Takes the window's virtual-field set from the program-wide sets (reading them once).
    void LoadVMFieldDrive();
    // The key of the window's data among the virtual-field sets: "R" + the saved query's number,
    // the main table of a ledger, else empty.
    QString VMFieldDataKey();
    std::shared_ptr<class VMFieldDrive_cls> VMFieldDrive; // null until a set was found
    // The tree's root, its value nodes by field or date (year and month), and their bookkeeping.
    void ResetIndexTree();
    void ShowAllIndexData();
    void ShowDataByFieldValue(const QString &pFieldName, const QString &pValue);
    void AddCountToNode(QTreeWidgetItem *node);
    void SaveNodeText(QTreeWidgetItem *node);
    bool HasNodeText(const QString &key);
    QString GetNodeText(const QString &key);
    bool HasNodeWhere(const QString &key);
    // The cached conditions of the node's ancestors, nearest first, ANDed.
    QString GetParentWhere(QTreeWidgetItem *node);
    // The column's year-and-month text ("2008年5月") in the connected engine's SQL.
    QString YearMonthExpr(const QString &column);
    QTreeWidgetItem *treeNode(const QString &key) const; // null when no node has the key
    QTreeWidgetItem *addTreeNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image,
                                 const QVariant &tag);
    QString pickerKey() const; // the key of the picker's selected item, empty when none
    // The query that lists the distinct values of the column expression in the tables, newest text first.
    static QString valueQuery(const QString &column, const QString &tables);
    // The value query narrowed to the rows the user may see (the function object's rows condition).
    QString withRowsCondition(const QString &sql);
    // A child per row under the parent, keyed keyBase + the row's position, the first column as its
    // text ("[无]" for Null); with an item, the row's relation value (the second column when
    // valueInSecond) is kept under the new key. Answers the last node added, null when none.
    QTreeWidgetItem *addValueNodes(QTreeWidgetItem *parent, const ado::RecordsetPtr &rows, const QString &keyBase,
                                   int image, int tag, class VMFieldItem_Cls *item = nullptr, bool valueInSecond = false);
    // Virtual classification items in the tree (Frm_GridTreeItems.cpp).
    void AddVMFieldsToCombo();
    // The driver's top items appended to the picker as their field forms would be offered.
    void addVMFieldEntries(class VMFieldDrive_cls &drive);
    // The picker's virtual items read again from the lists as they are now, as the person opens or
    // turns the picker: an index saved while the window is open is offered at once. The choice stays.
    void refreshVMFieldEntries();
    // The program-wide virtual-field lists, loaded when missing; false when they cannot be read.
    static bool loadVMFieldLists();
    void ExpandVMFieldNode(const QString &pKey);
    void ExpandVMValueNode(const QString &pKey, const QString &pPickerKey);
    void ExpandFieldValueNode(const QString &pFieldName, const QString &pKey);
    void BuildVMFields(const QString &pKey, const std::shared_ptr<class VMFieldCol> &items);
    void BuildVMFieldValue(const QString &pKey, const std::shared_ptr<class VMFieldItem_Cls> &item);
    // Reloads with the value node's own condition under its ancestors'; false, with the user told,
    // when the node's item gives it none (the window then shows what it showed).
    bool ShowDateByVMFieldValue(QTreeWidgetItem *node, const QString &pPickerKey);
    QString ReplaceTopText(QTreeWidgetItem *node, const QString &text);
    QString GetTopText(QTreeWidgetItem *node, const QString &text);
    void ReplaceCurrText(QString &text, const QString &value);
    // The keywords "[Top].n" and "[CurrText]" of an item's condition resolved for the node.
    QString resolveNodeKeywords(QTreeWidgetItem *node, const QString &text);
    // The value query of a top item chosen in the picker; false when the item lacks its columns.
    bool showVMFieldTopValues(const std::shared_ptr<VMFieldItem_Cls> &item);
    bool hasVMFieldDrive(); // finds the driver when missing; tells the user when there is none
    // Unfolds under the node the items whose parent is the field or item (one: its values directly).
    void unfoldVMSubItems(const QString &pKey, const QString &parentKey);
    // Tree events (Frm_GridTreeEvents.cpp): the press comes from the tree's viewport.
    void TreeV_MouseDown(qint16 button, qint16 shift, int x, int y);
    void TreeV_MouseUp(qint16 button, qint16 shift, int x, int y);
    void TreeV_Click();
    void TreeV_NodeClick(QTreeWidgetItem *node);
    void setupIndexTree(); // takes the tree's presses, releases and node clicks
    bool treeViewportEvent(QEvent *e);
    QHash<QString, QString> NodeTexts; // node key -> its text at its first click
    // Value node key -> the relation value the node stands for, as this window listed it. The items'
    // own value lists go when the program-wide lists are read anew; the window's nodes stay.
    QHash<QString, QString> m_vmNodeValues;
    QString LastNodeKey;
    qint16 TreeMouseButton = 0; // 1 left, 2 right, 4 middle
    bool VMFieldNodeSelected = false;

    // --- columns, export, font and index items (Frm_GridColumns.cpp, Frm_GridExport.cpp,
    // Frm_GridIndexItems.cpp) ---------------------------------------------------------------------------
    // The header texts of the columns that are not hidden, in column order.
    QStringList VisibleColumnCaptions();
    // 2 for a ledger's function key (holding "use"), 3 for a saved query's ("sel"), else 0.
    static qint16 FunKeyDataType(const QString &funKey);
    // Loads the window's virtual-field set when it has none; false, after the notice, when it still
    // has none.
    bool haveVMFieldDrive();
    // Opens the multi-level filter designer modally to add under the item; true when it added or
    // saved one.
    bool openSortGroupDesigner(const QString &key, const QString &name, qint32 type, const QString &topKey,
                               qint32 topType);

    // --- bars and panels (Frm_GridBars.cpp, Frm_GridPanels.cpp) ----------------------------------------
    void InitCommandBars();
    void ApplyUIFrmStr(const QString &value);
    void SetupInputSettingBox();
    void PlaceViewButtons();
    // Moves the shown view buttons out from under the function buttons of a narrow window.
    void KeepViewButtonsClear();
    void Pic_right_Resize();
    void Pic_Left_Resize();
    void RefreshShownSubView();
    void buildRelatedButtons();

    // The edit view's cell steps (the editing part of the window).
    virtual void editViewClick(int col, int row);

    // --- related data, sub-views and the palette ---------------------------------------------------
    // (Frm_GridRelated.cpp, Frm_GridSubViews.cpp, Frm_GridPalette.cpp)
public:
    // Draws one swatch of the colour at the next place of the palette's rows.
    Q_INVOKABLE void PaintBackGround(QWidget *picture, const QColor &colour);

protected:
    // Takes the clicks of a related-table button (once per button).
    void watchRelatedButton(QvButton *button);
    // Opens the related data window on the other table of the button's relation, filtered to the
    // current record, modally.
    void QvButRale_Click(int index);
    // A mouse release on the sub-view tabs: the right button opens their popup at `globalPos`,
    // another reloads the shown sub-view.
    void TabControl_Click(Qt::MouseButton button, const QPoint &globalPos);
    // The stored column choice of the sub-view of the table.
    std::shared_ptr<DefuleValue_Cls> ReadSubViewOption(const QString &pTable);
    // The first sub-view list that is not hidden (the one on the selected tab); null when none.
    QWidget *shownSubViewList() const;
    // The value in the current record of the field as text ("" for null); throws when there is no
    // current record or no such field.
    QString currentRecordText(const QString &field);
    void QvBut_Option_GotFocus(QvButton *button);
    void PicColor_MouseUp(const QPoint &pos);

    QList<QPointer<QWidget>> SubViewLists; // the sub-view lists in relation order, each tagged with its table
    QObject *m_subViewTabHook = nullptr;   // takes the tab strip's mouse releases once wired
    QRgb PaletteColors[40] = {};           // 0 until filled
    qint32 SwatchLeft = 0;                 // twips, of the swatch drawn last
    qint32 SwatchTop = 0;
    QPixmap PalettePicture;                // what PicColor shows

    // --- in-place editing (Frm_GridEdit.cpp) -------------------------------------------------------
    void setupEditing(); // takes the grid's change, edit-mode and leave-cell events
    void fpSpd_Grid_Change(int col, int row);
    void fpSpd_Grid_EditMode(int col, int row, bool entered);
    // The main ledger's field whose caption is the column's header text; null when none.
    std::shared_ptr<class TField> GetColumnField(int col);
    QString GetColumnFieldName(int col) const; // the data field the column is bound to
    // Why the text cannot go into the column's field (its type's refusal); empty when it can.
    QString EntryRefusal(int col, const QString &text);
    QRect GetCellRect(int col, int row) const; // twips relative to the grid; a merged block whole
    // Opens the value list (or the calendar for a date) below the active cell.
    void ShowCellDropDown(int col);
    bool OpenInputList(QWidget *host, int x, int y, int offset, qint16 mode, const ado::RecordsetPtr &data);
    void RunCellEventCommand(const QString &key);
    // The value of a computed field by its formula; "[ErrTag]" when the formula cannot be worked out.
    QString CalcFieldFormula(const class FieldInput &input);
    // The column property made for a field that has none: drop-down allowed, nothing else.
    std::shared_ptr<class TFieldUIProper> NewColumnInputPro(const TField &field);
    // The field's column property: the stored one, else a default one made by a drop-down.
    std::shared_ptr<TFieldUIProper> columnCellPro(const TField &field);
    // The column's property, making and keeping the default one when it has none.
    std::shared_ptr<TFieldUIProper> columnCellProOrDefault(const TField &field);
    void undoReadOnlyChange(int col, int row);

    std::shared_ptr<TFieldUIProper> CurrentCellPro; // the property last changed or dropped down
    QRect ActiveCellRect;                          // twips, relative to the grid
    // Default column properties made by drop-downs, by name; kept while the window lives.
    QHash<QString, std::shared_ptr<TFieldUIProper>> DefaultCellPros;
    // The cell that the user is on and its value before any change to it: taken when the cell is
    // clicked, reached by a key or entered for editing, so an undo never uses another cell's value.
    struct CellBeforeChange
    {
        int col = -1;
        int row = -1;
        QVariant value;
    } m_cellBeforeChange;
    QWidget *InputList = nullptr; // the pop-up list control, made on first use

    // --- find and replace (Frm_GridTools.cpp) --------------------------------------------------------------
public:
    // The grid column of the n-th column that is not hidden (from 1); 0 when there are fewer.
    Q_INVOKABLE qint32 FindwCOlIndex(qint32 n);
    // Whether the active cell, in the column of the dialog's index when one is given, holds the word.
    bool ActiveCellHolds(const QString &pWord, int pInCol);
    // How much of the page shown a search covers from the active cell.
    enum class FindStretch { WholePage, AfterActive, AllRows, UpToActive };
    // The (column, row) of the next cell of the page holding the word; col <= 0: every column.
    std::pair<int, int> findOnPage(const QString &pWord, int col, int activeRow, int activeCol,
                                   FindStretch stretch) const;
    // Writes the text into the active cell's field of the current record, in the main table and in
    // the data set; always answers "".
    Q_INVOKABLE QString SaveActiveCelltoDB(const QString &pNewText);

protected:
    // SaveActiveCelltoDB's work: false, with the user told why, when the cell may not be written
    // (no key field, another table's column, a read-only window, no modify right); throws when the
    // database does not take it.
    bool SaveActiveCell(const QString &pNewText);
    // Whether the user may change the window's records, and the notice of a refused change
    // (Frm_GridCommands.cpp, beside the other rights).
    bool MayModify();
    bool MayAdd();
    // Whether the user may design the index tree's virtual items (the super user's design tool).
    bool MayDesignIndex() const;
    void ShowRefusedNotice();

    // --- script host members (Frm_GridScript.cpp) -----------------------------------------------------
    // The stored cell property of the field, named "<right key>.<field>" among the properties of the
    // window's view (read once per window); null when it has none.
    virtual std::shared_ptr<class TFieldUIProper> GetFieldPro(const QString &field);

    // --- command bar (Frm_GridBars.cpp) and its execute event (Frm_GridCommands.cpp) -------------------
    xtp::CommandBars *CmdBars = nullptr;
    void CmdBars_Execute(xtp::CommandControl *control);
    // Rebuilds the bar "Button" and the popup "Popu" from the current user buttons (after the
    // button manager closed); the icon buttons stay. Answers 0.
    qint32 ReLoadUserButtons();
    // Makes the popups of the sub-view tabs (TabPopup) and the index tree (IndexPopup) anew.
    void InitPopuRala();
    // The layout value stored per user at closing ("UIFRM").
    QString GetUIFrmStr();
    // The closing steps (Frm_GridClosing.cpp): they run once, each ignoring its own failure.
    void Form_Unload();
    void closeEvent(QCloseEvent *e) override;
    void addUserButtons(bool withRights);
    void renderCommandBar(xtp::CommandBar *bar, const QString &nodeKey, bool beginGroup);
    std::shared_ptr<class SysButtons> CommandTree;
    // Bars of CmdBars, which owns them.
    xtp::CommandBar *PopuBar = nullptr;
    xtp::CommandBar *ButtonBar = nullptr;
    xtp::CommandBar *TabPopup = nullptr;
    xtp::CommandBar *IndexPopup = nullptr;
    qint32 UIFontState = 0; // 6 once the user changed the window font
    bool m_unloaded = false;

    // --- state -------------------------------------------------------------------------------------------
    std::shared_ptr<FunForm_cls> m_formConfig;
    QString m_windowKey;
    bool m_readOnly = false;
    bool m_loaded = false;
    bool FirstActivatePending = false;
    bool SortChanged = false;
    bool FormulaRunning = false; // a field formula or a column command is running
    QVariant ActiveCellOldValue;
    qint32 m_pageSize = 4000;
    std::unique_ptr<UserSetting_Cls> m_userSetting;
    std::unique_ptr<UIFont_Cls> UIFont;
    QStringList m_treeTexts;   // "[无]", "年", "月"
    QString m_emptyValueLabel; // "[无]"
    QPixmap GroupOpenPicture;
    QPixmap GroupClosedPicture;
    GridPaging m_paging;
    bool m_pageTurn = false; // the next read turns from the page shown to CurrentPage
    GridDisplay m_display;
    GridEvents m_events;
    std::shared_ptr<Command_Cls> PositionEntry; // the window's button position entry
    QPointer<QWidget> m_recordEditor;            // Frm_EditRecord, made on first use

    // Script actions.
public:
    // Opens the designed form under the condition in a new form entry window, modally, at the user's
    // level on the window's right key.
    Q_INVOKABLE void ShowGridSheet(const QString &pFormId, const QString &pWhere);
    // Opens the file stored in the field of the current record (nothing for a field the window
    // lacks or without a current record).
    Q_INVOKABLE void ShowFieldFile(const QString &pFieldName);
    // Opens the related data of the table under the condition, modally.
    Q_INVOKABLE void ShowSubList(const QString &pTable, const QString &pWhere);
    // Shows the main window's batch change pane for this window: made on first use, taken over from
    // the record window that had it, brought forward when this window has it already.
    Q_INVOKABLE void DBALLEdit();

protected:
    // Sees each command before the dispatcher runs it; answering true takes it. Tests watch the
    // commands here.
    virtual bool TakeCommand(qint16 id, bool fromBar);
    QPointer<xtp::DockingPane> BatchEditPane; // the main window's pane 7004 once this window had it

    // Script field access.
public:
    // A new run-variable root, kept as RunVarRoot: the system values (gRunVar itself), the data-set
    // variable "Reset_" + KeyStr, then one variable per field of SelTable; DataSet is its run record
    // set "RESET_" + KeyStr. Answers the root's variable list. Errors reach the caller.
    Q_INVOKABLE virtual std::shared_ptr<class RunVars_Cls> GetRunVar();
    // RunVarRoot, built by GetRunVar when there is none.
    Q_INVOKABLE std::shared_ptr<class RunVar_cls> BackRunVar();

private:
    // The first grid column, hidden ones included, bound to the field (any case); 0 when none.
    qint32 FindColByDataField(const QString &pFieldName) const;

    std::shared_ptr<RunVar_cls> RunVarRoot;        // replaced by every GetRunVar
    std::shared_ptr<class TFieldUIProS> FieldPros; // the view's cell properties, read on first use

private:
    void buildControls();
    QLabel *makePageLabel(int index);
    friend class FrmGridTestAccess;
};
