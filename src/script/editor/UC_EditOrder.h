#pragma once

#include "script/editor/EditRow.h"

#include <QHash>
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
class QvButton;
class SysButtons;

// The graphical editor of a command script: numbered lines of labels on a scrolling surface, built
// by clicking. Places and sizes of its parts are kept in twips (twipsRect); the widgets' pixels
// follow from them.
class UC_EditOrder : public QWidget
{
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

    // Later steps: the palette's templates for the top bar and the hover bar, and the choices of a
    // released label. Nothing happens here yet.
    void AppendPaletteTemplate(const QString &paletteKey);
    void ShowPalette(qint32 line);
    void FillChoices(EditLabel *lab);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UserControl_Initialize();
    void buildControls();
    void buildFormulaBox();
    EditLabel *makeLabel(LabelKind kind, const QString &item, qint16 position);
    std::shared_ptr<EditRow> rowAtTop(double top) const;
    QvButton *loadHoverButton(int index);
    // Drops the entries of labels and rules that have been unloaded.
    void forgetUnloaded();
    // Moves a line down (or up, negative) by whole rows: its number, its rule and its labels.
    void shiftRow(EditRow &row, qint32 rows);

    QList<RowNumberMark> m_rowNumbers;
    QPixmap m_rowPicture;
    QHash<qint32, QPointer<EditLabel>> m_labels;
    QList<QPointer<EditRowLine>> m_rowLines;
    qint32 m_labCount = 0;
    qint32 m_rowLineCount = 0;
    int m_tick = 0;
};

// Tag and caption of an item text: split at the first "\view:" (any case), else after the first "_",
// else both the whole text.
void splitItemText(const QString &item, QString &tag, QString &caption);
