#pragma once

// "删除报表": deletes report definitions one at a time, at once on "确 定" and without a question;
// the dialog stays for further deletions, and when it goes after one the start area reloads its
// menu once. Modal.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;

class Frm_DelReport : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_DelReport(QWidget *parent = nullptr);

    void QvBut_Ok_Click();
    // Whether a report was deleted since the dialog loaded.
    bool Deleted() const { return m_deleted; }

    QGroupBox *Fr1 = nullptr;
    QLabel *Lab_Info1 = nullptr;
    QComboBox *Cob_Reports = nullptr;
    QvButton *QvBut_Ok = nullptr;
    QvButton *QvBut_Colse = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Load();

    bool m_deleted = false;
};
