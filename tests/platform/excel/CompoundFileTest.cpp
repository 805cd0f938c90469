/*
 * Checks CompoundFile against compound documents assembled in memory. build() writes a whole
 * document and keeps the offsets of its sector table, directory and stream starts, and the damage
 * test aims its patches with them. readStream() opens a document and fetches one stream, so the
 * tests can tell three outcomes apart: the bytes, no value with an error, and no value without
 * one.
 */
#include "platform/excel/CompoundFile_p.h"

#include <QHash>
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

using excel::detail::CompoundFile;

namespace {

constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr qsizetype kSector = 512;

// A compound document of 512-byte sectors, laid out plainly: data sectors, then the sector table.
struct Built
{
    QByteArray bytes;
    quint32 fatSector = 0;           // the (only) sector of the sector table
    QHash<QString, quint32> starts;  // first sector (mini sector for small streams) of each stream
    qsizetype directoryOffset = 0;   // file offset of the directory

    // The header fills the first 512 bytes, so sector n starts at (n + 1) * 512. With the table in
    // sector 13, the entry of sector 2 is at 14 * 512 + 8 = 7176.
    qsizetype fatEntryOffset(quint32 sector) const { return (fatSector + 1) * kSector + 4 * sector; }
};

// Parts are appended in the order their start numbers become known. For sample() this gives
// sectors 0 to 9 for the large stream, 10 for the small pieces, 11 for their chain table, 12 for
// the directory and 13 for the sector table.
Built build(const QList<QPair<QString, QByteArray>> &streams)
{
    QByteArray data;
    std::vector<quint32> fat;
    // Appends bytes padded to whole sectors and links them in the table. 5000 bytes take 10
    // sectors with 120 bytes of padding: entries 0 to 8 name the next sector and entry 9 holds
    // kEnd.
    const auto addChain = [&](const QByteArray &bytes) {
        if (bytes.isEmpty())
            return kEnd;
        const auto start = quint32(fat.size());
        const qsizetype count = (bytes.size() + kSector - 1) / kSector;
        for (qsizetype i = 0; i < count; ++i)
            fat.push_back(i + 1 < count ? quint32(fat.size() + 1) : kEnd);
        data += bytes;
        data += QByteArray(count * kSector - bytes.size(), '\0');
        return start;
    };

    Built built;
    QByteArray miniStream;
    QByteArray miniFat;
    QByteArray directory(128, '\0');
    for (const auto &[name, bytes] : streams) {
        quint32 start;
        // This limit must equal the 4096 written to the header at 0x38, since a reader decides by
        // it which of the two tables a start number belongs to.
        if (bytes.size() < 4096) {
            start = quint32(miniStream.size() / 64);
            const qsizetype count = (bytes.size() + 63) / 64;
            for (qsizetype i = 0; i < count; ++i) {
                char entry[4];
                // Links count 64-byte pieces, not sectors. 200 bytes take 4 pieces, linked 1, 2,
                // 3, kEnd.
                qToLittleEndian<quint32>(i + 1 < count ? start + quint32(i) + 1 : kEnd, entry);
                miniFat.append(entry, 4);
            }
            miniStream += bytes + QByteArray(count * 64 - bytes.size(), '\0');
        } else {
            start = addChain(bytes);
        }
        built.starts.insert(name, start);
        QByteArray entry(128, '\0');
        for (qsizetype i = 0; i < name.size(); ++i)
            qToLittleEndian<quint16>(name.at(i).unicode(), entry.data() + 2 * i);
        qToLittleEndian<quint16>(quint16(2 * (name.size() + 1)), entry.data() + 0x40);
        entry[0x42] = 2;
        qToLittleEndian<quint32>(start, entry.data() + 0x74);
        qToLittleEndian<quint32>(quint32(bytes.size()), entry.data() + 0x78);
        directory += entry;
    }
    // The root's entry was reserved as the first 128 bytes and is filled in only here, because its
    // start and size describe the stream of small pieces, complete only after the loop.
    const QString root = QStringLiteral("Root Entry");
    for (qsizetype i = 0; i < root.size(); ++i)
        qToLittleEndian<quint16>(root.at(i).unicode(), directory.data() + 2 * i);
    qToLittleEndian<quint16>(quint16(2 * (root.size() + 1)), directory.data() + 0x40);
    directory[0x42] = 5;
    qToLittleEndian<quint32>(addChain(miniStream), directory.data() + 0x74);
    qToLittleEndian<quint32>(quint32(miniStream.size()), directory.data() + 0x78);
    const quint32 miniFatStart = addChain(miniFat);
    built.directoryOffset = kSector + data.size();
    const quint32 directoryStart = addChain(directory);

    built.fatSector = quint32(fat.size());
    fat.push_back(0xFFFFFFFD);
    // The resize below would cut off links past 128 entries, so a document may have at most 128
    // sectors, the table's own included.
    EXPECT_LE(fat.size(), size_t(kSector / 4)) << "the test documents have a one-sector table";
    fat.resize(kSector / 4, kFree);
    for (const quint32 entry : fat) {
        char bytes[4];
        qToLittleEndian(entry, bytes);
        data.append(bytes, 4);
    }

    QByteArray header(kSector, '\0');
    header.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
    qToLittleEndian<quint16>(0x3E, header.data() + 0x18);
    qToLittleEndian<quint16>(3, header.data() + 0x1A);
    qToLittleEndian<quint16>(0xFFFE, header.data() + 0x1C);
    // The sizes are powers of two: 1 << 9 is kSector and 1 << 6 is the 64-byte piece.
    qToLittleEndian<quint16>(9, header.data() + 0x1E);
    qToLittleEndian<quint16>(6, header.data() + 0x20);
    qToLittleEndian<quint32>(1, header.data() + 0x2C);
    qToLittleEndian<quint32>(directoryStart, header.data() + 0x30);
    qToLittleEndian<quint32>(4096, header.data() + 0x38);
    qToLittleEndian<quint32>(miniFatStart, header.data() + 0x3C);
    // A count of 1 holds while the chain table fits one sector, which is 128 pieces or 8192 bytes
    // of padded small streams.
    qToLittleEndian<quint32>(miniFat.isEmpty() ? 0 : 1, header.data() + 0x40);
    qToLittleEndian<quint32>(kEnd, header.data() + 0x44);
    qToLittleEndian<quint32>(built.fatSector, header.data() + 0x4C);
    // The 109 slots from 0x4C end exactly at byte 512; all but the first are marked free.
    for (int i = 1; i < 109; ++i)
        qToLittleEndian<quint32>(kFree, header.data() + 0x4C + 4 * i);
    built.bytes = header + data;
    return built;
}

QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A period of 251 does not divide the sector size, so neighbouring sectors differ and a
    // swapped or repeated one shows up in the comparison.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 251);
    return bytes;
}

const QByteArray kLarge = pattern(5000, 'a'); // in sectors of its own
const QByteArray kSmall = pattern(200, 'k');  // in 64-byte pieces of the root's stream

Built sample()
{
    return build({{QStringLiteral("Workbook"), kLarge}, {QStringLiteral("Small"), kSmall}});
}

std::optional<QByteArray> readStream(const QByteArray &file, const QString &name, QString *error)
{
    CompoundFile compound;
    if (!compound.open(file, error))
        return std::nullopt;
    return compound.stream(name, error);
}

TEST(CompoundFile, ReadsLargeAndSmallStreamsByName)
{
    const Built built = sample();
    QString error;
    EXPECT_EQ(readStream(built.bytes, QStringLiteral("workbook"), &error), kLarge);
    EXPECT_EQ(readStream(built.bytes, QStringLiteral("Small"), &error), kSmall);
    // A name that is not there gives no value and leaves the error empty, unlike damage. The first
    // read also shows that case in names is ignored.
    EXPECT_EQ(readStream(built.bytes, QStringLiteral("Book"), &error), std::nullopt);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// Forged numbers give an error: no read outside the file, no endless chain, no huge allocation.
TEST(CompoundFile, RefusesDamagedContainers)
{
    const Built built = sample();
    // Always overwrites four bytes of a fresh copy. At 0x1E that covers two fields: the sector
    // size becomes 20 and the piece size after it 0.
    const auto patched = [&](qsizetype at, quint32 value) {
        QByteArray bytes = built.bytes;
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    const quint32 large = built.starts.value(QStringLiteral("Workbook"));
    // Entries are 128 bytes each with the root first, so the streams follow in the order sample()
    // lists them.
    const qsizetype largeEntry = built.directoryOffset + 128;
    const qsizetype smallEntry = built.directoryOffset + 256;
    // Each case breaks one thing. Cutting two sectors removes the directory and the sector table;
    // ending the chain early leaves 512 of 5000 bytes; piece 1000 would start at byte 64000 of a
    // 256-byte stream.
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *stream;
    } cases[] = {
        {"header only", built.bytes.left(kSector), "Workbook"},
        {"cut short", built.bytes.left(built.bytes.size() - 2 * kSector), "Workbook"},
        {"sector size", patched(0x1E, 20), "Workbook"},
        {"chain loops on itself", patched(built.fatEntryOffset(large), large), "Workbook"},
        {"chain runs off the file", patched(built.fatEntryOffset(large), 0x00FFFFFF), "Workbook"},
        {"chain ends early", patched(built.fatEntryOffset(large), kEnd), "Workbook"},
        {"start beyond the file", patched(largeEntry + 0x74, 0xFFFFFFF0), "Workbook"},
        {"size beyond the file", patched(largeEntry + 0x78, 0x7FFFFFFF), "Workbook"},
        {"small start beyond its stream", patched(smallEntry + 0x74, 1000), "Small"},
        {"directory beyond the file", patched(0x30, 0x00FFFFFF), "Workbook"},
        {"table list of garbage", patched(0x44, 0) /* sector 0 holds stream data */, "Workbook"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_EQ(readStream(c.bytes, QString::fromLatin1(c.stream), &error), std::nullopt);
        // Without this check a stream reported as merely absent would pass for a refusal.
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
