// The record window's panels: the index panel, the splitter and the grid panel with its layout, the
// view-mode strip, the input-setting box of the edit view, the function buttons and the related-table
// buttons. Layouts work in twips and convert to pixels once, when they place a control.

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "records/grid/GridControls.h"
#include "records/grid/GridEventHook.h"
#include "records/grid/GridPictures.h"
#include "rights/CUser_cls.h"
#include "widgets/InputSettingStrip.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using GridControls::tolerant;

// Runs `click` for a left click on the control, which keeps the click from its parent.
void onClick(QWidget *control, std::function<void()> click)
{
    GridEventHook::install(control, [click = std::move(click)](QEvent *e) {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            return false;
        if (e->type() == QEvent::MouseButtonRelease)
            click();
        return true;
    });
}

} // namespace

void Frm_Grid::buildPanelControls()
{
    connect(QvBut_View, &QvButton::Click, this, &Frm_Grid::QvBut_View_Click);
    connect(QvBut_Edit, &QvButton::Click, this, &Frm_Grid::QvBut_Edit_Click);
    connect(QvBut_Seling, &QvButton::Click, this, &Frm_Grid::QvBut_Seling_Click);
    connect(QvButTL, &QvButton::Click, this, &Frm_Grid::QvButTL_Click);
    GridEventHook::install(pic_Slider, [this](QEvent *e) {
        if (e->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(e);
            pic_Slider_MouseMove(move->buttons(), move->globalPosition().toPoint());
        }
        return false;
    });

    // The box's own picture: a small drop-down button, on a face that hides what lies under the box.
    ImgInfo->setAutoFillBackground(true);
    auto *picture = GridControls::placed(new QLabel(QStringLiteral("▾"), ImgInfo), "ImgInfoPicture", 0, 0, 255, 255);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::Box);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    Lab_InpuExp = GridControls::placed(new QLabel(QStringLiteral(">"), ImgInfo), "Lab_InpuExp", 265, 0, 120, 255);
    Lab_InpuExp->setCursor(Qt::PointingHandCursor);
    Lab_InpuExp->hide();
    auto *settings = GridControls::placed(new QvButton(ImgInfo), "QvBut_InputSetting", 240, 0, 255, 255);
    settings->setCaption(QString());
    settings->hide();
    QvBut_InputSetting.append(settings);
    connect(settings, &QvButton::Click, this, [this] { QvBut_InputSetting_Click(0); });
    onClick(Lab_InpuExp, [this] { Lab_InpuExp_Click(); });
    onClick(ImgInfo, [this] { ImgInfo_Click(); });
}

void Frm_Grid::SetupInputSettingBox()
{
    // Only the supervisor can open the input-setting buttons.
    const bool supervisor = gCurrUser && gCurrUser->IsSupMan();
    if (supervisor)
        Lab_InpuExp->move(tw(265), Lab_InpuExp->y());
    Lab_InpuExp->setVisible(supervisor);
    ImgInfo->resize(tw(supervisor ? 400 : 255), ImgInfo->height());
}

void Frm_Grid::PlaceViewButtons()
{
    Picture1->move(tw(twipsOf(QvCopt->x()) + twipsOf(QvCopt->width()) + 200), 0);
    Picture1->show();
    KeepViewButtonsClear();
}

void Frm_Grid::KeepViewButtonsClear()
{
    if (Picture1->isHidden())
        return;
    // The function and related-table buttons run leftwards from the right edge; in a narrow window
    // they would reach over the view buttons beside the caption. The view buttons then move left, up
    // to the end of the caption's text, over the empty rest of its label.
    int buttonsLeft = std::numeric_limits<int>::max();
    for (const QList<QvButton *> *row : {&QvBut_Option, &QvButRale}) {
        for (const QvButton *button : *row) {
            if (!button->isHidden())
                buttonsLeft = std::min(buttonsLeft, button->x());
        }
    }
    const int beside = QvCopt->x() + QvCopt->width() + tw(200);
    const int gap = tw(60);
    int left = beside;
    if (buttonsLeft != std::numeric_limits<int>::max() && beside + Picture1->width() + gap > buttonsLeft) {
        const int textEnd = QvCopt->x() + QvCopt->fontMetrics().horizontalAdvance(QvCopt->text()) + gap;
        left = std::max(textEnd, buttonsLeft - Picture1->width() - gap);
    }
    Picture1->move(std::min(left, beside), 0);
    Picture1->raise();
}

void Frm_Grid::Pic_Left_Resize()
{
    tolerant([this] { ImgCob->setGeometry(0, 0, Pic_Left->width(), ImgCob->sizeHint().height()); });
    tolerant([this] {
        TreeV->setGeometry(0, ImgCob->height(), Pic_Left->width(), std::max(0, Pic_Left->height() - ImgCob->height()));
    });
}

void Frm_Grid::Pic_right_Resize()
{
    const int width = twipsOf(Pic_right->width());
    int h = twipsOf(Pic_right->height()) - twipsOf(Pic_Bottom->height()) - 100;
    // A page strip of several rows takes its further rows from the grid.
    int stripRise = 0;
    if (!PicPage->isHidden())
        tolerant([&] { stripRise = (ArrangePageLabels(Pic_right->width()) - 1) * 255; });
    if (SubViewTabsShown) {
        h -= twipsOf(TabControl->height());
        tolerant([&] { TabControl->setGeometry(tw(10), tw(h + 550), tw(std::max(0, width - 30)), TabControl->height()); });
    }
    tolerant([&] { QvCt1->setGeometry(0, 0, tw(width), tw(std::max(0, h - stripRise))); });
    tolerant([&] {
        // The filter frame, once made, stands above the grid.
        const int filter = FilterFields ? twipsOf(Fr1->height()) : 0;
        fpSpd_Grid->setGeometry(tw(5), tw(filter + 360), tw(std::max(0, width - 10)),
                                tw(std::max(0, twipsOf(QvCt1->height()) - 400 - filter)));
    });
    tolerant([&] { Pic_Bottom->setGeometry(0, tw(h + 50), tw(width), Pic_Bottom->height()); });

    // The function buttons from the right edge leftwards, then the related-table buttons.
    const int container = twipsOf(QvCt1->width());
    int last = container - 500;
    for (int i = 0; i < QvBut_Option.size(); ++i) {
        QvButton *button = QvBut_Option.at(i);
        last = i == 0 ? container - 500 : container - twipsOf(button->width()) * i - 500;
        tolerant([&] { button->move(tw(last), button->y()); });
    }
    for (int i = 0; i < QvButRale.size(); ++i) {
        QvButton *button = QvButRale.at(i);
        const int left = i == 0 ? last - 500 : last - twipsOf(button->width()) * i - 500;
        tolerant([&] { button->move(tw(left), button->y()); });
    }

    tolerant([this] { KeepViewButtonsClear(); });
    tolerant([&] {
        Fr1->setGeometry(tw(twipsOf(fpSpd_Grid->x()) + 5), tw(380), tw(std::max(0, container - 10)), Fr1->height());
    });
    tolerant([this] { ArrangeFilterInputs(); });
    if (!PicPage->isHidden()) {
        tolerant([&] {
            PicPage->setGeometry(0, tw(twipsOf(Pic_Bottom->y()) - 128 - stripRise), Pic_Bottom->width(),
                                 tw(255 + stripRise));
        });
    }
}

// --- view buttons -------------------------------------------------------------------------------------

bool Frm_Grid::MayChangeView()
{
    return gCurrUser && (gCurrUser->GetUserLevelByKey(rightKey()) > 1 || gCurrUser->IsSupMan());
}

void Frm_Grid::QvBut_Edit_Click()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (config->ViewMode == FunForm_cls::ViewModeGrouped) {
        MessageHandler::current().showNotice(QStringLiteral("分组状态下不允许编辑，请点击右上方双箭头按钮。"), 2,
                                             QString(), false, QString());
        return;
    }
    // A read-only window is never edited, whatever the user's rights.
    if (m_readOnly) {
        ShowRefusedNotice();
        return;
    }
    if (config->ViewMode == FunForm_cls::ViewModeSelect)
        SpreadAddSelCol();
    if (MayChangeView()) {
        qint32 mode = FunForm_cls::ViewModeEdit;
        SetViewMode(mode);
    }
}

void Frm_Grid::QvBut_View_Click()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    if (config->ViewMode == FunForm_cls::ViewModeGrouped)
        ActionaFunbyID(141, false);
    else if (config->ViewMode == FunForm_cls::ViewModeSelect)
        SpreadAddSelCol();
    qint32 mode = FunForm_cls::ViewModeBrowse;
    SetViewMode(mode);
}

void Frm_Grid::QvBut_Seling_Click()
{
    const qint32 mode = FormConfig()->ViewMode;
    if (mode == FunForm_cls::ViewModeSelect || mode == FunForm_cls::ViewModeGrouped)
        return;
    if (MayChangeView())
        SpreadAddSelCol();
}

// --- input-setting box ----------------------------------------------------------------------------------

void Frm_Grid::PlaceInputSettingBox(qint32 col)
{
    const std::shared_ptr<TTable_Cls> table = FormConfig()->SelTable;
    const QString name = GetColumnFieldName(col);
    if (!table || !table->HasFields(name))
        return;
    QString kind;
    switch (table->Fields_().Item(name)->Type_int()) {
    case -2:
        kind = QStringLiteral("-2");
        break;
    case -5:
        kind = QStringLiteral("-5");
        break;
    case -1:
    case 0:
        kind = QStringLiteral("-1");
        break;
    default:
        return;
    }
    const QHeaderView *heading = fpSpd_Grid->horizontalHeader();
    if (heading && heading->isVisible()) {
        // In the active column's heading, at its right end: beside the cell the box would stand over
        // the next cell's value.
        const QPoint cellEnd = fpSpd_Grid->mapTo(this, QPoint(tw(ActiveCellRect.left() + ActiveCellRect.width()), 0));
        const QRect headingArea(fpSpd_Grid->mapTo(this, heading->geometry().topLeft()), heading->size());
        // A column scrolled partly out of sight keeps the box on the heading's visible part.
        const int right = std::clamp(cellEnd.x(), headingArea.left() + ImgInfo->width(), headingArea.right() + 1);
        ImgInfo->move(right - ImgInfo->width(), headingArea.top() + (headingArea.height() - ImgInfo->height()) / 2);
    } else {
        const int top = twipsOf(fpSpd_Grid->y()) + twipsOf(QvCt1->y()) + ActiveCellRect.top();
        const int left =
            twipsOf(QvCt1->x()) + ActiveCellRect.left() + ActiveCellRect.width() + 150 + twipsOf(pic_Slider->x());
        ImgInfo->move(tw(left), tw(top));
    }
    ImgInfo->setProperty("Tag", kind);
    ImgInfo->show();
    ImgInfo->raise();
}

void Frm_Grid::ImgInfo_Click()
{
    ShowCellDropDown(fpSpd_Grid->activeCol());
}

void Frm_Grid::Lab_InpuExp_Click()
{
    InputSettingStrip::Toggle(*ImgInfo, *Lab_InpuExp, QvBut_InputSetting,
                              {{Imglist.value(10), QStringLiteral("属性")},
                               {Imglist.value(8), QStringLiteral("下拉设置")},
                               {Imglist.value(40), QStringLiteral("事件处理")}},
                              [this](int index) { QvBut_InputSetting_Click(index); });
}

void Frm_Grid::QvBut_InputSetting_Click(int index)
{
    try {
        const std::shared_ptr<TField> field = GetColumnField(fpSpd_Grid->activeCol());
        if (!field)
            return;
        const std::shared_ptr<TFieldUIProper> pro = columnCellProOrDefault(*field);
        CurrentCellPro = pro;
        QWidget *window = commandWindow(QStringLiteral("Frm_InputConfig"), false);
        if (!window)
            return;
        std::unique_ptr<QWidget> owned(window);
        CallByName(window, "LoadInputBySheetCell",
                   {0, QVariant::fromValue(pro), pro->FatherKey, QVariant::fromValue(FormConfig()->GetRunValueIndex()),
                    index});
        window->setProperty("GridTableVyr", true);
        execModalOnce(std::move(owned));
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

// --- function buttons -----------------------------------------------------------------------------------

void Frm_Grid::QvBut_Option_Click(int index)
{
    const QvButton *button = QvBut_Option.value(index);
    if (!button)
        return;
    const QVariant tag = button->property("Tag");
    if (!vb::IsNumeric(tag) || std::floor(vb::CDbl(tag)) == 0)
        return;
    WriteCurrLog(QStringLiteral("执行【") + button->toolTip() + QStringLiteral("】在表单【") + FormConfig()->Caption()
                     + QStringLiteral("】"),
                 6);
    ActionaFunbyID(vb::CInt(tag), false);
}

// --- index panel and splitter ------------------------------------------------------------------------------

void Frm_Grid::QvButTL_Click()
{
    // The state alternates from the first click on, whatever width the panel has.
    setLeftPanelWidth(LeftPanelCollapsed ? 2000 : 20);
    LeftPanelCollapsed = !LeftPanelCollapsed;
}

void Frm_Grid::pic_Slider_MouseMove(Qt::MouseButtons buttons, const QPoint &globalPos)
{
    if (buttons != Qt::LeftButton)
        return;
    setLeftPanelWidth(twipsOf(mapFromGlobal(globalPos).x()));
}

void Frm_Grid::setLeftPanelWidth(int twips)
{
    // A width below 0 is refused and the panel keeps its width; the grid panel takes the rest.
    if (twips >= 0)
        tolerant([&] { Pic_Left->resize(tw(twips), Pic_Left->height()); });
    tolerant([this] { pic_Slider->move(Pic_Left->x() + Pic_Left->width(), pic_Slider->y()); });
    const int rest = twipsOf(width()) - twipsOf(Pic_Left->width()) - twipsOf(pic_Slider->width()) - 120;
    tolerant([&] {
        Pic_right->move(pic_Slider->x() + pic_Slider->width(), Pic_right->y());
        if (rest >= 0)
            Pic_right->resize(tw(rest), Pic_right->height());
    });
}

void Frm_Grid::buildRelatedButtons()
{
    // Built once: element 0 shown means the buttons are there (whether the window is shown or not).
    if (!QvButRale.first()->isHidden())
        return;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const std::shared_ptr<DB_TbaleKeys> relations = config->Rales();
    if (!relations || relations->Count() == 0)
        return;
    for (int i = 0; i < relations->Count(); ++i) {
        const std::shared_ptr<DB_TbaleKey> relation = relations->Item(i + 1);
        if (i > 0 && i >= QvButRale.size()) {
            QvButton *copy = new QvButton(QvCt1);
            copy->setObjectName(QStringLiteral("QvButRale_%1").arg(i));
            copy->setGeometry(QvButRale.first()->geometry());
            copy->setCaption(QString()); // picture buttons, like the first
            QvButRale.append(copy);
        }
        QvButton *button = QvButRale.at(i);
        const bool parentTable = relation->tType == 2;
        const QString table = parentTable ? relation->PkTable : relation->FkTable;
        button->setProperty("Tag", table);
        const std::shared_ptr<TTable_Cls> ledger =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(table) : nullptr;
        button->setToolTip(ledger ? ledger->TableCaption() : QString());
        button->setPictureNormal(
            Imglist.value(parentTable ? GridPictures::ParentTable : GridPictures::ChildTable).pixmap(20, 20));
        watchRelatedButton(button);
        button->show();
    }
}
