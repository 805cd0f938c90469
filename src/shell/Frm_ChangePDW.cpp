/*
 * Builds a fixed-size dialog with three masked boxes and runs the checks behind its confirm
 * button. changePassword tests the current password, then that both new entries agree, then the
 * rule for an initial password, and only after that asks gCurrUser to store the result. A failed
 * step shows a message and returns, so the dialog stays open with what was typed. accept is
 * reached only after ChangPDW has succeeded, so a caller can read Accepted as "stored".
 */
#include "shell/Frm_ChangePDW.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PasswordHash.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "rights/CUser_cls.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr qint32 kInformation = 64;
constexpr qint32 kLogTypeChange = 1; // "修改数据"

// The typed current password against the account's: a stored hash decides by itself; a password an
// older version kept as typed must match in letter case here, although the login ignores it.
bool currentPasswordMatches(CUser_cls &user, const QString &typed)
{
    // A stored "Abc" and a typed "abc" fail here, before checkUp_PDW could accept them; a stored
    // hash skips the test, as it is not comparable with typed text.
    if (!PasswordHash::isHash(user.uPDW) && typed != user.uPDW)
        return false;
    return user.checkUp_PDW(typed);
}

} // namespace

Frm_ChangePDW::Frm_ChangePDW(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Frm_ChangePDW"));
    setWindowTitle(QStringLiteral("修改密码"));
    setFixedSize(tw(5250), tw(2145));

    // A borderless password box on an underline, its caption right-aligned before it.
    const auto row = [this](QLabel *&caption, QLineEdit *&box, const char *labelName, const char *boxName,
                            const QString &text, int top) {
        caption = new QLabel(text, this);
        caption->setObjectName(QString::fromLatin1(labelName));
        caption->setGeometry(tw(120), tw(top), tw(1560), tw(300));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setFont(designFont(QStringLiteral("宋体"), 9));
        box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setGeometry(tw(1740), tw(top), tw(3240), tw(300));
        box->setFrame(false);
        box->setEchoMode(QLineEdit::Password);
        box->setFont(designFont(QStringLiteral("MS Sans Serif"), 12));
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        // The line starts where the box ends: with top 180 the box covers 180 to 480 twips and the
        // line lies at 480.
        line->setGeometry(tw(1740), tw(top + 300), tw(3240), tw(15));
    };
    row(Label1, Txt_Old, "Label1", "Txt_Old", QStringLiteral("原来的密码:"), 180);
    row(Label2, TxtNew1, "Label2", "TxtNew1", QStringLiteral("新的密码:"), 600);
    row(Label3, TxtNew2, "Label3", "TxtNew2", QStringLiteral("再次输入新密码:"), 1020);

    const auto button = [this](const char *name, const QString &caption, int left) {
        auto *item = new QvButton(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setCaption(caption);
        item->setGeometry(tw(left), tw(1500), tw(1215), tw(375));
        return item;
    };
    QvBut_Ok = button("QvBut_Ok", QStringLiteral("确 定"), 1740);
    QvBut_Ok->setDefault(true); // Enter in any of the boxes
    connect(QvBut_Ok, &QvButton::Click, this, &Frm_ChangePDW::changePassword);
    QvBut_Colse = button("QvBut_Colse", QStringLiteral("取 消"), 3765);
    connect(QvBut_Colse, &QvButton::Click, this, &QDialog::reject);
}

void Frm_ChangePDW::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnOwner(this);
}

void Frm_ChangePDW::changePassword()
{
    if (!gCurrUser)
        return;
    if (!currentPasswordMatches(*gCurrUser, Txt_Old->text())) {
        PublicFunction_Bas::ShowMsg(QStringLiteral(" 输入原来的密码错误! "), kInformation, QString());
        return;
    }
    // The texts are compared as typed and trimmed afterwards, so "abc" and "abc " count as
    // different although both would be passed on as "abc".
    if (TxtNew1->text() != TxtNew2->text()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral(" 两次输入的密码不一致! "), kInformation, QString());
        return;
    }
    const QString newPassword = vb::Trim(TxtNew1->text());
    // Tested on the trimmed text, so a box holding nothing but blanks counts as empty.
    if (m_initialPasswordChange && (newPassword.isEmpty() || newPassword == CUser_cls::InitialPassword())) {
        PublicFunction_Bas::ShowMsg(QStringLiteral(" 请设置新的密码,不能为空,也不能是初始密码! "), kInformation,
                                    QString());
        return;
    }
    if (!gCurrUser->ChangPDW(newPassword)) {
        MessageHandler::current().showTip(QStringLiteral("密码修改错误。"), 2, QString());
        return;
    }
    // Logged after the change has been stored, so a failed attempt leaves no entry of a changed
    // password.
    gCurrUser->WriteCurrLog(QStringLiteral("修改用户密码"), kLogTypeChange);
    accept();
}
