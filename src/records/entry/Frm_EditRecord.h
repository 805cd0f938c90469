#pragma once

// The record entry window: one record of a record window's function object in the embedded sheet
// editor on the first tab, the records of each related ledger in a list on a further tab, and the
// print, update and close buttons below. The record window opens it modally for its add, change and
// view commands; the embedded editor calls ResetBEMove, ShowInputList and SetHeight by name.
//
// What the embedded editor refuses at an update (a date or number it cannot read, an empty must-input
// field) is told in a balloon, the record unsaved and every typed text kept; a key a number cell
// refuses is told as it is typed. Closing with typed text not stored asks whether to store it. A
// stored record is in the record window's own data set, which its grid shows.

#include "platform/ado/Recordset.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QVariant>

#include <memory>

class DB_TbaleKey;
class Frm_EditGrid;
class FunForm_cls;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QvButton;
class QvCheck;
class Report_Cls;
class RunVar_cls;
class TField;
class Uc_InputList;

class Frm_EditRecord : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_EditRecord(QWidget *parent = nullptr);
    ~Frm_EditRecord() override;

    // The embedded editor moved to another record: every related list takes its new key value.
    Q_INVOKABLE void ResetBEMove();
    // Before the embedded editor moves to another record: the closing's question about typed text
    // that is not stored (是 stores it, 否 drops it, 取消 stays); true to move on.
    Q_INVOKABLE bool SettleUnsavedChanges() { return confirmClosing(); }
    // Shows the prompt list under the edited cell of pFrom (places in twips) and returns once it is
    // gone; the logged-in "ADMIN" (any letter case) is offered the settings buttons. Always true.
    Q_INVOKABLE bool ShowInputList(QObject *pFrom, qint32 pleft, qint32 pTop, qint32 pHeight, qint16 pMode,
                                   const QVariant &pReset, const QVariant &pField);
    // Opens the function object's current record (or a new one) in the state: 5 and 19 add, 6 change,
    // 0 view only.
    Q_INVOKABLE void SetTable(const QVariant &pTableConfig, qint32 pState);
    void SetTable(const std::shared_ptr<FunForm_cls> &pTableConfig, qint32 pState);
    // The embedded editor's new height (twips): the tabs and the window follow it. A window that would
    // not fit on its owner's screen is as high as the screen allows, and its tabs scroll.
    Q_INVOKABLE void SetHeight(qint32 pHeight);

    // --- controls ----------------------------------------------------------------------------------
    QScrollArea *TabArea = nullptr; // holds TabControl; scrolls it when the window is as high as the screen
    QTabWidget *TabControl = nullptr;
    QWidget *Pic_But = nullptr;
    QvButton *QvBut_Report = nullptr;
    QvCheck *QvOpt_NotClose = nullptr;
    QvButton *QvBut_Update = nullptr;
    QvButton *QvBut_close = nullptr;
    Uc_InputList *InputList = nullptr;

    // --- state others read -------------------------------------------------------------------------
    Frm_EditGrid *editor() const { return m_editor.data(); }
    qint32 entryState() const { return m_entryState; }
    // The related list of the relation of that name; null when there is none.
    QWidget *relatedList(const QString &relationName) const { return m_relatedLists.value(relationName).list; }
    std::shared_ptr<RunVar_cls> entryRunVars() const { return m_entryRunVars; }

    // The button clicks.
    void QvBut_Update_Click();
    void QvBut_close_Click();
    void QvBut_Report_Click();

    // Whether the record's cells hold typed text (or a chosen file) not stored since the window opened
    // on the record or last stored it; the cell being typed in counts.
    bool hasUnsavedInput();

protected:
    // The record report: printed at once, or previewed in mode "V". The report windows come with the
    // reports; until then nothing is shown.
    virtual void PrintReport(const std::shared_ptr<Report_Cls> &report, const QString &where);
    virtual void ShowReport(const std::shared_ptr<Report_Cls> &report, const QString &mode, const QString &where,
                            const QString &order);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Accepted once a record was stored while the window was open, whatever closed it.
    void done(int result) override;

private:
    // A related tab's list and the relation it shows, under the relation's name (a ledger may be
    // related twice, through different columns).
    struct RelatedList
    {
        QPointer<QWidget> list;
        std::shared_ptr<DB_TbaleKey> relation;
    };

    void formActivate();
    void buildTabs();
    void addRelatedTab(const std::shared_ptr<DB_TbaleKey> &relation);
    void tabSelected(int index);
    void tabControlFocused();
    // The record tab shown: the tabs as high as the editor and 350 twips more.
    void fitTabsToEditor();
    // The tabs' height for the editor's own height (not the height its tab page gives it) and the strip.
    int tabsHeightForEditor() const;
    // The tabs as high as given and the window as high as they and the buttons below them need, within
    // the room on the screen: past it, the tabs scroll.
    void fitHeight(int tabsHeight);
    // Where the tabs scroll: the record sheet's active cell scrolled into view.
    void showActiveCell();
    // The greatest height of this window (without its frame) that the screen it opens on holds.
    int roomOnScreen() const;
    // The current record's text of the related list's key (the field on this ledger's side).
    QString relatedKeyValue(const DB_TbaleKey &relation, bool checkColumn) const;
    void optionalSetting(const QString &tag);
    void buildEntryRunVars();
    // Writes the typed values into the data set (the embedded editor reads each for its column's type)
    // and stores the record; false when it was not stored (the reason has been told).
    bool updateRecord();
    // The files chosen for the record's binary fields, not stored yet.
    QStringList chosenFiles() const;
    // The chosen files count as stored (the cells' texts the editor keeps itself).
    void takeInputSnapshot();
    // Asks, when typed text is not stored, whether to store it before closing: true to close (stored,
    // or dropped), false to stay.
    bool confirmClosing();
    // A key a number cell refused: the person is told what the column takes.
    void numberKeyRefused(QLineEdit *edit);
    // Writes the record and its files in one transaction; false when nothing was kept.
    bool saveRecord();
    // After a failed save: the data set as the database holds it, its pending change cancelled.
    void restoreAfterFailedSave(bool savedInTransaction);
    // Stores or removes the files marked on the shown table's binary fields; true when a field was
    // written, failed set when one could not be stored.
    bool storeBinaryFields(bool &failed);
    void applyReportFieldChanges();
    void unloadOnce();

    QPointer<Frm_EditGrid> m_editor;
    std::shared_ptr<FunForm_cls> m_entryConfig;
    qint32 m_entryState = 0;
    QPointer<QWidget> m_recordTabItem;
    QMap<QString, RelatedList> m_relatedLists;
    bool m_tabsBuilt = false;
    bool m_printingRecord = false;
    bool m_unloaded = false;
    bool m_closingConfirmed = false; // the close button asked already
    bool m_storedThisOpening = false; // a record was stored since the window was set up
    QStringList m_storedFiles;       // the chosen files when the record was opened or last stored
    std::shared_ptr<TField> m_currentField;
    std::shared_ptr<RunVar_cls> m_entryRunVars;
};
