#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct zip;

namespace excel::detail {

// A zip archive opened for reading; entries are read as sequential devices, so a large entry
// is never held in memory whole.
class ZipArchive
{
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool open(const QString &path, QString *error);
    // Entry names compare without regard to case, as the package format asks.
    bool contains(const QString &name) const;
    // Null (with error) when the entry is missing or cannot be read.
    std::unique_ptr<QIODevice> openEntry(const QString &name, QString *error) const;

private:
    struct zip *m_archive = nullptr;
};

} // namespace excel::detail
