/*
 * Fills a user account from a database row, changes and stores its function permissions, and gives
 * access to the user's settings. LoadByReset sets the fields the other methods rely on: uName
 * decides who is the super user and picks the row WriteFunPow updates. The settings methods all go
 * through UIConfigs, which makes and reads the store on first use, and SaveUIConfigs writes it
 * back if it was changed.
 */
#include "rights/CUser_cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "db/DataHelpers.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "rights/PowerS_Cls.h"
#include "rights/UserUIConfigs_Cls.h"


namespace {

QString textOf(const ado::RecordsetPtr &rs, const char *column)
{
    return PublicFunction_Bas::NzValue(rs->Field(QLatin1String(column)).Value(), QString()).toString();
}

} // namespace

bool CUser_cls::LoadByReset(const ado::RecordsetPtr &pReset)
{
    if (pReset->Eof() || pReset->Bof())
        return false;
    // Read everything first, so that a failing column leaves the account as it was.
    const QString name = textOf(pReset, "UserName");
    const QString funPow = textOf(pReset, "UserFucPow");
    const QString dbPow = textOf(pReset, "UserDBPow");
    const QVariant counter = pReset->Field(QStringLiteral("LongTime")).Value();
    // A stored counter of 41 gives 42, and Null counts as 0 and gives 1. The sum stays in memory.
    const qint32 logTime = vb::CLng(PublicFunction_Bas::NzValue(counter, 0)) + 1;
    const QString exp = textOf(pReset, "UserExp");
    const QString email = textOf(pReset, "UserEmail");
    const QString tel = textOf(pReset, "UserTel");
    const QString pwd = textOf(pReset, "UserPwd");

    uName = name;
    FunPow = funPow;
    DBPow = dbPow;
    LogTime = logTime;
    uExp = exp;
    Email = email;
    uTel = tel;
    uPDW = pwd;
    // IsSupMan looks at uName, so this test must come after the name is assigned. It replaces the
    // permission text just read from the row.
    if (IsSupMan())
        FunPow = QString(555, QLatin1Char('F'));
    Stor = 1;
    return true;
}

// Changes the text in memory only, and nothing at all while gPowerS is not set; WriteFunPow stores
// it.
void CUser_cls::SetFunpow(qint32 index, qint16 value)
{
    if (gPowerS)
        FunPow = gPowerS->SetPowTen(qint16(index), FunPow, QString::number(value));
}

bool CUser_cls::WriteFunPow(const QString &newText)
{
    // An empty text keeps the permissions held, so edits made through SetFunpow can be stored by
    // passing one. FunPow keeps the new text even when the write fails.
    if (!newText.isEmpty())
        FunPow = newText;
    if (!gSQLAction)
        return false;
    if (gSQLAction->SQLNotBakBound(QStringLiteral("Update TSysUser set UserFucPow=?1 Where UserName=?2"),
                                   {FunPow, uName}, true))
        return true;
    // The column was first a 255-character text: a longer permission text does not fit until it is
    // memo. The caller writes again.
    try {
        const std::shared_ptr<TTable_Cls> users =
            gDBBase && gDBBase->SysTables ? gDBBase->SysTables->Item(QStringLiteral("TSysUser")) : nullptr;
        if (users) {
            for (const std::shared_ptr<TField> &field : users->Fields_()) {
                if (field->Name_Str().compare(QLatin1String("UserFucPow"), Qt::CaseInsensitive) == 0
                    && field->Type_int() == -2) {
                    // Only a column still of type -2 is changed, so a repeated failure does not
                    // alter the table again.
                    field->setType_int(-3);
                    field->setField_State(6);
                    users->SaveFieldsToDB();
                }
            }
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [CUser_cls:WriteFunPow]"), 1);
    }
    // False even when the column was just changed, because the permission text itself is still not
    // stored.
    return false;
}

bool CUser_cls::IsSupMan() const
{
    return uName.toUpper() == QLatin1String("ADMIN");
}

CUser_cls::CUser_cls() = default;

CUser_cls::~CUser_cls() = default;

// A store that was never used is not loaded just to be saved; the answer is then false, as it is
// for an unchanged one.
bool CUser_cls::SaveUIConfigs()
{
    // A failed save is logged by the store, which keeps its items for a later save.
    if (!m_uiConfigs || m_uiConfigs->State != 6)
        return false;
    try {
        return m_uiConfigs->SaveConfig();
    } catch (const TrappedError &) {
        return false;
    }
}

// The settings methods below are not const because any of them may be the first use and so load
// the store here. The reference belongs to this account and must not outlive it.
UserUIConfigs_Cls &CUser_cls::UIConfigs()
{
    if (!m_uiConfigs) {
        m_uiConfigs = std::make_unique<UserUIConfigs_Cls>();
        m_uiConfigs->ReadConfig(QString());
    }
    return *m_uiConfigs;
}

QString CUser_cls::GetPameStr(const QString &key, const QString &tag)
{
    return UIConfigs().GetPameStr(key, tag);
}

void CUser_cls::SetPameStr(const QString &key, const QString &tag, const QString &value)
{
    UIConfigs().SetPameStr(key, tag, value);
}

void CUser_cls::SetRaleTable(const QString &mainTable, const QString &value)
{
    UIConfigs().SetRaleTable(mainTable, value);
}

QString CUser_cls::GetRaleTable(const QString &mainTable)
{
    return UIConfigs().GetRaleTable(mainTable);
}

QString CUser_cls::GetAllUserConfig(const QString &key, const QString &tag)
{
    return UIConfigs().GetAllUserConfig(key, tag);
}

bool CUser_cls::SetAllUserConfig(const QString &key, const QString &tag, const QString &value)
{
    return UIConfigs().SetAllUserConfig(key, tag, value);
}

QString CUser_cls::GetDBSQL(const QString &key)
{
    return UIConfigs().GetSQL(key);
}

qint32 CUser_cls::GetUIGWidth(const QString &key)
{
    return UIConfigs().GetGridWidth(key);
}

void CUser_cls::SetUIGWidth(const QString &key, qint32 width)
{
    UIConfigs().SetGridWidth(key, width);
}
