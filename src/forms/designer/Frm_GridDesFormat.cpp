// Cell formats, merges, the colour palette and the formula box of the form designer.

#include "forms/designer/Frm_GridDes.h"

#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "forms/designer/GridDesPalette.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The cell menu's "单元格函数" command: only the cell menu holds it.
constexpr qint32 kFormatCellMenuCommand = 146;

// Holds narrow literals so that the table can be constant data; InitFunctionList decodes the three
// with QString::fromUtf8, so their bytes have to be UTF-8.
struct FormatHelpText
{
    const char *syntax;
    const char *description;
    const char *example;
};

// The formula list: syntax, description and example of each function the sheet computes.
const FormatHelpText kFormatHelpTexts[] = {
    {"ABS(Value)", "传回的绝对值指定的值。 ", "Abs(B3)"},
    {"And", "返回1 （真） ，如果其所有的论点是正确的;否则，返回0 （假）如果一个或一个以上的论点是假的.",
     "AND(5+3=8, 5+1=6) = 1 (True) "},
    {"Average(Value1,Aalue2....)", "返回平均值。", "AVERAGE(A1:A9) ； AVERAGE(98,72,85)=85"},
    {"Clean(Value)", "删除所有非打印字符从文本。", "CLEAN(\"\atext\a\") 等于 \"text\""},
    {"CONCATENATE(text1, text2, ...)", "组合多个文本", "CONCATENATE(\"Gold \", \"Medal\") 等于 \"Gold Medal\""},
    {"DAY(date)", "返回日期", "DAY(2007-05-01) 等于 1"},
    {"DB(Cost, Salvage, Life, Period, Month)", "资产折旧的递减算法", "DB(500000,5000,5,1,10)=250833.3333333333 "},
    {"DDB(Cost, Salvage, Life, Period, Factor)", "计算折旧的资产在一段指定时间内使用双余额递减法",
     "DDB(500000,5000,5,1,4)=400000 "},
    {"EVEN(value)", "值通过四舍五入后，寻找接近的数字", "EVEN(-2.5)=-4"},
    {"EXACT(text1, text2)", "比较两个数子是否一致", "EXACT(\"SPREAD\",\"spread\") = 0 (False) "},
    {"FACT(value)", "传回的阶乘指定的号码。", "FACT(10)=3628800"},
    {"FIND(Find_text, Within_text, Start_num)", "查找匹配的字符所在的位置",
     "FIND(\"n\",\"FarPoint Technologies\",8) = 14"},
    {"FV(Rate, Nper, Pmt, Pv, Type)", "利息回报", "FV(0.005,60,-100,100,1)=6877"},
    {"IF(value1, value2, value3)", "条件检测语句", "IF(1<2,\"dogs\",\"cats\") = \"dogs\""},
    {"SUM(value1, value2, . . . )", "统计和", "SUM(1,60,5,10)=66"},
    {"MAX(value1, value2, . . . )", "获得最大的值", "MAX(2,15,12,3,7,19,4)=19"},
    {"MID(Text, Start_num, Num_chars)", "截取部分字符", "MID(\"wind surfing\", 6, 20)  = \"surfing\""},
    {"MIN(value1, value2, . . . )", "获得最小的值", "MIN(2,15,12,3,7,19,4)=2"},
    {"MOD(Number, Divisor)", "获得余数", "MOD(-3,2)=1"},
    {"MODE(value1, value2, . . . )", "返回最常出现的数", "MODE(1,2,2,3,4,5,5)=2 "},
    {"MONTH(date)", "返回月份", "MONTH(2008-02-09)=2"},
};

} // namespace

// Builds the formula box and the colour palette once, both hidden, and wires their signals and
// those of the sheet. fpSprCell must already exist, because the last three connections use it as
// sender. Positions are given in twips and go through tw(): the box is 6400 wide, the input runs
// from 1000 to 5400 and the button from 5480 to 6320, the same right edge that the function list
// (1000 + 5320) and the help text (60 + 6260) reach.
void Frm_GridDes::buildFormatControls()
{
    PicFormula = new QWidget(this);
    PicFormula->setObjectName(QStringLiteral("PicFormula"));
    PicFormula->setAutoFillBackground(true);
    QPalette grey = PicFormula->palette();
    grey.setColor(QPalette::Window, vb::colorFromVb(0x8000000F));
    PicFormula->setPalette(grey);
    PicFormula->resize(tw(6400), tw(1800));
    Lab_Formula = new QLabel(PicFormula);
    Lab_Formula->setObjectName(QStringLiteral("Lab_Formula"));
    QFont bold = Lab_Formula->font();
    bold.setBold(true);
    Lab_Formula->setFont(bold);
    Lab_Formula->setGeometry(tw(60), tw(60), tw(900), tw(300));
    Txt_Formula = new QLineEdit(PicFormula);
    Txt_Formula->setObjectName(QStringLiteral("Txt_Formula"));
    Txt_Formula->setGeometry(tw(1000), tw(45), tw(4400), tw(330));
    CmdFormula = new QPushButton(QStringLiteral("应用"), PicFormula);
    CmdFormula->setObjectName(QStringLiteral("CmdFormula"));
    CmdFormula->setGeometry(tw(5480), tw(30), tw(840), tw(360));
    auto *helpCaption = new QLabel(QStringLiteral("函数说明"), PicFormula);
    helpCaption->setObjectName(QStringLiteral("Lab_FunHelp"));
    helpCaption->setGeometry(tw(60), tw(480), tw(900), tw(300));
    ImgCFunList = new QComboBox(PicFormula);
    ImgCFunList->setObjectName(QStringLiteral("ImgCFunList"));
    ImgCFunList->setGeometry(tw(1000), tw(450), tw(5320), tw(330));
    Txt_FunExp = new QPlainTextEdit(PicFormula);
    Txt_FunExp->setObjectName(QStringLiteral("Txt_FunExp"));
    Txt_FunExp->setReadOnly(true);
    Txt_FunExp->setFrameShape(QFrame::NoFrame);
    QPalette help = Txt_FunExp->palette();
    help.setColor(QPalette::Text, QColor(0, 0, 192));
    help.setColor(QPalette::Base, vb::colorFromVb(0x8000000A));
    Txt_FunExp->setPalette(help);
    Txt_FunExp->setGeometry(tw(60), tw(840), tw(6260), tw(900));
    PicFormula->hide();

    // The form is the parent and so deletes the palette. The local pointer keeps the
    // GridDesPalette type that the connection to released needs further down.
    auto *palette = new GridDesPalette(this);
    palette->setObjectName(QStringLiteral("PicColor"));
    palette->resize(tw(6555), tw(1455));
    palette->hide();
    PicColor = palette;

    // Passing this as context object makes Qt drop these connections when the form goes, so no
    // lambda runs on a destroyed form.
    connect(CmdFormula, &QPushButton::clicked, this, [this] { CmdFormula_Click(); });
    connect(ImgCFunList, &QComboBox::activated, this, [this] { ImgCFunList_Click(); });
    connect(palette, &GridDesPalette::released, this, [this](qint64 colour) { PicColor_MouseUp(colour); });
    connect(fpSprCell, &spread::SheetView::cellClicked, this, [this] { fpSprCell_Click(); });
    connect(fpSprCell, &spread::SheetView::cellDoubleClicked, this,
            [this](int col, int row) { fpSprCell_DblClick(col, row); });
    connect(fpSprCell, &spread::SheetView::mouseReleased, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) { fpSprCell_MouseUp(button, pos); });
}

// --- fonts and styles ----------------------------------------------------------------------------

Frm_GridDes::FormatBlock Frm_GridDes::formatTarget() const
{
    spread::SheetModel *sheet = fpSprCell->sheet();
    const int activeCol = fpSprCell->activeCol(), activeRow = fpSprCell->activeRow();
    // With several blocks selected just the first is formatted; with none, the active cell stands
    // in as a block of one cell.
    const QList<spread::SheetRange> blocks = fpSprCell->selectedBlocks();
    spread::SheetRange selection = blocks.isEmpty() ? spread::SheetRange(activeCol, activeRow) : blocks.first();
    FormatBlock block;
    // A selection of whole rows or columns carries no usable limits in that direction, so they are
    // replaced by 1 and the sheet's size. Whole rows 3 to 5 on a sheet of 10 columns become
    // columns 1 to 10, rows 3 to 5.
    block.col1 = selection.allCols() ? 1 : selection.col;
    block.row1 = selection.allRows() ? 1 : selection.row;
    block.col2 = selection.allCols() ? sheet->maxCols() : selection.lastCol();
    block.row2 = selection.allRows() ? sheet->maxRows() : selection.lastRow();
    const spread::SheetRange span = sheet->spanAt(activeCol, activeRow);
    // If the active cell is covered by a merge but is not its anchor, the block starts at the
    // anchor, which holds the format the merge shows. With columns 2 to 3 and rows 2 to 3 merged
    // and only cell (3,3) active, the block becomes (2,2) to (3,3).
    if (sheet->isInSpan(activeCol, activeRow) && (span.col != activeCol || span.row != activeRow)) {
        block.col1 = span.col;
        block.row1 = span.row;
    }
    return block;
}

// Reads, changes and writes back the font of each cell in turn, so cells with different fonts keep
// all attributes except the one that the callback touches.
void Frm_GridDes::changeFonts(const FormatBlock &block, const std::function<void(QFont &)> &change)
{
    spread::SheetModel *sheet = fpSprCell->sheet();
    // The limits are cut to the sheet, and the loops start at 1 at the lowest. A block lying
    // wholly in row 0 therefore changes nothing, as the loop begins at 1 with an end of 0.
    const int col2 = std::min(block.col2, sheet->maxCols()), row2 = std::min(block.row2, sheet->maxRows());
    // Redrawing is held back during the loop, so a large block is not repainted cell by cell; it
    // has to be switched on again below or the sheet would stay frozen.
    fpSprCell->setRedraw(false);
    for (int row = std::max(1, block.row1); row <= row2; ++row)
        for (int col = std::max(1, block.col1); col <= col2; ++col) {
            QFont font = sheet->font(col, row);
            change(font);
            sheet->setFont(col, row, font);
        }
    fpSprCell->setRedraw(true);
}

void Frm_GridDes::SetFont(const QString &fontName)
{
    // Capturing the name by reference is fine here because changeFonts runs the callback before it
    // returns and does not keep it.
    changeFonts(formatTarget(), [&fontName](QFont &font) { font.setFamily(fontName); });
}

void Frm_GridDes::SetFontSize(qint32 size)
{
    // QFont accepts point sizes above zero only, so other sizes leave the cells as they are.
    if (size <= 0)
        return;
    changeFonts(formatTarget(), [size](QFont &font) { font.setPointSize(size); });
}

// Kinds 3 to 5 switch a font attribute on or off according to the second argument. Kinds 10 to 12
// and 14 to 16 set an alignment and ignore that argument; other numbers, 13 among them, change
// nothing.
void Frm_GridDes::SetCellStyle(qint16 kind, qint32 on)
{
    const FormatBlock block = formatTarget();
    const bool set = on != 0;
    switch (kind) {
    case 3: changeFonts(block, [set](QFont &font) { font.setBold(set); }); return;
    case 4: changeFonts(block, [set](QFont &font) { font.setItalic(set); }); return;
    case 5: changeFonts(block, [set](QFont &font) { font.setUnderline(set); }); return;
    default: break;
    }
    // Alignment replaces one whole property, so unlike a font it needs no reading back per cell
    // and goes to the sheet as one range.
    const spread::SheetRange range(block.col1, block.row1, block.col2, block.row2);
    spread::SheetModel *sheet = fpSprCell->sheet();
    switch (kind) {
    case 10: sheet->setHAlign(range, spread::HAlign::Left); break;
    case 11: sheet->setHAlign(range, spread::HAlign::Center); break;
    case 12: sheet->setHAlign(range, spread::HAlign::Right); break;
    case 14: sheet->setVAlign(range, spread::VAlign::Top); break;
    case 15: sheet->setVAlign(range, spread::VAlign::Center); break;
    case 16: sheet->setVAlign(range, spread::VAlign::Bottom); break;
    default: break;
    }
}

// --- merges --------------------------------------------------------------------------------------

void Frm_GridDes::Merge(bool clear)
{
    spread::SheetModel *sheet = fpSprCell->sheet();
    const QList<spread::SheetRange> blocks = fpSprCell->selectedBlocks();
    const spread::SheetRange selection =
        blocks.isEmpty() ? spread::SheetRange(fpSprCell->activeCol(), fpSprCell->activeRow()) : blocks.first();
    const int col1 = selection.allCols() ? 1 : selection.col, row1 = selection.allRows() ? 1 : selection.row;
    const int col2 = selection.allCols() ? sheet->maxCols() : selection.lastCol();
    const int row2 = selection.allRows() ? sheet->maxRows() : selection.lastRow();
    // Stops a block without a real cell, such as one in row 0 or with its end before its start,
    // from reaching the span calls.
    if (col1 < 1 || row1 < 1 || col2 < col1 || row2 < row1)
        return;
    if (!clear) {
        // addSpan wants counts, not end positions: columns 2 to 4 and rows 2 to 3 give 4 - 2 + 1 =
        // 3 columns and 3 - 2 + 1 = 2 rows.
        sheet->addSpan(col1, row1, col2 - col1 + 1, row2 - row1 + 1);
        // Just the anchor gets multi-line editing, since it is the cell that stands for the merged
        // block.
        sheet->setEditMultiLine(spread::SheetRange(col1, row1), true);
        return;
    }
    // Each cell is tested afresh because removing a span also frees its other cells, which must
    // not be removed a second time. Several merges inside one selection are all undone this way.
    for (int col = col1; col <= col2; ++col)
        for (int row = row1; row <= row2; ++row)
            if (sheet->isInSpan(col, row))
                sheet->removeSpan(col, row);
}

// --- the colour palette --------------------------------------------------------------------------

void Frm_GridDes::PicColor_MouseUp(qint64 colour)
{
    // The Tag property says which command the chosen colour is for. Without a numeric tag the
    // click has no target and is dropped; otherwise the colour goes on as decimal text, 255 as
    // "255".
    const QString tag = PicColor->property("Tag").toString();
    if (!vb::IsNumeric(tag))
        return;
    ActionFunRun(vb::CLng(tag), QString::number(colour));
}

// --- the formula box -----------------------------------------------------------------------------

QRect Frm_GridDes::GetCellRect(qint32 row, qint32 col) const
{
    // The parameters come as row, column while the sheet calls take column, row. The result is in
    // twips, relative to the sheet view.
    const spread::SheetRange span = fpSprCell->sheet()->spanAt(col, row);
    // The sheet gives a merged block's whole area for its anchor cell.
    const QRect area = fpSprCell->cellRect(span.col, span.row);
    return QRect(twipsOf(area.left()), twipsOf(area.top()), twipsOf(area.width()), twipsOf(area.height()));
}

void Frm_GridDes::ShowFormulaBox(qint32 row, qint32 col)
{
    // Row or column 0 and below is no cell that could hold a formula, so the box is not opened.
    if (col <= 0 || row <= 0)
        return;
    fpSprCell->setActiveCell(col, row);
    const int activeCol = fpSprCell->activeCol(), activeRow = fpSprCell->activeRow();
    Lab_Formula->setText(QStringLiteral("[%1,%2]=").arg(activeCol).arg(activeRow));
    // The tag records column and row for CmdFormula_Click, which splits it at the dash. Row 5,
    // column 3 gives the caption "[3,5]=" and the tag "3-5".
    Lab_Formula->setProperty("Tag", QStringLiteral("%1-%2").arg(activeCol).arg(activeRow));
    Txt_Formula->setText(fpSprCell->sheet()->formula(col, row));
    const QRect area = GetCellRect(row, col);
    // tw() undoes the twips of GetCellRect, and the view's own position is added because the box
    // is a child of the form, not of the sheet. It opens directly below the cell, left edges
    // aligned.
    PicFormula->move(fpSprCell->x() + tw(area.left()), fpSprCell->y() + tw(area.top() + area.height()));
    PicFormula->show();
    PicFormula->raise();
}

void Frm_GridDes::CmdFormula_Click()
{
    // The formula goes to the cell recorded when the box was opened. An empty tag splits into a
    // single part, so nothing is written then, and the box closes all the same.
    const QStringList cell = Lab_Formula->property("Tag").toString().split(QLatin1Char('-'));
    if (cell.size() == 2 && vb::IsNumeric(cell.at(0)) && vb::IsNumeric(cell.at(1))) {
        const int col = vb::CLng(cell.at(0)), row = vb::CLng(cell.at(1));
        fpSprCell->setActiveCell(col, row);
        fpSprCell->sheet()->setFormula(col, row, Txt_Formula->text());
    }
    PicFormula->hide();
}

void Frm_GridDes::InitFunctionList()
{
    // Both lists are emptied first so that a second call does not double the entries. They are
    // filled in the same order, because ImgCFunList_Click uses the list index as index into
    // m_functionHelp.
    m_functionHelp.clear();
    ImgCFunList->clear();
    for (const FormatHelpText &entry : kFormatHelpTexts)
        m_functionHelp.append({QString::fromUtf8(entry.syntax), QString::fromUtf8(entry.description),
                               QString::fromUtf8(entry.example)});
    for (const FunctionHelp &entry : std::as_const(m_functionHelp))
        ImgCFunList->addItem(entry.syntax, entry.syntax);
    // No function is preselected, so the first entry too can be picked as a fresh choice.
    ImgCFunList->setCurrentIndex(-1);
}

void Frm_GridDes::ImgCFunList_Click()
{
    const int i = ImgCFunList->currentIndex();
    if (i < 0 || i >= m_functionHelp.size())
        return;
    const FunctionHelp &entry = m_functionHelp.at(i);
    // The line break between the description and the example is CR LF.
    Txt_FunExp->setPlainText(entry.description + QStringLiteral("\r\n例子：") + entry.example);
}

// --- the sheet's events --------------------------------------------------------------------------

void Frm_GridDes::fpSprCell_Click()
{
    // A click on the sheet closes the box without applying the text typed in it; that is left to
    // the button.
    PicFormula->hide();
}

void Frm_GridDes::fpSprCell_DblClick(qint32 col, qint32 row)
{
    // The cell is made active first because LoadCellPicture is given no coordinates.
    fpSprCell->setActiveCell(col, row);
    if (fpSprCell->sheet()->cellType(col, row) == spread::CellType::Picture)
        LoadCellPicture();
    PicFormula->hide();
}

void Frm_GridDes::fpSprCell_MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    // In format-only mode the right button opens no menu.
    if (button != Qt::RightButton || m_onlyFormat)
        return;
    // The menu is found through a command that it alone holds, then opened at the pointer; the
    // position arrives in sheet coordinates and ShowPopup is given global ones.
    if (xtp::CommandControl *item = CommandBars->FindControl(kFormatCellMenuCommand))
        if (xtp::CommandBar *menu = item->ParentBar())
            menu->ShowPopup(fpSprCell->mapToGlobal(pos));
}
