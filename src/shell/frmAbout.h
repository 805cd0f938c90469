#pragma once

#include <QDialog>

class QLabel;
class QvButton;

// The about box: system name, program version, web and update addresses, and the system
// information button; the super user may change the update address here.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Starts the configured system information program, or says that none is available.
    void StartSysInfo();
    // Reads a value of the program's settings under a key ("A\B" form); false when it is missing.
    // Text values lose a trailing zero character, numbers become their decimal text, values of
    // other kinds leave `result` as it was.
    static bool GetKeyValue(qint32 keyRoot, const QString &keyName, const QString &valueName, QString &result);

    // The settings key and value naming the system information program.
    static inline const QString kSysInfoKey = QStringLiteral("Shared Tools\\SysInfo");
    static inline const QString kSysInfoValue = QStringLiteral("PATH");
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);

    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *Image1;
    QLabel *lblDescription;
    QLabel *Label2;
    QLabel *WebPath;
    QLabel *Label1;
    QLabel *UpdatePAth;
    QvButton *QvBut_ChangUpdata;
    QvButton *cmdOK;
    QvButton *cmdSysInfo;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void changeUpdateAddress();
};
