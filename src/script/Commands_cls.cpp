#include "script/Commands_cls.h"

#include "ledger/CatalogueRows_p.h"

#include <QDate>
#include <QDateTime>

namespace catalogue = ledger::catalogue;

namespace {

struct DefaultButton
{
    const char16_t *name;
    const char16_t *script;
};

constexpr DefaultButton kGridButtons[] = {
    {u"提取增加(&G)", u"0#KAct_\\view:执行#KAID_GAddNew_\\view:提取增加-R-"},
    {u"增加(&A)", u"0#KAct_\\view:执行#KAID_AddNew_\\view:显示增加-R-"},
    {u"修改(&S)", u"0#KAct_\\view:执行#KAID_DBUpdata_\\view:显示修改-R-"},
    {u"删除 ",
     u"0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_是否删除 ? \\view:是否删除  ?#KS_=\\view: = (等于)#KV_Yes"
     u"\\view:是#KO_\\view: 就-R-1#KVir_\\view:.编辑.-R-1#KAct_\\view:执行#KAID_DBDel_\\view:删除-R-0#KIEnd_\\view:"
     u"假如结束-R-"},
};

} // namespace

qint32 Commands_cls::AddDefBUt(const QString &positionType, const QString &positionKey)
{
    if (positionType != QLatin1String("DBGrid"))
        return 0;
    const ado::ConnectionPtr conn = catalogue::connection();
    const ado::RecordsetPtr rows = catalogue::openForEdit(conn, QStringLiteral(" Select *  from TSysOrder  Where 1=2 "));
    for (const DefaultButton &button : kGridButtons) {
        rows->AddNew();
        // The other columns take the values of a new button: no description, the bottom bar,
        // level 0, never used, the zero date.
        rows->Field(QStringLiteral("OrdKEy")).setValue(positionKey);
        rows->Field(QStringLiteral("OrdName")).setValue(QString::fromUtf16(button.name));
        rows->Field(QStringLiteral("OrdBody")).setValue(QString::fromUtf16(button.script));
        rows->Field(QStringLiteral("OrdElse")).setValue(QString());
        rows->Field(QStringLiteral("OrdPos")).setValue(positionKey);
        rows->Field(QStringLiteral("OrdVer")).setValue(QStringLiteral("0"));
        rows->Field(QStringLiteral("OrdCDate")).setValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        rows->Field(QStringLiteral("OrdTime")).setValue(0);
        rows->Field(QStringLiteral("OrdEvel")).setValue(0);
        rows->Field(QStringLiteral("CmdType")).setValue(8);
    }
    rows->UpdateBatch();
    return 0;
}
