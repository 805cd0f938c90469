#pragma once

// The mail settings window "Mail 服务设置": the SMTP server, the sender address and, when the server
// asks for it, the account and password. 应用 checks the fields and stores them as the shared account
// of every user; 关闭 leaves without storing.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QvButton;

class Frm_MailServer : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_MailServer(QWidget *parent = nullptr);

    QGroupBox *Frame1;
    QLineEdit *Txt_MailSaver;
    QLineEdit *Txt_MailAddr;
    QCheckBox *ChkLogon;
    QGroupBox *Fr2;
    QLineEdit *Txt_User;
    QLineEdit *Txt_Paw;
    QvButton *QvBut_Apply;
    QvButton *QvBut_cancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadAccount();
    void apply();
};
