#pragma once

#include "widgets/SysButtons.h"

#include <QDialog>
#include <QIcon>
#include <QList>

#include <functional>
#include <memory>

struct TrappedError;
class QGroupBox;
class QLabel;
class QLineEdit;
class QvButton;
class QvCheck;

// Backup and restore of the file database, and the automatic backup plan (one row of TSysDBBack)
// that the program carries out when it exits. Only a user holding the right CTRDataBupRsume may
// open it; the server database is backed up by its administrator, so the window refuses it.
class Frm_DBSetting : public QDialog
{
    Q_OBJECT

public:
    // Asks for a file: the path chosen, or the empty text when the user cancelled. `save` is the
    // save dialog, otherwise the open dialog; `proposal` the file or folder proposed.
    using FileChooser = std::function<QString(QWidget *owner, bool save, const QString &title,
                                              const QString &proposal, const QString &filter)>;
    // Installs the chooser (null: the file dialog) and returns the one installed before.
    static FileChooser setFileChooser(FileChooser chooser);

    explicit Frm_DBSetting(QWidget *parent = nullptr);
    ~Frm_DBSetting() override;

    // True when loading refused the window (no right, or the server database): it is not shown and
    // exec() answers Rejected at once.
    bool refused() const { return m_refused; }
    // True while the plan on screen differs from the stored one.
    bool planChanged() const { return PlanChanged; }

    int exec() override;
    void setVisible(bool visible) override;
    void done(int result) override;

    QGroupBox *Fr1;
    QList<QvCheck *> QvChk_Time; // every exit, Mondays, the first of the month
    QGroupBox *Frame1;
    QLabel *Label3;
    QLineEdit *Txt_Path;
    QvButton *Cmd_Select;
    QLabel *Label1;
    QList<QvButton *> QvBut_Option; // made from the command tree, "恢复", "备份", "关闭", save
    // Pictures 1 to 4 of the command buttons, at index 0 to 3: backup, restore, save, close.
    const QList<QIcon> ImgList;

    // Stores the plan on screen in place of the stored one: all of it, or nothing.
    bool SaveBackupPlan();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool mayOpen();
    void BuildCommandButtons();
    void ReadBackupPlan();
    void layoutButtons();
    void runCommand(const QString &tag);
    void Cmd_Select_Click();
    void BackupDatabase();
    void RestoreDatabase();
    void reportCopyError(const TrappedError &error);
    QString databaseFile() const;
    QString fileFilter() const;
    QString chooseFile(bool save, const QString &title, const QString &proposal);

    bool PlanChanged = false;
    bool m_refused = false;
    QString m_lastFile; // the file the backup dialog last held
    std::unique_ptr<SysButtons> m_commands;
};
