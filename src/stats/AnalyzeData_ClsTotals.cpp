// The total column and row a statistic adds to its grid, and the user's font of that grid.

#include "stats/AnalyzeData_Cls.h"

#include "base/SignedInUser.h"
#include "common/PublicFunction_Bas.h"
#include "common/UIFont_Cls.h"
#include "core/VbRound.h"
#include "core/VbValue.h"
#include "ledger/FieldDecimals.h"
#include "platform/spread/SheetView.h"

#include <QColor>
#include <QFontMetrics>

#include <algorithm>

namespace {

struct TotalsMode
{
    qint32 action;
    const char16_t *function;
    const char16_t *header;
    const char16_t *label;
};

const TotalsMode kTotalsModes[] = {
    {113, u"Sum", u"总计", u" 合计 :"},
    {114, u"AVERAGE", u"平均数", u" 平均数 :"},
    {115, u"Sum", u"比例", u" 比例 :"},
};

const QString kTotalsFontTag = QStringLiteral("SumFont");

// The number a total cell shows, or 0 when its text is no number.
double totalsShownNumber(const spread::SheetModel &sheet, int col, int row)
{
    const QString text = sheet.text(col, row).trimmed();
    return vb::IsNumeric(text) ? vb::CDbl(text) : 0.0;
}

// A share as a percentage text: 100 x the share rounded to 4 places, plain decimals, no trailing zeros.
QString totalsPercent(double value, double total)
{
    const double percent = 100.0 * vb::roundBankers(value / total, 4);
    // Two places at most remain; rounding to them drops the binary tail of the product.
    return QString::number(vb::roundBankers(percent, 2), 'g', 15) + u'%';
}

// Widens each column whose cells, the totals' among them, show a text wider than the column (a
// column fitted to the cross table's cells is narrower than its total); no column is narrowed.
void totalsFitColumns(spread::SheetModel &sheet, int lastCol, int lastRow)
{
    QFont font = sheet.font(1, 1);
    QFontMetrics metrics(font);
    for (int col = 1; col <= lastCol; ++col) {
        int widest = 0;
        for (int row = 0; row <= lastRow; ++row) {
            const QString text = sheet.text(col, row);
            if (text.isEmpty())
                continue;
            if (const QFont cellFont = sheet.font(col, row); cellFont != font) {
                font = cellFont;
                metrics = QFontMetrics(font);
            }
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        // Room for the cell's margins on both sides, as the grid fits its bound columns.
        const double needed = spread::SheetModel::colWidthFromPixels(widest + 8);
        if (widest > 0 && needed > sheet.colWidth(col))
            sheet.setColWidth(col, needed);
    }
}

} // namespace

void AnalyzeData_Cls::SetViewSum(spread::SheetView &pFps, qint32 pAction)
{
    const TotalsMode *mode = nullptr;
    for (const TotalsMode &m : kTotalsModes)
        if (m.action == pAction)
            mode = &m;
    if (!mode)
        return;
    spread::SheetModel &sheet = *pFps.sheet();
    const QString function = QString::fromUtf16(mode->function);
    const int groups = GroupColNames.isEmpty() ? 0 : int(GroupColNames.split(u',').size());
    const int totalCol = DAMaxCOl + 1, totalRow = DAMaxRow + 1;
    const QColor lightRed(255, 128, 128), navy(0, 0, 128), maroon(128, 0, 0), lightBlue(128, 128, 255);

    // Everything is written first and computed once at the end.
    sheet.setAutoCalc(false);
    pFps.setRedraw(false);
    sheet.setMaxCols(totalCol);
    sheet.setMaxRows(totalRow);
    // Whole columns keep one format for all their rows (the header row takes only its own).
    if (groups >= 1) {
        sheet.setBorder(spread::SheetRange(groups, -1), spread::BorderRight, spread::BorderStyle::Solid, lightRed);
        sheet.setBorder(spread::SheetRange(groups, totalRow), spread::BorderRight, spread::BorderStyle::None);
    }
    sheet.setBorder(spread::SheetRange(totalCol, -1), spread::BorderLeft, spread::BorderStyle::Solid, navy);
    sheet.setBorder(spread::SheetRange(1, totalRow, totalCol, totalRow), spread::BorderTop, spread::BorderStyle::Solid,
                    navy);
    sheet.setText(totalCol, 0, QString::fromUtf16(mode->header));
    sheet.setForeColor(1, totalRow, maroon);
    sheet.setHAlign(1, totalRow, spread::HAlign::Right);
    sheet.setText(1, totalRow, QString::fromUtf16(mode->label));

    const int firstData = groups + 1;
    if (firstData <= totalCol) {
        // The cross table's cells are texts; as number cells they count in the formulas.
        const spread::SheetRange block(firstData, -1, totalCol, -1);
        sheet.setCellType(block, spread::CellType::Number);
        sheet.setNumberDecimals(block, mvarIsSum ? FieldDecimals::kFraction : FieldDecimals::kWhole);
    }
    const QString rowFormula = QStringLiteral("%1(%2#: %3# )")
                                   .arg(function, PublicFunction_Bas::NumberToLetters(qint16(firstData)),
                                        PublicFunction_Bas::NumberToLetters(qint16(totalCol - 1)));
    sheet.setForeColor(spread::SheetRange(totalCol, -1), lightBlue);
    sheet.setFormula(spread::SheetRange(totalCol, 1, totalCol, totalRow), rowFormula);
    const QString colFormula = QStringLiteral("%1(#1:#%2 )").arg(function).arg(totalRow - 1);
    if (firstData <= totalCol) {
        sheet.setForeColor(spread::SheetRange(firstData, totalRow, totalCol, totalRow), lightBlue);
        sheet.setFormula(spread::SheetRange(firstData, totalRow, totalCol, totalRow), colFormula);
    }
    pFps.setRedraw(true);
    sheet.setAutoCalc(true);

    if (pAction != 115) {
        totalsFitColumns(sheet, totalCol, totalRow);
        return;
    }
    const double total = totalsShownNumber(sheet, totalCol, totalRow);
    if (!(total > 0)) {
        totalsFitColumns(sheet, totalCol, totalRow);
        return;
    }
    pFps.setRedraw(false);
    const auto toShare = [&](int col, int row) {
        const QString share = totalsPercent(totalsShownNumber(sheet, col, row), total);
        sheet.setFormula(col, row, QString());
        sheet.setCellType(col, row, spread::CellType::Edit);
        sheet.setText(col, row, share);
    };
    for (int row = 1; row < totalRow; ++row)
        toShare(totalCol, row);
    for (int col = firstData; col < totalCol; ++col)
        toShare(col, totalRow);
    sheet.setFormula(totalCol, totalRow, QString());
    sheet.setCellType(totalCol, totalRow, spread::CellType::Edit);
    sheet.setText(totalCol, totalRow, QStringLiteral("100%"));
    totalsFitColumns(sheet, totalCol, totalRow);
    pFps.setRedraw(true);
}

UIFont_Cls AnalyzeData_Cls::TableFont() const
{
    UIFont_Cls font;
    SignedInUser *user = CurrentSignedInUser();
    font.InitByStr(user ? user->GetPameStr(Name, kTotalsFontTag) : QString());
    return font;
}

void AnalyzeData_Cls::setTableFont(const UIFont_Cls &font)
{
    if (SignedInUser *user = CurrentSignedInUser())
        user->SetPameStr(Name, kTotalsFontTag, font.TOStr());
}
