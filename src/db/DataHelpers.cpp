// The shared helpers that need the database object: SQL literals in the database's own dialect,
// lookups in the ledger catalogue and the folder of report templates.

#include "db/DataHelpers.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/VbValue.h"
#include "db/Const_Cls.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TypedInput.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/dialect/SqlDialect.h"

namespace PublicFunction_Bas {

namespace {

// The groups that share one way of being written in a statement; None marks codes for which no
// literal can be built.
enum class SqlGroup { None, Number, Text, Date };

// Takes the program's own codes (0 and below) and ADO's (above 0) in one switch, since the two
// ranges do not overlap. A code missing from the lists, such as -4 for binary, ends as None.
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

// Null while no database object exists; both callers accept that.
ado::ConnectionPtr databaseConnection()
{
    return gDBBase ? gDBBase->DB_Connection_ADO : nullptr;
}

// How the program's database spells SQL: as its connection does, else as its database type does.
const ado::SqlDialect &databaseDialect()
{
    // The live connection decides first. The setting below counts only while there is none, and
    // without a database object the answer is SQLite.
    if (const ado::ConnectionPtr conn = databaseConnection())
        return conn->dialect();
    return ado::SqlDialect::forEngine(gDBBase && gDBBase->DB_ISType_ != 1 ? ado::EngineKind::Postgres
                                                                           : ado::EngineKind::Sqlite);
}

} // namespace

QString SqlTextLiteral(const QString &text)
{
    // Written for the program's database: its session must read the literal as written.
    const ado::ConnectionPtr conn = databaseConnection();
    // The local holder keeps the connection alive while its raw pointer is in use; the pointer may
    // be null.
    return databaseDialect().stringLiteral(text, conn.get());
}

QString SqlRowNumber(const QString &number)
{
    // Text that is empty, has a fraction or overflows 64 bits fails the conversion: " 12 " gives
    // 12, while "1.5" gives -1.
    bool whole = false;
    const qlonglong value = number.trimmed().toLongLong(&whole);
    return whole ? QString::number(value) : QStringLiteral("-1");
}

QString ContainsCondition(const QString &name, const QString &fragment)
{
    const QChar escape = u'\\';
    QString pattern = QStringLiteral("%");
    for (const QChar c : fragment) {
        // The escape character must be escaped too, or one typed by the user would swallow the
        // character after it. The fragment 5%_a becomes %5\%\_a%.
        if (c == u'%' || c == u'_' || c == escape)
            pattern += escape;
        pattern += c;
    }
    pattern += u'%';
    return name + QStringLiteral(" Like ") + SqlTextLiteral(pattern) + QStringLiteral(" ESCAPE ")
           + SqlTextLiteral(QString(escape));
}

QString FormatSqlValue(const QString &value, qint16 typeCode, const QString &fieldName)
{
    const SqlGroup group = sqlGroupOf(typeCode);
    // Tested before the empty value, so an unsupported code never yields a null condition.
    if (group == SqlGroup::None)
        return QString();
    // From here the result is a whole condition that already names the field, not a literal to put
    // after an operator; callers must tell the two apart.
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

bool ValidateFieldInput(const TField &field, const QString &text)
{
    // The limit is inclusive: 255 characters pass, 256 are refused. Memo fields, code -3, are not
    // measured.
    constexpr qsizetype kMaxTextLength = 255;
    // The platform's own date test: the values checked here go into statements through CDate.
    const QString caption = field.cViewName_str();
    QString problem;
    if (field.Type_int() == -5 && !vb::IsDate(text))
        problem = TypedInput::notADateMessage(caption);
    else if (TypedInput::isNumberType(field.Type_int()) && !vb::IsNumeric(text))
        problem = TypedInput::notANumberMessage(caption);
    else if (field.Type_int() == -2 && text.size() > kMaxTextLength)
        problem = TypedInput::tooLongMessage(caption);
    if (problem.isEmpty())
        return true;
    // A question balloon titled with the system name.
    MessageHandler::current().showTip(problem, 1, QString());
    return false;
}

QString GetTypeNameList()
{
    // The order of the codes is the order of the names in the result. gConst must be set before
    // the call.
    QStringList names;
    for (qint16 code : {-2, 0, -1, -3, -5, -4})
        names << gConst->GetDBtype_View(code);
    return names.join(QLatin1Char(','));
}

QString GetTableCaptionList()
{
    QStringList captions;
    // Without a database or catalogue the result is simply empty; nothing is raised or logged.
    if (gDBBase && gDBBase->UserTable) {
        for (const auto &table : *gDBBase->UserTable)
            captions << table->TableCaption();
    }
    return captions.join(QLatin1Char(','));
}

std::shared_ptr<TField> GetFieldByStr(const QString &name)
{
    // The faults thrown inside serve as jumps to the handler below, so a failed lookup is logged
    // and ends as null. Exceptions of other types pass through to the caller.
    try {
        if (!gDBBase || !gDBBase->UserTable)
            throw TrappedError::objectNotSet();
        // Only the first dot separates: "Stock.Qty" has its dot at 5, giving table "Stock" and
        // field "Qty". Later dots stay in the field name.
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

QString GetReportFilePath(const QString &key)
{
    // The database object must exist before the call. Key "12" ends the path with
    // \Reports\R12.GrF.
    return gDBBase->DB_Server_str() + QStringLiteral("\\Reports\\R") + key + QStringLiteral(".GrF");
}

} // namespace PublicFunction_Bas
