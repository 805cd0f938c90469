/*
 * Shows a sheet's printed pages in a dialog and prints them on request. A QPrinter that serves the
 * preview alone supplies the paper; whenever the preview widget asks for its pages, SheetPrinter
 * prints the whole job onto the printer it passes. The buttons move the widget's current page or
 * zoom, and updatePageLabel brings the label and paging buttons in line. Real printing goes
 * through a second QPrinter that starts from the preview's layout.
 */
#include "SheetPrintPreview.h"

#include "platform/msgbox/MessageBoxService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace spread {

SheetPrintPreview::SheetPrintPreview(const SheetModel *sheet, const SheetPrintSettings &settings, QWidget *parent)
    : QDialog(parent), m_printer(sheet, settings), m_device(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("打印预览"));
    // Set before the preview widget is created, so that it starts with the settings' margins and
    // orientation.
    m_device->setPageLayout(m_printer.pageLayout(m_device->pageLayout()));

    m_preview = new QPrintPreviewWidget(m_device.get(), this);
    m_preview->setObjectName(QStringLiteral("preview"));
    // Matches the initial m_zoomedIn of false; the zoom button relies on the two agreeing.
    m_preview->fitInView();
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        m_printer.print(printer);
    });
    // The page count is known only once pages have been generated, so the label follows this
    // signal too.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &SheetPrintPreview::updatePageLabel);

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default, and Enter would otherwise press one of them.
        b->setAutoDefault(false);
        return b;
    };
    m_previous = button(QStringLiteral("前一页"), "previous");
    m_next = button(QStringLiteral("下一页"), "next");
    QPushButton *zoom = button(QStringLiteral("放大"), "zoom");
    QPushButton *print = button(QStringLiteral("打印"), "print");
    QPushButton *close = button(QStringLiteral("关闭"), "close");
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));

    connect(m_previous, &QPushButton::clicked, this, [this] {
        m_preview->setCurrentPage(m_preview->currentPage() - 1);
        updatePageLabel();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_preview->setCurrentPage(m_preview->currentPage() + 1);
        updatePageLabel();
    });
    connect(zoom, &QPushButton::clicked, this, [this] {
        m_zoomedIn = !m_zoomedIn;
        if (m_zoomedIn)
            m_preview->fitToWidth();
        else
            m_preview->fitInView();
    });
    connect(print, &QPushButton::clicked, this, &SheetPrintPreview::printSheet);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {m_previous, m_next, zoom, print, close})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(m_pageLabel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_preview, 1);
    resize(800, 900);
}

SheetPrintPreview::~SheetPrintPreview() = default;

void SheetPrintPreview::setActiveCell(int col, int row)
{
    m_printer.setActiveCell(col, row);
    // While the dialog is hidden only the printer's cell changes, and no pages are generated here.
    if (isVisible())
        m_preview->updatePreview();
}

QPrintPreviewWidget *SheetPrintPreview::previewWidget() const
{
    return m_preview;
}

int SheetPrintPreview::pageCount() const
{
    return m_preview->pageCount();
}

int SheetPrintPreview::currentPage() const
{
    return m_preview->currentPage();
}

void SheetPrintPreview::updatePageLabel()
{
    const int current = m_preview->currentPage(), count = m_preview->pageCount();
    m_pageLabel->setText(QStringLiteral("第 %1 页，共 %2 页").arg(current).arg(count));
    // With one page, both buttons are off; on page 2 of 3, both are on.
    m_previous->setEnabled(current > 1);
    m_next->setEnabled(current < count);
}

void SheetPrintPreview::printSheet()
{
    // The choices in the print dialog stay on this local printer and leave the preview's device
    // alone. print() applies the settings to the paper chosen there, so the pages may fall
    // differently than in the preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_device->pageLayout());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An empty page range counts as success and shows no message; false means that painting could
    // not start, go on or finish.
    if (!m_printer.print(&printer))
        MessageBoxService::show(QStringLiteral("表格没有能打印。"), 48, windowTitle());
}

} // namespace spread
