#pragma once

// "录入提示设置": how one value is entered. Field mode works on a copy of a ledger field of the
// catalogue and stores its input settings (TSysInputMsg), its fixed list and its after-input
// command; cell mode works on the opener's own cell property, which the opener stores.

#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QVariant>

#include <memory>

class Command_Cls;
class InputFormulaPanel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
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

class Frm_InputSetting : public QDialog, public UnsavedWork
{
    Q_OBJECT
public:
    explicit Frm_InputSetting(QWidget *parent = nullptr);
    ~Frm_InputSetting() override;

    // The column chooser's apply: the Distinct query over the chosen columns is shown in the
    // preview and becomes the prompt query. False when it cannot be opened.
    Q_INVOKABLE bool SaveSelectSQL(const QString &pSelectSQl, const QString &pUserTable, const QString &PMaintable);
    // Cell mode on the opener's property (a std::shared_ptr<TFieldUIProper>); pVar the run
    // variable. Always false.
    Q_INVOKABLE bool LoadInputBySheetCell(int pMode, const QVariant &pCellPro, const QString &pOPos,
                                          const QVariant &pVar);
    // Field mode on a copy of the ledger's field; pOPos the position key of its after-input command.
    // Always false.
    Q_INVOKABLE bool LoadInput(int pMode, const QString &Ptable, const QString &pField, const QString &pOPos,
                               const QVariant &pVar);

    void QvButFieldSetting_Click();
    void QvBut_content_Click();
    void QvBut_account_Click();
    void QvBut_Updata_Click();
    void QvBut_ColApply_Click();
    void QvBut_SQL_Click();
    void QvBut_Set_Click();
    void QvBut_Find_Click();
    void QvBut_cancel_Click();
    void QvOpt_SQL_Click();
    void QvOpt_Set_Click();

    bool IsFieldMode() const { return m_field != nullptr; }
    TField *FieldCopy() const { return m_field.get(); }
    std::shared_ptr<Command_Cls> Command() const { return m_command; }
    QString CommandKey() const { return m_commandKey; }

    // What the panels show differs from the field or cell as it was loaded: Escape, the title
    // bar's close and "取消" ask first; 是 runs "确定".
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { markClean(); }
    void done(int result) override;

    QLabel *Image1 = nullptr;
    QGroupBox *Fr_0 = nullptr;
    QvCheck *QvChk_Select = nullptr;
    QvCheck *QvChk_account = nullptr;
    QvCheck *QvChk_Updata = nullptr;
    QvCheck *QvChk_input = nullptr;
    QvButton *QvButFieldSetting = nullptr;
    QvButton *QvBut_content = nullptr;
    QvButton *QvBut_account = nullptr;
    QvButton *QvBut_Updata = nullptr;
    QWidget *Pic_Opt = nullptr;
    QvButton *QvBut_Find = nullptr;
    QvButton *QvBut_cancel = nullptr;

    QGroupBox *Fr0 = nullptr;
    QLineEdit *Txt_Type = nullptr;
    QComboBox *Txt_Defule = nullptr;
    QLineEdit *Txt_Ralue = nullptr;
    QvCheck *QvChk_Only = nullptr;
    QvCheck *QvChk_Null = nullptr;
    QvButton *QvBut_ColApply = nullptr;

    QGroupBox *Fr1 = nullptr;
    QvOption *QvOpt_SQL = nullptr;
    QvOption *QvOpt_Set = nullptr;
    QvButton *QvBut_SQL = nullptr;
    spread::SheetView *fpSprd_Select = nullptr;
    QvButton *QvBut_Set = nullptr;
    spread::SheetView *fpSpd_Data = nullptr;

    InputFormulaPanel *Fr2 = nullptr;

    QGroupBox *Fr3 = nullptr;
    UC_EditOrder *UC_EtOd = nullptr;
    QTreeWidget *TrV = nullptr;

private:
    enum class ContentMode { Query, Fixed };

    void ShowPanel(QWidget *panel);
    void SetContentMode(ContentMode mode);
    void FillDefaults(const QString &text);
    void SelectPreviewHeader(int col, const QString &fieldName);
    bool SaveFieldColumn();
    // FieldInput::SaveSetting on the copy; a saved settings object goes to the catalogue field.
    bool SaveFieldSettings();
    bool ApplyField();
    bool ApplyCell();
    bool WriteCommand();
    void Release();
    // A clean apply closes the window.
    void finishApplied();
    QString shownInputs() const;
    void markClean() { m_cleanInputs = shownInputs(); }

    std::unique_ptr<TField> m_field;
    std::shared_ptr<TFieldUIProper> m_cellPro;
    std::shared_ptr<Command_Cls> m_command;
    QString m_commandKey;
    std::shared_ptr<RunVar_cls> m_runVar;
    bool m_commandEdited = false;
    QString m_cleanInputs;
};
