#include "db/DB_Edit_Infa_Cls.h"

#include "common/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "shell/Const_Cls.h"
#include "shell/Globals.h"

#include <QRegularExpression>

#include <initializer_list>

namespace {

bool isOneOf(qint16 value, std::initializer_list<qint16> set)
{
    for (qint16 v : set) {
        if (v == value)
            return true;
    }
    return false;
}

// A variant that holds a number, whatever its width. Texts, Booleans, dates and Null are not.
bool numberOf(const QVariant &value, double *number)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        *number = value.toDouble();
        return true;
    default:
        return false;
    }
}

QString quotedText(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

QString DB_Edit_Infa_Cls::sqlLiteral(const QString &value, qint16 type, QChar dateDelimiter)
{
    // Values may come from a person or a file: whatever they hold, they must stay one literal.

    // FieldTypeCodes and ADO numeric types: a number stands as it is. Anything else is written as a
    // text literal, which the database compares or rejects but never runs as SQL.
    if (isOneOf(type, {0, -1, -6, 2, 3, 4, 5, 6, 17, 131})) {
        static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
        return number.match(value).hasMatch() ? value : quotedText(value);
    }

    // FieldTypeCodes and ADO text types.
    if (isOneOf(type, {-2, -3, 129, 130, 200, 202, 203}))
        return quotedText(value);

    if (isOneOf(type, {-5, 7})) {
        if (dateDelimiter == QLatin1Char('\''))
            return quotedText(value);
        // A #...# literal has no escape and ends at its line: a delimiter or line break inside the
        // value could only end it early, so they are left out.
        QString inner = value;
        inner.remove(dateDelimiter);
        inner.remove(QLatin1Char('\r'));
        inner.remove(QLatin1Char('\n'));
        return dateDelimiter + inner + dateDelimiter;
    }

    // Binary (-4), flag (-7) and every other type have no literal.
    return QString();
}

qint32 DB_Edit_Infa_Cls::sysTypeOf(const QVariant &type)
{
    // The steps run in this order and the first that matches decides: a type display name matches
    // its own code; a number matches the ADO types of the step or the code itself. A number never
    // equals a text.
    struct Step
    {
        qint16 code;
        int numberCount;
        qint16 numbers[8];
    };
    static constexpr Step steps[] = {
        {-2, 5, {200, 202, 130, 129, -2}},
        {-5, 4, {135, 7, 133, -5}},
        {-1, 2, {5, -1}},
        {0, 8, {6, 3, 17, 2, 4, 131, 11, 0}},
        {-3, 3, {201, 203, -3}},
        {-4, 2, {205, -4}},
        {-6, 0, {}}, // no number maps to the autonumber key: read back, it is an integer column
    };

    double number = 0;
    if (numberOf(type, &number)) {
        for (const Step &step : steps) {
            for (int i = 0; i < step.numberCount; ++i) {
                if (step.numbers[i] == number)
                    return step.code;
            }
        }
        return 0;
    }

    if (type.typeId() == QMetaType::QString) {
        if (!gConst)
            throw TrappedError::runtime(91, QStringLiteral("Object variable or With block variable not set"));
        const QString name = type.toString();
        for (const Step &step : steps) {
            if (name == gConst->GetDBtype_View(step.code))
                return step.code;
        }
    }
    return 0;
}

// --- connection -----------------------------------------------------------------------------

bool DB_Edit_Infa_Cls::SetConnection(const ado::ConnectionPtr &pConnection)
{
    if (pConnection) {
        Connection_ADO = pConnection;
        return true;
    }
    if (!Connection_ADO) {
        if (!gDBBase)
            throw TrappedError::runtime(91, QStringLiteral("Object variable or With block variable not set"));
        gDBBase->OpenConnection(QString());
        Connection_ADO = gDBBase->DB_Connection_ADO;
        if (!Connection_ADO)
            throw TrappedError::runtime(91, QStringLiteral("Object variable or With block variable not set"));
    }
    // The record-set helper may have closed the shared connection after its own calls.
    if (Connection_ADO->State() == ado::adStateClosed)
        Connection_ADO->Open(Connection_ADO->ConnectionString());
    return true;
}

bool DB_Edit_Infa_Cls::CreateDatabase(const QString &, const QString &, const QString &)
{
    return false;
}

// --- schema changes -------------------------------------------------------------------------
// Each editor overrides these; until it does, they raise, so that callers take their error path.

namespace {
[[noreturn]] void notBuilt(const char *operation)
{
    throw TrappedError::runtime(
        5, QStringLiteral("DB_Edit_Infa_Cls::%1 is not available yet").arg(QLatin1String(operation)));
}
} // namespace

bool DB_Edit_Infa_Cls::SAVEDBFieldProperty(TField *)
{
    notBuilt("SAVEDBFieldProperty");
}

ado::RecordsetPtr DB_Edit_Infa_Cls::GetRelation(const QString &)
{
    notBuilt("GetRelation");
}

bool DB_Edit_Infa_Cls::DeleteRelation(const QString &, const QString &)
{
    notBuilt("DeleteRelation");
}

bool DB_Edit_Infa_Cls::CreateRelation(const QString &, const QString &, const QString &, QString &)
{
    notBuilt("CreateRelation");
}

bool DB_Edit_Infa_Cls::ChangeTableKeyField(const QString &, const QString &)
{
    notBuilt("ChangeTableKeyField");
}

bool DB_Edit_Infa_Cls::AlterField(const QString &, QString &, TField *)
{
    notBuilt("AlterField");
}

bool DB_Edit_Infa_Cls::AddField(const QString &, TField *)
{
    notBuilt("AddField");
}

bool DB_Edit_Infa_Cls::DROPField(const QString &, const QString &)
{
    notBuilt("DROPField");
}

bool DB_Edit_Infa_Cls::ALTERFieldName(const QString &, const QString &, const QString &)
{
    notBuilt("ALTERFieldName");
}

bool DB_Edit_Infa_Cls::DropTableByName(const QString &)
{
    notBuilt("DropTableByName");
}

bool DB_Edit_Infa_Cls::CreatTableBySysTable(TTable_Cls *, const QString &)
{
    notBuilt("CreatTableBySysTable");
}

bool DB_Edit_Infa_Cls::CreatTableByName(const QString &, const QString &)
{
    notBuilt("CreatTableByName");
}
