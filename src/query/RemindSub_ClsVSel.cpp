// The composed selections of designed forms and report data: one TSysVDBSelect row per selection.

#include "query/RemindSub_Cls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "query/RemindSub_ClsRows_p.h"

namespace {

const QString kSelectByNumber = QStringLiteral("Select * from  TSysVDBSelect Where   VTC_XH=");

[[noreturn]] void objectNotSet()
{
    throw TrappedError::objectNotSet();
}

} // namespace

bool RemindSub_Cls::SavetoDBVSel(const QString &pGroupKey, bool /*pSaveFieldPro*/, bool pCloseDbconn)
{
    namespace catalogue = ledger::catalogue;
    try {
        const std::optional<qint64> number = query::rows::rowNumber(RemindID);
        // Values reach the row through its fields; only the number is written into the statement.
        const ado::RecordsetPtr row = catalogue::openForEdit(
            catalogue::connection(), number ? kSelectByNumber + QString::number(*number)
                                            : QStringLiteral("Select * from  TSysVDBSelect Where   1=2"));
        if (row->Eof())
            row->AddNew();
        const auto set = [&row](const char *column, const QVariant &value) {
            row->Field(QLatin1String(column)).setValue(value);
        };
        set("VTC_MTablename", rMainTable);
        set("VTC_ViewName", RemindName);
        set("VTC_InputField", InputField);
        set("VTC_TableType", Type_);
        set("VTC_ACtSQL", RSQLTxt);
        set("VTC_ACTWhere", RSQlWhere);
        set("VTC_GRoup", GroupStr);
        set("VTC_Sort", RSQlSort);
        set("VTC_User", RSQlUser);
        set("VTC_Apply", rApply);
        set("VTC_Tag", pGroupKey);
        set("VTC_ExpTxt", RInfo);
        // A selection never read from a row holds the zero date, and that is what is stored.
        set("VTC_CDate", RCreatTime);
        row->UpdateBatch(ado::adAffectCurrent);
        const QString stored = row->Field(QStringLiteral("VTC_XH")).Value().toString();
        if (pCloseDbconn)
            catalogue::closeConnection();
        FatherKey = pGroupKey;
        RemindID = stored;
        return true;
    } catch (const TrappedError &) {
        // The designer stops saving the form's selections at the first false; it reports nothing.
        return false;
    }
}

bool RemindSub_Cls::ReadDBVSelByReset(const ado::RecordsetPtr &pAdoReset)
{
    using PublicFunction_Bas::NzValue;
    if (!pAdoReset)
        objectNotSet();
    ado::Recordset &row = *pAdoReset;
    const auto value = [&row](const char *column, const QVariant &nullReadsAs = QString()) {
        return NzValue(row.Field(QLatin1String(column)).Value(), nullReadsAs);
    };
    const auto text = [&value](const char *column) { return value(column).toString(); };
    // The conversions that can fail come first, so a bad row leaves the object as it was.
    const qint16 type = vb::CInt(value("VTC_TableType", 0));
    const qint16 order = vb::CInt(value("VTC_Apply", 0)); // rows from before the column read as 0
    const QDateTime created = vb::CDate(value("VTC_CDate", QStringLiteral("1900-01-01")));
    const QString number = row.Field(QStringLiteral("VTC_XH")).Value().toString();

    rMainTable = text("VTC_MTablename");
    RemindName = text("VTC_ViewName");
    InputField = text("VTC_InputField");
    Type_ = type;
    RSQLTxt = text("VTC_ACtSQL");
    RSQlWhere = text("VTC_ACTWhere");
    GroupStr = text("VTC_GRoup");
    RSQlSort = text("VTC_Sort");
    RSQlUser = text("VTC_User");
    FatherKey = text("VTC_Tag");
    rApply = order;
    RInfo = text("VTC_ExpTxt");
    RCreatTime = created;
    RemindID = number;
    return true;
}

bool RemindSub_Cls::ReadDBVSelByID(const QString &pID)
{
    const std::optional<qint64> number = query::rows::rowNumber(pID);
    if (!number)
        return false;
    if (!gSQLAction)
        objectNotSet();
    const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(kSelectByNumber + QString::number(*number), false);
    if (!rows)
        objectNotSet(); // the helper has logged and shown why
    if (rows->Eof())
        return false;
    return ReadDBVSelByReset(rows);
}

bool RemindSub_Cls::DelInVSel(bool pCloseDbconn)
{
    const std::optional<qint64> number = query::rows::rowNumber(RemindID);
    if (!number)
        return false;
    if (!gSQLAction)
        objectNotSet();
    return gSQLAction->SQLNotBak(QStringLiteral("Delete from  TSysVDBSelect  Where  VTC_XH=") + QString::number(*number),
                                 pCloseDbconn);
}
