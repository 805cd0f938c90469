// The form entry window's button strips (output, user commands, area bar, record scroll), the
// button manager and the one dispatcher that carries out every window function.

#include "forms/entry/Frm_GridDataEdit.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "records/WindowOpeners.h"
#include "rights/CUser_cls.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/editor/ScriptChoiceList.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "widgets/GridExport.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>

namespace {

constexpr qint32 kStripsLogRun = 6;      // user log type "执行"
constexpr qint32 kStripsUserCommand = 131; // a user button's function id
// Both strip sizes are in twips and go through tw() before they reach a widget.
// ArrangeButtonStrips also sums in twips, converting widget widths back with twipsOf().
constexpr qint32 kStripsButtonTwips = 300; // an icon button's side
constexpr qint32 kStripsUserButtonTwips = 1100;

// With no current user the answer is false, so the supervisor's buttons and functions stay closed
// before a login.
bool stripsSupervisor()
{
    return gCurrUser && gCurrUser->IsSupMan();
}

// The window's own pictures, numbered 1 to 25: a coloured tile with a short mark.
QList<QIcon> stripsImageList()
{
    // The array must keep 26 entries, because the loop below reads marks[0] to marks[25]. An empty
    // mark gives a plain coloured tile, as for 5 or 20.
    static const char *const marks[] = {"",  "R", "S", "+", "-", "",  "|<", "<", ">", ">|", "M", "",  "",
                                        "@", "?", "F", "X", "P", "D", "#",  "",  "",  "",  "",   "",  "W"};
    QList<QIcon> icons;
    for (int n = 0; n <= 25; ++n) {
        if (n == 0) {
            // Slot 0 holds an empty icon, so a picture number indexes the list directly without
            // subtracting one.
            icons << QIcon();
            continue;
        }
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hue steps by 37 degrees and wraps at 360, which keeps neighbouring tiles apart:
        // picture 9 gets 333, picture 10 gets 370 % 360 = 10.
        painter.setBrush(QColor::fromHsv((n * 37) % 360, 120, 220));
        painter.setPen(QColor::fromHsv((n * 37) % 360, 200, 120));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(marks[n]));
        // Painting has to end before the pixmap is copied into an icon, because the painter still
        // holds the pixmap as its device.
        painter.end();
        icons << QIcon(picture);
    }
    return icons;
}

// The output strip's buttons: key, caption, picture, function id.
struct StripsButtonRow
{
    const char *key;
    const char *caption;
    const char *picture;
    // This number is the button's only link to its function: makeStripButton stores it in the
    // "Tag" property and the click handlers read it back for ActionaFunbyID.
    qint32 id;
    bool supervisorOnly;
};

// The form's design and the filter configuration are shared by every user of the form, so only
// the supervisor gets these two.
const StripsButtonRow kStripsOutput[] = {
    {"DesSheet", "表单设计", "18", 142, true},        {"SendMail", "发送Mail", "13", 60, false},
    {"WhereInput", "设置输入过滤", "25", 138, true},  {"FindKeyWord", "查找/替换", "14", 56, false},
    {"FiltrRecords", "查找过滤", "15", 55, false},    {"ExportFile", "导出到文件", "16", 58, false},
    {"PrintRecords", "打印", "17", 59, false},        {"topColandLeftRow", "行号与列号", "19", 143, false},
};

} // namespace

// --- building -----------------------------------------------------------------------------------

void Frm_GridDataEdit::makeStripButton(QList<QvButton *> &strip, int index, const std::shared_ptr<SysButton> &node,
                                       bool withCaption)
{
    // An index past the end yields null and leads to a new button; an existing one is only
    // refilled. The strip must already hold element 0, since a new button takes its parent, name
    // and geometry from there.
    QvButton *button = strip.value(index);
    if (!button) {
        QvButton *model = strip.constFirst();
        button = new QvButton(model->parentWidget());
        button->setObjectName(model->objectName() + QStringLiteral("_%1").arg(index));
        button->setGeometry(model->geometry());
        // The button lands at the end of the strip, whatever index was passed. Callers therefore
        // pass at most the current size; a larger index would make the click report a position
        // where the button does not stand.
        strip << button;
        // The address of the list identifies the strip when the click arrives, so strip must be
        // one of the window's four member lists. A local copy would match no branch and would be
        // gone by the time of the click.
        QList<QvButton *> *list = &strip;
        connect(button, &QvButton::Click, this, [this, list, index] {
            if (list == &QvBut_Option)
                QvBut_Option_Click(index);
            else if (list == &QvBut_Out)
                QvBut_Out_Click(index);
            else if (list == &QvBut_Scroll)
                QvBut_Scroll_Click(index);
            else if (list == &QvBut_Opt)
                QvBut_Opt_Click(index);
        });
    }
    bool ok = false;
    const int picture = node->bPic.toInt(&ok);
    // Text that is empty or not a number, and numbers outside 1 to 25, clear the picture. This
    // matters when a button is reused, as the old picture would otherwise remain.
    button->setPictureNormal(ok && picture > 0 && picture < Imglist.size() ? Imglist.at(picture).pixmap(16, 16)
                                                                            : QPixmap());
    if (withCaption) {
        button->setCaption(node->bCaption);
        button->setToolTip(node->Tag);
        button->resize(tw(kStripsUserButtonTwips), button->height());
    } else {
        button->setCaption(QString());
        // An icon button has no room for its caption, so the caption becomes the tooltip.
        button->setToolTip(node->bCaption);
    }
    button->setProperty("Tag", QString::number(node->Action_Fun()));
    // A new button starts hidden if its parent is already on screen, and RebuildUserButtons hides
    // surplus ones, so showing is needed in both cases.
    button->setVisible(true);
}

// Fills the "DBOption" group and, in step with it, m_userCommandKeys. m_buttonTree must exist, and
// RebuildUserButtons removes the old group before calling this again.
void Frm_GridDataEdit::addUserButtonNodes()
{
    SysButtons &group =
        m_buttonTree->Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"), SysButton::MainMenu, QString(), 0, 0)
            ->SysButtons_();
    m_userCommandKeys.clear();
    if (m_form) {
        const std::shared_ptr<Commands_cls> positions = Commands_cls::positions();
        if (positions->HasFrmKey(m_form->FatherKey_, m_form->Name_(), true))
            m_positionEntry = positions->Item(m_form->FatherKey_);
    }
    // Without a position entry the group holds no user commands, but a supervisor still gets the
    // manage button and can open the editor.
    if (m_positionEntry) {
        for (const std::shared_ptr<Command_Cls> &command : *m_positionEntry->Commands()) {
            if (command->CmdType != CmdTypeCode::DefaultButton && command->CmdType != CmdTypeCode::EditorButton)
                continue;
            // A command is offered when its level does not exceed the user's: with m_rightLevel 4,
            // levels 0 to 4 pass and 5 is left out.
            if (command->Level > m_rightLevel)
                continue;
            const QString key = command->GetKeyIndex();
            group.Add(key, command->ViewName, SysButton::FunctionItem, QString(), kStripsUserCommand, 0, command->Tag);
            // Keys are stored in button order. As strip element 0 is the model, button n belongs
            // to key n - 1, which QvBut_Option_Click relies on.
            m_userCommandKeys << key;
        }
    }
    // The manage button must come after the commands, because it has no entry in
    // m_userCommandKeys. Placed earlier, it would shift each later button to the wrong key.
    if (stripsSupervisor())
        group.Add(QStringLiteral("AddButon"), QStringLiteral("管理按钮"), SysButton::FunctionItem, QStringLiteral("10"),
                  130, 0);
}

void Frm_GridDataEdit::BuildButtonStrips()
{
    // Pictures and tree must be ready before any makeStripButton call, which looks the icon up in
    // Imglist.
    if (Imglist.isEmpty())
        Imglist = stripsImageList();
    if (!m_buttonTree)
        m_buttonTree = std::make_shared<SysButtons>();
    const bool supervisor = stripsSupervisor();

    SysButtons &output =
        m_buttonTree->Add(QStringLiteral("DBOut"), QStringLiteral("记录输出"), SysButton::FunctionItem, QString(), 0, 0)
            ->SysButtons_();
    // Skipped rows close up, so a button's index depends on the user: "ExportFile" is number 5 for
    // the supervisor and number 3 for others. That is why clicks go by function id and not by
    // index.
    for (const StripsButtonRow &row : kStripsOutput) {
        if (row.supervisorOnly && !supervisor)
            continue;
        output.Add(QString::fromLatin1(row.key), QString::fromUtf8(row.caption), SysButton::FunctionItem,
                   QString::fromLatin1(row.picture), row.id, 0);
    }

    addUserButtonNodes();

    SysButtons &area = m_buttonTree
                           ->Add(QStringLiteral("AreaDBOption"), QStringLiteral("区域操作"), SysButton::MainMenu,
                                 QString(), 0, 0)
                           ->SysButtons_();
    area.Add(QStringLiteral("AreaReFlash"), QStringLiteral("刷新"), SysButton::FunctionItem, QStringLiteral("1"), 53, 0);
    // The rights are thresholds, so a higher level includes the lower ones: level 4 gets refresh,
    // save and delete, while add needs 8.
    if (m_rightLevel >= 2)
        area.Add(QStringLiteral("AreaSave"), QStringLiteral("保存"), SysButton::FunctionItem, QStringLiteral("2"), 51, 0);
    if (m_rightLevel >= 8)
        area.Add(QStringLiteral("AreaAdd"), QStringLiteral("增加"), SysButton::FunctionItem, QStringLiteral("3"), 50, 0);
    if (m_rightLevel >= 4)
        area.Add(QStringLiteral("areaDel"), QStringLiteral("删除"), SysButton::FunctionItem, QStringLiteral("4"), 52, 0);
    if (supervisor)
        area.Add(QStringLiteral("AreaAddSetting"), QStringLiteral("设置增加"), SysButton::FunctionItem,
                 QStringLiteral("10"), 121, 0);

    // Element 0 of the user and area strips is the hidden model the buttons are copied from.
    if (QvBut_Option.isEmpty()) {
        auto *model = new QvButton(PicButtom);
        model->setObjectName(QStringLiteral("QvBut_Option"));
        model->setGeometry(0, tw(40), tw(kStripsUserButtonTwips), tw(kStripsButtonTwips));
        model->hide();
        QvBut_Option << model;
    }
    if (QvBut_Opt.isEmpty()) {
        auto *model = new QvButton(Pic_SubBut);
        model->setObjectName(QStringLiteral("QvBut_Opt"));
        model->setGeometry(0, 0, tw(kStripsButtonTwips), tw(kStripsButtonTwips));
        model->hide();
        QvBut_Opt << model;
    }

    // The output strip has no hidden model. Counting starts at 0, so its first element becomes a
    // real button and is also the pattern for the rest.
    int n = 0;
    for (const SysButtons::Ptr &node : output)
        makeStripButton(QvBut_Out, n++, node, false);
    // makeStripButton connects only the buttons it creates, so element 0 needs its own connection.
    // The property stops a second run from connecting it twice, which would carry out each click
    // twice.
    if (!QvBut_Out.isEmpty() && !QvBut_Out.constFirst()->property("ClickWired").toBool()) {
        QvBut_Out.constFirst()->setProperty("ClickWired", true);
        connect(QvBut_Out.constFirst(), &QvButton::Click, this, [this] { QvBut_Out_Click(0); });
    }
    // Passing the current size creates a new button for each node, after the model.
    // RebuildUserButtons instead counts from 1 to reuse the buttons made here.
    for (const SysButtons::Ptr &node : m_buttonTree->Item(QStringLiteral("DBOption"))->SysButtons_())
        makeStripButton(QvBut_Option, int(QvBut_Option.size()), node, true);
    for (const SysButtons::Ptr &node : area)
        makeStripButton(QvBut_Opt, int(QvBut_Opt.size()), node, false);

    // Arranging sets the container widths, so it comes before the window's own layout.
    ArrangeButtonStrips();
    Form_Resize();
}

void Frm_GridDataEdit::BuildScrollStrip()
{
    if (!m_buttonTree)
        m_buttonTree = std::make_shared<SysButtons>();
    if (Imglist.isEmpty())
        Imglist = stripsImageList();
    if (!m_buttonTree->Exists(QStringLiteral("DBScroll"))) {
        SysButtons &group = m_buttonTree
                                ->Add(QStringLiteral("DBScroll"), QStringLiteral("记录滚动"), SysButton::MainMenu,
                                      QString(), 0, 0)
                                ->SysButtons_();
        group.Add(QStringLiteral("rFirst"), QStringLiteral("最前"), SysButton::FunctionItem, QStringLiteral("6"), 101, 0);
        group.Add(QStringLiteral("rPro"), QStringLiteral("向前"), SysButton::FunctionItem, QStringLiteral("7"), 102, 0);
        group.Add(QStringLiteral("TxtExp"), QStringLiteral("说明"), 2, QString(), 116, 0);
        group.Add(QStringLiteral("rNext"), QStringLiteral("向后"), SysButton::FunctionItem, QStringLiteral("8"), 103, 0);
        group.Add(QStringLiteral("rLast"), QStringLiteral("最后"), SysButton::FunctionItem, QStringLiteral("9"), 104, 0);
    }
    for (const SysButtons::Ptr &node : m_buttonTree->Item(QStringLiteral("DBScroll"))->SysButtons_()) {
        // The node of type 2 stands for the record counter, a text box and not a button. Tag "3"
        // tells ArrangeButtonStrips to reserve room for it.
        if (node->bType == 2) {
            Txt_EXp->setVisible(true);
            Txt_EXp->setProperty("Tag", QStringLiteral("3"));
            continue;
        }
        makeStripButton(QvBut_Scroll, int(QvBut_Scroll.size()), node, false);
    }
    ArrangeButtonStrips();
    PicScroll->show();
}

void Frm_GridDataEdit::ArrangeButtonStrips()
{
    const auto arrange = [this](QList<QvButton *> &strip, QFrame *container, bool withCounter) {
        // Positions run in twips with a gap of 10. Two user buttons of 1100 start at 10 and 1120,
        // leaving x at 2230 and the container 2250 wide, apart from pixel rounding. A strip with
        // only its model gets 40.
        int x = 10;
        for (int i = 1; i < strip.size(); ++i) {
            QvButton *button = strip.at(i);
            button->move(tw(x), button->y());
            x += twipsOf(button->width()) + 10;
            // The counter follows the second button, which puts it between "rPro" and "rNext", the
            // same place its node has in the group.
            if (withCounter && i == 2 && Txt_EXp->property("Tag").toString() == QLatin1String("3")) {
                Txt_EXp->move(tw(x), Txt_EXp->y());
                x += twipsOf(Txt_EXp->width()) + 10;
            }
        }
        container->resize(tw(x + (strip.size() > 1 ? 20 : 30)), container->height());
    };
    arrange(QvBut_Option, PicButtom, false);
    arrange(QvBut_Opt, Pic_SubBut, false);
    arrange(QvBut_Scroll, PicScroll, true);
    if (!QvBut_Out.isEmpty()) {
        // The scroll bar ends where the last output button begins. This needs the width that the
        // arrange call for PicScroll has just set.
        PicScroll->move(QvBut_Out.constLast()->x() - PicScroll->width(), QvBut_Out.constFirst()->y());
    }
}

void Frm_GridDataEdit::RebuildUserButtons()
{
    if (!m_buttonTree)
        return;
    if (m_buttonTree->Exists(QStringLiteral("DBOption")))
        m_buttonTree->Remove(QStringLiteral("DBOption"));
    // The entry is read again before the nodes are built, so that changes made in the editor show
    // up in the new group.
    if (m_positionEntry && m_form)
        m_positionEntry->ReRead(m_form->FatherKey_);
    addUserButtonNodes();
    int n = 1;
    for (const SysButtons::Ptr &node : m_buttonTree->Item(QStringLiteral("DBOption"))->SysButtons_())
        makeStripButton(QvBut_Option, n++, node, true);
    // Surplus buttons are hidden, not deleted: going from four nodes to three hides button 4.
    // Deleting would be dangerous here, because this can run inside the click of a button in this
    // very strip, by way of manageButtons.
    for (int i = n; i < QvBut_Option.size(); ++i)
        QvBut_Option.at(i)->hide();
    ArrangeButtonStrips();
}

// --- clicks ---------------------------------------------------------------------------------------

void Frm_GridDataEdit::QvBut_Option_Click(int index)
{
    QvButton *button = QvBut_Option.value(index);
    // Element 0 is the hidden model and has no command key, so it is refused.
    if (!button || index < 1)
        return;
    try {
        if (gCurrUser)
            gCurrUser->WriteCurrLog(QStringLiteral("执行【") + button->Caption() + QStringLiteral("】命令，在【")
                                        + Lab_Tit->text() + QStringLiteral("】"),
                                    kStripsLogRun);
        const qint16 id = qint16(button->property("Tag").toString().toInt());
        // Only id 131 runs a script command; the manage button, 130, goes to the dispatcher. The
        // script path does not set m_functionBusy here, so a command may itself call
        // ActionaFunbyID.
        if (id != kStripsUserCommand) {
            ActionaFunbyID(id);
            return;
        }
        QString mustInput;
        if (m_form)
            CollectMustInputText(mustInput);
        RunUserCommand(m_userCommandKeys.value(index - 1), mustInput);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in GridDataEdit "), 2);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("in GridDataEdit "), 2);
    }
}

void Frm_GridDataEdit::QvBut_Out_Click(int index)
{
    QvButton *button = QvBut_Out.value(index);
    if (!button)
        return;
    Pic_Option->hide();
    const qint16 id = qint16(button->property("Tag").toString().toInt());
    // Id 0 means no function; a missing or unreadable Tag also converts to 0.
    if (id != 0)
        ActionaFunbyID(id);
}

void Frm_GridDataEdit::QvBut_Scroll_Click(int index)
{
    QvButton *button = QvBut_Scroll.value(index);
    if (!button)
        return;
    spread::SheetModel &sheet = *fpSpdGrid->sheet();
    try {
        Pic_Option->hide();
        // Disabling the button keeps further clicks on it out while the record is loading,
        // including those handled by a nested event loop.
        button->setEnabled(false);
        sheet.setAutoCalc(false);
        m_writingCells = true;
        fpSpdGrid->setRedraw(false);
        // ActionaFunbyID catches and logs TrappedError and std::exception itself, so those
        // normally do not reach the catch below.
        ActionaFunbyID(qint16(button->property("Tag").toString().toInt()));
    } catch (...) {
        // every failure of a scroll click is passed over
    }
    // These lines stand after the catch so that they run on success and failure alike; otherwise
    // the grid would stay frozen and the button dead. Focus is set last, since a disabled widget
    // cannot take it.
    m_writingCells = false;
    fpSpdGrid->setRedraw(true);
    button->setEnabled(true);
    button->setFocus();
}

// --- user commands ------------------------------------------------------------------------------

void Frm_GridDataEdit::RunUserCommand(const QString &key, const QString &mustInputText)
{
    const std::shared_ptr<RunVars_Cls> vars = CommandRunVars();
    // A button index without a key arrives here as an empty string and ends quietly, as does a key
    // that is no longer in the list.
    if (!m_positionEntry || key.isEmpty())
        return;
    std::shared_ptr<Command_Cls> command;
    for (const std::shared_ptr<Command_Cls> &candidate : *m_positionEntry->Commands()) {
        if (candidate->GetKeyIndex() == key) {
            command = candidate;
            break;
        }
    }
    if (!command)
        return;
    // The shared pointer keeps the order alive for the whole run, even if the command list is
    // reread meanwhile. The variables must be set before RunTrain starts.
    const std::shared_ptr<Order_cls> order = command->MOrder();
    if (!order)
        return;
    order->SetVars(vars);
    order->RunTrain(nullptr, this, mustInputText);
}

void Frm_GridDataEdit::manageButtons()
{
    if (!m_runVar)
        GetRunVar();
    // A form without areas leaves this invalid, and the editor then receives no choice list.
    QVariant selection;
    if (m_form && m_form->Areas().Count() > 0) {
        auto lists = std::make_shared<ScriptSelLists>();
        ScriptChoiceList areas;
        for (const std::shared_ptr<UIGridArea> &area : m_form->Areas())
            areas << ScriptChoice{area->GetKey(), area->GetViewName()};
        lists->insert(QStringLiteral("ActSelSave_"), areas);
        selection = QVariant::fromValue(lists);
    }
    if (QWidget *editor = WindowRegistry::Create(QStringLiteral("Frm_OrderEdit"), this)) {
        std::unique_ptr<QWidget> owned(editor);
        // The editor has this window as parent, so without the flag Qt would embed it as a child
        // widget.
        editor->setWindowFlag(Qt::Window, true);
        CallByName(editor, "InitValue", {QVariant::fromValue(m_runVar), selection});
        CallByName(editor, "InitPos", {m_positionEntry ? m_positionEntry->FrmKEY : QString(), false});
        execModalOnce(std::move(owned));
    }
    // The strip is rebuilt after the modal call returns, whether or not anything was changed.
    RebuildUserButtons();
}

// --- the dispatcher ---------------------------------------------------------------------------------

void Frm_GridDataEdit::moveRecord(qint16 id)
{
    bool ask = true;
    // Unsaved edits are settled first; if that is refused, the current record stays. m_form must
    // be loaded, as it is used below without a check.
    if (!CancelAllChanges(ask, false))
        return;
    bool moved = false;
    switch (id) {
    case 101:
        moved = m_form->DbMoveFirst(fpSpdGrid);
        break;
    case 102:
        moved = m_form->DbMovePre(fpSpdGrid);
        break;
    case 103:
        moved = m_form->DbMoveNext(fpSpdGrid);
        break;
    // The dispatcher passes only 101 to 104, so this branch is 104.
    default:
        moved = m_form->DbMoveLast(fpSpdGrid);
        break;
    }
    // The counter reads as position/count, for example 3/120. After a failed move it keeps its old
    // text.
    if (moved)
        Txt_EXp->setText(QStringLiteral("%1/%2").arg(m_form->GetMainResetPos()).arg(m_form->GetMainResetCount()));
    else
        MessageHandler::current().showNotice(QStringLiteral("移动数据失败"), 2, QString(), false, QString());
}

void Frm_GridDataEdit::newRecord()
{
    // The flag covers the reset and the reload, and is lowered again when the user keeps the
    // edits.
    m_writingCells = true;
    bool ask = true;
    if (!CancelAllChanges(ask, true)) {
        m_writingCells = false;
        return;
    }
    ResetEditState();
    // The condition is never true, so the query returns no rows and the form opens without an
    // existing record.
    OpenFormData(QStringLiteral("1=2"), false);
    m_writingCells = false;
}

void Frm_GridDataEdit::ActionaFunbyID(qint16 id, const QString &text)
{
    Q_UNUSED(text);
    // Modal windows and processEvents below run events while a function is still active. A second
    // call arriving then is dropped, not queued.
    if (m_functionBusy)
        return;
    m_functionBusy = true;
    // The guard is created after the busy test, so a dropped call cannot clear the flag of the one
    // still running.
    const auto idle = qScopeGuard([this] { m_functionBusy = false; });
    try {
        switch (id) {
        case 142:
            // The right is tested again because the id alone selects the function, whether or not
            // the button was offered.
            if (stripsSupervisor() && m_form)
                PublicFunction_Bas::ShowGridDesigner(m_form->IDKey(), 6, true);
            break;
        case 101:
        case 102:
        case 103:
        case 104:
            moveRecord(id);
            break;
        case 51:
            // Pending events are handled before saving; the busy flag is already set, so a queued
            // second click cannot start another save.
            QCoreApplication::processEvents();
            SaveFormData(QString());
            break;
        case 50:
            newRecord();
            break;
        case 138:
            if (stripsSupervisor() && m_form) {
                const std::shared_ptr<DB_TableData> main = m_form->GetMainDBTable();
                if (QWidget *chooser = WindowRegistry::Create(QStringLiteral("Frm_InputWhere"), this)) {
                    std::unique_ptr<QWidget> owned(chooser);
                    chooser->setWindowFlag(Qt::Window, true);
                    CallByName(chooser, "SetTableBackStr",
                               {QVariant::fromValue(main ? main->tTable() : nullptr), QVariant::fromValue<QObject *>(this)});
                    execModalOnce(std::move(owned));
                }
            }
            break;
        case 143: {
            spread::SheetModel &sheet = *fpSpdGrid->sheet();
            // Each header flips on its own: if only the row numbers are visible, the call swaps
            // them for the column letters.
            sheet.setRowHeadersShown(!sheet.settings().rowHeadersShown);
            sheet.setColHeadersShown(!sheet.settings().colHeadersShown);
            break;
        }
        case 55:
            if (QWidget *finder = WindowRegistry::Create(QStringLiteral("Frm_FindRecord"), this)) {
                std::unique_ptr<QWidget> owned(finder);
                finder->setWindowFlag(Qt::Window, true);
                finder->setProperty("FarthForm", QVariant::fromValue<QObject *>(this));
                CallByName(finder, "SetMode",
                           {1, QVariant::fromValue(std::shared_ptr<FunForm_cls>()),
                            QVariant::fromValue(m_form ? m_form->GetMainDBTable() : nullptr)});
                execModalOnce(std::move(owned));
            }
            break;
        case 59:
            // Stored settings are loaded only before the first print, so later prints do not
            // overwrite what was set since. The flag is raised after the print call, so a print
            // that throws leads to a fresh load next time.
            if (!m_printApplied) {
                PublicFunction_Bas::LoadPrintSettings(*fpSpdGrid, m_form ? m_form->IDKey() : QString());
                PrintHeadersAsShown(*fpSpdGrid);
            }
            PublicFunction_Bas::ShowGridPrint(*fpSpdGrid, m_form ? m_form->IDKey() : QString());
            m_printApplied = true;
            break;
        case 58:
            ExportSheetToExcel();
            break;
        case 60:
            if (QWidget *mail = WindowRegistry::Create(QStringLiteral("Frm_SendMail"), this)) {
                std::unique_ptr<QWidget> owned(mail);
                mail->setWindowFlag(Qt::Window, true);
                CallByName(mail, "SetData", {QVariant::fromValue<QObject *>(fpSpdGrid)});
                execModalOnce(std::move(owned));
            }
            break;
        case 130:
            manageButtons();
            break;
        default:
            // 52, 56, 72, 91 and the rest have no function in this window.
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_Grid:ActionaFunbyID ] id=[%1]").arg(id), 1);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("in [Frm_Grid:ActionaFunbyID ] id=[%1]").arg(id), 1);
    }
}

void Frm_GridDataEdit::ExportSheetToExcel()
{
    // The dialog is made on first use, then reused; as a child of the window it is destroyed with
    // it.
    if (!CmDlg1) {
        CmDlg1 = new QFileDialog(this);
        CmDlg1->setObjectName(QStringLiteral("CmDlg1"));
        CmDlg1->setOption(QFileDialog::DontUseNativeDialog);
    }
    PublicFunction_Bas::ExportSheetToExcelFile(*CmDlg1, *fpSpdGrid);
}
