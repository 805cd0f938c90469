/*
 * Runs the shared print preview from linking a grid to letting it go. SetViewData stores the grid,
 * rebuilds the tool bar from the command tree and gives the sheet, its print options and its
 * printer's page layout to fpSpPreview. A button click finds its command id in the button's Tag
 * property and ends in ActionByID, which pages, zooms, opens the settings, prints or closes. The
 * print settings live with the grid and are read afresh for each link and each print. done stores
 * them under the key and drops the grid, so SetViewData must come before the next ShowModal.
 */
#include "widgets/Frm_GridPrint.h"

#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "platform/spread/SheetPageView.h"
#include "platform/spread/SheetPrinter.h"
#include "platform/spread/SheetPrinterTarget.h"
#include "platform/spread/SheetView.h"
#include "widgets/CommandTile.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QLabel>
#include <QPrinter>
#include <QResizeEvent>

#include <algorithm>

namespace {

const QString kPrintOptionKey = QStringLiteral("PrintOption");

constexpr int kGridPrintButtonWidth = 1050; // twips
constexpr int kGridPrintButtonHeight = 390;
constexpr int kGridPrintBarHeight = 480;

// One tool bar button: picture is the number of an icon in gridPrintPictures, written as text, and
// id is the command ActionByID runs. The buttons appear in table order.
struct GridPrintCommand
{
    const char *key;
    const char *caption;
    const char *picture;
    qint32 id;
};

constexpr GridPrintCommand kGridPrintCommands[] = {
    {"pPro", "前一页", "1", 106},  {"pNext", "下一页", "2", 105}, {"pZoom", "放大", "3", 110},
    {"pSetup", "设置", "4", 108},  {"pPrint", "打印", "5", 109}, {"pClose", "关闭", "6", 107},
};

// How one zoom entry sets a page view. An across of 0 leaves the view's page grid alone, as a
// percent of 0 leaves its percentage.
struct GridPrintZoom
{
    int viewType;
    int percent; // 0: the percentage stays
    int across;
    int down;
};

// The zoom list, by index: "200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page Width",
// "Page Height", "Whole Page", "Two Pages", "Three Pages", "Four Pages", "Six Pages".
constexpr GridPrintZoom kGridPrintZooms[] = {
    {2, 200, 0, 0}, {2, 150, 0, 0}, {2, 100, 0, 0}, {2, 75, 0, 0}, {2, 50, 0, 0}, {2, 25, 0, 0}, {2, 10, 0, 0},
    {3, 0, 0, 0},   {4, 0, 0, 0},   {0, 0, 0, 0},   {5, 0, 2, 1},  {5, 0, 3, 1},  {5, 0, 2, 2},  {5, 0, 3, 2},
};

// The pointer turns null by itself when the window is destroyed, so instance() then makes a new
// one instead of returning a dangling pointer.
QPointer<Frm_GridPrint> &sharedGridPrint()
{
    static QPointer<Frm_GridPrint> window;
    return window;
}

xtp::ImageList gridPrintPictures()
{
    struct Picture
    {
        int number;
        QRgb colour;
        const char *glyph;
    };
    static const Picture pictures[] = {
        {1, 0x2e7dd7, "◀"}, {2, 0x2e7dd7, "▶"}, {3, 0x2e8b57, "+"},
        {4, 0x6a5acd, "设"}, {5, 0x505a6e, "P"}, {6, 0xb03030, "×"},
    };
    xtp::ImageList list;
    for (const Picture &picture : pictures)
        list.SetIcon(picture.number, commandTile(QColor(picture.colour), QString::fromUtf8(picture.glyph)));
    return list;
}

} // namespace

Frm_GridPrint::Frm_GridPrint(QWidget *parent) : QDialog(parent), Imglist(gridPrintPictures())
{
    setObjectName(QStringLiteral("Frm_GridPrint"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(tw(12000), tw(9000));

    PicButtom = new QWidget(this);
    PicButtom->setObjectName(QStringLiteral("PicButtom"));
    PicButtom->setGeometry(0, 0, tw(12000), tw(kGridPrintBarHeight));
    setBackColor(PicButtom, QColor(0xE0, 0xE0, 0xE0));

    // The template stays hidden; Form_Load copies its geometry to each real button. It has no Tag,
    // so a click index of 0 runs nothing.
    auto *templateButton = new QvButton(PicButtom);
    templateButton->setObjectName(QStringLiteral("QvBut_Option"));
    templateButton->setGeometry(tw(10), tw(45), tw(kGridPrintButtonWidth), tw(kGridPrintButtonHeight));
    templateButton->hide();
    QvBut_Option.append(templateButton);

    Lab_Info = new QLabel(PicButtom);
    Lab_Info->setObjectName(QStringLiteral("Lab_Info"));
    QFont labelFont = Lab_Info->font();
    labelFont.setPointSize(12);
    Lab_Info->setFont(labelFont);
    QPalette palette = Lab_Info->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    Lab_Info->setPalette(palette);
    Lab_Info->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lab_Info->setGeometry(tw(8000), tw(60), tw(3000), tw(360));

    fpSpPreview = new spread::SheetPageView(this);
    fpSpPreview->setObjectName(QStringLiteral("fpSpPreview"));
    fpSpPreview->setGeometry(0, tw(kGridPrintBarHeight), tw(11900), tw(8000));
    connect(fpSpPreview, &spread::PageView::pageChanged, this, [this] { SetPageLabel(); });
}

Frm_GridPrint::~Frm_GridPrint() = default;

Frm_GridPrint *Frm_GridPrint::instance()
{
    QPointer<Frm_GridPrint> &window = sharedGridPrint();
    if (!window)
        window = new Frm_GridPrint;
    return window;
}

spread::SheetView *Frm_GridPrint::grid() const
{
    return m_grid.data();
}

qint32 Frm_GridPrint::SetViewData(QObject *spread, const QString &key)
{
    // Null, or an object that is no SheetView, leaves m_grid null, and LinkPreview then empties
    // the view.
    m_grid = qobject_cast<spread::SheetView *>(spread);
    Form_Load();
    LinkPreview();
    m_key = key;
    SetPageLabel();
    return 0;
}

// Rebuilds the tool bar and applies the remembered zoom. The old buttons are deleted at once, so
// this must not run from one of their click handlers; SetPageMode, which the settings dialog
// reaches during a click, calls LinkPreview alone.
void Frm_GridPrint::Form_Load()
{
    if (!CommandTree) {
        CommandTree = std::make_shared<SysButtons>();
        SysButtons &level = CommandTree->Add(kPrintOptionKey, QStringLiteral("打印操作"), SysButton::MainMenu, QString(), 0, 0)
                                ->SysButtons_();
        for (const GridPrintCommand &command : kGridPrintCommands)
            level.Add(QString::fromUtf8(command.key), QString::fromUtf8(command.caption), SysButton::FunctionItem,
                      QString::fromUtf8(command.picture), command.id, 0);
    }

    // The buttons are made again on every load.
    while (QvBut_Option.size() > 1)
        delete QvBut_Option.takeLast();
    for (const SysButtons::Ptr &top : *CommandTree) {
        if (top->bType != SysButton::MainMenu || top->bName.compare(kPrintOptionKey, Qt::CaseInsensitive) != 0)
            continue;
        for (const SysButtons::Ptr &node : top->SysButtons_()) {
            // The position the button is about to take in QvBut_Option. The click handler captures
            // it, so nothing may be inserted before the button later.
            const int index = int(QvBut_Option.size());
            auto *button = new QvButton(PicButtom);
            button->setObjectName(QStringLiteral("QvBut_Option_%1").arg(index));
            button->setGeometry(QvBut_Option.first()->geometry());
            bool numeric = false;
            const int picture = node->bPic.trimmed().toInt(&numeric);
            if (numeric && Imglist.Contains(picture))
                button->setPictureNormal(Imglist.Icon(picture).pixmap(20, 20));
            button->setCaption(node->bCaption);
            button->setToolTip(node->bCaption);
            // The id travels as text: QvBut_Option_Click parses it back and buttonOf compares it
            // as a string.
            button->setProperty("Tag", QString::number(node->Action_Fun()));
            connect(button, &QvButton::Click, this, [this, index] { QvBut_Option_Click(index); });
            button->setVisible(true);
            QvBut_Option.append(button);
        }
    }
    // Positions run in twips and step by the button's real width plus 10. With 1050-twip buttons
    // they start near 10, 1070, 2130 and so on; six buttons end near 6370, and the bar is set 20
    // wider until resizeEvent stretches it.
    int x = 10;
    for (int i = 1; i < QvBut_Option.size(); ++i) {
        QvButton *button = QvBut_Option.at(i);
        button->move(tw(x), button->y());
        x += twipsOf(button->width()) + 10;
    }
    PicButtom->resize(tw(x + 20), PicButtom->height());
    PicButtom->setVisible(true);

    GetZoom(gPrintZoom == 0 ? 3 : gPrintZoom);
}

void Frm_GridPrint::LinkPreview()
{
    if (!m_grid) {
        fpSpPreview->setSource(nullptr, spread::SheetPrintSettings(), QPageLayout());
        return;
    }
    fpSpPreview->setSource(m_grid->sheet(), PublicFunction_Bas::GridPrintOptions(*m_grid),
                           PublicFunction_Bas::GridPrinter(*m_grid).pageLayout(), std::max(m_grid->activeCol(), 1),
                           std::max(m_grid->activeRow(), 1));
}

// Only 2 gives landscape; any other value gives portrait. The options are read, changed in one
// field and written back, so the grid's other print settings survive, and the view is linked anew
// to take up the changed layout.
void Frm_GridPrint::SetPageMode(int orientation)
{
    if (!m_grid)
        return;
    spread::SheetPrintSettings options = PublicFunction_Bas::GridPrintOptions(*m_grid);
    options.orientation = orientation == 2 ? spread::PrintOrientation::Landscape : spread::PrintOrientation::Portrait;
    PublicFunction_Bas::SetGridPrintOptions(*m_grid, options);
    LinkPreview();
}

void Frm_GridPrint::GetZoom(int index)
{
    ApplyZoom(fpSpPreview, index);
}

void Frm_GridPrint::ApplyZoom(spread::SheetPageView *view, int index)
{
    if (!view || index < 0 || index >= int(std::size(kGridPrintZooms)))
        return;
    // Entry 12, "Four Pages", sets view type 5 with 2 pages across and 2 down and leaves the
    // percentage as it is; entry 3 sets view type 2 at 75 percent.
    const GridPrintZoom &zoom = kGridPrintZooms[index];
    view->setViewType(zoom.viewType);
    if (zoom.percent > 0)
        view->setZoomPercent(zoom.percent);
    if (zoom.across > 0) {
        view->setPagesAcross(zoom.across);
        view->setPagesDown(zoom.down);
    }
}

void Frm_GridPrint::SetPageLabel()
{
    Lab_Info->setText(QStringLiteral("Page %1 of %2").arg(fpSpPreview->currentPage()).arg(fpSpPreview->pageCount()));
}

// Starts at 1 to skip the template. Null for an id that no button carries, which the enable helper
// in ActionByID accepts.
QvButton *Frm_GridPrint::buttonOf(qint32 id) const
{
    for (int i = 1; i < QvBut_Option.size(); ++i)
        if (QvBut_Option.at(i)->property("Tag").toString() == QString::number(id))
            return QvBut_Option.at(i);
    return nullptr;
}

void Frm_GridPrint::QvBut_Option_Click(int index)
{
    if (index < 0 || index >= QvBut_Option.size())
        return;
    bool numeric = false;
    const qint32 id = QvBut_Option.at(index)->property("Tag").toString().toInt(&numeric);
    if (numeric)
        ActionByID(id);
}

void Frm_GridPrint::ActionByID(qint32 id)
{
    const auto enable = [this](qint32 button, bool on) {
        if (QvButton *b = buttonOf(button))
            b->setEnabled(on);
    };
    const int count = fpSpPreview->pageCount();
    switch (id) {
    case 105: // next page; never past the last one
        if (fpSpPreview->currentPage() < count) {
            // With 10 pages, 4 to a screen, page 9 moves to min(13, 10) = 10; the page reached is
            // then equal to the count, so the next-page button goes off below.
            fpSpPreview->setCurrentPage(std::min(fpSpPreview->currentPage() + fpSpPreview->pagesPerScreen(), count));
            enable(106, true);
        }
        if (fpSpPreview->currentPage() >= count)
            enable(105, false);
        SetPageLabel();
        break;
    case 106: // previous page; never before the first one
        if (fpSpPreview->currentPage() > 1) {
            // From page 3 with 4 to a screen, max(-1, 1) gives page 1, and the previous-page
            // button goes off below.
            fpSpPreview->setCurrentPage(std::max(fpSpPreview->currentPage() - fpSpPreview->pagesPerScreen(), 1));
            enable(105, true);
        }
        if (fpSpPreview->currentPage() == 1)
            enable(106, false);
        SetPageLabel();
        break;
    case 110:
        fpSpPreview->setZoomState(spread::PageView::SwitchZoom);
        break;
    case 108: {
        QWidget *dialog = WindowRegistry::Create(QStringLiteral("Frm_GridPrintDlg"), this);
        if (!dialog)
            break;
        // Called by name, so the dialog's SetSetupObject must stay invokable with exactly two
        // QObject pointers. It runs before the dialog is shown, so that the boxes already hold the
        // grid's settings.
        QMetaObject::invokeMethod(dialog, "SetSetupObject", Q_ARG(QObject *, m_grid.data()),
                                  Q_ARG(QObject *, fpSpPreview));
        execModal(dialog);
        break;
    }
    case 109:
        PrintGrid();
        break;
    case 107:
        reject();
        break;
    default:
        break;
    }
}

void Frm_GridPrint::PrintGrid()
{
    if (!m_grid)
        return;
    // The grid's printer keeps the choice made in the print settings; the pages go to a fresh copy of
    // it, so that a printer refusing once leaves that choice free to change.
    std::unique_ptr<QPrinter> target = spread::printerLike(PublicFunction_Bas::GridPrinter(*m_grid));
    spread::SheetPrinter printer(m_grid->sheet(), PublicFunction_Bas::GridPrintOptions(*m_grid));
    printer.setActiveCell(std::max(m_grid->activeCol(), 1), std::max(m_grid->activeRow(), 1));
    // A range without pages prints nothing: said before any file is asked for.
    if (printer.pageCount(printer.pageLayout(target->pageLayout())) == 0) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("打印范围内没有可打印的页。"), 48, windowTitle());
        return;
    }
    QString problem;
    switch (spread::readyToPrint(*target, this, &problem, CommonDialogs::choosePdfFile)) {
    case spread::PrintTarget::Cancelled:
        return;
    case spread::PrintTarget::NoPrinter:
        PublicFunction_Bas::ShowMsg(problem, 48, windowTitle());
        PublicFunction_Bas::WriteErrLog(problem, QStringLiteral("Frm_GridPrint.ActionByID"), 1);
        return;
    case spread::PrintTarget::Ready:
        break;
    }
    // A printer that refuses the pages must not pass for a print done: the person is told which
    // file or printer refused them.
    if (!printer.print(target.get())) {
        // An output file name means the pages were going to a file, so the message names that
        // file; otherwise it names the printer.
        const QString file = target->outputFileName();
        const QString failed =
            QStringLiteral("表格未能打印。")
            + (file.isEmpty() ? QStringLiteral("\r\n打印机[%1]没有接受打印。").arg(target->printerName())
                              : QStringLiteral("\r\n文件[%1]无法写入，请选择可以写入的文件夹和文件名。").arg(file));
        PublicFunction_Bas::ShowMsg(failed, 48, windowTitle());
        PublicFunction_Bas::WriteErrLog(failed, QStringLiteral("Frm_GridPrint.ActionByID"), 1);
    }
}

// The close command and the title bar's close box both end here through reject(). The settings are
// stored first, because that needs the grid and the key, which are cleared next; the view is
// emptied so that the shared window does not go on showing a sheet whose grid it has let go.
void Frm_GridPrint::done(int result)
{
    if (m_grid && !m_key.isEmpty()) {
        try {
            PublicFunction_Bas::SavePrintSettings(*m_grid, m_key);
        } catch (...) {
            // storing is best effort: the preview closes in any case
        }
    }
    m_grid = nullptr;
    m_key.clear();
    fpSpPreview->setSource(nullptr, spread::SheetPrintSettings(), QPageLayout());
    QDialog::done(result);
}

void Frm_GridPrint::ShowModal()
{
    centreOnScreen(this);
    // Set when shown: a state set on the hidden window does not outlive an earlier showing.
    m_maximiseOnShow = true;
    execModal(this);
    m_maximiseOnShow = false;
}

void Frm_GridPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_maximiseOnShow)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Sizes are worked out in twips and turned into pixels at the end. A client area of 12000 by 9000
// gives a bar of 11970 and a preview 11900 wide and 9000 - 480 - 380 = 8140 high; the max calls
// keep a very small window from asking for negative sizes.
void Frm_GridPrint::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int width = twipsOf(event->size().width());
    const int height = twipsOf(event->size().height());
    const int barWidth = std::max(0, width - 30);
    PicButtom->resize(tw(barWidth), PicButtom->height());
    Lab_Info->move(tw(barWidth) - Lab_Info->width() - tw(200), Lab_Info->y());
    const int barHeight = twipsOf(PicButtom->height());
    fpSpPreview->setGeometry(fpSpPreview->x(), PicButtom->y() + PicButtom->height(), tw(std::max(0, width - 100)),
                             tw(std::max(0, height - barHeight - 380)));
}
