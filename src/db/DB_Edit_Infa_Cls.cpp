/*
 * Holds what the schema editors share: type conversion, SQL literals, access to the connection,
 * and error reporting. An editor passes its work to reported() together with a function that
 * describes the call, and the work itself calls SetConnection() and throws on failure. Type codes
 * go through the editor's toDBtype(), usually built on adoTypeOf(), and then to a declared name.
 * Connection_ADO is kept between calls and also decides how text is escaped. The operations that
 * an editor must override do nothing here and return false or null.
 */
#include "db/DB_Edit_Infa_Cls.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/ColumnNameRule_p.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/AdoTypeName.h"
#include "db/Const_Cls.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/AdoErrors.h"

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
    if (!vb::IsNumberVariant(value))
        return false;
    *number = value.toDouble();
    return true;
}

} // namespace

QString DB_Edit_Infa_Cls::textLiteral(const QString &text) const
{
    // The connection's dialect knows how its engine escapes text. With no connection held, the
    // general helper does the work, and none is opened for it.
    if (Connection_ADO)
        return Connection_ADO->dialect().stringLiteral(text, Connection_ADO.get());
    return PublicFunction_Bas::SqlTextLiteral(text);
}

QString DB_Edit_Infa_Cls::sqlLiteral(const QString &value, qint16 type, QChar dateDelimiter) const
{
    // Values may come from a person or a file: whatever they hold, they must stay one literal.

    // FieldTypeCodes and ADO numeric types: a number stands as it is. Anything else is written as a
    // text literal, which the database compares or rejects but never runs as SQL.
    if (isOneOf(type, {0, -1, -6, 2, 3, 4, 5, 6, 17, 131})) {
        // Accepts an optional sign, digits with an optional point, and an exponent: -3.5, .5 and
        // 1e3 pass. 1,000 and an empty value do not match and become text literals.
        static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
        return number.match(value).hasMatch() ? value : textLiteral(value);
    }

    // FieldTypeCodes and ADO text types.
    if (isOneOf(type, {-2, -3, 129, 130, 200, 202, 203}))
        return textLiteral(value);

    // With an apostrophe as delimiter a date is an ordinary text literal, escaped like any other;
    // the steps below serve the other delimiter.
    if (isOneOf(type, {-5, 7})) {
        if (dateDelimiter == QLatin1Char('\''))
            return textLiteral(value);
        // A #...# literal has no escape and ends at its line: a delimiter or line break inside the
        // value could only end it early, so they are left out.
        QString inner = value;
        // For example, 2024-01-02# followed by a line break becomes #2024-01-02#.
        inner.remove(dateDelimiter);
        inner.remove(QLatin1Char('\r'));
        inner.remove(QLatin1Char('\n'));
        return dateDelimiter + inner + dateDelimiter;
    }

    // Binary (-4), flag (-7) and every other type have no literal.
    return QString();
}

QString DB_Edit_Infa_Cls::toDBTypestr(qint16 pSysType_int)
{
    // toDBtype() is virtual, so the name follows the type chosen by the editor in use.
    return PublicFunction_Bas::GetAdoTypeName(toDBtype(pSysType_int));
}

// The memo and date types are passed in because they depend on the editor; the rest are the same
// for each caller.
qint16 DB_Edit_Infa_Cls::adoTypeOf(qint16 sysType, qint16 memoType, qint16 dateType)
{
    switch (sysType) {
    // Integer, autonumber and flag share one ADO type, so the way back cannot tell them apart:
    // sysTypeOf() turns adInteger into 0.
    case 0:
    case -6:
    case -7:
        return ado::adInteger;
    case -1:
        return ado::adDouble;
    case -2:
        return ado::adVarWChar;
    case -3:
        return memoType;
    case -4:
        return ado::adLongVarBinary;
    case -5:
        return dateType;
    default:
        // adEmpty marks a code without a column type; declaredTypeName() turns it into an error.
        return ado::adEmpty;
    }
}

qint32 DB_Edit_Infa_Cls::sysTypeOf(const QVariant &type)
{
    // The steps run in this order and the first that matches decides: a type display name matches
    // its own code; a number matches the ADO types of the step or the code itself. A number never
    // equals a text.
    struct Step
    {
        qint16 code;
        // Tells how many entries of numbers are in use. The unused ones are zero, and without the
        // count a step such as -5, with four entries, would match the number 0 before step 0 is
        // reached.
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
    // Numbers are compared as doubles, so 203 gives -3 in whatever width it arrives, and 3.5
    // matches nothing.
    if (numberOf(type, &number)) {
        for (const Step &step : steps) {
            for (int i = 0; i < step.numberCount; ++i) {
                if (step.numbers[i] == number)
                    return step.code;
            }
        }
        // A number that no step lists counts as an integer field; -6 and -7 end here too.
        return 0;
    }

    if (type.typeId() == QMetaType::QString) {
        // Display names come from gConst, so a text cannot be converted before that object exists.
        // Numbers do not need it.
        if (!gConst)
            throw TrappedError::objectNotSet();
        const QString name = type.toString();
        for (const Step &step : steps) {
            // The comparison is exact, including letter case and spaces.
            if (name == gConst->GetDBtype_View(step.code))
                return step.code;
        }
    }
    // An unknown name, and a value that is neither number nor text, such as Null, also give 0.
    return 0;
}

// --- connection -----------------------------------------------------------------------------

bool DB_Edit_Infa_Cls::SetConnection(const ado::ConnectionPtr &pConnection)
{
    // A connection passed in replaces the one held and is taken as it stands; it is not opened
    // here.
    if (pConnection) {
        Connection_ADO = pConnection;
        return true;
    }
    // With none held, the program's own connection is used. The pointer is read after
    // OpenConnection(), because the first opening creates it.
    if (!Connection_ADO) {
        if (!gDBBase)
            throw TrappedError::objectNotSet();
        gDBBase->OpenConnection(QString());
        Connection_ADO = gDBBase->DB_Connection_ADO;
        if (!Connection_ADO)
            throw TrappedError::objectNotSet();
    }
    // The record-set helper may have closed the shared connection after its own calls.
    if (Connection_ADO->State() == ado::adStateClosed)
        Connection_ADO->Open(Connection_ADO->ConnectionString());
    // Both ways out return true; a failure arrives as an exception. Callers therefore ignore the
    // result and rely on reported() to catch the error.
    return true;
}

bool DB_Edit_Infa_Cls::CreateDatabase(const QString &, const QString &, const QString &)
{
    // Nothing is created, whatever the arguments.
    return false;
}

// --- the interface's own bodies ---------------------------------------------------------------
// Both editors override every operation; the interface itself changes nothing.

bool DB_Edit_Infa_Cls::SAVEDBFieldProperty(TField *)
{
    return false;
}

ado::RecordsetPtr DB_Edit_Infa_Cls::GetRelation(const QString &)
{
    // Null is also what relationsOf() returns on failure, so one test covers both.
    return nullptr;
}

bool DB_Edit_Infa_Cls::DeleteRelation(const QString &, const QString &)
{
    return false;
}

bool DB_Edit_Infa_Cls::CreateRelation(const QString &, const QString &, const QString &, QString &)
{
    return false;
}

bool DB_Edit_Infa_Cls::ChangeTableKeyField(const QString &, const QString &)
{
    return false;
}

bool DB_Edit_Infa_Cls::AlterField(const QString &, QString &, TField *)
{
    return false;
}

bool DB_Edit_Infa_Cls::AddField(const QString &, TField *)
{
    return false;
}

bool DB_Edit_Infa_Cls::DROPField(const QString &, const QString &)
{
    return false;
}

bool DB_Edit_Infa_Cls::ALTERFieldName(const QString &, const QString &, const QString &)
{
    return false;
}

bool DB_Edit_Infa_Cls::DropTableByName(const QString &)
{
    return false;
}

bool DB_Edit_Infa_Cls::CreatTableBySysTable(TTable_Cls *, const QString &)
{
    return false;
}

bool DB_Edit_Infa_Cls::CreatTableByName(const QString &, const QString &)
{
    return false;
}

// --- shared by the editors ------------------------------------------------------------------

bool DB_Edit_Infa_Cls::reported(const std::function<QString()> &position, const std::function<bool()> &operation,
                                const std::function<bool(const TrappedError &)> &resultOnError)
{
    // The position is a function, so its text is built only after an error, and it shows reference
    // parameters as the operation left them. Exceptions other than TrappedError pass through to
    // the caller.
    try {
        return operation();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, position(), 1);
        // Lets an operation treat a certain error as success, after it has been logged. Without
        // such a function an error means false.
        return resultOnError ? resultOnError(e) : false;
    }
}

QString DB_Edit_Infa_Cls::defaultLiteral(const TField &field)
{
    const QString value = field.DefaultValue_string();
    // An empty result stands for no default, which differs from the literal of an empty text.
    if (value.isEmpty())
        return QString();
    switch (field.Type_int()) {
    case -5: {
        // The clock defaults stay calls; the record-set layer gives each engine its own form.
        static const QRegularExpression clock(QStringLiteral(R"(^\s*(Now|Date|GetDate)\s*\(\s*\)\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
        // " Now() " is returned as Now(). Written as a date literal, it would be a fixed value
        // instead of the time of insertion. Other values leave the switch and become date
        // literals.
        if (clock.match(value).hasMatch())
            return value.trimmed();
        break;
    }
    // Type 0 is passed because sqlLiteral() has no literal for -7 and would return an empty text,
    // losing the default.
    case -7:
        // A flag's default is a number like an integer's.
        return toSQLstrByType(value, 0);
    case -4:
        // Binary has no literal either; the error keeps the default from being dropped silently.
        throw TrappedError(qint32(0x80040E14u), ado::dbFaultSource(),
                           QStringLiteral("A binary column has no default value."), 5003141);
    default:
        break;
    }
    return toSQLstrByType(value, field.Type_int());
}

QString DB_Edit_Infa_Cls::declaredTypeName(qint16 fieldType)
{
    // The check comes before the name is looked up. A code such as -8, which adoTypeOf() answers
    // with adEmpty, is named in the message.
    if (toDBtype(fieldType) == ado::adEmpty)
        throw TrappedError(qint32(0x80040E14u), ado::dbFaultSource(),
                           QStringLiteral("Syntax error in field definition: no column type for %1.").arg(fieldType),
                           5003292);
    return toDBTypestr(fieldType);
}

// A column that both carries the key flag and has type -6 counts once. No key at all is accepted;
// two or more throw.
void DB_Edit_Infa_Cls::checkSingleKey(TTable_Cls &definition)
{
    int keys = 0;
    for (qint32 i = 1; i <= definition.Fields_().Count(); ++i) {
        const std::shared_ptr<TField> field = definition.Fields_().Item(i);
        if (field->IsKey_bol() || field->Type_int() == -6)
            ++keys;
    }
    if (keys > 1)
        throw TrappedError(qint32(0x80040E37u), ado::dbFaultSource(), QStringLiteral("Primary key already exists."),
                           5003283);
}

// The number and the help context together identify this error for isDuplicateColumn(), so the two
// functions must change together.
TrappedError DB_Edit_Infa_Cls::columnExists(const QString &table, const QString &column)
{
    return TrappedError(qint32(0x80040E3Eu), ado::dbFaultSource(),
                        QStringLiteral("Field '%1' already exists in table '%2'.").arg(column, table), 5003191);
}

bool DB_Edit_Infa_Cls::isDuplicateColumn(const TrappedError &error)
{
    // Both values must match: another error with the same number is still a failure.
    return error.Number == qint32(0x80040E3Eu) && error.HelpContext == 5003191;
}

bool DB_Edit_Infa_Cls::askOwnerColumnUnique()
{
    // Any answer other than Yes counts as a refusal, and CreateRelation() then stops before
    // changing a table.
    return MessageHandler::current().ask(QStringLiteral("   是否建立主表栏目的唯一性?"), 4, QStringLiteral("修正数据结构"))
           == MessageHandler::IdYes;
}

// A name made of spaces alone is refused as well. Trimming serves the test only; the name itself
// is not changed. It throws, so callers use it inside reported().
void schemanames::requireColumnName(const QString &column)
{
    if (column.trimmed().isEmpty())
        throw TrappedError(qint32(0x80040E14u), ado::dbFaultSource(), QStringLiteral("栏目的字段名不能为空。"),
                           5003293);
}

// One error serves for an empty table name and an empty column name. DropTableByName() logs it
// without throwing it.
TrappedError DB_Edit_Infa_Cls::missingName()
{
    return TrappedError(qint32(0x80040E14u), ado::dbFaultSource(),
                        QStringLiteral("Syntax error in ALTER TABLE statement."), 5003293);
}

TrappedError DB_Edit_Infa_Cls::missingRelation(const QString &name)
{
    // Takes the usual item-not-found error and adds the relation's name to its text; number,
    // source and help context stay the same, so code that tests them still works.
    const TrappedError error = ado::objectError(ado::ObjectFault::ItemNotFound, QStringLiteral("Keys"));
    return TrappedError(error.Number, error.Source, error.Description + QStringLiteral(" (%1)").arg(name),
                        error.HelpContext);
}

ado::RecordsetPtr DB_Edit_Infa_Cls::relationsOf(const QString &table)
{
    // reported() returns just a bool, so the record set leaves the body through this variable,
    // which stays null after an error.
    ado::RecordsetPtr keys;
    reported([&] { return getRelationPosition(table); },
             [&] {
                 SetConnection();
                 // The sixth restriction is the name of the foreign-key table, so the rows are the
                 // relations the table itself holds, not those that point to it. The empty
                 // variants leave the other five open.
                 keys = Connection_ADO->OpenSchema(ado::adSchemaForeignKeys,
                                                   {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), table});
                 return true;
             });
    return keys;
}

// Position texts of the error reports.

QString DB_Edit_Infa_Cls::addFieldPosition(const QString &table, const TField &field) const
{
    // All values are filled in by one arg() call, so a table name containing %3 is not taken for a
    // marker.
    return QStringLiteral("in [%1:AddField],pTablename=[%2]|pField=[%3]")
        .arg(positionClassName(), table, field.ToString());
}

QString DB_Edit_Infa_Cls::alterFieldPosition(const QString &table, const QString &column, const TField &field) const
{
    return QStringLiteral("in [%1:AlterField],pTablename=[%2]|pmFieldName=[%3]|pField=[%4] ")
        .arg(positionClassName(), table, column, field.ToString());
}

QString DB_Edit_Infa_Cls::renamePosition(const QString &table, const QString &column, const QString &newName) const
{
    // The log uses this method name, not ALTERFieldName, so search for it when tracing a failed
    // rename.
    return QStringLiteral("in [%1:ALTERTableFieldName],pTablename=[%2]|pFieldName=[%3]|pmNewName=[%4]")
        .arg(positionClassName(), table, column, newName);
}

QString DB_Edit_Infa_Cls::keyPosition(const QString &table, const QString &key) const
{
    return QStringLiteral("in [%1:ChangeTableKeyField],pTablename=[%2]|pNewKeyName=[%3]")
        .arg(positionClassName(), table, key);
}

QString DB_Edit_Infa_Cls::createByNamePosition(const QString &table, const QString &key) const
{
    // Here too the logged name differs from the method, which is CreatTableByName().
    return QStringLiteral("in [%1:CreatTable_ByName],pName_str=[%2] |pKeyField=[%3]")
        .arg(positionClassName(), table, key);
}

QString DB_Edit_Infa_Cls::createPosition(TTable_Cls &definition) const
{
    return QStringLiteral("in [%1:CreatTable],TheTablename=[%2]|pmTableFields=[%3]")
        .arg(positionClassName(), definition.TableName_str, definition.Fields_ToString());
}

QString DB_Edit_Infa_Cls::dropFieldPosition(const QString &table, const QString &column) const
{
    return QStringLiteral("in [%1:DROPField],pTablename=[%2]|pmFieldName=[%3]").arg(positionClassName(), table, column);
}

QString DB_Edit_Infa_Cls::dropTablePosition(const QString &table) const
{
    // For an empty name the log shows empty brackets, which tells that case from a refused drop.
    return QStringLiteral("in [%1:DropTable_ByName],pTableName=[%2]").arg(positionClassName(), table);
}

// The child column is shown as it stands after the failure: if the caller left it empty, it may
// already hold the owner's column name.
QString DB_Edit_Infa_Cls::createRelationPosition(const QString &owner, const QString &ownerField, const QString &child,
                                                 const QString &childField) const
{
    return QStringLiteral("in [%1:CreateRelation],pOwnerTable=[%2]|pOwnerField=[%3]phypoTable=[%4]|phypoField=[%5]")
        .arg(positionClassName(), owner, ownerField, child, childField);
}

// The comparison uses the text from positionClassName(), so changing that text in the file editor
// also changes this log entry.
QString DB_Edit_Infa_Cls::deleteRelationPosition(const QString &relation, const QString &table) const
{
    // The file editor has always shortened its name here.
    const QString name = positionClassName() == QLatin1String("DB_Edit_Accsee_Cls") ? QStringLiteral("DB_Accsee")
                                                                                     : positionClassName();
    return QStringLiteral("in [%1:DeleteRelation],pRaleName=[%2]|pTableName=[%3").arg(name, relation, table);
}

QString DB_Edit_Infa_Cls::getRelationPosition(const QString &owner) const
{
    return QStringLiteral("in [%1:GetRelation],pOwnerTable=[%2]").arg(positionClassName(), owner);
}

QString DB_Edit_Infa_Cls::fieldPropertyPosition()
{
    // This text is fixed and names neither table nor column, so the details in the log come from
    // the error itself.
    return QStringLiteral("[ Change Field Property ]");
}
