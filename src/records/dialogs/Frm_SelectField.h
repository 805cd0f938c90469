#pragma once

// The column chooser of SQL texts, prompt lists and queries "栏目选择": the user picks the main
// ledger ("1、台帐选择"), then chooses and orders fields of it and of every ledger related to it
// ("2、栏目选择"). Apply hands the select list, the ledgers used and the chosen main ledger to the
// opener's SaveSelectSQL and closes when the opener accepts them.

#include "records/dialogs/ColumnChooser.h"

#include <QPointer>

#include <memory>

class FieldInput;
class FunForm_cls;
class QComboBox;

class Frm_SelectField : public ColumnChooserBase
{
    Q_OBJECT
    Q_PROPERTY(QObject *FartherForm READ FartherForm WRITE setFartherForm)
    Q_PROPERTY(QObject *FatherForm READ FartherForm WRITE setFartherForm)
public:
    explicit Frm_SelectField(QWidget *parent = nullptr);
    ~Frm_SelectField() override;

    QObject *FartherForm() const { return m_fartherForm; }
    void setFartherForm(QObject *window) { m_fartherForm = window; }
    // The data object of the trees: the one given to SetViewField or made for the chosen ledger.
    std::shared_ptr<FunForm_cls> DataObject() const { return m_config; }

    // The ledger of the data object with its parents and children; its current columns chosen.
    Q_INVOKABLE bool SetViewField(std::shared_ptr<FunForm_cls> pFunForm);
    // The ledger of a prompt SQL, its fields chosen (none for a fixed-content list).
    Q_INVOKABLE void SetViewBySQL(const QString &pSQL);
    // The ledger of a field's input settings, the fields of its prompt SQL chosen.
    Q_INVOKABLE void SetViewByFieldInput(std::shared_ptr<FieldInput> pFieldField);

    // A choice in the ledger list: that ledger with its related ledgers, nothing chosen.
    void ImgComb_Tables_Click();

    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QComboBox *ImgComb_Tables = nullptr;

protected:
    void Apply() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FillLedgerList();
    // The ledger and its fields alone, chosen in the list, then built as a choice there does.
    void ShowLedgerOf(const QString &table);
    void PreselectBySQL(const QString &sql, const QString &mainTable);

    QPointer<QObject> m_fartherForm;
    std::shared_ptr<FunForm_cls> m_config;
    bool m_loaded = false;
};
