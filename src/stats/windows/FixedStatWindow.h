#pragma once

// What the two fixed statistic windows over the customer ledger share: the frame across the top
// with the command buttons, the result grid below it, the command tree "记录输出", lists of ledgers
// and fields with pictures, and the record set the grid shows. Each window adds its own lists and
// its own query.

#include "platform/ado/Recordset.h"
#include "platform/xtp/ImageList.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QvButton;
class SysButtons;
class TTable_Cls;

namespace spread {
class SheetView;
}

class FixedStatWindow : public QWidget
{
    Q_OBJECT

public:
    // The item data of the ledger and field lists (the text is the item's text).
    static constexpr int ItemKeyRole = Qt::UserRole;         // "T" + table name, "F" + field name
    static constexpr int ItemPictureRole = Qt::UserRole + 1; // 1 ledger, 2 field
    static constexpr int ItemTagRole = Qt::UserRole + 2;     // a field's table; empty for a ledger

    // The commands of the tree; the count and the print act in these windows.
    static constexpr qint16 CommandStat = 75;
    static constexpr qint16 CommandExport = 58;
    static constexpr qint16 CommandPrint = 59;
    static constexpr qint16 CommandMail = 60;

    // The ledger the windows count over.
    static const QString kMainTable;

    ~FixedStatWindow() override;

    // Runs the command: 75 the count, 59 the print preview of the result (no settings stored);
    // every other id does nothing. Always 0.
    Q_INVOKABLE qint32 ActionaFunbyID(qint16 id);

    // Named controls.
    QGroupBox *Fr1 = nullptr;
    QList<QvButton *> QvBut_Option;
    spread::SheetView *fpSpd_grid = nullptr;
    xtp::ImageList ImgList;

    // The record set the grid shows; null before the first count and after a failed one.
    ado::RecordsetPtr CurrentRecordset() const { return m_recordset; }

protected:
    // A list to fill with the ledger items and the field items its filter takes.
    struct SortList
    {
        QComboBox *combo;
        std::function<bool(qint16 fieldType)> takes;
    };

    // The window's frame, buttons and grid at their design places (twips); the caption, name and
    // the frame's height, the buttons' top and the grid's top differ between the windows.
    FixedStatWindow(QWidget *parent, const QString &name, const QString &caption, int frameHeight, int buttonTop,
                    int gridTop);

    // An image combo box in the frame, at its design place (twips).
    QComboBox *addSortCombo(const char *name, int left, int top);

    // The command tree and one button per command, left to right from left 100 without gaps.
    void InitOptionButtons();
    // Fills the lists from the main ledger and its related ledgers, each ledger's item before its
    // fields. An item whose key a list already holds is passed over there. False after a failure,
    // which is logged under `position` followed by the main table's name; the items added until
    // then stay.
    bool fillSortLists(const QString &main, const QList<SortList> &lists, const QString &position);
    // One column and no rows.
    void ClearGrid();
    // Opens the query as a disconnected record set and shows it in the grid; a failed query leaves
    // the grid bound to nothing.
    void bindResult(const QString &sql);

    // Logs the error being handled (inside a catch) under the position, shown to the user.
    static void logFailure(const QString &position);

    // The selected item's key and tag; empty when nothing is selected.
    static QString selectedKey(const QComboBox *combo);
    static QString selectedTag(const QComboBox *combo);

    // The count behind command 75.
    virtual void runStat() = 0;
    // The grid has loaded the record set, one row per record.
    virtual void dataLoaded() {}

    void resizeEvent(QResizeEvent *event) override;

private:
    void addTableItems(TTable_Cls &table, const QList<SortList> &lists);
    void optionClicked(const QvButton *button);
    void layoutControls();

    std::unique_ptr<SysButtons> m_commands;
    ado::RecordsetPtr m_recordset;
};

// Turns the grid's redrawing off while it lives.
class GridRedrawOff
{
public:
    explicit GridRedrawOff(spread::SheetView *grid);
    ~GridRedrawOff();
    GridRedrawOff(const GridRedrawOff &) = delete;
    GridRedrawOff &operator=(const GridRedrawOff &) = delete;

private:
    spread::SheetView *m_grid;
};
