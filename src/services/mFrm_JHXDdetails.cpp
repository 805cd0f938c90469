/*
 * Shows the result of a SQL statement on a sheet whose rows can be inserted and deleted. InitDB
 * runs the statement and makes its recordset the sheet's data source; the button handlers change
 * only the sheet model.
 */
#include "services/mFrm_JHXDdetails.h"

#include "base/Globals.h"
#include "core/Twips.h"
#include "db/SQLAction_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"

#include <QPushButton>

#include <algorithm>

mFrm_JHXDdetails::mFrm_JHXDdetails(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mFrm_JHXDdetails"));
    setWindowTitle(QStringLiteral("计划调整项"));
    resize(tw(9300), tw(5595));
    // Each entry holds the address of a member pointer, so the loop below sets CmdInsert,
    // CmdDelete and CmdSave themselves.
    const struct
    {
        QPushButton **button;
        const char *name;
        const char *caption;
        int left;
    } buttons[] = {{&CmdInsert, "CmdInsert", "插入", 120},
                   {&CmdDelete, "CmdDelete", "删除", 1320},
                   {&CmdSave, "CmdSave", "保存", 2520}};
    for (const auto &row : buttons) {
        *row.button = new QPushButton(QString::fromUtf8(row.caption), this);
        (*row.button)->setObjectName(QString::fromLatin1(row.name));
        (*row.button)->setGeometry(tw(row.left), tw(80), tw(1100), tw(360));
    }
    fpSpread1 = new spread::SheetView(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    // The sheet grows by the inserted row and shrinks by the deleted one, so no row drops off its end.
    connect(CmdInsert, &QPushButton::clicked, this, [this] {
        spread::SheetModel &sheet = *fpSpread1->sheet();
        // Growing comes first: with 10 rows, row 10 needs a row 11 to move into.
        sheet.setMaxRows(sheet.maxRows() + 1);
        // With no active row the new one goes in at the top, as rows count from 1.
        sheet.insertRowsAt(std::max(1, fpSpread1->activeRow()), 1);
    });
    connect(CmdDelete, &QPushButton::clicked, this, [this] {
        spread::SheetModel &sheet = *fpSpread1->sheet();
        const int row = fpSpread1->activeRow();
        if (row < 1 || row > sheet.maxRows())
            return;
        sheet.deleteRows(row, 1);
        // Trimming follows the deletion: removing row 4 of 10 moves the later rows up, and the
        // spare row 10 is cut.
        sheet.setMaxRows(sheet.maxRows() - 1);
    });
}

mFrm_JHXDdetails::~mFrm_JHXDdetails() = default;

void mFrm_JHXDdetails::InitDB(const QString &sql)
{
    const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(sql, true);
    if (!rows)
        return;
    fpSpread1->setDataSource(rows);
    // The title changes only once rows have arrived.
    setWindowTitle(QStringLiteral("查看调整计划"));
}

void mFrm_JHXDdetails::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The top edge of 520 twips clears the buttons, which end at 440; the lower limit of 0
    // prevents negative sizes in a very small window.
    fpSpread1->setGeometry(0, tw(520), std::max(0, width() - tw(150)), std::max(0, height() - tw(200)));
}
