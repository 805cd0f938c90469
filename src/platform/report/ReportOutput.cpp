/*
 * Takes a report out to a printer, a preview dialog or an Excel workbook. Printing asks for the
 * page count, which generates the report if needed, and then paints page after page in points,
 * scaled to the printer. The preview hands the report to a viewer widget inside a dialog that
 * deletes itself. The export passes over the pages and reads the detail records directly, taking
 * its columns from the boxes of the column title and detail bands.
 */
#include "platform/report/PrintViewer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportServices.h"

#include "platform/excel/XlsxWriter.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetPrinterTarget.h"

#include <QApplication>

#include <QDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace report {

bool Report::print(int /*range*/, bool showDialog)
{
    std::unique_ptr<QPrinter> printer = makePrinter();
    if (!printer)
        return false;
    const int width = m_layout.page.paperWidth();
    const int height = m_layout.page.paperHeight();
    // The paper is described upright, short side first, and the orientation turns it: a layout of
    // 2970 by 2100 becomes 210 x 297 mm, Landscape.
    const QPageSize paper(QSizeF(std::min(width, height) / 10.0, std::max(width, height) / 10.0), QPageSize::Millimeter,
                          QString(), QPageSize::FuzzyMatch);
    // The whole sheet is the drawing area, with no printer margins, because the layout's own
    // margins are already in the positions paintPage uses.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(paper, width > height ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    QWidget *owner = QApplication::activeModalWidget();
    if (showDialog) {
        QPrintDialog dialog(printer.get(), owner);
        dialog.setObjectName(QStringLiteral("CDlgPrint"));
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // No printer installed and no file chosen: the person names the PDF file, or nothing prints.
    QString problem;
    switch (spread::readyToPrint(*printer, owner, &problem)) {
    case spread::PrintTarget::Cancelled:
        return false;
    case spread::PrintTarget::NoPrinter:
        MessageBoxService::show(problem, 48, m_layout.title);
        return false;
    case spread::PrintTarget::Ready:
        break;
    }
    const int pages = pageCount();
    QPainter painter;
    bool printed = painter.begin(printer.get());
    if (printed) {
        // Pages are painted in points, 72 to the inch, so a 600 dpi printer needs a scale of about
        // 8.33.
        const double scale = printer->resolution() / 72.0;
        for (int n = 1; n <= pages; ++n) {
            // The printer already stands on its first page when painting begins, so a new one is
            // asked for from page 2 on.
            if (n > 1 && !printer->newPage()) {
                printed = false;
                break;
            }
            // Saved and restored around each page, else the scale would multiply from page to
            // page.
            painter.save();
            painter.scale(scale, scale);
            paintPage(n, painter);
            painter.restore();
        }
        // end() comes first in the condition so that the job is closed even after a page has
        // failed.
        printed = painter.end() && printed;
    }
    // A print that did not go out is said so, never passed over.
    if (!printed)
        MessageBoxService::show(QStringLiteral("报表未能打印。"), 48, m_layout.title);
    return printed;
}

void Report::preview(bool modal)
{
    auto *dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->setWindowTitle(m_layout.title.isEmpty() ? QStringLiteral("打印预览") : m_layout.title);
    auto *viewer = new PrintViewer(dialog);
    viewer->setObjectName(QStringLiteral("printViewer"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);
    viewer->setReport(this);
    viewer->start();
    // A preview that is not modal returns at once, so the dialog has to close when the report it
    // shows is destroyed.
    connect(this, &QObject::destroyed, dialog, &QDialog::close);
    dialog->resize(900, 700);
    if (modal) {
        // The dialog is deleted once it closes; it must not be touched after exec() returns.
        dialog->exec();
    } else {
        dialog->show();
    }
}

bool Report::exportTo(int type, const QString &path, bool openAfter, bool reportFailure)
{
    if (type != 1)
        return false;
    if (!m_generated)
        generate();

    auto byLeft = [](const ReportBox *a, const ReportBox *b) { return a->left < b->left; };
    std::vector<const ReportBox *> titles;
    if (const ReportBand *columnTitle = band(BandKind::ColumnTitle)) {
        for (const ReportBox &box : columnTitle->boxes) {
            if (box.kind == bkText)
                titles.push_back(&box);
        }
    }
    // Captions and fields are each put in order from left to right, whatever their order in the
    // template; boxes with the same left edge keep their template order.
    std::stable_sort(titles.begin(), titles.end(), byLeft);
    std::vector<qint32> fields;
    if (const ReportBand *detailBand = band(BandKind::Detail)) {
        std::vector<const ReportBox *> boxes;
        for (const ReportBox &box : detailBand->boxes) {
            if (box.kind == bkField)
                boxes.push_back(&box);
        }
        std::stable_sort(boxes.begin(), boxes.end(), byLeft);
        for (const ReportBox *box : boxes) {
            qint32 position = m_detail.FieldPosition(box->field);
            for (qint32 f = 1; position == 0 && f <= m_detail.FieldCount(); ++f) {
                if (ReportRecordset::columnNameOf(m_detail.Field(f)).compare(box->field, Qt::CaseInsensitive) == 0)
                    position = f;
            }
            // A field that is not found stays in the list as 0 and gives an empty cell, so the
            // columns after it do not shift.
            fields.push_back(position);
        }
    }

    if (titles.empty() && fields.empty()) {
        if (reportFailure)
            MessageBoxService::show(QStringLiteral("报表中没有可导出的栏目（没有列标题，也没有明细栏目），没有导出文件。"), 48,
                                    m_layout.title);
        return false;
    }

    excel::XlsxWriter writer;
    bool ok = writer.open(path) && writer.addSheet();
    if (ok && !titles.empty()) {
        QStringList captions;
        for (const ReportBox *box : titles)
            captions << box->text;
        ok = writer.writeHeaderRow(captions);
    }
    QVariantList row;
    for (qint32 r = 0; ok && r < m_detail.RecordCount(); ++r) {
        row.clear();
        // Cells take the stored values, not the formatted text of the page. Positions count from 1
        // and valueAt from 0, hence the field - 1.
        for (const qint32 field : fields)
            row.append(field > 0 ? m_detail.valueAt(r, field - 1) : QVariant());
        ok = writer.writeRow(row);
    }
    // close() runs before ok is looked at, so the writer is closed after a failed row too.
    ok = writer.close() && ok;
    if (!ok) {
        if (reportFailure)
            MessageBoxService::show(QStringLiteral("导出Excel文件失败：") + writer.errorString(), 48, m_layout.title);
        return false;
    }
    if (openAfter)
        openUrl(QUrl::fromLocalFile(path));
    return true;
}

} // namespace report
