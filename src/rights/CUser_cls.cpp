#include "rights/CUser_cls.h"

#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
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

CUser_cls::CUser_cls() = default;

CUser_cls::~CUser_cls()
{
    // Saving must not throw out of a destructor; a failed save is logged by the store.
    if (m_uiConfigs && m_uiConfigs->State == 6) {
        try {
            m_uiConfigs->SaveConfig();
        } catch (...) {
        }
    }
}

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

qint32 CUser_cls::GetUIGWidth(const QString &key)
{
    return UIConfigs().GetGridWidth(key);
}

void CUser_cls::SetUIGWidth(const QString &key, qint32 width)
{
    UIConfigs().SetGridWidth(key, width);
}
