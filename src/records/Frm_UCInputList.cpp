/*
 * Runs the pop-up that offers values for a cell, from a grid of records or a calendar. SetMode
 * picks the view, sizes the window around it and places the settings panel. A double click, a date
 * click and Enter all end in chooseCurrentValue, which emits ActionBack and then calls the host's
 * BackFocus by name. Hiding keeps the window and its contents for the next display, while closing
 * drops the host and deletes the window. A host must be set through SetMode or SetFarther before a
 * choice can reach it.
 */
#include "records/Frm_UCInputList.h"

#include "base/Messages.h"
#include "controls/QvButton.h"
#include "controls/QvVbInput.h"
#include "core/CallByName.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "platform/ado/Field.h"
#include "platform/spread/SheetView.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/SharedPictures.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

using spread::SheetModel;

namespace {

// The QPointer turns null by itself when the closed window is deleted, which is how shared() knows
// to make a new one and isLoaded() answers without making any.
QPointer<Frm_UCInputList> g_sharedList;

constexpr int kPanelHeight = 280;     // twips
constexpr int kTwipsPerColUnit = 121; // a grid character unit
constexpr int kTwipsPerPoint = 20;
constexpr int kMaxRowsShown = 14;
constexpr int kCellMargin = 8; // pixels beside a fitted column's widest entry

} // namespace

// Only TrappedError is caught here; any other exception still leaves the event handler.
template <typename F>
void Frm_UCInputList::guarded(F &&action)
{
    try {
        action();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_UCInputList:chooseCurrentValue]"), 1);
    }
}

Frm_UCInputList::Frm_UCInputList(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Frm_UCInputList"));
    setAttribute(Qt::WA_DeleteOnClose); // Esc unloads; the next display loads the list again
    setBackColor(this, vb::colorFromVb(0x00F2DEBF));

    fpSpd_Grid = new spread::SheetView(this);
    fpSpd_Grid->setObjectName(QStringLiteral("fpSpd_Grid"));
    fpSpd_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    fpSpd_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    fpSpd_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fpSpd_Grid->installEventFilter(this);
    // Column widths are fitted again whenever the grid reports newly loaded data, so widths set by
    // SetWhile before a load are overwritten by it.
    connect(fpSpd_Grid, &spread::SheetView::dataLoaded, this, &Frm_UCInputList::fitGridToData);
    connect(fpSpd_Grid, &spread::SheetView::cellDoubleClicked, this,
            [this] { guarded([this] { chooseCurrentValue(); }); });

    MV_Option = new QCalendarWidget(this);
    MV_Option->setObjectName(QStringLiteral("MV_Option"));
    MV_Option->setSelectedDate(QDate::currentDate());
    MV_Option->hide();
    MV_Option->installEventFilter(this);
    // Key events go to the child widget that has the focus, not to the calendar as a whole, so the
    // filter has to sit on the inner widgets too, or Enter and Esc would be missed there.
    for (QWidget *inner : MV_Option->findChildren<QWidget *>())
        inner->installEventFilter(this);
    connect(MV_Option, &QCalendarWidget::clicked, this, [this] { guarded([this] { chooseCurrentValue(); }); });

    PicButtom = new QWidget(this);
    PicButtom->setObjectName(QStringLiteral("PicButtom"));
    setBackColor(PicButtom, vb::colorFromVb(0x00E0E0E0));
    PicButtom->resize(PicButtom->width(), tw(kPanelHeight));
    PicButtom->hide();

    auto *templateButton = new QvButton(PicButtom);
    templateButton->setObjectName(QStringLiteral("QvBut_Option_0"));
    templateButton->setCaption(QString());
    templateButton->resize(tw(300), tw(250));
    templateButton->hide();
    QvBut_Option << templateButton;

    // The order matters: buildSettingButtons picks a picture by its position in this list, counted
    // from 1.
    Imglist << QIcon(gPicInput()) << QIcon(gPicDelete());
}

Frm_UCInputList::~Frm_UCInputList() = default;

Frm_UCInputList *Frm_UCInputList::shared()
{
    if (!g_sharedList)
        g_sharedList = new Frm_UCInputList;
    return g_sharedList;
}

bool Frm_UCInputList::isLoaded()
{
    return g_sharedList;
}

bool Frm_UCInputList::InputListMouseCheck()
{
    return g_sharedList && g_sharedList->MouseChick();
}

bool Frm_UCInputList::MouseChick()
{
    // The innermost widget counts, so a point over the list's own grid differs from the list.
    if (QApplication::widgetAt(QCursor::pos()) == this)
        return false;
    // A point over no widget of the program gives null, which also differs from this window, so
    // the list is hidden then too.
    hideForm();
    return true;
}

void Frm_UCInputList::hideForm()
{
    PublicAPI_Bas::RemoveMouseHook();
    hide();
}

void Frm_UCInputList::SetWhile(const QList<double> &Val1)
{
    SheetModel &sheet = *fpSpd_Grid->sheet();
    for (int i = 0; i < Val1.size(); ++i) {
        // Entry 0 belongs to column 1. The strict comparison leaves out the last column: with 3
        // columns and 3 widths only columns 1 and 2 are set, and surplus widths are ignored.
        if (i + 1 < sheet.maxCols())
            sheet.setColWidth(i + 1, Val1.at(i));
    }
}

void Frm_UCInputList::SetFarther(QObject *pForm)
{
    listHost = pForm;
}

void Frm_UCInputList::SetMode(qint16 pMode, const ado::RecordsetPtr &pData, QObject *pForm, bool pCanSetting)
{
    // A null pForm keeps the host set earlier, for instance through SetFarther.
    if (pForm)
        listHost = pForm;
    settingButtonsShown = false;
    if (pCanSetting) {
        settingButtonsShown = true;
        // A size of 1 means only the template exists. The buttons are built once and outlive later
        // displays, so without this test each display with settings would add another pair.
        if (QvBut_Option.size() == 1)
            buildSettingButtons();
    }
    // The panel height is already in pixels, so it is added after tw() has converted the other
    // measures.
    const int panel = settingButtonsShown ? PicButtom->height() : 0;

    if (pMode == GridMode) {
        SheetModel &sheet = *fpSpd_Grid->sheet();
        sheet.setColHeadersShown(false);
        sheet.setRowHeadersShown(false);
        // Without a record set the grid keeps its earlier rows, and which of the two views is
        // shown does not change.
        if (pData) {
            fpSpd_Grid->setDataSource(pData);
            if (pData->Fields().Count() > 1)
                sheet.setColWidth(2, sheet.colWidth(2) + 2.5);
            fpSpd_Grid->show();
            MV_Option->hide();
        }
        double units = 0;
        for (int col = 1; col <= sheet.maxCols(); ++col)
            units += sheet.colWidth(col);
        // The column widths are summed in character units, turned into twips and kept between 800
        // and 10000: 20 units give 2420, while 3 units give 363 and are raised to 800.
        const int width = std::clamp(int(units * kTwipsPerColUnit + 0.5), 800, 10000);
        const int rows = sheet.maxRows();
        // More rows than are shown at once get a fixed height and a scroll bar.
        const int height =
            rows > kMaxRowsShown ? 1500 : rows * int(sheet.rowHeight(1) * kTwipsPerPoint + 0.5) + 500;
        fpSpd_Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        fpSpd_Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        fpSpd_Grid->setGeometry(tw(10), tw(5), tw(width + 300), tw(height + 100));
        resize(tw(width + 300 + 40), tw(height + 100 + 40) + panel);
    } else {
        MV_Option->setGeometry(QRect(QPoint(tw(10), tw(5)), MV_Option->sizeHint()));
        MV_Option->show();
        fpSpd_Grid->hide();
        resize(MV_Option->width() + tw(40), MV_Option->height() + tw(40) + panel);
    }
    // Called directly because resize() sends no event when the size is unchanged and delays it
    // while the window is hidden.
    layOutSettingButtons();
}

void Frm_UCInputList::buildSettingButtons()
{
    settingButtons = std::make_unique<SysButtons>();
    const SysButtons::Ptr group = settingButtons->Add(QStringLiteral("RecordInput"), QStringLiteral("录入设定"),
                                                      SysButton::MainMenu, QString(), 0, 1);
    group->SysButtons_().Add(QStringLiteral("Setting"), QStringLiteral("设置输入提示"), SysButton::FunctionItem,
                             QStringLiteral("1"), 89, 34);
    group->SysButtons_().Add(QStringLiteral("CancelSetting"), QStringLiteral("取消设置"), SysButton::FunctionItem,
                             QStringLiteral("2"), 90, 36);

    const QvButton *model = QvBut_Option.first();
    for (const SysButtons::Ptr &node : *settingButtons) {
        if (node->bType != SysButton::MainMenu || !node->hasChildren())
            continue;
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            auto *button = new QvButton(PicButtom);
            // The size is read before the button is appended, and the template already holds index
            // 0, so the names run from QvBut_Option_1 and match the list index.
            button->setObjectName(QStringLiteral("QvBut_Option_%1").arg(QvBut_Option.size()));
            button->setCaption(model->Caption());
            button->resize(model->size());
            bool numeric = false;
            const int picture = child->bPic.toInt(&numeric);
            // A picture text that is no number, or lies outside 1 to the size of Imglist, leaves
            // the button without a picture; its tooltip still names it.
            if (numeric && picture >= 1 && picture <= Imglist.size())
                button->setPictureNormal(Imglist.at(picture - 1).pixmap(16, 16));
            button->setToolTip(child->bCaption);
            const QString tag = QString::number(child->Action_Fun());
            button->setProperty("Tag", tag);
            connect(button, &QvButton::Click, this, [this, tag] { emit OptionalSetting(tag); });
            button->show();
            QvBut_Option << button;
        }
    }
    layOutSettingButtons();
}

void Frm_UCInputList::layOutSettingButtons()
{
    // The lower bound of 0 keeps the width from going negative while the window is narrower than
    // 80 twips.
    PicButtom->resize(std::max(0, width() - tw(80)), PicButtom->height());
    int left = tw(10);
    // Starts at 1 to skip the hidden template. Each button begins 10 twips right of the one before
    // and is centred vertically in the panel.
    for (int i = 1; i < QvBut_Option.size(); ++i) {
        QvButton *button = QvBut_Option.at(i);
        button->move(left, (PicButtom->height() - button->height()) / 2);
        left = button->x() + button->width() + tw(10);
    }
    if (settingButtonsShown) {
        PicButtom->move(tw(50), height() - tw(20) - PicButtom->height());
        PicButtom->show();
    } else {
        PicButtom->hide();
    }
}

void Frm_UCInputList::fitGridToData()
{
    SheetModel &sheet = *fpSpd_Grid->sheet();
    // An empty result still gets one blank row, so SetMode computes a height for at least one row
    // after a load.
    if (sheet.maxRows() < 1)
        sheet.setMaxRows(1);
    for (int col = 1; col <= sheet.maxCols(); ++col) {
        int widest = 0;
        // Every cell is measured in its own font, so the cost grows with rows times columns. A
        // widest entry of 92 pixels makes a column of 100; a column without text gets just the 8
        // pixel margin.
        for (int row = 1; row <= sheet.maxRows(); ++row)
            widest = std::max(widest, QFontMetrics(sheet.font(col, row)).horizontalAdvance(sheet.text(col, row)));
        sheet.setColWidth(col, SheetModel::colWidthFromPixels(widest + kCellMargin));
    }
}

void Frm_UCInputList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutSettingButtons();
}

void Frm_UCInputList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    focusShownChoice();
}

void Frm_UCInputList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        focusShownChoice();
}

void Frm_UCInputList::focusShownChoice()
{
    // isVisibleTo(this) asks whether the view would show once the window does, so the answer is
    // right even while the window itself is still hidden.
    if (MV_Option->isVisibleTo(this))
        MV_Option->setFocus();
    else if (fpSpd_Grid->isVisibleTo(this))
        fpSpd_Grid->setFocus();
}

// Reached for keys released on the window itself. It only reports the key; choosing and unloading
// happen in choiceKeyReleased.
void Frm_UCInputList::keyReleaseEvent(QKeyEvent *event)
{
    emit KeyUp(QvVbInput::keyCode(event));
}

bool Frm_UCInputList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat releases are swallowed without effect, so a held Enter chooses once, when it
        // is really let go.
        if (!key->isAutoRepeat())
            choiceKeyReleased(key->key());
        return true; // handled here, not again by the window
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_UCInputList::choiceKeyReleased(int qtKey)
{
    const qint16 code = QvVbInput::keyCodeOf(qtKey);
    // 27 is Esc and 13 is Enter. After close() the object is still there for the emit below,
    // because Qt deletes a WA_DeleteOnClose window later, from the event loop.
    if (code == 27)
        close();
    else if (code == 13)
        guarded([this] { chooseCurrentValue(); });
    emit KeyUp(code);
}

void Frm_UCInputList::chooseCurrentValue()
{
    QString value;
    if (fpSpd_Grid->isVisibleTo(this)) {
        const QModelIndexList rows = fpSpd_Grid->selectionModel()->selectedRows();
        int first = 0;
        // Model rows count from 0 and sheet rows from 1, hence the + 1. The topmost selected row
        // wins, and 0 stands for no selection, which sends an empty value.
        for (const QModelIndex &index : rows)
            first = first == 0 ? index.row() + 1 : std::min(first, index.row() + 1);
        if (first > 0)
            value = fpSpd_Grid->sheet()->text(1, first);
    } else if (MV_Option->isVisibleTo(this)) {
        value = MV_Option->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Listeners get the text as it stands in the cell, and before the host does; the host gets it
    // trimmed.
    emit ActionBack(value);
    CallByName(listHost, "BackFocus", {value.trimmed()});
}

void Frm_UCInputList::closeEvent(QCloseEvent *event)
{
    // Each step of the unload goes on whatever the one before did.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    // Only a host that declares the property is written to; on others setProperty would quietly
    // add a dynamic property of that name.
    if (listHost && listHost->metaObject()->indexOfProperty("ShowEditIng") >= 0)
        listHost->setProperty("ShowEditIng", false);
    PublicAPI_Bas::RemoveMouseHook();
    listHost = nullptr;
    QWidget::closeEvent(event);
}
