#pragma once

// "生成物业管理费用": makes the chosen month's property-management bills from the house ledgers
// and the previous month's bills.

#include <QDialog>

class QComboBox;
class QPushButton;

class mFrm_GLFY : public QDialog
{
    Q_OBJECT
public:
    explicit mFrm_GLFY(QWidget *parent = nullptr);
    ~mFrm_GLFY() override;

    // Fills the lists on the first activation (while the month list is still empty).
    void Form_Activate();
    void Cmd_Biuld_Click();

    QComboBox *CMbYear = nullptr;
    QComboBox *CmbMonth = nullptr;
    QPushButton *Cmd_Biuld = nullptr;

protected:
    bool event(QEvent *event) override;
};
