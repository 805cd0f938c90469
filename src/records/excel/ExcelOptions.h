#pragma once

// The sheet picker: a small modal window in which the user chooses one sheet of a workbook that the
// caller has opened, and which loads that sheet into a sheet grid. The caller fills Combo1 first:
// a blank entry (the whole workbook, shown from its first sheet), then the sheet names in workbook
// order, so entry k is sheet k - 1. Without a
// target handed over by SetEditFpspd, the sheet goes into fpSp_Excel of the open import window(s)
// named "Frm_DataInput", from that window's workbook.

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace excel {
class WorkbookReader;
}

namespace spread {
class SheetView;
}

class ExcelOptions : public QDialog
{
    Q_OBJECT
public:
    explicit ExcelOptions(QWidget *parent = nullptr);

    // The grid and workbook the chosen sheet goes to, until the window closes.
    void SetEditFpspd(spread::SheetView *sheet, excel::WorkbookReader *handle);

    // OK: loads the chosen sheet and closes; the blank entry loads the workbook's first sheet (with no
    // sheet in the list it does nothing).
    void Command1_Click();

    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Command1 = nullptr;
    QLineEdit *Text1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void Form_Unload();

    QPointer<spread::SheetView> m_target;
    excel::WorkbookReader *m_handle = nullptr;
};
