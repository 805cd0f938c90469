#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QvButton;
class SysButton;

// The contact data of one company, department or post: read from its record and stored at once
// with "应用", apart from the organisation window's own apply.
class Frm_OInfoShow : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_OInfoShow(QWidget *parent = nullptr);
    ~Frm_OInfoShow() override;

    QLineEdit *TxtName = nullptr;
    QLineEdit *TxtPhone = nullptr;
    QLineEdit *TxtFax = nullptr;
    QLineEdit *TxtEmail = nullptr;
    QLineEdit *TxtUrl = nullptr;
    QPlainTextEdit *TxtInfo = nullptr;
    QvButton *QvButExit = nullptr;
    QvButton *QvButSave = nullptr;

    // The key of a post's department, set by the caller before a post is shown.
    QString fKeyIS;

    // The node to show; false (nothing changed) without one. The node must outlive the dialog.
    bool SetInfoOrganise(SysButton *bButton);
    // Whether the boxes differ from the record.
    bool InfoChanged() const;

    void setVisible(bool visible) override;

private:
    void FillNodeInfo();
    void Save();

    SysButton *m_infoNode = nullptr;
};
