#include "rights/CUser_cls.h"

#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"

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
    if (IsSupMan())
        FunPow = QString(555, QLatin1Char('F'));
    Stor = 1;
    return true;
}

bool CUser_cls::IsSupMan() const
{
    return uName.toUpper() == QLatin1String("ADMIN");
}
