#pragma once

#include <QDialog>

class QLabel;

// The service contact card: a picture with the designer company and the service contact line.
// A click on the picture closes it.
class frm_ServerPeople : public QDialog
{
    Q_OBJECT

public:
    explicit frm_ServerPeople(QWidget *parent = nullptr);

    QLabel *Picture1;
    QLabel *Lab_Tach;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
