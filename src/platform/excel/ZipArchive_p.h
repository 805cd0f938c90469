#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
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
    // The whole content of the entry when it holds at most `mostBytes`; false when it is missing,
    // larger or cannot be read.
    bool readEntry(const QString &name, qint64 mostBytes, QByteArray *content) const;

private:
    struct zip *m_archive = nullptr;
};

// Rewrites entries of the zip archive at `path`: `edit` gets the named entry's content and returns
// its new one. The archive is replaced only when every entry could be rewritten; false (with
// error) leaves the file as it was.
bool rewriteZipEntries(const QString &path, const QStringList &names,
                       const std::function<QByteArray(const QString &name, const QByteArray &content)> &edit,
                       QString *error);

} // namespace excel::detail
