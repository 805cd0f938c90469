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
#include <QHash>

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

bool LedgerCaptionTaken(const QString &caption, const QString &ownTable)
{
    const QString wanted = caption.trimmed();
    if (wanted.isEmpty())
        return false;
    const auto other = [&](const QString &table, const QString &stored) {
        return table.compare(ownTable, Qt::CaseInsensitive) != 0
               && stored.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    };
    if (gDBBase && gDBBase->UserTable) {
        for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable) {
            if (other(table->TableName_str, table->TableCaption()))
                return true;
        }
    }
    if (!gDBBase)
        return false;
    try {
        // Every user ledger's row is read and compared here, so that blanks and case count alike
        // on both engines.
        const ado::ConnectionPtr conn = ledger::catalogue::connection();
        const ado::RecordsetPtr rows = conn->Execute(
            QStringLiteral("SELECT Tablename, TableViewname, SysTableType FROM TSysTables"));
        for (; !rows->Eof(); rows->MoveNext()) {
            const qint32 type = rows->Field(QStringLiteral("SysTableType")).Value().toInt();
            if (type == 1 || type == 4)
                continue; // the system's own tables
            if (other(rows->Field(QStringLiteral("Tablename")).Value().toString(),
                      rows->Field(QStringLiteral("TableViewname")).Value().toString()))
                return true;
        }
    } catch (const TrappedError &) {
        // Without the catalogue rows the user catalogue has answered.
    }
    return false;
}

QString LedgerCaptionTakenMessage(const QString &caption)
{
    return QStringLiteral("台帐名称[%1]已被其它台帐使用，请换一个名称。").arg(caption.trimmed());
}

QString RepeatedCaption(const QStringList &captions)
{
    QHash<QString, QString> seen; // folded caption -> as its first holder reads
    for (const QString &text : captions) {
        const QString caption = text.trimmed();
        if (caption.isEmpty())
            continue;
        const QString key = caption.toCaseFolded();
        if (const auto first = seen.constFind(key); first != seen.cend())
            return first.value();
        seen.insert(key, caption);
    }
    return QString();
}

QString RepeatedColumnCaption(const TTable_Cls &ledger)
{
    QStringList captions;
    for (const std::shared_ptr<TField> &field : ledger.Fields_()) {
        if (field->Field_State() != 7)
            captions << field->cViewName_str(); // a column to be dropped leaves its caption free
    }
    return RepeatedCaption(captions);
}

QString RepeatedColumnCaptionMessage(const QString &caption)
{
    return QStringLiteral("栏目名称[%1]重复，同一台帐中的栏目名称不能相同。").arg(caption);
}

QString LedgerDesignProblem(const TTable_Cls &ledger)
{
    const bool created = ledger.TableState_ == 2 || ledger.TableState_ == 4 || ledger.TableState_ == 5;
    if (created && LedgerTableNameTaken(ledger.TableName_str))
        return QStringLiteral("表名[%1]已被其它表占用，台帐[%2]不能建立。").arg(ledger.TableName_str, ledger.TableCaption());
    if (created && LedgerCaptionTaken(ledger.TableCaption(), ledger.TableName_str))
        return LedgerCaptionTakenMessage(ledger.TableCaption());
    if (const QString repeated = RepeatedColumnCaption(ledger); !repeated.isEmpty())
        return RepeatedColumnCaptionMessage(repeated);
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
