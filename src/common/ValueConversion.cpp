// Conversions between typed texts, typed values, field types and SQL text.

#include "common/PublicFunction_Bas.h"

#include "common/AnsiCode.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/dialect/SqlDialect.h"
#include "shell/Const_Cls.h"
#include "shell/Globals.h"

#include <QDateTime>
#include <cmath>

namespace PublicFunction_Bas {

namespace {

enum class SqlGroup { None, Number, Text, Date };

SqlGroup sqlGroupOf(qint16 code)
{
    switch (code) {
    case 0: case -1: case -6: case 2: case 3: case 4: case 5: case 6: case 17: case 131:
        return SqlGroup::Number;
    case -2: case -3: case 129: case 130: case 200: case 202: case 203:
        return SqlGroup::Text;
    case -5: case 7:
        return SqlGroup::Date;
    default:
        return SqlGroup::None;
    }
}

bool isFlagText(const QString &text)
{
    return text == QLatin1String("1") || text.toUpper() == QLatin1String("TRUE");
}

// The shared rule of ConvertTextToTyped and ConvertTextByKind.
enum class Target { Text, Number, Flag, Date };

QVariant convert(const QString &text, Target target, const std::optional<QVariant> &defaultValue)
{
    switch (target) {
    case Target::Number:
        if (vb::IsNumeric(text))
            return vb::CDbl(text);
        return defaultValue ? *defaultValue : QVariant::fromValue(qint16(0));
    case Target::Flag:
        if (isFlagText(text))
            return true;
        return defaultValue ? *defaultValue : QVariant(false);
    case Target::Date:
        if (vb::IsDate(text))
            return vb::CDate(text);
        return defaultValue ? *defaultValue : QVariant(vb::CDate(QStringLiteral("1900-1-1")));
    case Target::Text:
        break;
    }
    return text;
}

ado::ConnectionPtr databaseConnection()
{
    return gDBBase ? gDBBase->DB_Connection_ADO : nullptr;
}

// How the program's database spells SQL: as its connection does, else as its database type does.
const ado::SqlDialect &databaseDialect()
{
    if (const ado::ConnectionPtr conn = databaseConnection())
        return conn->dialect();
    return ado::SqlDialect::forEngine(gDBBase && gDBBase->DB_ISType_ != 1 ? ado::EngineKind::Postgres
                                                                           : ado::EngineKind::Sqlite);
}

QString stripBrackets(QString part)
{
    part = part.trimmed();
    part.remove(QLatin1Char(']'));
    part.remove(QLatin1Char('['));
    return part;
}

} // namespace

QString SqlTextLiteral(const QString &text)
{
    // Written for the program's database: its session must read the literal as written.
    const ado::ConnectionPtr conn = databaseConnection();
    return databaseDialect().stringLiteral(text, conn.get());
}

QString FormatSqlValue(const QString &value, qint16 typeCode, const QString &fieldName)
{
    const SqlGroup group = sqlGroupOf(typeCode);
    if (group == SqlGroup::None)
        return QString();
    if (value.isEmpty()) {
        if (group == SqlGroup::Text)
            return QStringLiteral(" (") + fieldName + QStringLiteral(" is null or  ") + fieldName + QStringLiteral("='') ");
        return QLatin1Char(' ') + fieldName + QStringLiteral(" IS Null ");
    }
    switch (group) {
    case SqlGroup::Number:
        // Only a number may stand bare in the statement.
        if (!vb::IsNumeric(value))
            throw TrappedError::typeMismatch();
        return databaseDialect().numberLiteral(vb::CDbl(value));
    case SqlGroup::Text:
        return SqlTextLiteral(value);
    case SqlGroup::Date:
        return QLatin1Char('#') + vb::dateToStorageText(vb::CDate(value)) + QLatin1Char('#');
    case SqlGroup::None:
        break;
    }
    return QString();
}

QVariant ConvertTextToTyped(const QString &text, qint32 typeCode, const std::optional<QVariant> &defaultValue)
{
    switch (typeCode) {
    case 0: case -1: return convert(text, Target::Number, defaultValue);
    case -7: return convert(text, Target::Flag, defaultValue);
    case -5: return convert(text, Target::Date, defaultValue);
    default: return convert(text, Target::Text, defaultValue);
    }
}

QVariant ConvertTextByKind(const QString &text, qint32 kind, const std::optional<QVariant> &defaultValue)
{
    switch (kind) {
    case 3: return convert(text, Target::Number, defaultValue);
    case 4: return convert(text, Target::Flag, defaultValue);
    case 1: return convert(text, Target::Date, defaultValue);
    default: return convert(text, Target::Text, defaultValue);
    }
}

QVariant NzValue(const QVariant &value, const QVariant &defaultValue, bool emptyToo)
{
    const QVariant result = value.isNull() ? defaultValue : value;
    if (emptyToo && result.typeId() == QMetaType::QString && result.toString().isEmpty())
        return defaultValue;
    return result;
}

QString NowStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString GetTypeNameList()
{
    QStringList names;
    for (qint16 code : {-2, 0, -1, -3, -5, -4})
        names << gConst->GetDBtype_View(code);
    return names.join(QLatin1Char(','));
}

QString GetTableCaptionList()
{
    QStringList captions;
    if (gDBBase && gDBBase->UserTable) {
        for (const auto &table : *gDBBase->UserTable)
            captions << table->TableCaption();
    }
    return captions.join(QLatin1Char(','));
}

bool IsYes(const QString &text)
{
    return text == QStringLiteral("是") || text == QLatin1String("1");
}

QString GetTablePart(const QString &fullName)
{
    const qsizetype dot = fullName.indexOf(QLatin1Char('.'));
    return stripBrackets(dot < 0 ? fullName : fullName.left(dot));
}

QString GetFieldPart(const QString &fullName)
{
    const qsizetype dot = fullName.indexOf(QLatin1Char('.'));
    return stripBrackets(dot < 0 ? fullName : fullName.mid(dot + 1));
}

std::shared_ptr<TField> GetFieldByStr(const QString &name)
{
    try {
        if (!gDBBase || !gDBBase->UserTable)
            throw TrappedError::runtime(91, QStringLiteral("Object variable or With block variable not set"));
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            auto field = gDBBase->UserTable->FindtField(name.trimmed());
            if (!field)
                throw TrappedError::invalidCall();
            return field;
        }
        const auto table = gDBBase->UserTable->Item(name.left(dot).trimmed());
        if (!table)
            throw TrappedError::invalidCall();
        return table->Fields_().Item(name.mid(dot + 1).trimmed());
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("[In GetFieldByStr ]"), 1, false);
    }
    return nullptr;
}

QString BinToHexDigit(const QString &bits)
{
    if (bits.size() != 4)
        return QString();
    int value = 0;
    for (QChar c : bits) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return QString();
        value = value * 2 + (c == QLatin1Char('1'));
    }
    return QString(Base36Digit(value));
}

QChar Base36Digit(qint32 value)
{
    if (value < 10)
        return QChar(u'0' + value);
    return QChar(u'A' + value - 10);
}

qint32 Base36DigitValue(QChar digit)
{
    if (vb::IsNumeric(QString(digit)))
        return digit.unicode() - u'0';
    return ansiCode(digit) - u'A' + 10;
}

QString ToBase36(qint32 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    for (; value > 0; value /= 36)
        digits.prepend(Base36Digit(value % 36));
    return digits;
}

qint32 FromBase36(const QString &text)
{
    qint32 value = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const double step = double(value) + Base36DigitValue(text.at(i)) * std::pow(36.0, double(text.size() - 1 - i));
        value = vb::CLng(step);
    }
    return value;
}

QString NumberToLetters(qint16 column)
{
    QString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString ReplaceSpecialChars(const QString &text)
{
    static const QString special = QStringLiteral(",'-=+&!@`~#$%^&*()/<>.\uFF0E\uFF07\uFF0D\uFF3F ");
    QString result = text;
    for (QChar &c : result) {
        if (special.contains(c))
            c = QLatin1Char('H');
    }
    return result;
}

qint32 SplitTrailingNumber(const QString &text, QString &prefix)
{
    for (qsizetype start = 0; start < text.size(); ++start) {
        const QString tail = text.mid(start);
        if (tail.size() >= 10 || !vb::IsNumeric(tail))
            continue;
        const qint32 next = vb::CLng(vb::CDbl(tail)) + 1;
        if (next == 0)
            break;
        prefix = text.left(start);
        return next;
    }
    prefix = text;
    return 1;
}

QList<QVariantList> TransposeArray(const QList<QVariantList> &array)
{
    const qsizetype columns = array.isEmpty() ? 0 : array.first().size();
    QList<QVariantList> result(columns, QVariantList(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array.at(i).size() != columns)
            throw TrappedError::runtime(9, QStringLiteral("Subscript out of range"));
        for (qsizetype j = 0; j < columns; ++j)
            result[j][i] = array.at(i).at(j);
    }
    return result;
}

} // namespace PublicFunction_Bas
