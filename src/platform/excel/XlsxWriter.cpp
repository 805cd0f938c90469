/*
 * Turns rows of variants into an xlsx file through libxlsxwriter, which gathers the cells until
 * the workbook is closed. Writing calls check a shared state first, then pass each value to a
 * typed write that also notes the column's width and, for some doubles, an exact replacement text.
 * Closing uses both records: widths are set before the library writes its file, number texts are
 * patched into the sheets' XML afterwards. The file is built under a temporary name and moved over
 * the target as the last step. After a failure, writes are refused until a new workbook is opened.
 */
#include "XlsxWriter.h"

#include "DisplayWidth_p.h"
#include "ZipArchive_p.h"

#include "core/FileInPlace.h"
#include "core/VbValue.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QTime>

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace excel {

namespace {

// The most characters one cell holds.
constexpr int kMaxCellText = 32767;
// Widths are in characters of the default font; the format allows up to 255.
constexpr double kMaxColumnWidth = 255.0;
// Added to the widest content of a column, so a date of 10 characters gives a column 12 wide.
constexpr double kColumnPadding = 2.0;

// QColor::rgb() carries an opaque alpha in its top byte, while the library takes plain RGB:
// 0xFFCCCCFF becomes 0xCCCCFF.
lxw_color_t toLxwColor(const QColor &color)
{
    return lxw_color_t(color.rgb() & 0xFFFFFF);
}

// Length is counted in UTF-16 units, as QString stores them. A longer text comes back with 32,767
// units, or 32,766 when the cut would fall between the two halves of a surrogate pair.
QString textForCell(const QString &text)
{
    if (text.size() <= kMaxCellText)
        return text;
    int length = kMaxCellText;
    if (text.at(length - 1).isHighSurrogate())
        --length; // do not split a character in two
    return text.left(length);
}

// The significant digits of a number text, without leading and trailing zeros: "0.0500E+02" gives
// "5". Fills `digits` (of at least 40 characters) and answers how many.
int significantDigits(const char *begin, const char *end, char *digits)
{
    int count = 0;
    // Sign and decimal point are skipped and the scan ends at the exponent, so magnitude is lost:
    // "100" and "0.01" both give "1". The result compares digits, not values.
    for (const char *p = begin; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9' && (count > 0 || *p != '0') && count < 40)
            digits[count++] = *p;
    }
    while (count > 0 && digits[count - 1] == '0')
        --count;
    return count;
}

// The library writes a number with 16 significant digits, which is too few for some doubles
// (0.30000000000000004 comes back as 0.3) and more than needed for others. Answers the text the
// cell must hold instead, its shortest exact form, or nothing when the library's text is that.
QByteArray numberTextToMend(double number)
{
    char written[40];
    const int length = std::snprintf(written, sizeof written, "%.16G", number); // as the library does
    double back = 0;
    // Read in the "C" locale: a text that a locale made with a decimal comma is mended too.
    const std::from_chars_result read = std::from_chars(written, written + length, back);
    char shortest[40];
    const std::to_chars_result exact =
        std::to_chars(shortest, shortest + sizeof shortest, number, std::chars_format::scientific);
    // Reading back equal is not enough to keep the library's text. The smallest double prints as
    // 4.940656458412465E-324 and reads back exactly, yet its shortest form is 5E-324, so the
    // digits are compared as well.
    char writtenDigits[40];
    char exactDigits[40];
    const int writtenCount = significantDigits(written, written + length, writtenDigits);
    const int exactCount = significantDigits(shortest, exact.ptr, exactDigits);
    // The whole text must have been consumed: with a decimal comma, parsing "0,5" stops at the
    // comma and the text counts as unfit. For 0.1 + 0.2 the written "0.3" reads back as another
    // double, so "0.30000000000000004" is returned.
    if (read.ec == std::errc() && read.ptr == written + length && back == number && writtenCount == exactCount
        && std::equal(writtenDigits, writtenDigits + writtenCount, exactDigits))
        return QByteArray();
    return QString::number(number, 'G', QLocale::FloatingPointShortest).toLatin1();
}

// The reference of a cell in the sheet's XML: "A1" for row 0, column 0.
QByteArray cellReference(int row, int column)
{
    QByteArray letters;
    // Column letters have no zero digit, hence the 1-based count and the c - 1 in each step.
    // Column 27 starts with c = 28, which gives 'B', then c = 1, which gives 'A': "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(char('A' + (c - 1) % 26));
    return letters + QByteArray::number(row + 1);
}

// Puts the mended number texts into a sheet's XML, where the library wrote each cell as
// <c r="REF" ...><v>TEXT</v></c>.
QByteArray mendNumberCells(const QByteArray &xml, const QHash<QByteArray, QByteArray> &texts)
{
    static const QByteArray cellStart("<c r=\"");
    QByteArray mended;
    mended.reserve(xml.size() + texts.size() * 4);
    // Everything before this offset has been copied or replaced. Unchanged stretches are copied in
    // one piece when the next mended cell is found, and the rest after the loop.
    qsizetype copied = 0;
    for (qsizetype at = xml.indexOf(cellStart); at >= 0; at = xml.indexOf(cellStart, at)) {
        const qsizetype refStart = at + cellStart.size();
        const qsizetype refEnd = xml.indexOf('"', refStart);
        if (refEnd < 0)
            break;
        // Moves the search past this reference, so each `continue` below goes on to the next cell
        // instead of finding the same one again.
        at = refEnd;
        const auto text = texts.constFind(xml.mid(refStart, refEnd - refStart));
        if (text == texts.cend())
            continue;
        const qsizetype cellEnd = xml.indexOf("</c>", refEnd);
        const qsizetype valueStart = xml.indexOf("<v>", refEnd);
        const qsizetype valueEnd = valueStart < 0 ? -1 : xml.indexOf("</v>", valueStart);
        // A value that ends after the nearest </c> belongs to a later cell and must not be
        // overwritten with this cell's text.
        if (cellEnd < 0 || valueStart < 0 || valueEnd < 0 || valueEnd > cellEnd)
            continue;
        // The 3 keeps the "<v>" tag itself. Setting `copied` to the start of "</v>" then drops the
        // old text between the tags.
        mended.append(xml.constData() + copied, valueStart + 3 - copied);
        mended.append(*text);
        copied = valueEnd;
        at = valueEnd;
    }
    mended.append(xml.constData() + copied, xml.size() - copied);
    return mended;
}

} // namespace

// The state of the workbook in progress. `widths` and `numberTexts` gain one entry per added
// sheet, in step, so their last entries belong to the current sheet. The sheet and format pointers
// are owned by the library's workbook and end with it.
struct XlsxWriter::Private
{
    // Not null exactly while a workbook is open; workbook_close() frees it.
    lxw_workbook *workbook = nullptr;
    // The workbook is written beside the target and moved over it only once complete, so a
    // failed save leaves neither a broken file nor a damaged earlier one.
    QString targetPath;
    QString partPath;
    lxw_worksheet *sheet = nullptr;
    // Widest content per column, per sheet, in display units.
    QList<QPair<lxw_worksheet *, QMap<int, double>>> widths;
    // Per sheet, in the order added: the number cells whose text is mended after the library has
    // written the workbook, by cell reference.
    QList<QHash<QByteArray, QByteArray>> numberTexts;
    lxw_format *dateFormat = nullptr;
    lxw_format *dateTimeFormat = nullptr;
    lxw_format *timeFormat = nullptr;
    QHash<QRgb, lxw_format *> headerFormats;
    QColor headerFill = QColor(0xCC, 0xCC, 0xFF);
    int currentRow = 0;
    // Set by fail() and cleared by open(). It outlives reset(), as does `error`, so the cause can
    // still be asked for after closing.
    bool failed = false;
    QString error;

    // Always answers false, so that a caller can record the error and return in one statement.
    bool fail(const QString &message)
    {
        failed = true;
        error = message;
        return false;
    }

    bool check(lxw_error result, const QString &what)
    {
        if (result == LXW_NO_ERROR)
            return true;
        return fail(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(result))));
    }

    // Must pass before anything touches `workbook`. After a failure it refuses without setting a
    // new message, which keeps the first cause.
    bool usable()
    {
        if (failed)
            return false;
        if (!workbook)
            return fail(QStringLiteral("No workbook is open"));
        return true;
    }

    bool ensureSheet()
    {
        return sheet || addSheet(QString());
    }

    bool addSheet(const QString &name)
    {
        const QByteArray utf8 = name.toUtf8();
        if (!name.isEmpty()) {
            // Checked beforehand so that the message carries the library's reason;
            // workbook_add_worksheet() answers just null on failure. An empty name skips this and
            // is passed as null, which makes the library choose one.
            const lxw_error valid = workbook_validate_sheet_name(workbook, utf8.constData());
            if (valid != LXW_NO_ERROR)
                return check(valid, QStringLiteral("Sheet name \"%1\"").arg(name));
        }
        lxw_worksheet *added = workbook_add_worksheet(workbook, name.isEmpty() ? nullptr : utf8.constData());
        if (!added)
            return fail(QStringLiteral("Could not add the sheet \"%1\"").arg(name));
        sheet = added;
        // Both lists are extended only after the library has accepted the sheet. A position in
        // them is therefore also the sheet's position in the workbook, which mendNumbers() turns
        // into a part name.
        widths.append(qMakePair(added, QMap<int, double>()));
        numberTexts.append(QHash<QByteArray, QByteArray>());
        currentRow = 0;
        return true;
    }

    // Creates the format on first use and keeps it in the slot, so that all cells of a kind share
    // one format per workbook.
    lxw_format *numberFormat(lxw_format **slot, const char *pattern)
    {
        if (!*slot) {
            *slot = workbook_add_format(workbook);
            format_set_num_format(*slot, pattern);
        }
        return *slot;
    }

    lxw_format *headerFormat()
    {
        // One format per fill colour: changing the fill between header rows adds a format and
        // leaves rows already written as they are.
        const QRgb key = headerFill.rgb();
        lxw_format *format = headerFormats.value(key);
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_bold(format);
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, toLxwColor(headerFill));
            headerFormats.insert(key, format);
        }
        return format;
    }

    // Needs a current sheet. The width never shrinks: overwriting a long text with a short one
    // keeps the column wide.
    void noteWidth(int column, double units)
    {
        double &widest = widths.last().second[column];
        widest = std::max(widest, units);
    }

    bool writeText(int row, int column, const QString &text, lxw_format *format, double widthScale = 1.0)
    {
        const QString cut = textForCell(text);
        noteWidth(column, detail::displayWidth(cut) * widthScale);
        return check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), cut.toUtf8().constData(),
                                            format),
                     QStringLiteral("Writing a text"));
    }

    // `shown` is the value as the cell displays it. It gives the column width, and is itself the
    // cell's content for years outside 1900 to 9999.
    bool writeDateTime(int row, int column, const QDate &date, const QTime &time, lxw_format *format,
                       const QString &shown)
    {
        // The format counts days from 1900; earlier dates can only be kept as their text.
        if (date.year() < 1900 || date.year() > 9999)
            return writeText(row, column, shown, nullptr);
        // Milliseconds become part of the seconds: 5 s and 250 ms give 5.25.
        lxw_datetime value{date.year(), date.month(), date.day(), time.hour(), time.minute(),
                           time.second() + time.msec() / 1000.0};
        noteWidth(column, shown.size());
        return check(worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &value, format),
                     QStringLiteral("Writing a date"));
    }

    bool writeValue(int row, int column, const QVariant &value)
    {
        // Comes before the casts to the library's unsigned row and column types, in which -1 would
        // turn into a large number.
        if (row < 0 || column < 0 || row >= LXW_ROW_MAX || column >= LXW_COL_MAX)
            return fail(QStringLiteral("Cell %1, %2 lies outside the sheet").arg(row).arg(column));
        // A replacement text left from an earlier number would otherwise be patched into whatever
        // the cell holds now, such as the shared-string index of a text.
        QHash<QByteArray, QByteArray> &mends = numberTexts.last();
        if (!mends.isEmpty())
            mends.remove(cellReference(row, column)); // the cell is written anew
        if (value.isNull() || !value.isValid())
            return true;
        if (vb::IsNumberVariant(value)) {
            const double number = value.toDouble();
            if (!std::isfinite(number))
                return writeText(row, column, value.toString(), nullptr);
            // Measured with at most 11 significant digits, not the stored precision:
            // 0.30000000000000004 counts as "0.3", 3 characters.
            noteWidth(column, QString::number(number, 'g', 11).size());
            const QByteArray mended = numberTextToMend(number);
            if (!mended.isEmpty())
                mends.insert(cellReference(row, column), mended);
            return check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), number, nullptr),
                         QStringLiteral("Writing a number"));
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            noteWidth(column, 5); // "FALSE"
            return check(worksheet_write_boolean(sheet, lxw_row_t(row), lxw_col_t(column), value.toBool() ? 1 : 0,
                                                 nullptr),
                         QStringLiteral("Writing a boolean"));
        case QMetaType::QDate: {
            const QDate date = value.toDate();
            // An invalid date writes nothing and is not an error; the row goes on with the next
            // column.
            if (!date.isValid())
                return true;
            return writeDateTime(row, column, date, QTime(0, 0), numberFormat(&dateFormat, "yyyy-mm-dd"),
                                 date.toString(Qt::ISODate));
        }
        case QMetaType::QDateTime: {
            const QDateTime stamp = value.toDateTime();
            if (!stamp.isValid())
                return true;
            return writeDateTime(row, column, stamp.date(), stamp.time(),
                                 numberFormat(&dateTimeFormat, "yyyy-mm-dd hh:mm:ss"),
                                 stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        case QMetaType::QTime: {
            const QTime time = value.toTime();
            if (!time.isValid())
                return true;
            // With a zero date the library stores just the fraction of a day, so 12:00 becomes
            // 0.5.
            lxw_datetime clock{0, 0, 0, time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
            noteWidth(column, 8);
            return check(worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &clock,
                                                  numberFormat(&timeFormat, "hh:mm:ss")),
                         QStringLiteral("Writing a time"));
        }
        case QMetaType::QByteArray:
            return true;
        default:
            return writeText(row, column, value.toString(), nullptr);
        }
    }

    // Has to run before workbook_close(), which writes the widths out. Columns without noted
    // content keep the default width; a text 300 units wide is limited to 255.
    void fitColumns()
    {
        for (const auto &[target, columns] : std::as_const(widths)) {
            for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
                const double width = std::min(kMaxColumnWidth, it.value() + kColumnPadding);
                worksheet_set_column(target, lxw_col_t(it.key()), lxw_col_t(it.key()), width, nullptr);
            }
        }
    }

    // Puts the exact texts of the numbers that the library wrote too short into the saved part.
    bool mendNumbers(const QString &part)
    {
        QStringList names;
        QHash<QString, int> sheetOf;
        // Sheets without replacement texts are left out, so their parts are not rewritten. Entry 0
        // belongs to sheet1.xml, and `sheetOf` leads from the part name back to the entry.
        for (int i = 0; i < numberTexts.size(); ++i) {
            if (numberTexts.at(i).isEmpty())
                continue;
            // The library names the sheets' parts by their order.
            const QString name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
            names << name;
            sheetOf.insert(name, i);
        }
        if (names.isEmpty())
            return true;
        QString problem;
        if (detail::rewriteZipEntries(part, names,
                                      [&](const QString &name, const QByteArray &xml) {
                                          return mendNumberCells(xml, numberTexts.at(sheetOf.value(name)));
                                      },
                                      &problem))
            return true;
        return fail(QStringLiteral("Writing the numbers: %1").arg(problem));
    }

    void discardPart()
    {
        if (!partPath.isEmpty())
            QFile::remove(partPath);
    }

    // Forgets the pointers that workbook_close() has made invalid, and the paths. `failed`,
    // `error` and `headerFill` stay, so the chosen fill also applies to the next workbook.
    void reset()
    {
        workbook = nullptr;
        targetPath.clear();
        partPath.clear();
        sheet = nullptr;
        widths.clear();
        numberTexts.clear();
        dateFormat = dateTimeFormat = timeFormat = nullptr;
        headerFormats.clear();
        currentRow = 0;
    }
};

XlsxWriter::XlsxWriter()
    : d(std::make_unique<Private>())
{
}

XlsxWriter::~XlsxWriter()
{
    if (d->workbook) {
        // Closing is what frees the workbook, but it also writes the temporary file, which is
        // therefore removed right after. The target is not touched.
        workbook_close(d->workbook);
        d->discardPart();
    }
}

bool XlsxWriter::open(const QString &path)
{
    if (d->workbook) {
        // Refused without spoiling the workbook that is being written.
        d->error = QStringLiteral("A workbook is already open");
        return false;
    }
    // A new start clears an earlier failure, so one writer can produce several workbooks in turn.
    d->failed = false;
    d->error.clear();
    if (path.isEmpty())
        return d->fail(QStringLiteral("No file name given"));
    // The random number is padded to eight hex digits: for 255, "a.xlsx" is written as
    // "a.xlsx.part-000000ff".
    d->partPath = path + QStringLiteral(".part-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    d->workbook = workbook_new(QFile::encodeName(d->partPath).constData());
    if (!d->workbook) {
        d->partPath.clear();
        return d->fail(QStringLiteral("Could not start a workbook for \"%1\"").arg(path));
    }
    d->targetPath = path;
    return true;
}

bool XlsxWriter::isOpen() const
{
    return d->workbook != nullptr;
}

bool XlsxWriter::addSheet(const QString &name)
{
    return d->usable() && d->addSheet(name);
}

void XlsxWriter::setHeaderFill(const QColor &fill)
{
    d->headerFill = fill;
}

QColor XlsxWriter::headerFill() const
{
    return d->headerFill;
}

bool XlsxWriter::writeHeaderRow(const QStringList &captions)
{
    if (!d->usable() || !d->ensureSheet())
        return false;
    lxw_format *format = d->headerFormat();
    for (int column = 0; column < captions.size(); ++column) {
        // Bold text is a little wider than the content font.
        if (!d->writeText(d->currentRow, column, captions.at(column), format, 1.1))
            return false;
    }
    ++d->currentRow;
    return true;
}

// An empty list still moves to the next row and so leaves a blank one. When a value fails, the row
// is not advanced and the cells before it have already been handed to the library.
bool XlsxWriter::writeRow(const QVariantList &values)
{
    if (!d->usable() || !d->ensureSheet())
        return false;
    for (int column = 0; column < values.size(); ++column) {
        if (!d->writeValue(d->currentRow, column, values.at(column)))
            return false;
    }
    ++d->currentRow;
    return true;
}

bool XlsxWriter::writeCell(int row, int column, const QVariant &value)
{
    // The order matters: a sheet can be added only to an open workbook, and writeValue() relies on
    // a current sheet.
    return d->usable() && d->ensureSheet() && d->writeValue(row, column, value);
}

int XlsxWriter::currentRow() const
{
    return d->currentRow;
}

bool XlsxWriter::close()
{
    if (!d->workbook)
        return d->fail(QStringLiteral("No workbook is open"));
    d->fitColumns();
    // Copied because reset() clears both paths before the final move needs them.
    const QString target = d->targetPath;
    const QString part = d->partPath;
    const lxw_error result = workbook_close(d->workbook);
    const bool written = result == LXW_NO_ERROR;
    const bool earlierFailure = d->failed;
    // Mending needs a complete archive, and is skipped after an earlier failure so that its own
    // message cannot replace the first one.
    const bool mended = written && !earlierFailure && d->mendNumbers(part);
    if (!written || earlierFailure || !mended)
        d->discardPart();
    // Follows discardPart(), which still needs the part's path, and precedes every return below:
    // the writer is closed whether or not saving worked.
    d->reset();
    if (earlierFailure)
        return false; // keep the first error: it is the cause
    if (!written)
        return d->check(result, QStringLiteral("Saving \"%1\"").arg(target));
    if (!mended)
        return false; // the error says why
    // The target changes only here, once the part is written and mended.
    if (const std::error_code renameError = putFileInPlace(part, target))
        return d->fail(QStringLiteral("Saving \"%1\": %2").arg(target, QString::fromStdString(renameError.message())));
    return true;
}

QString XlsxWriter::errorString() const
{
    return d->error;
}

} // namespace excel
