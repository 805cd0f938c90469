/*
 * Fills a fixed-size dialog from the shared mail account and writes it back on request. The
 * constructor builds the controls, ties the check box to the credentials group and ends with
 * loadAccount, so the fields hold the account before the dialog is shown. apply works in two
 * stages: it trims and checks the texts, stopping at the first problem with a tip, and only then
 * touches the account through its setters and WriteSetting. Closing the dialog writes nothing.
 */
#include "services/Frm_MailServer.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "common/Gbk.h"
#include "core/Twips.h"
#include "services/MailServer.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

constexpr qint32 kMailTipKind = 2;
constexpr int kMailErrorType = 1;

// All measures are twips relative to the parent. A row at top 360 puts its label at 390 and its
// box at 360; the label spans 150 to 1650, exactly where the box begins, and the box ends at 4350.
QLineEdit *mailSettingRow(QWidget *parent, const char *labelName, const char *name, const QString &caption, int top)
{
    twipsLabel(parent, labelName, caption, QRect(150, top + 30, 1500, 255));
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(tw(1650), tw(top), tw(2700), tw(315));
    return box;
}

} // namespace

Frm_MailServer::Frm_MailServer(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Frm_MailServer"));
    setWindowTitle(QStringLiteral("Mail 服务设置"));
    setFixedSize(tw(4980), tw(4035));

    Frame1 = new QGroupBox(QStringLiteral("      邮件服务器"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120), tw(90), tw(4740), tw(3180));
    setBackColor(Frame1, Qt::white);

    Txt_MailSaver = mailSettingRow(Frame1, "Label1", "Txt_MailSaver", QStringLiteral("发送邮件服务器:"), 360);
    Txt_MailAddr = mailSettingRow(Frame1, "Label2", "Txt_MailAddr", QStringLiteral("邮件地址:"), 810);

    ChkLogon = new QCheckBox(QStringLiteral("需要身份验证"), Frame1);
    ChkLogon->setObjectName(QStringLiteral("ChkLogon"));
    ChkLogon->setToolTip(QStringLiteral("常规情况下，请选择身份验证"));
    ChkLogon->setGeometry(tw(240), tw(1260), tw(2400), tw(300));

    // The two credential boxes are children of this group, so enabling or disabling it switches
    // both together.
    Fr2 = new QGroupBox(Frame1);
    Fr2->setObjectName(QStringLiteral("Fr2"));
    Fr2->setGeometry(tw(120), tw(1620), tw(4500), tw(1410));
    Txt_User = mailSettingRow(Fr2, "Label3", "Txt_User", QStringLiteral("邮箱账号:"), 240);
    Txt_User->setToolTip(QStringLiteral("邮箱登陆名称"));
    Txt_Paw = mailSettingRow(Fr2, "Label4", "Txt_Paw", QStringLiteral("邮箱密码:"), 780);
    Txt_Paw->setToolTip(QStringLiteral("邮箱密码"));
    Txt_Paw->setEchoMode(QLineEdit::Password);
    for (QLineEdit *box : {Txt_User, Txt_Paw})
        box->setFont(designFont(QStringLiteral("MS Sans Serif"), 12, true));

    const auto button = [this](const char *name, const QString &caption, int left) {
        auto *item = new QvButton(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setCaption(caption);
        item->setGeometry(tw(left), tw(3420), tw(1215), tw(375));
        return item;
    };
    QvBut_Apply = button("QvBut_Apply", QStringLiteral("应用"), 2160);
    QvBut_cancel = button("QvBut_cancel", QStringLiteral("关闭"), 3540);

    connect(ChkLogon, &QCheckBox::toggled, Fr2, &QWidget::setEnabled);
    connect(QvBut_Apply, &QvButton::Click, this, &Frm_MailServer::apply);
    connect(QvBut_cancel, &QvButton::Click, this, &QDialog::reject);
    loadAccount();
}

void Frm_MailServer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnOwner(this);
}

void Frm_MailServer::loadAccount()
{
    const MailServer &account = RequireMailServer();
    Txt_MailSaver->setText(account.MName());
    Txt_MailAddr->setText(account.MMailAddr());
    ChkLogon->setChecked(account.MLogon());
    // Set directly as well, because toggled fires only on a change: an account without logon
    // leaves the new check box unchecked, no signal comes, and the group would stay enabled.
    Fr2->setEnabled(account.MLogon());
    // Without logon the two boxes stay empty, even if the account still holds a user and a
    // password.
    if (account.MLogon()) {
        Txt_User->setText(account.MUser());
        Txt_Paw->setText(account.MPDW());
    }
}

void Frm_MailServer::apply()
{
    // A TrappedError raised by the account calls is logged here and does not leave the slot; the
    // dialog stays open with its entries.
    try {
        const QString title = SysInfo ? SysInfo->sSysName : QString();
        const bool logon = ChkLogon->isChecked();
        const QString server = Txt_MailSaver->text().trimmed();
        const QString address = Txt_MailAddr->text().trimmed();
        const QString user = Txt_User->text().trimmed();
        const QString password = Txt_Paw->text().trimmed();
        // Stays empty when every check passes. The checks run in order and the first failure wins,
        // so an empty server is reported before a missing address. User and password are checked
        // only when logon is ticked.
        QString problem;
        if (server.isEmpty())
            problem = QStringLiteral("必须输入发送邮件服务器(如: smtp.example.com)。");
        else if (address.isEmpty())
            problem = QStringLiteral("请输入邮箱地址。");
        else if (logon && (user.isEmpty() || password.isEmpty()))
            problem = QStringLiteral("请输入邮箱账号与邮箱密码!");
        // The setting is stored as "名=值," items, and the password enciphered from its GBK bytes:
        // a comma would cut an item short and a character GBK lacks would come back as another.
        else if (server.contains(QLatin1Char(',')) || address.contains(QLatin1Char(','))
                 || (logon && user.contains(QLatin1Char(','))))
            problem = QStringLiteral("发送邮件服务器、邮件地址和邮箱账号中不能含有逗号(,)。");
        else if (logon && gbkToUnicode(unicodeToGbkReplacing(password)) != password)
            problem = QStringLiteral("邮箱密码中含有系统不能保存的字符，请换一个密码。");
        if (!problem.isEmpty()) {
            MessageHandler::current().showTip(problem, kMailTipKind, title);
            return;
        }
        // Reached only with checked values. WriteSetting comes last because it stores what the
        // setters have just put into the account.
        MailServer &account = RequireMailServer();
        account.setMLogon(logon);
        account.setMName(server);
        account.setMUser(user);
        account.setMPDW(password);
        account.setMMailAddr(address);
        account.WriteSetting();
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("[In SmtpApply]"), kMailErrorType);
    }
}
