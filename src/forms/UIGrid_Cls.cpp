#include "forms/UIGrid_Cls.h"

#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"

namespace {

QString textOf(const ado::RecordsetPtr &reset, const char *column)
{
    return vb::CStr(PublicFunction_Bas::NzValue(reset->Field(QString::fromLatin1(column)).Value()));
}

} // namespace

UIGrid_Cls &UIGrid_Cls::LoadByGridReset(const ado::RecordsetPtr &reset)
{
    m_id = vb::CStr(reset->Field(QStringLiteral("UIM_XH")).Value());
    m_name = textOf(reset, "UIM_Name");
    m_setting = textOf(reset, "UIM_Setting");
    User_ = textOf(reset, "UIM_CUser");
    CreatDate_ = reset->Field(QStringLiteral("UIM_Date")).Value().toDateTime();
    Type_ = qint16(PublicFunction_Bas::NzValue(reset->Field(QStringLiteral("UIM_Type")).Value(), 0).toInt());
    FatherKey_ = vb::CStr(reset->Field(QStringLiteral("UIM_Tag")).Value());
    InputConfig = textOf(reset, "UIm_INputConfig");
    ElseExp = textOf(reset, "uim_elseExp");
    GridFieldKeys = textOf(reset, "UISeceltKey");
    State_ = 0;
    return *this;
}
