#include "base/ConnectionLoss.h"

#include "base/MessageHandler.h"
#include "core/TextConstants.h"
#include "platform/ado/AdoErrors.h"

#include <QCoreApplication>
#include <QTimer>

#include <optional>

namespace ConnectionLoss {

namespace {

constexpr qint32 kServerUnreachable = 5003151; // the help context of a server that cannot be reached

Work gWork = Work::Other;
bool gTold = false;
std::optional<TrappedError> gNoted; // the loss met during the current action

void forget()
{
    gTold = false;
    gNoted.reset();
}

// The action ends when the program waits for the person again: the next one may be told anew. The
// loss's own message waits for the person too, inside the action.
bool gShowing = false;
bool gForgetPosted = false;
void forgetAtActionEnd()
{
    if (!QCoreApplication::instance()) {
        forget();
        return;
    }
    if (gForgetPosted)
        return;
    gForgetPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        gForgetPosted = false;
        if (!gShowing)
            forget();
    });
}

// The server or file the error names: the text between its first pair of quotes.
QString subjectOf(const TrappedError &error)
{
    const qsizetype open = error.Description.indexOf(QLatin1Char('\''));
    const qsizetype close = open < 0 ? -1 : error.Description.indexOf(QLatin1Char('\''), open + 1);
    return close < 0 ? QString() : error.Description.mid(open + 1, close - open - 1);
}

} // namespace

Doing::Doing(Work work) : m_before(gWork)
{
    gWork = work;
}

Doing::~Doing()
{
    gWork = m_before;
}

bool isServerLoss(const TrappedError &error)
{
    return error.Source == ado::dbFaultSource() && error.HelpContext == kServerUnreachable;
}

QString notDone()
{
    switch (gWork) {
    case Work::Reading:
        return QStringLiteral("数据没有读取");
    case Work::Saving:
        return QStringLiteral("您的修改没有保存");
    case Work::Other:
    case Work::Aside:
        break;
    }
    return QStringLiteral("这次操作没有完成");
}

bool toldThisAction()
{
    return gTold;
}

QString explanation(const TrappedError &error)
{
    // Three short lines: the error window has room for no more.
    const QString subject = subjectOf(error);
    if (isServerLoss(error)) {
        return QStringLiteral("与数据库服务器 %1 的连接已断开，%2。").arg(subject, notDone()) + kCrLf
               + QStringLiteral("窗口内容和未保存的修改都保留着，服务器恢复后可继续。");
    }
    return QStringLiteral("无法打开数据库文件 %1，%2。").arg(subject, notDone()) + kCrLf
           + QStringLiteral("窗口内容和未保存的修改都保留着，文件放回原处后可继续。");
}

bool followsLoss(const TrappedError &error)
{
    const qint32 kConnectionInvalid = 3709;
    const qint32 kObjectClosed = 3704;
    return gNoted && (error.Number == kConnectionInvalid || error.Number == kObjectClosed);
}

void tell(const TrappedError &error)
{
    if (!gNoted)
        gNoted = error;
    const TrappedError loss = followsLoss(error) ? *gNoted : error;
    if (gTold || gWork == Work::Aside) {
        forgetAtActionEnd();
        return;
    }
    gTold = true;
    gShowing = true;
    const QString line = isServerLoss(loss) ? QStringLiteral("  无法连接数据库服务器。")
                                            : QStringLiteral("  找不到或打不开数据库文件。");
    MessageHandler::current().reportError(explanation(loss),
                                          line + kCrLf + QStringLiteral("  错误码：") + QString::number(loss.Number) + kCrLf
                                              + QStringLiteral("  错误说明:") + loss.Description,
                                          QStringLiteral("数据库连接断开"));
    gShowing = false;
    forgetAtActionEnd();
}

} // namespace ConnectionLoss
