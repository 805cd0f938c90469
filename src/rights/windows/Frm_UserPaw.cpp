#include "rights/windows/Frm_UserPaw.h"

#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/windows/AccountWindows_p.h"
#include "widgets/WindowHelpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kPawUserPicture = 3;

// The account list: the account chosen is the one the person clicked or keyed to.
class AccountList : public QComboBox
{
public:
    explicit AccountList(QWidget *parent) : QComboBox(parent)
    {
        // Installed after the list's own filter, so it sees the release first.
        view()->viewport()->installEventFilter(this);
    }

    void showPopup() override
    {
        QComboBox::showPopup();
        // Opened with no account chosen, the list makes its first account its current row as it
        // takes the focus, unmarked: Enter would choose that account. No row is current until the
        // person points or keys at one.
        if (currentIndex() < 0)
            view()->selectionModel()->clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The list chooses its current row on a release, a row that follows the pointer only as
        // it moves: the row under the released button is made current first.
        if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
            const QModelIndex row = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (row.isValid() && (row.flags() & Qt::ItemIsEnabled))
                view()->setCurrentIndex(row);
        }
        return QComboBox::eventFilter(watched, event);
    }
};

} // namespace

Frm_UserPaw::Frm_UserPaw(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UserPaw"));
    setWindowTitle(QStringLiteral("用户设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(5400), tw(1800));

    Label1 = twipsLabel(this, "Label1", QStringLiteral("用 户:"), QRect(240, 300, 800, 270));
    ImgCom_User = new AccountList(this);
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
    chooseNothing();
}

void Frm_UserPaw::chooseNothing()
{
    ImgCom_User->setCurrentIndex(-1);
    // The drop list keeps its own current row (the first account, taken as the list was filled),
    // which it would choose on Enter. Nothing is current until the person marks an account.
    ImgCom_User->view()->selectionModel()->clear();
}

int Frm_UserPaw::ItemOf(const QString &name) const
{
    return ImgCom_User->findData(QStringLiteral("U") + name); // the key, kept as the item's data
}

QString Frm_UserPaw::chosenName(const QString &purpose) const
{
    // The account of the chosen item's key, not its text.
    const QString key = ImgCom_User->currentIndex() < 0 ? QString() : ImgCom_User->currentData().toString();
    if (key.size() < 2) {
        accountwindows::askForChoice(purpose);
        return QString();
    }
    return key.mid(1);
}

void Frm_UserPaw::ResetPassword()
{
    const QString name = chosenName(QStringLiteral("恢复密码"));
    if (!name.isEmpty())
        accountwindows::resetPassword(name);
}

void Frm_UserPaw::DeleteUser()
{
    const int index = ImgCom_User->currentIndex();
    const QString name = chosenName(QStringLiteral("删除"));
    if (name.isEmpty() || !accountwindows::deleteAccount(name))
        return;
    // No account stays chosen: the list would otherwise move on to the next one, which a further
    // click would delete unasked.
    ImgCom_User->removeItem(index);
    chooseNothing();
}
