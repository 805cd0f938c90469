/*
 * Shows a report template in a modal print preview window that is kept and reused between
 * openings. InitView stores the template and record set, hooks up the fetch signal and starts the
 * viewer; the template's FetchRecord signal then has Report_FetchRecord copy rows into its detail
 * fields. The wiring must be finished before the viewer starts, as the handler works only from the
 * stored members.
 */
#include "reports/windows/Frm_ReportView.h"

#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/Report.h"
#include "widgets/WindowHelpers.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

QPointer<Frm_ReportView> &sharedReportView()
{
    static QPointer<Frm_ReportView> window;
    return window;
}

} // namespace

Frm_ReportView::Frm_ReportView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ReportView"));
    setWindowTitle(QStringLiteral("打印预览"));
    GRPrintViewer1 = new report::PrintViewer(this);
    GRPrintViewer1->setObjectName(QStringLiteral("GRPrintViewer1"));
    resize(tw(12000), tw(9000));
}

Frm_ReportView::~Frm_ReportView() = default;

Frm_ReportView *Frm_ReportView::instance()
{
    QPointer<Frm_ReportView> &window = sharedReportView();
    // The QPointer turns null when the window is destroyed, so the next call makes a new one
    // instead of returning a dead pointer.
    if (!window)
        window = new Frm_ReportView;
    return window;
}

void Frm_ReportView::InitView(report::Report *report, const ado::RecordsetPtr &recordset, const QString &sql)
{
    {
        // The inner block ends the wait pointer's life before the log entry is written.
        const WaitPointer wait;
        // Without this a template passed in twice would call the handler twice per fetch and
        // repeat its rows. If the old template is already destroyed, m_report is null and Qt has
        // dropped the connection itself.
        if (m_report)
            disconnect(m_fetch);
        m_report = report;
        m_recordset = recordset;
        if (m_report) {
            m_fetch = connect(m_report, &report::Report::FetchRecord, this, &Frm_ReportView::Report_FetchRecord);
            if (!sql.isEmpty() && !recordset) {
                m_report->detail().setConnection(report::ReportRecordset::programConnection());
                m_report->detail().setQuerySql(sql);
            }
        }
        GRPrintViewer1->setReport(m_report);
        GRPrintViewer1->start();
    }
    WriteCurrLog(QStringLiteral("打开表报 【") + windowTitle() + QStringLiteral("】  "), 4);
}

void Frm_ReportView::Report_FetchRecord()
{
    if (!m_recordset || !m_report)
        return;
    report::ReportRecordset &detail = m_report->detail();
    ado::Fields columns = m_recordset->Fields();
    QList<FieldIndexType> pairs;
    // Template fields count from 1 and columns from 0. Names match without regard to case, and the
    // first matching column wins.
    for (qint32 s = 1; s <= detail.FieldCount(); ++s) {
        const QString name = report::ReportRecordset::captionColumn(detail.Field(s).Name());
        for (int r = 0; r < columns.Count(); ++r) {
            if (columns.Item(r).Name().compare(name, Qt::CaseInsensitive) == 0) {
                pairs.append(FieldIndexType{r, s, detail.Field(s).Type()});
                break;
            }
        }
    }
    // With no matching column, appending would only add blank records.
    if (pairs.isEmpty())
        return;

    // Reading starts at the record set's current row and leaves it at the end; there is no move
    // back to the first row here.
    while (!m_recordset->Eof() && !m_recordset->Bof()) {
        detail.Append();
        for (const FieldIndexType &pair : pairs) {
            const QVariant value = m_recordset->Field(pair.IndexR).Value();
            report::ReportField &field = detail.Field(pair.IndexS);
            switch (pair.Tag.toInt()) {
            case report::rftInteger:
                field.setAsInteger(vb::CLng(PublicFunction_Bas::NzValue(value, 0)));
                break;
            case report::rftBoolean:
                field.setAsBoolean(vb::CBool(PublicFunction_Bas::NzValue(value, false)));
                break;
            case report::rftDateTime:
                field.setAsDateTime(vb::CDate(PublicFunction_Bas::NzValue(value, QDateTime(QDate(1900, 1, 1), QTime()))));
                break;
            case report::rftFloat:
                field.setAsFloat(vb::CDbl(PublicFunction_Bas::NzValue(value, 0.0)));
                break;
            case report::rftString:
                field.setAsString(vb::CStr(PublicFunction_Bas::NzValue(value, QString())));
                break;
            default:
                break;
            }
        }
        detail.Post();
        m_recordset->MoveNext();
    }
}

void Frm_ReportView::ShowModal()
{
    execModal(this);
}

void Frm_ReportView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opened maximised, whoever opens it: a report definition's preview shows it by name.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Frm_ReportView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int width = twipsOf(event->size().width());
    const int height = twipsOf(event->size().height());
    // Sizes are in twips and never negative: a client area of 12000 by 9000 gives a viewer of
    // 11900 by 8600, placed 20 from the top.
    GRPrintViewer1->setGeometry(0, tw(20), tw(std::max(0, width - 100)), tw(std::max(0, height - 400)));
}
