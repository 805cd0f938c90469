// Two workstations writing one database file at once: this process and a batch_writer process. Each
// saves a batch while the other holds its transaction; the waiting one goes on once the other is
// done. The processes act on each other's "waiting" signal, never on the clock.

#include "support/db/LockWaitSignal.h"

#include "core/TrappedError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace ado;

// Also handed to batch_writer as its row count, so the two batches are the same size and
// bothWhole() can expect the same figures for both.
constexpr int kRows = 500;
constexpr int kAnswerWaitMs = 60000; // only reached when the other process hangs

class TwoWorkstationsTest : public ::testing::Test
{
protected:
    // The file, the signal and the Batch table all exist before the other process starts, so that
    // process never meets a file without its table.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("shared.db");
        CreateDatabaseFile(path);
        waits = 0;
        setLockWaitSignal([this] {
            // Every wait is counted, but the callback runs on the first one only, so a save that
            // waits several times sends its command once. onFirstWait is looked up when the wait
            // happens, which lets a test set it after SetUp.
            if (waits++ == 0 && onFirstWait)
                onFirstWait();
        });
        conn = Connection::create();
        conn->Open("Data Source=" + path + ";Busy Timeout=60000");
        conn->Execute("CREATE TABLE Batch (ID INTEGER PRIMARY KEY AUTOINCREMENT, Tag VarWChar(20), N Integer, "
                      "Note MEMO)");
        // The other workstation is a program of its own, built beside this one.
        other.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/batch_writer"));
        other.setArguments({path, "there", QString::number(kRows)});
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start();
        ASSERT_TRUE(other.waitForStarted(kAnswerWaitMs));
    }

    void TearDown() override
    {
        // The signal's lambda captures this fixture, so it is taken out before the fixture goes
        // away.
        setLockWaitSignal({});
        other.closeWriteChannel();
        if (!other.waitForFinished(kAnswerWaitMs))
            other.kill();
        conn->Close();
    }

    void tell(const QByteArray &command)
    {
        other.write(command + '\n');
        other.waitForBytesWritten(kAnswerWaitMs);
    }

    QString answer()
    {
        // A line may already be buffered, or arrive in pieces, so waiting happens only while no
        // whole line is there. On a timeout the text "no answer" makes the caller's comparison
        // fail instead of blocking the test.
        while (!other.canReadLine()) {
            if (!other.waitForReadyRead(kAnswerWaitMs))
                return QStringLiteral("no answer");
        }
        return QString::fromUtf8(other.readLine()).trimmed();
    }

    void saveBatch(const QString &tag)
    {
        RecordsetPtr rs = Recordset::create();
        // The condition 1 = 0 matches no row: the recordset starts empty but has the table's
        // columns. Under the batch lock type Update() only keeps each row in memory, and
        // UpdateBatch() writes them, so that is where a save meets the other's lock.
        rs->Open("SELECT * FROM Batch WHERE 1 = 0", conn, adOpenStatic, adLockBatchOptimistic);
        for (int n = 1; n <= kRows; ++n) {
            rs->AddNew();
            rs->Field("Tag").setValue(tag);
            rs->Field("N").setValue(n);
            rs->Update();
        }
        rs->UpdateBatch();
    }

    // "tag:rows:sum of N" of each batch stored.
    QStringList batches()
    {
        QStringList out;
        for (RecordsetPtr rs = conn->Execute("SELECT Tag, Count(*), Sum(N) FROM Batch GROUP BY Tag ORDER BY Tag");
             !rs->Eof(); rs->MoveNext())
            out << rs->Field(0).Value().toString() + ":" + rs->Field(1).Value().toString() + ":"
                       + rs->Field(2).Value().toString();
        return out;
    }

    static QStringList bothWhole()
    {
        // With 500 rows this gives "here:500:125250" and "there:500:125250", as 500 * 501 / 2 =
        // 125250. A lost or doubled row changes the count, a wrong N the sum. The order is that of
        // ORDER BY Tag in batches().
        const QString whole = QStringLiteral(":%1:%2").arg(kRows).arg(kRows * (kRows + 1) / 2);
        return {"here" + whole, "there" + whole};
    }

    QTemporaryDir dir;
    QString path;
    ConnectionPtr conn;
    QProcess other;
    int waits = 0;
    std::function<void()> onFirstWait;
};

TEST_F(TwoWorkstationsTest, TheOtherWaitsForThisTransactionAndThenSaves)
{
    {
        // The batch is written before "save" is sent, so this transaction already holds the file
        // when the other one tries.
        TransactionGuard transaction(*conn);
        saveBatch("here");
        tell("save");
        const QString first = answer();
        EXPECT_EQ(first, "waiting") << "the other workstation should wait for this transaction";
        transaction.commit();
        // A second line is due only after "waiting". Asking for it otherwise would sit out the
        // whole answer timeout.
        if (first == "waiting") {
            EXPECT_EQ(answer(), "saved");
        }
    }
    EXPECT_EQ(batches(), bothWhole());
}

TEST_F(TwoWorkstationsTest, ThisOneWaitsForTheOthersTransactionAndThenSaves)
{
    tell("hold");
    ASSERT_EQ(answer(), "holding");
    // The commit is sent from inside this process's own wait, so the other lets go only once the
    // save is really held up.
    onFirstWait = [this] { tell("commit"); };
    try {
        saveBatch("here");
    } catch (const TrappedError &e) {
        ADD_FAILURE() << "the save did not wait: " << e.Description.toStdString();
    }
    EXPECT_GT(waits, 0);
    // Without a wait the callback never ran, and the other process would still be holding its
    // transaction.
    if (waits == 0)
        tell("commit");
    EXPECT_EQ(answer(), "committed");
    EXPECT_EQ(batches(), bothWhole());
}

// Past the busy timeout the save gives up, leaving nothing behind, and can be made again.
TEST_F(TwoWorkstationsTest, ASaveGivesUpAfterTheBusyTimeoutAndCanBeRepeated)
{
    // Reopened with a timeout of 1 instead of 60000. onFirstWait is not set here, so nothing
    // releases the other while the save waits.
    conn->Close();
    conn->Open("Data Source=" + path + ";Busy Timeout=1");
    tell("hold");
    ASSERT_EQ(answer(), "holding");
    const TrappedError refused = [&] {
        try {
            saveBatch("here");
        } catch (const TrappedError &e) {
            return e;
        }
        return TrappedError();
    }();
    EXPECT_EQ(refused.HelpContext, 5003260) << refused.Description.toStdString();
    tell("commit");
    EXPECT_EQ(answer(), "committed");
    // Rows left over from the refused attempt would push the "here" batch past 500 and fail the
    // comparison.
    saveBatch("here");
    EXPECT_EQ(batches(), bothWhole());
}

} // namespace
