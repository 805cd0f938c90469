// Another workstation on a database file, for the tests of two processes writing it at once.
//
//   batch_writer <database file> <tag> <rows>
//
// Reads commands from its standard input, one a line, and answers each on its standard output:
//   save   saves <rows> new rows (Tag <tag>, N 1..<rows>) into table Batch in one batch:
//          "saved", or "failed <description>"
//   hold   begins a transaction and saves the batch in it: "holding"; then waits for the line
//          "commit" and commits: "committed", or "failed <description>"
// While a save waits for a lock that another connection holds it says "waiting", once a save.

#include "support/db/LockWaitSignal.h"

#include "core/TrappedError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TransactionGuard.h"

#include <iostream>
#include <optional>
#include <string>

namespace {

void say(const std::string &line)
{
    std::cout << line << std::endl;
}

void saveBatch(const ado::ConnectionPtr &conn, const QString &tag, int rows)
{
    const ado::RecordsetPtr rs = ado::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM Batch WHERE 1 = 0"), conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    for (int n = 1; n <= rows; ++n) {
        rs->AddNew();
        rs->Field(QStringLiteral("Tag")).setValue(tag);
        rs->Field(QStringLiteral("N")).setValue(n);
        rs->Update();
    }
    rs->UpdateBatch();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: batch_writer <database file> <tag> <rows>" << std::endl;
        return 2;
    }
    bool waitTold = false;
    setLockWaitSignal([&waitTold] {
        if (!waitTold)
            say("waiting");
        waitTold = true;
    });
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int rows = std::stoi(argv[3]);
    try {
        const ado::ConnectionPtr conn = ado::Connection::create();
        // Long enough for any test to let go of its lock; a healthy wait never reaches it.
        conn->Open(QStringLiteral("Data Source=") + QString::fromLocal8Bit(argv[1]) + QStringLiteral(";Busy Timeout=60000"));
        for (std::string command; std::getline(std::cin, command);) {
            waitTold = false;
            try {
                if (command == "save") {
                    saveBatch(conn, tag, rows);
                    say("saved");
                } else if (command == "hold") {
                    ado::TransactionGuard transaction(*conn);
                    saveBatch(conn, tag, rows);
                    say("holding");
                    std::string next;
                    if (!std::getline(std::cin, next) || next != "commit")
                        return 1; // the guard takes the rows back
                    transaction.commit();
                    say("committed");
                } else {
                    say("unknown " + command);
                }
            } catch (const TrappedError &e) {
                say("failed " + e.Description.toStdString());
            }
        }
    } catch (const TrappedError &e) {
        say("failed " + e.Description.toStdString());
        return 1;
    }
    return 0;
}
