#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

class QGroupBox;
class QLabel;
class QvButton;
class TField;
class TTable_Cls;
class UCont_Setup;

namespace spread {
class SheetView;
}

// The ledger wizard: a new ledger (mode 1), changed columns of an existing one (mode 2) or a new
// dictionary (mode 3), filled in on one grid in four steps: name, columns, overview, result. The
// ledger is held in memory (the wizard table) and reaches the database and the catalogue only at the
// last step. One window object serves every opening: the mode, DataKeySU and the type list stay,
// the wizard table and the run count go when the window closes.
//
// Grid rows of the columns step: from row 5 one field row per column (caption with the column name
// as tag, type list, must-input check box, delete picture).
class Frm_Setup : public QDialog
{
    Q_OBJECT
    // Set by name by the command dispatcher.
    Q_PROPERTY(qint32 tSetUpMode READ tSetUpMode WRITE settSetUpMode)
    Q_PROPERTY(QVariant DataKeySU MEMBER DataKeySU)

public:
    explicit Frm_Setup(QWidget *parent = nullptr);
    ~Frm_Setup() override;

    // 1 new ledger, 2 modify ledger, 3 add dictionary; set before the window is shown.
    qint32 tSetUpMode() const { return m_mode; }
    void settSetUpMode(qint32 mode) { m_mode = mode; }
    // The function key of the ledger to modify; kept between openings.
    QVariant DataKeySU;

    // The step shown (1 name, 2 columns, 3 overview, 4 result; 0 while closed), the number of times
    // the step procedure ran since the window opened, and the wizard table (null while closed).
    qint16 currentStep() const { return m_step; }
    qint16 runCount() const { return m_runCount; }
    std::shared_ptr<TTable_Cls> wizardTable() const { return m_table; }

    UCont_Setup *Setup_info;
    QGroupBox *frm;
    spread::SheetView *fpSpt_Input;
    QLabel *lab_result;
    QWidget *Pic_Opt;
    QvButton *QvBut_cancel;
    QvButton *QvBut_Pro;
    QvButton *QvBut_next;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void prepareGrid();
    void activate();
    void newStepBar();
    // The step procedure: shows step n; false when it did not (a check failed, a failed save, no
    // such step).
    bool showStep(qint16 n);
    void showNameStep();
    bool takeName();
    void showColumnsStep();
    // A field row of the columns step as read: its caption (trimmed; empty for an emptied row of
    // a stored column, which keeps its own), type and must-input flag, and in mode 2 the wizard
    // table's field its tag names (null for a row the designer added).
    struct ColumnRow
    {
        QString caption;
        qint16 type = 0;
        bool mustInput = false;
        std::shared_ptr<TField> field;
    };
    // The field rows from row 5 down: in mode 1 to the first empty caption, in mode 2 all of them.
    QList<ColumnRow> columnRows() const;
    // The first caption two of the rows share, as the ledger would have them; empty when none.
    static QString repeatedCaption(const QList<ColumnRow> &rows);
    void readColumns(const QList<ColumnRow> &rows);
    bool saveAndShowResult();
    // 下一步 until the result step: true once the ledger is saved, false where a step or the save
    // refused (the window shows why).
    bool finishFromHere();
    void setPhase(int phase);
    void layoutControls();

    void QvBut_next_Click();
    void QvBut_Pro_Click();
    void fpSpt_Input_Click(int col, int row);
    void fpSpt_Input_Change(int col, int row);
    void fpSpt_Input_MouseMove(const QPoint &pos);
    void newFieldRow(int row);

    QString text(int item) const;
    // The wizard table as the grid lists it: without the fields that are to be dropped.
    std::shared_ptr<TTable_Cls> listedTable() const;
    double widthUnit() const;
    // The width in pixels in which the grid shows its columns: inside its frame, beside its row
    // numbers and, when its rows are more than it shows, its vertical scroll bar.
    int gridRoom() const;
    // The last column of the name step (1) or the columns step (2) at its own width, narrowed to
    // the room the columns before it leave; other steps are left alone.
    void fitLastColumn(int step);
    // Widths for the overview laid out from row `top`, column `left`, with `fields` columns: every
    // column inside the grid's visible width with its texts whole, as far as that width allows.
    void fitOverview(int top, int left, int fields);

    qint32 m_mode = 1;
    qint16 m_step = 0;
    qint16 m_runCount = 0;
    bool m_active = false;
    bool m_cloneOffered = false; // the name step shows the clone row, not yet read
    bool m_showing = false; // a step is being laid out
    bool m_edited = false; // the designer typed, chose or deleted something not saved yet
    int m_cursorStyle = 1; // the grid's pointer: 1 its default, 2 the arrow
    std::shared_ptr<TTable_Cls> m_table;
    QStringList m_texts;
};
