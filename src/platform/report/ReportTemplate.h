#pragma once

// The layout of a report and its template text.
//
// A template is one UTF-8 XML document (".GrF" files and the stored template texts hold it):
//
//   <KorvaneReport version="1" title="销售明细">
//     <Page paper="A4" orientation="Portrait" left="2" top="2" right="2" bottom="2"/>
//     <Parameter name="Year" text="年度" type="3" value="2024"/>
//     <Recordset connection="program" sql="SELECT ...">
//       <Field name="金额[Amount]" type="5" dbField="" format="0.00"/>
//     </Recordset>
//     <Band kind="PageHeader" height="1.5">
//       <Box kind="1" name="Title" left="0" top="0.2" width="17" height="1" text="销售明细"
//            font="宋体,14,bold" align="Center"/>
//     </Band>
//     ...
//   </KorvaneReport>
//
// Lengths are centimetres with at most two decimals (kept as hundredths). `paper` is A3, A4, A5,
// B5 or Letter; `orientation` Portrait or Landscape; margins are left, top, right and bottom.
// A parameter's `type` and a field's `type` are the field type codes (1 text, 3 integer, 5 float,
// 7 Boolean, 8 date and time, 9 binary); a date value is written "yyyy-MM-ddThh:mm:ss".
// `connection` only ever holds "program" (the program's database): anything else read is taken as
// "program", so no connection string is kept.
//
// Bands, in this order (a band kind appears at most once): ReportHeader (page 1, under the page
// header), PageHeader (top of every page), ColumnTitle (every page, under the headers),
// GroupHeader (`by` names the field whose change starts a group), Detail (one per record),
// GroupFooter, PageFooter (foot of every page), ReportFooter (after the last record). Heights are
// fixed and boxes are clipped to their rectangles, so pages are counted without drawing.
//
// Box attributes: kind, name, left, top, width, height (in the band), and as the kind needs:
//   1 static text: text          2 line (top left to bottom right)        3 rectangle
//   4 field: field (a field name)                    5 parameter: parameter (a parameter name)
//   6 summary: field, summary (Sum, Count, Avg, Min, Max), scope (Group, Report; empty: Group in a
//     group band, else Report)
//   7 system value: system (PageNumber, PageCount, PageOfCount "n / m", Date)
//   8 picture of a binary field: field           9 sub-report: reportFile (its template's path)
// and for any box: font ("宋体,9,bold"; also italic, underline), color (#rrggbb), align (Left,
// Center, Right), border (1: a frame), format (numbers "0.00", "#,##0"; dates as "yyyy-MM-dd"),
// autoWidth (1).
//
// A template of another version, or text that is not well-formed, is refused.

#include "platform/report/ReportRecordset.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace report {

enum class BandKind {
    ReportHeader = 1,
    PageHeader,
    ColumnTitle,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter,
};

enum BoxKind : int {
    bkText = 1,
    bkLine = 2,
    bkRectangle = 3,
    bkField = 4,
    bkParameter = 5,
    bkSummary = 6,
    bkSystem = 7,
    bkPicture = 8,
    bkSubReport = 9,
};

// One control of a band. Places and sizes are in hundredths of a centimetre.
struct ReportBox
{
    int kind = bkText;
    QString name;
    int left = 0;
    int top = 0;
    int width = 300;
    int height = 60;
    QString text;
    QString field;
    QString parameter;
    QString summary;
    QString scope;
    QString system;
    QString ReportFile; // a sub-report's template
    QString font;
    QString color;
    QString align;
    int border = 0;
    QString format;
    bool autoWidth = false;

    bool operator==(const ReportBox &) const = default;
};

struct ReportBand
{
    BandKind kind = BandKind::Detail;
    int height = 60; // hundredths of a centimetre
    QString by;      // a group band's field
    std::vector<ReportBox> boxes;
};

struct ReportParameter
{
    QString name;
    QString text;
    qint32 type = rftString;
    QVariant value;
};

struct ReportPage
{
    QString paper = QStringLiteral("A4");
    QString orientation = QStringLiteral("Portrait");
    int left = 200; // margins, hundredths of a centimetre
    int top = 200;
    int right = 200;
    int bottom = 200;

    // The paper's size in hundredths of a centimetre, the orientation applied.
    int paperWidth() const;
    int paperHeight() const;
};

// Everything of a template but its record set.
struct ReportLayout
{
    QString title;
    ReportPage page;
    std::vector<ReportParameter> parameters;
    std::vector<ReportBand> bands; // in the order of BandKind
};

QString bandKindName(BandKind kind);
// The longest length a template keeps, in hundredths of a centimetre (100 m).
constexpr int kMaxHundredths = 1000000;
// Hundredths of a centimetre as template text ("1.25", "3", "-0.5") and back (rounded).
QString centimetreText(int hundredths);
int centimetreValue(const QString &text);

// The template text of a layout and its record set.
QString writeReportTemplate(const ReportLayout &layout, const ReportRecordset &detail);
// Reads a template into a fresh layout and record set; false (both left untouched) when the text
// is refused.
bool readReportTemplate(const QString &text, ReportLayout &layout, ReportRecordset &detail);

} // namespace report
