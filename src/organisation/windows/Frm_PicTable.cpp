/*
 * Shows the records of one ledger with their pictures, in a window with a collapsible side panel,
 * a list area and a message area. A single-shot timer starts the first ReadData, which fills one
 * shared model; LV (icons and lists) and LV_Report (a table) both show that model, and applyView
 * swaps them according to m_view and m_arrange. The right-click popup sends command ids to
 * RunCommand, which changes the view, reads again or opens the person window. Sizes are kept in
 * twips, and relayout derives each area from the window size and m_panelWidth. Controls must exist
 * before relayout can place them, and ReadData needs the list width that the layout stores.
 */
#include "organisation/windows/Frm_PicTable.h"

#include "organisation/windows/PanelBanner.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/BlobStore.h"
#include "db/DB_Base_cls.h"
#include "db/Pictures.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "query/FunForm_cls.h"
#include "widgets/SysButtons.h"
#include "widgets/TwipsPlacement.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString kStaffLedger = QStringLiteral("UseEmployee");
const QString kPhotoField = QStringLiteral("zp");
const QString kPersonWindow = QStringLiteral("Frm_InfoView");
const QString kPicTablePosition = QStringLiteral(" in [Frm_PicTable:CommandBars_Execute]");

// The measures from here to kReopenedPanelWidth are twips, the unit picTablePlace takes.
constexpr int kBannerWidth = 240;
constexpr int kSliderWidth = 105;
constexpr int kBarHostHeight = 390;
constexpr int kP1Height = 1455;
constexpr int kFr2Height = 735;
// Separates a closed panel from an open one in pic_Banner_Click; a width of exactly 150 ends up
// treated as open.
constexpr int kClosedPanelLimit = 150;
constexpr int kReopenedPanelWidth = 1965;
constexpr int kBannerSteps = 3;
constexpr QSize kLargeIconSize(64, 64);
constexpr QSize kSmallIconSize(16, 16);

// The commands of the popup, in its order.
struct PicTableCommand
{
    const char *key;
    const char *caption;
    // An id without a case in RunCommand falls into its default branch and does nothing.
    int id;
    qint16 right;
};
constexpr PicTableCommand kPicTableCommands[] = {
    {"Pop_ViewPic", "缩略图", 63, 34},       {"Pop_ViewBIco", "详细资料", 64, 35},
    {"Pop_ViewSIco", "小图标", 65, 36},      {"Pop_ViewList", "列表", 66, 37},
    {"Pop_ViewAmply", "无排列", 67, 37},     {"Pop_Nocollocate", "左排列", 68, 37},
    {"Pop_Leftcollocate", "顶端排列", 69, 37}, {"Pop_Topcollocate", "对齐图标", 70, 37},
    {"Pop_NewPerson", "新增人员", 71, 37},   {"Pop_Refresh", "刷新", 72, 37},
    {"Pop_Property", "属性", 73, 37},
};

// Places a control in twips of its parent; a negative size (a window made too small) leaves the
// control where it was and the layout goes on.
void picTablePlace(QWidget *widget, int left, int top, int width, int height)
{
    // Zero is let through on purpose of the layout: it is how a closed panel gets no width at all.
    if (!widget || width < 0 || height < 0)
        return;
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

int picTableTwips(int pixels)
{
    // Fifteen twips to the pixel, the ratio at 96 dpi (1440 / 96): a width of 627 pixels becomes
    // 9405.
    return pixels * 15;
}

QGroupBox *picTableFrame(QWidget *parent, const char *name, const QString &title)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// A hidden box of buttons without behaviour, as the window was designed with them.
QWidget *picTableButtonBox(QWidget *parent, const char *name, const QStringList &captions)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    int left = 0;
    for (const QString &caption : captions) {
        auto *button = new QPushButton(caption, box);
        button->setGeometry(tw(left), 0, tw(1200), tw(330));
        // A pitch of 1230 leaves a gap of 30 between buttons 1200 wide. Three captions end with
        // left at 3690, which becomes the width of the box, last gap included.
        left += 1230;
    }
    box->setGeometry(tw(60), tw(240), tw(left), tw(330));
    box->hide();
    return box;
}

} // namespace

Frm_PicTable::Frm_PicTable(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_PicTable"));
    setWindowTitle(QStringLiteral("人员管理"));
    resize(tw(9405), tw(7995));
    setWindowState(Qt::WindowMaximized);
    // The order of these two calls matters: buildControls makes BarHost, which buildCommandBars
    // uses as the parent of the bars.
    buildControls();
    buildCommandBars();

    m_funForm = std::make_unique<FunForm_cls>();
    m_funForm->setMainTable(kStaffLedger);
    // Without a database, its user tables or this ledger the pointer is null; m_photoField is then
    // not set here, and ReadData returns before it reads anything.
    const std::shared_ptr<TTable_Cls> ledger =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(kStaffLedger) : nullptr;
    if (ledger) {
        // The ledger's stored view gives the columns read; it goes by the ledger's caption.
        m_funForm->TypeFrom = FunForm_cls::TypeFromLedger;
        m_funForm->sName = ledger->TableCaption();
        m_funForm->setCaption(ledger->TableCaption());
        if (ledger->Fields_().Exists(kPhotoField))
            m_photoField = ledger->Fields_().Item(kPhotoField);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The first read runs from the event loop, half a second after construction, when the
    // relayout() below has already given m_listWidth a value. Later reads come from command 72.
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Frm_PicTable::Timer1_Timer);
    Timer1->start();
    relayout();
}

Frm_PicTable::~Frm_PicTable() = default;

void Frm_PicTable::buildControls()
{
    buildPanel();
    pic_Banner = new PanelBanner(this);
    pic_Banner->setObjectName(QStringLiteral("pic_Banner"));
    pic_Banner->setToolTip(QStringLiteral("单击隐藏面板"));
    connect(pic_Banner, &PanelBanner::clicked, this, &Frm_PicTable::pic_Banner_Click);
    pic_Slider = new QWidget(this);
    pic_Slider->setObjectName(QStringLiteral("pic_Slider"));
    pic_Slider->setCursor(Qt::SplitHCursor);
    buildRightSide();

    Command1 = twipsplace::placed(new QPushButton(QStringLiteral("Command1"), this), "Command1", 0, 0, 1215, 375);
    Command1->hide(); // covered by the panels as designed
    Pic_Temp = twipsplace::placed(new QWidget(this), "Pic_Temp", 0, 0, 615, 495);
    Pic_Temp->hide();

    // Created after everything else that relayout places, so once relayout finds BarHost set, the
    // other controls it touches exist too.
    BarHost = new QWidget(this);
    BarHost->setObjectName(QStringLiteral("BarHost"));
}

void Frm_PicTable::buildPanel()
{
    pic_Panel = new QWidget(this);
    pic_Panel->setObjectName(QStringLiteral("pic_Panel"));
    Fr2 = picTableFrame(pic_Panel, "Fr2", QStringLiteral("分类选择："));
    picTablePlace(Fr2, 60, 0, 2415, kFr2Height);
    Cmb_SelSort = twipsplace::placed(new QComboBox(Fr2), "Cmb_SelSort", 120, 300, 2175, 315);
    // Gets no geometry here: layoutPanel sizes the tree from the height of the panel, while the
    // combo box has a fixed place inside Fr2.
    TV_List = new QTreeWidget(pic_Panel);
    TV_List->setObjectName(QStringLiteral("TV_List"));
    TV_List->setHeaderHidden(true);
    TV_List->setToolTip(QStringLiteral("双击选取内容"));
}

void Frm_PicTable::buildRightSide()
{
    Pic_right = new QWidget(this);
    Pic_right->setObjectName(QStringLiteral("Pic_right"));
    Fr1 = picTableFrame(Pic_right, "Fr1", QStringLiteral("数据区域"));

    m_model = new QStandardItemModel(this);
    m_defaultIcon = style()->standardIcon(QStyle::SP_FileIcon);
    LV = new QListView(Fr1);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setModel(m_model);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setUniformItemSizes(true);
    LV_Report = new QTableView(Fr1);
    LV_Report->setObjectName(QStringLiteral("LV_Report"));
    LV_Report->setModel(m_model);
    // One selection for both views: the report view selects whole rows, the item column included.
    LV_Report->setSelectionModel(LV->selectionModel());
    LV_Report->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_Report->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_Report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_Report->verticalHeader()->hide();
    LV_Report->hide();
    // Mouse events of an item view arrive at its viewport, so eventFilter must watch the viewports
    // rather than the views themselves.
    LV->viewport()->installEventFilter(this);
    LV_Report->viewport()->installEventFilter(this);

    P1 = new QWidget(Pic_right);
    P1->setObjectName(QStringLiteral("P1"));
    F2 = picTableFrame(P1, "F2", QString());
    Pic_Out = picTableButtonBox(F2, "Pic_Out",
                                {QStringLiteral("生成Excel表单"), QStringLiteral("打印(&P)…"), QStringLiteral("数据导出")});
    // The index follows the order of creation, so 1 is the print button. Reordering the captions
    // above would move the tooltip to another button.
    Pic_Out->findChildren<QPushButton *>().at(1)->setToolTip(QStringLiteral("打印所有显示的记录"));
    Pic_Sel = picTableButtonBox(F2, "Pic_Sel",
                                {QStringLiteral("查找(&F)…"), QStringLiteral("定位(&L)…"), QStringLiteral("排序(&S)…"),
                                 QStringLiteral("器具信息汇总"), QStringLiteral("选择显示列")});
    Pic_Input = picTableButtonBox(F2, "Pic_Input",
                                  {QStringLiteral("增加(&A)"), QStringLiteral("修改(&C)"), QStringLiteral("删除(&D)"),
                                   QStringLiteral("刷新(&R)")});
    auto *inCells = new QCheckBox(QStringLiteral("表格里修改"), Pic_Input);
    inCells->hide();
    const QString operations[] = {QStringLiteral(" 录 入 "), QStringLiteral(" 查 看 "), QStringLiteral(" 输 出 ")};
    for (int n = 0; n < 3; ++n) {
        auto *label = twipsplace::placed(new QLabel(operations[n], F2), "Lab_Op", 120 + n * 900, 240, 840, 255);
        // The three labels were placed under one shared name; the number tells them apart, from
        // Lab_Op_0 at 120 to Lab_Op_2 at 1920.
        label->setObjectName(QStringLiteral("Lab_Op_%1").arg(n));
        Lab_Op.append(label);
    }
    Lab_Msg = new QPlainTextEdit(F2);
    Lab_Msg->setObjectName(QStringLiteral("Lab_Msg"));
    Lab_Msg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette dark = Lab_Msg->palette();
    dark.setColor(QPalette::Text, QColor(0x80, 0, 0));
    Lab_Msg->setPalette(dark);
}

void Frm_PicTable::buildCommandBars()
{
    OptionButtons = std::make_unique<SysButtons>();
    SysButtons &items = OptionButtons
                            ->Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"), SysButton::SubMenu, QString(), 0, 1)
                            ->SysButtons_();
    // The captions are UTF-8 in plain char arrays and need fromUtf8; the keys are pure ASCII, for
    // which QLatin1String is enough.
    for (const PicTableCommand &command : kPicTableCommands)
        items.Add(QLatin1String(command.key), QString::fromUtf8(command.caption), SysButton::FunctionItem,
                  QStringLiteral("1"), command.id, command.right);

    CommandBars = new xtp::CommandBars(BarHost);
    CommandBars->setObjectName(QStringLiteral("CommandBars"));
    connect(CommandBars, &xtp::CommandBars::Execute, this, [this](int id) { RunCommand(id); });
    if (CommandBars->Count() > 0)
        CommandBars->DeleteAll();
    PicTablePopup = CommandBars->AddPopupBar(QStringLiteral("Popu"));
    xtp::CommandBar *web = CommandBars->Add(QStringLiteral("Web"), xtp::BarBottom);
    // The type of a root picks its target: MainMenu goes to the bottom bar, SubMenu to the popup,
    // and other types are skipped. The DBOption root added above is a SubMenu, so its eleven
    // commands land in the popup.
    for (const SysButtons::Ptr &root : *OptionButtons) {
        xtp::CommandBar *target = root->bType == SysButton::MainMenu  ? web
                                  : root->bType == SysButton::SubMenu ? PicTablePopup
                                                                      : nullptr;
        if (!target || !root->hasChildren())
            continue;
        for (const SysButtons::Ptr &child : root->SysButtons_())
            target->Add(xtp::ControlButton, child->Action_Fun(), child->bCaption)->SetStyle(xtp::StyleIconAndCaption);
    }
    web->widget()->setVisible(true);
}

QString Frm_PicTable::BannerText() const
{
    return pic_Banner->text();
}

int Frm_PicTable::itemColumn() const
{
    // ReadData appends the items' column after the fields: with four fields in columns 0 to 3 the
    // result is 4. Before the first read the model has no columns, and max() turns the -1 into 0.
    return std::max(0, m_model->columnCount() - 1);
}

// --- reading ------------------------------------------------------------------------------------

QPixmap Frm_PicTable::rowPicture(const QVariant &value) const
{
    // Null and empty values both give a null pixmap, which ReadData replaces with the default
    // icon.
    if (value.isNull())
        return QPixmap();
    const QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty())
        return QPixmap();
    // A long picture lives in the file store; the field holds the reference to it.
    if (value.typeId() == QMetaType::QByteArray && bytes.size() == PublicFunction_Bas::kLargeValueRefSize)
        return QPixmap::fromImage(PublicFunction_Bas::GetDbPicByFieldValue(value));
    // A null image also becomes a null pixmap here, so the row still appears, with the default
    // icon.
    return QPixmap::fromImage(PublicFunction_Bas::LoadPictureFromBytes(bytes));
}

// Rebuilds the model with one column per field and one more for the items. The result is 0 on
// every path, so it tells a caller nothing about success. Both early returns come before the model
// is cleared, so the rows of the previous read stay on view.
qint16 Frm_PicTable::ReadData(const QString &unused)
{
    Q_UNUSED(unused);
    if (!m_photoField)
        return 0;
    const ado::RecordsetPtr rows = m_funForm->GetData(true, 0, 0, QString());
    if (!rows)
        return 0; // the data object has logged why
    ado::Fields fields = rows->Fields();
    const int count = fields.Count();

    // Resetting the model also drops the selection, so after a refresh a row must be chosen again
    // before its properties can be opened.
    m_model->clear();
    m_columnWidths.clear();
    QStringList headers;
    for (int j = 0; j < count; ++j) {
        headers << fields.Item(j).Name();
        // An equal share of the list width, in twips: 6750 over 8 fields is 843.75, stored as 844.
        // With no fields the loop is not entered, so there is no division by zero.
        m_columnWidths << int(std::lround(double(m_listWidth) / count));
    }
    headers << QString(); // the items' own column: key text and picture
    m_model->setHorizontalHeaderLabels(headers);
    for (int j = 0; j < count; ++j)
        m_model->setHeaderData(j, Qt::Horizontal, headers.at(j), Qt::UserRole);

    QString keyName;
    if (m_funForm->SelTable) {
        if (const std::shared_ptr<TField> key = m_funForm->SelTable->TKeyField())
            keyName = key->Name_Str();
    }
    // A negative index marks a missing column. Without a key column each row gets an empty key;
    // without a photo column each row gets the default icon.
    const int keyColumn = keyName.isEmpty() ? -1 : fields.indexOf(keyName);
    const int photoColumn = fields.indexOf(m_photoField->Name_Str());

    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        // True only on the first pass, since every pass appends a row; the old pictures are
        // dropped once, before the first new one is inserted.
        if (m_model->rowCount() == 0)
            iList.clear();
        const QString key = keyColumn < 0 ? QString()
                                          : PublicFunction_Bas::NzValue(fields.Item(keyColumn).Value()).toString();
        const QPixmap picture = photoColumn < 0 ? QPixmap() : rowPicture(fields.Item(photoColumn).Value());
        if (!picture.isNull())
            iList.insert(key, picture);
        QList<QStandardItem *> line;
        for (int j = 0; j < count; ++j) {
            auto *cell = new QStandardItem(PublicFunction_Bas::NzValue(fields.Item(j).Value()).toString());
            cell->setEditable(false);
            line << cell;
        }
        auto *item = new QStandardItem(picture.isNull() ? m_defaultIcon : QIcon(picture), key);
        // The key is stored under its own role besides being the visible text; openPersonWindow
        // reads it back through this role.
        item->setData(key, ItemKeyRole);
        item->setEditable(false);
        line << item;
        m_model->appendRow(line);
    }
    // Must come after the model is filled: applyView takes the item column from the column count
    // and the table's widths from m_columnWidths, and both have just changed.
    applyView();
    return 0;
}

void Frm_PicTable::Timer1_Timer()
{
    Timer1->stop();
    ReadData(QString());
}

// --- commands -----------------------------------------------------------------------------------

void Frm_PicTable::RunCommand(int id)
{
    // View and arrangement are separate settings that persist. An arrangement chosen while the
    // list or the table is showing is remembered and takes effect at the next icon view. Cases
    // that end in break share the applyView() at the bottom.
    switch (id) {
    case 63:
    case 64:
        m_view = LargeIcons;
        break;
    case 65:
        m_view = SmallIcons;
        break;
    case 66:
        m_view = List;
        break;
    case 67:
        m_view = Report;
        break;
    case 68:
        m_arrange = ArrangeNone;
        break;
    case 69:
        m_arrange = ArrangeLeft;
        break;
    case 70:
        m_arrange = ArrangeTop;
        break;
    case 71:
    case 73:
        openPersonWindow(id);
        return;
    case 72:
        m_arrange = ArrangeTop;
        // Applied before the read because ReadData can return early, without reaching its own
        // applyView(); the arrangement changes even then.
        applyView();
        ReadData(QString());
        return;
    default:
        return;
    }
    applyView();
}

void Frm_PicTable::applyView()
{
    const bool report = m_view == Report;
    LV->setVisible(!report);
    LV_Report->setVisible(report);
    if (report) {
        // The list covers the fields only, so the items' column gets no width here.
        for (int j = 0; j < m_columnWidths.size(); ++j)
            LV_Report->setColumnWidth(j, tw(m_columnWidths.at(j)));
        // The items' column repeats the key for the icon views, so the table hides it. The check
        // matters because itemColumn() answers 0 even for a model without columns.
        if (m_model->columnCount() > 0)
            LV_Report->setColumnHidden(itemColumn(), true);
        return;
    }
    // A list view shows a single column of its model. Left at column 0 it would show the first
    // field, which carries no picture.
    LV->setModelColumn(itemColumn());
    if (m_view == List) {
        LV->setViewMode(QListView::ListMode);
        LV->setIconSize(kSmallIconSize);
        LV->setFlow(QListView::TopToBottom);
        LV->setMovement(QListView::Static);
        LV->setWrapping(true);
        return;
    }
    // The icon views: the arrangement fills rows from the top or columns from the left; without
    // one the icons stay where they are put.
    LV->setViewMode(m_view == LargeIcons ? QListView::IconMode : QListView::ListMode);
    LV->setIconSize(m_view == LargeIcons ? kLargeIconSize : kSmallIconSize);
    // ArrangeLeft flows downwards and, with wrapping, continues in a new column to the right; the
    // other arrangements fill rows.
    LV->setFlow(m_arrange == ArrangeLeft ? QListView::TopToBottom : QListView::LeftToRight);
    LV->setMovement(m_arrange == ArrangeNone ? QListView::Free : QListView::Snap);
    // Fixed keeps the items in place when the view is resized, whereas Adjust lays them out again.
    LV->setResizeMode(m_arrange == ArrangeNone ? QListView::Fixed : QListView::Adjust);
    LV->setWrapping(true);
}

void Frm_PicTable::openPersonWindow(int id)
{
    // The pointer owns the window until execModalOnce takes it over, so each early return destroys
    // it unshown.
    std::unique_ptr<QWidget> person(WindowRegistry::Create(kPersonWindow, nullptr));
    if (!person)
        return;
    if (id == 73) {
        // In the table a selected row yields one index per column, in LV just one. They share the
        // same row, so the first is enough, and the key is then fetched from the items' column.
        const QModelIndexList chosen = LV->selectionModel()->selectedIndexes();
        if (chosen.isEmpty()) {
            MessageHandler::current().showTip(QStringLiteral("请选择列表"), 2, SysInfo ? SysInfo->sSysName : QString());
            return;
        }
        const QString key = m_model->index(chosen.first().row(), itemColumn()).data(ItemKeyRole).toString();
        person->setWindowTitle(QStringLiteral("用户属性"));
        // The key ends in three characters of its own; a shorter key gives no tag.
        person->setProperty("Tag", key.size() < 3 ? QString() : key.left(key.size() - 3));
        // The tag is set before this call, so initializeData can already find it. A key of seven
        // characters leaves its first four as the tag; one of exactly three leaves an empty tag.
        try {
            CallByName(person.get(), "initializeData", {});
        } catch (const TrappedError &error) {
            PublicFunction_Bas::LogError(error, kPicTablePosition, 1);
            return;
        }
    } else {
        person->setWindowTitle(QStringLiteral("新建立用户"));
    }
    // A widget still holding the mouse grab would keep receiving the mouse events meant for the
    // modal window.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    execModalOnce(std::move(person));
}

bool Frm_PicTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == LV->viewport() || watched == LV_Report->viewport())) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton && PicTablePopup)
            PicTablePopup->ShowPopup(mouse->globalPosition().toPoint());
    }
    // The release is passed on even after the popup was shown, so the views still handle it
    // themselves.
    return QWidget::eventFilter(watched, event);
}

// --- the side panel and the layout --------------------------------------------------------------

void Frm_PicTable::setPanelWidth(int twips)
{
    m_panelWidth = std::max(0, twips);
    // The layout is done before the signal goes out, so receivers find the controls at their new
    // places.
    relayout();
    emit PanelWidthChanged(m_panelWidth);
}

void Frm_PicTable::pic_Banner_Click()
{
    // m_panelSavedWidth is the width to open to, and zero means none is stored. A narrow panel
    // with nothing stored gets the default of 1965; a wide one has any stored width cleared, which
    // sends it to the closing branch. Closing from 1965 stores 1965, and the next click finds
    // width 0 and opens to that value again.
    const int width = m_panelWidth;
    if (width <= kClosedPanelLimit && m_panelSavedWidth == 0)
        m_panelSavedWidth = kReopenedPanelWidth;
    if (width >= kClosedPanelLimit && m_panelSavedWidth != 0)
        m_panelSavedWidth = 0;
    if (m_panelSavedWidth != 0) {
        for (int i = 1; i <= kBannerSteps; ++i) {
            // Opening to 1965 goes through 655 and 1310 and ends at exactly 1965.
            setPanelWidth(int(std::lround(double(i) / kBannerSteps * m_panelSavedWidth)));
            // Paints at once. A queued update() would wait for the event loop, and only the last
            // step would be seen.
            repaint();
        }
        m_panelSavedWidth = 0;
        pic_Banner->setToolTip(QStringLiteral("单击隐藏面板"));
    } else {
        m_panelSavedWidth = width;
        for (int i = 1; i <= kBannerSteps; ++i) {
            // The same steps backwards: from 1965 to 1310, 655 and 0.
            setPanelWidth(int(std::lround(double(kBannerSteps - i) / kBannerSteps * m_panelSavedWidth)));
            repaint();
        }
        pic_Banner->setToolTip(QStringLiteral("单击显示面板"));
    }
    // Judged by the width actually reached, after the steps, and not by the branch taken.
    pic_Banner->setText(m_panelWidth > 200 ? QStringLiteral("点击隐藏分类面板") : QStringLiteral("点击打开分类面板"));
    pic_Banner->Redraw();
}

void Frm_PicTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void Frm_PicTable::relayout()
{
    // A resize can ask for a layout before the controls exist; such a call does nothing.
    if (!Pic_right || !BarHost)
        return;
    const int windowWidth = picTableTwips(width());
    const int inner = picTableTwips(height()) - kBarHostHeight;
    picTablePlace(BarHost, 0, inner, windowWidth, kBarHostHeight);
    picTablePlace(pic_Panel, 0, 0, m_panelWidth, inner);
    picTablePlace(pic_Banner, m_panelWidth, 0, kBannerWidth, inner);
    const int sliderLeft = m_panelWidth + kBannerWidth;
    picTablePlace(pic_Slider, sliderLeft, 0, kSliderWidth, inner);
    // The right side takes what remains after panel, banner, slider and a gap of 100. With a
    // window of 9405 and a panel of 1965, sliderLeft is 2205, rightWidth is 6995 and Pic_right
    // starts at 2410.
    const int rightWidth = windowWidth - (sliderLeft + kSliderWidth + 100);
    picTablePlace(Pic_right, windowWidth - rightWidth, 0, rightWidth, inner);
    // Both helpers read back the sizes their parent widgets really have, so they must run after
    // the placing above.
    layoutPanel();
    layoutRight();
    // Overrides the width layoutRight has just given Lab_Msg and keeps the height, so it has to
    // stay after that call.
    if (rightWidth - 200 >= 0)
        Lab_Msg->resize(tw(rightWidth - 200), Lab_Msg->height());
}

void Frm_PicTable::layoutPanel()
{
    const int panelHeight = picTableTwips(pic_Panel->height());
    // The tree starts 50 below Fr2 and ends 50 above the bottom: a panel height of 7500 gives top
    // 785 and height 6665. For a closed panel the width is -20, so the tree keeps its last size
    // inside a panel of no width.
    picTablePlace(TV_List, 0, kFr2Height + 50, m_panelWidth - 20, panelHeight - kFr2Height - 100);
}

void Frm_PicTable::layoutRight()
{
    const int rightWidth = picTableTwips(Pic_right->width());
    const int rightHeight = picTableTwips(Pic_right->height());
    const int frameWidth = rightWidth - 50;
    // Leaves room for P1 below the frame: a height of 7500 gives a frame of 5995, P1 from 6015 to
    // 7470, and 30 to spare.
    const int frameHeight = rightHeight - kP1Height - 50;
    picTablePlace(Fr1, 0, 0, frameWidth, frameHeight);
    // Stored in twips for the column widths of the next ReadData; resizing the window does not
    // recompute the widths already in use.
    m_listWidth = std::max(0, frameWidth - 200);
    // The larger offset at the top keeps the view clear of the frame's title. Both views get the
    // same rectangle, so applyView only has to switch their visibility.
    picTablePlace(LV, 100, 300, frameWidth - 200, frameHeight - 400);
    picTablePlace(LV_Report, 100, 300, frameWidth - 200, frameHeight - 400);
    picTablePlace(P1, 0, frameHeight + 20, frameWidth, kP1Height);
    picTablePlace(F2, 0, 0, frameWidth, kP1Height);
    // Starts below the Lab_Op labels, which end at 495.
    picTablePlace(Lab_Msg, 60, 540, frameWidth - 100, kP1Height - 600);
}
