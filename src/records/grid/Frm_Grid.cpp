/*
 * Builds the record window's controls and takes it from construction through loading, first
 * activation and closing. The constructor creates the widgets and connects the grid's signals, but
 * reads no records. The first caption set runs Form_Load, which fixes the page size and starts the
 * one-shot timer. The first activation then reads the records, while the timer tick adds the
 * command bar, the filter panel and the user's stored layout. m_loaded, FirstActivatePending and
 * m_unloaded keep these stages from being repeated, and resize events pass through eventFilter to
 * the panels' own layout methods.
 */
#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "common/UIFont_Cls.h"
#include "controls/QvButton.h"
#include "controls/QvPressBar.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/grid/GridControls.h"
#include "records/grid/GridPictures.h"
#include "rights/CUser_cls.h"
#include "rights/UserSetting_Cls.h"
#include "script/Command_Cls.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

using GridControls::placed;
using GridControls::tolerant;

// The button carries no text, so the tool tip is the one place where its meaning can be read; the
// function and related-table templates pass an empty tip.
QvButton *squareButton(QWidget *parent, const char *name, int left, const QString &tip)
{
    auto *button = placed(new QvButton(parent), name, left, 0, 345, 345);
    button->setCaption(QString()); // picture buttons
    button->setToolTip(tip);
    return button;
}

} // namespace

// The window does not know its ledger or query yet. The opener must still give it the key and the
// set-up, so nothing here may depend on FormConfig being filled.
Frm_Grid::Frm_Grid(QWidget *parent)
    : QWidget(parent)
    , UIFont(std::make_unique<UIFont_Cls>())
{
    setObjectName(QStringLiteral("Frm_Grid"));
    // Closing destroys the object, so code that keeps a pointer to the window past its closing
    // needs one that notices the deletion, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // Creation: the empty-value label and the date-part words of the index tree.
    m_treeTexts = (QStringLiteral("[无]") + QStringLiteral(",年,月")).split(QLatin1Char(','));
    m_emptyValueLabel = QStringLiteral("[无]");
    followSaves();
}

Frm_Grid::~Frm_Grid()
{
    // A count still running answers nobody.
    if (m_paging.pendingCount)
        m_paging.pendingCount->disconnect(this);
}

// The order matters: a parent is made before its children, and the wiring at the end needs the
// finished widgets. The main panels meet without a gap: the left one is 2355 wide, the slider
// starts there and is 120 wide, and the grid panel starts at 2475.
void Frm_Grid::buildControls()
{
    resize(tw(12000), tw(8000));
    // Filled before the first button asks for a picture. QList::value answers an empty icon for an
    // index it lacks, so a later fill would leave the buttons blank without an error.
    Imglist = GridPictures::imageList();

    Pic_Left = placed(new QWidget(this), "Pic_Left", 0, 0, 2355, 8000);
    ImgCob = new QComboBox(Pic_Left);
    ImgCob->setObjectName(QStringLiteral("ImgCob"));
    TreeV = new QTreeWidget(Pic_Left);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    setupIndexTree();
    Pic_Left->installEventFilter(this);

    pic_Slider = placed(new QWidget(this), "pic_Slider", 2355, 0, 120, 8000);
    QvButTL = placed(new QvButton(pic_Slider), "QvButTL", 0, 3960, 195, 735);
    QvButTL->setCaption(QString());

    Pic_right = placed(new QWidget(this), "Pic_right", 2475, 0, 9400, 8000);
    Pic_right->installEventFilter(this);
    QvCt1 = placed(new QWidget(Pic_right), "QvCt1", 0, 0, 9400, 7000);
    QvCopt = placed(new QLabel(QStringLiteral("台帐记录"), QvCt1), "QvCopt", 600, 60, 3000, 285);
    QFont captionFont = QvCopt->font();
    captionFont.setBold(true);
    QvCopt->setFont(captionFont);
    // The three mode buttons stand 360 apart and are 345 wide, which leaves a gap of 15 between
    // them. The last one ends at 720 + 345 = 1065, inside the strip's 1095.
    Picture1 = placed(new QWidget(QvCt1), "Picture1", 3800, 0, 1095, 345);
    QvBut_View = squareButton(Picture1, "QvBut_View", 0, QStringLiteral("状态：查看"));
    QvBut_Edit = squareButton(Picture1, "QvBut_Edit", 360, QStringLiteral("状态：编辑"));
    QvBut_Seling = squareButton(Picture1, "QvBut_Seling", 720, QStringLiteral("状态：选择"));
    QvBut_View->setPictureNormal(Imglist.value(GridPictures::ViewModeBrowse).pixmap(20, 20));
    QvBut_Edit->setPictureNormal(Imglist.value(GridPictures::ViewModeEdit).pixmap(20, 20));
    QvBut_Seling->setPictureNormal(Imglist.value(GridPictures::ViewModeSelect).pixmap(20, 20));
    Picture1->hide();
    QvBut_Option.append(squareButton(QvCt1, "QvBut_Option", 8500, QString()));
    QvBut_Option.first()->hide();
    QvButRale.append(squareButton(QvCt1, "QvButRale", 8000, QString()));
    QvButRale.first()->hide();
    buildFilterFrame();
    PicColor = placed(new QWidget(QvCt1), "PicColor", 5000, 360, 2400, 1200);
    PicColor->hide();
    PicSort = placed(new QLabel(QvCt1), "PicSort", 300, 60, 240, 240);
    PicSort->hide();
    fpSpd_Grid = placed(new spread::SheetView(QvCt1), "fpSpd_Grid", 5, 360, 9390, 6600);

    Pic_Bottom = placed(new QWidget(Pic_right), "Pic_Bottom", 0, 7050, 9400, 495);
    // The bars start empty; InitCommandBars fills them on the timer tick. The handler can be
    // connected now because it hangs on the container and not on a single button.
    CmdBars = new xtp::CommandBars(Pic_Bottom);
    connect(CmdBars, &xtp::CommandBars::Executed, this, &Frm_Grid::CmdBars_Execute);
    TabControl = placed(new QTabWidget(Pic_right), "TabControl", 10, 7600, 9370, 2000);
    TabControl->hide();
    PicPage = placed(new QWidget(Pic_right), "PicPage", 0, 6922, 9400, 255);
    Label2 = placed(new QLabel(QStringLiteral("分页选择:"), PicPage), "Label2", 60, 20, 880, 225);
    // The template takes position 0, so that a label's position in the list equals its page
    // number. eventFilter relies on this when it turns a clicked label into a page.
    Lab_PageNumber.append(makePageLabel(0));

    QvPBar = placed(new QvPressBar(this), "QvPBar", 2800, 3000, 8000, 255);
    QvPBar->hide();
    ImgInfo = placed(new QWidget(this), "ImgInfo", 0, 0, 255, 255);
    ImgInfo->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &Frm_Grid::Timer1_Timer);

    connect(fpSpd_Grid, &spread::SheetView::dataColumnConfigured, this, &Frm_Grid::fpSpd_Grid_ColumnConfigured);
    connect(fpSpd_Grid, &spread::SheetView::dataFill, this, &Frm_Grid::fpSpd_Grid_DataFill);
    connect(fpSpd_Grid, &spread::SheetView::dataLoaded, this, &Frm_Grid::fpSpd_Grid_DataLoaded);
    connect(fpSpd_Grid, &spread::SheetView::leaveRow, this, [this](int, int) { fpSpd_Grid_LeaveRow(); });
    connect(fpSpd_Grid, &spread::SheetView::cellClicked, this, &Frm_Grid::fpSpd_Grid_Click);
    connect(fpSpd_Grid, &spread::SheetView::cellDoubleClicked, this, &Frm_Grid::fpSpd_Grid_DblClick);
    connect(fpSpd_Grid, &spread::SheetView::keyUp, this,
            [this](int key, Qt::KeyboardModifiers) { fpSpd_Grid_KeyUp(key); });
    connect(fpSpd_Grid, &spread::SheetView::mouseReleased, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) {
                fpSpd_Grid_MouseUp(button, pos);
            });
    connect(fpSpd_Grid, &spread::SheetView::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint &pos) { fpSpd_Grid_MouseMove(pos); });
    // A column move is just noted in a flag here; no layout is stored at this moment.
    connect(fpSpd_Grid, &spread::SheetView::columnMoved, this, [this](int, int) { m_events.ColumnsMoved = true; });
    setupEditing();
    // Comes last because it wires the view buttons, the collapse button, the slider and the
    // input-setting box, which must exist by then.
    buildPanelControls();
}

// Index 0 gives the template, named "Lab_PageNumber" with the text "1" from max(0, 1). Index 3
// gives "Lab_PageNumber_3" with the text "3". Each label starts hidden at the same place, and its
// clicks arrive through eventFilter, since a QLabel has no click signal.
QLabel *Frm_Grid::makePageLabel(int index)
{
    auto *label = placed(new QLabel(QString::number(std::max(index, 1)), PicPage),
                         index == 0 ? "Lab_PageNumber" : nullptr, 960, 20, 120, 225);
    if (index > 0) {
        label->setObjectName(QStringLiteral("Lab_PageNumber_%1").arg(index));
        label->setText(QString::number(index));
    }
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignCenter);
    label->installEventFilter(this);
    label->setVisible(false);
    return label;
}

// --- life cycle ---------------------------------------------------------------------------------------

void Frm_Grid::LetsfKey(const QString &key)
{
    m_windowKey = key;
}

QString Frm_Grid::rightKey() const
{
    return PublicFunction_Bas::GetAfterLast(m_windowKey, QStringLiteral(","));
}

// Never answers null, which is why the methods here use the result without a check.
std::shared_ptr<FunForm_cls> Frm_Grid::FormConfig()
{
    if (!m_formConfig)
        m_formConfig = std::make_shared<FunForm_cls>();
    return m_formConfig;
}

// Looked up on each call and not kept, so a ledger that has left the catalogue is noticed. It also
// answers null while there is no database object or table list.
std::shared_ptr<TTable_Cls> Frm_Grid::mainLedger()
{
    return gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(FormConfig()->MainTable()) : nullptr;
}

QString Frm_Grid::windowCaption()
{
    const std::shared_ptr<TTable_Cls> ledger = mainLedger();
    if (!ledger)
        throw TrappedError::objectNotSet();
    const QString caption = FormConfig()->Caption();
    return caption.isEmpty() ? ledger->TableCaption() : caption;
}

// Later calls change just the title. If windowCaption throws, m_loaded stays false, so the next
// successful call still loads the window.
void Frm_Grid::SetWindowCaption()
{
    setWindowTitle(windowCaption());
    if (!m_loaded)
        Form_Load();
}

void Frm_Grid::Form_Load()
{
    m_loaded = true;
    FirstActivatePending = true;
    SetupInputSettingBox();
    LoadVMFieldDrive();
    if (gCurrUser && !m_userSetting)
        m_userSetting = std::make_unique<UserSetting_Cls>(gCurrUser->GetUserSetting(rightKey()));
    // A missing user setting and a stored count of 0 both mean 4000 records a page. With that
    // size, 10000 records fall into pages of 4000, 4000 and 2000.
    m_pageSize = m_userSetting && m_userSetting->DataCountUS() != 0 ? m_userSetting->DataCountUS() : 4000;
    QvPBar->hide();
    PicPage->hide();
    pic_Slider->resize(8, pic_Slider->height());
    // QRect::right() is the last pixel inside the panel, hence the + 1: a panel at 0 that is 157
    // pixels wide has right() 156, and the slider starts at 157.
    pic_Slider->move(Pic_Left->geometry().right() + 1, 0);
    SetupGridDefaults();
    GroupOpenPicture = Imglist.value(GridPictures::GroupOpen).pixmap(16, 16);
    GroupClosedPicture = Imglist.value(GridPictures::GroupClosed).pixmap(16, 16);
    FormConfig()->ViewForm = this;
    InitColorPic();
    // The tick needs the event loop, so it cannot interrupt the rest of this method or the
    // opener's code that called it.
    Timer1->start();
    WriteCurrLog(QStringLiteral("打开【") + FormConfig()->Caption() + QStringLiteral("】"), 4);
}

void Frm_Grid::SetupGridDefaults()
{
    spread::SheetModel *sheet = fpSpd_Grid->sheet();
    sheet->setLocked(spread::SheetRange(-1, -1), true);
    sheet->setProtect(true);
    // Turns on the event that fpSpd_Grid_DataFill, connected in buildControls, answers; it has to
    // be on before the first read binds data.
    fpSpd_Grid->setDataFillEvent(true);
    fpSpd_Grid->setFrameShape(QFrame::NoFrame);
}

void Frm_Grid::Form_Activate()
{
    if (FirstActivatePending) {
        // Cleared before the work starts, so another activation arriving during the read does not
        // start it again.
        FirstActivatePending = false;
        // The first page, the index list and the related buttons read on one session.
        const ConnectionHold oneSession(gDBBase);
        tolerant([this] { QvPBar->hide(); });
        SortChanged = false;
        tolerant([this] {
            // A grid that already has a data source is not read a second time; the index picker
            // below is guarded in the same way by its count.
            if (!fpSpd_Grid->dataSource())
                ShowData();
        });
        tolerant([this] {
            if (ImgCob->count() == 0)
                InitIndexCombo();
        });
        tolerant([this] { buildRelatedButtons(); });
        // Runs after the related buttons are built, so the layout takes them into account.
        tolerant([this] { Pic_right_Resize(); });
    }
    // Done on every activation, not just the first.
    tolerant([this] { PlaceViewButtons(); });
}

void Frm_Grid::Timer1_Timer()
{
    Timer1->stop();
    // A failing step is logged and ends the tick; the window stays open.
    try {
        InitCommandBars();
        const std::shared_ptr<FunForm_cls> config = FormConfig();
        // The filter panel belongs to saved queries; a ledger's window skips this block and goes
        // straight to the stored layout.
        if (config->TypeFrom == FunForm_cls::TypeFromQuery && !config->KeyStr.isEmpty() && gReminds) {
            const std::shared_ptr<RemindSub_Cls> query = gReminds->Item(config->KeyStr);
            if (query && !query->InputField.isEmpty()) {
                Fr1->show();
                BuildFilterPanel(query->InputField);
                // Lets pending events of the newly shown frame run before the panel is laid out.
                // Other handlers of the window can therefore run in the middle of this tick.
                QCoreApplication::processEvents();
            }
            Pic_right_Resize();
        }
        if (gCurrUser)
            ApplyUIFrmStr(gCurrUser->GetPameStr(config->KeyStr, QStringLiteral("UIFRM")));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in [Frm_Grid:Timer1_Timer]"), 1);
    }
}

bool Frm_Grid::event(QEvent *e)
{
    if (e->type() == xtp::TabWorkspace::ChildActivatedEvent()) {
        Form_Activate();
        return true;
    }
    return QWidget::event(e);
}

void Frm_Grid::closeEvent(QCloseEvent *e)
{
    // Its tab closed, or the main window unloading every window. Changes not saved are asked about
    // first: 取消 keeps the window open with them, and a main window closing stops there too.
    if (!m_unloaded && !SettleUnsavedChanges()) {
        // An ignored close event keeps the window open, and so the delete-on-close attribute does
        // not take effect.
        e->ignore();
        return;
    }
    // The closing steps run while the controls still exist; deletion follows once the close is
    // accepted.
    Form_Unload();
    QWidget::closeEvent(e);
}

void Frm_Grid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    tolerant([this] {
        const int height = this->height();
        Pic_Left->resize(Pic_Left->width(), height);
        pic_Slider->resize(pic_Slider->width(), height);
        // The grid panel takes what is left, less a margin of 120 twips. With a window 800 pixels
        // wide, a slider whose right() is 164 and a margin of 8 pixels, it starts at 165 and is
        // 800 - 164 - 1 - 8 = 627 wide. The lower bound of 0 keeps a very narrow window from
        // giving a negative width.
        Pic_right->setGeometry(pic_Slider->geometry().right() + 1, 0,
                               std::max(0, width() - pic_Slider->geometry().right() - 1 - tw(120)), height);
    });
}

// Resizes are passed on to the base class after the layout, while a left click on a page label is
// consumed here.
bool Frm_Grid::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize) {
        if (watched == Pic_right)
            tolerant([this] { Pic_right_Resize(); });
        else if (watched == Pic_Left)
            tolerant([this] { Pic_Left_Resize(); });
    } else if (e->type() == QEvent::MouseButtonRelease) {
        // For a widget that is not a label the cast gives null, which is not in the list, so the
        // result is -1 and the event goes on untouched.
        const int page = Lab_PageNumber.indexOf(qobject_cast<QLabel *>(watched));
        if (page >= 0 && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            Lab_PageNumber_Click(page);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
