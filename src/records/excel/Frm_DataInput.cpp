/*
 * Builds and runs the window side of an Excel import: the layout, the ledger choice, the example
 * sheet, the opening of a workbook and the message log. Choosing a ledger fills fpSp_exmple from
 * the fields the user may see. Opening a workbook puts a new reader in m_workbook, lets the user
 * pick a sheet in a picker that reaches the reader through fphandle, then trims fpSp_Excel to its
 * data. The ledger is looked up anew through chosenLedger() whenever it is needed. The window
 * object is reused: showing it runs Form_Load, and done() empties it again unless an import is
 * running.
 */
#include "records/excel/Frm_DataInput.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "widgets/TwipsPlacement.h"
#include "controls/QvPressBar.h"
#include "core/TextConstants.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/FieldDecimals.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/spread/SheetView.h"
#include "records/excel/ExcelOptions.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridExport.h"
#include "widgets/HelpPage.h"
#include "widgets/TableCombo.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRect>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {


QGroupBox *makeFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

spread::SheetView *makeSheet(QWidget *parent, const char *name)
{
    auto *sheet = new spread::SheetView(parent);
    sheet->setObjectName(QLatin1String(name));
    return sheet;
}

// Converts each of the four values from twips by itself, so that callers can do all layout
// arithmetic in twips.
void setTwipsGeometry(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

} // namespace

Frm_DataInput::Frm_DataInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_DataInput"));
    setWindowTitle(QStringLiteral("数据导入"));
    setModal(true);
    resize(tw(9450 - 120), tw(7860 - 420));

    const QStyle *style = QApplication::style();
    Fr1 = makeFrame(this, "Fr1", QStringLiteral("1 选择台帐/ 2 打开Excel"));
    Label1 = twipsLabel(Fr1, "Label1", QStringLiteral("台帐选择:"), QRect(150, 300, 900, 300));
    ImgCom_Table = new QComboBox(Fr1);
    ImgCom_Table->setObjectName(QStringLiteral("ImgCom_Table"));
    setTwipsGeometry(ImgCom_Table, 1080, 250, 3000, 330);
    QvBut_openExcel = twipsplace::button(Fr1, "QvBut_openExcel", QStringLiteral("打开Excel"), QRect(4300, 220, 1400, 400));
    QvButHelp = twipsplace::button(Fr1, "QvButHelp", QStringLiteral("数据导入说明"), QRect(5800, 220, 1600, 400));
    QvBut_openExcel->setPictureNormal(style->standardIcon(QStyle::SP_DialogOpenButton).pixmap(16, 16));
    QvButHelp->setPictureNormal(style->standardIcon(QStyle::SP_DialogHelpButton).pixmap(16, 16));

    Frm2_2 = makeFrame(this, "Frm2_2", QStringLiteral("3 数据导入"));
    QvBut_Excel = twipsplace::button(Frm2_2, "QvBut_Excel", QStringLiteral("Excel数据"), QRect(100, 200, 1400, 350));
    QvBut_Exmple = twipsplace::button(Frm2_2, "QvBut_Exmple", QStringLiteral("格式示例"), QRect(1600, 200, 1400, 350));
    QvBut_Excel->setPictureNormal(style->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    QvBut_Exmple->setPictureNormal(style->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(16, 16));
    Label2 = twipsLabel(Frm2_2, "Label2", QStringLiteral("第一行为栏目名称 ↓"), QRect(3200, 250, 2600, 300));
    Label2->setStyleSheet(QStringLiteral("color: #800000;"));
    fpSp_Excel = makeSheet(Frm2_2, "fpSp_Excel");
    fpSp_exmple = makeSheet(Frm2_2, "fpSp_exmple");
    PgBar = new QvPressBar(Frm2_2);
    PgBar->setObjectName(QStringLiteral("PgBar"));
    PgBar->hide();

    Frm3 = makeFrame(Frm2_2, "Frm3", QStringLiteral("操作文字提示"));
    TxtMsg = new QPlainTextEdit(Frm3);
    TxtMsg->setObjectName(QStringLiteral("TxtMsg"));
    TxtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtMsg->setStyleSheet(QStringLiteral("color: #400000;"));
    Pic1 = new QWidget(Frm3);
    Pic1->setObjectName(QStringLiteral("Pic1"));
    // The number is in blue, green, red order: 0xC0FFFF is blue C0, green FF, red FF, a light
    // yellow. Style sheet colours such as #400000 above are in the usual red, green, blue order.
    setBackColor(Pic1, vb::colorFromVb(0xC0FFFF));
    setTwipsGeometry(Pic1, 0, 1380, 4500, 420);
    But_OutExcel = twipsplace::button(Pic1, "But_OutExcel", QStringLiteral("导出Excel"), QRect(0, 10, 1400, 400));
    But_check = twipsplace::button(Pic1, "But_check", QStringLiteral("检查错误"), QRect(1500, 10, 1400, 400));
    But_input = twipsplace::button(Pic1, "But_input", QStringLiteral("开始导入"), QRect(3000, 10, 1400, 400));

    // The activated signal comes only from a choice by the user, so clearing and refilling the
    // list in FillLedgerList does not rebuild the example sheet.
    connect(ImgCom_Table, qOverload<int>(&QComboBox::activated), this, [this] { ImgCom_Table_Click(); });
    connect(QvBut_openExcel, &QAbstractButton::clicked, this, [this] { QvBut_openExcel_Click(); });
    connect(QvButHelp, &QAbstractButton::clicked, this, [this] { OpenImportHelp(false); });
    connect(QvBut_Excel, &QAbstractButton::clicked, this, [this] { ShowExcelSheet(true); });
    connect(QvBut_Exmple, &QAbstractButton::clicked, this, [this] { ShowExcelSheet(false); });
    connect(But_OutExcel, &QAbstractButton::clicked, this, [this] { ExportSheetToExcel(); });
    connect(But_check, &QAbstractButton::clicked, this, [this] { But_check_Click(); });
    connect(But_input, &QAbstractButton::clicked, this, [this] { But_input_Click(); });

    QvBut_Excel->setUseGreyscale(true);
    QvBut_Exmple->setUseGreyscale(true);
    fpSp_exmple->hide();
    // The resize() above sends no resize event while the window is hidden, so the children get
    // their first places here. It must come after all of them are created, as Form_Resize uses
    // them unchecked.
    Form_Resize();
}

Frm_DataInput::~Frm_DataInput() = default;

void Frm_DataInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Loading again then would repeat the help question and drop the chosen ledger.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    Form_Load();
}

void Frm_DataInput::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

// Accepting, rejecting and the title bar's close button all end here, so returning early is enough
// to keep the window open during an import.
void Frm_DataInput::done(int result)
{
    if (m_importRunning)
        return;
    // The column count comes first, then the row count; passing the sheet's own counts keeps its
    // size while its contents go.
    fpSp_Excel->sheet()->reset(fpSp_Excel->sheet()->maxCols(), fpSp_Excel->sheet()->maxRows());
    fpSp_exmple->sheet()->reset(fpSp_exmple->sheet()->maxCols(), fpSp_exmple->sheet()->maxRows());
    fpSp_exmple->hide();
    fpSp_Excel->show();
    QvBut_Excel->setUseGreyscale(true);
    QvBut_Exmple->setUseGreyscale(true);
    // The plain pointer goes before the reader that m_workbook owns, so it never points to a
    // destroyed object.
    fphandle = nullptr;
    m_workbook.reset();
    m_openedFile.clear();
    m_messages.clear();
    TxtMsg->clear();
    m_matched.clear();
    m_unmatched.clear();
    m_refused.clear();
    m_required.clear();
    // The permission goes together with the column lists it was based on; the next opening needs a
    // check of its own.
    m_importAllowed = false;
    QDialog::done(result);
}

void Frm_DataInput::Form_Load()
{
    OpenImportHelp(true);
    BuildSheetPopup();
    FillLedgerList();
}

void Frm_DataInput::OpenImportHelp(bool ask)
{
    // With ask false the question is skipped and the help opens at once; with ask true, any answer
    // but 6 leaves it closed.
    if (ask && PublicFunction_Bas::ShowMsg(QStringLiteral("是否需要查看Excel数据导入说明？"), PublicFunction_Bas::MsgYesNo) != 6)
        return;
    OpenHelpPage(SysInfo_cls::AppPath() + QStringLiteral("/ExcelInputHelp.mht"));
}

void Frm_DataInput::FillLedgerList()
{
    ImgCom_Table->clear();
    if (gDBBase && gDBBase->UserTable)
        BoundImageCombox(*gDBBase->UserTable, *ImgCom_Table, 1);
    const QIcon ledgerIcon = QApplication::style()->standardIcon(QStyle::SP_FileDialogListView);
    for (int i = 0; i < ImgCom_Table->count(); ++i)
        ImgCom_Table->setItemIcon(i, ledgerIcon);
    // A combo box selects its first item when it is filled. Taking the selection away makes
    // chosenLedger() return null until the user picks a ledger.
    ImgCom_Table->setCurrentIndex(-1);
}

// Finds the ledger by the key stored with the list entry, not by its caption or position. The
// result is null when nothing is chosen or no ledgers are loaded, so callers must test it.
std::shared_ptr<TTable_Cls> Frm_DataInput::chosenLedger() const
{
    if (ImgCom_Table->currentIndex() < 0 || !gDBBase || !gDBBase->UserTable)
        return nullptr;
    return gDBBase->UserTable->Item(ImgCom_Table->currentData(TableKeyRole).toString());
}

void Frm_DataInput::ImgCom_Table_Click()
{
    const std::shared_ptr<TTable_Cls> ledger = chosenLedger();
    if (!ledger)
        return;
    spread::SheetModel &sheet = *fpSp_exmple->sheet();
    QList<std::shared_ptr<TField>> shown;
    for (const std::shared_ptr<TField> &field : ledger->Fields_()) {
        // Types -4 and -6 get no example column, nor do fields the user's rights hide, so the
        // example offers no caption that the check would refuse for lack of rights.
        if (field->Type_int() != -4 && field->Type_int() != -6 && !hiddenFrom(*ledger, *field))
            shown << field;
    }
    sheet.beginUpdate();
    // One column for each shown field, and 101 rows: the captions in row 1 and a hundred example
    // values below.
    sheet.reset(int(shown.size()), 101);
    sheet.setColHeadersShown(false);
    // Column -1 stands for all columns, so the whole caption row is coloured.
    sheet.setForeColor(spread::SheetRange(-1, 1), vb::colorFromVb(0x800000));
    sheet.setBold(spread::SheetRange(-1, 1), true);
    const QDate today = QDate::currentDate();
    for (int col = 1; col <= shown.size(); ++col) {
        const TField &field = *shown.at(col - 1);
        sheet.setValue(col, 1, field.cViewName_str());
        // The cell shows the caption, which is what the check matches headers against; the field's
        // own name travels unseen in the tag.
        sheet.setTag(col, 1, field.Name_Str());
        for (int i = 1; i <= 100; ++i) {
            switch (field.Type_int()) {
            case -5:
                // Row 2 gets yesterday's date and row 101 the date a hundred days back.
                sheet.setValue(col, i + 1, today.addDays(-i).toString(QStringLiteral("yyyy-MM-dd")));
                break;
            case 0:
            case -1:
                // Counts down from 99 in row 2 to 0 in row 101.
                sheet.setValue(col, i + 1, double(100 - i));
                break;
            case -2:
            case -3:
                // The caption with a running number, from 1 in row 2 to 100 in row 101.
                sheet.setValue(col, i + 1, field.cViewName_str() + QString::number(i));
                break;
            default:
                break;
            }
        }
        FieldDecimals::showNumbers(sheet, spread::SheetRange(col, 2, col, 101), field.Type_int());
    }
    sheet.endUpdate();
}

void Frm_DataInput::QvBut_openExcel_Click()
{
    CommonDialogs::OpenFileRequest request;
    request.owner = this;
    request.title = QStringLiteral("打开Excel文件...");
    request.filters = QStringList{QStringLiteral("Excel 文件 (*.xls *.xlsx)")};
    // The dialog keeps its file name: the next opening starts from the workbook opened last.
    request.fileName = m_openedFile;
    const QString fileName = CommonDialogs::chooseOpenFile(request).fileName;
    // A cancelled dialog changes nothing: the loaded sheet, its reader and the remembered file
    // name all stay.
    if (fileName.isEmpty()) {
        ResetMousePointer();
        return;
    }
    // The dialog keeps the name whatever the opening gives: the export starts from it.
    m_openedFile = fileName;
    m_workbook = std::make_unique<excel::WorkbookReader>();
    // Must follow the assignment above directly, since that destroyed the reader fphandle pointed
    // to until now. The picker below needs the new one.
    fphandle = m_workbook.get();
    // A failed opening and a workbook without sheets both give an empty list, so one message
    // covers both.
    const QStringList names = m_workbook->open(fileName) ? m_workbook->sheetNames() : QStringList();
    if (names.isEmpty()) {
        PublicFunction_Bas::ShowMsg(
            QStringLiteral("Error: This file is not a valid Excel 2000/2003 file or is password protected."), 48,
            QStringLiteral("Import Error"));
        ResetMousePointer();
        return;
    }
    {
        ExcelOptions picker(this);
        // The blank first entry keeps the picker from starting on the name of a sheet the user has
        // not chosen.
        picker.Combo1->addItem(QString());
        picker.Combo1->addItems(names);
        execModal(&picker);
    }
    spread::SheetModel &sheet = *fpSp_Excel->sheet();
    // Trimming the sheet to its data bounds the later loops, which run to maxRows() and maxCols().
    sheet.setMaxRows(sheet.lastDataRow());
    sheet.setMaxCols(sheet.lastDataCol());
    ClearExtraZeros();
    // With no ledger chosen yet this is left out; the check shows the decimals later, once it has
    // a ledger.
    if (const std::shared_ptr<TTable_Cls> ledger = chosenLedger())
        ShowFieldDecimals(*ledger);
    // Row numbers on, so that rows named in messages are found at a glance.
    sheet.setRowHeadersShown(true);
    ShowExcelSheet(true);
    ResetMousePointer();
}


// Both sheets lie in the same place, so exactly one is shown. The button of the hidden sheet is
// the grey one.
void Frm_DataInput::ShowExcelSheet(bool excel)
{
    fpSp_Excel->setVisible(excel);
    fpSp_exmple->setVisible(!excel);
    QvBut_Excel->setUseGreyscale(!excel);
    QvBut_Exmple->setUseGreyscale(excel);
}

void Frm_DataInput::ExportSheetToExcel()
{
    if (m_openedFile.isEmpty()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("请先打开Excel文件。"), PublicFunction_Bas::MsgInformation);
        return;
    }
    QFileDialog Cdg_Open(this);
    Cdg_Open.setObjectName(QStringLiteral("Cdg_Open"));
    Cdg_Open.setOption(QFileDialog::DontUseNativeDialog);
    Cdg_Open.selectFile(m_openedFile);
    PublicFunction_Bas::ExportSheetToExcelFile(Cdg_Open, *fpSp_Excel);
}

void Frm_DataInput::SetCurrCellColor(qint32 pmcolor)
{
    fpSp_Excel->sheet()->setBackColor(spread::SheetRange(cursorCol, cursorRow), vb::colorFromVb(pmcolor));
}

void Frm_DataInput::SetRowColor(qint32 pmcolor)
{
    const int col = cursorCol;
    // Column -1 makes SetCurrCellColor address the whole row. The old column is put back because
    // the cell check also uses the cursor to place corrected dates and colours.
    cursorCol = -1;
    SetCurrCellColor(pmcolor);
    cursorCol = col;
}

void Frm_DataInput::AddMessage(const QString &text)
{
    const QString line = QStringLiteral("----------[") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                         QStringLiteral("]") + QString(62, QLatin1Char('-'));
    // The text is kept in m_messages as well as in the box, since the box turns CR LF into plain
    // line feeds and would not give it back unchanged.
    m_messages = line + kCrLf + text + kCrLf + m_messages;
    TxtMsg->setPlainText(m_messages);
}

// Places everything from the window's size, top to bottom. At a height of 7440, Frm2_2 starts at
// 850 and is 7440 - 50 - 750 - 150 = 6490 high, which leaves 100 below it. The sheets get 6490 -
// 2550 = 3940, and Frm3 starts at 600 + 3940 + 50 = 4590.
void Frm_DataInput::Form_Resize()
{
    // Values in twips; a control too small for its place keeps the size it can take.
    const int W = twipsOf(width());
    const int H = twipsOf(height());
    const int fr1Height = 750;
    setTwipsGeometry(Fr1, 50, 50, W - 100, fr1Height);
    const int frm2Top = 50 + fr1Height + 50;
    const int frm2Width = W - 100;
    const int frm2Height = std::max(0, H - 50 - fr1Height - 150);
    setTwipsGeometry(Frm2_2, 50, frm2Top, frm2Width, frm2Height);
    // The 2550 are the 600 above the sheets, a gap of 50, the 1850 of Frm3 and 50 below it.
    // Changing one of these means changing the sum; the lower bound keeps a very low window from
    // giving a negative height.
    const int sheetHeight = std::max(0, frm2Height - 2550);
    setTwipsGeometry(fpSp_Excel, 50, 600, frm2Width - 100, sheetHeight);
    setTwipsGeometry(fpSp_exmple, 50, 600, frm2Width - 100, sheetHeight);
    const int frm3Width = frm2Width - 100;
    setTwipsGeometry(Frm3, 50, 600 + sheetHeight + 50, frm3Width, 1850);
    setTwipsGeometry(TxtMsg, 50, 200, frm3Width - 100, 1150);
    const int picWidth = twipsOf(Pic1->width());
    // The button strip keeps its size and only moves, so that it stays 50 from the right edge of
    // Frm3.
    setTwipsGeometry(Pic1, frm3Width - picWidth - 50, 1380, picWidth, twipsOf(Pic1->height()));
}
