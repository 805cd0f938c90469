/*
 * Loads, stores, fills and outputs one report definition, held as a query (m_sql) and a template
 * (m_report) that are loaded when first needed. ShowReport and PrintReport both run PrepareQuery,
 * which puts the SQL on the template's detail recordset, and then feedComposedData, which for
 * "SUMACT" replaces that SQL with a handler supplying rows. SavetoDB writes the row before the
 * template, because WriteReport needs the row's number. ReadReport and CloneReport share
 * loadStored and differ in whether the held template or a new one receives the content.
 */
#include "reports/Report_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TTable_Cls.h"
#include "platform/report/Report.h"
#include "query/DB_TableData.h"
#include "query/MadeDataCls.h"
#include "query/QueryServices_p.h"
#include "query/RemindSub_ClsRows_p.h"
#include "reports/Reports_cls.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace catalogue = ledger::catalogue;

namespace {

// Texts above this many characters are loaded through a file rather than from the text itself.
constexpr qsizetype kReportDirectTextLimit = 400000;

// The SType condition keeps the number of another kind of row from matching. The id is an integer,
// so joining it to the text can add nothing but a number: id 7 ends the statement with "SEL_XH=7".
QString reportRowSql(const char *columns, qint32 id)
{
    return QStringLiteral("Select %1 from  TSysDBSelect Where SType='12' and  SEL_XH=").arg(QLatin1String(columns))
           + QString::number(id);
}

// Without gDBBase the answer is 0, which matches neither storage branch, so templates are then
// neither read nor written.
qint32 reportDatabaseType()
{
    return gDBBase ? gDBBase->DB_ISType_ : 0;
}

bool reportServerDatabase()
{
    const qint32 type = reportDatabaseType();
    return type == 2 || type == 3;
}

// The template file of a report id, as a path of this system.
QString reportTemplateFile(qint32 id)
{
    return PublicFunction_Bas::NativePath(PublicFunction_Bas::GetReportFilePath(QString::number(id)));
}

} // namespace

Report_Cls::Report_Cls() = default;

Report_Cls::~Report_Cls()
{
    // The template is shared and may outlive this object; left connected, its handler would go on
    // supplying rows and keep their recordset alive.
    QObject::disconnect(m_fetch);
}

// Changes the number alone. The held query and template remain those of the former id until
// Refalsh and ReadReport run.
void Report_Cls::setReportID(const QString &id)
{
    rID = qint32(query::rows::number(id));
}

// The new query is empty and the row is not read. Once it exists, the "if (!m_sql)" checks in
// PrepareQuery, ReadData and getTables no longer load anything, so a stored report needs Refalsh
// before its query is used through here.
std::shared_ptr<RemindSub_Cls> Report_Cls::rSql()
{
    if (!m_sql)
        m_sql = std::make_shared<RemindSub_Cls>();
    return m_sql;
}

std::shared_ptr<Reports_cls> Report_Cls::reportsList()
{
    if (!m_list)
        m_list = std::make_shared<Reports_cls>();
    return m_list;
}

std::shared_ptr<report::Report> Report_Cls::Report()
{
    if (!m_report)
        ReadReport();
    return m_report;
}

// The builder reads its configuration once, when it is made. A later change of RSQLRela has no
// effect here while AnyData is held.
void Report_Cls::ReFalshAnyDAta(const QString &where)
{
    if (!AnyData) {
        AnyData = std::make_shared<MadeDataCls>();
        AnyData->ReadConfig(rSql()->RSQLRela);
    }
    AnyData->BuildReset(where);
}

// Uses the same builder as ReFalshAnyDAta, but with an empty condition, and hands the rows to the
// caller.
ado::RecordsetPtr Report_Cls::ReadSUmData()
{
    if (!AnyData) {
        AnyData = std::make_shared<MadeDataCls>();
        AnyData->ReadConfig(rSql()->RSQLRela);
    }
    return AnyData->BuildReset(QString());
}

std::shared_ptr<Report_Cls> Report_Cls::Clone()
{
    auto copy = std::make_shared<Report_Cls>();
    copy->rName = rName;
    // The query is copied part by part instead of sharing the pointer, so editing the copy leaves
    // this definition's query alone.
    const std::shared_ptr<RemindSub_Cls> from = rSql();
    const std::shared_ptr<RemindSub_Cls> to = copy->rSql();
    to->RSQLRela = from->RSQLRela;
    to->RSQLTxt = from->RSQLTxt;
    to->rMainTable = from->rMainTable;
    to->RSQlWhere = from->RSQlWhere;
    to->RSQlSort = from->RSQlSort;
    to->RInfo = from->RInfo;
    to->rApply = from->rApply;
    to->RSQlUser = from->RSQlUser;
    to->InputField = from->InputField;
    to->CanWrite = from->CanWrite;
    to->SortIndex = from->SortIndex;
    copy->Tag = Tag;
    // Null when this definition was never stored. The copy's first Report() call then makes an
    // empty template, since loadStored does nothing for rID 0.
    copy->m_report = CloneReport();
    return copy;
}

// The result is empty text on success and on failure alike; a failure shows in the error report
// alone.
QString Report_Cls::ChangeFieldInReport()
{
    try {
        if (!m_report)
            ReadReport();
        RelinkSubReports();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN ChangeField Report]"), 1);
    }
    return QString();
}

void Report_Cls::RelinkSubReports()
{
    if (!gDBBase)
        throw TrappedError::objectNotSet();
    const QString folder = gDBBase->DB_Server_str() + QStringLiteral("\\Reports\\");
    for (report::ReportBox *box = m_report->firstControl(); box; box = m_report->nextControl()) {
        if (box->kind != report::bkSubReport)
            continue;
        // Keeps what follows the last backslash: "D:\Old\Sub.grf" gives "Sub.grf". Without a
        // backslash lastIndexOf answers -1, so the cut starts at 0 and the whole text is kept.
        const QString name = box->ReportFile.mid(box->ReportFile.lastIndexOf(QLatin1Char('\\')) + 1);
        box->ReportFile = folder + name;
        RefreshSubReportFile(box->ReportFile);
    }
}

// Rewrites the sub-report's file on disk with the program's current connection, because the
// sub-report carries a connection of its own. A file that cannot be loaded is left as it is.
void Report_Cls::RefreshSubReportFile(const QString &path)
{
    const QString file = PublicFunction_Bas::NativePath(path);
    report::Report sub;
    if (!sub.loadFromFile(file))
        return;
    sub.detail().setConnection(report::ReportRecordset::programConnection());
    sub.saveToFile(file);
}

bool Report_Cls::PrepareQuery(const QString &where, const QString &order)
{
    try {
        if (!m_report)
            ReadReport();
        if (!m_sql)
            Refalsh(QString());
        m_report->detail().setConnection(report::ReportRecordset::programConnection());
        // In "ELSE" mode RSQLTxt is already a whole statement, so the condition is inserted into
        // it and the order argument is not used. In the other modes the query assembles its parts
        // with both.
        const QString statement = Tag != QLatin1String("ELSE")
                                      ? m_sql->GetSQLPic(where, order, QString())
                                      : query::analyser().InsertWhere(m_sql->RSQLTxt, where);
        // The fields the signed-in user's data rights hide are not read: their boxes stay empty.
        const QString visible = DB_TableData::VisibleToUser(statement, m_sql->rMainTable, m_sql->RSQLRela);
        // Empty text from a statement that was not empty means no column is left to show, so the
        // run stops with a message. A statement that was empty from the start passes.
        if (visible.isEmpty() && !statement.isEmpty())
            throw TrappedError::runtime(5, QStringLiteral("报表中的栏目您都无权查看。"));
        m_report->detail().setQuerySql(visible);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in Full mReport by Data "), 1);
        return false;
    }
}

void Report_Cls::feedComposedData(const QString &where)
{
    // A composed-data report has no SQL of its own: its records are the builder's rows.
    QObject::disconnect(m_fetch);
    // The disconnect comes before this test, so a second run cannot append the rows twice and a
    // report that has left this mode keeps no old handler.
    if (Tag != QLatin1String("SUMACT"))
        return;
    ReFalshAnyDAta(where);
    const ado::RecordsetPtr rows = AnyData ? AnyData->BuildReset(where) : nullptr;
    report::Report *target = m_report.get();
    // Clears the statement PrepareQuery has just set, so the handler below is the source of the
    // records.
    m_report->detail().setQuerySql(QString());
    // The captured rows keep the recordset alive until the handler is disconnected. The template
    // is captured as a plain pointer and is also the connection's context, so the connection ends
    // with it; a shared pointer here would make the template keep itself alive.
    m_fetch = QObject::connect(target, &report::Report::FetchRecord, target, [target, rows] {
        if (!rows || rows->State() != ado::adStateOpen)
            return;
        report::ReportRecordset &detail = target->detail();
        // Bof and Eof together mean an empty recordset, on which MoveFirst would raise an error.
        // Otherwise it rewinds, so that a repeated fetch starts from the first row again.
        if (!(rows->Bof() && rows->Eof()))
            rows->MoveFirst();
        for (; !rows->Eof(); rows->MoveNext()) {
            detail.Append();
            // Detail fields are numbered from 1, recordset columns from 0.
            for (qint32 i = 1; i <= detail.FieldCount(); ++i) {
                report::ReportField &field = detail.Field(i);
                const QString column = report::ReportRecordset::columnNameOf(field);
                const ado::Fields columns = rows->Fields();
                for (int c = 0; c < columns.Count(); ++c) {
                    // Names match without regard to case, so a field reading "QTY" takes column
                    // "Qty". The first match wins, and a field with no matching column is given no
                    // value.
                    if (columns.Item(c).Name().compare(column, Qt::CaseInsensitive) == 0) {
                        field.setValue(columns.Item(c).Value());
                        break;
                    }
                }
            }
            detail.Post();
        }
    });
}

std::function<void(report::Report &)> &Report_Cls::kitPreview()
{
    // One function object for all reports, so replacing it changes the preview of each of them.
    static std::function<void(report::Report &)> preview = [](report::Report &report) { report.preview(false); };
    return preview;
}

bool Report_Cls::ShowReport(const QString &mode, const QString &where, const QString &order)
{
    if (!PrepareQuery(where, order))
        return false;
    try {
        feedComposedData(where);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in Full mReport by Data "), 1);
        return false;
    }
    if (mode == QLatin1String("V")) {
        QWidget *view = WindowRegistry::Create(QStringLiteral("Frm_ReportView"));
        if (!view)
            return false;
        view->setWindowTitle(rName);
        // The window gets a plain pointer to the template, which stays valid because this object
        // holds m_report while the modal window is open.
        CallByName(view, "InitView", {QVariant::fromValue(m_report.get()), QVariant::fromValue(ado::RecordsetPtr()), QString()});
        execModal(view);
    } else if (kitPreview()) {
        kitPreview()(*m_report);
    }
    return false;
}

bool Report_Cls::PrintReport(const QString &where)
{
    if (!PrepareQuery(where, QString()))
        return false;
    try {
        feedComposedData(where);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in Full mReport by Data "), 1);
        return false;
    }
    m_report->print(3, false);
    return false;
}

ado::RecordsetPtr Report_Cls::ReadData()
{
    if (!m_sql)
        Refalsh(QString());
    return m_sql->ReadData(QString());
}

std::shared_ptr<TTable_Cls> Report_Cls::getTables()
{
    if (!m_sql)
        Refalsh(QString());
    return query::analyser().GetTableBySQL(m_sql->GetSQL(QString()), m_sql->rMainTable);
}

// Overwrites the listed columns from memory, so load an existing definition with Refalsh first;
// otherwise its stored query is replaced by empty parts. An error inside the transaction leaves
// before rID is changed.
bool Report_Cls::SavetoDB()
{
    const ado::ConnectionPtr conn = catalogue::connection();
    const std::shared_ptr<RemindSub_Cls> q = rSql();
    QString number;
    catalogue::inTransaction(conn, [&] {
        const ado::RecordsetPtr row = catalogue::openForEdit(
            conn, QStringLiteral("Select * from  TSysDBSelect Where  SType='12' and SEL_XH=") + QString::number(rID));
        // Reached for rID 0 and for a number whose row no longer exists; either way a new row is
        // added.
        if (row->Eof())
            row->AddNew();
        row->Field(QStringLiteral("SName")).setValue(rName);
        row->Field(QStringLiteral("SElseTable")).setValue(q->RSQLRela);
        row->Field(QStringLiteral("SSQL")).setValue(q->RSQLTxt);
        row->Field(QStringLiteral("SMainTable")).setValue(q->rMainTable);
        row->Field(QStringLiteral("SSQlWhere")).setValue(q->RSQlWhere);
        row->Field(QStringLiteral("SSQlSort")).setValue(q->RSQlSort);
        row->Field(QStringLiteral("ShowInfo")).setValue(q->RInfo);
        row->Field(QStringLiteral("ApplyOK")).setValue(QString::number(q->rApply));
        row->Field(QStringLiteral("SUser")).setValue(q->RSQlUser);
        // Needed on a new row: loading, saving and deleting all look for SType '12'.
        row->Field(QStringLiteral("SType")).setValue(QStringLiteral("12"));
        row->Field(QStringLiteral("SSelInput")).setValue(q->InputField);
        row->Field(QStringLiteral("Sextend1")).setValue(q->CanWrite ? QStringLiteral("1") : QStringLiteral("0"));
        row->Field(QStringLiteral("Sextend2")).setValue(Tag);
        row->Field(QStringLiteral("SIndexField")).setValue(q->SortIndex);
        row->UpdateBatch(ado::adAffectCurrent);
        // Read after the update, because a new row has its number once it is stored.
        number = query::rows::text(*row, QStringLiteral("SEL_XH"));
    });
    rID = qint32(query::rows::number(number));
    catalogue::closeConnection();
    // Holding no template is no failure: the row is saved and a template stored earlier stays as
    // it was.
    if (!m_report)
        return true;
    return WriteReport();
}

// Puts a new query object in place, so a pointer taken from rSql() earlier no longer belongs to
// this report. When no row is found the query and rName end up empty, Tag keeps its value and the
// result is still true.
bool Report_Cls::Refalsh(const QString &id)
{
    if (!id.isEmpty())
        rID = qint32(query::rows::number(id));
    m_sql = std::make_shared<RemindSub_Cls>();
    const ado::RecordsetPtr rs = query::action().SQLBakReSet(
        QStringLiteral("Select * from  TSysDBSelect Where SType='12' and  SEL_XH=") + QString::number(rID), true);
    if (rs && !rs->Eof()) {
        m_sql->RemindName = query::rows::text(*rs, QStringLiteral("SName"));
        m_sql->RSQLRela = query::rows::text(*rs, QStringLiteral("SElseTable"));
        m_sql->RSQLTxt = query::rows::text(*rs, QStringLiteral("SSQL"));
        m_sql->rMainTable = query::rows::text(*rs, QStringLiteral("SMainTable"));
        m_sql->RSQlWhere = query::rows::text(*rs, QStringLiteral("SSQlWhere"));
        m_sql->RSQlSort = query::rows::text(*rs, QStringLiteral("SSQlSort"));
        m_sql->RInfo = query::rows::text(*rs, QStringLiteral("ShowInfo"));
        const QVariant apply = rs->Field(QStringLiteral("ApplyOK")).Value();
        // Any stored number other than 0 becomes -1, and null or 0 becomes 0. A stored "1" is thus
        // read as -1, saved as "-1" and read as -1 again.
        m_sql->rApply = !apply.isNull() && apply.toLongLong() != 0 ? -1 : 0;
        m_sql->RSQlUser = query::rows::text(*rs, QStringLiteral("SUser"));
        m_sql->InputField = query::rows::text(*rs, QStringLiteral("SSelInput"));
        m_sql->SortIndex = query::rows::text(*rs, QStringLiteral("SIndexField"));
        m_sql->CanWrite = query::rows::text(*rs, QStringLiteral("Sextend1")) == QLatin1String("1");
        Tag = query::rows::text(*rs, QStringLiteral("Sextend2"));
    }
    rName = m_sql->RemindName;
    return true;
}

// The held query, template and rID survive the deletion, so a later SavetoDB would insert the
// definition as a new row.
bool Report_Cls::Del(const QString &id)
{
    if (!id.isEmpty())
        rID = qint32(query::rows::number(id));
    return query::action().SQLNotBak(
        QStringLiteral("Delete from  TSysDBSelect  Where SType='12' and  SEL_XH=") + QString::number(rID), true);
}

bool Report_Cls::WriteReport(const QString &)
{
    // Without a number there is no file name or row to store under, which is why SavetoDB sets rID
    // before calling this.
    if (rID == 0 || !m_report)
        return false;
    if (reportDatabaseType() == 1) {
        const QString file = reportTemplateFile(rID);
        // Creates the folder when it is missing, so the first template of a database can be saved.
        QDir().mkpath(QFileInfo(file).absolutePath());
        return m_report->saveToFile(file);
    }
    if (!reportServerDatabase())
        return false;
    const QString text = m_report->toText();
    // Keeps a practically empty template from replacing a stored one: 5 characters give 10 and are
    // refused, 6 give 12 and are stored.
    if (text.size() * 2 <= 10)
        return false;
    const ado::ConnectionPtr conn = catalogue::connection();
    bool stored = false;
    catalogue::inTransaction(conn, [&] {
        const ado::RecordsetPtr row = catalogue::openForEdit(conn, reportRowSql("Sel_XH,Sextend3", rID));
        // Leaves the lambda alone, so the connection is still closed below and stored remains
        // false.
        if (row->Eof())
            return;
        row->Field(QStringLiteral("Sextend3")).setValue(text);
        row->UpdateBatch(ado::adAffectCurrent);
        stored = true;
    });
    catalogue::closeConnection();
    return stored;
}

void Report_Cls::loadStored(report::Report &target)
{
    if (rID == 0)
        return;
    if (reportDatabaseType() == 1) {
        target.loadFromFile(reportTemplateFile(rID));
        return;
    }
    if (!reportServerDatabase())
        return;
    try {
        const ado::RecordsetPtr rs = query::action().SQLBakReSet(reportRowSql("Sel_XH,Sextend3", rID), true);
        if (!rs || rs->Eof())
            return;
        const QString text = query::rows::text(*rs, QStringLiteral("Sextend3"));
        // A text of exactly 400000 characters is still loaded directly; 400001 go through the
        // file.
        if (text.size() > kReportDirectTextLimit) {
            // A file of the template's own encoding (UTF-8), gone once loaded.
            const QString file = PublicFunction_Bas::MakeTempFileName(QStringLiteral("grf"));
            QFile out(file);
            // The write and the flush are both checked before loading, so a partly written file
            // never reaches the template.
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text.toUtf8()) >= 0 && out.flush()) {
                out.close();
                target.loadFromFile(file);
            } else {
                PublicFunction_Bas::ShowErrorWithText(PublicFunction_Bas::FileError(out), file, 0);
            }
            // Does nothing after the successful path, which has closed the file already; the
            // failed path needs it before the file is removed.
            out.close();
            QFile::remove(file);
        } else {
            target.loadFromText(text);
        }
    } catch (const TrappedError &) {
        // The template keeps what it held.
    }
}

// Loads into the object already held, so pointers to it stay valid but unsaved edits are replaced
// when a stored template is found. With rID 0 nothing is loaded and the object comes back
// unchanged.
std::shared_ptr<report::Report> Report_Cls::ReadReport(const QString &)
{
    if (!m_report)
        m_report = std::make_shared<report::Report>();
    loadStored(*m_report);
    return m_report;
}

std::shared_ptr<report::Report> Report_Cls::CloneReport()
{
    if (rID == 0)
        return nullptr;
    // A copy gets its own template object, so designing it leaves this one as it was.
    auto copy = std::make_shared<report::Report>();
    loadStored(*copy);
    return copy;
}
