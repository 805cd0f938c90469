// The central error path of PublicFunction_Bas: showing, keeping and logging trapped errors. What
// the user is told goes through the installed message handler, so no window is opened here.

#include "base/Messages.h"

#include "core/TextConstants.h"
#include "base/ConnectionLoss.h"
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

// The engine's own texts a person may meet, each with a Chinese line that says the same; it stands
// before the text under 详细信息.
struct EngineTextLine
{
    const char *start;
    const char16_t *line;
};

const EngineTextLine kEngineTextLines[] = {
    {"Row cannot be located for updating", u"数据库中找不到要保存的记录：它在读取之后已被修改或删除。"},
    {"A given HROW referred to a hard- or soft-deleted row", u"要读取的记录已被删除。"},
    {"Multiple-step operation generated errors", u"有栏目的值不能存入数据库：值的类型或长度与栏目不符。"},
    {"The changes you requested to the table were not successful because they would create duplicate",
     u"保存的值与已有记录重复，而该栏目的值必须唯一。"},
    {"Could not update; currently locked", u"数据库正被其他用户占用，无法写入。"},
    {"Operation must use an updateable query", u"数据库不允许写入（只读）。"},
    {"Could not find file", u"找不到数据库文件。"},
    {"Connection to the database server", u"无法连接数据库服务器。"},
    {"Not a valid account name or password", u"数据库服务器拒绝了登录的用户名或密码。"},
    {"Unexpected database error", u"数据库报告了一个意外的错误。"},
    {"The connection cannot be used to perform this operation", u"与数据库的连接已关闭，不能使用。"},
    {"Either BOF or EOF is True", u"没有当前记录。"},
    {"Overflow", u"数值超出了允许的范围。"},
    {"Type mismatch", u"值的类型不符。"},
};

// What goes under 详细信息: a Chinese line for the error, where it happened, its number and its
// own text.
QString detailLines(const TrappedError &error, const QString &position)
{
    QString line = QStringLiteral("系统给出的原始错误信息如下。");
    for (const EngineTextLine &row : kEngineTextLines) {
        if (error.Description.startsWith(QLatin1String(row.start))) {
            line = QString::fromUtf16(row.line);
            break;
        }
    }
    QString detail = QStringLiteral("  ") + line + kCrLf + QStringLiteral("  错误码：") + numberText(error.Number);
    if (!position.isEmpty())
        detail += kCrLf + QStringLiteral("  位置：") + position.trimmed();
    return detail + kCrLf + QStringLiteral("  错误说明:") + error.Description;
}

// An error the known-error table does not explain: what was not done and what to do first, then
// the rest under 详细信息, in a message box of the caller's style.
void reportOtherError(const TrappedError &error, const QString &position, qint32 style)
{
    MessageHandler::current().ask(
        ConnectionLoss::notDone() + QStringLiteral("：系统遇到了意外的错误。") + kCrLf
            + QStringLiteral("请您检查刚才输入或选择的内容后再试一次；如果仍然出错，请把错误日志中的这条记录告诉系统管理员。")
            + kCrLf + kCrLf + QStringLiteral("详细信息：") + kCrLf + detailLines(error, position),
        style, QString());
}

// A known error explained; `record` names the record it is about, when one is known.
bool showFriendly(const TrappedError &error, const QString &record, const QString &position)
{
    // The database gone is told once per action, in its own words; what else fails in the same
    // action follows from it and is only logged.
    if (ConnectionLoss::isServerLoss(error) || ConnectionLoss::followsLoss(error) || ConnectionLoss::toldThisAction()) {
        if (!gMainClosing)
            ConnectionLoss::tell(error);
        return true;
    }
    const KnownError *row = findKnownError(error);
    if (!row)
        return false;
    if (!gMainClosing) {
        QString advice = QString::fromUtf16(row->advice);
        if (row->withLocationHint)
            advice += kCrLf + QString::fromUtf16(kLocationHint);
        QString explanation = QString::fromUtf16(row->explanation) + kCrLf;
        if (!record.isEmpty())
            explanation += QStringLiteral(" 出错的记录：") + record + QStringLiteral("，全部修改都未保存。") + kCrLf;
        MessageHandler::current().reportError(explanation + advice, detailLines(error, position),
                                              QString::fromUtf16(row->title));
    }
    return true;
}

void logError(const TrappedError &error, const QString &record, const QString &position, int errType,
              bool keepQuiet)
{
    if (gSysExiting)
        return;
    const QString number = numberText(error.Number);
    if (keepQuiet) {
        gLastError.Number = error.Number;
        gLastError.HelpContext = error.HelpContext;
        gLastError.Description = error.Description;
        gLastError.Source = error.Source;
    } else if (!showFriendly(error, record, position)) {
        reportOtherError(error, position, 48);
    }
    WriteErrLog(QStringLiteral("Err Number[") + number + QStringLiteral("]") + kCrLf + error.Description, position,
                errType);
}

} // namespace

void LogError(const TrappedError &error, const QString &position, int errType, bool keepQuiet)
{
    logError(error, QString(), position, errType, keepQuiet);
}

void LogErrorOfRecord(const TrappedError &error, const QString &record, const QString &position, int errType)
{
    logError(error, record, position, errType, false);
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
    return showFriendly(error, QString(), QString());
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
    const ConnectionLoss::Doing logging(ConnectionLoss::Work::Aside);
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
    reportOtherError(error, text, buttons);
}

} // namespace PublicFunction_Bas
