// The form entry window's drop-down input: the strip beside the edited cell opens the pop-up list of
// values (or the calendar for a date) under the cell; the strip's setting buttons and the list's
// own setting button open the cell's input settings.

#include "forms/entry/Frm_GridDataEdit.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "records/Frm_UCInputList.h"
#include "records/Uc_InputList.h"
#include "records/grid/GridEventHook.h"
#include "records/grid/GridPictures.h"
#include "rights/CUser_cls.h"
#include "script/RunVar_cls.h"
#include "widgets/InputSettingStrip.h"
#include "widgets/PublicAPI_Bas.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// The setting code of the pop-up list's "设置输入提示" button.
constexpr double kInputListPromptSetting = 89;

// Runs `click` for a left click on the control, which keeps the click from its parent.
void inputListOnClick(QWidget *control, std::function<void()> click)
{
    // The hook's return value decides what happens to the event: true uses it up here, false lets
    // it go on its normal way.
    GridEventHook::install(control, [click = std::move(click)](QEvent *e) {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
            return false;
        // The action runs on the release only, but the press is used up as well, so a full left
        // click gives exactly one call. The release counts as handled only after the action has
        // returned, even if that action opened a modal window.
        if (e->type() == QEvent::MouseButtonRelease)
            click();
        return true;
    });
}

// The property held under the key; null when there is none.
std::shared_ptr<TFieldUIProper> inputListProByKey(UIGrid_Cls &form, const QString &key)
{
    if (key.isEmpty())
        return nullptr;
    // An unknown key comes out of Item as a TrappedError and is turned into null here, so callers
    // need only test the pointer. Exceptions of other types still pass through to the caller.
    try {
        return form.CellDBPros()->Item(key);
    } catch (const TrappedError &) {
        return nullptr;
    }
}

} // namespace

// Creates the buttons that belong to the strip and the panels and ties every control to its
// handler. Run it once per window: a second run would append another setting button and connect
// the handlers again, so one click would act twice.
void Frm_GridDataEdit::buildHostControls()
{
    // The strip's setting buttons: item 0 is laid out hidden, 1 and 2 are made on first expansion.
    auto *setting = new QvButton(ImgInfo);
    setting->setObjectName(QStringLiteral("QvBut_InputSetting"));
    setting->setGeometry(tw(260), 0, tw(255), tw(255));
    setting->setCaption(QString());
    setting->hide();
    QvBut_InputSetting << setting;
    connect(setting, &QvButton::Click, this, [this] { QvBut_InputSetting_Click(0); });
    Lab_InpuExp->setCursor(Qt::PointingHandCursor);
    inputListOnClick(Lab_InpuExp, [this] { Lab_InpuExp_Click(); });
    inputListOnClick(ImgInfo, [this] { ImgInfo_Click(); });
    connect(InputList, &Uc_InputList::OptionalSetting, this,
            [this](const QString &value) { InputList_OptionalSetting(value); });

    // The attachment panel of picture cells.
    const struct
    {
        // Address of the window's own pointer, so that the loop can create the button and store it
        // in the member in one go.
        QvButton **button;
        const char *name;
        const char *caption;
        int left;
    } attachments[] = {{&QvBut_Input, "QvBut_Input", "选择", 0},
                       {&QvBut_Look, "QvBut_Look", "查看", 400},
                       {&QvBut_Clear, "QvBut_Clear", "清除", 800}};
    for (const auto &a : attachments) {
        auto *button = new QvButton(Pic_Option);
        button->setObjectName(QLatin1String(a.name));
        // The lefts 0, 400 and 800 with a width of 400 put the buttons edge to edge: the second
        // one spans 400 to 800 before tw converts the values.
        button->setGeometry(tw(a.left), 0, tw(400), tw(300));
        button->setCaption(QString::fromUtf8(a.caption));
        *a.button = button;
    }
    // These connections must stay below the loop, because the loop is what sets the three
    // pointers.
    connect(QvBut_Input, &QvButton::Click, this, [this] { QvBut_Input_Click(); });
    connect(QvBut_Look, &QvButton::Click, this, [this] { QvBut_Look_Click(); });
    connect(QvBut_Clear, &QvButton::Click, this, [this] { QvBut_Clear_Click(); });
    Pic_Option->setFocusPolicy(Qt::StrongFocus);
    connect(fpSpdGrid, &spread::SheetView::cellDoubleClicked, this,
            [this](int col, int row) { fpSpdGrid_DblClick(col, row); });

    // The button-cell panel hides itself once the focus has left it.
    PushButName->setText(QStringLiteral("名称"));
    PushButCommand->setText(QStringLiteral("..."));
    connect(PushButName, &QPushButton::clicked, this, [this] { PushButName_Click(); });
    connect(PushButCommand, &QPushButton::clicked, this, [this] { PushButCommand_Click(); });
    PicButSet->setFocusPolicy(Qt::StrongFocus);
    for (QWidget *part : {static_cast<QWidget *>(PicButSet), static_cast<QWidget *>(PushButName),
                          static_cast<QWidget *>(PushButCommand)}) {
        // The focus can leave from the panel or from either button, so all three are watched.
        // Returning false lets the control handle its own focus change as usual.
        GridEventHook::install(part, [this](QEvent *e) {
            if (e->type() == QEvent::FocusOut)
                PicButSet_LostFocus();
            return false;
        });
    }
}

// Opens the pop-up for the cell whose key is in m_cellProKey: it looks up the property, checks
// that a drop-down is permitted, picks the mode, fetches the rows and passes everything to
// ShowInputList. An error on the way ends the click without a message.
void Frm_GridDataEdit::ImgInfo_Click()
{
    m_skipNextEdit = true;
    // The guard lowers the flag on every way out, the early returns and exceptions included; a
    // flag left standing would outlast this click.
    const auto clear = qScopeGuard([this] { m_skipNextEdit = false; });
    try {
        const std::shared_ptr<TFieldUIProper> prop = inputListProByKey(*m_form, m_cellProKey);
        if (!prop)
            return;
        if (!prop->SelDBToInput_) {
            MessageHandler::current().showNotice(QStringLiteral("不允许下拉操作,该操作被限制！"), 1, QString(), false,
                                                 QString());
            return;
        }
        // The picture's Tag picks the mode: 0, -1 and -2 open the grid, any other number the
        // calendar. A Tag that is missing or is no number converts to 0 and so opens the grid.
        const int kind = ImgInfo->property("Tag").toInt();
        qint16 mode = Frm_UCInputList::CalendarMode;
        ado::RecordsetPtr rows;
        if (kind == 0 || kind == -1 || kind == -2) {
            mode = Frm_UCInputList::GridMode;
            // A cell that takes only listed values sends an empty text, so what it holds at the
            // moment plays no part in the request. Other cells send their trimmed text.
            const QString typed =
                prop->OnlySelect_
                    ? QString()
                    : fpSpdGrid->sheet()->text(fpSpdGrid->activeCol(), fpSpdGrid->activeRow()).trimmed();
            rows = m_form->GetPromptDataByCellPro(*prop, typed);
        }
        // In calendar mode the record set passed on is still null, since only the grid mode
        // fetches rows.
        ShowInputList(this, m_cellLeft, m_cellTop, m_cellHeight, mode, QVariant::fromValue(rows), QVariant());
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

bool Frm_GridDataEdit::ShowInputList(QObject *form, qint32 left, qint32 top, qint32 height, qint16 mode,
                                     const QVariant &recordSet, const QVariant &field)
{
    Q_UNUSED(field);
    // Top and height are added before the conversion: a cell at top 1200 with height 300 puts the
    // list at tw(1500), its lower edge.
    InputList->move(tw(left), tw(top + height));
    // The hook is set before the list opens and the guard removes it when SetMode returns or
    // throws, so it lasts only for that call.
    PublicAPI_Bas::gMouseHook = PublicAPI_Bas::SetMouseHook(&Frm_UCInputList::InputListMouseCheck);
    const auto unhook = qScopeGuard([] { PublicAPI_Bas::RemoveMouseHook(); });
    // The user pointer is tested first, so without a current user the last argument is simply
    // false.
    InputList->SetMode(mode, recordSet.value<ado::RecordsetPtr>(), form, gCurrUser && gCurrUser->IsSupMan());
    return true;
}

// Handles the setting buttons of the list, which send their code as text. With an active cell, "
// 89 " is trimmed to 89 and opens the settings, "90" does nothing, and "abc" gives the tip, as
// does a missing cell property.
void Frm_GridDataEdit::InputList_OptionalSetting(const QString &value)
{
    try {
        const std::shared_ptr<TFieldUIProper> prop = GetActiveCellPro();
        bool numeric = false;
        const double code = value.trimmed().toDouble(&numeric);
        if (!prop || !numeric) {
            MessageHandler::current().showTip(QStringLiteral("无效的字段或操作."), 2, QString());
            return;
        }
        if (code != kInputListPromptSetting)
            return; // "取消设置" and the other buttons change nothing here
        InputList->HietMe();
        // The pointer owns the window until execModalOnce takes it over, so a return or an
        // exception before that point deletes it.
        std::unique_ptr<QWidget> settings(WindowRegistry::Create(QStringLiteral("Frm_InputSetting"), this));
        if (!settings)
            return;
        // Has to come before the call below, which passes m_runVar on.
        GetRunVar();
        settings->setWindowFlag(Qt::Window, true);
        // The method is found by its name at run time, so the compiler does not check these
        // arguments. Keep their number and order in step with LoadInputBySheetCell.
        CallByName(settings.get(), "LoadInputBySheetCell",
                   {0, QVariant::fromValue(prop), m_form->FatherKey_, QVariant::fromValue(m_runVar)});
        execModalOnce(std::move(settings));
        // The window was given this same property object, so its state shows what was changed
        // there. Do not use settings here, as it was moved away above.
        if (prop->State_ == TFieldUIProper::StateChanged)
            m_form->SaveCellDBPros();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In InputList_OptionalSetting ]"), 1);
    } catch (const std::exception &e) {
        // Standard exceptions are wrapped as runtime error 5, so that both kinds reach the log
        // through the same call.
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("[In InputList_OptionalSetting ]"), 1);
    }
}

void Frm_GridDataEdit::Lab_InpuExp_Click()
{
    // The window's pictures 21 to 23 are the record window's property, drop-down and event pictures.
    const QList<QIcon> pictures = GridPictures::imageList();
    // value() gives an empty icon when the picture list is too short, where a plain index would
    // read out of range.
    InputSettingStrip::Toggle(*ImgInfo, *Lab_InpuExp, QvBut_InputSetting,
                              {{pictures.value(GridPictures::ColumnProperty), QStringLiteral("属性")},
                               {pictures.value(GridPictures::TreeValue), QStringLiteral("下拉设置")},
                               {pictures.value(GridPictures::ColumnEvent), QStringLiteral("事件处理")}},
                              [this](int index) { QvBut_InputSetting_Click(index); });
}

// Opens the configuration window for the cell in m_cellProKey and passes the index of the clicked
// button as the last argument. Index 0 comes from the button made in buildHostControls as well as
// from the strip's callback. Without a property or a window nothing happens.
void Frm_GridDataEdit::QvBut_InputSetting_Click(int index)
{
    m_skipNextEdit = true;
    const auto clear = qScopeGuard([this] { m_skipNextEdit = false; });
    try {
        const std::shared_ptr<TFieldUIProper> prop = inputListProByKey(*m_form, m_cellProKey);
        if (!prop)
            return;
        std::unique_ptr<QWidget> config(WindowRegistry::Create(QStringLiteral("Frm_InputConfig"), this));
        if (!config)
            return;
        config->setWindowFlag(Qt::Window, true);
        CallByName(config.get(), "LoadInputBySheetCell",
                   {0, QVariant::fromValue(prop), m_form->FatherKey_, QVariant::fromValue(m_form->GetRunValueIndex()),
                    index});
        execModalOnce(std::move(config));
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}
