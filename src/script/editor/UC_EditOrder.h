#pragma once

#include "script/editor/EditRow.h"
#include "script/editor/ScriptChoiceList.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class Order_cls;
class Orders_Cls;
class RunVar_cls;
class SysButtons;
class TTable_Cls;

// The graphical editor of a command script: numbered lines of labels on a scrolling surface, built
// by clicking. Places and sizes of its parts are kept in twips (twipsRect); the widgets' pixels
// follow from them.
class UC_EditOrder : public QWidget
{
    Q_OBJECT

public:
    // The kinds of label; only the choosable ones (all but keyword labels) answer a mouse release.
    enum class LabelKind { Keyword, Choice, Operator, Value, Add };

    explicit UC_EditOrder(QWidget *parent = nullptr);
    ~UC_EditOrder() override;

    // The twips place of a part laid out by the editor.
    static QRectF twipsRect(const QWidget *part);

    // Parts, under their own names as objectName.
    QWidget *Pic_top = nullptr;
    QPushButton *Cmd_Clear = nullptr;
    QPushButton *Cmd_addCyc = nullptr;
    QPushButton *Cmd_IF = nullptr;
    QPushButton *Cmd_Updata = nullptr;
    QPushButton *Cmd_Act = nullptr;
    QPushButton *Command3 = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *PicRow = nullptr;
    QWidget *PicEdit = nullptr;
    QWidget *PicInput = nullptr;
    QLineEdit *Txt_Input = nullptr;
    QvButton *QvButInputOK = nullptr;
    QScrollBar *FVScroll = nullptr;
    QScrollBar *FHScroll = nullptr;
    QWidget *PicBut = nullptr;
    QList<QvButton *> QvBut_Option;
    QTimer *Timer1 = nullptr;
    QFrame *FrA = nullptr;
    QTextEdit *Txt_account = nullptr;
    QComboBox *ImgComb_Fields = nullptr;
    QWidget *PicButtom = nullptr;
    QList<QvButton *> QvBut_Aut;
    QvButton *QvButAtuOK = nullptr;
    QLabel *Lab_Check = nullptr;
    QLabel *Img_State = nullptr;
    // The host's choice tree; hidden when it loses the focus.
    QPointer<QTreeWidget> TrV;
    // The editor's place in the host window (twips), added wherever the choice tree is shown.
    QPointF TrVOffset;
    // Pictures by number: 1 the pointer of choosable labels, 3 and 4 the hover buttons.
    QHash<int, QPixmap> Imgs;

    qint32 RowHeight = 0;
    std::shared_ptr<EditRow> CurrRow;
    QPointer<EditLabel> CurrLab;
    // The lines, top line first; null when the control was made without a database object.
    std::unique_ptr<QList<std::shared_ptr<EditRow>>> Rows;
    // The hover bar's command tree; made on the first hover.
    std::shared_ptr<SysButtons> HoverCommands;

    // A number drawn into the number strip: its text and the pixel row it was drawn at.
    struct RowNumberMark
    {
        QString text;
        int y = 0;
    };
    const QList<RowNumberMark> &RowNumbers() const { return m_rowNumbers; }
    const QPixmap &RowNumberPicture() const { return m_rowPicture; }

    // Highest label and rule indexes loaded so far.
    qint32 LabCount() const { return m_labCount; }
    qint32 RowLineCount() const { return m_rowLineCount; }
    // The label of the array index; null when it is not loaded.
    EditLabel *LabObject(qint32 index) const { return m_labels.value(index); }

    // Line operations; line indexes count from 1.
    std::shared_ptr<EditRow> AddRow(qint32 p, qint32 starLeft);
    std::shared_ptr<EditRow> InsertRow(qint32 p, qint32 starLeft, qint32 n);
    void MoveRows(qint32 first, qint32 n);
    void DeleteRows(qint32 index, qint32 count);
    void DrawRowNo(const QString &text, int y);

    // Label operations on the current line; position -1 appends.
    EditLabel *AddKeyLab(const QString &item, qint32 line = -1);
    EditLabel *AddObjLab(const QString &item, qint32 line = -1);
    EditLabel *InsertObjLab(const QString &item, qint32 line, qint16 position);
    EditLabel *AddSignLab(const QString &item, qint32 line, qint16 position);
    EditLabel *AddValueLab(const QString &item, qint32 line, qint16 position);
    EditLabel *AddVirLab(const QString &item, qint32 line, qint16 position);
    bool ClealAll();
    void RunHoverCommand(qint32 code, qint32 line);

    void RemoveLabsFrom(qint32 position, EditRow &row);
    void ArrangeRowLabs(EditRow &row);
    void BuildHoverCommands();
    bool SetButtons(const QString &pKey);
    void ArrangeHoverBar();

    // Events, callable by the host and by tests.
    void UserControl_Resize();
    void TrV_LostFocus();
    void Timer1_Timer();
    void LabObject_MouseMove(EditLabel *lab);
    void LabObject_MouseUp(EditLabel *lab);
    void QvBut_Option_Click(QvButton *button);
    void FHScroll_Change(int value);
    void FHScroll_Scroll(int value);
    void FVScroll_Change(int value);
    void PicEdit_Resize();

    // Places and sizes of the editing surface in twips.
    void setEditWidth(double width);
    void setEditHeight(double height);

    // The script text: writing the lines, reading a text into lines, the host's set-up.
    void SetSelList(std::shared_ptr<ScriptSelLists> pIndexAndValue);
    ScriptChoiceList GetIndexAndValueByKey(const QString &pKey) const;
    Q_INVOKABLE void AddRale();
    void InitRunVar(std::shared_ptr<RunVar_cls> pVar, bool pShowTopButton = true);
    Q_INVOKABLE QString GetViewStr() const;
    Q_INVOKABLE void SetViewStr1(const QString &pstr);
    // pleft and pTop: the editor's place in the host window (twips), kept as TrVOffset.
    void IniViewOrder(std::shared_ptr<Order_cls> pOrder, QTreeWidget *pTrV, double pleft, double pTop);
    void ViewOrder(const std::shared_ptr<Order_cls> &pOrder);
    Q_INVOKABLE void AddStrView1(const QString &pformat, qint32 pinRow, qint32 pleft, qint32 pSertPos = 0);
    Q_INVOKABLE void AddStrView(const QString &pformat, qint32 pinRow, qint32 pleft, qint32 pSertPos = 0);
    // A top-bar button: the palette template under the key, appended as new lines at level 0.
    void AppendPaletteTemplate(const QString &paletteKey);

    // The script vocabulary: the fixed choice lists and the palette of command templates, built once
    // at creation; the palette and the field choices of a condition's report, query or form.
    void BuildChoiceLists();
    void BuildPalette();
    void ShowPalette(qint32 lineNo);
    void ShowFormFields(const QString &formKey);
    void ShowQueryFields(const QString &text);
    void ShowReportFields(const QString &text);

    // Choice lists of a released label.
    void ShowValueList(bool pIsList, bool SetMode, const QString &pSELTable, bool pLastSEL, bool NotVar,
                       bool pWithPrompt, bool pWithFind);
    void ShowArrayList(qint32 lineNo, const ScriptChoiceList &list, const QString &prefix, int image);
    // Tables a line names; line indexes count from 1.
    QString RowObjectTable(qint32 k) const;
    QString RowListTable(qint32 k) const;
    QString RowLabTag(qint32 k, qint32 position) const;
    QString LoopTable(qint32 k) const;
    // The table named by a label's Tag: the text after "_Tab", else from its fourth character.
    static QString NamedTable(const QString &tag);
    // The token of a Tag: up to and including its first "_"; empty without one.
    static QString TokenOf(const QString &tag);

    // Applying the selected node of the choice tree to the current label and line.
    void TrV_DblClick();

    // The formula box and the value input box.
    void FillElements();
    void BuildOperatorButtons();
    void InsertAtCaret(const QString &text, qint32 position);
    void OpenFormulaBox();
    void OpenValueInput();
    void ImgComb_Fields_Click();
    void QvBut_Aut_Click(QvButton *button);
    void QvButAtuOK_Click();
    void QvButInputOK_Click();
    void Txt_Input_KeyUp(int keyCode);
    void PicEdit_Click();

    // The choice tree's node data: the node's key (its kind letter and argument) and its picture
    // number in the tree's image list.
    static constexpr int NodeKeyRole = Qt::UserRole + 1;
    static constexpr int NodeImageRole = Qt::UserRole + 2;
    // Set on a group node of run variables, which carries no kind letter.
    static constexpr int NodeGroupRole = Qt::UserRole + 3;
    // Adds a node to the choice tree (under parent, or at the top when null).
    QTreeWidgetItem *AddChoiceNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image);
    // The picture of an image number of the choice tree (3 to 11).
    static QIcon ChoiceImage(int image);
    // The user table of the name from the database's catalogue, letter case ignored; null when none.
    static std::shared_ptr<TTable_Cls> CatalogueTable(const QString &name);

    // The fixed lists; a list without rows was never filled.
    ScriptChoiceList CompareList;
    ScriptChoiceList ActionList;
    ScriptChoiceList TableList;
    ScriptChoiceList ReportList;
    ScriptChoiceList QueryList;
    ScriptChoiceList FormList;
    ScriptChoiceList JoinList;
    ScriptChoiceList YesNoList;
    ScriptChoiceList ModeList;
    // The palette of command templates, keyed "O" + type; null until built.
    std::shared_ptr<Orders_Cls> Palette;
    // The host's selection lists; the array under "ActSelSave_" serves the save-area labels.
    std::shared_ptr<ScriptSelLists> SelList;
    // The root whose sub-variables are offered as values.
    std::shared_ptr<RunVar_cls> RunVar;
    // The script node the editor shows.
    std::shared_ptr<Order_cls> Order;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UserControl_Initialize();
    void buildControls();
    void buildFormulaBox();
    // Wires the formula box and the value input box to their handlers.
    void connectInputBoxes();
    EditLabel *makeLabel(LabelKind kind, const QString &item, qint16 position);
    std::shared_ptr<EditRow> rowAtTop(double top) const;
    QvButton *loadHoverButton(int index);
    // Drops the entries of labels and rules that have been unloaded.
    void forgetUnloaded();
    // Moves a line down (or up, negative) by whole rows: its number, its rule and its labels.
    void shiftRow(EditRow &row, qint32 rows);

    // Applying choices.
    qint32 currentRowPosition() const;
    qint32 currentLabPosition() const;
    void insertBlockTemplate(const QString &paletteKey, const QString &startToken);
    void addConditionAfterConnector();

    QList<RowNumberMark> m_rowNumbers;
    QPixmap m_rowPicture;
    QHash<qint32, QPointer<EditLabel>> m_labels;
    QList<QPointer<EditRowLine>> m_rowLines;
    QList<QMetaObject::Connection> m_treeConnections;
    // The node the last click on the choice tree applied (only compared, never followed): the double
    // click that follows that click applies nothing more.
    QTreeWidgetItem *m_clickChosen = nullptr;
    qint32 m_labCount = 0;
    qint32 m_rowLineCount = 0;
    int m_tick = 0;

    // Vocabulary helpers.
    // One node per field of the table, in field order ("VTmpField_" + table + "." + field, image 10);
    // nothing for a null table.
    void AddTableFieldChoices(const std::shared_ptr<TTable_Cls> &table);
};

// Tag and caption of an item text: split at the first "\view:" (any case), else after the first "_",
// else both the whole text.
void splitItemText(const QString &item, QString &tag, QString &caption);
