#pragma once

// "统计设置": the four-page wizard that makes a new statistic or changes one. The dispatcher keeps
// one window for the program's life; each opening loads it afresh and each closing clears its
// controls, while the condition dialog, once made, is kept for the next use.

#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class AnalyzeData_Cls;
class InputSample;
class QComboBox;
class QGroupBox;
class QLabel;
class QTextEdit;
class QvButton;
class TField;

// The word refusing a statistic name another statistic has (the wizard, and a rename elsewhere).
extern const QString kSumSetupNameTaken;

class Frm_SumSetup : public QDialog, public UnsavedWork
{
    Q_OBJECT
    Q_PROPERTY(qint32 mState READ mState WRITE setmState)
    Q_PROPERTY(QString DataKeySumSU READ DataKeySumSU WRITE setDataKeySumSU)
public:
    // The item roles of the lists: key and tag.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int PageCount = 4;

    explicit Frm_SumSetup(QWidget *parent = nullptr);
    ~Frm_SumSetup() override;

    // 5 new statistic, 6 change a statistic, 0 closed.
    qint32 mState() const { return m_state; }
    void setmState(qint32 value) { m_state = value; }
    // The function key of the statistic to propose in edit mode.
    QString DataKeySumSU() const { return m_dataKey; }
    void setDataKeySumSU(const QString &value) { m_dataKey = value; }

    // Edit mode, set before the window shows; the argument is not used.
    Q_INVOKABLE void SetOPtional(qint32 state);
    // Whether the page may be left forward.
    bool CheckSetupValue(int page);
    // Shows a statistic's settings in the lists; a setting that no longer fits is left unchosen.
    void InitBySum(const AnalyzeData_Cls &statistic);
    // The condition dialog's answer: kept as given, shown upper-cased with the ledgers' captions.
    Q_INVOKABLE void BackWhereValue(const QString &value);
    // The names of every statistic in the name box, the one of DataKeySumSU shown.
    void SetSumList();

    // The window's load, run when it shows; closing runs the unload.
    void Form_Load();
    void QvBut_Where_Click();
    void QvBut_next_Click();
    void QvBut_Pro_Click();
    void QvBut_Find_Click();
    void ImgComb_Tables_Click();
    void ImgCom_Input_Click(int index);

    int Page() const { return m_page; }
    QString Condition() const { return m_where; }
    QString Rales() const { return m_rales; }
    // The statistic being changed; null for a new one.
    std::shared_ptr<AnalyzeData_Cls> Statistic() const { return m_statistic; }
    QWidget *WhereDialog() const { return m_whereDialog; }

    std::array<QGroupBox *, PageCount> Fr{};
    QLabel *Lab_SelName = nullptr;
    QComboBox *Txt_SelName = nullptr;
    QLabel *Lab_Tables = nullptr;
    QComboBox *ImgComb_Tables = nullptr;
    QLabel *Lab_Col = nullptr;
    QComboBox *ImgCom_Col = nullptr;
    QLabel *Lab_Row = nullptr;
    QComboBox *ImgCom_Row = nullptr;
    QLabel *Lab_In = nullptr;
    QComboBox *ImgCom_In = nullptr;
    QvButton *QvBut_Where = nullptr;
    QTextEdit *Txt_oldSQL = nullptr;
    std::array<QComboBox *, 4> ImgCom_Input{};
    QLabel *Lab_Sample = nullptr;
    QWidget *Pic_Field = nullptr;
    QLabel *Lab_Caption = nullptr;
    QComboBox *CMBList = nullptr;
    QWidget *Pic_Date = nullptr;
    QComboBox *Cmb_Year = nullptr;
    QComboBox *Cmb_Match = nullptr;
    QWidget *Pic_Opt = nullptr;
    QvButton *QvBut_cancel = nullptr;
    QvButton *QvBut_Pro = nullptr;
    QvButton *QvBut_next = nullptr;
    QvButton *QvBut_Find = nullptr;

    void done(int result) override;

    // What the pages show differs from the statistic as it was opened: 是 runs 完成.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { markClean(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool GetSortList(const QString &ledger);
    void ShowStep(int page);
    void FillLedgerList();
    void SetModeCaption();
    void ShowInputExample(bool isDate, int top, TField &field);
    QString GetInputWhereText() const;

    // The unload: every control as designed, the held statistic released, mState 0.
    void Form_Unload();
    // Adds a field item unless its key is listed already; false then.
    bool AddFieldItem(const QString &table, const TField &field);
    void AddHeadingItems(const QString &table, const QString &caption);
    void ClearFieldLists();
    QString ChosenLedger() const;
    void RunStartPageHook(const std::function<void()> &hook);
    void markClean();

    qint32 m_state = 0;
    QString m_dataKey;
    std::shared_ptr<AnalyzeData_Cls> m_statistic;
    QPointer<QWidget> m_whereDialog;
    QString m_where;
    QString m_rales;
    int m_page = 1;
    bool m_loaded = false;
    std::unique_ptr<InputSample> m_sample;
    QString m_cleanInputs;
};
