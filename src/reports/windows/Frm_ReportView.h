#pragma once

// The print preview "打印预览" of a report template: its pages in a print viewer. The template reads
// its records through its own query, or is fed the rows of a record set the caller holds. One
// shared window, opened maximised.

#include "platform/ado/Recordset.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

#include <QList>

namespace report {
class PrintViewer;
} // namespace report

class Frm_ReportView : public QDialog
{
    Q_OBJECT
public:
    // One pairing of a template field with a record-set column, made while records are fed.
    struct FieldIndexType
    {
        int IndexR = 0;  // the record set's column, from 0
        int IndexS = 0;  // the template's field, from 1
        QVariant Tag;    // the template field's type code
    };

    explicit Frm_ReportView(QWidget *parent = nullptr);
    ~Frm_ReportView() override;

    // The shared window, made on first use.
    static Frm_ReportView *instance();

    // Shows the template (not owned), fed from the record set when one is given; a non-empty query
    // without a record set becomes the template's query on the program's data source. Logs the
    // opening under the window's caption.
    Q_INVOKABLE void InitView(report::Report *report, const ado::RecordsetPtr &recordset, const QString &sql);
    // Shows the window modally, maximised.
    void ShowModal();

    report::Report *Report() const { return m_report; }
    report::PrintViewer *viewer() const { return GRPrintViewer1; }

    report::PrintViewer *GRPrintViewer1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Appends a record per row of the stored record set, from its current row on.
    void Report_FetchRecord();

    QPointer<report::Report> m_report;
    QMetaObject::Connection m_fetch;
    ado::RecordsetPtr m_recordset;
};
