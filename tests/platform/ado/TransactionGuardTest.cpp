#include "support/db/EngineTest.h"

#include "platform/ado/TransactionGuard.h"

#include <optional>

using namespace ado;

namespace {

class TransactionGuardTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE Notes (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20) UNIQUE)");
    }

    void add(const QString &code) { conn->Execute("INSERT INTO Notes (Code) VALUES ('" + code + "')"); }

    // The codes another workstation sees, in the order they were written.
    QStringList committed()
    {
        QStringList codes;
        for (RecordsetPtr rs = otherConnection()->Execute("SELECT Code FROM Notes ORDER BY ID"); !rs->Eof();
             rs->MoveNext())
            codes << rs->Field("Code").Value().toString();
        return codes;
    }

    // Runs `write` under a guard and rethrows, so the test sees which error came out.
    template <typename F>
    void guarded(F &&write)
    {
        TransactionGuard transaction(*conn);
        write(transaction);
        transaction.commit();
    }
};

TrappedError writeFailed() { return TrappedError::runtime(5, "the write failed"); }

TEST_P(TransactionGuardTest, CommitsEverythingOrNothing)
{
    guarded([&](TransactionGuard &t) {
        EXPECT_FALSE(t.nested());
        EXPECT_TRUE(conn->inTransaction());
        add("a");
        add("b");
    });
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(committed(), (QStringList{"a", "b"}));

    // A failure part way leaves none of the group, and the error that comes out is the first one.
    const TrappedError e = trappedErrorOf([&] {
        guarded([&](TransactionGuard &) {
            add("c");
            throw writeFailed();
        });
    });
    EXPECT_EQ(e.Description, "the write failed");
    // A database error inside the group likewise.
    const TrappedError duplicate = trappedErrorOf([&] {
        guarded([&](TransactionGuard &) {
            add("d");
            add("a");
        });
    });
    EXPECT_NE(duplicate.Number, 0);
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(committed(), (QStringList{"a", "b"}));

    // The connection takes a transaction of its own again afterwards.
    conn->BeginTrans();
    add("e");
    conn->CommitTrans();
    EXPECT_EQ(committed(), (QStringList{"a", "b", "e"}));
}

TEST_P(TransactionGuardTest, InsideTheCallersTransactionItIsASavepoint)
{
    conn->BeginTrans();
    add("a");
    EXPECT_THROW(guarded([&](TransactionGuard &t) {
                     EXPECT_TRUE(t.nested());
                     add("b");
                     // A guard inside the guard nests once more.
                     guarded([&](TransactionGuard &inner) {
                         EXPECT_TRUE(inner.nested());
                         add("c");
                     });
                     throw writeFailed();
                 }),
                 TrappedError);
    // Only the failed group went back; the caller's transaction goes on with its own rows.
    EXPECT_TRUE(conn->inTransaction());
    guarded([&](TransactionGuard &) { add("d"); });
    EXPECT_TRUE(conn->inTransaction());
    EXPECT_EQ(scalar("SELECT Count(*) FROM Notes").toInt(), 2);
    EXPECT_EQ(committed(), QStringList());
    conn->CommitTrans();
    EXPECT_EQ(committed(), (QStringList{"a", "d"}));

    // The caller's rollback takes back what a committed savepoint wrote.
    conn->BeginTrans();
    guarded([&](TransactionGuard &) { add("e"); });
    conn->RollbackTrans();
    EXPECT_EQ(committed(), (QStringList{"a", "d"}));
}

TEST_P(TransactionGuardTest, AFailedRollbackNeverHidesTheFirstError)
{
    // The connection is closed underneath the guard, so its rollback fails too.
    for (const bool insideCallers : {false, true}) {
        SCOPED_TRACE(insideCallers ? "savepoint" : "own transaction");
        if (conn->State() == adStateClosed)
            conn->Open(connectionText());
        if (insideCallers)
            conn->BeginTrans();
        const TrappedError e = trappedErrorOf([&] {
            guarded([&](TransactionGuard &) {
                add("x");
                conn->Close();
                throw writeFailed();
            });
        });
        EXPECT_EQ(e.Description, "the write failed");
        EXPECT_EQ(committed(), QStringList());
    }

    // Without an error unwinding, an uncommitted guard whose rollback fails still ends quietly.
    conn->Open(connectionText());
    std::optional<TransactionGuard> abandoned(std::in_place, *conn);
    add("y");
    conn->Close();
    EXPECT_NO_THROW(abandoned.reset());
    EXPECT_EQ(committed(), QStringList());
}

TEST_P(TransactionGuardTest, AFailedCommitIsReportedAndLeavesNoTransactionOpen)
{
    // A relation checked only at commit makes the commit itself fail.
    conn->ExecuteBound("CREATE TABLE Owners (ID INTEGER PRIMARY KEY)", {});
    conn->ExecuteBound("CREATE TABLE Parts (ID INTEGER PRIMARY KEY, Owner INTEGER REFERENCES Owners (ID) "
                       "DEFERRABLE INITIALLY DEFERRED)",
                       {});
    const TrappedError e = trappedErrorOf([&] {
        guarded([&](TransactionGuard &) {
            add("a");
            conn->ExecuteBound("INSERT INTO Parts (ID, Owner) VALUES (1, 99)", {});
        });
    });
    EXPECT_NE(e.Number, 0);
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(committed(), QStringList());
    conn->BeginTrans();
    add("b");
    conn->CommitTrans();
    EXPECT_EQ(committed(), QStringList{"b"});
}

KORVANE_INSTANTIATE_ON_ENGINES(TransactionGuardTest);

} // namespace
