// The dedicated reader of sheets and shared texts against the general XML reader: on every input
// both give the same sheet or the same refusal, and the plain forms writers produce are read by
// the dedicated one.

#include "CellExpect.h"
#include "ZipFiles.h"

#include "platform/excel/XlsxSource_p.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using excel::SheetData;
using excel::detail::XlsxSource;

namespace {

// Identical values: same type and value (bit for bit for doubles, so that -0 and 0 differ).
bool partReadSameValue(const QVariant &a, const QVariant &b)
{
    // Two nulls count as the same whatever their types; a null against a value does not.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Types are compared before values because QVariant's own comparison may convert, so that a
    // number and its text could count as equal.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // With == the two zeros would be equal and a NaN would differ from itself; comparing the
        // bytes settles both.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    // Errors are told apart by their code alone, the same measure expectSameValue() uses.
    if (a.userType() == qMetaTypeId<excel::CellError>())
        return a.value<excel::CellError>().code == b.value<excel::CellError>().code;
    return a == b;
}

// What one pass over a package produced. The test compares two of these member by member, so a new
// result of reading belongs here and in the test's list of expectations.
struct PartReading
{
    bool opened = false;
    bool read = false;
    QString error;
    SheetData sheet;
    // Which reader did the work, as the source reports it, not which one was asked for.
    bool direct = false;
};

// Reads the first sheet of a package with the dedicated reader allowed or switched off. Each call
// has its own source, so nothing carries over from one pass to the other.
PartReading readPackage(const QString &path, bool direct)
{
    PartReading result;
    XlsxSource source;
    // Set before open() so that the choice covers the whole reading, opening included.
    source.setDirectReading(direct);
    result.opened = source.open(path, &result.error);
    // After a failed open the sheet stays empty and error keeps the message from open().
    if (result.opened)
        result.read = source.readSheet(0, &result.sheet, &result.error);
    // Asked last, because the source may leave the dedicated reader while it reads: what decides
    // is the content it meets.
    result.direct = source.readDirectly();
    return result;
}

struct PartCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char *name;
    QByteArray sheet;   // the whole sheet part, or the <sheetData> content when it does not start with '<?' or '\xEF'
    QByteArray strings; // the shared texts' <si> items
    // False means the general reader must have taken over, even though the dedicated one was
    // allowed.
    bool direct;        // read by the dedicated reader
};

// Stands above the case table because the table's initialisers join it into their texts, and
// objects in one source file are initialised in the order they are defined.
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Puts a declaration in front of a complete part. Its leading "<?" is also what makes the test
// take the text as a whole part and not as rows.
QByteArray wholePart(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n" + body;
}

// Carries only the parameter; each case writes a package into a temporary directory of its own.
class SheetPartReadingTest : public testing::TestWithParam<PartCase>
{
};

// Reads the same package twice and expects equal results. The expected values come from the
// general reader, not from the table, so this proves agreement; literal values for many of the
// same forms are in WorkbookReaderTest.
TEST_P(SheetPartReadingTest, GivesWhatTheGeneralReaderGives)
{
    const PartCase c = GetParam();
    // The byte EF starts a UTF-8 byte order mark. The row fragments start with "<row", so they
    // never match either test.
    const bool whole = c.sheet.startsWith("<?") || c.sheet.startsWith("\xEF");
    // The styles give cells two formats to choose from: s="0" is a plain number and s="1" a date,
    // so 45413 under s="1" is 1 May 2024.
    ziptest::Entries entries = ziptest::workbookPackage(whole ? QByteArray() : c.sheet, c.strings,
                                                        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>");
    if (whole) {
        // The package is built with an empty sheet first and the part is then swapped in place.
        // The name must match the entry exactly, or the case would compare two readings of an
        // empty sheet.
        for (auto &[name, content] : entries) {
            if (name == QStringLiteral("xl/worksheets/sheet1.xml"))
                content = c.sheet;
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("part.xlsx"));
    // Both passes read this one file, so a difference between them can only come from the reader.
    ASSERT_TRUE(ziptest::writeZip(path, entries));

    const PartReading general = readPackage(path, false);
    const PartReading dedicated = readPackage(path, true);
    // Guards the table itself: without it a dedicated reader that always gave way would pass every
    // comparison below.
    EXPECT_EQ(dedicated.direct, c.direct);
    EXPECT_EQ(dedicated.opened, general.opened);
    EXPECT_EQ(dedicated.read, general.read);
    // The messages must match word for word, so a caller cannot tell from a refusal which reader
    // found the damage.
    EXPECT_EQ(dedicated.error, general.error);
    // Ranges and cells are compared after a refusal too, so both readers must leave the same
    // content behind when they fail.
    EXPECT_EQ(dedicated.sheet.merged, general.sheet.merged);
    // Equal sizes are a must before the loop, which takes its bounds from the general result and
    // uses them on both sheets.
    ASSERT_EQ(dedicated.sheet.rowCount(), general.sheet.rowCount());
    ASSERT_EQ(dedicated.sheet.columnCount(), general.sheet.columnCount());
    for (int row = 0; row < general.sheet.rowCount(); ++row) {
        for (int column = 0; column < general.sheet.columnCount(); ++column) {
            const QVariant expected = general.sheet.value(row, column);
            const QVariant actual = dedicated.sheet.value(row, column);
            // The bitwise comparison matters for cells such as "-0" and "4.9e-324", where a small
            // slip in parsing would be easy to miss.
            EXPECT_TRUE(partReadSameValue(actual, expected))
                << "row " << row << ", column " << column << ": " << actual << " instead of " << expected;
        }
    }
}

// Six texts, used by index 0 to 5: plain, rich runs with a phonetic note, character references, _x
// escapes, an empty item, and a carriage return with line feed given by references. New items go
// at the end, or the indexes in the cases shift.
const QByteArray kStrings = "<si><t>甲</t></si><si><r><rPr><b/></rPr><t xml:space=\"preserve\"> 富 </t></r><r><t>文本</t></r>"
                            "<rPh sb=\"0\" eb=\"1\"><t>フ</t></rPh></si><si><t>a&amp;b &lt;c&gt; &#x4E2D;&#25991;&quot;&apos;</t></si>"
                            "<si><t>line_x000D_\nnext_x0009_</t></si><si><t/></si><si><t>&#13;&#10;</t></si>";

// Fragments land inside the package's sheetData element. That is why merged_ranges closes the
// element itself, adds its ranges and opens another for the package's end tag to close. In
// positions_left_out cells count on from their neighbours: after C2 comes D2. Being left to the
// general reader does not mean damage: a comment or a CDATA section is well-formed, and both
// readings then succeed alike, while an unclosed element is refused alike.
const PartCase kPartCases[] = {
    // Read by the dedicated reader.
    {"numbers_and_shared_texts",
     "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>42</v></c><c r=\"C1\" s=\"1\"><v>45413</v></c></row>"
     "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c><c r=\"C2\" t=\"s\"><v>3</v></c>"
     "<c r=\"D2\" t=\"s\"><v>4</v></c><c r=\"E2\" t=\"s\"><v>5</v></c></row>",
     kStrings, true},
    {"positions_left_out",
     "<row><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"C2\"><v>3</v></c><c><v>4</v></c></row>"
     "<row r=\"5\"><c><v>5</v></c></row><c><v>6</v></c>",
     {}, true},
    {"inline_texts_with_references",
     "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b&lt;&#x4E2D;&#25991;&quot;&apos;&gt;</t></is></c>"
     "<c r=\"B1\" t=\"inlineStr\"><is><r><t>x</t></r><r><t xml:space=\"preserve\">  y </t></r><rPh><t>z</t></rPh></is></c>"
     "<c r=\"C1\" t=\"inlineStr\"><is><t>tab_x0009_end</t></is></c><c r=\"D1\" t=\"inlineStr\"><is><t>a<b>c</b>d</t></is></c>"
     "<c r=\"E1\" t=\"inlineStr\"><is/></c><c r=\"F1\" t=\"inlineStr\"><is><t>&#13;</t></is></c></row>",
     {}, true},
    {"empty_cells_and_values",
     "<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\"><v></v></c><c r=\"C1\"><v/></c><c r=\"D1\" t=\"str\"><v></v></c>"
     "<c r=\"E1\"><v>7</v></c><c r=\"F1\" t=\"n\"></c></row>",
     {}, true},
    {"other_cell_kinds",
     "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>A2&amp;\"\"</f><v>res_x000D_ult</v></c><c r=\"B1\" t=\"b\"><v>1</v></c>"
     "<c r=\"C1\" t=\"b\"><v>true</v></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c><c r=\"E1\" t=\"d\"><v>2024-02-29</v></c>"
     "<c r=\"F1\" t=\"d\"><v>2024-02-29T12:30:00</v></c><c r=\"G1\" t=\"S\"><v>8</v></c><c r=\"H1\" t=\"n\" s=\"1\"><v>61</v></c>"
     "<c r=\"I1\"><f>1+1</f><v>2</v><extLst><ext><c r=\"Z9\"><v>9</v></c></ext></extLst></c></row>",
     {}, true},
    {"numbers_in_every_form",
     "<row r=\"1\"><c r=\"A1\"><v> 8 </v></c><c r=\"B1\"><v>+7</v></c><c r=\"C1\"><v>.5</v></c><c r=\"D1\"><v>1e400</v></c>"
     "<c r=\"E1\"><v>-0</v></c><c r=\"F1\"><v>12abc</v></c><c r=\"G1\"><v>2.2250738585072014e-308</v></c>"
     "<c r=\"H1\"><v>4.9e-324</v></c><c r=\"I1\"><v>1,5</v></c><c r=\"J1\"><v>&#x31;</v></c></row>",
     {}, true},
    {"unusual_attribute_forms",
     "<row r='1' ><c r = 'b1' s='01' ><v>1</v></c><c r=\"C1\" s=\"-1\"><v>2</v></c><c r=\"D1\" s=\" 1\"><v>45413</v></c>"
     "<c r=\"E1\" s=\"99\"><v>3</v></c><c r=\"F1\" x=\"&amp;\"><v>4</v></c></row><row r=\"+3\"><c><v>5</v></c></row>"
     "<row r=\"0004\"><c r=\"A4\" t=\"s\"><v>005</v></c></row>",
     kStrings, true},
    {"merged_ranges",
     "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData><mergeCells count=\"3\"><mergeCell ref=\"A1:C2\"/>"
     "<mergeCell ref=\"D4\"/><mergeCell ref=\"bad\"/><mergeCell/></mergeCells><sheetData>",
     {}, true},
    {"prefixed_elements_and_namespaces",
     wholePart("<x:worksheet xmlns:x=\"" + kMain + "\" xmlns:mc=\"urn:mc\" xmlns:x14ac=\"urn:x14ac\" mc:Ignorable=\"x14ac\">"
               "<x:sheetData><x:row r=\"1\" x14ac:dyDescent=\"0.25\"><x:c r=\"A1\" x14ac:q=\"Z1\"><x:v>1</x:v></x:c>"
               "<c xmlns=\"urn:other\" r=\"B1\"><v>2</v></c></x:row></x:sheetData></x:worksheet>"),
     {}, true},
    {"byte_order_mark_and_declaration",
     "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n<worksheet xmlns=\"" + kMain +
         "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>\n\n",
     {}, true},
    {"no_cells",
     wholePart("<worksheet xmlns=\"" + kMain + "\"/>"), {}, true},

    // Left to the general reader, with the same outcome.
    {"carriage_return_in_text",
     "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c></row>", {}, false},
    {"line_break_in_position",
     "<row r=\"1\"><c r=\"A1\n\"><v>1</v></c><c r=\"&#66;1\"><v>2</v></c></row>", {}, false},
    {"comment", "<row r=\"1\"><!-- note --><c r=\"A1\"><v>1</v></c></row>", {}, false},
    {"cdata", "<row r=\"1\"><c r=\"A1\"><v><![CDATA[5]]></v></c></row>", {}, false},
    {"processing_instruction", "<row r=\"1\"><?pi data?><c r=\"A1\"><v>1</v></c></row>", {}, false},
    {"document_type",
     "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY e \"5\">]><worksheet xmlns=\"" + kMain +
         "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>&e;</v></c></row></sheetData></worksheet>",
     {}, false},
    {"other_encoding",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet xmlns=\"" + kMain +
         "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row></sheetData></worksheet>",
     {}, false},
    {"unclosed_element", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>", {}, false},
    {"mismatched_end", "<row r=\"1\"><c r=\"A1\"><v>1</V></c></row>", {}, false},
    {"text_after_the_root",
     wholePart("<worksheet xmlns=\"" + kMain + "\"><sheetData/></worksheet>junk"), {}, false},
    {"second_root",
     wholePart("<worksheet xmlns=\"" + kMain + "\"><sheetData/></worksheet><worksheet/>"), {}, false},
    {"undeclared_prefix", "<row r=\"1\"><y:c r=\"A1\"><v>1</v></y:c></row>", {}, false},
    {"repeated_attribute", "<row r=\"1\"><c r=\"A1\" r=\"B1\"><v>1</v></c></row>", {}, false},
    {"repeated_name_under_a_prefix",
     wholePart("<worksheet xmlns=\"" + kMain + "\" xmlns:p=\"urn:p\"><sheetData><row r=\"1\"><c r=\"A1\" p:r=\"B1\"><v>1</v></c>"
               "</row></sheetData></worksheet>"),
     {}, false},
    {"damaged_utf8", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\xC3(b</t></is></c></row>", {}, false},
    {"overlong_utf8", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xC0\xAF</t></is></c></row>", {}, false},
    {"control_character", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\x01</t></is></c></row>", {}, false},
    {"unknown_entity", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&nbsp;</t></is></c></row>", {}, false},
    {"reference_to_no_character", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&#0;</t></is></c></row>", {}, false},
    {"cdata_end_in_text", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a]]>b</t></is></c></row>", {}, false},
    {"angle_in_attribute", "<row r=\"1\"><c r=\"A<1\"><v>1</v></c></row>", {}, false},
    {"element_inside_a_value", "<row r=\"1\"><c r=\"A1\"><v>1<b/></v></c></row>", {}, false},
    {"missing_shared_text", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row>", "<si><t>a</t></si>", false},
    {"malformed_position", "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>", {}, false},
    {"row_number_zero", "<row r=\"0\"><c><v>1</v></c></row>", {}, false},
    {"cell_beyond_the_sheet", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", {}, false},
    {"stretched_used_range",
     "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>", {}, false},
    {"damaged_shared_texts", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<si><t>a</si>", false},
    {"shared_texts_in_a_comment", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<!-- x --><si><t>a</t></si>", false},
};

// The case name ends the test's name, as in
// Parts/SheetPartReadingTest.GivesWhatTheGeneralReaderGives/cdata, so a single case can be run
// with a filter.
INSTANTIATE_TEST_SUITE_P(Parts, SheetPartReadingTest, testing::ValuesIn(kPartCases),
                         [](const testing::TestParamInfo<PartCase> &info) { return std::string(info.param.name); });

} // namespace
