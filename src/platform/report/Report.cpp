/*
 * Keeps a report's template in memory: finds and adds parameters and bands, walks the boxes,
 * builds the standard parts and reads or writes the template as text. Bands stay sorted by kind
 * because addBand() inserts each one in its place, and the other methods here add bands only
 * through it. Parameters, bands and boxes live in vectors, so a pointer or reference handed out
 * holds only until its vector next changes. Loading always starts from clear(), which also drops
 * what the last generation made.
 */
#include "platform/report/Report.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace report {

Report::Report(QObject *parent) : QObject(parent) {}

Report::~Report() = default;

ReportParameter *Report::parameter(const QString &name)
{
    for (ReportParameter &parameter : m_layout.parameters) {
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0)
            return &parameter;
    }
    return nullptr;
}

// The value stays an invalid QVariant until setParameterValue() sets it. Names are not compared
// with those already there; a search by name returns the first that fits.
ReportParameter &Report::addParameter(const QString &name, const QString &text, qint32 type)
{
    m_layout.parameters.push_back(ReportParameter{name, text, type, QVariant()});
    return m_layout.parameters.back();
}

bool Report::setParameterValue(const QString &name, const QVariant &value)
{
    ReportParameter *found = parameter(name);
    if (!found)
        return false;
    found->value = value;
    return true;
}

int Report::bandIndex(BandKind kind) const
{
    for (size_t i = 0; i < m_layout.bands.size(); ++i) {
        if (m_layout.bands[i].kind == kind)
            return int(i);
    }
    return -1;
}

ReportBand *Report::band(BandKind kind)
{
    const int index = bandIndex(kind);
    return index < 0 ? nullptr : &m_layout.bands[size_t(index)];
}

const ReportBand *Report::band(BandKind kind) const
{
    const int index = bandIndex(kind);
    return index < 0 ? nullptr : &m_layout.bands[size_t(index)];
}

bool Report::hasBoxes() const
{
    return std::any_of(m_layout.bands.cbegin(), m_layout.bands.cend(),
                       [](const ReportBand &band) { return !band.boxes.empty(); });
}

ReportBand &Report::addBand(BandKind kind, int heightHundredths)
{
    // An existing band is returned as it is, and the height asked for is ignored.
    if (ReportBand *existing = band(kind))
        return *existing;
    // The first band of a higher kind marks the place: adding kind 4 to 1, 3 and 5 puts it before
    // 5; without a higher kind it goes to the end.
    const auto place = std::find_if(m_layout.bands.begin(), m_layout.bands.end(),
                                    [kind](const ReportBand &b) { return int(b.kind) > int(kind); });
    ReportBand made;
    made.kind = kind;
    made.height = heightHundredths;
    return *m_layout.bands.insert(place, made);
}

// The place of the walk is kept in the report itself, so there is one walk at a time and a second
// call starts it over.
ReportBox *Report::firstControl()
{
    m_walkBand = 0;
    m_walkBox = 0;
    return nextControl();
}

// Bands without boxes are passed over: with 2, 0 and 1 boxes it returns three boxes, then null
// until firstControl() is called again.
ReportBox *Report::nextControl()
{
    while (m_walkBand < m_layout.bands.size()) {
        ReportBand &current = m_layout.bands[m_walkBand];
        if (m_walkBox < current.boxes.size())
            return &current.boxes[m_walkBox++];
        ++m_walkBand;
        m_walkBox = 0;
    }
    return nullptr;
}

void Report::insertStandardParts()
{
    // The printable width. A centred box this wide, starting at the left margin, is centred
    // between the margins.
    const int width = m_layout.page.paperWidth() - m_layout.page.left - m_layout.page.right;

    ReportBand &header = addBand(BandKind::PageHeader, 150);
    ReportBox title;
    title.kind = bkText;
    title.name = QStringLiteral("Title");
    title.top = 20;
    title.width = width;
    title.height = 100;
    // The title is copied now; a later setTitle() does not change this box.
    title.text = m_layout.title;
    title.font = QStringLiteral("宋体,14,bold");
    title.align = QStringLiteral("Center");
    // Must be done before the next addBand(), which may move the bands and leave `header`
    // dangling.
    header.boxes.push_back(title);

    addBand(BandKind::ColumnTitle, 70);
    addBand(BandKind::Detail, 60);

    ReportBand &footer = addBand(BandKind::PageFooter, 100);
    ReportBox number;
    number.kind = bkSystem;
    number.name = QStringLiteral("PageNumber");
    number.top = 20;
    number.width = width;
    number.height = 60;
    number.system = QStringLiteral("PageOfCount");
    number.align = QStringLiteral("Center");
    footer.boxes.push_back(number);
}

ReportBox &Report::addFieldBox(const QString &dbField, const QString &text, double leftCm, double topCm, bool autoWidth)
{
    ReportBand &detailBand = addBand(BandKind::Detail, 60);
    ReportBox box;
    box.kind = bkField;
    // Numbered by the boxes already in the band: the third one is Field3.
    box.name = QStringLiteral("Field%1").arg(detailBand.boxes.size() + 1);
    // A box dropped above or left of the band starts at its edge, and the band grows to hold the
    // whole box: what lies outside a band is cut off on the page.
    box.left = std::max(0, qRound(leftCm * 100.0));
    box.top = std::max(0, qRound(topCm * 100.0));
    box.width = 300;
    box.height = 60;
    box.field = dbField;
    box.text = text;
    box.autoWidth = autoWidth;
    // A box placed 0.5 cm down ends at 50 + 60 = 110, so a band 60 high grows to 110; a higher
    // band keeps its height.
    detailBand.height = std::max(detailBand.height, box.top + box.height);
    detailBand.boxes.push_back(box);
    return detailBand.boxes.back();
}

// Groups, items, summaries and sub-reports come from the old template and its records, so they are
// dropped together with it.
void Report::clear()
{
    m_layout = ReportLayout();
    m_detail = ReportRecordset();
    m_generated = false;
    m_items.clear();
    m_pageStarts.clear();
    m_groups.clear();
    m_summaries.clear();
    m_subReports.clear();
}

bool Report::loadFromText(const QString &text)
{
    clear();
    return readReportTemplate(text, m_layout, m_detail);
}

QString Report::toText() const
{
    return writeReportTemplate(m_layout, m_detail);
}

bool Report::loadFromFile(const QString &path)
{
    // Only an ordinary file of a template's size: a device or a huge file named by a template
    // would never finish reading.
    const QFileInfo info(path);
    QFile file(path);
    // The size is checked before the file is opened, and a file that is refused empties the report
    // just as a refused text does.
    if (!info.isFile() || info.size() > kMaxTemplateBytes || !file.open(QIODevice::ReadOnly)) {
        clear();
        return false;
    }
    return loadFromText(QString::fromUtf8(file.readAll()));
}

bool Report::saveToFile(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), which also
    // fails after a write error; an existing template survives a failed save.
    file.write(toText().toUtf8());
    return file.commit();
}

} // namespace report
