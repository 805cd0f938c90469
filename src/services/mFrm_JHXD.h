#pragma once

// "年度计划": for a chosen month and department, reports how many instruments of the customer's
// ledger are in each state and how many are due; "检定计划下达" marks the month in the year's plan
// for every due instrument.

#include "services/AnnualPlan.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class mFrm_JHXD : public QDialog
{
    Q_OBJECT
public:
    explicit mFrm_JHXD(QWidget *parent = nullptr);
    ~mFrm_JHXD() override;

    // Fills the lists on the first activation (while the month list is still empty).
    void Form_Activate();
    // Appends the report of the chosen month and department.
    void ShowReport();
    void PutEct_Click();

    const AnnualPlan &Plan() const { return m_plan; }

    QComboBox *CMbYear = nullptr;
    QComboBox *CmbMonth = nullptr;
    QComboBox *CMbBM = nullptr;
    QPlainTextEdit *ExpMode = nullptr;
    QPushButton *PutEct = nullptr;
    QLabel *Label3 = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    void fillDepartments();

    AnnualPlan m_plan;
};
