#include "ZipArchive_p.h"

#include <QFile>

#include <zip.h>

namespace excel::detail {

namespace {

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
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipArchive::open(const QString &path, QString *error)
{
    int code = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (m_archive)
        return true;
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

} // namespace excel::detail
