#include "rights/windows/Frm_UserPaw.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/windows/AccountWindows_p.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QLabel>

namespace {

constexpr int kPawUserPicture = 3;

} // namespace

Frm_UserPaw::Frm_UserPaw(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UserPaw"));
    setWindowTitle(QStringLiteral("用户设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(5400), tw(1800));

    Label1 = twipsLabel(this, "Label1", QStringLiteral("用 户:"), QRect(240, 300, 800, 270));
    ImgCom_User = new QComboBox(this);
    ImgCom_User->setObjectName(QStringLiteral("ImgCom_User"));
    ImgCom_User->setGeometry(tw(1080), tw(240), tw(4000), tw(360));
    QvBut_Del = new QvButton(this);
    QvBut_Del->setObjectName(QStringLiteral("QvBut_Del"));
    QvBut_Del->setCaption(QStringLiteral("删 除"));
    QvBut_Del->setGeometry(tw(1080), tw(960), tw(1215), tw(375));
    QvBut_Clear = new QvButton(this);
    QvBut_Clear->setObjectName(QStringLiteral("QvBut_Clear"));
    QvBut_Clear->setCaption(QStringLiteral("恢复密码(") + CUser_cls::InitialPassword() + QLatin1Char(')'));
    QvBut_Clear->setGeometry(tw(2500), tw(960), tw(2580), tw(375));
    connect(QvBut_Del, &QvButton::Click, this, &Frm_UserPaw::DeleteUser);
    connect(QvBut_Clear, &QvButton::Click, this, &Frm_UserPaw::ResetPassword);
}

Frm_UserPaw::~Frm_UserPaw() = default;

int Frm_UserPaw::exec()
{
    if (!RightsGuard::MayOpenUserAdmin())
        return int(Rejected);
    fillList();
    centreOnOwner(this);
    m_openedForExec = true;
    const int answer = QDialog::exec();
    m_openedForExec = false;
    return answer;
}

void Frm_UserPaw::setVisible(bool visible)
{
    if (visible && !isVisible() && !m_openedForExec) {
        if (!RightsGuard::MayOpenUserAdmin())
            return;
        fillList();
        centreOnOwner(this);
    }
    QDialog::setVisible(visible);
}

void Frm_UserPaw::fillList()
{
    ImgCom_User->clear();
    const ado::RecordsetPtr rs = CUser_cls::GetUserList();
    if (rs) {
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString name =
                PublicFunction_Bas::NzValue(rs->Field(QStringLiteral("UserName")).Value(), QString()).toString();
            ImgCom_User->addItem(accountwindows::picture(kPawUserPicture), name, QStringLiteral("U") + name);
        }
    }
    ImgCom_User->setCurrentIndex(-1);
}

int Frm_UserPaw::ItemOf(const QString &name) const
{
    return ImgCom_User->findData(QStringLiteral("U") + name); // the key, kept as the item's data
}

QString Frm_UserPaw::selectedName() const
{
    return ImgCom_User->currentIndex() < 0 ? QString() : ImgCom_User->currentText();
}

void Frm_UserPaw::ResetPassword()
{
    if (ImgCom_User->currentIndex() < 0 || !RightsGuard::MayOpenUserAdmin())
        return;
    const QString name = selectedName();
    // The super user's password is his own business.
    if (accountwindows::isSuperUserName(name) && !(gCurrUser && gCurrUser->IsSupMan())) {
        accountwindows::balloon(RightsGuard::SuperUserRefusal());
        return;
    }
    CUser_cls account;
    if (account.ReadByName(name) && account.ChangPDW(CUser_cls::InitialPassword())) {
        if (gCurrUser)
            gCurrUser->WriteCurrLog(QStringLiteral("修改用户【") + name + QStringLiteral("】密码"), 1);
        return;
    }
    accountwindows::balloon(QStringLiteral("修改不成功!"));
}

void Frm_UserPaw::DeleteUser()
{
    const int index = ImgCom_User->currentIndex();
    if (index < 0) {
        accountwindows::balloon(QStringLiteral("请先选择要删除的用户。"));
        return;
    }
    if (!accountwindows::deleteAccount(selectedName()))
        return;
    // No account stays chosen: the list would otherwise move on to the next one, which a further
    // click would delete unasked.
    ImgCom_User->removeItem(index);
    ImgCom_User->setCurrentIndex(-1);
}
