#pragma once

// The update settings window: the update server's root address and whether the program updates
// itself and takes its database settings from that server.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Frm_ConnectionSetting : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_ConnectionSetting(QWidget *parent = nullptr);

    // The program's settings into the controls, and back.
    void ShowSettings();
    void TakeSettings();

    QGroupBox *Frame1;
    QLabel *Label1;
    QLineEdit *TxtURL;
    QCheckBox *Chk_Updata;
    QCheckBox *Chk_UpDBConn;
    QPushButton *CmdSave;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CmdSave_Click();
};
