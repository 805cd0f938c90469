#pragma once

// "删除查询": deletes saved queries one at a time: "确 定" asks, naming the query, closes the
// query's open record windows and deletes it; when the dialog goes after a deletion the start page
// reloads its menu. Modal.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;

class Frm_DelSelect : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_DelSelect(QWidget *parent = nullptr);

    void QvBut_Ok_Click();
    // Whether a query was deleted since the dialog loaded.
    bool Deleted() const { return m_deleted; }

    QGroupBox *Fr1 = nullptr;
    QLabel *Lab_Info1 = nullptr;
    QComboBox *Cob_Reminds = nullptr;
    QvButton *QvBut_Ok = nullptr;
    QvButton *QvBut_Colse = nullptr;

    void done(int result) override;

private:
    void Load();

    bool m_deleted = false;
};
