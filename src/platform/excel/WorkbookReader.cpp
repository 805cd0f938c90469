#include "WorkbookReader.h"

#include "XlsSource_p.h"
#include "XlsxSource_p.h"

#include <QFile>

namespace excel {

namespace {

enum class FileKind { Unknown, Xlsx, Xls };

FileKind kindOfFile(QFile &file)
{
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return FileKind::Xlsx;
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return FileKind::Xls;
    return FileKind::Unknown;
}

} // namespace

QVariant SheetData::value(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows.at(row).size())
        return QVariant();
    return rows.at(row).at(column);
}

struct WorkbookReader::Private
{
    std::unique_ptr<detail::WorkbookSource> source;
    QString error;

    bool fail(const QString &message)
    {
        error = message;
        return false;
    }
};

WorkbookReader::WorkbookReader()
    : d(std::make_unique<Private>())
{
}

WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::open(const QString &path)
{
    close();
    d->error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return d->fail(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    const FileKind kind = kindOfFile(file);
    file.close();

    QString why;
    std::unique_ptr<detail::WorkbookSource> source;
    if (kind == FileKind::Xlsx) {
        auto xlsx = std::make_unique<detail::XlsxSource>();
        if (xlsx->open(path, &why))
            source = std::move(xlsx);
    } else if (kind == FileKind::Xls) {
        auto xls = std::make_unique<detail::XlsSource>();
        if (xls->open(path, &why))
            source = std::move(xls);
    } else {
        why = QStringLiteral("it is neither an xlsx nor an xls workbook");
    }
    if (!source)
        return d->fail(QStringLiteral("Cannot read \"%1\": %2").arg(path, why));
    d->source = std::move(source);
    return true;
}

void WorkbookReader::close()
{
    d->source.reset();
}

QStringList WorkbookReader::sheetNames() const
{
    return d->source ? d->source->sheetNames() : QStringList();
}

bool WorkbookReader::readSheet(int index, SheetData *out)
{
    d->error.clear();
    if (!d->source)
        return d->fail(QStringLiteral("No workbook is open"));
    const QStringList names = d->source->sheetNames();
    if (index < 0 || index >= names.size())
        return d->fail(QStringLiteral("There is no sheet %1").arg(index + 1));
    QString why;
    if (!d->source->readSheet(index, out, &why))
        return d->fail(QStringLiteral("Cannot read the sheet \"%1\": %2").arg(names.at(index), why));
    return true;
}

bool WorkbookReader::readSheet(const QString &name, SheetData *out)
{
    if (!d->source)
        return d->fail(QStringLiteral("No workbook is open"));
    const QStringList names = sheetNames();
    int index = 0;
    while (index < names.size() && names.at(index).compare(name, Qt::CaseInsensitive) != 0)
        ++index;
    if (index == names.size())
        return d->fail(QStringLiteral("There is no sheet \"%1\"").arg(name));
    return readSheet(index, out);
}

QString WorkbookReader::errorString() const
{
    return d->error;
}

} // namespace excel
