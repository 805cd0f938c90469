/*
 * Runs a dialog that edits the script of one button's click command and writes it back.
 * LoadButEventInput has to come first: it obtains the command, fills the editor and keeps the
 * resulting text as the baseline. Changed() compares the editor with that baseline, a successful
 * apply moves it forward, and done() puts the outcome before the user when the dialog ends.
 * Closing drops the command, so the dialog must be loaded again before it can apply anything.
 */
#include "records/inputs/Frm_InputEventConfig.h"

#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "records/inputs/InputPanels.h"
#include "script/Command_Cls.h"
#include "script/RunVar_cls.h"
#include "script/editor/UC_EditOrder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace {

// One pixel counts as 15 twips (1440 per inch at 96 dots per inch), so 40 pixels give 600.
int inputEventTwips(int pixels)
{
    return pixels * 15;
}

QvButton *inputEventButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QvButton(parent);
    button->setObjectName(QLatin1String(name));
    button->resize(tw(1300), tw(360));
    button->setCaption(caption);
    return button;
}

} // namespace

Frm_InputEventConfig::Frm_InputEventConfig(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_InputEventConfig"));
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    QStyle *style = QApplication::style();
    ImgL = {style->standardIcon(QStyle::SP_DirIcon), style->standardIcon(QStyle::SP_FileIcon)};
    UC_EtOd = new UC_EditOrder(this);
    UC_EtOd->setObjectName(QStringLiteral("UC_EtOd"));
    UC_EtOd->setGeometry(tw(60), tw(240), tw(8200), tw(5400));
    TrV = new QTreeWidget(this);
    TrV->setObjectName(QStringLiteral("TrV"));
    TrV->setHeaderHidden(true);
    TrV->resize(tw(3000), tw(3600));
    TrV->hide();
    QvBut_Find = inputEventButton(this, "QvBut_Find", QStringLiteral(" 应 用"));
    QvBut_cancel = inputEventButton(this, "QvBut_cancel", QStringLiteral(" 关 闭"));

    connect(QvBut_Find, &QvButton::Click, this, &Frm_InputEventConfig::QvBut_Find_Click);
    connect(QvBut_cancel, &QvButton::Click, this, &Frm_InputEventConfig::QvBut_cancel_Click);
    connect(TrV, &QTreeWidget::itemClicked, this, [this] { m_changed = true; });

    resize(tw(8475), tw(6825));
}

Frm_InputEventConfig::~Frm_InputEventConfig() = default;

bool Frm_InputEventConfig::LoadButEventInput(int rRow, int cCol, const QString &fKey, const QVariant &pVar,
                                             const QString &ButText)
{
    auto fresh = std::make_shared<Command_Cls>();
    fresh->CmdPos = fKey;
    fresh->CmdType = CmdTypeCode::EventCommand;
    fresh->ViewName = QStringLiteral("单击后事件[") + ButText + QLatin1Char(']');
    // Form key F1, row 3 and column 2 give F1#ButEventVyr#3#2. The numbers are put into the
    // literal before it is joined to fKey, so a percent sign in fKey is left alone.
    fresh->FrmKEY = fKey + QStringLiteral("#ButEventVyr#%1#%2").arg(rRow).arg(cCol);
    m_command = InputPanels::StoredCommand(fresh);
    m_runVar = pVar.value<std::shared_ptr<RunVar_cls>>();
    m_buttonText = ButText;
    setWindowTitle(QStringLiteral("栏目录入设置[") + ButText + QLatin1Char(']'));

    m_changed = false;
    UC_EtOd->IniViewOrder(m_command->MOrder(), TrV, 0, inputEventTwips(UC_EtOd->y()));
    UC_EtOd->InitRunVar(m_runVar);
    // Read back from the editor, not from MOrder(), so that any reshaping during the load is not
    // taken for an edit.
    m_appliedScript = UC_EtOd->GetViewStr();
    return false;
}

// A tree click, or any edit that leaves the script different from the one last stored.
bool Frm_InputEventConfig::Changed() const
{
    return m_changed || (m_command && UC_EtOd->GetViewStr() != m_appliedScript);
}

void Frm_InputEventConfig::QvBut_Find_Click()
{
    if (!m_command || !Changed())
        return;
    try {
        // One reading serves both the write and the new baseline, so the two cannot differ. A
        // failed write leaves the baseline alone and Changed() stays true.
        const QString script = UC_EtOd->GetViewStr();
        if (!InputPanels::WriteCommand(*m_command, script))
            throw TrappedError::runtime(5, QStringLiteral("按钮命令没有保存成功"));
        WriteCurrLog(QStringLiteral("设置按钮命令【") + m_buttonText + QStringLiteral("】录入属性."), 1);
        m_changed = false;
        m_appliedScript = script;
        MessageHandler::current().showNotice(QStringLiteral("属性保存成功！"), 2, QString(), false, QString());
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Frm_InputEventConfig:QvBut_Find_Click]"), 2);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())),
                                     QStringLiteral("[In Frm_InputEventConfig:QvBut_Find_Click]"), 2);
    }
}

void Frm_InputEventConfig::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = inputEventTwips(width());
    const int h = inputEventTwips(height());
    UC_EtOd->setGeometry(tw(60), tw(240), tw(std::max(w - 200, 0)), tw(std::max(h - 1400, 0)));
    const int top = 240 + inputEventTwips(UC_EtOd->height()) + 200;
    // The button's right edge ends 200 twips inside the editor's right edge, which lies at 60 plus
    // the editor's width. The cancel button follows 200 twips further left.
    const int findLeft = 60 + inputEventTwips(UC_EtOd->width()) - inputEventTwips(QvBut_Find->width()) - 200;
    QvBut_Find->move(tw(findLeft), tw(top));
    QvBut_cancel->move(tw(findLeft - inputEventTwips(QvBut_cancel->width()) - 200), tw(top));
}

void Frm_InputEventConfig::QvBut_cancel_Click()
{
    close();
}

void Frm_InputEventConfig::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // QDialog::closeEvent goes through reject() and done(). If done() refuses, the dialog stays
    // visible and the event is ignored, so the command must be kept for further editing.
    if (!event->isAccepted())
        return;
    m_command.reset();
    m_runVar.reset();
}

bool Frm_InputEventConfig::saveUnsavedWork()
{
    // The click handler returns nothing and catches its errors, so Changed() afterwards tells
    // whether the write succeeded.
    QvBut_Find_Click();
    return !Changed();
}

void Frm_InputEventConfig::dropUnsavedWork()
{
    // The text stays in the editor and becomes the new baseline, which makes Changed() false
    // without storing anything.
    m_changed = false;
    m_appliedScript = UC_EtOd->GetViewStr();
}

void Frm_InputEventConfig::done(int result)
{
    if (UnsavedChanges::mayEndDialog(*this, *this, result))
        QDialog::done(result);
}
