/*
 * Carries out the account commands shared by several windows, along with their balloons, pictures
 * and permission-text coding. deleteAccount and resetPassword take the same path: the
 * administrator right, the super user's exception, a question, the change through CUser_cls, then
 * a log entry and a balloon. A missing right or a declined question returns false without a
 * balloon from here; a refusal over the super user or a failed change is told in one.
 */
#include "rights/windows/AccountWindows_p.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/windows/Frm_User.h"
#include "widgets/WindowHelpers.h"

#include <QPainter>
#include <QPixmap>

#include <memory>

namespace accountwindows {

void balloon(const QString &text, const QString &title)
{
    MessageHandler::current().showTip(text, 2, title);
}

void askForChoice(const QString &purpose)
{
    balloon(QStringLiteral("请先选择要") + purpose + QStringLiteral("的用户。"));
}

bool isSuperUserName(const QString &name)
{
    return name.toUpper() == QLatin1String("ADMIN");
}

QIcon picture(int number)
{
    static const QColor colours[] = {Qt::darkBlue, Qt::darkGreen, Qt::darkRed, Qt::darkCyan,
                                     Qt::darkYellow, Qt::darkMagenta, Qt::blue, Qt::darkGray};
    QPixmap face(16, 16);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour repeats every eight numbers and the shape alternates: 9 gives index 1, dark
    // green, drawn as a circle, the same mark as 1.
    const QColor colour = colours[std::abs(number) % std::size(colours)];
    painter.setPen(colour.darker());
    painter.setBrush(colour);
    if (number % 2 == 0)
        painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    else
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(face);
}

QString packPowFlags(const QString &flags)
{
    QString packed;
    packed.reserve(flags.size() / 4);
    // A tail of fewer than four flags is dropped: 1020 flags give 255 digits, and so do 1022.
    for (qsizetype i = 0; i + 4 <= flags.size(); i += 4)
        packed += PublicFunction_Bas::BinToHexDigit(flags.mid(i, 4));
    return packed;
}

QString unpackPowText(const QString &text)
{
    if (text.size() != kPowPackedLength)
        return text;
    QString flags;
    flags.reserve(kPowFlagCount);
    for (const QChar c : text) {
        // Only upper-case A to F count as letters; a lower-case "a" gives -1, and the whole text
        // is then returned as it came.
        const int digit = c.isDigit() ? c.digitValue() : (c >= QLatin1Char('A') && c <= QLatin1Char('F') ? c.unicode() - 'A' + 10 : -1);
        if (digit < 0)
            return text; // not a packed text
        // Highest bit first: "A" is 10, so bits 8 and 2 are set and "1010" is appended.
        for (int bit = 8; bit; bit >>= 1)
            flags += (digit & bit) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return flags;
}

namespace {

// Whether the user administrator answers 是 to the question about the account.
bool confirmed(const QString &question, const QString &title)
{
    return PublicFunction_Bas::ShowMsg(question, PublicFunction_Bas::MsgYesNo + 32 + 256, title)
           == MessageHandler::IdYes;
}

} // namespace

bool deleteAccount(const QString &name)
{
    if (!RightsGuard::MayOpenUserAdmin())
        return false;
    if (isSuperUserName(name)) {
        balloon(RightsGuard::SuperUserRefusal());
        return false;
    }
    if (!confirmed(QStringLiteral("是否确定删除用户【") + name + QStringLiteral("】？"), QStringLiteral("删除用户")))
        return false;
    CUser_cls account;
    account.uName = name;
    // The account is not read first; the name and Stor are all that is set before Save.
    account.Stor = 7;
    if (!account.Save()) {
        balloon(QStringLiteral("删除用户【") + name + QStringLiteral("】不成功!"));
        return false;
    }
    if (gCurrUser)
        gCurrUser->WriteCurrLog(QStringLiteral("删除用户【") + name + QStringLiteral("】"), 2);
    balloon(QStringLiteral("用户【") + name + QStringLiteral("】已删除。"));
    return true;
}

bool resetPassword(const QString &name)
{
    if (!RightsGuard::MayOpenUserAdmin())
        return false;
    // The super user's password is his own business.
    if (isSuperUserName(name) && !(gCurrUser && gCurrUser->IsSupMan())) {
        balloon(RightsGuard::SuperUserRefusal());
        return false;
    }
    // Fetched once, so the password named in the question is the one that is set.
    const QString initial = CUser_cls::InitialPassword();
    if (!confirmed(QStringLiteral("是否将用户【") + name + QStringLiteral("】的密码恢复为初始密码") + initial
                       + QStringLiteral("？"),
                   QStringLiteral("恢复密码")))
        return false;
    CUser_cls account;
    // ChangPDW works on the account just read, so it runs only when ReadByName succeeded.
    if (!account.ReadByName(name) || !account.ChangPDW(initial)) {
        balloon(QStringLiteral("用户【") + name + QStringLiteral("】的密码恢复不成功!"));
        return false;
    }
    if (gCurrUser)
        gCurrUser->WriteCurrLog(QStringLiteral("修改用户【") + name + QStringLiteral("】密码"), 1);
    balloon(QStringLiteral("用户【") + name + QStringLiteral("】的密码已恢复为初始密码。"));
    return true;
}

void showAccountWindow(int mode, const QString &name, QWidget *owner)
{
    auto window = std::make_unique<Frm_User>(owner);
    window->ShowUserByMode(mode, name);
    // The window is prepared before it runs, and its ownership passes on here, so it must not be
    // used afterwards.
    execModalOnce(std::move(window));
}

} // namespace accountwindows
