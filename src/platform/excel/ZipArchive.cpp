/*
 * Reads entries of a zip archive through libzip and rewrites chosen ones. A ZipArchive keeps one
 * read-only handle from a successful open until its destructor; openEntry streams an entry through
 * a ZipEntryDevice, while readEntry loads one whole within a size limit. Both use the handle
 * without testing it, so open must have returned true first. rewriteZipEntries works apart from
 * the class, with a writable handle of its own whose replacements zip_close writes together.
 */
#include "ZipArchive_p.h"

#include <QFile>

#include <zip.h>

namespace excel::detail {

namespace {

// Owns the libzip file handle it is given and closes it on destruction. The constructor already
// opens the device, so openEntry hands it out ready to read.
class ZipEntryDevice : public QIODevice
{
public:
    explicit ZipEntryDevice(zip_file_t *file)
        : m_file(file)
    {
        QIODevice::open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override { zip_fclose(m_file); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (read < 0) {
            setErrorString(QString::fromUtf8(zip_file_strerror(m_file)));
            return -1;
        }
        return read;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
};

} // namespace

ZipArchive::~ZipArchive()
{
    // Nothing is changed through this handle, so it is released without the writing step of
    // zip_close.
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipArchive::open(const QString &path, QString *error)
{
    int code = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (m_archive)
        return true;
    // A failed zip_open leaves no archive to ask, only a code. The text belongs to zipError and is
    // copied before zip_error_fini releases it.
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    *error = QString::fromUtf8(zip_error_strerror(&zipError));
    zip_error_fini(&zipError);
    return false;
}

bool ZipArchive::contains(const QString &name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

std::unique_ptr<QIODevice> ZipArchive::openEntry(const QString &name, QString *error) const
{
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        *error = QStringLiteral("the part \"%1\" is missing").arg(name);
        return nullptr;
    }
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        *error = QStringLiteral("the part \"%1\" cannot be read: %2")
                     .arg(name, QString::fromUtf8(zip_strerror(m_archive)));
        return nullptr;
    }
    return std::make_unique<ZipEntryDevice>(file);
}

bool ZipArchive::readEntry(const QString &name, qint64 mostBytes, QByteArray *content) const
{
    content->clear();
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    zip_stat_t stat;
    // The stated size is checked before memory is taken for it, and `stat` is read only once
    // zip_stat_index has filled it.
    if (index < 0 || zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > zip_uint64_t(mostBytes))
        return false;
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file)
        return false;
    // One byte more than the size told: an entry that holds more is not taken.
    content->resize(qsizetype(stat.size) + 1);
    qint64 total = 0;
    zip_int64_t read = 0;
    // zip_fread may return less than asked, hence the loop. For a stated size of 100 the buffer
    // has 101 bytes: a matching entry stops at 100, a longer one reaches 101 and is refused below.
    while (total < content->size() && (read = zip_fread(file, content->data() + total, zip_uint64_t(content->size() - total))) > 0)
        total += read;
    zip_fclose(file);
    if (read < 0 || total != qint64(stat.size)) {
        content->clear();
        return false;
    }
    content->resize(total);
    return true;
}

bool rewriteZipEntries(const QString &path, const QStringList &names,
                       const std::function<QByteArray(const QString &name, const QByteArray &content)> &edit,
                       QString *error)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        *error = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return false;
    }
    // The message is built first because zip_strerror needs the archive that zip_discard frees.
    // Discarding also drops the replacements made so far.
    const auto fail = [&](const QString &message) {
        *error = message + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    };
    // The new contents must live until the archive is written.
    QList<QByteArray> contents;
    contents.reserve(names.size());
    for (const QString &name : names) {
        const QByteArray utf8 = name.toUtf8();
        // Without ZIP_FL_NOCASE the name must match the stored case, unlike the lookups in
        // ZipArchive.
        const zip_int64_t index = zip_name_locate(archive, utf8.constData(), 0);
        zip_stat_t stat;
        if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return fail(QStringLiteral("the part \"%1\" is missing").arg(name));
        QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        const zip_int64_t read = file ? zip_fread(file, content.data(), stat.size) : -1;
        if (file)
            zip_fclose(file);
        // Catches a failed open, counted as -1, and a short read, which would leave uninitialised
        // bytes in `content`.
        if (read != zip_int64_t(stat.size))
            return fail(QStringLiteral("the part \"%1\" cannot be read").arg(name));
        contents << edit(name, content);
        // The final 0 tells libzip not to free the bytes; they stay owned by `contents`.
        zip_source_t *source = zip_source_buffer(archive, contents.last().constData(), zip_uint64_t(contents.last().size()), 0);
        if (!source)
            return fail(QStringLiteral("the part \"%1\" cannot be written").arg(name));
        // On success the archive takes over the source; after a failure it must still be freed
        // here.
        if (zip_file_replace(archive, zip_uint64_t(index), source, 0) != 0) {
            zip_source_free(source);
            return fail(QStringLiteral("the part \"%1\" cannot be written").arg(name));
        }
    }
    // After a failed zip_close the handle is still valid, so `fail` can read its error and discard
    // it.
    if (zip_close(archive) != 0)
        return fail(QStringLiteral("the workbook cannot be written"));
    return true;
}

} // namespace excel::detail
