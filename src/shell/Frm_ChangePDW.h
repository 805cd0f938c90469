#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QvButton;

// The logged-in user (gCurrUser) replaces the own password: the current one, then the new one
// twice. Accepted once the new password is stored.
class Frm_ChangePDW : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_ChangePDW(QWidget *parent = nullptr);

    // The change the login asks for while the account still has the initial password: the new
    // password may then be neither empty nor the initial one.
    void setInitialPasswordChange(bool on) { m_initialPasswordChange = on; }

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *Txt_Old;
    QLineEdit *TxtNew1;
    QLineEdit *TxtNew2;
    QvButton *QvBut_Ok;
    QvButton *QvBut_Colse;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void changePassword();

    bool m_initialPasswordChange = false;
};
