/*
 * Shows a stored form on a sheet and carries it from opening to closing. PubInitGrid must come
 * first: it picks the form, loads its layout, locks the sheet except for the form's open areas and
 * keeps the read condition. The data is read only at the window's first activation, through
 * OpenFormData, which ShowData uses again for later reads. Closing goes through done, which
 * settles unsaved changes and then runs Form_Unload; m_loaded and m_unloaded keep that clean-up to
 * one run.
 */
#include "forms/entry/Frm_GridDataEdit.h"

#include "base/UnsavedChanges.h"
#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "common/PublicFunction_Bas.h"
#include "core/CellRefRC.h"
#include "core/TolerantStep.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "desktop/DrawGragh.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "records/Uc_InputList.h"
#include "rights/CUser_cls.h"
#include "script/WorkUnit_Cls.h"
#include "widgets/GridPrintSettings.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The sheet starts this far below the window's top, under the title and the output buttons.
constexpr int kGridEditSheetTop = 350;


QRect gridEditTwips(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

// The rectangle is in twips and is turned into pixels here, so callers must not convert it
// themselves.
template <typename W>
W *gridEditControl(QWidget *parent, const char *name, const QRect &twips)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(gridEditTwips(twips.x(), twips.y(), twips.width(), twips.height()));
    return w;
}

} // namespace

Frm_GridDataEdit::Frm_GridDataEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_GridDataEdit"));
    setWindowTitle(QStringLiteral("表单编辑"));
    // The controls come before the resize, because a resize runs Form_Resize, which reaches for
    // them.
    buildControls();
    buildHostControls();
    resize(tw(12000), tw(8400));
}

Frm_GridDataEdit::~Frm_GridDataEdit()
{
    // Covers a window deleted without passing through done. Nothing is asked here; after a normal
    // close m_unloaded is already set and this does nothing.
    if (m_loaded && !m_unloaded)
        Form_Unload();
}

void Frm_GridDataEdit::buildControls()
{
    Lab_Tit = gridEditControl<QLabel>(this, "Lab_Tit", QRect(100, 60, 6000, 255));
    QFont titleFont = Lab_Tit->font();
    titleFont.setBold(true);
    Lab_Tit->setFont(titleFont);

    Fr1 = gridEditControl<QGroupBox>(this, "Fr1", QRect(0, kGridEditSheetTop, 11900, 600));
    Fr1->setTitle(QStringLiteral("----筛选-----"));
    Fr1->hide();

    fpSpdGrid = gridEditControl<spread::SheetView>(this, "fpSpdGrid", QRect(100, kGridEditSheetTop, 11800, 6000));
    // The filter lets eventFilter see the sheet lose the focus.
    fpSpdGrid->installEventFilter(this);
    // Dates and numbers are typed as text and read by the window for their column.
    UIGrid_Cls::SetTypedEntry(*fpSpdGrid, true);
    connect(fpSpdGrid, &spread::SheetView::beforeEditMode, this,
            [this](int col, int row, bool *cancel) { fpSpdGrid_BeforeEditMode(col, row, cancel); });
    connect(fpSpdGrid, &spread::SheetView::cellChanged, this, [this](int col, int row) { fpSpdGrid_Change(col, row); });
    connect(fpSpdGrid, &spread::SheetView::cellClicked, this, [this](int col, int row) { fpSpdGrid_Click(col, row); });
    connect(fpSpdGrid, &spread::SheetView::buttonClicked, this,
            [this](int col, int row) { fpSpdGrid_ButtonClicked(col, row); });
    connect(fpSpdGrid, &spread::SheetView::editModeChanged, this,
            [this](int col, int row, bool, bool) { fpSpdGrid_EditMode(col, row); });
    connect(fpSpdGrid, &spread::SheetView::mouseReleased, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &pos) { fpSpdGrid_MouseUp(pos.x(), pos.y()); });

    PicButtom = gridEditControl<QFrame>(this, "PicButtom", QRect(20, 6400, 11800, 450));

    // Element 0 of each button array is the model the strips copy; it stays hidden in the layout.
    auto *out = gridEditControl<QvButton>(this, "QvBut_Out", QRect(11500, 20, 300, 300));
    out->hide();
    QvBut_Out << out;

    PicScroll = gridEditControl<QFrame>(this, "PicScroll", QRect(8000, 20, 2500, 320));
    auto *scroll = gridEditControl<QvButton>(PicScroll, "QvBut_Scroll", QRect(0, 0, 300, 300));
    scroll->hide();
    QvBut_Scroll << scroll;
    Txt_EXp = gridEditControl<QLineEdit>(PicScroll, "Txt_EXp", QRect(1300, 0, 1000, 300));
    Txt_EXp->setReadOnly(true);
    Txt_EXp->setAlignment(Qt::AlignCenter);
    PicScroll->hide();

    PicButSet = gridEditControl<QFrame>(this, "PicButSet", QRect(0, 0, 2400, 300));
    PushButName = gridEditControl<QPushButton>(PicButSet, "PushButName", QRect(0, 0, 2000, 300));
    PushButCommand = gridEditControl<QPushButton>(PicButSet, "PushButCommand", QRect(2000, 0, 400, 300));
    PicButSet->hide();

    ImgInfo = gridEditControl<QFrame>(this, "ImgInfo", QRect(6200, 40, 255, 270));
    Lab_InpuExp = gridEditControl<QLabel>(ImgInfo, "Lab_InpuExp", QRect(265, 0, 135, 255));
    Lab_InpuExp->setText(QStringLiteral(">"));

    UIGridListImg = gridEditControl<QComboBox>(this, "UIGridListImg", QRect(6700, 20, 1200, 300));
    connect(UIGridListImg, qOverload<int>(&QComboBox::activated), this, [this](int) { UIGridListImg_Click(); });
    UIGridListImg->hide();

    Pic_SubBut = gridEditControl<QFrame>(this, "Pic_SubBut", QRect(0, 0, 1200, 300));
    Pic_SubBut->hide();
    Pic_Option = gridEditControl<QFrame>(this, "Pic_Option", QRect(0, 0, 1200, 300));
    Pic_Option->hide();
    Command1 = gridEditControl<QPushButton>(this, "Command1", QRect(0, 0, 600, 300));
    Command1->setText(QStringLiteral("new"));
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    InputList = gridEditControl<Uc_InputList>(this, "InputList", QRect(0, 0, 3000, 2400));
    InputList->hide();

    // The drawing layer lies over the whole window; the cell frames are drawn on it.
    DrawG_Exp = gridEditControl<DrawGragh>(this, "DrawG_Exp", QRect(0, 0, 12000, 8400));
    // The layer covers the whole window, so without this it would take the clicks meant for the
    // sheet.
    DrawG_Exp->setAttribute(Qt::WA_TransparentForMouseEvents);
    DrawG_Exp->hide();
}

// --- public members ---------------------------------------------------------------------------

void Frm_GridDataEdit::BackInputWhere(const QString &text)
{
    if (!m_form)
        return;
    m_form->InputConfig = text;
    // The text changes only in memory for now; this flag makes Form_Unload store it.
    m_inputConfigChanged = true;
}

// Reads the data again under the condition kept from the opening. False means that there is no
// form, that the changes were not given up or that the read failed; a failure is logged here and
// does not reach the caller.
bool Frm_GridDataEdit::ShowData()
{
    if (!m_form)
        return false;
    bool ask = true;
    if (!CancelAllChanges(ask, false))
        return false;
    try {
        OpenFormData(m_readWhere, true);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_GridDataEdit:ShowData]"), 2);
        return false;
    } catch (const std::exception &e) {
        // Other exceptions are wrapped as error 5, so they take the same way into the log.
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("in [Frm_GridDataEdit:ShowData]"), 2);
        return false;
    }
    return true;
}

qint32 Frm_GridDataEdit::CurrDBStateResolution(qint32 state)
{
    Q_UNUSED(state);
    return 0;
}

bool Frm_GridDataEdit::PubInitGrid(const QString &key, const QString &where, qint32 state, qint16 level)
{
    Q_UNUSED(state);
    // A supervisor gets level 15 whatever level the caller passes.
    m_rightLevel = gCurrUser && gCurrUser->IsSupMan() ? qint16(15) : level;
    if (!gUIGrids)
        PublicFunction_Bas::LoadUIGrids();
    // The list raises for a key it does not hold; the opening ends at the caller.
    m_form = gUIGrids->Item(key);
    if (!m_loaded)
        Form_Load();
    Lab_Tit->setText(m_form->Name_());
    if (!m_form->InputConfig.isEmpty())
        Fr1->show();
    // The order matters: the layout is loaded first, PrepareSheet then locks every cell, and
    // UnlockAreas opens the form's areas again. Locking last would close them all.
    m_form->LoadGridMode(*fpSpdGrid);
    PrepareSheet(*fpSpdGrid);
    UnlockAreas();
    // The condition is kept twice: m_openWhere serves the first activation and is cleared by
    // ResetEditState, m_readWhere serves each ShowData.
    m_openWhere = where;
    m_readWhere = where;

    tolerantStep([&] {
        if (!gCurrUser)
            return;
        // The sizes are those Form_Unload stored for this form, in twips. Width and height are
        // applied separately, and a value of zero or less leaves that side as it is.
        const int width = PublicFunction_Bas::StoredWindowSize(gCurrUser->GetPameStr(sizeSettingKey(), QStringLiteral("WIDTH")));
        const int height = PublicFunction_Bas::StoredWindowSize(gCurrUser->GetPameStr(sizeSettingKey(), QStringLiteral("HEIGHT")));
        if (width > 0)
            resize(tw(width), this->height());
        if (height > 0)
            resize(this->width(), tw(height));
    });
    return true;
}

QString Frm_GridDataEdit::CellRefText(qint32 row, qint32 col)
{
    // The leading colons pick the free function; without them this method would call itself
    // without end.
    return ::CellRefText(row, col);
}

// --- opening ------------------------------------------------------------------------------------

void Frm_GridDataEdit::Form_Load()
{
    // From here on an activation may read the data, and closing must run Form_Unload.
    m_loaded = true;
    if (!gUIGrids)
        PublicFunction_Bas::LoadUIGrids();
    BuildButtonStrips();
    SetSupervisorInfo();
}

void Frm_GridDataEdit::SetSupervisorInfo()
{
    const bool supervisor = gCurrUser && gCurrUser->IsSupMan();
    if (supervisor) {
        Lab_InpuExp->move(tw(265), Lab_InpuExp->y());
        Lab_InpuExp->show();
    } else {
        Lab_InpuExp->hide();
    }
    // With the mark shown, the frame must reach its right edge: 265 + 135 = 400 twips. Without it,
    // 255 is enough.
    ImgInfo->resize(tw(supervisor ? 400 : 255), ImgInfo->height());
}

void Frm_GridDataEdit::PrepareSheet(spread::SheetView &grid)
{
    spread::SheetModel &sheet = *grid.sheet();
    sheet.setEnterAction(spread::EnterAction::Next);
    sheet.setProtect(true);
    // Every cell starts locked; what may be typed in is opened afterwards, area by area.
    sheet.setLocked(spread::SheetRange(-1, -1), true);
    sheet.setOverflow(false);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sheet.setGridShown(false);
    sheet.setTabMovesCells(true);
    sheet.setColHeadersShown(false);
    sheet.setRowHeadersShown(false);
    sheet.setArrowsExitEditMode(false);
    sheet.setEditModePermanent(true);
    // Has to follow the two header settings above, since it copies them into the print options.
    PrintHeadersAsShown(grid);
}

void Frm_GridDataEdit::PrintHeadersAsShown(spread::SheetView &grid)
{
    // The print is the form as it shows: its column letters and row numbers only when 行号与列号
    // shows them, whatever an earlier print stored (the sheet's own default prints them).
    const spread::SheetSettings &shown = grid.sheet()->settings();
    // The present options are read first and only the two header fields replaced, so the other
    // print choices survive.
    spread::SheetPrintSettings print = PublicFunction_Bas::GridPrintOptions(grid);
    print.colHeaders = shown.colHeadersShown;
    print.rowHeaders = shown.rowHeadersShown;
    PublicFunction_Bas::SetGridPrintOptions(grid, print);
}

void Frm_GridDataEdit::UnlockAreas()
{
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    for (const std::shared_ptr<UIGridArea> &area : m_form->unlockAreas())
        sheet.setLocked(spread::SheetRange(area->StarCol_, area->StarRow_, area->EndCol_, area->EndRow_), false);
}

void Frm_GridDataEdit::UnlockCellByRef(const QString &ref)
{
    qint32 row = 0;
    qint32 col = 0;
    // A text that is no cell reference changes nothing. The parser gives the row first, while
    // setLocked takes the column first.
    if (ParseCellRefRC(ref, &row, &col))
        fpSpdGrid->sheet()->setLocked(col, row, false);
}

// Reads the form's data under the condition and fills the sheet with it. The first opening passes
// false for regrowAreas, a repeated read true, so that the area rows are fitted to the new data
// before the cells are filled. Errors from the read and the fill go on to the caller, which logs
// them.
void Frm_GridDataEdit::OpenFormData(const QString &where, bool regrowAreas)
{
    // Marks the time in which the program itself writes the cells; the catch block clears it too,
    // before passing the error on.
    m_writingCells = true;
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    sheet.setAutoCalc(false);
    // Counted before the read, so an opening that fails is not tried again at every activation.
    ++m_openCount;
    fpSpdGrid->setRedraw(false);
    try {
        m_form->PubOpenData(where, true);
        if (regrowAreas)
            m_form->ReArearRows(fpSpdGrid);
        for (const std::shared_ptr<UIGridArea> &area : m_form->Areas())
            UnlockCellByRef(area->EditUpdateAction_);
        m_form->FullCellByResets(*fpSpdGrid);
    } catch (...) {
        // Redrawing must be turned on again before the error leaves, or the sheet would stay
        // frozen on the screen.
        fpSpdGrid->setRedraw(true);
        m_writingCells = false;
        throw;
    }
    fpSpdGrid->show();
    fpSpdGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fpSpdGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fpSpdGrid->setRedraw(true);
    // Made at the first read and kept for later ones, until ResetEditState drops it.
    if (!m_formWork)
        NewFormWork();
    // With at most one main record, or when GetMainBeShow is true, there is nothing to step
    // through and the strip is hidden. Otherwise it shows position and count, as "2/5".
    if (m_form->GetMainResetCount() <= 1 || m_form->GetMainBeShow()) {
        SetScrollStrip(false);
        // Has to come after SetScrollStrip, which shows the strip even when it disables the
        // buttons.
        PicScroll->hide();
    } else {
        SetScrollStrip(true);
        ShowScrollStrip();
        Txt_EXp->setText(QStringLiteral("%1/%2").arg(m_form->GetMainResetPos()).arg(m_form->GetMainResetCount()));
    }
    m_writingCells = false;
    FillCertificateNumber(where);
}

void Frm_GridDataEdit::NewFormWork()
{
    m_formWork = std::make_shared<WorkUnit_Cls>();
    m_formWork->FatherKey = m_form->FatherKey_;
    m_formWork->NodeKey = m_form->FatherKey_;
    m_formWork->IndexKey = QString();
    m_formWork->WorkType = WorkUnit_Cls::TypeEntryWindow;
}

void Frm_GridDataEdit::ShowScrollStrip()
{
    // A size of one means that only the hidden model button is there, so the strip's buttons are
    // built at the first showing only.
    if (QvBut_Scroll.size() <= 1)
        BuildScrollStrip();
    PicScroll->show();
}

void Frm_GridDataEdit::SetScrollStrip(bool enabled)
{
    ShowScrollStrip();
    for (QvButton *button : std::as_const(QvBut_Out)) {
        const QString tag = button->property("Tag").toString();
        // Only the output buttons tagged 55 and 56 follow the switch; the others keep their state.
        if (tag == QLatin1String("55") || tag == QLatin1String("56"))
            button->setEnabled(enabled);
    }
}

void Frm_GridDataEdit::Form_Activate()
{
    try {
        // The window is activated each time the user comes back to it, but the data is read only
        // at the first one; later reads go through ShowData.
        if (m_openCount != 0)
            return;
        OpenFormData(m_openWhere, false);
        if (!m_form || m_form->InputConfig.isEmpty())
            return;
        Fr1->show();
        BuildFilterPanel();
        ArrangeFilterPanel();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN DBFrom Activate"), 2);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("IN DBFrom Activate"), 2);
    }
}

// --- layout -------------------------------------------------------------------------------------

void Frm_GridDataEdit::PlaceBottomStrip()
{
    PicButtom->raise();
    PicButtom->move(tw(20), fpSpdGrid->y() + fpSpdGrid->height() + tw(20));
    PicButtom->resize(fpSpdGrid->width(), PicButtom->height());
    PicButtom->show();
}

// Lays the window out again in steps that build on each other: the filter panel's height sets the
// sheet's top, the top sets the sheet's height, and the bottom strip goes under the result. The
// width w is in twips, while the widgets' own sizes are in pixels.
void Frm_GridDataEdit::Form_Resize()
{
    const int w = twipsOf(width());
    tolerantStep([&] { DrawG_Exp->setGeometry(0, 0, width(), height()); });
    tolerantStep([&] { fpSpdGrid->resize(tw(w - 200), fpSpdGrid->height()); });
    tolerantStep([&] { PlaceBottomStrip(); });
    tolerantStep([&] {
        for (int i = 0; i < QvBut_Out.size(); ++i) {
            QvButton *button = QvBut_Out.at(i);
            // The buttons run from right to left. With w = 12000 and buttons 300 twips wide, they
            // stand at 11500, 11200, 10900 and so on; the first place belongs to the hidden model.
            const int left = i == 0 ? w - 500 : w - twipsOf(button->width()) * i - 500;
            button->move(tw(left), button->y());
        }
    });
    // The strip ends where the leftmost output button begins, so the buttons must have been moved
    // first.
    tolerantStep([&] { PicScroll->move(QvBut_Out.constLast()->x() - PicScroll->width(), PicScroll->y()); });
    tolerantStep([&] {
        // isVisibleTo also counts a panel that will show once the window does; isVisible would be
        // false until then.
        if (Fr1->isVisibleTo(this)) {
            Fr1->setGeometry(0, tw(kGridEditSheetTop), tw(w - 100), Fr1->height());
            ArrangeFilterPanel();
        }
    });
    tolerantStep([&] {
        const int top = Fr1->isVisibleTo(this) ? tw(kGridEditSheetTop) + Fr1->height() : tw(kGridEditSheetTop);
        fpSpdGrid->move(fpSpdGrid->x(), top);
    });
    tolerantStep([&] {
        // Leaves room for the bottom strip and 500 twips more; a very low window gives height 0,
        // not a negative one.
        fpSpdGrid->resize(fpSpdGrid->width(), std::max(0, height() - fpSpdGrid->y() - PicButtom->height() - tw(500)));
    });
    // PlaceBottomStrip worked with the sheet's old top and height, so the strip is moved once
    // more.
    tolerantStep([&] { PicButtom->move(PicButtom->x(), fpSpdGrid->y() + fpSpdGrid->height() + tw(20)); });
}

void Frm_GridDataEdit::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

// --- closing ------------------------------------------------------------------------------------

void Frm_GridDataEdit::ResetEditState()
{
    m_formWork.reset();
    // The form object comes from the shared list and outlives this window, so its areas and run
    // values are reset for the next one.
    if (m_form) {
        m_form->BackAreasInit();
        m_form->ClearRunValue();
    }
    m_openWhere.clear();
    m_writingCells = false;
    ForgetRefusedCells();
}

void Frm_GridDataEdit::Form_Unload()
{
    // Set before the work, so that neither done nor the destructor starts it a second time.
    m_unloaded = true;
    tolerantStep([&] {
        if (m_inputConfigChanged && m_form)
            m_form->SaveInputField();
    });
    tolerantStep([&] { ResetEditState(); });
    tolerantStep([&] {
        // The find dialog's condition belongs to this window: the form's next window reads without it.
        if (const std::shared_ptr<DB_TableData> main = m_form ? m_form->GetMainDBTable() : nullptr)
            main->InputWhere.clear();
    });
    tolerantStep([&] {
        if (!gCurrUser || !m_form)
            return;
        // Stored in twips, as PubInitGrid reads it back.
        gCurrUser->SetPameStr(sizeSettingKey(), QStringLiteral("WIDTH"), QString::number(twipsOf(width())));
        gCurrUser->SetPameStr(sizeSettingKey(), QStringLiteral("HEIGHT"), QString::number(twipsOf(height())));
    });
}

bool Frm_GridDataEdit::hasUnsavedWork()
{
    if (fpSpdGrid->isEditing())
        fpSpdGrid->setEditMode(false); // the open cell's text counts as typed: it is taken now
    return HasUnsavedChanges();
}

bool Frm_GridDataEdit::saveUnsavedWork()
{
    SaveFormData(QString());
    // Success is judged by what is left after saving, not by an answer from SaveFormData.
    return !HasUnsavedChanges();
}

bool Frm_GridDataEdit::ConfirmClose()
{
    return UnsavedChanges::settle(*this);
}

// QDialog brings accept, reject and the close button here. Returning without the base call keeps
// the window open when the user holds on to the changes; a window never loaded closes without a
// question.
void Frm_GridDataEdit::done(int result)
{
    if (m_loaded && !m_unloaded) {
        if (!ConfirmClose())
            return;
        Form_Unload();
    }
    QDialog::done(result);
}

QString Frm_GridDataEdit::sizeSettingKey() const
{
    // Needs m_form. A form whose IDKey is "12" keeps its size under "SHEET12", apart from other
    // forms.
    return QStringLiteral("SHEET") + m_form->IDKey();
}

// --- other events -------------------------------------------------------------------------------

void Frm_GridDataEdit::fpSpdGrid_LostFocus()
{
    DrawG_Exp->hide();
    PicButSet->hide();
}

bool Frm_GridDataEdit::event(QEvent *event)
{
    // Before Form_Load there is no form to read, so an early activation is passed over.
    if (event->type() == QEvent::WindowActivate && m_loaded)
        Form_Activate();
    return QDialog::event(event);
}

bool Frm_GridDataEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched: the base class's answer is returned, so the sheet still gets it.
    if (watched == fpSpdGrid && event->type() == QEvent::FocusOut)
        fpSpdGrid_LostFocus();
    return QDialog::eventFilter(watched, event);
}
