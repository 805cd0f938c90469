#pragma once

// The company information form: the one row of TSysUserInfo, edited in six boxes and saved by "应用".

#include "base/UnsavedChanges.h"
#include "platform/ado/Recordset.h"
#include "widgets/InputFingerprint.h"

#include <QDialog>
#include <QList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QvButton;

class Frm_EditOneTable : public QDialog, public UnsavedWork
{
    Q_OBJECT

public:
    explicit Frm_EditOneTable(QWidget *parent = nullptr);
    ~Frm_EditOneTable() override;

    // Only holders of the company information right see the form.
    int exec() override;
    void setVisible(bool visible) override;

    // The box of each column: 0 company, 1 contact, 2 telephone, 3 e-mail, 4 department, 5 notes.
    QString FieldText(int index) const;
    void SetFieldText(int index, const QString &text);

    // "应用": the trimmed texts saved; the form closes on success.
    void Apply();

    // Texts typed since the row was read: Escape, the title bar's close and "关闭" ask first;
    // 是 runs "应用".
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { m_cleanInputs = InputFingerprint(this); }
    void done(int result) override;

    // Named controls.
    QGroupBox *Frame1 = nullptr;
    QList<QLineEdit *> Tet_Field; // elements 0 to 4
    QPlainTextEdit *TetNotes = nullptr; // Tet_Field(5)
    QList<QLabel *> lab;
    QvButton *QvBut_Appl = nullptr;
    QvButton *QvBut_close = nullptr;

    ado::RecordsetPtr InfoRows; // the form's record set; its current row is edited

private:
    void load();

    bool m_openedForExec = false;
    QString m_cleanInputs; // the boxes as the row filled them
};
