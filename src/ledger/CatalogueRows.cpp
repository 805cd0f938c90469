/*
 * Reads and writes the TSysFields rows that describe ledger columns, and supplies the connection
 * and query helpers around them. A caller gets a connection, opens an editable record set with
 * openFieldRows, then fills or changes its current row with insertFieldRow or updateFieldRow;
 * nothing reaches the database until the caller runs UpdateBatch. addLoadedField goes the other
 * way and turns the current row back into a TField. Errors pass to the caller except in
 * queryBound, which logs them and answers null.
 */
#include "ledger/CatalogueRows_p.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "core/VbValue.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "platform/ado/AdoErrors.h"


namespace ledger::catalogue {

namespace {

// True is stored as -1 and false as 0, the Visual Basic convention; addLoadedField takes any
// number other than zero as true.
qint32 flagNumber(bool value)
{
    return value ? -1 : 0;
}

// The table name is escaped here, but moreCondition is appended as it stands: it must begin with a
// space and AND, and have its own values escaped already.
QString fieldRowsSql(const QString &table, const QString &moreCondition)
{
    return QStringLiteral("SELECT SysFieldID, Tablename, SysSelect, SysFiledName, SysFiledViewName, SysMustInput, "
                          "SysVersion, SysFieldType, ElseAction FROM TSysFields WHERE Tablename=")
           + sqlText(table) + moreCondition + QStringLiteral(" ORDER BY SysFieldID");
}

// The spelling matters: addLoadedField compares with "True" exactly, so "true" or "1" would be
// read back as not unique.
QString uniqueText(const TField &field)
{
    return field.Unique_bol() ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QString sqlText(const QString &value)
{
    return PublicFunction_Bas::SqlTextLiteral(value);
}

ado::ConnectionPtr connection()
{
    // A null connection becomes an exception, so callers can use the result without testing it.
    if (const ado::ConnectionPtr conn = OpenedProgramConnection())
        return conn;
    throw ado::objectError(ado::ObjectFault::ConnectionInvalid, ado::connectionSource());
}

void closeConnection()
{
    if (gDBBase)
        gDBBase->CloseConnection();
}

ado::RecordsetPtr queryBound(const QString &sql, const QVariantList &values, bool closeConn, const QString &position)
{
    try {
        const ado::RecordsetPtr rows = connection()->ExecuteBound(sql, values);
        // The rows are detached before the connection may be closed, so that they stay readable
        // afterwards.
        rows->setActiveConnection(nullptr);
        if (closeConn)
            closeConnection();
        return rows;
    } catch (const TrappedError &e) {
        // The statement is added to the position for the log: position "X" is logged as
        // "X,pmSQL=[...]". The bound values are not part of it.
        PublicFunction_Bas::LogError(e, position + QStringLiteral(",pmSQL=[") + sql + QLatin1Char(']'), 1);
        return nullptr;
    }
}

ado::RecordsetPtr openForEdit(const ado::ConnectionPtr &conn, const QString &sql)
{
    const ado::RecordsetPtr rs = ado::Recordset::create();
    // Batch locking holds the edits in the record set, so several rows can be changed and then
    // written together.
    rs->Open(sql, conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    return rs;
}

ado::RecordsetPtr openFieldRows(const ado::ConnectionPtr &conn, const QString &table)
{
    return openForEdit(conn, fieldRowsSql(table, QString()));
}

ado::RecordsetPtr openFieldRows(const ado::ConnectionPtr &conn, const QString &table, const QString &column)
{
    return openForEdit(conn, fieldRowsSql(table, QStringLiteral(" AND SysFiledName=") + sqlText(column)));
}

void insertFieldRow(ado::Recordset &rows, const QString &table, const TField &field)
{
    // The new row becomes the current one and the assignments below go to it. SysFieldID is not
    // assigned here.
    rows.AddNew();
    rows.Field(QStringLiteral("Tablename")).setValue(table);
    // The unique flag and the default go in with the row, as an update writes them: SysSelect is
    // read back as the unique flag, so a prompt SQL there would be lost and misread.
    rows.Field(QStringLiteral("SysSelect")).setValue(uniqueText(field));
    rows.Field(QStringLiteral("SysFiledName")).setValue(field.Name_Str());
    rows.Field(QStringLiteral("SysFiledViewName")).setValue(field.cViewName_str());
    rows.Field(QStringLiteral("SysMustInput")).setValue(flagNumber(field.cMustInput_bol()));
    rows.Field(QStringLiteral("SysVersion")).setValue(1);
    rows.Field(QStringLiteral("SysFieldType")).setValue(qint32(field.Type_int()));
    rows.Field(QStringLiteral("ElseAction")).setValue(field.DefaultValue_string());
}

std::shared_ptr<TField> addLoadedField(TFields &fields, ado::Recordset &rows, const QString &owner)
{
    // Reads from whichever row is current; moving through the rows is left to the caller.
    const auto value = [&rows](const char *column) { return rows.Field(QLatin1String(column)).Value(); };
    const QVariant type = value("SysFieldType");
    const QVariant unique = value("SysSelect");
    const QVariant mustInput = value("SysMustInput");
    // The arguments are positional, so their order must follow TFields::Add. A row with a Null
    // type, SysSelect "True" and SysMustInput -1 gives type -2, unique and must-input; a Null
    // SysMustInput counts as not required.
    return fields.Add(value("SysFiledName").toString(), value("SysFiledViewName").toString(),
                      type.isNull() ? qint16(-2) : vb::CInt(type), 0, false, value("ElseAction").toString(), false,
                      false, unique.typeId() == QMetaType::QString && unique.toString() == QLatin1String("True"),
                      !mustInput.isNull() && vb::CDbl(mustInput) != 0.0, QString(), 1, QString(), owner);
}

// Needs a current row, so a caller has to rule out an empty record set first. A setting added here
// belongs in insertFieldRow too, or new and changed rows would differ.
void updateFieldRow(ado::Recordset &rows, const TField &field)
{
    rows.Field(QStringLiteral("SysSelect")).setValue(uniqueText(field));
    rows.Field(QStringLiteral("SysFiledViewName")).setValue(field.cViewName_str());
    rows.Field(QStringLiteral("SysMustInput")).setValue(flagNumber(field.cMustInput_bol()));
    rows.Field(QStringLiteral("SysVersion")).setValue(2);
    rows.Field(QStringLiteral("SysFieldType")).setValue(qint32(field.Type_int()));
    rows.Field(QStringLiteral("ElseAction")).setValue(field.DefaultValue_string());
}

} // namespace ledger::catalogue
