#pragma once

// Shared by the account windows (account, personnel list, password reset, company information,
// function permissions): their balloons, the super user's name, their pictures and the coding of
// function-permission texts.

#include <QIcon>
#include <QString>

class QWidget;

namespace accountwindows {

// The main window's balloon with the information icon; an empty title becomes the system name.
void balloon(const QString &text, const QString &title = QString());
// The balloon for a command on an account given while no account is chosen:
// "请先选择要<purpose>的用户。".
void askForChoice(const QString &purpose);
// The super user's account: the name, upper-cased, is "ADMIN".
bool isSuperUserName(const QString &name);
// Picture `number` of an account window's image list: drawn marks, no files needed.
QIcon picture(int number);

// The number of flag positions of a packed function-permission text, and its length in hex digits.
constexpr int kPowFlagCount = 1020;
constexpr int kPowPackedLength = kPowFlagCount / 4;
// The flags ("1"/"0", one per position) packed four to a hex digit, the first the highest bit.
QString packPowFlags(const QString &flags);
// A packed text (255 hex digits) unpacked into one "1" or "0" per position, as the rights engine
// reads it; any other text as it is.
QString unpackPowText(const QString &text);

// Deletes the account chosen in a list, for a user administrator: the super user's account is
// refused ("不允许修改超级用户."); otherwise the question "是否确定删除用户【name】？" (是/否) comes first,
// and on 是 the account goes with the rows kept under its name, in one transaction, and the
// deletion is written to the user log ("删除用户【name】", 删除数据). The outcome is told, naming the
// account. True when the account went.
bool deleteAccount(const QString &name);
// Gives the account chosen in a list the initial password again, for a user administrator: the
// super user's password only the super user resets ("不允许修改超级用户."); otherwise the question
// "是否将用户【name】的密码恢复为初始密码…？" (是/否) comes first, and on 是 the password is reset and
// written to the user log ("修改用户【name】密码", 修改数据). The outcome is told, naming the account.
// True when the password was reset.
bool resetPassword(const QString &name);

// Opens the account window in the mode on the account, modally on the owner, and returns when it
// has closed.
void showAccountWindow(int mode, const QString &name, QWidget *owner);

} // namespace accountwindows
