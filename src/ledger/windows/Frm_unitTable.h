#pragma once

#include <QDialog>

#include <memory>

class QvButton;
class TTable_Cls;

namespace spread {
class SheetView;
}

// The window for combining ledgers. Only the display of a ledger's structure is there: "新建组合"
// lays the columns of the catalogue's first ledger across the grid; the other buttons have no
// action, as combinations are not defined yet.
class Frm_unitTable : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_unitTable(QWidget *parent = nullptr);
    ~Frm_unitTable() override;

    QvButton *QvBut_New;
    QvButton *QvBut_Edit;
    QvButton *QvBut_Del;
    QvButton *QvBut_Save;
    spread::SheetView *fpSpre_View;

private:
    void showFirstLedger();

    // The ledger shown: the catalogue's own object, kept while the window lives.
    std::shared_ptr<TTable_Cls> m_table;
};
