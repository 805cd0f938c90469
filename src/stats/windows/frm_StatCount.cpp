#include "stats/windows/frm_StatCount.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "core/VbRound.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QRect>

#include <cmath>

namespace {

const QString kCountTemplateMain =
    QStringLiteral("select  {1} as {2},count( USEApp.AppSerialNum) as {3},' ' as {4}  from USEApp   GROUP BY {1} "
                   "ORDER BY {1} desc  ");
const QString kCountTemplateRelated =
    QStringLiteral("select  {1} as {4},count( USEApp.AppSerialNum) as {5},' ' as {6}  from USEApp left join {2} {3} "
                   "GROUP BY {1} ORDER BY {1} desc ");

// The total row's border: top, dark red, dash-dot-dot.
constexpr qint64 kCountBorderColour = 128;
constexpr auto kCountBorderStyle = spread::BorderStyle::DashDotDot;

// A count as the grid holds or shows it; 0 for an empty text, or for an error the sum shows instead
// of a number. Counts are 64-bit: a category may hold more records than a 16-bit number reaches.
qint64 countNumber(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    bool whole = false;
    const qint64 number = text.toLongLong(&whole);
    if (whole)
        return number;
    return vb::IsNumeric(text) ? qint64(std::llround(vb::roundBankers(vb::CDbl(text)))) : 0;
}

// A share as 100 x the share rounded to three places: plain decimals without trailing zeros.
QString countShare(qint64 count, qint64 total)
{
    const double percent = 100.0 * vb::roundBankers(double(count) / double(total), 3);
    // One place at most remains; rounding to it drops the binary tail of the product.
    return QString::number(vb::roundBankers(percent, 1), 'g', 15) + u'%';
}

void countBalloon(const QString &text)
{
    MessageHandler::current().showTip(text, 2, QStringLiteral("提示"));
}

} // namespace

frm_StatCount::frm_StatCount(QWidget *parent)
    : FixedStatWindow(parent, QStringLiteral("frm_StatCount"), QStringLiteral("统计"), 1095, 720, 1200)
{
    Label1 = twipsLabel(Fr1, "Label1", QStringLiteral("分类列"), QRect(360, 360, 840, 255));
    ImgCom_Field = addSortCombo("ImgCom_Field", 1200, 240);

    // Load: a failure ends the sequence.
    try {
        InitOptionButtons();
        GetSortList(kMainTable);
        fpSpd_grid->setDataWriteBack(false);
    } catch (...) {
        // The window opens with what was built before the failure.
    }
}

bool frm_StatCount::GetSortList(const QString &main)
{
    const bool filled = fillSortLists(main, {{ImgCom_Field, [](qint16) { return true; }}},
                                      QStringLiteral("In [frm_StatCount:GetSortList] pFunForm.pName=["));
    ImgCom_Field->setCurrentIndex(-1);
    return filled;
}

void frm_StatCount::StatDatazB()
{
    try {
        const GridRedrawOff quiet(fpSpd_grid);
        ClearGrid();
        if (ImgCom_Field->currentIndex() < 0) {
            countBalloon(QStringLiteral("请选择[分类栏目]表."));
            return;
        }
        const QString key = selectedKey(ImgCom_Field);
        const QString tag = selectedTag(ImgCom_Field);
        if (tag.isEmpty() || !key.startsWith(u'F')) {
            countBalloon(QStringLiteral("分类选择不能为台帐名称 , 请重新选择[分类栏目]."));
            return;
        }
        const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(tag);
        if (!table)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TField> field = table->Fields_().Item(key.mid(1));
        const QString column = table->TableName_str + u'.' + field->Name_Str();
        QString sql;
        if (table->TableName_str.compare(kMainTable, Qt::CaseInsensitive) == 0) {
            sql = PublicFunction_Bas::FormatPlaceholdersFlat(
                kCountTemplateMain, {column, QStringLiteral("分类"), QStringLiteral("数量"), QStringLiteral("比例")});
        } else {
            const QString rule = table->GetRsql(1);
            const QString source =
                rule.isEmpty() ? table->TableName_str : u'(' + rule + QStringLiteral(") ") + table->TableName_str;
            sql = PublicFunction_Bas::FormatPlaceholdersFlat(
                kCountTemplateRelated, {column, source, table->GetRaleByTable(kMainTable), QStringLiteral("分类"),
                                        QStringLiteral("数量"), QStringLiteral("比例")});
        }
        bindResult(sql);
    } catch (...) {
        logFailure(QStringLiteral(" in[frm_StatCount:StatDatazB ] "));
    }
}

void frm_StatCount::dataLoaded()
{
    AddTotalRow();
}

void frm_StatCount::AddTotalRow()
{
    spread::SheetModel &sheet = *fpSpd_grid->sheet();
    const int n = sheet.maxRows();
    const int totalRow = n + 1;
    sheet.setMaxRows(totalRow);
    sheet.setCellType(1, totalRow, spread::CellType::Edit);
    sheet.setHAlign(1, totalRow, spread::HAlign::Right);
    sheet.setText(1, totalRow, QString::number(n));
    sheet.setFormula(2, totalRow, QStringLiteral("Sum(B1:B") + QString::number(n) + u')');
    sheet.setBorder(spread::SheetRange(1, totalRow, 4, totalRow), spread::BorderTop, kCountBorderStyle,
                    vb::colorFromVb(kCountBorderColour));
    // The sheet holds sums back while redrawing is off; the shares need the total now.
    sheet.recalc();
    const qint64 total = countNumber(sheet.text(2, totalRow));
    for (int row = 1; row <= n; ++row) {
        // Every counted value null leaves nothing to share out: the share cells stay blank.
        sheet.setText(3, row, total == 0 ? QString() : countShare(countNumber(sheet.value(2, row)), total));
    }
}
