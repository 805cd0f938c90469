#pragma once

// "计划调整项": the rows of a statement on a sheet, to look over plan adjustments. Rows can be
// inserted and deleted on the sheet; nothing is written back.

#include <QDialog>

class QPushButton;

namespace spread {
class SheetView;
}

class mFrm_JHXDdetails : public QDialog
{
    Q_OBJECT
public:
    explicit mFrm_JHXDdetails(QWidget *parent = nullptr);
    ~mFrm_JHXDdetails() override;

    // Shows the statement's rows (a failed statement is told and leaves the sheet as it was).
    Q_INVOKABLE void InitDB(const QString &sql);
    Q_INVOKABLE void SetColumnReadOnly() {}
    Q_INVOKABLE void SetFieldReadOnly() {}

    spread::SheetView *fpSpread1 = nullptr;
    QPushButton *CmdInsert = nullptr;
    QPushButton *CmdDelete = nullptr;
    QPushButton *CmdSave = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
