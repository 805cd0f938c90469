// The central error path of PublicFunction_Bas: showing, keeping and logging trapped errors. What
// the user is told goes through the installed message handler, so no window is opened here.

#include "base/Messages.h"

#include "core/TextConstants.h"
#include "base/Globals.h"
#include "base/MessageHandler.h"

#include <exception>

PublicFunction_Bas::LastErrorRecord gLastError;

namespace PublicFunction_Bas {

namespace {


constexpr qint32 hresult(quint32 value)
{
    return static_cast<qint32>(value);
}

constexpr qint32 kAnyContext = -1; // the row matches whatever the help context is

const char16_t *const kJet = u"Microsoft JET Database Engine";
const char16_t *const kRecordset = u"ADODB.Recordset";
const char16_t *const kCursor = u"Microsoft Cursor Engine";

// Where a query or a ledger's columns are corrected; some advices go on with it on a second line.
const char16_t *const kLocationHint = u"查询修改位置 [查询工具-修改查询],台帐修改位置 [台帐数据工具-栏目设定].";

// The database errors the user gets explained in plain words. The blanks inside the texts are
// part of them.
struct KnownError
{
    const char16_t *source;
    qint32 number;
    qint32 helpContext;
    const char16_t *title;
    const char16_t *explanation;
    const char16_t *advice;
    bool withLocationHint;
};

const KnownError kKnownErrors[] = {
    {kJet, hresult(0x80040E14u), 5003141, u"台帐存取失败 ", u" 查找语法错误，无法查找相关的台帐数据。", u" 请您重新设置查询内容.", true},
    {kJet, hresult(0x80004005u), 5003024, u"台帐存取失败 ", u" 数据库 不存在！", u" 请您检测数据库的存放位置.", false},
    {kJet, hresult(0x80004005u), 5003022, u"台帐存取失败 ", u" 台帐中存在重复的记录！", u" 请您查看唯一栏目中,输入的值是否唯一,如果不唯一请修正.", false},
    {kJet, hresult(0x80004005u), 5003055, u"台帐存取失败 ", u" 数据库名称无效,请核实！", u" 请您在安装目录下查看是否存在数据库文件.", false},
    {kJet, hresult(0x80004005u), 5003073, u"台帐存取失败 ", u" 您没有更新数据的权限！", u"  请您检查数据库文件是否只读,如果只读请修改或检查您登陆Windows的用户,是否有足够的权限访问数据.", false},
    {kJet, hresult(0x80004005u), 5003086, u"台帐存取失败 ", u" 不能从指定台帐中删除数据！", u"请您检查数据库文件是否只读,如果只读请修改或检查您登陆Windows的用户,是否有足够的权限访问数据.", false},
    {kJet, hresult(0x80004005u), 5003000, u"台帐存取失败 ", u" 由于数据库底层限定,某栏目必须填写或不允许为空.", u"请您使用系统[Admin]用户,对栏目控制进行设定.", false},
    {kJet, hresult(0x80040E07u), 5003071, u"台帐存取失败 ", u" 查找中条件设置错误，无法查找相关的台帐数据。", u" 请您重新设置显示栏目.", true},
    {kJet, hresult(0x80040E10u), 5000000, u"台帐存取失败 ", u" 某些栏目被删除！", u" 请您重新设置显示栏目.", true},
    // Another workstation held the database longer than this one waits for it.
    {kJet, hresult(0x80004005u), 5003260, u"台帐存取失败 ", u" 数据库正忙,其他用户正在保存数据,您的修改没有保存！", u" 请您稍后再保存.", false},
    {kJet, hresult(0x80040E37u), 5003011, u"台帐存取失败 ", u" 系统无法找到台帐", u" 请您检测该台帐是否存在,或重新设置相关内容.", false},
    {kJet, hresult(0x80040E4Du), kAnyContext, u"台帐存取失败 ", u" 数据库登陆验证失败,可能密码不正确！", u" 请您重新设置数据库密码.", false},
    {kJet, hresult(0x800A0F0Bu), kAnyContext, u"台帐存取失败 ", u" 数据库不存在！", u" 请您检测数据库的存放位置.", false},
    {kRecordset, hresult(0x80004005u), 5003024, u"记录集合", u" 数据库 不存在！", u" 请您检测数据库的存放位置.", false},
    {kRecordset, hresult(0x800A0F0Bu), kAnyContext, u"记录集合", u" 数据库不存在！", u" 请您检测数据库的存放位置.", false},
    {kRecordset, 3709, 1240658, u"记录集合", u" 数据库连接无效,请确定数据库是否能读写", u" 请您检查数据库文件是否只读,如果只读请修改.", false},
    // The row was changed or removed by another workstation since it was read.
    {kCursor, hresult(0x80040E38u), kAnyContext, u"台帐存取失败 ", u" 该记录已被其他用户修改或删除,您的修改没有保存！", u" 请您刷新数据,查看最新内容后再修改.", false},
    // The saved row would fall outside the signed-in user's row conditions (his data rights).
    {kCursor, hresult(0x80040E09u), kAnyContext, u"台帐存取失败 ", u" 保存的记录不在您的数据权限范围内,您的修改没有保存！", u" 请您修改记录内容,使其符合您的数据权限后再保存.", false},
    {kCursor, hresult(0x80040E21u), 1000440, u"数据识别错误 ", u"栏目数据录入格式不规范,不能存储 ", u" 请您检测栏目中值的格式是否有效.", false},
};

const KnownError *findKnownError(const TrappedError &error)
{
    for (const KnownError &row : kKnownErrors) {
        if (error.Source == QStringView(row.source) && error.Number == row.number
            && (row.helpContext == kAnyContext || error.HelpContext == row.helpContext))
            return &row;
    }
    return nullptr;
}

QString numberText(qint32 number)
{
    return QString::number(number);
}

} // namespace

void LogError(const TrappedError &error, const QString &position, int errType, bool keepQuiet)
{
    if (gSysExiting)
        return;
    const QString number = numberText(error.Number);
    if (keepQuiet) {
        gLastError.Number = error.Number;
        gLastError.HelpContext = error.HelpContext;
        gLastError.Description = error.Description;
        gLastError.Source = error.Source;
    } else if (!ShowFriendlyDbError(error)) {
        MessageHandler::current().ask(QStringLiteral("Err Number[") + number + QStringLiteral("]") + kCrLf
                                            + QStringLiteral(" DescripTion: ") + kCrLf + QStringLiteral("   ")
                                            + error.Description,
                                        48, QString());
    }
    WriteErrLog(QStringLiteral("Err Number[") + number + QStringLiteral("]") + kCrLf + error.Description, position,
                errType);
}

void LogHandledError(const QString &position, int errType, bool keepQuiet)
{
    try {
        throw;
    } catch (const TrappedError &e) {
        LogError(e, position, errType, keepQuiet);
    } catch (const std::exception &e) {
        LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())), position, errType, keepQuiet);
    }
}

bool ShowFriendlyDbError(const TrappedError &error)
{
    const KnownError *row = findKnownError(error);
    if (!row)
        return false;
    if (!gMainClosing) {
        QString advice = QString::fromUtf16(row->advice);
        if (row->withLocationHint)
            advice += kCrLf + QString::fromUtf16(kLocationHint);
        MessageHandler::current().reportError(QString::fromUtf16(row->explanation) + kCrLf + advice,
                                                QStringLiteral("  错误码：") + numberText(error.Number) + kCrLf
                                                    + QStringLiteral("  错误说明:") + error.Description,
                                                QString::fromUtf16(row->title));
    }
    return true;
}

QString ErrorExplanation(const TrappedError &error)
{
    const QString known = KnownErrorExplanation(error);
    return known.isEmpty() ? error.Description : known;
}

QString KnownErrorExplanation(const TrappedError &error)
{
    const KnownError *row = findKnownError(error);
    return row ? QString::fromUtf16(row->explanation).trimmed() : QString();
}

void ClearLastError()
{
    gLastError = LastErrorRecord();
}

namespace {
ErrLogWriter gErrLogWriter = nullptr;
} // namespace

void SetErrLogWriter(ErrLogWriter writer)
{
    gErrLogWriter = writer;
}

// Logging must never fail its caller nor log again: every failure in the writer is swallowed.
bool WriteErrLog(const QString &explanation, const QString &position, int errType)
{
    if (!gErrLogWriter)
        return true;
    try {
        gErrLogWriter(explanation, position, errType);
    } catch (...) {
    }
    return true;
}

void ShowErrorWithText(const TrappedError &error, const QString &text, qint32 buttons)
{
    if (ShowFriendlyDbError(error))
        return;
    MessageHandler::current().ask(text + kCrLf + QStringLiteral("ErrNumber：") + numberText(error.Number) + kCrLf
                                        + QStringLiteral("description：") + error.Description,
                                    buttons, QString());
}

} // namespace PublicFunction_Bas
