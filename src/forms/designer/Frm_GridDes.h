#pragma once

// "格式设计": the designer of one designed input form. The sheet fpSprCell holds the form's layout;
// the design tree TreeV shows the form's data sets and what fills the sheet (sections, cell
// properties, unlocked areas); the property grid PrperGd shows the settings of the node clicked.
// The window works on EditGrid, which for a stored form is the very object of gUIGrids, so its
// unsaved changes are seen by every window until they are saved or the closing reloads the form.
// Modal.

#include "platform/xtp/ImageList.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DBRESets_Cls;
class DBRaleNode;
class KeyedTree;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RemindSub_Cls;
class TFieldUIProper;
class TFieldUIProS;
class TTable_Cls;
class UIGrid_Cls;

namespace excel {
class WorkbookReader;
}

namespace spread {
class SheetView;
}

namespace xtp {
class CommandBars;
class CommandControl;
class PropertyGrid;
class PropertyGridItem;
} // namespace xtp

class Frm_GridDes : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_GridDes(QWidget *parent = nullptr);
    ~Frm_GridDes() override;

    // --- opening and naming ----------------------------------------------------------------------
    // Prepares the window for one form: state 5 a new form (its new GUID comes back through the
    // key), 6 a stored form to change (pOlnyFormat: only its format), any other a stored form to
    // visit. An unknown key raises its error to the opener.
    void InitGridSheet(QString &key, qint32 state, bool pOlnyFormat);
    Q_INVOKABLE void InitGridSheet(const QString &key, qint32 state, bool pOlnyFormat);
    // Asks the form's name; cancelling or an empty answer keeps the name. The caption follows.
    void InputEditGridName();

    // --- commands (the command bars and the dispatcher) ------------------------------------------
    // Runs command id with its value; true only when command 7103 saved the design.
    Q_INVOKABLE virtual bool ActionFunRun(qint32 id, const QString &value);
    virtual void InitCommandBars();
    // The bars' events: a control was used, and a control is to show the active cell's state.
    void CommandBars_Execute(xtp::CommandControl *control);
    void CommandBars_Update(xtp::CommandControl *control);

    // --- the property grid's callers by name -----------------------------------------------------
    Q_INVOKABLE bool SaveSelectSQL(const QString &selectList, const QString &tableList);
    Q_INVOKABLE void BackWhereValue(const QString &where);
    Q_INVOKABLE void ChangeSQL();
    Q_INVOKABLE void BackWhereStr(const QString &ruleText);

    // --- cell formats ----------------------------------------------------------------------------
    Q_INVOKABLE void SetFont(const QString &fontName);
    Q_INVOKABLE void SetFontSize(qint32 size);
    Q_INVOKABLE void Merge(bool clear);

    // --- window state ----------------------------------------------------------------------------
    // The form being designed.
    std::shared_ptr<UIGrid_Cls> EditGrid;
    std::shared_ptr<DBRESets_Cls> DataSets() const { return m_dataSets; }
    std::shared_ptr<RemindSub_Cls> CurrentDataSet() const { return m_currentSet; }
    std::shared_ptr<DBRaleNode> CurrentRelation() const { return m_currentRale; }
    // The relation rule of the data-set node clicked last, which the property grid edits.
    void setCurrentRelation(const std::shared_ptr<DBRaleNode> &rule) { m_currentRale = rule; }
    bool OnlyFormat() const { return m_onlyFormat; }
    qint32 DesignChanged() const { return m_designChanged; }
    void setDesignChanged(qint32 value) { m_designChanged = value; }
    bool OrderMoved() const { return m_orderMoved; }
    KeyedTree &TreeNodes() { return *m_nodes; }
    // The picture number a tree node shows.
    static qint32 NodePicture(const QTreeWidgetItem *node);
    // Shows the picture on the node and keeps its number with it.
    void SetNodePicture(QTreeWidgetItem *node, qint32 picture);

    // --- controls --------------------------------------------------------------------------------
    spread::SheetView *fpSprCell = nullptr;
    QTreeWidget *TreeV = nullptr;
    xtp::PropertyGrid *PrperGd = nullptr;
    xtp::CommandBars *CommandBars = nullptr;
    xtp::ImageList imlToolbarIcons;
    QWidget *PicFormula = nullptr;
    QLineEdit *Txt_Formula = nullptr;
    QLabel *Lab_Formula = nullptr;
    QPushButton *CmdFormula = nullptr;
    QComboBox *ImgCFunList = nullptr;
    QPlainTextEdit *Txt_FunExp = nullptr;
    QWidget *PicColor = nullptr;

    // The window's events.
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    // The closing: false when it is cancelled (the window stays open).
    bool Form_Unload();

protected:
    // --- the design tree and its operations --------------------------------------------
    void SetDesignerCaption(const QString &name);
    bool TreeNodeExists(const QString &key) const;
    void EnsureTreeRoots();
    QTreeWidgetItem *AddTreeNode(const QString &key, const QString &text, const QString &parentKey,
                                 const QString &tag, qint32 picture);
    void BuildDesignTree(bool withCellPros, bool withSections, bool withUnlocked);
    void BuildSectionBranch();
    void BuildCellProBranch();
    void BuildUnlockBranch();
    void ShowCellProNode(const TFieldUIProper &pro);
    std::shared_ptr<TFieldUIProper> SetCellField(qint32 row, qint32 col, const QString &fieldFullName);
    std::shared_ptr<TFieldUIProper> MoveCellPro(const QString &proName, qint32 row, qint32 col);
    void SelectCellOfPro(const TFieldUIProper &pro);
    void AddSectionArea(qint32 startRow, qint32 startCol, qint32 endRow, qint32 endCol);
    void AddUnlockArea(qint32 startRow, qint32 startCol, qint32 endRow, qint32 endCol);
    void MoveDataSetNodeUp(const QString &key);
    void DeleteTreeNode();
    void SaveDataSetOrder();
    void RenameTreeKeys(const QString &changes);
    // Stores the form itself; askName: a form without a name asks for one first.
    bool SaveGridModel(bool askName = true);
    void ClearNodeChildren(const QString &key);
    // The save command: true when the whole design was stored.
    bool SaveDesign();
    void InsertOrDeleteLine(qint32 id);
    // A new data set through the query editor.
    void AddNewDataSet();
    // The keyword window on the form being designed; a form never saved is refused.
    void OpenFormKeywords();
    virtual void OpenQueryEditor(const std::shared_ptr<RemindSub_Cls> &query);
    // Opens a sheet-format file into the sheet.
    void OpenSheetFile();
    qint16 ChildPosition(const QString &key, const QString &parentKey) const;


    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

    // --- the sheet: layout, cell kinds, borders, pictures, import --------------------------------
    virtual void InitSheetLayout(bool newSheet);
    void SetCellLock();
    void SetButtonCells();
    void SetCellType(qint16 kind);
    void SetGridLines(qint16 which);
    // colour: a VB colour, or kNoBorderColour for the plain border buttons (black is a colour).
    static constexpr qint32 kNoBorderColour = -1;
    void SetCellBorders(qint32 sideMask, bool clear, qint32 colour);
    void LoadCellPicture();
    void ImportExcelFile();
    void GetCellproByGrid();
    // Loads a sheet-format file chosen by the user into the sheet; the design's bindings stay.
    void LoadSheetFile();
    // The workbook the last import opened (null before one did).
    std::shared_ptr<excel::WorkbookReader> m_workbook;
    // The open-file dialog of the sheet-format and workbook commands; the empty text when cancelled.
    QString CmDlg1_ShowOpen(const QString &title, const QStringList &filters);

    // --- cell formats and the formula box --------------------------------------------------------
    void SetCellStyle(qint16 kind, qint32 on);
    void ShowFormulaBox(qint32 row, qint32 col);
    // The area the cell takes on the sheet (a merged block's whole area), in twips.
    QRect GetCellRect(qint32 row, qint32 col) const;
    virtual void InitFunctionList();
    struct FunctionHelp
    {
        QString syntax;
        QString description;
        QString example;
    };
    // The formula list's help entries; empty until InitFunctionList has built them.
    QList<FunctionHelp> m_functionHelp;
    // The formula box's, the palette's and the sheet's events.
    void CmdFormula_Click();
    void ImgCFunList_Click();
    void PicColor_MouseUp(qint64 colour);
    void fpSprCell_Click();
    void fpSprCell_DblClick(qint32 col, qint32 row);
    void fpSprCell_MouseUp(Qt::MouseButton button, const QPoint &pos);

    // --- the property grid -----------------------------------------------------------------------
    void PrperGdView(bool selectOnSheet);
    void PrperGd_ValueChanged(xtp::PropertyGridItem *item);
    void PrperGd_ButtonClicked(xtp::PropertyGridItem *item);
    // The grid's parts: the fill of each node kind, a value taken into the model, and the dialogs
    // the items' buttons open.
    void ShowDataSetProperties(const QString &key);
    void ShowFieldProperties(const QTreeWidgetItem *node);
    void ShowCellProProperties(const QString &key);
    void ShowAreaProperties(const QTreeWidgetItem *node, bool selectOnSheet);
    void TakePropertyValue(xtp::PropertyGridItem *item, QTreeWidgetItem *node);
    void TakeReadAtStart(bool readAtStart);
    void ChooseDataSetColumns();
    void BuildDataSetCondition();
    void SetRuleNewValues();
    void SetAreaSaveValues(const QString &areaKey);
    void SetCellInput(const QString &proName);
    void SortDataSet();
    void AskSelectionBoxCell(const QString &areaKey);
    // The new-record value dialog in return-text mode: the text it hands back, empty when closed
    // without OK.
    QString AskNewRecordValues(const QString &setting, const std::shared_ptr<TTable_Cls> &parentTable,
                               const std::shared_ptr<TTable_Cls> &childTable, const QString &key);

    // --- dragging from the tree to the sheet and the tree's mouse --------------------------------
    void TreeV_NodeClick(QTreeWidgetItem *node);
    void TreeV_DblClick();
    void TreeV_MouseMove(Qt::MouseButtons buttons);
    void TreeV_MouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void fpSprCell_DragOver(const QPoint &pos, int state, QObject *source);
    void fpSprCell_DragDrop(const QPoint &pos, QObject *source);
    // Hooks the tree's mouse and the sheet's drops to the handlers above.
    void ConnectTreeDrag();
    // Runs the drag of the selected node until it is dropped or given up.
    virtual void RunTreeDrag();
    // The kind of the running drag and the label place of a field drag (the picture it shows).
    qint16 DragZone() const { return m_dragZone; }
    // The MIME type of the tree's drags.
    static QString TreeDragMimeType();

private:
    // The caption of the bound field from the window's data sets; found false when none has it.
    QString fieldCaption(const QString &fieldFullName, bool *found) const;
    // Removes the branch and adds it again as the last child of the fill-settings root; each step
    // on its own.
    QTreeWidgetItem *renewBranch(const QString &key);
    // A property found on a cell another property moves onto gives way: out of the list and the
    // tree; a stored one comes back, marked deleted, for the caller to put at the list's end.
    std::shared_ptr<TFieldUIProper> displaceCellPro(TFieldUIProS &pros, const std::shared_ptr<TFieldUIProper> &other);
    // Shows the bound caption in the current cell and the node's keys in its tag.
    void writeBoundCell(const QString &caption, const QTreeWidgetItem *node);
    void placeControls();
    // How far the tool bars reach below the strip kept for them above the formula box, in twips.
    int toolBarsBelowStrip() const;
    void releaseForm();
    // The formula box's controls, the palette and the sheet's events (in the constructor).
    void buildFormatControls();
    // The block the font and style settings apply to.
    struct FormatBlock
    {
        int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    };
    FormatBlock formatTarget() const;
    // Sets each cell's font from its own, changed by `change`, in one update of the sheet.
    void changeFonts(const FormatBlock &block, const std::function<void(QFont &)> &change);

    std::unique_ptr<KeyedTree> m_nodes;
    std::shared_ptr<DBRESets_Cls> m_dataSets;
    std::shared_ptr<RemindSub_Cls> m_currentSet;
    std::shared_ptr<DBRaleNode> m_currentRale;
    bool m_onlyFormat = false;
    qint32 m_designChanged = 0;
    bool m_orderMoved = false;
    bool m_loaded = false;
    // New data sets handed back by the query editor since the window was made.
    qint16 m_newSetCounter = 0;

    // The drag from the tree: its kind, the cell under the pointer and the last one shown, and
    // the outlined cell with the borders it had before.
    void restoreOutline();
    qint16 m_dragZone = 77;
    qint32 m_dragCol = 0, m_dragRow = 0;
    qint32 m_lastVisibleCol = 0, m_lastVisibleRow = 0;
    qint32 m_outlineCol = -2, m_outlineRow = -2;
    qint32 m_outlineStyles[4] = {0, 0, 0, 0};
    qint32 m_outlineColour = 0;
};
