#pragma once

// The query editor: the rows of a saved query in a list below one record of it, edited on the record
// sheet. A record window opens the single instance for its "DBInputV_" action and shows it modally.

#include "records/editor/SheetRecordEditor.h"

class Frm_DBEdit : public SheetRecordEditor
{
    Q_OBJECT

public:
    explicit Frm_DBEdit(QWidget *parent = nullptr);
    ~Frm_DBEdit() override;

    // The one query editor: the open one, else a new one.
    static Frm_DBEdit *instance(QWidget *parent = nullptr);

    // Opens the saved query Keypos (its rows narrowed by pSQLWhere) and lays its record out in the
    // edit state. Failures reach the caller.
    Q_INVOKABLE void SetViewInput(const QString &Keypos, const QString &pSQLWhere, qint32 EditState,
                                  const QString &pFatherkey, const QString &pMainTanle, const QString &pTit,
                                  const QVariant &pFunconfig);
    // Shows the prompt list of pField at (pleft, pTop) in this window, as a choice grid of pReset
    // (pMode 1) or a calendar (2), and returns once it is closed; only an "ADMIN" may change its
    // settings. Always true.
    Q_INVOKABLE bool ShowInputList(QObject *pFrom, qint32 pleft, qint32 pTop, qint32 pHeight, qint16 pMode,
                                   const QVariant &pReset, const QVariant &pField);

    QString callerKey() const { return m_callerKey; }
    // The list row whose record a click last put on the record sheet (0 until the first such click).
    qint32 lastListRow() const { return m_lastListRow; }
    QString callerMainTable() const { return m_callerMainTable; }

    bool loadDataTable() override;
    void placeOperationBar() override;
    void fillBoundCells(const ado::RecordsetPtr &records) override;
    // Checks the record sheet's input, writes it into the current row and saves that row with its
    // chosen files, all of it or nothing; a refused row loses its pending changes. False when nothing
    // was saved.
    bool SaveQueryRecord();
    // The record sheet holds typed values not saved yet, or the list rows added or changed and not saved.
    bool hasUnsavedChanges();
    // Typed values and pending rows, when the user may save them, asked about: 是 saves them (Stays
    // when refused or failed), 否 drops them (with `dropping`, the rows go back to what is stored),
    // 取消 stays. None when there was nothing to ask about.
    enum class Settled { None, Saved, Dropped, Stays };
    Settled settleUnsavedChanges(bool dropping);

protected:
    void formResize() override;
    void formUnload() override;
    // Closing with unsaved changes asks whether to save them first, drop them or stay.
    void closeEvent(QCloseEvent *event) override;
    ado::RecordsetPtr openingRecord() const override;
    bool barCaptions() const override { return true; }
    qint32 addRightLevel() const override { return 3; }
    bool saveEditedRow(bool &written) override;
    bool newRowValuesAlways() const override { return true; }
    void showAddedRow() override;
    void deleteRecord() override;
    ado::RecordsetPtr movedRecords() const override;
    bool moveRecord(qint32 code) override;
    bool settleBeforeMove() override;
    // A click on another row of the list shows that row's record.
    void subSheetClicked(int col, int row) override;
    // The record's files are the list's current row's; a viewed file goes without its key.
    QByteArray recordFileBytes(const QString &fieldName, QString &fileKey) override;
    bool shownRecordHoldsFile(const QString &fieldName) override;
    QString viewedFileKey(const QString &) const override { return QString(); }

private:
    // The record bar's save button; null before the bar is built.
    QvButton *saveButton() const;
    // What this window's load does beyond the shared load.
    void finishLoad();
    // Saves the current row and its chosen files in one transaction; a refused row's changes are cancelled.
    // taken: the record set took the row as saved.
    bool saveCurrentRow(bool &taken);
    // Makes the record the sheet shows current; false when it has left the set (deleted, or a refused new
    // row). True when the sheet shows no record.
    bool showShownRecord();
    // The list's active row and last clicked row follow the shown record (none: no row is clicked).
    void listFollowsShownRecord();
    // New-record defaults are kept per calling function, query table and saved query.
    QStringList newRecordDefaultsKey() const override;
    bool addsFirstRow() const override { return true; }
    InputEventHost inputEventHost() override;
    QObject *promptListHost() override { return this; }
    qint32 promptListTop() const override { return editCellTop + editCellHeight; }

    QString m_callerKey;
    QString m_callerMainTable;
    qint32 m_lastListRow = 0;
    qint32 m_shownRow = 0; // the list row of the record the record sheet shows; 0 when it shows none
    bool m_inputRefused = false; // the last save refused the record sheet's input
};
