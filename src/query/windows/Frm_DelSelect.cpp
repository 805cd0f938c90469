#include "query/windows/Frm_DelSelect.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/grid/Frm_GridSetup.h"
#include "rights/CUser_cls.h"
#include "widgets/StartPages.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

constexpr qint32 kQuestionIcon = 32;
constexpr qint32 kSecondButtonDefault = 256;

template<typename W>
W *delSelectPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

} // namespace

Frm_DelSelect::Frm_DelSelect(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frm_DelSelect"));
    // Closing unloads the dialog: the next opening lists the saved queries as they are then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("删除查询"));
    setModal(true);
    setFixedSize(tw(4845), tw(1335));
    Fr1 = delSelectPlaced(new QGroupBox(QStringLiteral("选择查询的名称"), this), QStringLiteral("Fr1"), 60, 0, 3360, 840);
    Lab_Info1 = delSelectPlaced(new QLabel(QStringLiteral("查询名称:"), Fr1), QStringLiteral("Lab_Info1"), 120, 390, 900,
                                255);
    Cob_Reminds = delSelectPlaced(new QComboBox(Fr1), QStringLiteral("Cob_Reminds"), 1020, 330, 2220, 315);
    QvBut_Ok = delSelectPlaced(new QvButton(this), QStringLiteral("QvBut_Ok"), 3540, 90, 1200, 375);
    QvBut_Ok->setCaption(QStringLiteral("确 定"));
    QvBut_Colse = delSelectPlaced(new QvButton(this), QStringLiteral("QvBut_Colse"), 3540, 540, 1200, 375);
    QvBut_Colse->setCaption(QStringLiteral("关 闭"));
    connect(QvBut_Ok, &QvButton::clicked, this, &Frm_DelSelect::QvBut_Ok_Click);
    connect(QvBut_Colse, &QvButton::clicked, this, &QDialog::reject);
    Load();
    centreOnScreen(this);
}

void Frm_DelSelect::Load()
{
    m_deleted = false;
    Cob_Reminds->clear();
    if (gReminds) {
        for (const std::shared_ptr<RemindSub_Cls> &query : *gReminds)
            Cob_Reminds->addItem(query->RemindName, query->RemindKey());
    }
    Cob_Reminds->setCurrentIndex(-1);
}

void Frm_DelSelect::QvBut_Ok_Click()
{
    const int index = Cob_Reminds->currentIndex();
    if (index < 0 || !gReminds || !gReminds->Exists(Cob_Reminds->itemData(index).toString())) {
        MessageHandler::current().showTip(QStringLiteral("请选择查询列表, 删除失败"), 2, QString());
        return;
    }
    const QString key = Cob_Reminds->itemData(index).toString();
    const QString name = Cob_Reminds->itemText(index);
    const std::shared_ptr<RemindSub_Cls> query = gReminds->Item(key);
    // Nothing comes back once the query is deleted: the user says so first, the second button
    // (否) being the one that Enter presses.
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否确定删除查询【") + name + QStringLiteral("】？删除后不能恢复。"),
                                    PublicFunction_Bas::MsgYesNo + kQuestionIcon + kSecondButtonDefault,
                                    QStringLiteral("删除查询"))
        != MessageHandler::IdYes)
        return;
    // The query's open record windows go first: none of them may go on reading a query that is no
    // more. One whose user keeps unsaved changes keeps the query too.
    if (!PublicFunction_Bas::CloseRemindGrids(query->RemindID)) {
        MessageHandler::current().showTip(QStringLiteral("查询【") + name + QStringLiteral("】的窗口没有关闭，删除失败"), 2,
                                          QString());
        return;
    }
    // A failed delete has been reported where it ran; the query stays listed.
    if (!query->Del())
        return;
    if (gCurrUser)
        gCurrUser->WriteCurrLog(QStringLiteral("删除查询【") + name + QStringLiteral("】"), 2);
    gReminds->Remove(key);
    Cob_Reminds->removeItem(index);
    Cob_Reminds->setCurrentIndex(-1);
    MessageHandler::current().showTip(QStringLiteral("已删除查询"), 2, QString());
    m_deleted = true;
}

void Frm_DelSelect::done(int result)
{
    if (std::exchange(m_deleted, false)) {
        // A deleted query has left the menus' function lists: every menu of the start page (not
        // only the one shown) and of the function tree pane is read again without it.
        try {
            RebuildStartPageMainMenus();
            if (gUIMode != 1)
                RefreshStartPages(QStringLiteral("2"));
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("In [Frm_DelSelect:Form_Unload]"), 1);
        }
    }
    QDialog::done(result);
}
