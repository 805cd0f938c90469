/*
 * Edits one user account: the caller prepares the dialog for adding, changing or viewing, then
 * shows it, and applying writes the boxes back into the account object and saves it.
 * ShowUserByMode has to come first, because it creates Account and records the name and the
 * function permissions that later checks compare with. The permission text travels beside the
 * boxes in FunPowString, which BackValue can replace before the save. Rights are asked on opening
 * and again on saving, and a refusal on saving leaves the dialog open with what was typed.
 */
#include "rights/windows/Frm_User.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "core/VbRnd.h"
#include "core/VbRound.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/windows/AccountWindows_p.h"
#include "rights/windows/Frm_UserPow.h"
#include "widgets/WindowHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kUserApplyPosition = QStringLiteral("[IN Add User]");

// Labels and boxes of the frame, top to bottom, in twips.
constexpr int kUserRowTop = 360;
// Distance from one single-line row to the next: a box of 315 and a gap of 105. The taller second
// row keeps the same gap, so the rows start at 360, 780, 1545, 1965 and 2385.
constexpr int kUserRowStep = 420;
constexpr int kUserExpHeight = 660;

// The name proposed for a new account: "用户" and a whole number from 1 to 1001 of the run's
// generator (halves to even), not compared with existing accounts.
QString userProposedName()
{
    // A half goes to the even neighbour: 0.0625 from the generator gives 63.5 and so 64, while
    // 0.1875 gives 188.5 and so 188.
    const float r = vb::Rnd() * 1000.0f + 1.0f;
    return QStringLiteral("用户") + QString::number(qint64(vb::roundBankers(double(r))));
}

} // namespace

Frm_User::Frm_User(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_User"));
    setWindowTitle(QStringLiteral("增加用户"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(6600), tw(3450));
    setBackColor(this, Qt::white);

    Frame1 = new QGroupBox(QStringLiteral("基本信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120), tw(60), tw(4900), tw(3240));

    // Runs in parallel with the boxes list below, and the index is the one FieldText and
    // SetFieldText use, so the order must stay the same in all of them.
    static const char *const captions[] = {"用户名称:", "姓名:", "密码:", "Emial：", "电话："};
    TetName = new QLineEdit(Frame1);
    TetExp = new QPlainTextEdit(Frame1);
    TetPassword = new QLineEdit(Frame1);
    TetEmail = new QLineEdit(Frame1);
    TetTel = new QLineEdit(Frame1);
    TetPassword->setEchoMode(QLineEdit::Password);
    TetPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 35")); // "#"
    const QList<QWidget *> boxes{TetName, TetExp, TetPassword, TetEmail, TetTel};
    int top = tw(kUserRowTop);
    for (int i = 0; i < boxes.size(); ++i) {
        auto *label = new QLabel(QString::fromUtf8(captions[i]), Frame1);
        label->setObjectName(QStringLiteral("lab_%1").arg(i));
        label->setGeometry(tw(150), top + tw(45), tw(1100), tw(270));
        lab << label;
        QWidget *box = boxes.at(i);
        box->setObjectName(QStringLiteral("Tet_Field_%1").arg(i));
        const int height = i == 1 ? tw(kUserExpHeight) : tw(315);
        box->setGeometry(tw(1300), top, tw(3400), height);
        top += height + tw(kUserRowStep - 315);
    }
    lab.first()->setStyleSheet(QStringLiteral("color: #800000")); // dark red

    const auto command = [this](const char *name, const char *caption, int topTwips) {
        auto *button = new QvButton(this);
        button->setObjectName(QLatin1String(name));
        button->setCaption(QString::fromUtf8(caption));
        button->setGeometry(tw(5200), tw(topTwips), tw(1215), tw(375));
        return button;
    };
    QvBut_POW = command("QvBut_POW", "权限设置", 240);
    QvBut_Appl = command("QvBut_Appl", "应用", 720);
    QvBut_Close = command("QvBut_Close", "关闭", 1200);
    QvBut_POW->hide(); // nothing in the system shows it
    connect(QvBut_POW, &QvButton::Click, this, &Frm_User::SetPower);
    connect(QvBut_Appl, &QvButton::Click, this, &Frm_User::Apply);
    connect(QvBut_Close, &QvButton::Click, this, &Frm_User::CloseWindow);
}

Frm_User::~Frm_User() = default;

QString Frm_User::FieldText(int index) const
{
    switch (index) {
    case 0: return TetName->text();
    case 1: return TetExp->toPlainText();
    case 2: return TetPassword->text();
    case 3: return TetEmail->text();
    case 4: return TetTel->text();
    default: return QString();
    }
}

void Frm_User::SetFieldText(int index, const QString &text)
{
    switch (index) {
    case 0: TetName->setText(text); break;
    case 1: TetExp->setPlainText(text); break;
    case 2: TetPassword->setText(text); break;
    case 3: TetEmail->setText(text); break;
    case 4: TetTel->setText(text); break;
    default: break;
    }
}

// Starts from a fresh account on each call, so nothing of an earlier one survives. When the read
// fails, the boxes stay blank and the permission text empty.
int Frm_User::ShowUserByMode(int mode, const QString &name)
{
    Account = std::make_unique<CUser_cls>();
    UserFormMode = mode;
    FunPowString.clear();
    for (int i = 0; i < 5; ++i)
        SetFieldText(i, QString());
    // Passwords never reach the window: only a new account's initial password is shown (masked).
    TetName->setReadOnly(mode == ModeModify || mode == ModeView);
    TetPassword->setReadOnly(mode == ModeModify || mode == ModeView);
    QvBut_Appl->setEnabled(mode != ModeView);

    bool loaded = false;
    switch (mode) {
    case ModeAdd:
        setWindowTitle(QStringLiteral("增加用户"));
        Account->uName = userProposedName();
        Account->uPDW = CUser_cls::InitialPassword();
        Account->FunPow = QString(255, QLatin1Char('F'));
        // Stor is 5 for a new account, 6 for a changed one and 0 for one that is viewed or could
        // not be read; apply tests for 6 to recognise a change to an existing account.
        Account->Stor = 5;
        loaded = true;
        break;
    case ModeModify:
    case ModeView:
        setWindowTitle((mode == ModeModify ? QStringLiteral("修改用户(") : QStringLiteral("查看用户信息(")) + name
                       + QLatin1Char(')'));
        if (Account->ReadByName(name)) {
            Account->Stor = mode == ModeModify ? 6 : 0;
            loaded = true;
        } else {
            Account->Stor = 0;
            accountwindows::balloon(QStringLiteral("读取用户资料错误."));
        }
        break;
    default:
        setWindowTitle(QStringLiteral("增加用户"));
        break;
    }
    // Kept apart from the name box, so typing another name there does not alter whose account
    // mayShow and SetPower judge.
    m_preparedName = Account->uName;
    if (loaded) {
        SetFieldText(0, Account->uName);
        SetFieldText(1, Account->uExp);
        SetFieldText(2, mode == ModeAdd ? Account->uPDW : QString());
        SetFieldText(3, Account->Email);
        SetFieldText(4, Account->uTel);
        FunPowString = Account->FunPow;
    }
    // The baseline for apply: permissions count as changed when FunPowString differs from this
    // copy.
    m_loadedFunPow = FunPowString;
    return 0;
}

void Frm_User::BackValue(const QString &text)
{
    FunPowString = accountwindows::unpackPowText(text);
}

bool Frm_User::mayShow()
{
    // Anyone may look at his own account; everything else is user administration.
    if (UserFormMode == ModeView && gCurrUser && Account
        && m_preparedName.compare(gCurrUser->uName, Qt::CaseInsensitive) == 0)
        return true;
    return RightsGuard::MayOpenUserAdmin();
}

// QDialog::exec shows the dialog through setVisible. The flag tells that override that the right
// was already asked and the dialog centred, so neither happens twice.
int Frm_User::exec()
{
    if (!mayShow())
        return int(Rejected);
    centreOnOwner(this);
    m_openedForExec = true;
    const int answer = QDialog::exec();
    m_openedForExec = false;
    return answer;
}

// Catches the ways of showing that bypass exec, such as show(). The check runs on the change from
// hidden to visible; hiding goes straight through.
void Frm_User::setVisible(bool visible)
{
    if (visible && !isVisible() && !m_openedForExec) {
        if (!mayShow())
            return;
        centreOnOwner(this);
    }
    QDialog::setVisible(visible);
}

// A trapped error is logged here, and since closing is the last step of apply, the dialog then
// stays open.
void Frm_User::Apply()
{
    try {
        apply();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kUserApplyPosition, 1);
    }
}

void Frm_User::apply()
{
    if (!Account)
        Account = std::make_unique<CUser_cls>();
    if (UserFormMode == ModeView)
        return;
    // The boxes go into the account before the checks, because IsSupMan judges the account itself.
    // A refused attempt therefore leaves the typed values in Account, and the next attempt
    // overwrites them.
    Account->uName = FieldText(0).trimmed();
    Account->uExp = FieldText(1).trimmed();
    // A changed account keeps its stored password: Save writes none in modify mode.
    Account->uPDW = FieldText(2).trimmed();
    Account->Email = FieldText(3).trimmed();
    Account->uTel = FieldText(4).trimmed();
    Account->FunPow = FunPowString;
    const QString name = Account->uName;
    if (name.isEmpty()) {
        accountwindows::balloon(QStringLiteral("请输入用户名称,"));
        return;
    }
    if (Account->IsSupMan()) {
        accountwindows::balloon(QStringLiteral("用户") + name + QStringLiteral("是系统用户,请修改用户名"),
                                QStringLiteral("系统用户提示"));
        return;
    }
    if (!RightsGuard::MayOpenUserAdmin())
        return;
    // New function permissions are a change of rights: nobody but the super user grants himself.
    if (Account->Stor == 6 && FunPowString != m_loadedFunPow && !RightsGuard::MayChangeUser(name))
        return;
    if (!Account->Save()) {
        accountwindows::balloon(QStringLiteral("保存失败."));
        return;
    }
    // The signed-in user's object is separate from the one edited here, so it is read again to
    // pick up the saved values when both name the same account, whatever the case of the letters.
    if (gCurrUser && name.compare(gCurrUser->uName, Qt::CaseInsensitive) == 0)
        gCurrUser->ReadByName(name);
    if (gCurrUser)
        gCurrUser->WriteCurrLog(QStringLiteral("修改用户【") + name + QStringLiteral("】"), 1);
    CloseWindow();
}

// Serves the close button and a finished save alike, so exec answers Rejected in both cases.
// Account is null afterwards, and ShowUserByMode must prepare the dialog again before it is
// reused.
void Frm_User::CloseWindow()
{
    Account.reset();
    FunPowString.clear();
    reject();
}

// Goes by the prepared name to refuse the super user's account. Otherwise the permission dialog
// starts from FunPowString and is given this window to hand its text back to; nothing is stored
// until Apply.
void Frm_User::SetPower()
{
    if (accountwindows::isSuperUserName(m_preparedName)) {
        accountwindows::balloon(RightsGuard::SuperUserRefusal());
        return;
    }
    auto window = std::make_unique<Frm_UserPow>(this);
    window->SetInitValue(FunPowString, this);
    execModalOnce(std::move(window));
}
