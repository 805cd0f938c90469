/*
 * Builds a fixed query window in which three combo boxes choose the category, date and amount
 * columns of one joined SELECT. The constructor places the boxes and has GetSortList fill them by
 * field type; runStat then enters StatDatazB, which turns each selection into a "table.field" name
 * through sumSelectedField. That helper also gathers the tables involved, from which the left
 * joins are built before the filled template goes to bindResult.
 */
#include "stats/windows/Frm_StatSum.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QRect>

namespace {

// {1} to {3} are the category, date and amount fields, {4} the joins and {5} to {7} the column
// captions. The FROM table is written out here while the joins are asked of kMainTable, so both
// must mean the same ledger.
const QString kSumTemplate =
    QStringLiteral("select  {1} as {5},{2} as {6},{3} as {7}  from USEApp {4}  ORDER BY {1} desc,{2} desc ");

// The field of the list's selected item as "table.field", adding its table to the bracketed table
// list once; empty for a ledger item.
QString sumSelectedField(const QComboBox *combo, QString &tables)
{
    const QString key = combo->currentData(FixedStatWindow::ItemKeyRole).toString();
    if (!key.startsWith(u'F'))
        return QString();
    const QString tag = combo->currentData(FixedStatWindow::ItemTagRole).toString();
    const QString bracketed = u'[' + tag + u']';
    // The brackets make the search match whole names: "[Order]" is not found inside "[Orders]",
    // while a plain "Order" would be, and its join would be lost.
    if (tables.isEmpty())
        tables = bracketed;
    else if (!tables.contains(bracketed, Qt::CaseInsensitive))
        tables += u',' + bracketed;
    return tag + u'.' + key.mid(1);
}

} // namespace

Frm_StatSum::Frm_StatSum(QWidget *parent)
    : FixedStatWindow(parent, QStringLiteral("Frm_StatSum"), QStringLiteral("费用查询"), 1575, 1200, 1800)
{
    Label2 = twipsLabel(Fr1, "Label2", QStringLiteral("时间行(横)"), QRect(120, 240, 1080, 255));
    ImgCom_Row = addSortCombo("ImgCom_Row", 1200, 120);
    Label1 = twipsLabel(Fr1, "Label1", QStringLiteral("分类列(竖)"), QRect(120, 600, 1080, 255));
    ImgCom_Col = addSortCombo("ImgCom_Col", 1200, 480);
    Label3 = twipsLabel(Fr1, "Label3", QStringLiteral("统计量(内)"), QRect(4320, 600, 960, 255));
    ImgCom_In = addSortCombo("ImgCom_In", 5280, 480);

    // Load: a failing step is abandoned alone; the next one still runs.
    try {
        InitOptionButtons();
    } catch (...) {
        // Without buttons the lists are still filled.
    }
    try {
        GetSortList(kMainTable);
    } catch (...) {
        // The failure was logged where it happened.
    }
    // Standing outside both try blocks, this takes effect even when either step failed.
    fpSpd_grid->setDataWriteBack(false);
}

bool Frm_StatSum::GetSortList(const QString &main)
{
    const bool filled = fillSortLists(main,
                                      {{ImgCom_Col, [](qint16) { return true; }},
                                       {ImgCom_Row, [](qint16 type) { return type == -5; }},
                                       {ImgCom_In, [](qint16 type) { return type == 0 || type == -1; }}},
                                      QStringLiteral("In [Frm_StatSum:GetSortList] pFunForm.pName=["));
    // With nothing preselected, StatDatazB returns early until the user has chosen in all three
    // lists.
    for (QComboBox *combo : {ImgCom_Col, ImgCom_Row, ImgCom_In})
        combo->setCurrentIndex(-1);
    return filled;
}

void Frm_StatSum::StatDatazB()
{
    try {
        const GridRedrawOff quiet(fpSpd_grid);
        if (ImgCom_Col->currentIndex() < 0 || ImgCom_Row->currentIndex() < 0 || ImgCom_In->currentIndex() < 0)
            return;
        QString tables;
        const QString category = sumSelectedField(ImgCom_Col, tables);
        if (category.isEmpty())
            return;
        const QString date = sumSelectedField(ImgCom_Row, tables);
        const QString amount = sumSelectedField(ImgCom_In, tables);
        if (date.isEmpty() || amount.isEmpty())
            return;
        ClearGrid();
        const std::shared_ptr<TTable_Cls> app = gDBBase->UserTable->Item(kMainTable);
        if (!app)
            throw TrappedError::objectNotSet();
        QString joins = QStringLiteral("");
        for (const QString &entry : tables.split(u',')) {
            // "[Client]" has 8 characters, so mid(1, 6) gives "Client"; the main ledger is already
            // in FROM and must not be joined again.
            const QString name = entry.mid(1, entry.size() - 2);
            if (name.compare(kMainTable, Qt::CaseInsensitive) != 0)
                joins += QStringLiteral(" Left join ") + name + u' ' + app->GetRaleByTable(name) + u' ';
        }
        bindResult(PublicFunction_Bas::FormatPlaceholdersFlat(
            kSumTemplate, {category, date, amount, joins, QStringLiteral("分类"), QStringLiteral("时间"),
                           QStringLiteral("数量")}));
    } catch (...) {
        logFailure(QStringLiteral(" in [Frm_StatSum:StatDatazB ] "));
    }
}
