#pragma once

// The user rights manager: every account in a tree; for the picked one, its function permissions
// as check boxes over the permission list (one digit per entry, written back as the account's
// permission text) and, on a second pane, its row filters of ledgers (one condition a ledger,
// joined into every data window's WHERE for that user).

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class CUser_cls;
class DbWhere_Cls;
class KeyedTree;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;
class TTable_Cls;

namespace spread {
class SheetView;
}

class Frm_UserMag : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_UserMag(QWidget *parent = nullptr);
    ~Frm_UserMag() override;

    // Only user administrators see the window; the first showing loads it.
    void setVisible(bool visible) override;

    // Deletes every row filter of the user; whether the delete ran.
    Q_INVOKABLE QVariant ClearAllDbWhereByUser(const QString &userName);

    // --- function permissions -----------------------------------------------------------------
    void FillUserTree();
    void BuildPowerGrid();
    // The picked account's permission text shown in the boxes.
    void ShowUserPowers();
    // The boxes as the account's text: one digit an entry index, "2" first box, "1" second, "0".
    QString CollectPowerText() const;
    // The tree's pick: nothing without a node, the root disables saving, an account is loaded.
    void PickNode(QTreeWidgetItem *item);
    // A click on a check box of the grid (a group's all-box ticks or clears its entries).
    void PowerBoxClicked(int col, int row);
    // "应用" of the permissions.
    void SavePowers();
    // Switches between the permission pane and the filter pane.
    void TogglePanes();

    // --- row filters --------------------------------------------------------------------------
    void InitFilterSheet();
    void PrepareFilterRow(int row);
    void LoadUserFilters(const QString &userName);
    // The filter of the row; null for a row without ledger field or table, or (with a balloon and
    // *failed set) for a row whose ledger is unknown.
    std::shared_ptr<DbWhere_Cls> RowToFilter(int row, bool *failed);
    // The ledger's fields into the chooser.
    void FillFieldChooser();
    // The distinct values of the chosen field, descending.
    void FillValueList();
    // "确定": the chosen field into the current filter row, the ticked values into it as a list.
    void TakeChosenValues();
    // The active row of the filter sheet changed: the chooser follows its ledger.
    void FollowFilterRow(int row);
    // "应用" of the filters: asked, then all rows replace the user's old filters in one unit.
    void SaveFilters();
    // The last row of the filter sheet that holds anything typed or chosen; 0 without one.
    int LastFilterRow() const;

    // The condition of a value list (values separated by ","; a leading "," adds the empty value
    // last), each value an SQL literal of the program's database.
    static QString FilterCondition(const QString &column, const QString &valueList, bool exclude);
    // A stored condition back into its value list; *exclude tells "Not IN" right after the column.
    static QString WhereToValueList(const QString &where, bool *exclude = nullptr);

    // Named controls.
    QTreeWidget *Tv_User = nullptr;
    QGroupBox *Fr2 = nullptr;
    spread::SheetView *fpSpPOW = nullptr;
    QvButton *QvBut_Save = nullptr;
    QvButton *QvButDBWhere = nullptr;
    QGroupBox *Fr3 = nullptr;
    spread::SheetView *fpSpt_Input = nullptr;
    QvButton *QvButDBOK = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *Fr5 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ImgC = nullptr;
    QListWidget *LtV = nullptr;
    QvButton *QvB_Alpp = nullptr;

    // Window state.
    std::unique_ptr<CUser_cls> SelectedUser;
    bool GridFilling = false;
    std::shared_ptr<TTable_Cls> CurrentLedger;
    int CurrentFilterRow = 0;
    QString LastLedgerCaption;

    KeyedTree *userTree() const { return m_users.get(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void openFilterPane();
    void filterCellClicked(int col, int row);
    void fieldChosen();
    void filterMouseMoved(const QPoint &pos);
    std::shared_ptr<TTable_Cls> ledgerOfRow(int row) const;

    std::unique_ptr<KeyedTree> m_users;
    bool m_loaded = false;
};
