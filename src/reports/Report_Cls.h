#pragma once

#include "platform/ado/Recordset.h"
#include "query/RemindSub_Cls.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class MadeDataCls;
class Reports_cls;
class TTable_Cls;
namespace report {
class Report;
} // namespace report

// One report definition: a row of TSysDBSelect with SType '12' (its name, data query and data mode
// in Sextend2: empty, "ELSE" for a whole statement in SSQL, "SUMACT" for a composed selection
// named in SElseTable) and its template. The template lives in the file database's Reports folder
// (type 1) or in the row's Sextend3 (the server database); other database types keep none.
class Report_Cls
{
public:
    Report_Cls();
    ~Report_Cls();
    Report_Cls(const Report_Cls &) = delete;
    Report_Cls &operator=(const Report_Cls &) = delete;

    bool canFieldBound = true;
    QString Tag; // the data mode
    std::shared_ptr<MadeDataCls> AnyData; // the composed data of a "SUMACT" report, made on first use

    qint32 rID = 0; // SEL_XH; 0 while never stored
    QString rName;  // SName
    QDate CreatDate;

    QString ReportID() const { return QString::number(rID); }
    void setReportID(const QString &id);

    // The data query, created empty on first use.
    std::shared_ptr<RemindSub_Cls> rSql();
    void setRSql(const std::shared_ptr<RemindSub_Cls> &query) { m_sql = query; }

    // The list that holds this definition; a new empty one when none was set.
    std::shared_ptr<Reports_cls> reportsList();
    void setReportsList(const std::shared_ptr<Reports_cls> &list) { m_list = list; }

    // The template, loaded by ReadReport when none is held.
    std::shared_ptr<report::Report> Report();
    void setReport(const std::shared_ptr<report::Report> &report) { m_report = report; }

    // "Rep" followed by rID.
    QString GetIndexKey() const { return QStringLiteral("Rep") + QString::number(rID); }

    void ReFalshAnyDAta(const QString &where);
    ado::RecordsetPtr ReadSUmData();
    // A new, unstored definition (rID 0) with the same name, query parts and mode, and a template
    // of its own loaded from this definition's storage.
    std::shared_ptr<Report_Cls> Clone();
    // Loads the template when needed and points its sub-reports at the database's Reports folder.
    QString ChangeFieldInReport();
    void ShowDsg() {}
    // Prints the template filled with the condition; always false.
    bool PrintReport(const QString &where);
    // Previews the template filled with the condition and order: mode "V" in the print preview
    // window, modally; any other mode in the kit's own preview. Always false.
    bool ShowReport(const QString &mode, const QString &where, const QString &order);
    ado::RecordsetPtr ReadData();
    std::shared_ptr<TTable_Cls> getTables();
    // Writes the row (inserting it when rID names none) and the held template; errors reach the
    // caller.
    bool SavetoDB();
    bool Del(const QString &id);
    bool Refalsh(const QString &id);
    // Stores the held template for rID (the argument is not used).
    bool WriteReport(const QString &id = QString());
    // A new template object loaded from this definition's storage; null when never stored.
    std::shared_ptr<report::Report> CloneReport();
    // Loads the stored template of rID into the held object (made when none is held).
    std::shared_ptr<report::Report> ReadReport(const QString &id = QString());

    // The kit's own preview (mode other than "V"); tests replace it to see the call.
    static std::function<void(report::Report &)> &kitPreview();

private:
    bool PrepareQuery(const QString &where, const QString &order);
    void RelinkSubReports();
    static void RefreshSubReportFile(const QString &path);
    // Loads the stored template of rID into the given object.
    void loadStored(report::Report &target);
    void feedComposedData(const QString &where);

    std::shared_ptr<RemindSub_Cls> m_sql;
    std::shared_ptr<Reports_cls> m_list;
    std::shared_ptr<report::Report> m_report;
    QMetaObject::Connection m_fetch;
};
