#pragma once

// "费用查询": lists a category, a date and an amount for every record of the customer ledger, each
// field from the ledger or from a related ledger, by category and then by date, both descending.

#include "stats/windows/FixedStatWindow.h"

class QLabel;

class Frm_StatSum : public FixedStatWindow
{
    Q_OBJECT

public:
    explicit Frm_StatSum(QWidget *parent = nullptr);

    // Named controls.
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *ImgCom_Row = nullptr; // the date fields
    QComboBox *ImgCom_Col = nullptr; // the category fields
    QComboBox *ImgCom_In = nullptr;  // the amount fields

protected:
    void runStat() override { StatDatazB(); }

private:
    bool GetSortList(const QString &main);
    // Lists the three fields; a list without a field selected leaves the grid as it was.
    void StatDatazB();
};
