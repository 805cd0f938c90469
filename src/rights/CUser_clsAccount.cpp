// The account's own row of TSysUser, its password and login counter, and the operation log.

#include "rights/CUser_cls.h"

#include "base/ConnectionLoss.h"
#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PasswordHash.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TTables_cls.h"
#include "rights/UserKey.h"
#include "widgets/WindowHelpers.h"

#include <QDateTime>
#include <QSettings>

namespace {

const QString kDesigner = QStringLiteral("A_Designer");

QString byName(const QString &name)
{
    return QStringLiteral("Select * from TSysUser Where UserName=") + PublicFunction_Bas::SqlTextLiteral(name);
}

// The stored form of a password: its hash, or the text as it is when it is a hash already.
QString storedPassword(const QString &password)
{
    return PasswordHash::isHash(password) ? password : PasswordHash::make(password);
}

// The comparison of passwords an older version stored as typed.
bool legacyMatch(const QString &password, const QString &stored)
{
    return password.toUpper() == stored.toUpper();
}

// What other tables keep under an account's name goes with the account, so that an account made
// later under the same name starts without it. The log keeps its rows.
struct AccountOwnedRows
{
    const char *table;
    const char *column;
    bool byUserKey; // the rights tables name their owner by UserKey
};
constexpr AccountOwnedRows kAccountOwnedRows[] = {
    {"TSysUserRights", "URs_UserName", true}, {"TSysUserRoles", "UR_UserName", false},
    {"TSysDBConfig", "DBC_User", false},      {"TSysUserSetting", "USet_User", false},
    {"TSysOrStaUsrs", "SU_OrUsrName", false},
};

// Deletes the account's row and the rows kept under its name in one transaction; true when the
// account's row went. A failure passes to the caller with nothing deleted.
bool deleteAccountRows(const QString &name)
{
    QList<const AccountOwnedRows *> present;
    for (const AccountOwnedRows &owned : kAccountOwnedRows) {
        if (gDBBase && gDBBase->DbTableExists(QLatin1String(owned.table)))
            present << &owned;
    }
    const ado::ConnectionPtr conn = ledger::catalogue::connection();
    {
        ado::TransactionGuard transaction(*conn);
        qint64 gone = 0;
        conn->ExecuteBound(QStringLiteral("Delete from TSysUser Where UserName=?1"), {name}, &gone);
        if (gone == 0)
            return false;
        for (const AccountOwnedRows *owned : present)
            conn->ExecuteBound(QStringLiteral("Delete from %1 Where %2=?1")
                                   .arg(QLatin1String(owned->table), QLatin1String(owned->column)),
                               {owned->byUserKey ? UserKey(name) : name});
        transaction.commit();
    }
    ledger::catalogue::closeConnection();
    return true;
}

} // namespace

bool CUser_cls::ReadByName(const QString &name)
{
    if (!gSQLAction)
        return false;
    const ado::RecordsetPtr rs = gSQLAction->SQLBakReSet(byName(name), false);
    if (!rs || !LoadByReset(rs))
        return false;
    if (IsSupMan())
        FunPow = QString(255, QLatin1Char('F'));
    // Reading counts nothing: the login counts once, in WriteLong, when the password was accepted.
    return true;
}

bool CUser_cls::Save()
{
    if (!gSQLAction)
        return false;
    try {
        switch (Stor) {
        case 5: {
            if (nameTaken())
                return false;
            ado::RecordsetPtr rs;
            if (!gSQLAction->ActionReset(rs, QStringLiteral("Select * from TSysUser Where UserName is null ")))
                return false;
            rs->AddNew();
            rs->Field(QStringLiteral("UserName")).setValue(uName);
            rs->Field(QStringLiteral("UserFucPow")).setValue(QString(100, QLatin1Char('1')));
            rs->Field(QStringLiteral("UserDBPow")).setValue(DBPow);
            rs->Field(QStringLiteral("LongTime")).setValue(0);
            rs->Field(QStringLiteral("UserExp")).setValue(uExp);
            rs->Field(QStringLiteral("UserEmail")).setValue(Email);
            rs->Field(QStringLiteral("UserTel")).setValue(uTel);
            rs->Field(QStringLiteral("UserPwd")).setValue(storedPassword(uPDW));
            rs->Update();
            rs->Close();
            return true;
        }
        case 6: {
            ado::RecordsetPtr rs;
            if (!gSQLAction->ActionReset(rs, byName(uName)))
                return false;
            if (rs->Eof())
                throw TrappedError::runtime(3021, QStringLiteral("Either BOF or EOF is True, or the current record "
                                                                 "has been deleted."));
            rs->Field(QStringLiteral("UserName")).setValue(uName);
            rs->Field(QStringLiteral("UserFucPow")).setValue(FunPow);
            rs->Field(QStringLiteral("UserDBPow")).setValue(DBPow);
            rs->Field(QStringLiteral("UserExp")).setValue(uExp);
            rs->Field(QStringLiteral("UserEmail")).setValue(Email);
            rs->Field(QStringLiteral("UserTel")).setValue(uTel);
            rs->Update();
            rs->Close();
            return true;
        }
        case 7:
            return deleteAccountRows(uName);
        default:
            return false;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QString(), 1);
        return false;
    }
}

bool CUser_cls::nameTaken() const
{
    // No second account of one name in another letter case (a second super user beside "ADMIN"),
    // nor one whose rights key is another account's ("UserBob" beside "Bob").
    const ado::RecordsetPtr all = GetUserList();
    if (!all)
        return true;
    const QString key = UserKey(uName);
    for (; !all->Eof(); all->MoveNext()) {
        const QString other = PublicFunction_Bas::NzValue(all->Field(QStringLiteral("UserName")).Value(), QString()).toString();
        if (other.compare(uName, Qt::CaseInsensitive) == 0 || UserKey(other) == key)
            return true;
    }
    return false;
}

bool CUser_cls::ChangPDW(const QString &newPassword)
{
    const QString stored = storedPassword(newPassword);
    qint64 changed = 0;
    if (stored.isEmpty() || !gSQLAction
        || !gSQLAction->SQLNotBakBound(QStringLiteral("Update TSysUser set UserPwd=?1 Where UserName=?2"),
                                       {stored, uName}, true, &changed)
        || changed == 0) // no account of the name: nothing was changed
        return false;
    uPDW = stored;
    return true;
}

bool CUser_cls::checkUp_PDW(const QString &password)
{
    if (PasswordHash::isHash(uPDW))
        return PasswordHash::matches(password, uPDW);
    if (!legacyMatch(password, uPDW))
        return false;
    ChangPDW(password); // the stored text goes; a failed write is told by the record-set helper
    return true;
}

bool CUser_cls::HasInitialPassword() const
{
    const QString initial = InitialPassword();
    return PasswordHash::isHash(uPDW) ? PasswordHash::matches(initial, uPDW) : legacyMatch(initial, uPDW);
}

QString CUser_cls::InitialPassword()
{
    return QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"))
        .value(QStringLiteral("Users/InitialPassword"), QStringLiteral("415263"))
        .toString();
}

void CUser_cls::WriteLong()
{
    // Counted in the database itself, so two workstations logging in at once lose no count; the
    // held value is what the row holds afterwards.
    ++LogTime;
    if (!gSQLAction
        || !gSQLAction->SQLNotBakBound(
            QStringLiteral("Update TSysUser set LongTime=coalesce(LongTime,0)+1 Where UserName=?1"), {uName}, false))
        return;
    const ado::RecordsetPtr rs = gSQLAction->SQLBakReSet(byName(uName), false);
    if (rs && !rs->Eof())
        LogTime = vb::CLng(PublicFunction_Bas::NzValue(rs->Field(QStringLiteral("LongTime")).Value(), 0));
}

bool CUser_cls::IsDesignerMan() const
{
    return uName.compare(kDesigner, Qt::CaseInsensitive) == 0;
}

bool CUser_cls::CheckAddDesigner()
{
    if (!gSQLAction || gSQLAction->SQLBakRowNum(byName(kDesigner), false) != 0)
        return true;
    CUser_cls designer;
    designer.uName = kDesigner;
    designer.Stor = 5;
    designer.uPDW = InitialPassword();
    designer.uExp = QStringLiteral("系统设计");
    designer.FunPow = QString(255, QLatin1Char('F'));
    return designer.Save();
}

ado::RecordsetPtr CUser_cls::GetUserList()
{
    return gSQLAction ? gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysUser   Order BY UserName "), false)
                      : nullptr;
}

void CUser_cls::WriteCurrLog(const QString &text, qint32 logType)
{
    if (!gDBBase || !gDBBase->SysTables || !gDBBase->SysTables->HasTable(QStringLiteral("TSysUserLog")) || !gSQLAction)
        return;
    // A database gone is told by the work this row records, not by the row.
    const ConnectionLoss::Doing logging(ConnectionLoss::Work::Aside);
    try {
        const ado::RecordsetPtr log = gSQLAction->SQLOpenReSet1(QStringLiteral("Select * from TSysUserLog where 1=2"), false);
        if (!log)
            return;
        log->AddNew();
        // A column that cannot take its value stays empty; the entry is still written.
        const auto put = [&log](const char *column, const QVariant &value) {
            try {
                log->Field(QLatin1String(column)).setValue(value);
            } catch (const TrappedError &) {
            }
        };
        put("LogExpLain", text);
        put("LogDate", QDateTime::currentDateTime());
        put("LogIP", SysInfo ? SysInfo->sComputerName : QString());
        put("LogRale", gCurrUser ? gCurrUser->uExp : QString());
        put("LogUser", gCurrUser ? gCurrUser->uName : QString());
        put("LogType", PublicFunction_Bas::GetLogActionName(logType));
        log->UpdateBatch();
    } catch (const TrappedError &) {
        // The log never interrupts the work it records.
    }
}
