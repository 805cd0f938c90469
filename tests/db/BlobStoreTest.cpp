/*
 * Tests how binary values and files are kept for the fields of a record. A value is stored under a
 * key in the file table, and the field holds the value itself up to 90 bytes or else a 100-byte
 * reference made from the key. Files travel with a tail that carries their extension, which
 * ReadFileBytesWithExt adds and SaveBufferWithExtToTempFile takes off again. ApplyWorkNodeValues
 * writes the changes of an edited row into its record; a new record has no key yet, so its files
 * follow through StoreWorkNodeFiles after UpdateBatch.
 */
#include "common/PublicFunction_Bas.h"
#include "db/BlobStore.h"
#include "script/WorkUnit_Cls.h"

#include "script/WorkUnitFiles.h"
#include "SysFilesTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace PublicFunction_Bas;

// Byte i is seed + 7 * i cut to 8 bits. With seed 1 the first zero stands at index 73, as 1 + 511
// = 512, so arrays longer than that would be noticed if they were cut at a zero byte.
QByteArray bytesOf(qsizetype size, char seed = 1)
{
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(seed + i * 7); // zero bytes inside, as binary files have
    return data;
}

// The text for a file that cannot be opened keeps it apart from an empty file in the comparisons.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(LargeValueRef, KeyRoundTripsThroughItsReference)
{
    const QString key = QStringLiteral("USE20230105093000ZP17");
    // A reference has a fixed width of 100 bytes: the 21 characters of this key and 79 zero bytes.
    // Reading it back drops the padding.
    const QByteArray reference = KeyToLargeValueRef(key);
    ASSERT_EQ(reference.size(), 100);
    EXPECT_EQ(reference.left(key.size()), key.toLatin1());
    EXPECT_EQ(reference.mid(key.size()), QByteArray(100 - key.size(), '\0'));
    EXPECT_EQ(LargeValueRefToKey(reference), key);

    // A key of exactly 100 characters leaves no room for a zero byte, so its end must be found by
    // the width alone. One character more traps 9, and characters that do not fit the one-byte
    // form trap 5.
    const QString full(100, QLatin1Char('K'));
    EXPECT_FALSE(KeyToLargeValueRef(full).contains('\0'));
    EXPECT_EQ(LargeValueRefToKey(KeyToLargeValueRef(full)), full);
    EXPECT_EQ(trappedErrorOf([] { KeyToLargeValueRef(QString(101, QLatin1Char('K'))); }).Number, 9);
    EXPECT_EQ(trappedErrorOf([] { KeyToLargeValueRef(QStringLiteral("USE1照片1")); }).Number, 5);
}

class BlobStoreTest : public SysFilesTest
{
protected:
    void SetUp() override
    {
        SysFilesTest::SetUp();
        // SetUp goes on after a skip or a fatal failure in the base class, where there may be no
        // database to create the table in.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_files.isValid());
        exec("CREATE TABLE USE1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC VarWChar(50), SL Integer, JE Double, "
             "RQ Date, BZ VarWChar(50), ZP OLEOBJECT, FJ OLEOBJECT)");
        // This row gets ID 1, so the record added in a later test gets ID 2.
        exec("INSERT INTO USE1 (MC, SL, JE, RQ, BZ) VALUES ('old', 5, 2.5, #2024-01-03#, 'note')");
        record = open("SELECT * FROM USE1");
    }

    // Writes a file under the test's folder and answers its path.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_files.filePath(name);
        // A name may contain a folder, as "v1.2/readme" does, and opening a file for writing does
        // not create folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        return path;
    }

    ado::RecordsetPtr record;
    QTemporaryDir m_files;
};

TEST_P(BlobStoreTest, FieldHoldsTheValueOrItsReferenceByLength)
{
    // 90 bytes is the greatest length kept in the field and 91 the smallest replaced by a
    // reference. The table row exists at each of these lengths: GetFileObject returns the data
    // even where the field holds it too, and also for the empty value.
    for (const qsizetype size : {0, 89, 90, 91, 5000}) {
        SCOPED_TRACE(size);
        const QString key = QStringLiteral("USE1ZP") + QString::number(size);
        const QByteArray data = bytesOf(size);
        ASSERT_TRUE(SetFieldBuffer(record, QStringLiteral("ZP"), key, data, false));
        const QByteArray held = record->Field(QStringLiteral("ZP")).Value().toByteArray();
        EXPECT_EQ(held, size >= 91 ? KeyToLargeValueRef(key) : data);
        EXPECT_EQ(GetFileObject(key, false), data);
        EXPECT_EQ(storedKeys().count(key), 1);
    }
    // The five values went one after another into the same field, so the database receives the
    // last one, the reference for 5000 bytes.
    record->UpdateBatch();
    EXPECT_EQ(open("SELECT ZP FROM USE1")->Field(0).Value().toByteArray(), KeyToLargeValueRef("USE1ZP5000"));
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(BlobStoreTest, OneRowPerKeyWithKeysBoundAsValues)
{
    // A key without a row gives one zero byte, which differs from a stored empty value.
    EXPECT_EQ(GetFileObject(QStringLiteral("none"), false), QByteArray(1, '\0'));

    // Keys carry apostrophes and pattern characters as data; the first save adds the row, the
    // next replaces its bytes, and keys compare without regard to case.
    const QString key = QStringLiteral("O'Brien_%1");
    ASSERT_TRUE(SaveFileObject(key, "first", false));
    ASSERT_TRUE(SaveFileObject(QStringLiteral("o'brien_%1"), "second", false));
    // As a pattern, the underscore of the first key would match the X here. The row stays
    // separate, so saving compares keys as plain text.
    ASSERT_TRUE(SaveFileObject(QStringLiteral("O'BrienX%1"), "other", false));
    EXPECT_EQ(storedKeys(), QStringList({"o'brien_%1", "O'BrienX%1"}));
    EXPECT_EQ(GetFileObject(key, false), "second");

    ASSERT_TRUE(DeleteFileObject(key, false));
    EXPECT_EQ(storedKeys(), QStringList({"O'BrienX%1"}));
    ASSERT_TRUE(SaveFileObject(QStringLiteral("ab1"), "x", false));
    // The third argument turns the key into a pattern: O'Brien% removes O'BrienX%1 and leaves ab1.
    ASSERT_TRUE(DeleteFileObject(QStringLiteral("O'Brien%"), false, true));
    EXPECT_EQ(storedKeys(), QStringList({"ab1"}));

    // With true as the second argument the call also closes the connection, as the next check
    // shows.
    EXPECT_EQ(GetFileObject(QStringLiteral("ab1"), true), "x");
    EXPECT_EQ(gDBBase->DB_Connection_ADO->State(), ado::adStateClosed);
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(BlobStoreTest, KeyWithoutReferenceStoresNothing)
{
    for (const QString &key : {QString(101, QLatin1Char('K')), QStringLiteral("USE1照片1")}) {
        SCOPED_TRACE(key.toStdString());
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        // The key is refused before anything is written, so both the field and the file table stay
        // empty.
        EXPECT_FALSE(SetFieldBuffer(record, QStringLiteral("ZP"), key, bytesOf(200), false));
        EXPECT_TRUE(record->Field(QStringLiteral("ZP")).Value().isNull());
    }
    EXPECT_TRUE(storedKeys().isEmpty());
    const QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[In SetBuffe ]")));
}

TEST_P(BlobStoreTest, FilesTravelWithTheirExtension)
{
    // The extension is what follows the last dot of the path, even if that dot belongs to a
    // folder: v1.2/readme gives 2/readme. It is cut to 10 bytes or filled with zero bytes, so
    // abcdefghijkl loses its kl.
    const struct
    {
        QString name;
        QByteArray tail;    // the 10 extension bytes
        QString extracted;  // the name of the extracted file
    } cases[] = {
        {"photo.jpeg", QByteArray("jpeg\0\0\0\0\0\0", 10), "X.jpeg"},
        {"long.abcdefghijkl", "abcdefghij", "X.abcdefghij"},
        {"ten.abcdefghij", "abcdefghij", "X.abcdefghij"},
        {"v1.2/readme", QByteArray("2/readme\0\0", 10), "X.2readme"}, // separators never reach the name
        {"noext", QByteArray(10, '\0'), "X."},
    };
    const QByteArray content = bytesOf(1000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QByteArray data;
        ASSERT_TRUE(ReadFileBytesWithExt(writeFile(c.name, content), data));
        // The layout is content, one zero byte, 10 extension bytes: 1000 bytes of content become
        // 1011.
        EXPECT_EQ(data, content + '\0' + c.tail);

        const QString path = SaveBufferWithExtToTempFile(QStringLiteral("X"), data);
        EXPECT_EQ(QFileInfo(path).fileName(), c.extracted);
        EXPECT_EQ(readFile(path), content);
    }

    // An older, longer file of the same name is replaced whole; a name cannot leave the folder.
    const QString shorter = SaveBufferWithExtToTempFile(QStringLiteral("X"), "abc" + QByteArray(11, '\0'));
    EXPECT_EQ(readFile(shorter), "abc");
    // Eleven zero bytes are a bare tail with neither content nor extension.
    const QString escaped = SaveBufferWithExtToTempFile(QStringLiteral("../up"), QByteArray(11, '\0'));
    EXPECT_EQ(QFileInfo(escaped).absolutePath(), QFileInfo(shorter).absolutePath());
    EXPECT_TRUE(errorLogRows().isEmpty());

    // Failures: a missing file, and an array too short to hold the tail (written as it is).
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // Filled beforehand to show that a failed read empties the array and leaves no old bytes for
    // the caller.
    QByteArray data = "kept";
    EXPECT_FALSE(ReadFileBytesWithExt(m_files.filePath(QStringLiteral("none.jpg")), data));
    EXPECT_TRUE(data.isEmpty());
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    const QString bare = SaveBufferWithExtToTempFile(QStringLiteral("N"), "short");
    EXPECT_EQ(QFileInfo(bare).fileName(), "N.");
    EXPECT_EQ(readFile(bare), "short");
    const QStringList log = errorLogRows();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[in ReadFileByPathErr]")));
    EXPECT_TRUE(log[1].contains(QStringLiteral("[in SaveBufferToFileErr]")));
}

TEST_P(BlobStoreTest, EditedRowIsWrittenIntoItsRecord)
{
    // The tail adds 11 bytes, which puts the two files on either side of the limit: ZP receives a
    // reference, FJ the bytes themselves.
    const QString big = writeFile(QStringLiteral("big.png"), bytesOf(80));  // 91 bytes with the tail
    const QString small = writeFile(QStringLiteral("small.txt"), bytesOf(79)); // 90 bytes
    WorkUnit_Cls row;
    const struct
    {
        const char *field;
        QVariant value;
    } changes[] = {
        {"USE1.MC", QString()}, {"USE1.SL", QString()}, {"USE1.JE", QString()}, {"USE1.RQ", QString()},
        {"USE1.BZ", QVariant()}, {"USE1.ZP", big},      {"[USE1].FJ", small},
    };
    for (const auto &c : changes)
        row.AddNewChangeInItem(QLatin1String(c.field), c.value, 6, 1, QVariant());

    bool binaryFound = false;
    // The field name takes the place of {1} in the key pattern, so ZP of record 17 is stored as
    // USE1ZP17. An empty text becomes an empty text, 0 or Null depending on the column: text,
    // number or date. An invalid QVariant gives Null even in the text column BZ.
    ApplyWorkNodeValues(record, row, binaryFound, QStringLiteral("USE1{1}17"));
    EXPECT_TRUE(binaryFound);
    EXPECT_EQ(record->Field(QStringLiteral("MC")).Value(), QVariant(QString()));
    EXPECT_EQ(record->Field(QStringLiteral("SL")).Value().toInt(), 0);
    EXPECT_EQ(record->Field(QStringLiteral("JE")).Value().toDouble(), 0.0);
    EXPECT_TRUE(record->Field(QStringLiteral("RQ")).Value().isNull());
    EXPECT_TRUE(record->Field(QStringLiteral("BZ")).Value().isNull());
    EXPECT_EQ(record->Field(QStringLiteral("ZP")).Value().toByteArray(), KeyToLargeValueRef("USE1ZP17"));
    EXPECT_EQ(record->Field(QStringLiteral("FJ")).Value().toByteArray(), GetFileObject("USE1FJ17", false));
    EXPECT_EQ(storedKeys(), QStringList({"USE1ZP17", "USE1FJ17"}));

    // Clearing the picture removes its row and the reference to it.
    row.AddNewChangeInItem(QStringLiteral("USE1.ZP"), QString(), 6, 1, QVariant());
    ApplyWorkNodeValues(record, row, binaryFound, QStringLiteral("USE1{1}17"));
    EXPECT_TRUE(record->Field(QStringLiteral("ZP")).Value().isNull());
    EXPECT_EQ(storedKeys(), QStringList({"USE1FJ17"}));
    EXPECT_TRUE(errorLogRows().isEmpty());
}

TEST_P(BlobStoreTest, NewRecordGetsItsFilesOnceItHasAKey)
{
    const QString picture = writeFile(QStringLiteral("p.jpg"), bytesOf(300));
    WorkUnit_Cls row;
    row.AddNewChangeInItem(QStringLiteral("USE1.MC"), QStringLiteral("new"), 5, 1, QVariant());
    row.AddNewChangeInItem(QStringLiteral("USE1.ZP"), picture, 5, 1, QVariant());
    row.AddNewChangeInItem(QStringLiteral("USE1.FJ"), QString(), 5, 1, QVariant());
    // This row lies under the key that FJ of the new record will have. FJ is empty in the change
    // list, so storing the files must remove it.
    ASSERT_TRUE(SaveFileObject(QStringLiteral("USE1FJ2"), "stale", false));

    record->AddNew();
    bool binaryFound = false;
    // Without a key pattern the files cannot be stored yet. The call reports through binaryFound
    // that there are some and leaves the field Null and the file table as it was.
    ApplyWorkNodeValues(record, row, binaryFound, QString());
    EXPECT_TRUE(binaryFound);
    EXPECT_TRUE(record->Field(QStringLiteral("ZP")).Value().isNull());
    EXPECT_EQ(storedKeys(), QStringList({"USE1FJ2"}));
    // The ID comes from the database when the record is saved, so this has to happen before
    // StoreWorkNodeFiles can build the keys.
    record->UpdateBatch();

    const QString key = record->Field(QStringLiteral("ID")).Value().toString();
    ASSERT_EQ(key, "2");
    // Stores the picture under USE1ZP2, puts its reference into the field and deletes the old
    // USE1FJ2.
    StoreWorkNodeFiles(record, row, QStringLiteral("USE1"), key);
    EXPECT_EQ(storedKeys(), QStringList({"USE1ZP2"}));
    QByteArray expected;
    ASSERT_TRUE(ReadFileBytesWithExt(picture, expected));
    EXPECT_EQ(GetFileObject(QStringLiteral("USE1ZP2"), false), expected);
    EXPECT_EQ(record->Field(QStringLiteral("ZP")).Value().toByteArray(), KeyToLargeValueRef("USE1ZP2"));
    EXPECT_EQ(record->Field(QStringLiteral("MC")).Value(), QVariant(QStringLiteral("new")));
}

KORVANE_INSTANTIATE_ON_ENGINES(BlobStoreTest);

} // namespace
