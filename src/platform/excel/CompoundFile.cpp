/*
 * Copies one named stream out of a compound document held in memory. Opening comes first: it
 * checks the header, joins the scattered sector table into m_fat, then uses that table to read the
 * directory. A stream lookup scans the directory and follows the stream's chain, through m_fat for
 * large streams or a second table of 64-byte pieces for small ones. Both routes share one chain
 * walker, which copies the bytes, so results don't depend on the caller's buffer.
 */
#include "CompoundFile_p.h"

#include <QtEndian>

namespace excel::detail {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kLastRegularSector = 0xFFFFFFFA; // above: special marks, never a sector
constexpr qsizetype kHeaderSize = 512;
// These fill the header exactly: they start at 0x4C (76), and 76 + 109 * 4 = 512.
constexpr qsizetype kHeaderFatEntries = 109;
constexpr qsizetype kDirectoryEntrySize = 128;
constexpr qsizetype kMiniSectorSize = 64;
constexpr quint8 kStreamEntry = 2;
constexpr quint8 kRootEntry = 5;

const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Does no bounds check, so the caller must have made sure that the bytes read exist.
quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

QString damaged(const char *what)
{
    return QStringLiteral("the file's container is damaged (%1)").arg(QLatin1String(what));
}

} // namespace

bool CompoundFile::open(QByteArrayView bytes, QString *error)
{
    m_bytes = bytes;
    if (bytes.size() < kHeaderSize || !bytes.startsWith(QByteArrayView(kSignature, 8))) {
        *error = damaged("no header");
        return false;
    }
    const quint16 sectorShift = u16(bytes, 0x1E);
    // Only sectors of 512 (shift 9) or 4096 bytes (shift 12) are accepted, and the small-piece
    // shift must be 6 to agree with kMiniSectorSize.
    if ((sectorShift != 9 && sectorShift != 12) || u16(bytes, 0x20) != 6) {
        *error = damaged("sector size");
        return false;
    }
    m_sectorSize = qsizetype(1) << sectorShift;
    m_miniCutoff = u32(bytes, 0x38);
    m_miniFatStart = u32(bytes, 0x3C);

    // The sectors of the sector table: the first ones listed in the header, the rest in a chain of
    // table-list sectors. There cannot be more of them than the file has sectors.
    const qsizetype fileSectors = std::max<qsizetype>(0, bytes.size() / m_sectorSize - 1); // after the header
    std::vector<quint32> fatSectors;
    for (qsizetype i = 0; i < kHeaderFatEntries; ++i) {
        const quint32 sector = u32(bytes, 0x4C + 4 * i);
        if (sector <= kLastRegularSector)
            fatSectors.push_back(sector);
    }
    quint32 listSector = u32(bytes, 0x44);
    // The step limit stops a list that links back to itself, and the size limit stops fatSectors
    // from outgrowing the file.
    for (qsizetype steps = 0; listSector <= kLastRegularSector; ++steps) {
        const QByteArrayView list = regularSector(listSector);
        if (list.isEmpty() || steps >= fileSectors || qsizetype(fatSectors.size()) > fileSectors) {
            *error = damaged("sector table list");
            return false;
        }
        // The last number in a list sector links to the next one: with 512 bytes, 127 entries come
        // first and the link is at offset 508.
        const qsizetype entries = m_sectorSize / 4 - 1;
        for (qsizetype i = 0; i < entries; ++i) {
            const quint32 sector = u32(list, 4 * i);
            if (sector <= kLastRegularSector)
                fatSectors.push_back(sector);
        }
        listSector = u32(list, 4 * entries);
    }
    // Checked again because a document without list sectors never enters the loop above.
    if (qsizetype(fatSectors.size()) > fileSectors) {
        *error = damaged("sector table size");
        return false;
    }
    for (const quint32 sector : fatSectors) {
        const QByteArrayView part = regularSector(sector);
        if (part.isEmpty()) {
            *error = damaged("sector table");
            return false;
        }
        for (qsizetype i = 0; i < m_sectorSize; i += 4)
            m_fat.push_back(u32(part, i));
    }

    // Needs m_fat complete. No length is passed for the directory, so -1 reads to the end of its
    // chain.
    std::optional<QByteArray> directory = readRegular(u32(bytes, 0x30), -1);
    if (!directory || directory->size() < kDirectoryEntrySize) {
        *error = damaged("directory");
        return false;
    }
    m_directory = *directory;
    return true;
}

QByteArrayView CompoundFile::regularSector(quint32 sector) const
{
    // Sector 0 follows the header's sector, hence the + 1: with 512-byte sectors, sector 2 starts
    // at 1536. The sum is 64-bit so that a large sector number can't wrap round.
    const qint64 offset = (qint64(sector) + 1) * m_sectorSize;
    if (sector > kLastRegularSector || offset + m_sectorSize > m_bytes.size())
        return QByteArrayView();
    return m_bytes.sliced(offset, m_sectorSize);
}

template<typename SectorBytes>
std::optional<QByteArray> CompoundFile::readChain(const Table &table, quint32 start, qint64 limit,
                                                  SectorBytes sector) const
{
    QByteArray out;
    // A chain visits each sector at most once; a sector seen before is a loop.
    std::vector<bool> visited(table.size());
    for (quint32 at = start; at != kEndOfChain; at = table[at]) {
        // Stops once enough is read, whatever the chain says next. A limit of 1000 takes two
        // 512-byte sectors and is cut to 1000 below; a limit of 0 never looks at the start sector.
        if (limit >= 0 && out.size() >= limit)
            break;
        const QByteArrayView bytes = sector(at);
        // The size test must precede visited[at], and it also protects the table[at] lookup that
        // moves the loop on.
        if (bytes.isEmpty() || at >= table.size() || visited[at])
            return std::nullopt;
        visited[at] = true;
        out.append(bytes);
    }
    if (limit >= 0) {
        // The chain ended before the promised size, so a short stream is an error and not a
        // partial result.
        if (out.size() < limit)
            return std::nullopt;
        out.truncate(limit);
    }
    return out;
}

std::optional<QByteArray> CompoundFile::readRegular(quint32 start, qint64 limit) const
{
    return readChain(m_fat, start, limit, [this](quint32 at) { return regularSector(at); });
}

std::optional<CompoundFile::Table> CompoundFile::readTable(quint32 start) const
{
    const std::optional<QByteArray> bytes = readRegular(start, -1);
    if (!bytes)
        return std::nullopt;
    Table table;
    table.reserve(size_t(bytes->size() / 4));
    for (qsizetype i = 0; i + 4 <= bytes->size(); i += 4)
        table.push_back(u32(*bytes, i));
    return table;
}

std::optional<QByteArray> CompoundFile::stream(QStringView name, QString *error) const
{
    for (qsizetype at = 0; at + kDirectoryEntrySize <= m_directory.size(); at += kDirectoryEntrySize) {
        const QByteArrayView entry = QByteArrayView(m_directory).sliced(at, kDirectoryEntrySize);
        const qsizetype nameBytes = u16(entry, 0x40);
        // The name length is in bytes and includes the closing zero: a four-letter name has 10,
        // and the loop below reads offsets 0 to 6.
        if (entry.at(0x42) != kStreamEntry || nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
            continue;
        QString entryName;
        for (qsizetype i = 0; i + 2 < nameBytes; i += 2)
            entryName += QChar(u16(entry, i));
        if (entryName.compare(name, Qt::CaseInsensitive) != 0)
            continue;

        const quint32 start = u32(entry, 0x74);
        // Only the low half of the size counts in documents of 512-byte sectors.
        const quint64 size = m_sectorSize == 512 ? u32(entry, 0x78) : qFromLittleEndian<quint64>(entry.data() + 0x78);
        // Refusing sizes beyond the file also keeps the later casts to qint64 from overflowing.
        if (size > quint64(m_bytes.size())) {
            *error = damaged("stream size");
            return std::nullopt;
        }
        std::optional<QByteArray> bytes;
        // The cutoff itself counts as large: with 4096, a stream of 4095 bytes is read from
        // pieces.
        if (size >= m_miniCutoff) {
            bytes = readRegular(start, qint64(size));
        } else {
            // Small streams live in 64-byte pieces of the root entry's stream.
            const QByteArrayView root = QByteArrayView(m_directory).first(kDirectoryEntrySize);
            const std::optional<Table> miniFat = readTable(m_miniFatStart);
            const std::optional<QByteArray> miniStream =
                root.at(0x42) == kRootEntry ? readRegular(u32(root, 0x74), qint64(u32(root, 0x78)))
                                            : std::nullopt;
            if (miniFat && miniStream) {
                // Here the chain numbers pieces within miniStream, not file sectors: piece 3
                // covers bytes 192 to 255.
                bytes = readChain(*miniFat, start, qint64(size), [&](quint32 piece) {
                    const qint64 offset = qint64(piece) * kMiniSectorSize;
                    return offset + kMiniSectorSize <= miniStream->size()
                               ? QByteArrayView(*miniStream).sliced(offset, kMiniSectorSize)
                               : QByteArrayView();
                });
            }
        }
        if (!bytes)
            *error = damaged("stream sectors");
        return bytes;
    }
    // Not found leaves the error text untouched, which is how a caller tells absence from damage.
    return std::nullopt;
}

} // namespace excel::detail
