/*
 * Edits a grid's print settings: SetSetupObject copies them into the boxes, and
 * PrintSpreadDataApply reads them again, overwrites what the boxes cover and writes them back. The
 * boxes reach the grid only on an apply, whereas the printer choice acts on the grid's printer
 * directly. An apply also sends the zoom to the preview through Frm_GridPrint::ApplyZoom and a
 * changed orientation through the preview window's SetPageMode. SetSetupObject must run before
 * each showing, because done drops both links, and without a grid the apply does nothing.
 */
#include "widgets/Frm_GridPrintDlg.h"

#include "base/Messages.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "platform/spread/SheetPageView.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetView.h"
#include "widgets/CommonDialogs.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// A rounded 1440 / 2.54 = 566.93. gridPrintDlgCm and the margin step of the apply must use the
// same factor, or shown and stored margins would drift apart.
constexpr double kGridPrintDlgTwipsPerCm = 567.0;

// The position of a label is the index ApplyZoom takes, so the order must match the zoom table in
// Frm_GridPrint.cpp.
const char *const kGridPrintDlgZoomLabels[] = {"200%",       "150%",        "100%",       "75%",       "50%",
                                               "25%",        "10%",         "Page Width", "Page Height", "Whole Page",
                                               "Two Pages",  "Three Pages", "Four Pages", "Six Pages"};

QPointer<Frm_GridPrintDlg> &sharedGridPrintDlg()
{
    static QPointer<Frm_GridPrintDlg> window;
    return window;
}

// The page of paper the orientation option shows, upright or lying.
QPixmap gridPrintDlgPagePicture(bool landscape)
{
    const QSize size = landscape ? QSize(32, 24) : QSize(24, 32);
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    for (int y = 5; y < size.height() - 4; y += 4)
        painter.drawLine(4, y, size.width() - 5, y);
    return picture;
}

// A number as the boxes take it: the trimmed text read as a real number; none for any other text.
bool gridPrintDlgNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// A hundredth of a centimetre is 5.67 twips, so one text stands for several margins: 1440 and 1441
// twips both show "2.54".
QString gridPrintDlgCm(double twips)
{
    return QString::number(std::round(twips) / kGridPrintDlgTwipsPerCm, 'f', 2);
}

} // namespace

Frm_GridPrintDlg::Frm_GridPrintDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_GridPrintDlg"));
    setWindowTitle(QStringLiteral("打印设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(tw(6600), tw(5400));

    const auto frame = [this](const char *name, const QString &title, const QRect &twips) {
        auto *box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
        return box;
    };
    const auto place = [](QWidget *w, int x, int y, int width, int height) {
        w->setGeometry(tw(x), tw(y), tw(width), tw(height));
    };

    QGroupBox *pages = frame("Frame1", QStringLiteral("打印页面"), QRect(120, 90, 3100, 2100));
    const QString rangeCaptions[] = {QStringLiteral("所有"), QStringLiteral("选择区域"), QStringLiteral("当前页"),
                                     QStringLiteral("  从")};
    // The option's index doubles as the number of the print range: SetSetupObject picks the button
    // by the range's integer value.
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(rangeCaptions[i], pages);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        place(option, 150, 300 + i * 330, i == 3 ? 700 : 2000, 300);
        // clicked, unlike toggled, is not sent for setChecked, so loading the settings does not
        // move the focus into a page box.
        connect(option, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        Option1.append(option);
    }
    Option1.at(0)->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(QStringLiteral("1"), pages);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setEnabled(false);
        box->installEventFilter(this);
        place(box, i == 0 ? 900 : 2000, 1270, 700, 300);
        Text1.append(box);
    }
    auto *to = new QLabel(QStringLiteral("到"), pages);
    to->setObjectName(QStringLiteral("Label1"));
    place(to, 1700, 1300, 250, 250);
    Command1 = new QPushButton(QStringLiteral("页 面 标 题"), pages);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 150, 1650, 2800, 360);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    QGroupBox *options = frame("Frame2", QStringLiteral("打印 选项"), QRect(3350, 90, 3100, 2100));
    const QString checkCaptions[] = {QStringLiteral("栏目名称"), QStringLiteral("行号"), QStringLiteral("网格"),
                                     QStringLiteral("Border"), QStringLiteral("Data Cells Only"), QStringLiteral("颜色"),
                                     QStringLiteral("字体影子 ")};
    // The first four boxes fill the left column and the rest the right: box 5 lands at x 1400, y
    // 300 + 1 * 330 = 630. Load and apply match a box with its setting by this index, so the order
    // of the captions must stay.
    for (int i = 0; i < 7; ++i) {
        auto *check = new QCheckBox(checkCaptions[i], options);
        check->setObjectName(QStringLiteral("Check1_%1").arg(i));
        place(check, i < 4 ? 150 : 1400, 300 + (i % 4) * 330, i < 4 ? 1250 : 1650, 300);
        Check1.append(check);
    }
    Cmd_Print = new QPushButton(QStringLiteral("打印机"), options);
    Cmd_Print->setObjectName(QStringLiteral("Cmd_Print"));
    place(Cmd_Print, 1600, 1650, 1350, 360);
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });

    // The margin boxes are indexed left, right, top, bottom, and load and apply rely on that
    // order.
    QGroupBox *margins = frame("Frame3", QStringLiteral("页边界 (厘米)"), QRect(120, 2280, 3100, 1200));
    const QString marginCaptions[] = {QStringLiteral("左:"), QStringLiteral("右:"), QStringLiteral("上:"),
                                      QStringLiteral("下:")};
    for (int i = 0; i < 4; ++i) {
        // Left above right in the first column, top above bottom in the second.
        const int x = i < 2 ? 150 : 1600;
        const int y = 300 + (i % 2) * 420;
        auto *label = new QLabel(marginCaptions[i], margins);
        label->setObjectName(QStringLiteral("Label2_%1").arg(i));
        place(label, x, y + 30, 400, 300);
        auto *box = new QLineEdit(margins);
        box->setObjectName(QStringLiteral("pagemargin_%1").arg(i));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(box, x + 450, y, 900, 330);
        pagemargin.append(box);
    }

    QGroupBox *preview = frame("Frame4", QStringLiteral("预览"), QRect(3350, 2280, 3100, 1200));
    auto *zoomLabel = new QLabel(QStringLiteral("缩 放:"), preview);
    zoomLabel->setObjectName(QStringLiteral("Label3"));
    place(zoomLabel, 150, 480, 700, 300);
    Combo1 = new QComboBox(preview);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    place(Combo1, 900, 450, 2000, 330);

    QGroupBox *orientation = frame("Frame5", QStringLiteral("页面方向"), QRect(120, 3570, 6330, 1050));
    const QString orientationCaptions[] = {QStringLiteral("竖 向"), QStringLiteral(" 横 向")};
    // These buttons have their own group box, so Qt keeps them exclusive among themselves, apart
    // from the range options in Frame1.
    for (int i = 0; i < 2; ++i) {
        auto *picture = new QLabel(orientation);
        picture->setObjectName(QStringLiteral("Image1_%1").arg(i));
        picture->setPixmap(gridPrintDlgPagePicture(i == 1));
        place(picture, 300 + i * 3100, 300, 600, 600);
        auto *option = new QRadioButton(orientationCaptions[i], orientation);
        option->setObjectName(QStringLiteral("porientation_%1").arg(i));
        place(option, 1000 + i * 3100, 450, 1500, 300);
        porientation.append(option);
    }
    porientation.at(0)->setChecked(true);

    QvBut_Apply = new QvButton(this);
    QvBut_Apply->setObjectName(QStringLiteral("QvBut_Apply"));
    QvBut_Apply->setCaption(QStringLiteral("应用"));
    place(QvBut_Apply, 3900, 4800, 1150, 390);
    connect(QvBut_Apply, &QvButton::Click, this, [this] { PrintSpreadDataApply(); });
    QvBut_cancel = new QvButton(this);
    QvBut_cancel->setObjectName(QStringLiteral("QvBut_cancel"));
    QvBut_cancel->setCaption(QStringLiteral("关闭"));
    place(QvBut_cancel, 5250, 4800, 1150, 390);
    connect(QvBut_cancel, &QvButton::Click, this, [this] { reject(); });
}

Frm_GridPrintDlg::~Frm_GridPrintDlg() = default;

// An existing window moves to another owner only while hidden, since setParent hides a shown
// window. The flags are passed on because setParent without them would turn the dialog into a
// child widget inside the owner.
Frm_GridPrintDlg *Frm_GridPrintDlg::instance(QWidget *owner)
{
    QPointer<Frm_GridPrintDlg> &window = sharedGridPrintDlg();
    if (!window)
        window = new Frm_GridPrintDlg(owner);
    else if (owner && window->parentWidget() != owner && !window->isVisible())
        window->setParent(owner, window->windowFlags());
    return window;
}

void Frm_GridPrintDlg::SetSetupObject(QObject *grid, QObject *preview)
{
    m_grid = qobject_cast<spread::SheetView *>(grid);
    m_preview = preview;

    if (Combo1->count() == 0)
        for (const char *label : kGridPrintDlgZoomLabels)
            Combo1->addItem(QString::fromLatin1(label));
    // A gPrintZoom outside the list selects nothing, and the resulting index of -1 is one
    // ApplyZoom ignores.
    Combo1->setCurrentIndex(gPrintZoom >= 0 && gPrintZoom < Combo1->count() ? gPrintZoom : -1);

    // Without a grid only the zoom list is set up; the other boxes keep what they held.
    if (!m_grid)
        return;
    const spread::SheetPrintSettings settings = PublicFunction_Bas::GridPrintOptions(*m_grid);
    pagemargin.at(0)->setText(gridPrintDlgCm(settings.marginLeft));
    pagemargin.at(1)->setText(gridPrintDlgCm(settings.marginRight));
    pagemargin.at(2)->setText(gridPrintDlgCm(settings.marginTop));
    pagemargin.at(3)->setText(gridPrintDlgCm(settings.marginBottom));
    porientation.at(settings.orientation == spread::PrintOrientation::Landscape ? 1 : 0)->setChecked(true);
    Check1.at(0)->setChecked(settings.colHeaders);
    Check1.at(1)->setChecked(settings.rowHeaders);
    Check1.at(3)->setChecked(settings.border);
    Check1.at(5)->setChecked(settings.color);
    Check1.at(2)->setChecked(settings.gridLines);
    Check1.at(6)->setChecked(settings.shadows);
    Check1.at(4)->setChecked(settings.useDataMax);

    // The grid's own range shows, so that an apply keeps a page or block range the grid prints.
    const int range = int(settings.range);
    Option1.at(range >= 0 && range <= 3 ? range : 0)->setChecked(true);
    Text1.at(0)->setText(QString::number(settings.range == spread::PrintRange::PageRange ? settings.pageFirst : 1));
    Text1.at(1)->setText(QString::number(settings.range == spread::PrintRange::PageRange ? settings.pageLast : 1));
    // Done here because checking an option from code does not run Option1_Click.
    for (QLineEdit *box : Text1)
        box->setEnabled(settings.range == spread::PrintRange::PageRange);
}

void Frm_GridPrintDlg::PrintSpreadDataApply()
{
    if (!m_grid)
        return;
    // Starting from the grid's present settings keeps the fields this dialog has no box for.
    spread::SheetPrintSettings settings = PublicFunction_Bas::GridPrintOptions(*m_grid);
    settings.colHeaders = Check1.at(0)->isChecked();
    settings.rowHeaders = Check1.at(1)->isChecked();
    settings.border = Check1.at(3)->isChecked();
    settings.color = Check1.at(5)->isChecked();
    settings.gridLines = Check1.at(2)->isChecked();
    settings.shadows = Check1.at(6)->isChecked();
    settings.useDataMax = Check1.at(4)->isChecked();

    if (Option1.at(0)->isChecked()) {
        settings.range = spread::PrintRange::All;
    } else if (Option1.at(1)->isChecked()) {
        // The block selected now; with none selected the block the grid had stays.
        const QList<spread::SheetRange> blocks = m_grid->selectedBlocks();
        if (!blocks.isEmpty()) {
            // Only the first selected block counts. A block over all rows stores -1 as its last
            // row, and one over all columns stores -1 as its last column.
            const spread::SheetRange &block = blocks.first();
            settings.blockCol1 = block.col;
            settings.blockCol2 = block.allCols() ? -1 : block.lastCol();
            settings.blockRow1 = block.row;
            settings.blockRow2 = block.allRows() ? -1 : block.lastRow();
        }
        settings.range = spread::PrintRange::CellRange;
    } else if (Option1.at(2)->isChecked()) {
        settings.range = spread::PrintRange::CurrentPage;
    } else {
        // Whole pages from 1 on; a page box the grid cannot print from becomes page 1.
        const auto page = [](const QLineEdit *box) {
            double value = 0;
            if (!gridPrintDlgNumber(box->text(), value))
                return 1;
            // nearbyint rounds halves to even in the default mode: "2.5" gives 2 and "3.5" gives
            // 4. "0" becomes 1 and "40000" becomes 32767.
            const double whole = std::nearbyint(value);
            return whole < 1 ? 1 : whole > 32767 ? 32767 : int(whole);
        };
        settings.pageFirst = page(Text1.at(0));
        settings.pageLast = page(Text1.at(1));
        settings.range = spread::PrintRange::PageRange;
    }
    PublicFunction_Bas::SetGridPrintOptions(*m_grid, settings);

    GetZoom(Combo1->currentIndex());

    // A margin box that holds no number keeps the grid's margin; so does one still showing it, or
    // every apply would move the margin by the rounding of the shown centimetres.
    const auto margin = [this](int box, double &twips) {
        double cm = 0;
        const QString text = pagemargin.at(box)->text().trimmed();
        // 1440 twips show as "2.54", which would come back as 2.54 * 567 = 1440.18, so the
        // unchanged text is skipped. A typed "2.6" gives 1474.2 twips.
        if (text != gridPrintDlgCm(twips) && gridPrintDlgNumber(text, cm))
            twips = cm * kGridPrintDlgTwipsPerCm;
    };
    margin(2, settings.marginTop);
    margin(3, settings.marginBottom);
    margin(0, settings.marginLeft);
    margin(1, settings.marginRight);
    // Stored a second time, now with the margins and before the orientation step, because
    // SetPageMode starts from the grid's stored settings and would otherwise work with the old
    // margins.
    PublicFunction_Bas::SetGridPrintOptions(*m_grid, settings);

    const int wanted = porientation.at(0)->isChecked() ? 1 : 2;
    // settings.orientation still holds what the grid had, so the preview is called only for a real
    // change. The comparison relies on the enum counting portrait as 1 and landscape as 2.
    if (int(settings.orientation) != wanted) {
        // A window registered under the name is preferred to the shared instance. The call goes by
        // name, so that window needs an invokable SetPageMode taking an int.
        QWidget *previewWindow = WindowRegistry::Has(QStringLiteral("Frm_GridPrint"))
                                     ? WindowRegistry::Create(QStringLiteral("Frm_GridPrint"))
                                     : Frm_GridPrint::instance();
        if (previewWindow)
            QMetaObject::invokeMethod(previewWindow, "SetPageMode", Q_ARG(int, wanted));
    }

    WriteCurrLog(QStringLiteral("设置打印。 "), 1);
    // Kept for the next loading: Form_Load reads it for the preview and SetSetupObject selects it
    // in the list.
    gPrintZoom = qint16(Combo1->currentIndex());
}

// The preview is held as a plain QObject; when it is gone or is no SheetPageView the cast gives
// null, which ApplyZoom ignores.
void Frm_GridPrintDlg::GetZoom(int index)
{
    Frm_GridPrint::ApplyZoom(qobject_cast<spread::SheetPageView *>(m_preview.data()), index);
}

void Frm_GridPrintDlg::Option1_Click(int index)
{
    const bool pages = index == 3;
    for (QLineEdit *box : Text1)
        box->setEnabled(pages);
    if (pages)
        Text1.at(0)->setFocus();
}

// Runs after each key release in a page box, so a text that is no number, an emptied box included,
// turns into "1" at once.
void Frm_GridPrintDlg::Text1_KeyUp(int index)
{
    double value = 0;
    if (index >= 0 && index < Text1.size() && !gridPrintDlgNumber(Text1.at(index)->text(), value))
        Text1.at(index)->setText(QStringLiteral("1"));
}

void Frm_GridPrintDlg::Cmd_Print_Click()
{
    if (!m_grid)
        return;
    try {
        // The choice changes the grid's own printer in place, with no apply needed; PrintGrid
        // later prints on a copy of it. A TrappedError is logged and the dialog stays open.
        CommonDialogs::choosePrinter(this, PublicFunction_Bas::GridPrinter(*m_grid));
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("[ in Print ]"), 1);
    }
}

void Frm_GridPrintDlg::Command1_Click()
{
    // The editor is looked up by name in the registry; when none comes back the button does
    // nothing. It gets the grid before it is shown.
    QWidget *editor = WindowRegistry::Create(QStringLiteral("Frm_GridPrintSetup"), this);
    if (!editor)
        return;
    QMetaObject::invokeMethod(editor, "SetfpSpread", Q_ARG(QObject *, m_grid.data()));
    execModal(editor);
}

void Frm_GridPrintDlg::done(int result)
{
    // Closing lets go of the grid and the preview.
    m_grid.clear();
    m_preview.clear();
    QDialog::done(result);
}

void Frm_GridPrintDlg::showEvent(QShowEvent *event)
{
    centreOnOwner(this);
    QDialog::showEvent(event);
}

// Only watches: the key release still goes on to the box, because the base filter's answer is
// returned.
bool Frm_GridPrintDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease)
        for (int i = 0; i < Text1.size(); ++i)
            if (watched == Text1.at(i))
                Text1_KeyUp(i);
    return QDialog::eventFilter(watched, event);
}
