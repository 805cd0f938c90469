#include "ledger/LedgerTableName.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDateTime>

namespace {

QString nameAt(const QDateTime &stamp)
{
    return QStringLiteral("USE") + stamp.toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

namespace {

// The database is asked on the program's connection; `open` lets it be opened for the question,
// otherwise a closed connection answers from the catalogue alone.
bool nameTaken(const QString &name, bool open)
{
    if (gDBBase && gDBBase->UserTable && gDBBase->UserTable->HasTable(name))
        return true;
    if (!gDBBase)
        return false;
    if (!open && (!gDBBase->DB_Connection_ADO || gDBBase->DB_Connection_ADO->State() != ado::adStateOpen))
        return false;
    try {
        const ado::ConnectionPtr conn = ledger::catalogue::connection();
        return conn->OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), name})->RecordCount() > 0;
    } catch (const TrappedError &) {
        return false; // without a database the create itself tells
    }
}

} // namespace

bool LedgerTableNameTaken(const QString &name)
{
    return nameTaken(name, true);
}

QString NewLedgerTableName()
{
    static QDateTime lastGiven;
    QDateTime stamp = QDateTime::currentDateTime();
    stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
    if (lastGiven.isValid() && stamp <= lastGiven)
        stamp = lastGiven.addSecs(1);
    // Naming happens as a caption is typed: the database is asked only while it is connected.
    while (nameTaken(nameAt(stamp), false))
        stamp = stamp.addSecs(1);
    lastGiven = stamp;
    return nameAt(stamp);
}

QString LedgerDesignProblem(const TTable_Cls &ledger)
{
    const bool created = ledger.TableState_ == 2 || ledger.TableState_ == 4 || ledger.TableState_ == 5;
    if (created && LedgerTableNameTaken(ledger.TableName_str))
        return QStringLiteral("表名[%1]已被其它表占用，台帐[%2]不能建立。").arg(ledger.TableName_str, ledger.TableCaption());
    if (ledger.TableCaption().size() > kLedgerCaptionLimit)
        return QStringLiteral("台帐名称不能超过%1个字符。").arg(kLedgerCaptionLimit);
    for (const std::shared_ptr<TField> &field : ledger.Fields_()) {
        if (field->Field_State() == 7)
            continue; // a column to be dropped keeps what it had
        if (field->cViewName_str().size() > kLedgerCaptionLimit)
            return QStringLiteral("栏目名称[%1…]不能超过%2个字符。")
                .arg(field->cViewName_str().left(10))
                .arg(kLedgerCaptionLimit);
        if (field->Name_Str().trimmed().isEmpty())
            return QStringLiteral("栏目[%1]的字段名不能为空。").arg(field->cViewName_str());
    }
    return QString();
}
