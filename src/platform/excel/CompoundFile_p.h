#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace excel::detail {

// A compound document (the container of legacy workbooks), read from bytes in memory: just enough
// to read one stream whole. Every sector number and size in it is checked against the bytes, so a
// damaged or forged file gives an error, never a read outside them or an endless sector chain.
class CompoundFile
{
public:
    // The bytes must outlive the object. False (with error) when they are no compound document.
    bool open(QByteArrayView bytes, QString *error);

    // The stream of that name (compared without regard to case) anywhere in the document; nothing
    // when there is none, or (with error) when its sectors are damaged.
    std::optional<QByteArray> stream(QStringView name, QString *error) const;

private:
    using Table = std::vector<quint32>;

    // The bytes of the chain of sectors from `start` in a sector table, at most `limit` bytes.
    // `sector` gives the bytes of one sector, or an empty view when it lies outside the file.
    template<typename SectorBytes>
    std::optional<QByteArray> readChain(const Table &table, quint32 start, qint64 limit, SectorBytes sector) const;
    std::optional<QByteArray> readRegular(quint32 start, qint64 limit) const;
    // The sector numbers held by the chain from `start`, as one table.
    std::optional<Table> readTable(quint32 start) const;
    QByteArrayView regularSector(quint32 sector) const;

    QByteArrayView m_bytes;
    qsizetype m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = 0;
    Table m_fat;
    QByteArray m_directory;
};

} // namespace excel::detail
