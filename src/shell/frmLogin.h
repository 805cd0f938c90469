#pragma once

#include "rights/LoginThrottle.h"

#include <QDialog>
#include <QPixmap>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class QvButton;

// The login window: lists every account, takes the password, and sets gLoginPassed and gCurrUser
// for start-up once a user passed the check. Borderless, moved by dragging its background.
class frmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit frmLogin(QWidget *parent = nullptr);
    ~frmLogin() override;

    // Prepares the window before start-up shows it: title, background, the user list and the last
    // user of this workstation. Creates gCurrUser when there is none. Always false.
    bool INitForm();

    // The version caption of a program version ("版本: v" major "." minor revision).
    static QString VersionCaption(int major, int minor, int revision);
    // The name of the last user who logged in on this workstation (UserConfig.txt in the program
    // folder, GBK), and writing it; the empty text when the file is missing or unreadable.
    static QString LastUserName();
    static bool SaveLastUserName(const QString &name);

    // Asks the update server for a newer version (the address is the update settings' UpdataURL).
    // Empty until the update check is built: the first tick then does nothing.
    static std::function<void(const QString &updateUrl)> CheckForUpdate;

    // The account object the login window created as gCurrUser. Start-up releases it with the other
    // program-wide objects; gCurrUser becomes null when it pointed at it.
    static void ReleaseCurrUser();

    // Unloading: no update check starts any more.
    void done(int result) override;

    // The limit on wrong passwords; its clock can be replaced.
    LoginThrottle &Throttle() { return m_throttle; }

    QComboBox *Imgcom_Users;
    QLineEdit *Txt_Paw;
    QvButton *QvButLogin;
    QvButton *QvButClose;
    QLabel *Picture1;
    QTimer *Timer1;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label3;
    QLabel *Label2;
    QLabel *Label1;
    QLabel *LabConn;
    QLabel *Lab_Ver;
    QFrame *Shape1;

public Q_SLOTS:
    // The login: the selected user and the typed password.
    void Login();
    // One tick of Timer1: only the first tick of the window's life checks for an update.
    void Timer1_Timer();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void activated();
    void selectLastUser();
    // Opens the password change at once for an account that still has the initial password; true
    // once the password was changed.
    bool changeInitialPassword();
    void askUpdateLocation();

    QPixmap m_picture;           // Logon.jpg of the program folder, when it was there
    bool m_dragging = false;
    QPoint m_dragStart;
    bool m_failedAttempt = false; // cleared by the next key release in the password box
    bool m_unloading = false;
    int m_tickCount = 0;
    LoginThrottle m_throttle;
};
