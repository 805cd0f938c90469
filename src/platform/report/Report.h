#pragma once

// A report: its template (title, page, parameters, detail record set, bands and boxes, see
// ReportTemplate.h), the records it was generated from and the pages they fill.
//
// Generating (generate(), called by the viewers, print and export): the posted records are
// cleared and FetchRecord is raised, so that a handler can append and post records; when none
// were posted and `querySql` is set, the records are read from the installed data source. One
// pass then counts the pages; paintPage draws any page on its own.

#include "platform/report/ReportRecordset.h"
#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QObject>
#include <QSizeF>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

namespace report {

class Report : public QObject
{
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    QString title() const { return m_layout.title; }
    void setTitle(const QString &title) { m_layout.title = title; }
    ReportPage &page() { return m_layout.page; }
    const ReportPage &page() const { return m_layout.page; }
    ReportLayout &layout() { return m_layout; }
    const ReportLayout &layout() const { return m_layout; }

    // Parameters, from 1 or by name (without regard to case; null when none).
    int parameterCount() const { return int(m_layout.parameters.size()); }
    ReportParameter &parameter(int position) { return m_layout.parameters.at(size_t(position - 1)); }
    ReportParameter *parameter(const QString &name);
    ReportParameter &addParameter(const QString &name, const QString &text, qint32 type);
    // False when no parameter has that name.
    bool setParameterValue(const QString &name, const QVariant &value);

    ReportRecordset &detail() { return m_detail; }
    const ReportRecordset &detail() const { return m_detail; }

    // The band of a kind (null when the report has none) and adding one (the existing one when
    // there is one) in its place among the others.
    ReportBand *band(BandKind kind);
    const ReportBand *band(BandKind kind) const;
    ReportBand &addBand(BandKind kind, int heightHundredths);

    // Walks every box of every band in band order; null at the end.
    ReportBox *firstControl();
    ReportBox *nextControl();

    // Some band holds a box: the template was designed (a report made without designing has none).
    bool hasBoxes() const;
    // A detail band exists.
    bool hasDetailGrid() const { return band(BandKind::Detail) != nullptr; }
    // A page header with the title, a column-title band, a detail band and a page footer with the
    // page number "n / m".
    void insertStandardParts();

    // A field box (kind 4) bound to the database field in the detail band (made when missing), its
    // column title in the column-title band when the text is not empty. Places in centimetres.
    ReportBox &addFieldBox(const QString &dbField, const QString &text, double leftCm, double topCm, bool autoWidth);

    // The largest template file read, and how deep sub-reports are drawn inside each other.
    static constexpr qint64 kMaxTemplateBytes = 16 * 1024 * 1024;
    static constexpr int kMaxSubReportDepth = 3;

    // Template text and files (UTF-8). A refused text leaves the report empty.
    bool loadFromText(const QString &text);
    QString toText() const;
    bool loadFromFile(const QString &path);
    bool saveToFile(const QString &path) const;
    // Empties the report: no title, bands, parameters or fields.
    void clear();

    // Generates the report: false (and no pages but an empty one) when reading the query failed;
    // errorString() says why.
    bool generate();
    bool isGenerated() const { return m_generated; }
    QString errorString() const { return m_error; }
    // Pages of the last generation (at least 1), generating first when there was none or the query
    // changed since.
    int pageCount();
    // The paper in points (72 to the inch).
    QSizeF pageSizePoints() const;
    // Draws page n (from 1) onto a painter whose unit is a point, the paper's top left at 0, 0.
    void paintPage(int n, QPainter &painter);

    // Prints every page on the installed printer, page after page. The range value is taken for
    // all pages; with showDialog the print dialog is asked first. With no printer installed and no
    // file chosen in the dialog, a PDF file is asked for (see SheetPrinterTarget.h). False when the
    // dialog or the file was cancelled, or the printer could not print (said to the person).
    bool print(int range = 3, bool showDialog = false);
    // Shows the pages in a print viewer of its own window.
    void preview(bool modal);
    // Type 1: an Excel workbook of the column titles and one row per record, a typed cell for each
    // field box of the detail band (left to right). A report with neither column titles nor field
    // boxes has nothing to export: no file is written. With openAfter the file is opened; with
    // reportFailure a failure (nothing to export among them) is told through the message-box
    // service. False when it failed.
    bool exportTo(int type, const QString &path, bool openAfter, bool reportFailure);

    // Positions (from 1) of the records of each group of the last generation.
    struct Group
    {
        qint32 first = 0;
        qint32 end = 0; // one past the last record
    };
    const std::vector<Group> &groups() const { return m_groups; }
    // The value a summary box gives over the records [first, end) (a box's function on its field).
    QVariant summaryOf(const ReportBox &box, qint32 first, qint32 end);
    // The text a box shows for a record (from 1; 0: none), a group (-1: the whole report) and a page.
    QString boxText(const ReportBox &box, qint32 record, int group, int page);

    // The bands that follow the page's headers in the last generation, in order: group headers,
    // detail rows, group footers and the report footer.
    struct Item
    {
        int band;      // index into the bands
        qint32 record; // from 1; 0 for none
        int group;     // -1 for none
    };
    const std::vector<Item> &items() const { return m_items; }
    // Draws a band with its top at `top` hundredths of a centimetre on the paper (the left margin
    // as on a page), for a record (from 1; 0: none), a group (-1: none) and a page number.
    void paintBand(QPainter &painter, const ReportBand &band, double top, qint32 record, int group, int page);

signals:
    // Raised while the report is generated, when it wants its records.
    void FetchRecord();
    // The records and pages were made again.
    void generated();

private:
    void readQuery();
    void paginate();
    void paintBox(QPainter &painter, const ReportBox &box, double left, double top, qint32 record, int group, int page);
    void paintText(QPainter &painter, const ReportBox &box, const QRectF &rect, const QString &text);
    struct FontCache
    {
        QFont font;
        QFontMetricsF metrics;
    };
    // Fonts by their text and the device's resolution, made once.
    const FontCache &fontFor(const QString &spec, const QPaintDevice *device);
    // The field a box names (by name, else by its column), kept while the fields stay.
    qint32 fieldPositionOf(const QString &name);
    int bandIndex(BandKind kind) const;

    ReportLayout m_layout;
    ReportRecordset m_detail;
    size_t m_walkBand = 0;
    size_t m_walkBox = 0;

    bool m_generated = false;
    QString m_generatedSql; // the query the records of the last generation were read with
    QString m_error;
    std::vector<Item> m_items;
    std::vector<size_t> m_pageStarts; // the first item of each page
    std::vector<Group> m_groups;
    QHash<QString, QVariant> m_summaries;
    QHash<QString, std::shared_ptr<Report>> m_subReports;
    QHash<QString, std::shared_ptr<FontCache>> m_fonts;
    QHash<QString, qint32> m_fieldPositions;
    qint32 m_fieldCountCached = -1;
    int m_depth = 0; // how deep this report is drawn as a sub-report
};

} // namespace report
