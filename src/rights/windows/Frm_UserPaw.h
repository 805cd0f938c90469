#pragma once

// The password reset and deletion dialog: an account chosen from the list gets the initial password
// back, or is deleted.

#include <QDialog>

class QComboBox;
class QLabel;
class QvButton;

class Frm_UserPaw : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_UserPaw(QWidget *parent = nullptr);
    ~Frm_UserPaw() override;

    // Only user administrators see the dialog; each opening lists the accounts again.
    int exec() override;
    void setVisible(bool visible) override;

    // The commands, on the chosen account, each after a question naming it.
    void ResetPassword();
    void DeleteUser();

    // The list's item of the account (key "U" + name); -1 when it is not listed.
    int ItemOf(const QString &name) const;

    // Named controls.
    QLabel *Label1 = nullptr;
    QComboBox *ImgCom_User = nullptr;
    QvButton *QvBut_Del = nullptr;
    QvButton *QvBut_Clear = nullptr;

private:
    void fillList();
    // No account chosen, none marked in the drop list.
    void chooseNothing();
    // The account of the chosen item; empty, after "请先选择要<purpose>的用户。", when none is chosen.
    QString chosenName(const QString &purpose) const;

    bool m_openedForExec = false;
};
