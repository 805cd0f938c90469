// The popup of the Excel import window's two sheets and the tidy-up of a loaded workbook sheet:
// numbers read as text lose their empty decimal places and dates become "YYYY-MM-DD" texts, which
// the import writes into the ledger as they stand.

#include "records/excel/Frm_DataInput.h"

#include "controls/QvPressBar.h"
#include "core/VbValue.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/ImageList.h"
#include "widgets/CommandTile.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <cmath>

namespace {

const QString kBarsName = QStringLiteral("CommandBars");
const QString kOldValueNote = QStringLiteral("原来的值: ");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

enum SheetCommandId : qint32 {
    CopyId = 76,
    PasteId = 77,
    CutId = 78,
    DeleteRowId = 79,
    InsertRowId = 80,
    ClearZeroId = 87,
    FitDateId = 88,
};

struct SheetCommandItem
{
    const char *key;
    const char *caption;
    int picture;
    qint32 id;
    QRgb colour;
    const char *glyph;
};

constexpr SheetCommandItem kSheetCommands[] = {
    {"Copy", "复制", 307, CopyId, 0x3c78c8, "复"},
    {"Cut", "剪切", 308, CutId, 0xc05a30, "剪"},
    {"Paste", "粘贴", 309, PasteId, 0x2e8b57, "贴"},
    {"AddRow", "增加行", 310, InsertRowId, 0x3d7a3d, "+"},
    {"DelRow", "删除行", 311, DeleteRowId, 0xb03a3a, "−"},
    {"ClearZero", "清除多余的零", 312, ClearZeroId, 0x6a5acd, "0"},
    {"FitDate", "日期修正", 313, FitDateId, 0xb8860b, "日"},
};

// The bars live on a hidden strip of the window: they hold only the popup.
xtp::CommandBars *sheetCommandBars(Frm_DataInput *window)
{
    if (auto *bars = window->findChild<xtp::CommandBars *>(kBarsName))
        return bars;
    auto *host = new QWidget(window);
    host->setObjectName(QStringLiteral("CommandBarsHost"));
    host->hide();
    auto *bars = new xtp::CommandBars(host);
    bars->setObjectName(kBarsName);
    // The target is the sheet shown; with neither shown the command is dropped.
    QObject::connect(bars, &xtp::CommandBars::Executed, window, [window](xtp::CommandControl *control) {
        spread::SheetView *target = !window->fpSp_Excel->isHidden()    ? window->fpSp_Excel
                                    : !window->fpSp_exmple->isHidden() ? window->fpSp_exmple
                                                                       : nullptr;
        if (target)
            window->RunSheetCommand(control->Id(), target);
    });
    for (spread::SheetView *sheet : {window->fpSp_Excel, window->fpSp_exmple}) {
        QObject::connect(sheet, &spread::SheetView::mouseReleased, window,
                         [bars, sheet](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) {
                             if (button != Qt::RightButton)
                                 return;
                             if (xtp::CommandControl *first = bars->FindControl(CopyId))
                                 first->ParentBar()->ShowPopup(sheet->mapToGlobal(pos));
                         });
    }
    return bars;
}

// The text a cell holds. A date cell shows its date as "YYYY-MM-DD"; what it holds may be a text
// written another way, or a date with its time, and that is what a note of the old value keeps.
QString heldText(const spread::SheetModel &sheet, int col, int row)
{
    if (sheet.cellType(col, row) != spread::CellType::Date)
        return sheet.text(col, row);
    const QVariant held = sheet.storedValue(col, row);
    return held.typeId() == QMetaType::QString ? held.toString() : vb::CStr(held);
}

// A number text without its empty decimal places: one of ".00000", ".00" or "." cut off (the first
// that ends it). A cut that would leave no number (".00" alone) is not made.
QString withoutEmptyDecimals(const QString &text)
{
    if (!vb::IsNumeric(text))
        return text;
    for (const QLatin1String suffix : {QLatin1String(".00000"), QLatin1String(".00"), QLatin1String(".")}) {
        if (text.endsWith(suffix)) {
            const QString cut = text.chopped(suffix.size());
            return vb::IsNumeric(cut) ? cut : text;
        }
    }
    return text;
}

// A date as "YYYY-MM-DD" (kDateFormat), the four-digit years written directly: every date cell of
// a loaded sheet passes here.
QString tidyDateText(const QDate &date)
{
    const int year = date.year();
    if (year < 1000 || year > 9999)
        return date.toString(kDateFormat);
    char16_t text[10];
    const auto put = [&text](int at, int digits, int number) {
        for (int i = at + digits - 1; i >= at; --i, number /= 10)
            text[i] = char16_t(u'0' + number % 10);
    };
    put(0, 4, year);
    text[4] = u'-';
    put(5, 2, date.month());
    text[7] = u'-';
    put(8, 2, date.day());
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

// The date a cell's text stands for, as vb::parseDate reads it; the "YYYY-MM-DD" form a date cell
// holds is read directly.
bool tidyDateOf(const QString &text, QDate *date)
{
    const auto digit = [&text](int i) { return text.at(i).unicode() >= u'0' && text.at(i).unicode() <= u'9'; };
    if (text.size() == 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-') && digit(0) && digit(1)
        && digit(2) && digit(3) && digit(5) && digit(6) && digit(8) && digit(9)) {
        const auto number = [&text](int at, int digits) {
            int value = 0;
            for (int i = at; i < at + digits; ++i)
                value = value * 10 + (text.at(i).unicode() - u'0');
            return value;
        };
        const int year = number(0, 4);
        const int month = number(5, 2);
        const int day = number(8, 2);
        if (year < 100 || !QDate::isValid(year, month, day))
            return false;
        *date = QDate(year, month, day);
        return true;
    }
    QDateTime parsed;
    if (!vb::parseDate(text, &parsed))
        return false;
    *date = parsed.date();
    return true;
}

int percentOf(int part, int whole)
{
    return whole > 0 ? int(std::lround(double(part) / whole * 100.0)) : 0;
}

} // namespace

void Frm_DataInput::BuildSheetPopup()
{
    SysButtons tree;
    SysButtons &commands =
        tree.Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"), SysButton::SubMenu, QString(), 0, 0)->SysButtons_();
    xtp::ImageList images;
    for (const SheetCommandItem &item : kSheetCommands) {
        commands.Add(QString::fromUtf8(item.key), QString::fromUtf8(item.caption), SysButton::FunctionItem,
                     QString::number(item.picture), item.id, 0);
        images.SetIcon(item.picture, commandTile(QColor(item.colour), QString::fromUtf8(item.glyph)));
    }

    xtp::CommandBars *bars = sheetCommandBars(this);
    bars->SetImageList(images);
    // Every opening builds the popup anew.
    bars->DeletePopupBars();
    xtp::CommandBar *popup = bars->AddPopupBar(QStringLiteral("Popu"));
    for (const SysButtons::Ptr &node : tree) {
        if (node->bType != SysButton::SubMenu)
            continue;
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            xtp::CommandControl *control = popup->Add(xtp::ControlButton, child->Action_Fun(), child->bCaption);
            control->SetStyle(xtp::StyleIconAndCaption);
            bool numeric = false;
            const int icon = child->bPic.toInt(&numeric);
            if (numeric)
                control->SetIconId(icon);
        }
    }
}

void Frm_DataInput::RunSheetCommand(qint32 id, spread::SheetView *target)
{
    if (!target)
        return;
    spread::SheetModel &sheet = *target->sheet();
    const int row = target->activeRow();
    switch (id) {
    case CopyId:
        target->clipboardCopy();
        break;
    case CutId:
        target->clipboardCut();
        break;
    case PasteId:
        target->clipboardPaste();
        break;
    case InsertRowId:
        if (row < 1)
            break;
        // The sheet keeps its row count on an insert: it grows first, so its last row is not pushed out.
        if (sheet.lastDataRow() >= sheet.maxRows())
            sheet.setMaxRows(sheet.maxRows() + 1);
        sheet.insertRowsAt(row, 1);
        break;
    case DeleteRowId:
        if (row >= 1)
            sheet.deleteRows(row, 1);
        break;
    case ClearZeroId:
        if (fpSp_Excel->activeCol() > 0)
            ClearExtraZeros();
        break;
    case FitDateId:
        if (fpSp_Excel->activeCol() > 0)
            FitDatesInColumn(fpSp_Excel->activeCol());
        break;
    default:
        break;
    }
}

void Frm_DataInput::ClearExtraZeros()
{
    spread::SheetModel &sheet = *fpSp_Excel->sheet();
    const int cols = sheet.maxCols();
    const int rows = sheet.maxRows();
    ShowProgressBar();
    fpSp_Excel->setRedraw(false);
    sheet.beginUpdate();
    for (int c = 1; c <= cols; ++c) {
        PgBar->setValue(percentOf(c, cols));
        for (int r = 1; r <= rows; ++r) {
            const spread::CellType type = sheet.cellType(c, r);
            if (type == spread::CellType::Date) {
                const QString old = heldText(sheet, c, r);
                QDate date;
                if (!tidyDateOf(old, &date))
                    continue;
                sheet.setCellType(c, r, spread::CellType::Edit);
                const QString text = tidyDateText(date);
                if (text != old)
                    sheet.setNote(c, r, kOldValueNote + old);
                sheet.setText(c, r, text);
                continue;
            }
            if (type != spread::CellType::Edit)
                sheet.setCellType(c, r, spread::CellType::Edit);
            // A number is shown with 15 significant digits and no empty decimals: only texts are cut.
            const QVariant held = sheet.storedValue(c, r);
            if (held.isNull() || vb::IsNumberVariant(held))
                continue;
            const QString text = sheet.text(c, r);
            const QString trimmed = withoutEmptyDecimals(text);
            if (trimmed != text)
                sheet.setText(c, r, trimmed);
        }
    }
    sheet.endUpdate();
    fpSp_Excel->setRedraw(true);
    PgBar->hide();
}

void Frm_DataInput::FitDatesInColumn(int col)
{
    spread::SheetModel &sheet = *fpSp_Excel->sheet();
    const int rows = sheet.maxRows();
    ShowProgressBar();
    fpSp_Excel->setRedraw(false);
    sheet.beginUpdate();
    int shown = -1;
    for (int r = 1; r <= rows; ++r) {
        if (percentOf(r, rows) != shown) {
            shown = percentOf(r, rows);
            PgBar->setValue(shown);
        }
        const QString old = heldText(sheet, col, r);
        QDate date;
        if (!tidyDateOf(old, &date))
            continue;
        sheet.setNote(col, r, kOldValueNote + old);
        sheet.setText(col, r, tidyDateText(date));
    }
    sheet.endUpdate();
    fpSp_Excel->setRedraw(true);
    PgBar->hide();
}
