/*
 * Turns the settings text of one row into a keyed list and back, and resolves the report ids in
 * that list to report objects. GetReportInfoByKey chooses the source of the list by kind, leaves
 * it in propertyList and then looks up the three reports. ReadConfig and WriteConfig work as a
 * pair on ReportKey and propertyList, so a load has to come before a write. Errors end in the log
 * in GetReportInfoByKey and WriteConfig, while ReadConfig passes them to its caller.
 */
#include "reports/ReportIni_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/ReportAttachConfig.h"
#include "platform/ado/AdoErrors.h"
#include "query/RemindSub_Cls.h"
#include "query/RemindSub_ClsRows_p.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"

namespace catalogue = ledger::catalogue;

namespace {

// These kinds take their list from the query object in gReminds; kind 9 reads its row through
// ReadConfig instead.
bool isSavedQuery(qint32 kind)
{
    return kind == 6 || kind == 10 || kind == 11;
}

// The report a setting names: none for an empty value or "0", or an id that names no report.
std::shared_ptr<Report_Cls> reportOf(const QString &id)
{
    // Tested before gReports, so a setting that attaches nothing needs no report list to be
    // loaded.
    if (id.isEmpty() || id == QLatin1String("0"))
        return nullptr;
    if (!gReports)
        throw TrappedError::objectNotSet();
    return gReports->Item(id);
}

} // namespace

QString ReportIni_Cls::GetPeportKey(const QString &key) const
{
    if (!propertyList || !propertyList->Exists(key))
        return QString();
    return *propertyList->Item(key);
}

void ReportIni_Cls::GetReportInfoByKey(const QString &key, qint32 kind)
{
    // Returns before the reset below, so an unsupported kind keeps the key, settings and reports
    // of the previous call.
    if (!isSavedQuery(kind) && kind != 9)
        return;
    // Reports of an earlier key never stand for this one's.
    LReport = RReport = mReport = nullptr;
    try {
        ReportKey = key;
        std::shared_ptr<KeyedCollection<QString>> list;
        if (isSavedQuery(kind)) {
            if (!gReminds)
                throw TrappedError::objectNotSet();
            list = propertyList = gReminds->Item(key)->GetConfigList();
        } else {
            // The empty argument makes ReadConfig use the ReportKey set just above.
            list = ReadConfig(QString());
        }
        if (!list)
            return; // a row numbered 0: nothing is attached
        // Resolved one at a time: if the second lookup raises, LReport stays set and mReport is
        // still null from the reset.
        LReport = reportOf(*list->Item(QStringLiteral("LReport")));
        RReport = reportOf(*list->Item(QStringLiteral("RReport")));
        mReport = reportOf(*list->Item(QStringLiteral("MReport")));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ IN GetReportInfo ]"), 1);
    }
}

std::shared_ptr<KeyedCollection<QString>> ReportIni_Cls::ReadConfig(const QString &key)
{
    if (!key.isEmpty())
        ReportKey = key;
    if (ReportKey == QLatin1String("0"))
        return nullptr;
    QString text;
    if (const std::optional<qint64> number = query::rows::rowNumber(ReportKey)) {
        const ado::RecordsetPtr rows = catalogue::queryBound(
            QStringLiteral("Select Sextend2 from TSysDBSelect Where SEL_XH=?1"), {*number}, true,
            QStringLiteral("[ReportIni_Cls:ReadConfig]"));
        if (rows && !rows->Eof())
            text = query::rows::text(*rows, QStringLiteral("Sextend2"));
    }
    propertyList = ReportAttachConfig::Parse(text, ReportAttachConfig::Style::Reports);
    return propertyList;
}

bool ReportIni_Cls::WriteConfig()
{
    try {
        if (!propertyList)
            throw TrappedError::objectNotSet();
        const QString text = ReportAttachConfig::Compose(*propertyList, ReportAttachConfig::Style::Reports);
        const qint64 row = query::rows::number(ReportKey);
        qint64 written = 0;
        catalogue::connection()->ExecuteBound(
            QStringLiteral("UPDATE TSysDBSelect SET Sextend2 = ?1 WHERE SEL_XH = ?2"), {text, row}, &written);
        catalogue::closeConnection();
        // An UPDATE that matches no row is no database error, so the count is turned into one here
        // and takes the same logged path to false.
        if (written == 0)
            throw ado::objectError(ado::ObjectFault::NoCurrentRecord, ado::recordsetSource());
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Write SelConfig]"), 1);
        return false;
    }
}
