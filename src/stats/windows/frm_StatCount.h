#pragma once

// "统计": counts the customer ledger's records for each value of one field, of the ledger or of a
// related ledger, with each value's share and a closing total row.

#include "stats/windows/FixedStatWindow.h"

class QLabel;

class frm_StatCount : public FixedStatWindow
{
    Q_OBJECT

public:
    explicit frm_StatCount(QWidget *parent = nullptr);

    // Counts the records for the selected field and shows the result; a missing or ledger-level
    // selection is told in a balloon and leaves the grid empty.
    Q_INVOKABLE void StatDatazB();

    // Named controls.
    QLabel *Label1 = nullptr;
    QComboBox *ImgCom_Field = nullptr;

protected:
    void runStat() override { StatDatazB(); }
    void dataLoaded() override;

private:
    bool GetSortList(const QString &main);
    void AddTotalRow();
};
