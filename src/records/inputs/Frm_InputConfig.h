#pragma once

// "栏目录入设置": how one column of a form or of a ledger's record window is entered. It edits the
// opener's own property object (flags and default, drop-down source, after-change command), one
// tab per group; the apply writes the changed tabs into the object and stores it.

#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QVariant>

#include <array>
#include <memory>

class Command_Cls;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QvButton;
class QvCheck;
class QvOption;
class RunVar_cls;
class TField;
class TFieldUIProper;
class UC_EditOrder;

namespace spread {
class SheetView;
}

class Frm_InputConfig : public QDialog, public UnsavedWork
{
    Q_OBJECT
    // True while the property is a ledger column of the record window: its field is then found in
    // the ledgers by its table.field name. Back to false when the window unloads.
    Q_PROPERTY(bool GridTableVyr READ GridTableVyr WRITE setGridTableVyr)

public:
    enum TabIndex { TabProperty = 0, TabSource = 1, TabEvent = 2, TabFormula = 3 };

    explicit Frm_InputConfig(QWidget *parent = nullptr);
    ~Frm_InputConfig() override;

    // Takes the property (a std::shared_ptr<TFieldUIProper>) and the run variable (a
    // std::shared_ptr<RunVar_cls>), names the after-change command and selects tab pActiveINdex.
    // pMode and pOPos are not used. Always false.
    Q_INVOKABLE bool LoadInputBySheetCell(int pMode, const QVariant &pCellPro, const QString &pOPos,
                                          const QVariant &pVar, int pActiveINdex);
    // The column chooser's apply: the Distinct query over the chosen columns fills the preview and
    // waits in the tag of "设置查询台帐" for the apply. False when the preview stays empty.
    Q_INVOKABLE bool SaveSelectSQL(const QString &pSelectSQl, const QString &pUserTable, const QString &PMaintable);
    // Prepares the click command of a sheet button; the button window does this job. Always false.
    Q_INVOKABLE bool LoadButEventInput(int rRow, int cCol, const QString &fKey, const QVariant &pVar,
                                       const QString &ButText);

    bool GridTableVyr() const { return m_gridTableVyr; }
    void setGridTableVyr(bool on) { m_gridTableVyr = on; }

    void QvBut_SQL_Click();
    void QvBut_Set_Click();
    void QvBut_Find_Click();
    void QvBut_cancel_Click();
    void QvOpti_Sel_Click(int index);

    // The changed mark of a tab (its tag 6): only marked tabs are written by the apply.
    bool TabMarked(int index) const;

    // What the tabs show differs from the property as it was loaded or last applied: Escape, the
    // title bar's close and "取消" ask first; 是 runs "确定".
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { markClean(); }
    void done(int result) override;
    std::shared_ptr<Command_Cls> Command() const { return m_command; }
    QString CommandKey() const { return m_commandKey; }

    QTabWidget *Tab_InputConfig = nullptr;
    QList<QIcon> ImageList1;

    QLineEdit *Txt_MC = nullptr;
    QLineEdit *Txt_Type = nullptr;
    QLineEdit *Txt_Pos = nullptr;
    QLineEdit *Txt_Time = nullptr;
    QLineEdit *Txt_In = nullptr;
    QGroupBox *Fr0 = nullptr;
    QGroupBox *Fr1 = nullptr;
    // Check boxes by index: 0 "禁止输入", 1 "允许选择", 2 "必须录入", 3 "不根据输入过滤提示",
    // 5 "启用修改后命令"; there is no 4.
    std::array<QvCheck *, 6> QvChk_Option{};
    QComboBox *ImgCmb_Def = nullptr;
    QLineEdit *Txt_gz = nullptr;

    std::array<QvOption *, 2> QvOpti_Sel{};
    QGroupBox *Frame1 = nullptr;
    spread::SheetView *fpSprd_Select = nullptr;
    QvButton *QvBut_SQL = nullptr;
    QGroupBox *Frame2 = nullptr;
    spread::SheetView *fpSpd_Data = nullptr;
    QvButton *QvBut_Set = nullptr;

    QGroupBox *Fr3 = nullptr;
    UC_EditOrder *UC_EtOd = nullptr;

    QGroupBox *Fr4 = nullptr;
    QGroupBox *Fr5 = nullptr;

    QTreeWidget *TrV = nullptr;
    QvButton *QvBut_Find = nullptr;
    QvButton *QvBut_cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Tab_InputConfig_Click(int index);
    void LoadTab(int index);
    void LayoutTab(int index);
    void ShowSource(const QString &source);
    void Mark(int index);
    void FocusChanged(QWidget *now);
    // Writes the marked tabs into the property; false when the fixed list could not be saved.
    bool ApplyTabs();
    void Release();
    QString shownInputs() const;
    void markClean() { m_cleanInputs = shownInputs(); }

    std::shared_ptr<TFieldUIProper> m_pro;
    std::shared_ptr<Command_Cls> m_command;
    QString m_commandKey;
    // The script as the editor showed it when tab 2 was loaded; null before.
    QString m_loadedScript;
    std::shared_ptr<RunVar_cls> m_runVar;
    bool m_gridTableVyr = false;
    bool m_firstActivation = true;
    QString m_cleanInputs;
};
