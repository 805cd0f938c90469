#pragma once

// "表单修改": picks one stored form, to open it in the form designer (modes 0 and 2) or to delete
// it (mode 3). Deleting keeps the dialog open, so that several forms can go one after another.

#include <QDialog>
#include <QIcon>
#include <QList>

class QComboBox;
class QLabel;
class QvButton;

class frm_GridOpen : public QDialog
{
    Q_OBJECT
public:
    explicit frm_GridOpen(QWidget *parent = nullptr);

    // The caption and the buttons of the mode.
    Q_INVOKABLE void InitMode(qint32 mode);

    void QvButFind_Click();
    void QvBut_Del_Click();
    void QvButClose_Click();

    QLabel *lblTitle = nullptr;
    QLabel *picIcon = nullptr;
    QComboBox *GridListComb = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QvButton *QvButFind = nullptr;
    QvButton *QvBut_Del = nullptr;
    QvButton *QvButClose = nullptr;
    QList<QIcon> ImageList1;

private:
    void Form_Load();
    QString selectedKey() const;

    qint32 m_mode = 0;
};
