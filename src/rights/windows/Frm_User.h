#pragma once

// The account window: one user account added, changed or only looked at. It holds no rights logic:
// the account object of the rights engine reads and saves the row.

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class CUser_cls;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QvButton;

class Frm_User : public QDialog
{
    Q_OBJECT

public:
    // UserFormMode.
    static constexpr int ModeAdd = 1;
    static constexpr int ModeModify = 2;
    static constexpr int ModeView = 3;

    explicit Frm_User(QWidget *parent = nullptr);
    ~Frm_User() override;

    // Prepares the window for the mode and the account (the name is ignored in add mode); the caller
    // shows it modally afterwards. Always 0.
    Q_INVOKABLE int ShowUserByMode(int mode, const QString &name);
    // The function-permission window hands back its text: it is kept unpacked, one "1" or "0" per
    // position, so that what is saved grants exactly what was ticked.
    Q_INVOKABLE void BackValue(const QString &text);

    // Refused users get the refusal and no window: adding and changing accounts need the user
    // administration right; looking at one's own account does not.
    int exec() override;
    void setVisible(bool visible) override;

    // The box of each field: 0 name, 1 full name (multi-line), 2 password, 3 e-mail, 4 telephone.
    QString FieldText(int index) const;
    void SetFieldText(int index, const QString &text);

    // Named controls.
    QGroupBox *Frame1 = nullptr;
    QLineEdit *TetName = nullptr;     // Tet_Field(0)
    QPlainTextEdit *TetExp = nullptr; // Tet_Field(1)
    QLineEdit *TetPassword = nullptr; // Tet_Field(2)
    QLineEdit *TetEmail = nullptr;    // Tet_Field(3)
    QLineEdit *TetTel = nullptr;      // Tet_Field(4)
    QList<QLabel *> lab;
    QvButton *QvBut_POW = nullptr;
    QvButton *QvBut_Appl = nullptr;
    QvButton *QvBut_Close = nullptr;

    // Window state.
    std::unique_ptr<CUser_cls> Account;
    QString FunPowString; // the carried function-permission text
    int UserFormMode = 0;

    // The commands.
    void Apply();
    void CloseWindow();
    void SetPower();

private:
    bool mayShow();
    void apply();

    QString m_preparedName; // the account's name as ShowUserByMode prepared it
    QString m_loadedFunPow; // the function permissions as read
    bool m_openedForExec = false;
};
