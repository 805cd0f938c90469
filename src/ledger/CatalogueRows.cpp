#include "ledger/CatalogueRows_p.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "platform/ado/AdoErrors.h"

namespace ledger::catalogue {

namespace {

qint32 flagNumber(bool value)
{
    return value ? -1 : 0;
}

QString fieldRowsSql(const QString &table, const QString &moreCondition)
{
    return QStringLiteral("SELECT SysFieldID, Tablename, SysSelect, SysFiledName, SysFiledViewName, SysMustInput, "
                          "SysVersion, SysFieldType, ElseAction FROM TSysFields WHERE Tablename=")
           + sqlText(table) + moreCondition + QStringLiteral(" ORDER BY SysFieldID");
}

} // namespace

QString sqlText(const QString &value)
{
    return PublicFunction_Bas::SqlTextLiteral(value);
}

ado::ConnectionPtr connection()
{
    if (gDBBase && gDBBase->OpenConnection(QString())) {
        const ado::ConnectionPtr conn = gDBBase->DB_Connection_ADO;
        if (conn && conn->State() == ado::adStateOpen)
            return conn;
    }
    throw ado::objectError(ado::ObjectFault::ConnectionInvalid, ado::connectionSource());
}

ado::RecordsetPtr openForEdit(const ado::ConnectionPtr &conn, const QString &sql)
{
    const ado::RecordsetPtr rs = ado::Recordset::create();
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
    rows.AddNew();
    rows.Field(QStringLiteral("Tablename")).setValue(table);
    rows.Field(QStringLiteral("SysSelect")).setValue(field.cSelecr_Prompt_str());
    rows.Field(QStringLiteral("SysFiledName")).setValue(field.Name_Str());
    rows.Field(QStringLiteral("SysFiledViewName")).setValue(field.cViewName_str());
    rows.Field(QStringLiteral("SysMustInput")).setValue(flagNumber(field.cMustInput_bol()));
    rows.Field(QStringLiteral("SysVersion")).setValue(1);
    rows.Field(QStringLiteral("SysFieldType")).setValue(qint32(field.Type_int()));
}

void updateFieldRow(ado::Recordset &rows, const TField &field)
{
    rows.Field(QStringLiteral("SysSelect"))
        .setValue(field.Unique_bol() ? QStringLiteral("True") : QStringLiteral("False"));
    rows.Field(QStringLiteral("SysFiledViewName")).setValue(field.cViewName_str());
    rows.Field(QStringLiteral("SysMustInput")).setValue(flagNumber(field.cMustInput_bol()));
    rows.Field(QStringLiteral("SysVersion")).setValue(2);
    rows.Field(QStringLiteral("SysFieldType")).setValue(qint32(field.Type_int()));
    rows.Field(QStringLiteral("ElseAction")).setValue(field.DefaultValue_string());
}

void writeUserLog(const QString &text, qint32 logType)
{
    // The user's action log (CUser_cls::WriteCurrLog) is not part of the user object yet; the
    // schema changes name their entries here so that they are written once it is.
    Q_UNUSED(text);
    Q_UNUSED(logType);
}

} // namespace ledger::catalogue
