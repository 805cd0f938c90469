/*
 * Checks how a Report is stored as XML text and rebuilt from it, and how its bands, boxes, fields
 * and parameters respond when a program edits them. Two fill functions build the larger reports,
 * which the text tests send through toText and loadFromText, comparing first whole texts and then
 * single values. A refused text must also wipe what the report held before, and a stored
 * connection must not reappear in a saved file. Lengths are whole hundredths of a centimetre in
 * the objects but centimetres in the text, while parameter and field positions count from 1.
 */
#include "platform/report/Report.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using report::BandKind;
using report::Report;
using report::ReportBox;

// The four lengths need different decimals once written in centimetres: 1 becomes 0.01, 5 becomes
// 0.05, 50 becomes 0.5 and 1234 becomes 12.34.
ReportBox templateBox(int kind, const QString &name)
{
    ReportBox box;
    box.kind = kind;
    box.name = name;
    box.left = 1;     // 0.01 cm
    box.top = 5;
    box.width = 1234; // 12.34 cm
    box.height = 50;
    return box;
}

// Every band kind holding every box kind, with each optional attribute somewhere.
void fillEveryBand(Report &r)
{
    // The title contains characters that XML markup uses, so the round trip depends on their being
    // escaped in the title attribute.
    r.setTitle(QStringLiteral("销售明细 <&\"'>"));
    r.page().paper = QStringLiteral("A3");
    r.page().orientation = QStringLiteral("Landscape");
    // The four sides differ and one is 0, so a swapped pair or a lost value shows when the texts
    // or values are compared.
    r.page().left = 1;
    r.page().top = 250;
    r.page().right = 0;
    r.page().bottom = 99;
    for (int k = 1; k <= 8; ++k) {
        // Heights run from 41 to 48 along with the kinds, so bands can be told apart. The
        // reference is used only within this pass, before the next addBand.
        report::ReportBand &band = r.addBand(BandKind(k), 40 + k);
        if (BandKind(k) == BandKind::GroupHeader || BandKind(k) == BandKind::GroupFooter)
            band.by = QStringLiteral("部门");
        for (int kind = 1; kind <= 9; ++kind) {
            ReportBox box = templateBox(kind, QStringLiteral("B%1_%2").arg(k).arg(kind));
            box.text = QStringLiteral("文字%1").arg(kind);
            // The conditional binds more loosely than ||, so kinds 4, 6 and 8 get the field name
            // and the others an empty string. The lines down to ReportFile give each attribute to
            // a single kind, which puts both set and unset values into every band.
            box.field = kind == 4 || kind == 6 || kind == 8 ? QStringLiteral("金额[Amount]") : QString();
            box.parameter = kind == 5 ? QStringLiteral("年度") : QString();
            box.summary = kind == 6 ? QStringLiteral("Avg") : QString();
            box.scope = kind == 6 ? QStringLiteral("Report") : QString();
            box.system = kind == 7 ? QStringLiteral("PageOfCount") : QString();
            box.ReportFile = kind == 9 ? QStringLiteral("/报表/子表.GrF") : QString();
            box.font = QStringLiteral("宋体,9,bold");
            box.color = QStringLiteral("#ff0000");
            box.align = QStringLiteral("Right");
            // Odd kinds get 1 and even kinds 0.
            box.border = kind % 2;
            box.format = kind == 4 ? QStringLiteral("#,##0.00") : QString();
            box.autoWidth = kind == 4;
            band.boxes.push_back(box);
        }
    }
}

// Adds no bands and replaces the title, so it can run after fillEveryBand on the same report, as
// ValuesSurviveTheText does. The tests rely on the order of the additions, because they look
// parameters and fields up by position.
void fillParametersAndFields(Report &r)
{
    r.setTitle(QStringLiteral("参数"));
    r.addParameter(QStringLiteral("名称"), QStringLiteral("名称："), report::rftString).value = QStringLiteral("甲 乙");
    r.addParameter(QStringLiteral("年度"), QStringLiteral("年度"), report::rftInteger).value = 2024;
    // 0.125 is exact in binary, so the value can be compared for equality after its trip through
    // decimal text.
    r.addParameter(QStringLiteral("比率"), QStringLiteral("比率"), report::rftFloat).value = 0.125;
    r.addParameter(QStringLiteral("已审"), QStringLiteral("已审"), report::rftBoolean).value = true;
    // A leap day with a time in whole seconds: the date must stay valid and no fraction of a
    // second can be lost.
    r.addParameter(QStringLiteral("日期"), QStringLiteral("日期"), report::rftDateTime).value =
        QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7));
    // Neither a caption nor a value is given, so the unset case goes through the text as well.
    r.addParameter(QStringLiteral("空"), QString(), report::rftString);
    r.detail().setQuerySql(QStringLiteral("SELECT * FROM [销售] WHERE [金额] > 0"));
    const qint32 types[] = {report::rftString, report::rftInteger, report::rftFloat,
                            report::rftBoolean, report::rftDateTime, report::rftBinary};
    for (const qint32 type : types) {
        // arg replaces both %1 marks with the type's number, not with the field's position. The
        // integer field, for instance, is second in the list but is called 字段3[F3].
        report::ReportField &field = r.detail().AddField(QStringLiteral("字段%1[F%1]").arg(type), type);
        field.setDBFieldName(type == report::rftInteger ? QStringLiteral("Qty") : QString());
        field.setFormat(type == report::rftFloat ? QStringLiteral("0.00") : QString());
    }
}

// Writes, reads and writes again, then compares the two texts. This catches anything lost or
// altered in reading, but not a value that toText leaves out both times; ValuesSurviveTheText
// compares the objects for that reason.
TEST(ReportTemplateText, TemplatesReadBackToTheSameText)
{
    const struct
    {
        const char *name;
        std::function<void(Report &)> fill;
    } cases[] = {
        {"empty", [](Report &) {}},
        {"every band and box kind", fillEveryBand},
        {"parameters and every field type", fillParametersAndFields},
        {"standard parts", [](Report &r) {
             r.setTitle(QStringLiteral("标准"));
             r.page().paper = QStringLiteral("Letter");
             r.insertStandardParts();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Report written;
        c.fill(written);
        const QString text = written.toText();
        Report read;
        // A failed load ends the test here, since comparing the text of a report that was not
        // loaded would only add noise.
        ASSERT_TRUE(read.loadFromText(text));
        EXPECT_EQ(read.toText(), text);
    }
}

// Runs both fill functions on one report, so the eight bands come from the first, the parameters
// and fields from the second, and the title from whichever ran last.
TEST(ReportTemplateText, ValuesSurviveTheText)
{
    Report written;
    fillEveryBand(written);
    fillParametersAndFields(written);
    Report read;
    ASSERT_TRUE(read.loadFromText(written.toText()));

    EXPECT_EQ(read.title(), QStringLiteral("参数"));
    EXPECT_EQ(read.page().left, 1);
    // A3 is 29.7 by 42 cm, and in landscape the long side is the width: 4200 hundredths.
    EXPECT_EQ(read.page().paperWidth(), 4200);
    ASSERT_EQ(read.layout().bands.size(), 8u);
    // Boxes were added in the order of their kinds, so index 3 is kind 4, the one with a field, a
    // format and automatic width.
    const ReportBox &box = read.layout().bands[3].boxes[3];
    EXPECT_EQ(box, written.layout().bands[3].boxes[3]);
    EXPECT_EQ(box.width, 1234);
    EXPECT_EQ(read.band(BandKind::GroupFooter)->by, QStringLiteral("部门"));

    ASSERT_EQ(read.parameterCount(), 6);
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        // The sixth parameter has no value, so this also checks that unset stays equal to unset.
        EXPECT_EQ(read.parameter(p).value, written.parameter(p).value);
        EXPECT_EQ(read.parameter(p).type, written.parameter(p).type);
    }
    ASSERT_EQ(read.detail().FieldCount(), 6);
    // Positions follow the types array: 2 is the integer field with the database name, 3 the float
    // field with the format and 6 the binary one.
    EXPECT_EQ(read.detail().Field(2).DBFieldName(), QStringLiteral("Qty"));
    EXPECT_EQ(read.detail().Field(3).Format(), QStringLiteral("0.00"));
    EXPECT_EQ(read.detail().Field(6).Type(), report::rftBinary);
    EXPECT_EQ(read.detail().querySql(), QStringLiteral("SELECT * FROM [销售] WHERE [金额] > 0"));
}

TEST(ReportTemplateText, RefusedTextsLeaveTheReportEmpty)
{
    Report good;
    fillParametersAndFields(good);
    good.insertStandardParts();
    const QString text = good.toText();
    QString otherVersion = text;
    // The closing quote is part of the pattern, so a version="1.0" in an XML declaration would not
    // be changed.
    otherVersion.replace(QStringLiteral("version=\"1\""), QStringLiteral("version=\"2\""));
    QString twoDetails = text;
    // The standard parts contain one Detail and one PageFooter band; renaming the footer leaves
    // two Detail bands in otherwise well-formed text. The pattern needs kind to be the first
    // attribute written.
    twoDetails.replace(QStringLiteral("<Band kind=\"PageFooter\""), QStringLiteral("<Band kind=\"Detail\""));

    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"another version", otherVersion},
        {"cut short", text.left(text.size() / 2)},
        {"not a report", QStringLiteral("<Other version=\"1\"/>")},
        {"unknown band", QStringLiteral("<KorvaneReport version=\"1\"><Band kind=\"Side\"/></KorvaneReport>")},
        {"a band kind twice", twoDetails},
        {"empty", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        // The report is filled with the good text first. On a fresh report the checks below would
        // pass even if a refused load left old content in place.
        ASSERT_TRUE(r.loadFromText(text));
        EXPECT_FALSE(r.loadFromText(c.text));
        EXPECT_TRUE(r.title().isEmpty());
        EXPECT_FALSE(r.hasDetailGrid());
        EXPECT_EQ(r.detail().FieldCount(), 0);
        EXPECT_EQ(r.parameterCount(), 0);
    }
}

// Heights are read as centimetres and kept as hundredths, so "-0.5" gives -50. A number too large
// for the range stops at kMaxHundredths with its sign kept, while "inf" gives 0 like text that is
// no number, not the limit.
TEST(ReportTemplateText, LengthsOutOfReachAreBounded)
{
    const struct
    {
        const char *text;
        int hundredths;
    } cases[] = {
        {"0.01", 1}, {"-0.5", -50}, {"1e30", report::kMaxHundredths}, {"-1e30", -report::kMaxHundredths},
        {"nan", 0},  {"inf", 0},    {"abc", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Report r;
        ASSERT_TRUE(r.loadFromText(QStringLiteral("<KorvaneReport version=\"1\"><Band kind=\"Detail\" height=\"%1\"/>"
                                                  "</KorvaneReport>")
                                       .arg(QLatin1String(c.text))));
        EXPECT_EQ(r.band(BandKind::Detail)->height, c.hundredths);
    }
}

TEST(ReportTemplateFile, ConnectionStringsAreNeverWrittenBack)
{
    // Declared before the QFile, so it is destroyed after it: the file is closed by the time the
    // folder is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("明细.GrF"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<KorvaneReport version=\"1\" title=\"明细\">"
                              "<Recordset connection=\"host=db.example user=sa password=s3cret\" sql=\"SELECT 1\">"
                              "<Field name=\"A\" type=\"1\"/></Recordset></KorvaneReport>")
                   .toUtf8());
    // Closing flushes the buffered bytes to disk before loadFromFile reads the same path.
    file.close();

    Report r;
    ASSERT_TRUE(r.loadFromFile(path));
    // The connection in the file is replaced by the fixed word on loading, and the setter below
    // does not change it either. The saved file is then searched for both texts, while the SQL
    // must have been kept.
    EXPECT_EQ(r.detail().connection(), QStringLiteral("program"));
    r.detail().setConnection(QStringLiteral("password=again"));
    EXPECT_EQ(r.detail().connection(), QStringLiteral("program"));
    ASSERT_TRUE(r.saveToFile(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(saved.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(saved.contains(QStringLiteral("again")));
    EXPECT_TRUE(saved.contains(QStringLiteral("connection=\"program\"")));
    EXPECT_TRUE(saved.contains(QStringLiteral("SELECT 1")));

    // A file that does not exist and a folder that does not exist are reported by the return
    // value.
    EXPECT_FALSE(r.loadFromFile(dir.filePath(QStringLiteral("none.GrF"))));
    EXPECT_FALSE(r.saveToFile(dir.filePath(QStringLiteral("no/such/folder/x.GrF"))));
}

TEST(ReportTemplateParts, StandardPartsAndTheControlWalk)
{
    Report r;
    r.setTitle(QStringLiteral("月报"));
    EXPECT_FALSE(r.hasDetailGrid());
    EXPECT_EQ(r.firstControl(), nullptr);
    r.insertStandardParts();
    ASSERT_TRUE(r.hasDetailGrid());
    std::vector<BandKind> kinds;
    for (const auto &band : r.layout().bands)
        kinds.push_back(band.kind);
    EXPECT_EQ(kinds, (std::vector<BandKind>{BandKind::PageHeader, BandKind::ColumnTitle, BandKind::Detail,
                                            BandKind::PageFooter}));
    // The first box of the page header shows the report's title, and that of the page footer the
    // page number and page count.
    EXPECT_EQ(r.boxText(r.band(BandKind::PageHeader)->boxes.at(0), 0, -1, 1), QStringLiteral("月报"));
    EXPECT_EQ(r.boxText(r.band(BandKind::PageFooter)->boxes.at(0), 0, -1, 1), QStringLiteral("1 / 1"));

    ReportBox sub = templateBox(report::bkSubReport, QStringLiteral("Sub"));
    sub.ReportFile = QStringLiteral("子表.GrF");
    r.band(BandKind::Detail)->boxes.push_back(sub);
    // The report header is added last, yet its box is expected first in the walk: the walk follows
    // the place of the bands, not the order in which they were added.
    r.addBand(BandKind::ReportHeader, 100).boxes.push_back(templateBox(report::bkText, QStringLiteral("First")));

    QStringList walked;
    // firstControl sets the position that nextControl moves on, and a null pointer ends the walk.
    // Bands without boxes, such as the column titles here, add nothing to it.
    for (ReportBox *box = r.firstControl(); box; box = r.nextControl()) {
        walked << box->name;
        if (box->kind == report::bkSubReport) {
            EXPECT_EQ(box->ReportFile, QStringLiteral("子表.GrF"));
        }
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("First"), QStringLiteral("Title"), QStringLiteral("Sub"),
                                   QStringLiteral("PageNumber")}));
    // Walking again starts over.
    EXPECT_EQ(r.firstControl()->name, QStringLiteral("First"));
}

TEST(ReportTemplateParts, FieldBoxesArePlacedInCentimetres)
{
    Report r;
    // The report has no bands yet, so the call must create the Detail band itself. Positions go in
    // as centimetres and are kept as hundredths: 2.5 becomes 250 and 0.13 becomes 13.
    ReportBox &box = r.addFieldBox(QStringLiteral("Amount"), QStringLiteral("金额"), 2.5, 0.13, true);
    EXPECT_EQ(box.kind, report::bkField);
    EXPECT_EQ(box.left, 250);
    EXPECT_EQ(box.top, 13);
    EXPECT_TRUE(box.autoWidth);
    ASSERT_TRUE(r.hasDetailGrid());
    EXPECT_EQ(r.band(BandKind::Detail)->boxes.size(), 1u);
    const QString text = r.toText();
    // The text must show the centimetres again without padding zeros, and with left directly
    // before top.
    EXPECT_TRUE(text.contains(QStringLiteral("left=\"2.5\" top=\"0.13\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("field=\"Amount\"")));
}

TEST(ReportTemplateParts, ADroppedFieldBoxLiesWhollyInsideItsBand)
{
    // left, top in centimetres as dropped; where the box lands (hundredths of a centimetre).
    const struct
    {
        double left, top;
        int boxLeft, boxTop;
    } cases[] = {
        {1.0, 0.0, 100, 0},   // at the band's top
        {1.0, 0.5, 100, 50},  // low in the band: the band grows below it
        {2.0, 3.0, 200, 300}, // far below the band's height
        {-0.4, -0.2, 0, 0},   // above and left of the band: at its corner
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.top);
        Report r;
        r.insertStandardParts();
        const ReportBox &box = r.addFieldBox(QStringLiteral("Amount"), QStringLiteral("金额"), c.left, c.top, true);
        EXPECT_EQ(box.left, c.boxLeft);
        EXPECT_EQ(box.top, c.boxTop);
        // The band must reach the box's lower edge. A box dropped at 3.0 cm starts at 300, so the
        // band has to be at least 300 plus the box's height.
        EXPECT_GE(r.band(BandKind::Detail)->height, c.boxTop + box.height);
    }
}

TEST(ReportTemplateParts, ParametersByPositionAndName)
{
    Report r;
    fillParametersAndFields(r);
    EXPECT_EQ(r.parameter(1).name, QStringLiteral("名称"));
    EXPECT_TRUE(r.setParameterValue(QStringLiteral("年度"), 2025));
    EXPECT_EQ(r.parameter(2).value, QVariant(2025));
    EXPECT_FALSE(r.setParameterValue(QStringLiteral("无此参数"), 1));
    // Fields by name, without regard to case, and removed by position.
    EXPECT_EQ(r.detail().Field(QStringLiteral("字段3[f3]")).Type(), report::rftInteger);
    // Removing the first field moves the rest up by one, so the integer field goes from position 2
    // to 1.
    r.detail().RemoveField(1);
    EXPECT_EQ(r.detail().FieldCount(), 5);
    EXPECT_EQ(r.detail().FieldPosition(QStringLiteral("字段3[F3]")), 1);
}

} // namespace
