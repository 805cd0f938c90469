#pragma once

// "数据批量处理": changes many records of one record window at once. For each field of the window's
// main table the user enters a fixed value or a formula in a sheet; "修改" turns the entries into a
// command script and runs it on every loaded record (browse mode) or on the checked rows (select
// mode); "保存修改" writes the changed records. One window serves the whole program (instance());
// the main window docks it in its batch change pane, and every record window re-targets it through
// SetViewTable, which drops the entries of the one before.

#include "platform/xtp/ImageList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class FunForm_cls;
class Order_cls;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QvButton;
class TTable_Cls;

namespace spread {
class SheetView;
}

class Frm_EditRows : public QWidget
{
    Q_OBJECT
public:
    explicit Frm_EditRows(QWidget *parent = nullptr);
    ~Frm_EditRows() override;

    // The one window of the program: made when there is none.
    static Frm_EditRows *instance(QWidget *parent = nullptr);

    // Targets the window at the record window and its function object (a std::shared_ptr<FunForm_cls>
    // in the variant), rebuilds the sheet and answers the height the window needs, in twips.
    Q_INVOKABLE qint32 SetViewTable(const QVariant &pConfig, QObject *pRecordWindow);
    qint32 SetViewTable(const std::shared_ptr<FunForm_cls> &pConfig, QObject *pRecordWindow);
    // Lays the field blocks of the table out on the sheet (view mode 5 only): three to a row from
    // the start cell, skipping autonumber keys, binary fields and, when mainTable is given, the
    // fields of other tables.
    void FpsBoundView(spread::SheetView *sheet, const TTable_Cls &table, qint16 viewMode, qint32 startRow,
                      qint32 startCol, const QString &mainTable);
    // Opens the formula frame under the value cell.
    Q_INVOKABLE void ShowAct(qint32 row, qint32 col);

    // The modify lines of the entries at the level given; empty when there is none.
    QString BuildChangeLines(qint16 level) const;
    // Fills the formula frame's list: the system values, then the fields of the window's columns.
    void FillFormulaItems();
    // Builds the operator palette over PicButtom (once, when the window is made).
    void BuildOperatorPalette();
    // Inserts text into the formula box at pos, or at the caret when pos is 0 or less.
    void InsertAtCaret(const QString &text, qint32 pos);

    // Handlers, public so that the window's owner and tests can drive them.
    void fpSpdView_MouseUp(Qt::MouseButton button, const QPoint &pos);
    void fpSpdView_MouseMove(const QPoint &pos);
    void QvButInputOK_Click();
    void QvButAtuOK_Click();
    void ImgComb_Fields_Click(int index);
    void QvBut_OK_Click();
    void QvBut_DBSave_Click();
    void QvBut_SElCheck_Click();

    // The script of the last press of "修改" (the text written to the user log between its marks).
    QString LastScript() const { return m_lastScript; }
    // Whether a run of "修改" is going on.
    bool IsRunning() const { return m_running; }

    spread::SheetView *fpSpdView = nullptr;
    QFrame *PicInput_ = nullptr;
    QLineEdit *Txt_Input = nullptr;
    QvButton *QvButInputOK = nullptr;
    QGroupBox *FrA = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *ImgComb_Fields = nullptr;
    QvButton *QvButAtuOK = nullptr;
    QPlainTextEdit *Txt_account = nullptr;
    QLabel *Label3 = nullptr;
    QFrame *PicButtom = nullptr;
    QList<QvButton *> QvBut_Aut; // element 0: the hidden model button
    QFrame *Pic_BT = nullptr;
    QvButton *QvBut_SElCheck = nullptr;
    QvButton *QvBut_DBSave = nullptr;
    QvButton *QvBut_OK = nullptr;
    QvButton *QvBut_Save = nullptr;
    xtp::ImageList ImageList1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The picture cells: which editor a cell opens.
    enum class CellKind { Other, ValuePicture, FormulaPicture };
    CellKind cellKind(int col, int row) const;
    void openEditor(QWidget *editor, QWidget *textBox, int valueCol, int row);
    // The value cell of the column named by the tag (exact comparison); 0 when there is none.
    bool findValueCell(const QString &column, int &col, int &row) const;
    void writeEntry(int col, int row, const QString &text, const QString &tag, qint64 vbColour);
    void clearEntry(int col, int row);
    bool refusedForScript(const QString &text) const;
    // Whether a value suits the script and its field (a balloon says why not).
    bool valueAccepted(const QString &column, const QString &text) const;
    // Typing in place into a value cell: the prompt gives way, what is typed becomes a value entry
    // after the same checks as the value box's, and a cell left empty asks again.
    bool isValueCell(int col, int row) const;
    void valueCellEditStarts(int col, int row);
    QString checkTypedValue(int col, int row, const QString &text) const;
    void valueCellTyped(int col, int row);
    void valueCellEditEnds(int col, int row);
    // A value still being typed is taken before the run.
    void commitTypedValue();
    // The record window's grid, or null.
    spread::SheetView *recordGrid() const;
    // Shows the data set's records in the record window's grid again, read again from the database
    // first when reread is set; ticked rows stay ticked.
    void showRecordsInGrid(bool reread);
    // The record window's progress bar (its host property), or null.
    QObject *progressBar() const;
    bool recordWindowReadOnly() const;
    // Whether the record window takes no changes (read-only, or its user lacks the modify right);
    // the user is told so.
    bool refuseChanges() const;
    void runBatch();
    // Ends a run: drops the interpreter, hides the record window's progress and logs the script.
    void finishRun(std::unique_ptr<Order_cls> &order, const QString &script);

    std::shared_ptr<FunForm_cls> m_config;
    QPointer<QObject> m_recordWindow;
    QString m_lastScript;
    bool m_running = false;
};
