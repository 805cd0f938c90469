#pragma once

// The Excel import window: the user chooses a ledger, opens a workbook and picks one of its sheets,
// checks the sheet's columns and values against the ledger's fields and imports its rows. Row 1 of
// the sheet holds the column names, which are the ledger's field captions. An example sheet built
// from the ledger's fields shows the expected form; the loaded sheet can be exported to a new
// workbook; every step reports into the message box, newest message first.
//
// The check (Frm_DataInputCheck.cpp) matches the header row to the fields, refuses a sheet that
// lacks a required column, turns the header row into drop-down lists of the field captions and
// colours each value cell white (fits its field) or light red (does not); its message names the
// first light red cells.

#include <QDialog>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QvButton;
class QvPressBar;
class TField;
struct TrappedError;
class TTable_Cls;

namespace excel {
class WorkbookReader;
}
Q_DECLARE_OPAQUE_POINTER(excel::WorkbookReader *)
Q_DECLARE_METATYPE(excel::WorkbookReader *)

namespace spread {
class SheetView;
}

class Frm_DataInput : public QDialog
{
    Q_OBJECT
    // The open workbook, for the sheet picker, which reaches it by name.
    Q_PROPERTY(excel::WorkbookReader *fphandle MEMBER fphandle)
public:
    // One sheet column that goes into a ledger field: its header text, sheet column and the
    // position (from 1, in field order) of the first field of that caption.
    struct MatchedColumn
    {
        QString header;
        int column = 0;
        int fieldPosition = 0;
    };

    // The light grey of the header row, and the colours of a value cell that fits or does not.
    static constexpr qint32 HeaderColor = 0xC0C0C0;
    static constexpr qint32 GoodCellColor = 0xFFFFFF;
    static constexpr qint32 BadCellColor = 0x8080FF;

    explicit Frm_DataInput(QWidget *parent = nullptr);
    ~Frm_DataInput() override;

    // The back colour (&HBBGGRR) of the cell of fpSp_Excel that the cursors address.
    void SetCurrCellColor(qint32 pmcolor);
    // The back colour of the whole row of the row cursor; the column cursor is kept.
    void SetRowColor(qint32 pmcolor);
    // Puts a message in front of the message box's text under a dashed line with the time.
    void AddMessage(const QString &text);
    // The message box's text as written, with its CR LF line ends.
    QString messageText() const { return m_messages; }

    // The whole check of the loaded sheet against the chosen ledger.
    void But_check_Click();
    // Checks every value cell of the matched columns; true when none failed.
    bool CheckCellType(const TTable_Cls &ledger);
    // Whether the text fits the field; with correctDates a date written with ".", "\" or "/" is
    // rewritten with "-" in the cell at the cursors (its old text kept as the cell's note).
    bool CellValueFits(const TField &field, const QString &text, bool correctDates);

    // The load steps, run again at every showing: the help question, the popup, the ledger list.
    void Form_Load();

    // Sheet tidy-up.
    // Runs a command of the sheets' popup by its id: copy 76, paste 77, cut 78, delete row 79 and insert
    // row 80 on the target sheet; the tidy-up 87 and the date fix 88 on fpSp_Excel, whichever sheet is
    // the target, and only while fpSp_Excel has an active column. Other ids, or no target, do nothing.
    void RunSheetCommand(qint32 id, spread::SheetView *target);

    // The results of the last check.
    const QList<MatchedColumn> &matchedColumns() const { return m_matched; }
    const QStringList &unmatchedHeaders() const { return m_unmatched; }
    bool importAllowed() const { return m_importAllowed; }

    // Import.
    // The back colour of a row that failed to import.
    static constexpr qint32 FailedRowColor = 0x80;
    // Writes every data row of fpSp_Excel into the chosen ledger, or none when any cell cannot be
    // stored or the database refuses a row; writes inLog.Txt and reports the counts, naming the
    // first rows that failed.
    void InsetDBFromExcel();
    // Removes the rows the last import wrote and notes the import in the user log.
    void RemoveImportedRows();

    // The cursors of fpSp_Excel that SetCurrCellColor and SetRowColor address (-1: all).
    int cursorCol = 1;
    int cursorRow = 1;

    // The open workbook; renewed by every opening of a workbook, null before the first.
    excel::WorkbookReader *fphandle = nullptr;
    // Table name of the ledger being imported.
    QString MyTableName;

    QGroupBox *Fr1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ImgCom_Table = nullptr;
    QvButton *QvBut_openExcel = nullptr;
    QvButton *QvButHelp = nullptr;
    QGroupBox *Frm2_2 = nullptr;
    QvButton *QvBut_Excel = nullptr;
    QvButton *QvBut_Exmple = nullptr;
    QLabel *Label2 = nullptr;
    spread::SheetView *fpSp_Excel = nullptr;
    spread::SheetView *fpSp_exmple = nullptr;
    QvPressBar *PgBar = nullptr;
    QGroupBox *Frm3 = nullptr;
    QPlainTextEdit *TxtMsg = nullptr;
    QWidget *Pic1 = nullptr;
    QvButton *But_OutExcel = nullptr;
    QvButton *But_check = nullptr;
    QvButton *But_input = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Closing ends the window's work: the sheets, the workbook, the messages and the last check go,
    // as the window is kept for its next opening.
    void done(int result) override;

private:
    void OpenImportHelp(bool ask);
    void BuildSheetPopup();
    void FillLedgerList();
    void ImgCom_Table_Click();
    void QvBut_openExcel_Click();
    void ShowExcelSheet(bool excel);
    void ExportSheetToExcel();
    void ClearExtraZeros();
    void But_input_Click();
    void Form_Resize();

    // Sheet tidy-up.
    // Rewrites every date text of the column of fpSp_Excel as "YYYY-MM-DD", the old text kept as the
    // cell's note; the cell types stay.
    void FitDatesInColumn(int col);

    // The steps of the check, in the order it runs them.
    void CollectRequiredFields(const TTable_Cls &ledger);
    QString JoinFieldViewNames(const TTable_Cls &ledger) const;
    void MatchHeaderColumns(const TTable_Cls &ledger);
    // The numbers of fpSp_Excel's columns whose header names a number column of the ledger are
    // shown with that column's decimal places; a fraction under an integer column stays as it is.
    void ShowFieldDecimals(const TTable_Cls &ledger);
    void MakeHeaderFieldLists(const TTable_Cls &ledger);
    bool CheckRequiredColumns();
    void ShowProgressBar();
    // A number column (integer or double) takes a number cell's double, not its shown text, which
    // has only 15 digits: that double, or null for a cell that holds no number.
    static bool IsNumberField(const TField &field);
    // Whether the signed-in user's rights hide the field: it is neither offered nor imported.
    static bool hiddenFrom(const TTable_Cls &ledger, const TField &field);
    QVariant HeldNumber(int col, int row) const;
    // Whether a number (held by the sheet or read from its text) can be stored in the field as it
    // is: an integer column takes whole numbers only, which are never stored rounded.
    static bool NumberFitsField(qint16 fieldType, const QVariant &number);
    // The bad cells of the last cell check: how many, and the first ones in row order, which the
    // check's message names, so that the user finds them in a long sheet.
    void NoteBadCell(int col, int row);
    QString BadCellPlaces() const;
    static constexpr int kNamedPlaces = 10;
    QList<QPoint> m_badCells; // x the column, y the row
    qint64 m_badCellCount = 0;
    std::shared_ptr<TTable_Cls> chosenLedger() const;

    // Import.
    struct ImportRun; // the ledger's columns, the converted rows and the error entries of one import
    // Opens the program's connection for the run and finds the ledger column of each matched column.
    void OpenImportRun(ImportRun &run);
    bool ConvertImportRows(ImportRun &run);
    // The sheet rows that would fall outside the signed-in user's row conditions of the ledger once
    // written, found by a trial write that is always taken back.
    QList<qint32> RowsOutsideRowLimits(const std::shared_ptr<TTable_Cls> &ledger);
    bool WriteImportRows(ImportRun &run);
    bool WriteImportRowsOneByOne(ImportRun &run);
    // Fails every data row that fills a matched column with the error, when none can be stored.
    void FailEveryImportRow(ImportRun &run, const TrappedError &error);
    QString ImportColumnPlace(const ImportRun &run, const QString &failure, qint32 row) const;
    void StepImportProgress(const ImportRun &run, qint64 done);
    QList<qint32> m_importedRows; // the sheet rows the last import wrote, ascending
    bool m_importRunning = false; // the window stays open until the import ends
    int m_importPercent = -1;

    std::unique_ptr<excel::WorkbookReader> m_workbook;
    QString m_messages;
    QString m_openedFile; // the name the open dialog last returned; the export starts from it
    QList<MatchedColumn> m_matched;
    QStringList m_unmatched;
    QStringList m_refused; // headers naming a field the user's rights hide
    QStringList m_required;
    bool m_importAllowed = false;
    enum class DateCorrection { NotAsked, Correct, DoNotCorrect };
    DateCorrection m_dateCorrection = DateCorrection::NotAsked;
};
