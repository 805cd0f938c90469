/*
 * Edits a grid's page header or footer as a small sheet, with a font button beside each text cell.
 * SetfpSpread keeps the grid and loads its header: gridText takes the string from the print
 * settings, PrintHeaderCode::read splits it, and GetHeaderDetail fills the cells. Saving goes the
 * other way, from the cells through GetCellData and SaveConfiguration to setGridText. The checked
 * Option3 button decides which of the two strings both directions use. Closing drops the grid, so
 * SetfpSpread has to be called again before each showing.
 */
#include "widgets/Frm_GridPrintSetup.h"

#include "base/Messages.h"
#include "core/Twips.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetView.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/WindowHelpers.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Text rows run from 1 to this number; row 0 holds the column heads.
constexpr int kHeaderEditorRows = 9;
// Shown in a page number cell and also tested for by isPageNumberCell, so both uses must keep the
// same string.
const QString kHeaderEditorPageNumber = QStringLiteral("<Page Number>");

// The QPointer turns null when the window is destroyed, for instance together with its owner, and
// instance then builds a new one.
QPointer<Frm_GridPrintSetup> &sharedGridPrintSetup()
{
    static QPointer<Frm_GridPrintSetup> window;
    return window;
}

// Columns 1, 3 and 5 hold the left, centre and right text; 2, 4 and 6 hold their font buttons, and
// 0 the line labels.
bool headerEditorTextColumn(int col)
{
    return col == 1 || col == 3 || col == 5;
}

} // namespace

Frm_GridPrintSetup::Frm_GridPrintSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_GridPrintSetup"));
    setWindowTitle(QStringLiteral("打印标题"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(tw(9000), tw(5600));

    fpSpread1 = new spread::SheetView(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setGeometry(tw(120), tw(120), tw(8760), tw(3300));
    connect(fpSpread1, &spread::SheetView::cellRightClicked, this, [this] { TogglePageNumber(); });
    connect(fpSpread1, &spread::SheetView::buttonClicked, this, [this](int col, int row) { ChooseFont(col, row); });
    // Starting to edit a cell is what enables the save button; saving and showHeaderChoice disable
    // it again.
    connect(fpSpread1, &spread::SheetView::editModeChanged, this, [this](int, int, bool entered, bool) {
        if (entered && !Command3->isEnabled())
            Command3->setEnabled(true);
    });

    auto *note = new QLabel(QStringLiteral("右击格子将获得页码"), this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setGeometry(tw(120), tw(3480), tw(4000), tw(300));

    auto *frame = new QGroupBox(QStringLiteral("应用 标题"), this);
    frame->setObjectName(QStringLiteral("Frame3"));
    frame->setGeometry(tw(120), tw(3850), tw(6000), tw(1000));
    const QString captions[] = {QStringLiteral("页眉"), QStringLiteral("页尾")};
    for (int i = 0; i < 2; ++i) {
        auto *option = new QRadioButton(captions[i], frame);
        option->setObjectName(QStringLiteral("Option3_%1").arg(i));
        option->setGeometry(tw(150 + i * 1000), tw(300), tw(900), tw(300));
        // Uses clicked, which setChecked does not emit, so the setChecked call in showHeaderChoice
        // triggers no loading from the grid.
        connect(option, &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
        Option3.append(option);
    }
    Command3 = new QPushButton(QStringLiteral("保存页眉/页尾"), frame);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(tw(2200), tw(250), tw(1800), tw(360));
    Command3->setEnabled(false);
    connect(Command3, &QPushButton::clicked, this, [this] {
        SaveConfiguration();
        Command3->setEnabled(false);
    });
    Command4 = new QPushButton(QStringLiteral("重新设置"), frame);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(tw(4100), tw(250), tw(1700), tw(360));
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    auto *keep = new QLabel(QStringLiteral("保存后该设置会一直跟随"), frame);
    keep->setObjectName(QStringLiteral("Label1"));
    keep->setGeometry(tw(150), tw(650), tw(5000), tw(300));

    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command1->setGeometry(tw(6500), tw(4000), tw(1100), tw(360));
    // Saving must come before accept, because accept runs done, which clears m_grid, and
    // SaveConfiguration does nothing without a grid.
    connect(Command1, &QPushButton::clicked, this, [this] {
        SaveConfiguration();
        accept();
    });
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(tw(7700), tw(4000), tw(1100), tw(360));
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });

    InitSpread();
    showHeaderChoice();
}

void Frm_GridPrintSetup::showHeaderChoice()
{
    // Every opening starts on the header, as a newly loaded window does.
    Option3.at(0)->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        QFont font = Option3.at(i)->font();
        font.setBold(i == 0);
        Option3.at(i)->setFont(font);
    }
    Command3->setText(QStringLiteral("保存页眉/页尾"));
    Command3->setEnabled(false);
}

Frm_GridPrintSetup::~Frm_GridPrintSetup() = default;

// Moves an existing window to a new owner only while it is hidden. The window flags are passed
// along because setParent without them would reset them and make the dialog a plain child widget.
// A null owner leaves the present parent in place.
Frm_GridPrintSetup *Frm_GridPrintSetup::instance(QWidget *owner)
{
    QPointer<Frm_GridPrintSetup> &window = sharedGridPrintSetup();
    if (!window)
        window = new Frm_GridPrintSetup(owner);
    else if (owner && window->parentWidget() != owner && !window->isVisible())
        window->setParent(owner, window->windowFlags());
    return window;
}

void Frm_GridPrintSetup::InitSpread()
{
    spread::SheetModel *m = fpSpread1->sheet();
    m->reset(6, kHeaderEditorRows);
    m->setColWidth(0, 5);
    const char *const heads[] = {"Left Justify", "Center", "Right Justify"};
    // Part 0 gets text column 1 and button column 2, part 1 gets 3 and 4, part 2 gets 5 and 6.
    for (int part = 0; part < 3; ++part) {
        const int text = part * 2 + 1;
        const int button = text + 1;
        m->setText(text, 0, QString::fromLatin1(heads[part]));
        m->setColWidth(text, 20);
        m->setColWidth(button, 3);
        m->setText(button, 0, QString());
        const spread::SheetRange buttons(button, 1, button, kHeaderEditorRows);
        m->setCellType(buttons, spread::CellType::Button);
        m->setButtonText(buttons, QStringLiteral("..."));
        m->setBold(buttons, true);
        m->setBorder(buttons, spread::BorderRight, spread::BorderStyle::Dot, QColor(192, 192, 192));
    }
    for (int row = 1; row <= kHeaderEditorRows; ++row)
        m->setText(0, row, QStringLiteral("Line %1").arg(row));
}

// The header button must be checked before gridText runs, since gridText picks the string by it.
// An object that is not a SheetView casts to null; the sheet then comes up empty and saving does
// nothing.
qint32 Frm_GridPrintSetup::SetfpSpread(QObject *grid)
{
    m_grid = qobject_cast<spread::SheetView *>(grid);
    showHeaderChoice();
    InitSpread();
    GetHeaderDetail(gridText());
    return 0;
}

QString Frm_GridPrintSetup::gridText() const
{
    if (!m_grid)
        return QString();
    const spread::SheetPrintSettings settings = PublicFunction_Bas::GridPrintOptions(*m_grid);
    return Option3.at(1)->isChecked() ? settings.footer : settings.header;
}

// Reads the current settings first and replaces one string in them, so the other print settings go
// back unchanged.
void Frm_GridPrintSetup::setGridText(const QString &text)
{
    if (!m_grid)
        return;
    spread::SheetPrintSettings settings = PublicFunction_Bas::GridPrintOptions(*m_grid);
    (Option3.at(1)->isChecked() ? settings.footer : settings.header) = text;
    PublicFunction_Bas::SetGridPrintOptions(*m_grid, settings);
}

// Both the cell type and the text must match, so the same words typed by hand into an Edit cell
// remain ordinary text.
bool Frm_GridPrintSetup::isPageNumberCell(int col, int row) const
{
    const spread::SheetModel *m = fpSpread1->sheet();
    return m->cellType(col, row) == spread::CellType::StaticText && m->text(col, row) == kHeaderEditorPageNumber;
}

// Type, text and colour change together. Switching off leaves the cell empty; text that the page
// number replaced does not come back.
void Frm_GridPrintSetup::setPageNumberCell(int col, int row, bool on)
{
    spread::SheetModel *m = fpSpread1->sheet();
    m->setCellType(col, row, on ? spread::CellType::StaticText : spread::CellType::Edit);
    m->setText(col, row, on ? kHeaderEditorPageNumber : QString());
    m->setForeColor(col, row, on ? QColor(128, 128, 128) : QColor(Qt::black));
}

QString Frm_GridPrintSetup::GetCellData(int col, int row) const
{
    const spread::SheetModel *m = fpSpread1->sheet();
    const QFont font = m->font(col, row);
    PrintHeaderPart part;
    part.font.name = font.family();
    part.font.size = font.pointSizeF();
    part.font.bold = font.bold();
    part.font.italic = font.italic();
    part.font.underline = font.underline();
    part.font.strikeOut = font.strikeOut();
    part.pageNumber = isPageNumberCell(col, row);
    // The marker is only for display, so a page number cell passes on the flag and no text.
    if (!part.pageNumber)
        part.text = m->text(col, row);
    // Integer division turns columns 1, 3 and 5 into parts 0, 1 and 2; a column without text gives
    // -1.
    return PrintHeaderCode::partPieces(part, headerEditorTextColumn(col) ? col / 2 : -1);
}

void Frm_GridPrintSetup::SaveConfiguration()
{
    if (!m_grid)
        return;
    // A cell still being typed into counts.
    fpSpread1->setEditMode(false);
    // Lets events still queued from ending the edit run before the cells are read.
    QCoreApplication::processEvents();
    const spread::SheetModel *m = fpSpread1->sheet();
    // Finds the last row with text in any part, so blank rows at the end are dropped. If all cells
    // are empty it stays 0, and an empty string is stored, which clears the header or footer.
    int last = 0;
    for (int row = 1; row <= kHeaderEditorRows; ++row)
        for (int col : {1, 3, 5})
            if (!m->text(col, row).isEmpty())
                last = row;
    QString text;
    for (int row = 1; row <= last; ++row) {
        for (int col : {1, 3, 5})
            if (!m->text(col, row).isEmpty())
                text += GetCellData(col, row);
        // Each line ends with a slash and the letter n, not a newline character. Blank rows in
        // between keep theirs: with text in rows 1 and 3 only, the result is row 1, "/n", "/n",
        // row 3, "/n".
        text += QStringLiteral("/n");
    }
    setGridText(text);
}

void Frm_GridPrintSetup::GetHeaderDetail(const QString &text)
{
    spread::SheetModel *m = fpSpread1->sheet();
    // Has to run before the contents are cleared, because isPageNumberCell recognises a cell
    // partly by its text.
    for (int row = 1; row <= kHeaderEditorRows; ++row)
        for (int col : {1, 3, 5})
            if (isPageNumberCell(col, row))
                setPageNumberCell(col, row, false);
    m->clearContent(spread::SheetRange(1, 1, 5, kHeaderEditorRows));
    // Puts the default font back, so that fonts of the text shown before do not stay on cells the
    // new text leaves out.
    for (int col : {1, 3, 5})
        m->setFont(spread::SheetRange(col, 1, col, kHeaderEditorRows), QFont());
    if (text.isEmpty())
        return;
    const PrintHeaderCode::ReadResult read = PrintHeaderCode::read(text, readerFont, kHeaderEditorRows);
    for (int row = 0; row < read.lines.size(); ++row)
        for (int part = 0; part < 3; ++part) {
            const PrintHeaderPart &p = read.lines.at(row).parts[part];
            const int col = part * 2 + 1;
            // An empty part is skipped only if its font is the default too; otherwise the cell
            // still takes the font, ready for typing.
            if (p.isEmpty() && p.font == PrintHeaderFont())
                continue;
            // A missing name or a size of 0 or less keeps the default font's value.
            QFont font;
            if (!p.font.name.isEmpty())
                font.setFamily(p.font.name);
            if (p.font.size > 0)
                font.setPointSizeF(p.font.size);
            font.setBold(p.font.bold);
            font.setItalic(p.font.italic);
            font.setUnderline(p.font.underline);
            font.setStrikeOut(p.font.strikeOut);
            m->setFont(col, row + 1, font);
            if (p.pageNumber)
                setPageNumberCell(col, row + 1, true);
            else
                m->setText(col, row + 1, p.text);
        }
    // Comes after the filling, so the lines that were read are already in the cells when the
    // message appears.
    if (!read.error.isEmpty())
        PublicFunction_Bas::ShowMsg(read.error, PublicFunction_Bas::MsgInformation, QStringLiteral("GetHeaderDetail"));
}

void Frm_GridPrintSetup::TogglePageNumber()
{
    const int col = fpSpread1->activeCol();
    const int row = fpSpread1->activeRow();
    // Leaves heads, line labels and button cells alone.
    if (!headerEditorTextColumn(col) || row < 1 || row > kHeaderEditorRows)
        return;
    if (isPageNumberCell(col, row)) {
        setPageNumberCell(col, row, false);
        return;
    }
    // Asks only when there is text to lose; any answer other than 6 keeps it.
    if (!fpSpread1->sheet()->text(col, row).isEmpty()
        && PublicFunction_Bas::ShowMsg(
               QStringLiteral("Inserting page numbering in this cell will overwrite your exiting text.  Do you want "
                              "to replace the existing text with page numbers?"),
               PublicFunction_Bas::MsgYesNo + 32, QStringLiteral("Replace Existing Text"))
               != 6)
        return;
    setPageNumberCell(col, row, true);
}

// Buttons sit in the even columns from 2 on, and each serves the cell to its left: column 4 sets
// the font of column 3. If no font is chosen, the cell keeps its own.
void Frm_GridPrintSetup::ChooseFont(int col, int row)
{
    if (col < 2 || col % 2 != 0)
        return;
    spread::SheetModel *m = fpSpread1->sheet();
    const std::optional<QFont> chosen = CommonDialogs::chooseFont(this, m->font(col - 1, row));
    if (chosen)
        m->setFont(col - 1, row, *chosen);
}

// The index sets only the bold face and the caption; the text loaded follows the checked button.
// Loading refills the sheet, so edits not saved before the switch are gone.
void Frm_GridPrintSetup::Option3_Click(int index)
{
    for (int i = 0; i < 2; ++i) {
        QFont font = Option3.at(i)->font();
        font.setBold(i == index);
        Option3.at(i)->setFont(font);
    }
    GetHeaderDetail(gridText());
    Command3->setText(index == 0 ? QStringLiteral("Save Header Text") : QStringLiteral("Save Footer Text"));
}

void Frm_GridPrintSetup::Command4_Click()
{
    if (PublicFunction_Bas::ShowMsg(
            QStringLiteral("Are you sure you want to clear the text and formatting for the selected header?"),
            PublicFunction_Bas::MsgYesNo, QStringLiteral("Clear Text"))
        != 6)
        return;
    // Writes to the grid at once, so closing with "取消" does not bring the text back.
    setGridText(QString());
    GetHeaderDetail(gridText());
}

// Accepting and rejecting both end here, so the hidden shared window holds no grid between
// showings.
void Frm_GridPrintSetup::done(int result)
{
    m_grid.clear();
    QDialog::done(result);
}
