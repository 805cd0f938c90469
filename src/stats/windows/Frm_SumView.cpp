/*
 * Shows one statistic as a cross table and runs the commands a user can give on it. The
 * constructor builds the controls; SetConfig then binds the statistic and runs the load steps,
 * which fill the command strip and popup, the filter bar and the layout. Strip buttons and popup
 * entries both end in RunAction, which passes a command id to a method here or to the statistic. A
 * count or sum goes through RefreshCrossTable, whose new data source leads to gridLoaded and the
 * totals. Closing or destroying the window stores a font chosen here and releases the statistic,
 * after which the window is not loaded again.
 */
#include "stats/windows/Frm_SumView.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "common/UIFont_Cls.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "stats/AnalyzeData_Cls.h"
#include "core/TolerantStep.h"
#include "stats/windows/Frm_SumFrame.h"
#include "widgets/CommonDialogs.h"
#include "widgets/GridExport.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/SysButtons.h"
#include "widgets/TwipsPlacement.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontInfo>
#include <QGroupBox>
#include <QResizeEvent>

#include <algorithm>
#include <exception>

using twipsplace::placed;

namespace {

// These sizes are in twips and are converted with tw() where a widget is placed. The frame and
// strip heights are used by both buildControls and relayout, so a change here moves the grid as
// well.
constexpr int kSumViewFrameHeight = 1130;
constexpr int kSumViewStripHeight = 495;
constexpr int kSumViewButtonWidth = 1545;
constexpr int kSumViewButtonHeight = 380;
const char *const kSumViewActionPlace = "[in Sum Action ]";

// The pictures of the strip and the popup, by number.
xtp::ImageList sumViewPictures()
{
    struct Picture
    {
        int number;
        QRgb colour;
        const char *glyph;
    };
    // InitOptionButtons names its pictures by these numbers, written as text: the strip item with
    // picture "8" gets the orange tile 数. A number used there needs a row here to have an icon.
    static const Picture pictures[] = {
        {3, qRgb(0x2E, 0x7D, 0x32), "和"},  {4, qRgb(0x15, 0x65, 0xC0), "邮"},  {5, qRgb(0x45, 0x5A, 0x64), "印"},
        {6, qRgb(0x00, 0x83, 0x8F), "出"},  {7, qRgb(0x6A, 0x1B, 0x9A), "字"},  {8, qRgb(0xEF, 0x6C, 0x00), "数"},
        {9, qRgb(0x5D, 0x40, 0x37), "列"},  {10, qRgb(0x30, 0x3F, 0x9F), "表"}, {11, qRgb(0x00, 0x69, 0x5C), "图"},
        {12, qRgb(0xAD, 0x14, 0x57), "示"}, {13, qRgb(0x55, 0x8B, 0x2F), "选"}, {14, qRgb(0x01, 0x57, 0x9B), "助"},
        {209, qRgb(0xC6, 0x28, 0x28), "%"}, {210, qRgb(0x2E, 0x7D, 0x32), "Σ"}, {211, qRgb(0x15, 0x65, 0xC0), "均"},
        {212, qRgb(0x61, 0x61, 0x61), "总"}, {213, qRgb(0xEF, 0x6C, 0x00), "明"},
    };
    xtp::ImageList images;
    for (const Picture &p : pictures)
        images.SetIcon(p.number, xtp::ImageList::TileIcon(p.colour, QString::fromUtf8(p.glyph)));
    return images;
}

} // namespace

Frm_SumView::Frm_SumView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_SumView"));
    setWindowTitle(QStringLiteral("统计窗口"));
    setWindowState(Qt::WindowMaximized);
    setBackColor(this, QColor(254, 247, 243));
    buildControls();
}

// The body runs before Qt deletes the child widgets, so Form_Unload can still use the command bars
// and the grid. A window destroyed without having been closed stores its font here; after a close
// the call returns at once.
Frm_SumView::~Frm_SumView()
{
    Form_Unload();
}

void Frm_SumView::buildControls()
{
    // The window is still hidden here, so Qt holds the resize event back until it is shown. By
    // then the controls that relayout uses exist.
    resize(tw(12000), tw(8000));
    ImgList = sumViewPictures();
    Fr1 = placed(new QGroupBox(QStringLiteral("条件 选择"), this), "Fr1", 50, 50, 11800, kSumViewFrameHeight);
    // The strip starts below the frame: 50 + 1130 + 50 = 1230 twips from the top, and with its
    // height of 495 ends at 1725.
    Pic_oPTION = placed(new QWidget(this), "Pic_oPTION", 50, 50 + kSumViewFrameHeight + 50, 11800, kSumViewStripHeight);
    // This first button is the pattern for the strip: InitOptionButtons copies its font and size
    // to the buttons it adds, then shows this one as the first command. It stays hidden until it
    // has a caption and a command.
    auto *first = placed(new QvButton(Pic_oPTION), "QvBut_Option_0", 100, 60, kSumViewButtonWidth, kSumViewButtonHeight);
    QFont buttonFont(QStringLiteral("宋体"));
    buttonFont.setPointSize(9);
    first->setFont(buttonFont);
    first->hide();
    QvBut_Option << first;

    fpSpd_grid = placed(new spread::SheetView(this), "fpSpd_grid", 50, 1825, 11800, 5000);
    connect(fpSpd_grid, &spread::SheetView::dataLoaded, this, &Frm_SumView::gridLoaded);
    // The menu's 显示明细 shows the records behind the active cell: the cell right-clicked becomes it,
    // as a person expects of the cell the menu came up on.
    connect(fpSpd_grid, &spread::SheetView::cellRightClicked, this, [this](int col, int row, const QPoint &) {
        // A column or row below 1 is no data cell, so the active cell stays where it was.
        if (col >= 1 && row >= 1)
            fpSpd_grid->setActiveCell(col, row);
    });
    connect(fpSpd_grid, &spread::SheetView::mouseReleased, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) { gridMouseReleased(button, pos); });

    CommandBars = new xtp::CommandBars(static_cast<QWidget *>(this));
    CommandBars->setObjectName(QStringLiteral("CommandBars"));
    connect(CommandBars, &xtp::CommandBars::Execute, this, [this](int id, const QString &, const QString &) { RunAction(id); });

    // Element 0 of each panel array is part of the design.
    loadDatePanel(0);
    loadValuePanel(0);
}

void Frm_SumView::LetsfKey(const QString &lKey)
{
    m_funKey = lKey;
}

// The load steps run for the first statistic alone. A later call swaps the statistic and the title
// and leaves the strip, the filter bar and the font as they are.
bool Frm_SumView::SetConfig(std::shared_ptr<AnalyzeData_Cls> statistic)
{
    if (!statistic)
        return false;
    m_statistic = std::move(statistic);
    setWindowTitle(QStringLiteral("[统计]") + m_statistic->Name);
    if (!m_loaded) {
        // Set before the load, so that Form_Load cannot be entered a second time through
        // SetConfig, even if it throws.
        m_loaded = true;
        Form_Load();
    }
    return true;
}

void Frm_SumView::Form_Load()
{
    if (!m_commands)
        InitOptionButtons();
    // The cross table is read-only: what the user types stays on the sheet.
    fpSpd_grid->setDataWriteBack(false);
    // The statistic's own font is applied without being kept in m_font. m_fontState therefore
    // stays 0, and closing the window writes nothing back unless the user chooses a font.
    if (!m_font)
        tolerantStep([&] { ApplyFont(m_statistic->TableFont()); });
    tolerantStep([&] {
        // Element 1 is the sum button, because 统计总和 is the second entry of stripItems. The size
        // test covers a strip that holds just the first button.
        const qint32 type = m_statistic->GetSumColType();
        // No sum of a measure that is no number, nor of one the user may not see.
        if (QvBut_Option.size() > 1)
            QvBut_Option[1]->setEnabled((type == 0 || type == -1) && hiddenCaption(m_statistic->SumCol).isEmpty());
    });
    // The filter panels must exist before relayout at the end, which gives them their places in
    // the frame.
    BuildFilterBar();
    tolerantStep([&] { WriteCurrLog(QStringLiteral("打开统计 【") + m_statistic->Name + QStringLiteral("】  "), 4); });
    relayout();
}

// ---- the command strip and the popup

void Frm_SumView::InitOptionButtons()
{
    // The commands are first described as two lists, one for the strip and one for the popup, and
    // the widgets are then made from these. Form_Load takes a set m_commands as the sign that this
    // has been done.
    m_commands = std::make_unique<SysButtons>();
    const SysButtons::Ptr strip =
        m_commands->Add(QStringLiteral("DBOut"), QStringLiteral("记录输出"), SysButton::FunctionItem, QString(), 0, 0);
    const SysButtons::Ptr popup =
        m_commands->Add(QStringLiteral("PopuMenu"), QStringLiteral("记录操作"), SysButton::SubMenu, QString(), 0, 0);
    struct Item
    {
        const char *key;
        const char *caption;
        const char *picture;
        int id;
    };
    // The order here is the order of the buttons from left to right. Form_Load reaches the sum
    // button by its position, so that entry has to stay second.
    static const Item stripItems[] = {
        {"StatAction", "统计数量", "8", ActionCount},       {"StatActionSum", "统计总和", "3", ActionSum},
        {"ExportFile", "导出到文件", "6", ActionExport},    {"SelectFont", "字体设定", "7", ActionFont},
        {"PrintRecords", "打印", "5", ActionPrint},         {"SendMail", "发送Mail", "4", ActionMail},
        {"SumFrame", "统计示图", "12", ActionFrame},        {"SumHelpWord", "使用帮助", "14", ActionHelp},
    };
    static const Item popupItems[] = {
        {"GetSumPartView", "显示明细", "213", ActionDetail}, {"GAddRecordmenu", "合计", "210", ActionTotals},
        {"AddRecordmenu", "平均数", "211", ActionAverages},  {"UpDataRecordmenu", "分布率", "209", ActionShares},
    };
    for (const Item &item : stripItems)
        strip->SysButtons_().Add(QLatin1String(item.key), QString::fromUtf8(item.caption), SysButton::FunctionItem,
                                 QLatin1String(item.picture), item.id, 0);
    for (const Item &item : popupItems)
        popup->SysButtons_().Add(QLatin1String(item.key), QString::fromUtf8(item.caption), SysButton::FunctionItem,
                                 QLatin1String(item.picture), item.id, 0);

    int element = 0;
    int left = 100;
    for (const SysButtons::Ptr &child : strip->SysButtons_()) {
        QvButton *button = nullptr;
        // Buttons that exist already are reused, beginning with the hidden element 0; the rest are
        // created. Eight strip items thus end up as eight buttons, not nine.
        if (element < QvBut_Option.size()) {
            button = QvBut_Option[element];
        } else {
            button = new QvButton(Pic_oPTION);
            button->setObjectName(QStringLiteral("QvBut_Option_%1").arg(element));
            button->setFont(QvBut_Option.first()->font());
            button->resize(QvBut_Option.first()->size());
            QvBut_Option << button;
        }
        button->setToolTip(child->bCaption);
        button->setCaption(child->bCaption);
        bool numeric = false;
        // The picture is kept as text, and one that is no number leaves the button with its
        // caption alone.
        const int picture = child->bPic.toInt(&numeric);
        if (numeric)
            button->setPictureNormal(ImgList.Icon(picture).pixmap(16, 16));
        button->setProperty("Tag", QString::number(child->Action_Fun()));
        // A reused button may still carry a handler from before; without this, one click would run
        // the command twice.
        disconnect(button, &QvButton::Click, this, nullptr);
        connect(button, &QvButton::Click, this, [this, button] {
            // The command is read from the tag at the moment of the click, so changing a button's
            // tag changes what it runs. A tag of "0" stands for no command.
            const QString tag = button->property("Tag").toString();
            if (tag.trimmed() != QLatin1String("0"))
                RunAction(tag.toInt());
        });
        button->move(tw(left), tw(60));
        // The step is the button's real width, with no gap between neighbours: with 1545 twips the
        // buttons begin at 100, 1645, 3190 and so on, give or take the rounding to pixels.
        left += twipsOf(button->width());
        button->show();
        ++element;
    }

    CommandBars->SetImageList(ImgList);
    // The old bars go first, so the popup is not added beside an earlier one. m_popup is set again
    // right after, since it would otherwise point to a deleted bar.
    CommandBars->DeleteAll();
    m_popup = CommandBars->Add(QStringLiteral("Popu"), xtp::BarPopup);
    for (const SysButtons::Ptr &child : popup->SysButtons_()) {
        xtp::CommandControl *control = m_popup->Add(xtp::ControlButton, child->Action_Fun(), child->bCaption);
        bool numeric = false;
        const int picture = child->bPic.toInt(&numeric);
        if (numeric)
            control->SetIconId(picture);
        control->SetStyle(xtp::StyleIconAndCaption);
    }
}

// ---- commands

void Frm_SumView::RunAction(int id)
{
    try {
        switch (id) {
        case ActionCount:
        case ActionSum:
            // Without a statistic a count or sum is silently passed over, while the three totals
            // below raise an error that is logged.
            if (m_statistic)
                RefreshCrossTable(id == ActionSum);
            break;
        case ActionExport:
            ExportToFile();
            break;
        case ActionFont:
            ChooseFont();
            break;
        case ActionPrint:
            PrintGrid();
            break;
        case ActionMail:
            sendMail();
            break;
        case ActionFrame:
            showFrame();
            break;
        case ActionHelp:
            showHelp();
            break;
        case ActionDetail:
            ShowDetailRows();
            break;
        case ActionTotals:
        case ActionAverages:
        case ActionShares:
            if (!m_statistic)
                throw TrappedError::objectNotSet();
            // The command id itself tells SetViewSum which kind is wanted, so these enum values
            // cannot be renumbered in this window alone.
            m_statistic->SetViewSum(*fpSpd_grid, id);
            break;
        default:
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QLatin1String(kSumViewActionPlace), 1, false);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())),
                                     QLatin1String(kSumViewActionPlace), 1, false);
    }
}

// The steps depend on their order: the filter is handed to the statistic, the old table is
// cleared, the user's rights are checked, and then the data is read. Because clearing comes before
// the check, a refused user is left with an empty grid and not with the previous table.
void Frm_SumView::RefreshCrossTable(bool isSum)
{
    if (!m_statistic)
        return;
    fpSpd_grid->setRedraw(false);
    // Its destructor turns redrawing on again however the method is left: at the end, on a
    // refusal, or when reading the data throws. Otherwise the grid would stay frozen.
    struct RedrawAgain
    {
        spread::SheetView *grid;
        ~RedrawAgain() { grid->setRedraw(true); }
    } redrawAgain{fpSpd_grid};
    m_statistic->UserWhere = GetFilterWhere();
    fpSpd_grid->setDataSource(nullptr);
    fpSpd_grid->sheet()->reset(0, 0);
    fpSpd_grid->setDataAutoFit(true);
    // Besides answering, this call gives the statistic the user's row condition, so it has to run
    // before GetSumData.
    const QString refusal = takeUserRights(isSum);
    if (!refusal.isEmpty()) {
        MessageHandler::current().showTip(refusal, 2, QString());
        return;
    }
    const ado::RecordsetPtr table = m_statistic->GetSumData(isSum);
    fpSpd_grid->setDataSource(table);
}

void Frm_SumView::gridLoaded()
{
    const ado::RecordsetPtr table = fpSpd_grid->dataSource();
    // With the data source taken away, as at the start of a refresh, there are no records to count
    // or total.
    if (!m_statistic || !table)
        return;
    // The sheet gets exactly one row for each record before the totals are made, so SetViewSum
    // starts from the data rows alone.
    fpSpd_grid->sheet()->setMaxRows(table->RecordCount());
    // Every refresh ends with the totals, whatever the user chose before.
    m_statistic->SetViewSum(*fpSpd_grid, ActionTotals);
}

void Frm_SumView::gridMouseReleased(Qt::MouseButton button, const QPoint &pos)
{
    Q_UNUSED(pos)
    if (button != Qt::RightButton || !fpSpd_grid->dataSource() || !m_popup)
        return;
    // The menu needs global coordinates, so the cursor's position is used and not the position in
    // the event.
    m_popup->ShowPopup(QCursor::pos());
}

void Frm_SumView::sendMail()
{
    QWidget *mail = WindowRegistry::Create(QStringLiteral("Frm_SendMail"), this);
    if (!mail)
        return;
    // From here the window belongs to this method, so it is also freed if CallByName throws;
    // execModalOnce then takes it over.
    std::unique_ptr<QWidget> owned(mail);
    // A plain widget with a parent would be drawn inside this window; the flag makes it a window
    // of its own.
    mail->setWindowFlag(Qt::Window, true);
    CallByName(mail, "SetData", {QVariant::fromValue<QObject *>(fpSpd_grid)});
    execModalOnce(std::move(owned));
}

void Frm_SumView::showFrame()
{
    auto frame = std::make_unique<Frm_SumFrame>(this);
    frame->SetSumConfig(m_statistic);
    execModalOnce(std::move(frame));
}

void Frm_SumView::showHelp()
{
    // No parent is given and the help is not modal, so it may stay open after this window has
    // closed. It therefore deletes itself on closing, unlike the mail window, whose owner is
    // passed on to execModalOnce.
    QWidget *help = WindowRegistry::Create(QStringLiteral("Frm_HelpWord"));
    if (!help)
        return;
    help->setAttribute(Qt::WA_DeleteOnClose);
    CallByName(help, "Let_StrKey", {m_funKey});
    help->setWindowModality(Qt::NonModal);
    help->show();
    help->raise();
}

// ---- font

void Frm_SumView::ChooseFont()
{
    // Cell (1, 1) speaks for the whole sheet, because ApplyFont gives the cells one common font
    // and colour.
    const spread::SheetModel &sheet = *fpSpd_grid->sheet();
    QColor colour = sheet.foreColor(1, 1);
    if (!colour.isValid())
        colour = fpSpd_grid->palette().color(QPalette::Text);
    const QFont preset = sheet.font(1, 1);
    // A cancelled dialog hands back its preset, which is taken as the choice all the same.
    const QFont chosen = CommonDialogs::chooseFont(this, preset).value_or(preset);
    // A font sized in pixels reports a point size of -1; QFontInfo then gives the size really
    // used. The result is stored as a whole number, so 10.5 becomes 11.
    const qreal points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : QFontInfo(chosen).pointSizeF();
    if (!m_font)
        m_font = std::make_unique<UIFont_Cls>();
    m_font->setFName(chosen.family());
    m_font->setfSize(qRound(points));
    m_font->setfBold(chosen.bold());
    m_font->setFItalic(chosen.italic());
    m_font->setFUnderline(chosen.underline());
    m_font->setFStrikethrough(chosen.strikeOut());
    // The chooser returns a font without a colour, so the colour read from the grid is kept;
    // ApplyFont would otherwise paint the cells with whatever the font object holds.
    m_font->setForeColor(qint32(vb::vbFromColor(colour)));
    // This mark makes Form_Unload write the font to the statistic.
    m_fontState = 6;
    ApplyFont(*m_font);
}

void Frm_SumView::ApplyFont(const UIFont_Cls &font)
{
    // A font without a family name counts as none, and the grid keeps its present look.
    if (font.FName().isEmpty())
        return;
    spread::SheetModel &sheet = *fpSpd_grid->sheet();
    // The range (-1, -1) addresses the whole sheet.
    const spread::SheetRange all(-1, -1);
    // Starting from the present font keeps what the new one leaves open: a size of 0 or less
    // leaves the point size unchanged.
    QFont shown = sheet.font(1, 1);
    tolerantStep([&] { shown.setFamily(font.FName()); });
    tolerantStep([&] {
        if (font.fSize() > 0)
            shown.setPointSize(font.fSize());
    });
    shown.setBold(font.fBold());
    shown.setItalic(font.FItalic());
    shown.setUnderline(font.FUnderline());
    shown.setStrikeOut(font.FStrikethrough());
    tolerantStep([&] { sheet.setFont(all, shown); });
    tolerantStep([&] { sheet.setForeColor(all, vb::colorFromVb(font.ForeColor())); });
}

// ---- print and export

void Frm_SumView::PrintGrid()
{
    // The grid's own header and footer win; an empty one is filled from the shared settings under
    // the statistic's name. The result has to be put back on the grid before the preview opens.
    spread::SheetPrintSettings options = PublicFunction_Bas::GridPrintOptions(*fpSpd_grid);
    PublicFunction_Bas::AllUserConfigStore *shared = PublicFunction_Bas::GetAllUserConfigStore();
    const QString name = m_statistic ? m_statistic->Name : QString();
    if (shared && options.header.isEmpty())
        options.header = shared->GetAllUserConfig(name, QStringLiteral("Header"));
    if (shared && options.footer.isEmpty())
        options.footer = shared->GetAllUserConfig(name, QStringLiteral("Footer"));
    PublicFunction_Bas::SetGridPrintOptions(*fpSpd_grid, options);
    // The empty key: the preview stores none of its settings.
    PublicFunction_Bas::ShowGridPrint(*fpSpd_grid, QString());
}

void Frm_SumView::ExportToFile()
{
    PublicFunction_Bas::RecordsExportSource source;
    source.owner = this;
    source.grid = fpSpd_grid;
    source.excelFromGrid = true;
    source.logBesideFile = true;
    PublicFunction_Bas::ExportRecordsToFile(source);
}

// ---- layout

void Frm_SumView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Works from top to bottom, each part taking its place from the one above, so the order of the
// three steps matters. It runs on each resize and at the end of the load, when the filter panels
// are new.
void Frm_SumView::relayout()
{
    const int width = twipsOf(this->width());
    const int height = twipsOf(this->height());
    tolerantStep([&] { Fr1->setGeometry(tw(50), tw(50), tw(std::max(0, width - 200)), tw(kSumViewFrameHeight)); });
    tolerantStep([&] {
        Pic_oPTION->setGeometry(tw(50), Fr1->y() + Fr1->height() + tw(50), tw(std::max(0, width - 200)),
                                tw(kSumViewStripHeight));
    });
    tolerantStep([&] {
        // At a height of 8000 twips this gives 8000 - 1130 - 495 - 550 = 5825. The grid starts at
        // 1775, so it ends at 7600 and leaves 400 below. In a very low window the result turns
        // negative and is raised to 0.
        const int gridHeight = height - twipsOf(Fr1->height()) - twipsOf(Pic_oPTION->height()) - 550;
        fpSpd_grid->setGeometry(tw(50), Pic_oPTION->y() + Pic_oPTION->height() + tw(50), Fr1->width(),
                                tw(std::max(0, gridHeight)));
    });
    layoutPanels(true);
    layoutPanels(false);
}

// Date panels form the upper row of the frame and value panels the lower one. Element 0 sets the
// spacing and must exist, which the constructor sees to. If it is 2000 twips wide, the panels
// shown stand at 50, 2150 and 4250.
void Frm_SumView::layoutPanels(bool dates)
{
    QWidget *design = dates ? m_dates.front().Pic_Date : m_values.front().Pic_Field;
    const int top = dates ? 180 : 630;
    const int step = twipsOf(design->width()) + 100;
    int left = 50;
    const std::size_t count = dates ? m_dates.size() : m_values.size();
    for (std::size_t i = 0; i < count; ++i) {
        QWidget *panel = dates ? m_dates[i].Pic_Date : m_values[i].Pic_Field;
        // A hidden panel takes no place, so the others close up. isVisible would not do here:
        // before the window itself is shown it is false for each panel, and the load may lay them
        // out at that time.
        if (panel->isHidden())
            continue;
        tolerantStep([&] { panel->move(tw(left), tw(top)); });
        left += step;
    }
}

// ---- unloading

void Frm_SumView::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A close that was refused leaves the window in use, so the statistic must stay bound.
    if (event->isAccepted())
        Form_Unload();
}

// Runs once, from the close or from the destructor, whichever comes first. The font is stored
// first, since both it and the statistic are let go further down.
void Frm_SumView::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_fontState == 6 && m_font && m_statistic)
        tolerantStep([&] { m_statistic->setTableFont(*m_font); });
    if (CommandBars)
        CommandBars->DeleteAll();
    m_popup = nullptr;
    m_font.reset();
    // The statistic is shared and may live on after this window, so its records are released
    // explicitly and not left to its destructor.
    if (m_statistic)
        m_statistic->DataSource.reset();
    m_statistic.reset();
    m_fieldTable.reset();
    // The pointer clears itself when the detail view is destroyed elsewhere, and deleting null
    // does nothing, so a view already gone needs no test.
    delete m_detailView.data();
}
