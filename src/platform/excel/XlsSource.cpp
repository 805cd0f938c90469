#include "XlsSource_p.h"

#include "CompoundFile_p.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <QtEndian>

#include <freexl.h>

namespace excel::detail {

namespace {

QString describe(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("its text is in an unsupported character set");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("the file is severely damaged");
    default:
        return QStringLiteral("the file is damaged or not a workbook (code %1)").arg(code);
    }
}

QVariant cellValue(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return QVariant();
    }
}

// The cells the size records (DIMENSION) of a workbook stream claim, all sheets together.
qint64 claimedCells(QByteArrayView stream)
{
    constexpr quint16 kDimension = 0x0200;
    constexpr quint16 kFilePass = 0x002F;
    qint64 cells = 0;
    qsizetype at = 0;
    while (at + 4 <= stream.size()) {
        const auto type = qFromLittleEndian<quint16>(stream.data() + at);
        const qsizetype length = qFromLittleEndian<quint16>(stream.data() + at + 2);
        const QByteArrayView data = stream.sliced(at + 4, std::min(length, stream.size() - at - 4));
        if (type == kFilePass)
            break; // the rest is enciphered; the library refuses such workbooks anyway
        if (type == kDimension && data.size() >= 14) { // rows as 32 bits
            cells += qint64(qFromLittleEndian<quint32>(data.data() + 4)) * qFromLittleEndian<quint16>(data.data() + 10);
        } else if (type == kDimension && data.size() >= 10) { // the older form, rows as 16 bits
            cells += qint64(qFromLittleEndian<quint16>(data.data() + 2)) * qFromLittleEndian<quint16>(data.data() + 6);
        }
        at += 4 + length;
    }
    return cells;
}

// False (with error) when the workbook's size records claim more cells than are read, or its
// container cannot be read. A file without a workbook stream is left for the library to refuse.
bool checkClaimedSize(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const uchar *mapped = file.map(0, file.size());
    const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size())
                                    : file.readAll();
    CompoundFile container;
    if (!container.open(bytes, error))
        return false;
    for (const auto name : {u"Workbook", u"Book"}) {
        QString damaged;
        const std::optional<QByteArray> stream = container.stream(QStringView(name), &damaged);
        if (!damaged.isEmpty()) {
            *error = damaged;
            return false;
        }
        if (!stream)
            continue;
        const qint64 cells = claimedCells(*stream);
        if (cells > XlsSource::kMaxClaimedCells) {
            *error = QStringLiteral("its sheets claim %1 cells, more than the %2 that are read")
                         .arg(cells)
                         .arg(XlsSource::kMaxClaimedCells);
            return false;
        }
        return true;
    }
    return true;
}

} // namespace

XlsSource::~XlsSource()
{
    if (m_handle)
        freexl_close(m_handle);
}

bool XlsSource::open(const QString &path, QString *error)
{
    if (!checkClaimedSize(path, error))
        return false;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    if (opened != FREEXL_OK) {
        *error = describe(opened);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("the workbook is protected by a password");
        return false;
    }
    unsigned int count = 0;
    const int counted = freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
    if (counted != FREEXL_OK) {
        *error = describe(counted);
        return false;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        const int named = freexl_get_worksheet_name(m_handle, (unsigned short)i, &name);
        if (named != FREEXL_OK) {
            *error = describe(named);
            return false;
        }
        m_names.append(QString::fromUtf8(name));
    }
    return true;
}

QStringList XlsSource::sheetNames() const
{
    return m_names;
}

bool XlsSource::readSheet(int index, SheetData *out, QString *error)
{
    out->name = m_names.at(index);
    out->rows.clear();
    out->merged.clear();
    unsigned int rows = 0;
    unsigned short columns = 0;
    int result = freexl_select_active_worksheet(m_handle, (unsigned short)index);
    if (result == FREEXL_OK)
        result = freexl_worksheet_dimensions(m_handle, &rows, &columns);
    if (result != FREEXL_OK) {
        *error = describe(result);
        return false;
    }
    SheetBuilder builder;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            result = freexl_get_cell_value(m_handle, row, column, &cell);
            if (result != FREEXL_OK) {
                *error = describe(result);
                return false;
            }
            if (!builder.set(int(row), int(column), cellValue(cell), error))
                return false;
        }
    }
    return builder.finish(out, error);
}

} // namespace excel::detail
