#pragma once

// "复杂统计设计": the ledger list of every user ledger beside an empty grid. Nothing more of the
// complex statistics' design is offered yet.

#include <QDialog>

class QComboBox;
class QGroupBox;

namespace spread {
class SheetView;
}

class Frm_DBSumSQL : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_DBSumSQL(QWidget *parent = nullptr);

    // Lists the user ledgers again; run when the window shows.
    void Form_Load();

    QGroupBox *Frame1 = nullptr;
    QComboBox *ImgComb_Tables = nullptr;
    spread::SheetView *fpSpread1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
