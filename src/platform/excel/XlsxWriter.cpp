#include "XlsxWriter.h"

#include "DisplayWidth_p.h"

#include "core/VbValue.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QTime>

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace excel {

namespace {

// The most characters one cell holds.
constexpr int kMaxCellText = 32767;
// Widths are in characters of the default font; the format allows up to 255.
constexpr double kMaxColumnWidth = 255.0;
constexpr double kColumnPadding = 2.0;

lxw_color_t toLxwColor(const QColor &color)
{
    return lxw_color_t(color.rgb() & 0xFFFFFF);
}

QString textForCell(const QString &text)
{
    if (text.size() <= kMaxCellText)
        return text;
    int length = kMaxCellText;
    if (text.at(length - 1).isHighSurrogate())
        --length; // do not split a character in two
    return text.left(length);
}

} // namespace

struct XlsxWriter::Private
{
    lxw_workbook *workbook = nullptr;
    // The workbook is written beside the target and moved over it only once complete, so a
    // failed save leaves neither a broken file nor a damaged earlier one.
    QString targetPath;
    QString partPath;
    lxw_worksheet *sheet = nullptr;
    // Widest content per column, per sheet, in display units.
    QList<QPair<lxw_worksheet *, QMap<int, double>>> widths;
    lxw_format *dateFormat = nullptr;
    lxw_format *dateTimeFormat = nullptr;
    lxw_format *timeFormat = nullptr;
    QHash<QRgb, lxw_format *> headerFormats;
    QColor headerFill = QColor(0xCC, 0xCC, 0xFF);
    int currentRow = 0;
    bool failed = false;
    QString error;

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
            const lxw_error valid = workbook_validate_sheet_name(workbook, utf8.constData());
            if (valid != LXW_NO_ERROR)
                return check(valid, QStringLiteral("Sheet name \"%1\"").arg(name));
        }
        lxw_worksheet *added = workbook_add_worksheet(workbook, name.isEmpty() ? nullptr : utf8.constData());
        if (!added)
            return fail(QStringLiteral("Could not add the sheet \"%1\"").arg(name));
        sheet = added;
        widths.append(qMakePair(added, QMap<int, double>()));
        currentRow = 0;
        return true;
    }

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

    bool writeDateTime(int row, int column, const QDate &date, const QTime &time, lxw_format *format,
                       const QString &shown)
    {
        // The format counts days from 1900; earlier dates can only be kept as their text.
        if (date.year() < 1900 || date.year() > 9999)
            return writeText(row, column, shown, nullptr);
        lxw_datetime value{date.year(), date.month(), date.day(), time.hour(), time.minute(),
                           time.second() + time.msec() / 1000.0};
        noteWidth(column, shown.size());
        return check(worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &value, format),
                     QStringLiteral("Writing a date"));
    }

    bool writeValue(int row, int column, const QVariant &value)
    {
        if (row < 0 || column < 0 || row >= LXW_ROW_MAX || column >= LXW_COL_MAX)
            return fail(QStringLiteral("Cell %1, %2 lies outside the sheet").arg(row).arg(column));
        if (value.isNull() || !value.isValid())
            return true;
        if (vb::IsNumberVariant(value)) {
            const double number = value.toDouble();
            if (!std::isfinite(number))
                return writeText(row, column, value.toString(), nullptr);
            noteWidth(column, QString::number(number, 'g', 11).size());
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

    void fitColumns()
    {
        for (const auto &[target, columns] : std::as_const(widths)) {
            for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
                const double width = std::min(kMaxColumnWidth, it.value() + kColumnPadding);
                worksheet_set_column(target, lxw_col_t(it.key()), lxw_col_t(it.key()), width, nullptr);
            }
        }
    }

    void discardPart()
    {
        if (!partPath.isEmpty())
            QFile::remove(partPath);
    }

    void reset()
    {
        workbook = nullptr;
        targetPath.clear();
        partPath.clear();
        sheet = nullptr;
        widths.clear();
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
    d->failed = false;
    d->error.clear();
    if (path.isEmpty())
        return d->fail(QStringLiteral("No file name given"));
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
    const QString target = d->targetPath;
    const QString part = d->partPath;
    const lxw_error result = workbook_close(d->workbook);
    const bool written = result == LXW_NO_ERROR;
    const bool earlierFailure = d->failed;
    if (!written || earlierFailure)
        d->discardPart();
    d->reset();
    if (earlierFailure)
        return false; // keep the first error: it is the cause
    if (!written)
        return d->check(result, QStringLiteral("Saving \"%1\"").arg(target));
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(),
                            renameError);
    if (renameError) {
        QFile::remove(part);
        return d->fail(QStringLiteral("Saving \"%1\": %2").arg(target, QString::fromStdString(renameError.message())));
    }
    return true;
}

QString XlsxWriter::errorString() const
{
    return d->error;
}

} // namespace excel
