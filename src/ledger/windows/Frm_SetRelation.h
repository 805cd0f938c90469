#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>

class QGroupBox;
class QTreeWidget;
class QvButton;

namespace spread {
class SheetView;
}

// The designer's list of parent/child relations between ledgers. It shows every stored relation on
// a grid, takes new ones picked from a tree of ledgers and their fields, and Apply replaces the
// stored relations with the grid's complete rows. Nothing reaches the database before Apply.
//
// Grid rows: column 2 and 3 the parent ledger and column, 4 the relation mark, 5 and 6 the child
// ledger and column, each cell's tag the table or column name that Apply stores; the cross in
// column 7 removes a row; the last row is the entry row, whose plus in column 1 adds another.
class Frm_SetRelation : public QDialog
{
    Q_OBJECT

public:
    // Builds the window and its grid from the stored relations, with the entry row after them.
    explicit Frm_SetRelation(QWidget *parent = nullptr);

    // Fills the tree anew from the user catalogue: its ledgers in catalogue order, each opened on
    // its fields. The caller shows the window next; false always.
    Q_INVOKABLE bool SetTables();
    // Takes nothing: false always.
    bool SetValue();

    QGroupBox *FrMain;
    spread::SheetView *fpSpd_Edit;
    QTreeWidget *TrSubTable;
    QWidget *Picture2;
    QvButton *QvButAppl;
    QvButton *QvButClose;
    // The tree's pictures: a field, a ledger, an opened ledger.
    const QList<QIcon> ImageList1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupGrid();
    void fillRelations();
    void makeEntryRow(int row);
    void cutToLastDataRow();
    void fpSpd_Edit_Click(int col, int row);
    void fpSpd_Edit_ButtonClicked(int col, int row);
    void TrSubTable_Pick();
    void QvButAppl_Click();
    bool saveRelations();

    int m_pickRow = 0; // the pick button last pressed
    int m_pickCol = 0;
    bool m_relationsRead = false;
};
