#pragma once

// "表单编辑": one designed form on a sheet, its cells bound to the form's data sets, for reading,
// entering and saving its records. An opener makes the window by name, calls PubInitGrid, shows it
// modally and drops it when it closes. The data sets are opened on the first activation only; a
// close with unsaved changes asks whether to save them, drop them or stay. The window keeps its
// size per user and form.
//
// The class is spread over several files: opening and layout (here), cells, saving, strips and
// functions, filter, host members, input lists and attachments. Members the later files fill are
// declared here and do nothing yet.

#include <QDate>
#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <memory>

class Command_Cls;
class DrawGragh;
class QComboBox;
class QDateEdit;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QvButton;
class RunVar_cls;
class RunVars_Cls;
class SysButton;
class TField;
class TTable_Cls;
class SysButtons;
class TFieldUIProper;
class Uc_InputList;
class UIGridArea;
class UIGrid_Cls;
class WorkUnit_Cls;

namespace spread {
class SheetView;
}

class Frm_GridDataEdit : public QDialog, public UnsavedWork
{
    Q_OBJECT
public:
    explicit Frm_GridDataEdit(QWidget *parent = nullptr);
    ~Frm_GridDataEdit() override;

    // --- public members, in slot order ----------------------------------------------------------
    // The filter configuration chosen in the filter input window.
    Q_INVOKABLE void BackInputWhere(const QString &text);
    // Reads the form's records again under the condition they were last read with, which takes the
    // find dialog's condition on the main data set along; unsaved changes are asked about first.
    // False when the user kept them or the reading failed.
    Q_INVOKABLE bool ShowData();
    // A stored number that nothing reads.
    Q_INVOKABLE qint32 DBState() const { return m_dbState; }
    Q_INVOKABLE void setDBState(qint32 state) { m_dbState = state; }
    // The save's check hook: always passes.
    Q_INVOKABLE bool CheckDBWork() { return true; }
    Q_INVOKABLE qint32 CurrDBStateResolution(qint32 state);
    Q_INVOKABLE void ActionOrder(const QString &pstr, const QString &pVal, const QString &Pval2,
                                 const QVariant &mReset = QVariant());
    Q_INVOKABLE bool SaveFileTData(const QString &tableKeyt, const QString &FieldKeyT, const QVariant &mReset);
    Q_INVOKABLE bool SetInputValue(const QString &pFieldstr, const QVariant &pValue, bool pSelHide);
    Q_INVOKABLE QString GetInputValue(const QString &pFieldstr, bool pSelHide);
    Q_INVOKABLE QString GetFieldValue(const QString &pFieldstr);
    Q_INVOKABLE void SetFieldsValue(const QString &pFieldName, const QString &pValue);
    // The form's run variables built anew and kept as the window's; their collection (a
    // std::shared_ptr<RunVars_Cls>), or an empty value when none was built.
    Q_INVOKABLE QVariant GetRunVar();
    // Prepares the window for the form of the key (its ID followed by "U") in the form list: the
    // right level (15 for the supervisor), the layout, the locks and the kept size. The state is not
    // used. A key the list does not hold raises to the caller. True.
    Q_INVOKABLE bool PubInitGrid(const QString &key, const QString &where, qint32 state, qint16 level);
    Q_INVOKABLE void BackFocus(const QString &pValue);
    // Shows the pop-up list under the cell whose top-left corner and height (twips of form) are given,
    // in mode 1 (rows) or 2 (calendar), and returns once it is gone; field is not used. True.
    Q_INVOKABLE bool ShowInputList(QObject *form, qint32 left, qint32 top, qint32 height, qint16 mode,
                                   const QVariant &recordSet, const QVariant &field);
    Q_INVOKABLE void UpdateRow(const QVariant &recordset, qint32 state, const QVariant &work, const QString &areaKey);
    Q_INVOKABLE QVariant AlnyConfig(const QString &text, const QString &type, const QVariant &area);
    Q_INVOKABLE void FieldChangeChickNumb(const QVariant &rule, const QVariant &recordset, qint32 state,
                                          const QVariant &work);
    Q_INVOKABLE void SetDiffTablesRaleNumb(const QString &mainTable, const QString &relationField,
                                           const QVariant &relationValue, const QString &numberField, double amount);
    Q_INVOKABLE void UpdateValueCheck(const QVariant &recordset, qint32 state, const QVariant &work);

    // --- state read by the window's other parts and by tests ------------------------------------
    std::shared_ptr<UIGrid_Cls> Form() const { return m_form; }
    qint16 RightLevel() const { return m_rightLevel; }
    QString OpenWhere() const { return m_openWhere; }
    qint16 OpenCount() const { return m_openCount; }
    bool WritingCells() const { return m_writingCells; }
    WorkUnit_Cls *FormWork() const { return m_formWork.get(); }
    bool InputConfigChanged() const { return m_inputConfigChanged; }

    // "R<row>C<col>".
    static QString CellRefText(qint32 row, qint32 col);
    // Reads "R<row>C<col>" of any size; any other text leaves row and col as they were.
    static void ParseCellRef(const QString &ref, qint32 &row, qint32 &col);

    // Event handlers, public so that the opener's tests can drive them.
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();
    void fpSpdGrid_LostFocus();
    void UIGridListImg_Click() {}
    // The sheet's notices on cells.
    void fpSpdGrid_BeforeEditMode(int col, int row, bool *cancel);
    void fpSpdGrid_Change(int col, int row);
    void fpSpdGrid_Click(int col, int row);
    void fpSpdGrid_ButtonClicked(int col, int row);
    void fpSpdGrid_EditMode(int col, int row);
    // x and y in the sheet's own pixels.
    void fpSpdGrid_MouseUp(int x, int y);
    void Command1_Click();
    // The input strip, its setting buttons and the pop-up list's setting buttons.
    void ImgInfo_Click();
    void Lab_InpuExp_Click();
    void QvBut_InputSetting_Click(int index);
    void InputList_OptionalSetting(const QString &value);
    // The attachment panel of picture cells.
    void PictureCell_Click(int col, int row);
    void fpSpdGrid_DblClick(int col, int row);
    void QvBut_Input_Click();
    void QvBut_Look_Click();
    void QvBut_Clear_Click();
    // The button-cell panel.
    void PushButName_Click();
    void PushButCommand_Click();
    void PicButSet_LostFocus();

    // The cell-edit state: the property key and text of the cell whose editing began last, and its
    // rectangle in the window's twips.
    QString CellProKey() const { return m_cellProKey; }
    QVariant OldCellValue() const { return m_oldCellValue; }
    QRect CellRectTwips() const { return QRect(m_cellLeft, m_cellTop, m_cellWidth, m_cellHeight); }
    qint32 NewMainRecordCount() const { return m_newMainRecordCount; }
    // Set by the drop-down list's buttons: the next start of editing is refused once.
    void setSkipNextEdit(bool skip) { m_skipNextEdit = skip; }

    // Cell helpers of the host members, input lists and attachments.
    std::shared_ptr<TFieldUIProper> GetCellProAt(const QString &tagText, qint32 row, qint32 col);
    std::shared_ptr<TFieldUIProper> GetActiveCellPro();
    QString ReadCellValue(const TFieldUIProper &prop);
    bool WriteCellValue(const TFieldUIProper &prop, const QVariant &value);
    void CellValueChanged(const std::shared_ptr<TFieldUIProper> &prop);
    void RecordCellChange(qint32 row, qint32 col, const QVariant &newValue, const QVariant &oldValue,
                          const QString &tagText);
    // The cell's rectangle in the sheet's twips; a merged range whole.
    QRect GetCellRect(qint32 row, qint32 col);
    void DrawCellFrame(int col, int row);
    void ShowAreaBar(UIGridArea &area, int col, int row);
    // Writes the cells of the data set (all when the key is empty) into their fields.
    bool WriteSheetToDataSets(const QString &dataSetKey);
    // The column the field full name ("<data-set key>.<field>") stands for, as the ledger
    // catalogue describes it now (its caption and type); a column the catalogue does not list
    // as the data set read it; null when neither knows it.
    std::shared_ptr<TField> CatalogueField(const QString &fullName);
    // Whether anything typed has not reached the database: recorded changes of the main record or
    // of an area, or a cell still holding text its column refused.
    bool HasUnsavedChanges();
    bool hasUnsavedWork() override;
    // What the save could not write (it said why) keeps the window open.
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override {}

    // --- saving and cancelling (Frm_GridDataEditSave.cpp) ---------------------------------------
    // The whole save: the main record's changes, then each area with changes; each outcome is told
    // as a notice. The text is not used. True.
    bool SaveFormData(const QString &text);
    // Saves the area's changes: the linking values first (missing ones shown, nothing written),
    // then the rows with the must-input check, UpdateRow told of each written row, on every path
    // (the area bar's, with the host's notices, and the script's, without; the form argument is the
    // window's own form and not used). True when the rows landed and none missed a required value
    // (the text then holds their lines); false after a failed write, which has told the user itself.
    virtual bool SaveArea(UIGridArea &area, UIGrid_Cls *form, bool withHostNotice, QString &text);
    // Saves the records of the area's checked blocks; false when none is checked, when the write
    // failed (the units go back to the collector) or when a record missed a required value.
    virtual bool SaveSelectedRows(UIGridArea &area);
    // "command:argument" after an area save: "GetMaxValueRow" or "同步保存最大项".
    void RunAfterSaveAction(const QString &text, UIGridArea &area);
    bool SyncMaxRowToMain(const QString &argument, UIGridArea &area);
    void CopyMaxRowValues(const QString &argument, UIGridArea &area);
    // The stored colours back on the cells the work's row units changed, and new records' marks on
    // their blocks.
    void RetagAfterSave(WorkUnit_Cls &work, UIGridArea &area);
    // Drop every unsaved change (asked once when ask is set, which is then cleared); false when the
    // user said No, with nothing changed.
    bool CancelAllChanges(bool &ask, bool clearAreaRows);
    bool CancelAreaChanges(UIGridArea &area, bool &ask);
    // The dialog of the values new records of the area take, shown modally.
    void ShowAreaDefaults(UIGridArea &area);
    // Appends a line for each required cell left empty; false when any was, or without data sets.
    bool CollectMustInputText(QString &text);

    // --- the area bar (Frm_GridDataEditArea.cpp) ------------------------------------------------
    // A button of the bar: its tag is the command (53/72 refresh, 51/132 save, 50 add, 52 delete,
    // 121 new-record values), its tool tip its name.
    void QvBut_Opt_Click(int index);
    QList<QvButton *> QvBut_Opt;

    // --- button strips and window functions (Frm_GridDataEditStrips.cpp) ------------------------
    // The user strip (a user command, or the manager), the output strip and the scroll strip.
    void QvBut_Option_Click(int index);
    void QvBut_Out_Click(int index);
    void QvBut_Scroll_Click(int index);
    QList<QvButton *> QvBut_Option;
    // The window's pictures by number, 1 to 25 (element 0 empty).
    QList<QIcon> Imglist;
    // The export's save dialog.
    QFileDialog *CmDlg1 = nullptr;
    // The tree the strips are made from; null before they are built.
    SysButtons *ButtonTree() const { return m_buttonTree.get(); }
    // Whether a print has applied the form's stored print settings yet.
    bool PrintApplied() const { return m_printApplied; }
    // The window function of the id; a call arriving while one runs does nothing. The text is not
    // used.
    virtual void ActionaFunbyID(qint16 id, const QString &text = QString());

    // --- the filter panel (Frm_GridDataEditFilter.cpp) ------------------------------------------
    // The first drop-down of a value list reads the field's distinct values.
    void CMBList_DropDown(int index);
    // Enter in a value list applies the filter.
    void CMBList_KeyUp(int index, int keyCode, int shift);
    void QvBut_AcSel_Click();
    // The condition of the filter items; a value that cannot be used is told by a notice and left
    // out.
    QString BuildFilterWhere();
    // The default start or end date of a date item for the field.
    QDate GetFilterDefaultDate(const QString &fieldName, bool start);
    // The fields of the filter configuration, by name.
    std::shared_ptr<TTable_Cls> FilterFields;
    QList<QFrame *> Pic_Date1;
    QList<QLabel *> Lab_Date1;
    QList<QDateEdit *> DTPK_Star;
    QList<QLabel *> Label4;
    QList<QDateEdit *> DTPk_End;
    QList<QFrame *> Pic_Field;
    QList<QLabel *> Lab_Caption;
    QList<QComboBox *> CMBList;
    QvButton *QvBut_AcSel = nullptr;

    // --- controls (twips placements; element n of an array is named "<array>_<n>") --------------
    spread::SheetView *fpSpdGrid = nullptr;
    QLabel *Lab_Tit = nullptr;
    QGroupBox *Fr1 = nullptr;
    QFrame *PicButtom = nullptr;
    QList<QvButton *> QvBut_Out;
    QFrame *PicScroll = nullptr;
    QList<QvButton *> QvBut_Scroll;
    QLineEdit *Txt_EXp = nullptr;
    DrawGragh *DrawG_Exp = nullptr;
    QFrame *PicButSet = nullptr;
    QPushButton *PushButName = nullptr;
    QPushButton *PushButCommand = nullptr;
    QFrame *ImgInfo = nullptr;
    QLabel *Lab_InpuExp = nullptr;
    QComboBox *UIGridListImg = nullptr;
    QFrame *Pic_SubBut = nullptr;
    QFrame *Pic_Option = nullptr;
    QvButton *QvBut_Input = nullptr;
    QvButton *QvBut_Look = nullptr;
    QvButton *QvBut_Clear = nullptr;
    QList<QvButton *> QvBut_InputSetting; // element 0 in the layout, 1 and 2 made on first expansion
    QPushButton *Command1 = nullptr;
    Uc_InputList *InputList = nullptr;

public slots:
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Opens the data sets with the condition and fills the sheet; regrowAreas queries the areas'
    // data sets again after the main one.
    void OpenFormData(const QString &where, bool regrowAreas);
    // Drops the form work, sets the areas back and closes the data sets.
    void ResetEditState();
    void NewFormWork();
    // Builds the scroll strip when needed, shows it and enables the find functions (55, 56).
    void SetScrollStrip(bool enabled);
    void ShowScrollStrip();
    void PrepareSheet(spread::SheetView &grid);
    // The print options take the column letters and row numbers as the sheet shows them.
    static void PrintHeadersAsShown(spread::SheetView &grid);
    void UnlockAreas();
    void PlaceBottomStrip();
    void SetSupervisorInfo();
    // Unlocks the cell of an "R<row>C<col>" reference; any other text unlocks nothing.
    void UnlockCellByRef(const QString &ref);

    void RunAfterChangeCommand(const TFieldUIProper &prop);
    void ShowCellButtonPanel(int col, int row);
    // The commands of the area bar.
    void AreaAddBlock(UIGridArea &area);
    void AreaDeleteBlock(UIGridArea &area);
    void AreaRefresh(UIGridArea &area);
    void AreaSave(UIGridArea &area);

    // Runs the command of the form's command entry under the key; failures end it quietly.
    virtual void RunCellButtonCommand(const QString &key);
    // The run variables a command of this window gets; rebuilt on every call.
    virtual std::shared_ptr<RunVars_Cls> CommandRunVars();

    // Parts of the window filled with the strips, the filter panel and the host members.
    virtual void BuildButtonStrips();
    virtual void BuildScrollStrip();
    void ArrangeButtonStrips();
    void RebuildUserButtons();
    // Runs the user command of the key with the must-input text; a command without script does
    // nothing.
    void RunUserCommand(const QString &key, const QString &mustInputText);
    void ExportSheetToExcel();
    virtual void BuildFilterPanel();
    virtual void ArrangeFilterPanel();
    bool AddFilterControl(const std::shared_ptr<TField> &field);
    // Puts the certificate number of the condition ([ZSBH]='…') into the empty certificate cell.
    virtual void FillCertificateNumber(const QString &where);
    // Saves the sheet into the file with data and formats; false when it could not be written.
    virtual bool SaveSheetFile(const QString &path);

private:
    // Reads the text of the property's cell for its column: a date or number column's text through
    // the shared reader (an emptied cell gives Null), any other column's text as ReadCellValue.
    // Text the column refuses is kept in the cell and remembered, its refusal written into the
    // cell's note and, with tell, shown in a message box; the answer is then false.
    bool ReadTypedCell(const TFieldUIProper &prop, QVariant *value, bool tell);
    // The refusal of the text in the bound cell; empty when its column takes it.
    QString CellRefusal(qint32 col, qint32 row);
    // Forgets the remembered cells whose text is taken now; true when some still hold refused
    // text, the first of which is shown again with tell.
    bool RefusedCellsRemain(bool tell);
    void ForgetRefusedCells();
    // Before the window closes: what is still being typed in a cell is taken as typed; with
    // unsaved changes the person chooses to save them (the window closes once all are saved), to
    // drop them, or to stay. True when the window may close.
    bool ConfirmClose();

    void Form_Load();
    void buildControls();
    // The strip's setting buttons, the attachment buttons and the button-cell panel's wiring.
    void buildHostControls();
    void RenameButtonCell();
    // The button cell of the panel's tag (the anchor of a merged range); false when there is none.
    bool PanelButtonCell(qint32 &row, qint32 &col);
    // The kept size setting of the form ("SHEET" + its key): the tag "WIDTH" or "HEIGHT".
    QString sizeSettingKey() const;

    std::shared_ptr<UIGrid_Cls> m_form;
    std::shared_ptr<WorkUnit_Cls> m_formWork;
    QString m_openWhere;
    QString m_readWhere; // the condition of the last reading: the opener's, narrowed by the filter panel
    qint32 m_dbState = 0;
    qint16 m_rightLevel = 0;
    qint16 m_openCount = 0;
    bool m_writingCells = false;
    bool m_inputConfigChanged = false;
    QString m_cellProKey;
    QVariant m_oldCellValue;
    qint32 m_cellTop = 0;
    qint32 m_cellLeft = 0;
    qint32 m_cellWidth = 0;
    qint32 m_cellHeight = 0;
    qint32 m_newMainRecordCount = 0;
    bool m_skipNextEdit = false;
    std::shared_ptr<RunVar_cls> m_runVar;
    bool m_buttonRunning = false;
    // The strips: their tree, the position entry of the user commands, the keys of the user
    // strip's commands by element, and the dispatcher's flags.
    std::shared_ptr<SysButtons> m_buttonTree;
    std::shared_ptr<Command_Cls> m_positionEntry;
    QStringList m_userCommandKeys;
    bool m_functionBusy = false;
    bool m_printApplied = false;
    qint16 m_dateItemCount = 0;
    qint16 m_valueItemCount = 0;
    void makeFilterModels();
    void addUserButtonNodes();
    void makeStripButton(QList<QvButton *> &strip, int index, const std::shared_ptr<SysButton> &node,
                         bool withCaption);
    void moveRecord(qint16 id);
    void newRecord();
    void manageButtons();
    bool m_loaded = false;
    bool m_unloaded = false;
    // Cells (column, row) whose typed text their column refused, in the order they were typed.
    QList<QPoint> m_refusedCells;
};
