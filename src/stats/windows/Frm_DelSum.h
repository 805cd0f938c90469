#pragma once

// "删除统计": deletes one statistic at once on "确 定" and closes; each opening lists the
// statistics afresh. Modal.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;

class Frm_DelSum : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_DelSum(QWidget *parent = nullptr);

    // The list of every statistic, none chosen; run when the dialog shows.
    void Form_Load();
    void QvBut_Ok_Click();

    QGroupBox *Fr1 = nullptr;
    QLabel *Lab_Info1 = nullptr;
    QComboBox *Cob_SumLists = nullptr;
    QvButton *QvBut_Ok = nullptr;
    QvButton *QvBut_Colse = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
